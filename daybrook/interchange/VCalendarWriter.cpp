#include <daybrook/interchange/VCalendarWriter.h>

#include <daybrook/interchange/DyABSupport.h>
#include <daybrook/interchange/StringVCalendarExtensions.h>
#include <daybrook/interchange/StringVStringExtensions.h>
#include <daybrook/interchange/VItemValues.h>
#include <daybrook/interchange/VTimeZoneComponent.h>

#include <DyXMLParser/StringDyXMLURLStringExtensions.h>
#include <daybrook/model/DyCalendar.h>
#include <daybrookLogic/ObjectDyUniqueKeySupport.h>
#include <daybrookLogic/StringDyXMLStringExtensions.h>
#include <platform/core/CalendarDate.h>
#include <platform/core/Clock.h>
#include <platform/core/Log.h>
#include <platform/core/StringsTable.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <tuple>

using platform::CalendarDate;
using StringVStringExtensions::insertControlChars;
using StringVStringExtensions::lineValue;
using VItemValues::attributeText;
using VItemValues::resolved;

const QString VCalendarWriter::productID = QStringLiteral("-//norwent software//daybrook 3.0//EN");

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// A short text of numbers written with at least a given number of digits,
// zeros in front (as "%0*d" writes them), and single characters, built in
// place: every item writes several dates.
class FieldsText {
public:
    FieldsText& number(int value, int width)
    {
        qint64 magnitude = value;
        if (magnitude < 0) {
            add(u'-');
            magnitude = -magnitude;
            --width;
        }
        char16_t digits[20];
        int count = 0;
        do {
            digits[count++] = char16_t(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        for (int i = count; i < width; ++i)
            add(u'0');
        while (count > 0)
            add(digits[--count]);
        return *this;
    }
    FieldsText& character(char16_t c)
    {
        add(c);
        return *this;
    }
    QString text() const { return QString(reinterpret_cast<const QChar*>(m_text), m_length); }

private:
    void add(char16_t c)
    {
        if (m_length < qsizetype(std::size(m_text)))
            m_text[m_length++] = c;
    }
    char16_t m_text[64];
    qsizetype m_length = 0;
};

QString pad(int value, int width) { return FieldsText().number(value, width).text(); }

QString dayValue(int year, int month, int day)
{
    return FieldsText().number(year, 4).number(month, 2).number(day, 2).text();
}

QString fieldsValue(int year, int month, int day, int hour, int minute, int second, bool utc)
{
    FieldsText text;
    text.number(year, 4).number(month, 2).number(day, 2).character(u'T').number(hour, 2).number(minute, 2).number(second, 2);
    if (utc)
        text.character(u'Z');
    return text.text();
}

QString timeValue(const VCalendarWriter::StoredDate& d)
{
    return fieldsValue(d.year, d.month, d.day, d.hour, d.minute, d.second, false);
}

QString utcValue(const QDateTime& moment)
{
    const QDateTime utc = moment.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    return fieldsValue(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), true);
}

// The moment of a stored date in UTC, with no zone arithmetic for one in UTC.
QString utcValue(const VCalendarWriter::StoredDate& d)
{
    if (d.kind == VCalendarWriter::StoredDate::UTC)
        return fieldsValue(d.year, d.month, d.day, d.hour, d.minute, d.second, true);
    return utcValue(VCalendarWriter::momentOf(d));
}

bool isUtcZone(const QTimeZone& zone) { return zone.isValid() && StringVCalendarExtensions::isUtcZoneId(zone.id()); }

// A zone other programs know by its id: an IANA zone with changes of offset
// or a fixed one with a real id.
bool hasIanaId(const QTimeZone& zone)
{
    if (!zone.isValid() || zone.id().isEmpty() || isUtcZone(zone))
        return false;
    // Asked once per zone: the question reads the zone database's list.
    thread_local QHash<QByteArray, bool> known;
    auto it = known.constFind(zone.id());
    if (it == known.constEnd())
        it = known.insert(zone.id(), QTimeZone::isTimeZoneIdAvailable(zone.id()));
    return it.value();
}

// An iCalendar duration of whole seconds: weeks and days for whole days,
// else hours, minutes and seconds.
QString durationValue(qint64 seconds)
{
    QString text = seconds < 0 ? QStringLiteral("-P") : QStringLiteral("P");
    seconds = std::abs(seconds);
    if (seconds % 86400 == 0)
        return seconds % 604800 == 0 && seconds != 0 ? text + QString::number(seconds / 604800) + u'W'
                                                     : text + QString::number(seconds / 86400) + u'D';
    text += u'T';
    if (seconds >= 3600)
        text += QString::number(seconds / 3600) + u'H';
    if (seconds % 3600 >= 60)
        text += QString::number(seconds % 3600 / 60) + u'M';
    if (seconds % 60)
        text += QString::number(seconds % 60) + u'S';
    return text;
}

// The status keywords iCalendar has for each kind of item.
bool isStatusOf(const QString& component, const QString& status)
{
    static const QStringList event{"TENTATIVE", "CONFIRMED", "CANCELLED"};
    static const QStringList todo{"NEEDS-ACTION", "COMPLETED", "IN-PROCESS", "CANCELLED"};
    static const QStringList journal{"DRAFT", "FINAL", "CANCELLED"};
    const QStringList& allowed = component == QLatin1String("VTODO") ? todo
                               : component == QLatin1String("VJOURNAL") ? journal
                                                                        : event;
    return allowed.contains(status);
}

int priorityNumber(const QString& keyword)
{
    static const QStringList keywords{"veryhigh", "high", "normal", "low", "verylow"};
    const qsizetype index = keywords.indexOf(keyword);
    return index < 0 ? 0 : int(index) * 2 + 1;
}

} // namespace

// --- One item

class VCalendarWriter::ItemWriter {
public:
    ItemWriter(VCalendarWriter& calendar, const DyXMLNode& element, QString& out)
        : m_calendar(calendar), m_element(element), m_out(out)
    {
    }

    void write();

private:
    void appendLine(QStringView name, QStringView value) { StringVStringExtensions::appendFoldedLine(m_out, name, value); }
    void appendTextLine(QStringView name, QStringView text)
    {
        m_scratch.truncate(0);
        StringVStringExtensions::appendControlChars(m_scratch, text);
        appendLine(name, m_scratch);
    }
    void dateLine(const QString& property, const QString& text, DateForm form)
    {
        if (const auto line = m_calendar.dateLine(property, text, form))
            m_out += *line;
    }
    void person(const QString& property, const DyXMLNode& person);
    void exceptions();
    void rule();
    void alarm(const DyXMLNode& reminder);
    QString uidForLog() const { return m_uid.isEmpty() ? QStringLiteral("without uid") : m_uid; }

    VCalendarWriter& m_calendar;
    const DyXMLNode& m_element;
    QString& m_out;
    QString m_scratch; // an escaped text before it is folded
    QString m_component;
    QString m_uid;
    QString m_summary;
    QString m_start;
    StoredDate m_startDate;
    bool m_isDayItem = false;
};

void VCalendarWriter::ItemWriter::write()
{
    const QString name = m_element.name();
    m_component = name == QLatin1String("ToDo") ? QStringLiteral("VTODO")
                : name == QLatin1String("Note") ? QStringLiteral("VJOURNAL")
                                                : QStringLiteral("VEVENT");
    const bool isEvent = m_component == QLatin1String("VEVENT");
    const bool isToDo = m_component == QLatin1String("VTODO");

    m_start = attributeText(m_element, QStringLiteral("startTime"));
    const QString end = attributeText(m_element, QStringLiteral("endTime"));
    m_startDate = m_calendar.storedDate(m_start);
    const StoredDate endDate = m_calendar.storedDate(end);
    // A day item: its start is a day, or it lasts whole days from midnight to midnight.
    const auto atMidnight = [](const StoredDate& d) { return d.hour == 0 && d.minute == 0 && d.second == 0; };
    m_isDayItem = m_startDate.kind == StoredDate::Day
                  || (m_startDate.kind == endDate.kind && m_startDate.kind != StoredDate::None
                      && m_startDate.zone == endDate.zone && atMidnight(m_startDate) && atMidnight(endDate)
                      && QDate(m_startDate.year, m_startDate.month, m_startDate.day)
                             < QDate(endDate.year, endDate.month, endDate.day));
    const DateForm timeForm = m_isDayItem ? DateForm::Day : DateForm::AsStored;

    m_out += QStringLiteral("BEGIN:") + m_component + kCRLF;
    const QString recurid = attributeText(m_element, QStringLiteral("recurid"));
    if (!recurid.isEmpty()) {
        const StoredDate occurrence = m_calendar.storedDate(recurid);
        dateLine(QStringLiteral("RECURRENCE-ID"), recurid,
                 m_isDayItem && atMidnight(occurrence) ? DateForm::Day : DateForm::AsStored);
    }
    bool isNumber = false;
    const int sequence = resolved(attributeText(m_element, QStringLiteral("sequence"))).trimmed().toInt(&isNumber);
    if (isNumber)
        m_out += QStringLiteral("SEQUENCE:") + QString::number(sequence) + kCRLF;
    m_uid = resolved(attributeText(m_element, QStringLiteral("uid")));
    if (m_uid.isEmpty())
        m_uid = ObjectDyUniqueKeySupport::uidString();
    appendTextLine(QStringLiteral("UID"), m_uid);
    const QString created = attributeText(m_element, QStringLiteral("created"));
    const auto stamp = created.isEmpty() ? std::nullopt : m_calendar.dateLine(QStringLiteral("DTSTAMP"), created, DateForm::UTC);
    m_out += stamp ? *stamp : QStringLiteral("DTSTAMP:") + utcValue(platform::Clock::now()) + kCRLF;
    m_summary = VItemValues::plainText(VItemValues::child(m_element, QStringLiteral("summary")));
    if (!m_summary.isEmpty())
        appendTextLine(QStringLiteral("SUMMARY"), m_summary);
    if (!m_start.isEmpty())
        exceptions();
    if (!m_start.isEmpty())
        dateLine(QStringLiteral("DTSTART"), m_start, timeForm);
    if (!end.isEmpty() && !m_start.isEmpty()) {
        if (isEvent) {
            if (m_calendar.isAfter(endDate, m_startDate))
                dateLine(QStringLiteral("DTEND"), end, timeForm);
        } else if (isToDo) {
            const QDateTime from = momentOf(m_startDate);
            const QDateTime to = momentOf(endDate);
            if (to > from && attributeText(m_element, QStringLiteral("expirationTime")).isEmpty())
                m_out += QStringLiteral("DURATION:") + durationValue(from.secsTo(to)) + kCRLF;
        }
    }
    if (isToDo) {
        const QString due = attributeText(m_element, QStringLiteral("expirationTime"));
        if (!due.isEmpty())
            dateLine(QStringLiteral("DUE"), due, m_isDayItem ? DateForm::Day : DateForm::AsStored);
    }
    if (const DyXMLNodeRef organizer = VItemValues::child(m_element, QStringLiteral("organizer")))
        person(QStringLiteral("ORGANIZER"), *organizer);
    if (!isEvent && !isToDo) {
        // A journal entry has no priority.
    } else if (const int priority = priorityNumber(resolved(attributeText(m_element, QStringLiteral("priority"))))) {
        m_out += QStringLiteral("PRIORITY:") + QString::number(priority) + kCRLF;
    }
    const QString status = resolved(attributeText(m_element, QStringLiteral("status"))).toUpper();
    if (isStatusOf(m_component, status))
        m_out += QStringLiteral("STATUS:") + status + kCRLF;
    const QString location = VItemValues::plainText(VItemValues::child(m_element, QStringLiteral("location")));
    if (!location.isEmpty() && (isEvent || isToDo))
        appendTextLine(QStringLiteral("LOCATION"), location);
    const QString note = VItemValues::plainText(VItemValues::child(m_element, QStringLiteral("note")));
    if (!note.isEmpty())
        appendTextLine(QStringLiteral("DESCRIPTION"), note);
    const QString color = lineValue(resolved(attributeText(m_element, QStringLiteral("color"))));
    if (!color.isEmpty())
        appendLine(QStringLiteral("X-DYBK-COLOR"), color);
    for (const DyXMLNodeRef& attachment : VItemValues::listChildren(m_element, QStringLiteral("attachments"))) {
        const QString href = lineValue(resolved(attributeText(*attachment, QStringLiteral("href"))));
        if (!href.isEmpty())
            appendLine(QStringLiteral("ATTACH;VALUE=URI"), href);
    }
    for (const DyXMLNodeRef& attendee : VItemValues::listChildren(m_element, QStringLiteral("attendees")))
        person(QStringLiteral("ATTENDEE"), *attendee);
    if (!m_start.isEmpty()) {
        rule();
        if (m_component != QLatin1String("VJOURNAL"))
            for (const DyXMLNodeRef& reminder : VItemValues::listChildren(m_element, QStringLiteral("reminders")))
                alarm(*reminder);
    }
    m_out += QStringLiteral("END:") + m_component + kCRLF;
}

void VCalendarWriter::ItemWriter::person(const QString& property, const DyXMLNode& person)
{
    QString parameters = property;
    const QString name = resolved(attributeText(person, QStringLiteral("name")));
    if (!name.isEmpty()) {
        QString unescaped = StringDyXMLURLStringExtensions::unpercentEscapeString(name);
        if (unescaped.isNull())
            unescaped = name;
        const QString cn = StringVStringExtensions::quotedParameterValue(unescaped);
        if (!cn.isEmpty())
            parameters += QStringLiteral(";CN=\"") + cn + u'"';
    }
    QString address;
    const QString href = resolved(attributeText(person, QStringLiteral("href")));
    if (!href.isEmpty()) {
        address = StringDyXMLStringExtensions::mailToString(href);
    } else {
        const QString source = resolved(attributeText(person, QStringLiteral("src")));
        const QString record = StringDyXMLStringExtensions::addressBookUID(source);
        if (!record.isNull())
            if (const auto addressBook = DyABSupport::sharedAddressBook()) {
                const ABRecordRef found = addressBook->searchWithString(record);
                const QString mail = found ? addressBook->defaultEmailAddressForRecord(found) : QString();
                if (!mail.isEmpty())
                    address = QStringLiteral("mailto:") + mail;
            }
        if (address.isEmpty() && property == QLatin1String("ATTENDEE") && source.isEmpty())
            return; // an attendee with neither address nor source gets no line
    }
    address = lineValue(address);
    appendLine(parameters, address.isEmpty() ? QStringLiteral("invalid:nomail") : address);
}

void VCalendarWriter::ItemWriter::exceptions()
{
    const DyXMLNodeRef recurrence = VItemValues::child(m_element, QStringLiteral("recurrence"));
    if (!recurrence)
        return;
    for (const DyXMLNodeRef& dayRule : VItemValues::listChildren(*recurrence, QStringLiteral("dayrules"))) {
        const QString text = attributeText(*dayRule, QStringLiteral("date"));
        const StoredDate day = m_calendar.storedDate(text);
        if (day.kind == StoredDate::None)
            continue;
        if (m_isDayItem) {
            dateLine(QStringLiteral("EXDATE"), text, DateForm::Day);
            continue;
        }
        // The start of the occurrence on that day: the day as the series
        // counts days (in its own zone), at the series' time of day.
        QDate date(day.year, day.month, day.day);
        if (day.kind != StoredDate::Day && day.kind != StoredDate::Local && m_startDate.kind != StoredDate::None) {
            const QTimeZone zone = m_startDate.kind == StoredDate::Zoned ? m_startDate.zone
                                 : m_startDate.kind == StoredDate::UTC   ? QTimeZone::utc()
                                                                         : m_calendar.m_defaultZone;
            date = momentOf(day).toTimeZone(zone).date();
        }
        QString occurrence = date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + pad(m_startDate.hour, 2) + u':'
                             + pad(m_startDate.minute, 2) + u':' + pad(m_startDate.second, 2);
        if (m_startDate.kind == StoredDate::Zoned)
            occurrence += u' ' + QString::fromLatin1(m_startDate.zone.id());
        else if (m_startDate.kind == StoredDate::UTC)
            occurrence += QStringLiteral(" UTC");
        dateLine(QStringLiteral("EXDATE"), occurrence, DateForm::AsStored);
    }
}

void VCalendarWriter::ItemWriter::rule()
{
    const DyXMLNodeRef recurrence = VItemValues::child(m_element, QStringLiteral("recurrence"));
    if (!recurrence)
        return;
    auto value = [&](const char* key) { return lineValue(resolved(attributeText(*recurrence, QString::fromLatin1(key)))).remove(u';'); };
    const QString frequence = value("frequence").toUpper();
    if (frequence.isEmpty()) {
        platform::log(QStringLiteral("iCalendar writer: the rule of the item %1 has no frequency; no RRULE written").arg(uidForLog()));
        return;
    }
    QStringList parts{QStringLiteral("FREQ=") + frequence};
    bool isNumber = false;
    const int interval = value("interval").toInt(&isNumber);
    if (isNumber && interval > 0)
        parts.append(QStringLiteral("INTERVAL=") + QString::number(interval));
    const int count = value("count").toInt(&isNumber);
    if (isNumber)
        parts.append(QStringLiteral("COUNT=") + QString::number(count));
    const QString untilText = attributeText(*recurrence, QStringLiteral("until"));
    const StoredDate until = m_calendar.storedDate(untilText);
    if (until.kind != StoredDate::None) {
        // UNTIL has the value type of DTSTART: a day, or a moment in UTC (a
        // day until of a timed series covers its whole day).
        if (m_isDayItem)
            parts.append(QStringLiteral("UNTIL=") + dayValue(until.year, until.month, until.day));
        else if (until.kind == StoredDate::Day)
            parts.append(QStringLiteral("UNTIL=") + utcValue(momentOf(until).addSecs(86399)));
        else
            parts.append(QStringLiteral("UNTIL=") + utcValue(momentOf(until)));
    }
    const QString byDay = value("byDay").toUpper();
    if (!byDay.isEmpty())
        parts.append(QStringLiteral("BYDAY=") + byDay);
    const QString byRange = value("byRange");
    const qsizetype colon = byRange.indexOf(u':');
    if (colon > 0 && colon + 1 < byRange.size())
        parts.append(byRange.left(colon).toUpper() + u'=' + byRange.mid(colon + 1));
    const QString weekStart = value("weekStart").toUpper();
    if (!weekStart.isEmpty())
        parts.append(QStringLiteral("WKST=") + weekStart);
    appendLine(QStringLiteral("RRULE"), parts.join(u';'));
}

void VCalendarWriter::ItemWriter::alarm(const DyXMLNode& reminder)
{
    const QString action = resolved(attributeText(reminder, QStringLiteral("action")));
    const qsizetype colon = action.indexOf(u':');
    const QString type = (colon < 0 ? action : action.left(colon)).toLower();
    const QString argument = colon < 0 ? QString() : lineValue(action.mid(colon + 1));
    const QString note = VItemValues::plainText(VItemValues::child(reminder, QStringLiteral("note")));
    const QString standardText = platform::StringsTable::localizedString(QStringLiteral("Reminder for an event"));

    m_out += QStringLiteral("BEGIN:VALARM\r\n");
    QString address;
    if (type == QLatin1String("email")) {
        const qsizetype mailto = argument.indexOf(QLatin1String("mailto:"), 0, Qt::CaseInsensitive);
        address = (mailto < 0 ? argument : argument.mid(mailto + 7)).trimmed();
        if (address.isEmpty())
            platform::log(QStringLiteral("iCalendar writer: an e-mail alarm of the item %1 has no address; written as a message")
                              .arg(uidForLog()));
    }
    if (type == QLatin1String("email") && !address.isEmpty()) {
        m_out += QStringLiteral("ACTION:EMAIL\r\n");
        appendTextLine(QStringLiteral("SUMMARY"), m_summary.isEmpty() ? standardText : m_summary);
        appendTextLine(QStringLiteral("DESCRIPTION"), note.isEmpty() ? standardText : note);
        appendLine(QStringLiteral("ATTENDEE"), QStringLiteral("mailto:") + address);
    } else if (type == QLatin1String("sound")) {
        m_out += QStringLiteral("ACTION:AUDIO\r\n");
        if (!argument.isEmpty())
            appendLine(QStringLiteral("ATTACH;VALUE=URI"), argument);
    } else if (type == QLatin1String("url") && !argument.isEmpty()) {
        m_out += QStringLiteral("ACTION:PROCEDURE\r\n");
        appendLine(QStringLiteral("ATTACH;VALUE=URI"), argument);
    } else {
        m_out += QStringLiteral("ACTION:DISPLAY\r\n");
        appendTextLine(QStringLiteral("DESCRIPTION"), note.isEmpty() ? standardText : note);
    }

    // Every alarm has a trigger: so many units before the start (negative
    // values after it), or a moment in UTC.
    const QString unit = resolved(attributeText(reminder, QStringLiteral("unit"))).toLower();
    const QString valueText = resolved(attributeText(reminder, QStringLiteral("value")));
    std::optional<QString> trigger;
    if (unit == QLatin1String("time"))
        trigger = m_calendar.dateLine(QStringLiteral("TRIGGER;VALUE=DATE-TIME"), valueText, DateForm::UTC);
    if (!trigger) {
        qint64 amount = std::llround(valueText.trimmed().toDouble());
        qint64 seconds = 0;
        if (unit == QLatin1String("months")) {
            // Months before the start, as the days they are before this start.
            const QDate start(m_startDate.year, m_startDate.month, m_startDate.day);
            seconds = start.isValid() && std::abs(amount) < 12000 ? start.addMonths(-int(amount)).daysTo(start) * 86400
                                                                  : amount * 30 * 86400;
        } else {
            seconds = amount * StringVCalendarExtensions::secondsInUnit(unit == QLatin1String("time") || unit.isEmpty()
                                                                           ? QStringLiteral("minutes")
                                                                           : unit);
        }
        trigger = QStringLiteral("TRIGGER;VALUE=DURATION:")
                  + (seconds == 0 ? QStringLiteral("-PT0M") : durationValue(-seconds)) + kCRLF;
    }
    m_out += *trigger;
    const QString status = lineValue(resolved(attributeText(reminder, QStringLiteral("status")))).toUpper();
    if (!status.isEmpty())
        appendLine(QStringLiteral("X-DYBK-ALARMSTATUS"), status);
    m_out += QStringLiteral("END:VALARM\r\n");
}

// --- The calendar

VCalendarWriter::VCalendarWriter(const QVariantMap& context)
    : m_context(context), m_defaultZone(CalendarDate::defaultTimeZone())
{
}

VCalendarWriter::~VCalendarWriter() = default;

QString VCalendarWriter::line(const QString& nameAndParameters, const QString& value)
{
    QString out;
    StringVStringExtensions::appendFoldedLine(out, nameAndParameters, value);
    return out;
}

QString VCalendarWriter::textLine(const QString& nameAndParameters, const QString& text)
{
    return line(nameAndParameters, insertControlChars(text));
}

void VCalendarWriter::appendItem(const DyXMLNode& element)
{
    ItemWriter(*this, element, m_items).write();
}

const VCalendarWriter::NamedZone& VCalendarWriter::zoneNamed(const QString& name)
{
    auto known = m_zones.constFind(name);
    if (known == m_zones.constEnd()) {
        NamedZone named;
        const QTimeZone zone = CalendarDate::timeZoneWithName(name);
        if (zone.isValid() && isUtcZone(zone) && name.compare(QLatin1String("UTC"), Qt::CaseInsensitive) == 0) {
            named.kind = StoredDate::UTC;
        } else if (hasIanaId(zone) && QString::fromLatin1(zone.id()) == name) {
            named.kind = StoredDate::Zoned;
            named.zone = zone;
        }
        known = m_zones.insert(name, named);
    }
    return known.value();
}

void VCalendarWriter::noteZone(const QTimeZone& zone, int year)
{
    auto use = m_zoneUses.find(zone.id());
    if (use == m_zoneUses.end()) {
        m_zoneUses.insert(zone.id(), ZoneUse{zone, year, year});
        return;
    }
    use->firstYear = std::min(use->firstYear, year);
    use->lastYear = std::max(use->lastYear, year);
}

VCalendarWriter::StoredDate VCalendarWriter::storedDate(const QString& dateText)
{
    StoredDate date;
    const QStringView text = QStringView(dateText).trimmed();
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return date;
    date.year = StringVCalendarExtensions::digitsValue(text, 0, 4);
    date.month = StringVCalendarExtensions::digitsValue(text, 5, 2);
    date.day = StringVCalendarExtensions::digitsValue(text, 8, 2);
    if (!QDate(date.year, date.month, date.day).isValid())
        return date;
    if (text.size() == 10) {
        date.kind = StoredDate::Day;
        return date;
    }
    if (text.size() < 19 || text[10] != u' ' || text[13] != u':' || text[16] != u':')
        return date;
    date.hour = StringVCalendarExtensions::digitsValue(text, 11, 2);
    date.minute = StringVCalendarExtensions::digitsValue(text, 14, 2);
    date.second = StringVCalendarExtensions::digitsValue(text, 17, 2);
    if (!QTime(date.hour, date.minute, std::min(date.second, 59)).isValid())
        return date;
    date.second = std::min(date.second, 59);
    if (text.size() == 19) {
        date.kind = StoredDate::Local;
        return date;
    }
    const NamedZone& named = zoneNamed(text.mid(20).toString());
    if (named.kind != StoredDate::None) {
        date.kind = named.kind;
        date.zone = named.zone;
        return date;
    }
    // A zone named by an abbreviation or an offset: the moment, in the IANA
    // zone the name stands for, else in UTC.
    const std::optional<CalendarDate> moment = CalendarDate::fromDocumentText(dateText.trimmed());
    if (!moment)
        return StoredDate();
    const QTimeZone in = hasIanaId(moment->timeZone()) ? moment->timeZone() : QTimeZone::utc();
    const QDateTime local = moment->toUTC().toTimeZone(in);
    date.year = local.date().year(), date.month = local.date().month(), date.day = local.date().day();
    date.hour = local.time().hour(), date.minute = local.time().minute(), date.second = local.time().second();
    date.kind = isUtcZone(in) ? StoredDate::UTC : StoredDate::Zoned;
    date.zone = isUtcZone(in) ? QTimeZone() : in;
    return date;
}

QDateTime VCalendarWriter::momentOf(const StoredDate& date)
{
    const QDate day(date.year, date.month, date.day);
    const QTime time(date.hour, date.minute, date.second);
    switch (date.kind) {
    case StoredDate::Day:
        return QDateTime(day, QTime(0, 0), CalendarDate::defaultTimeZone());
    case StoredDate::Local:
        return QDateTime(day, time, CalendarDate::defaultTimeZone());
    case StoredDate::Zoned:
        return QDateTime(day, time, date.zone);
    case StoredDate::UTC:
        return QDateTime(day, time, Qt::UTC);
    case StoredDate::None:
        break;
    }
    return QDateTime();
}

bool VCalendarWriter::isAfter(const StoredDate& later, const StoredDate& earlier)
{
    // Placing a time in a zone is slow, and within one zone the fields order
    // the moments alike unless its offset changes between them.
    if (later.kind == earlier.kind && later.kind != StoredDate::None) {
        const auto fields = [](const StoredDate& d) { return std::tie(d.year, d.month, d.day, d.hour, d.minute, d.second); };
        const bool fieldsAfter = fields(later) > fields(earlier);
        if (later.kind == StoredDate::UTC || later.kind == StoredDate::Day)
            return fieldsAfter;
        const QTimeZone zone = later.kind == StoredDate::Zoned ? later.zone : CalendarDate::defaultTimeZone();
        if ((later.kind == StoredDate::Local || later.zone == earlier.zone) && zone.isValid()) {
            const StoredDate& first = fieldsAfter ? earlier : later;
            const StoredDate& last = fieldsAfter ? later : earlier;
            if (keepsOffset(zone, QDate(first.year, first.month, first.day), QDate(last.year, last.month, last.day)))
                return fieldsAfter;
        }
    }
    return momentOf(later) > momentOf(earlier);
}

bool VCalendarWriter::keepsOffset(const QTimeZone& zone, QDate first, QDate last)
{
    // The zone's next change after the UTC day before the first day, asked
    // once per zone and day; the local days lie within a day of their UTC ones.
    const qint64 dayBefore = first.toJulianDay() - 1;
    const std::pair<QByteArray, qint64> key(zone.id(), dayBefore);
    auto next = m_nextChanges.constFind(key);
    if (next == m_nextChanges.constEnd()) {
        const QTimeZone::OffsetData change = zone.nextTransition(QDateTime(QDate::fromJulianDay(dayBefore), QTime(0, 0), Qt::UTC));
        next = m_nextChanges.insert(key, change.atUtc.isValid() ? change.atUtc.toMSecsSinceEpoch()
                                                                : std::numeric_limits<qint64>::max());
    }
    return next.value() > QDateTime(last.addDays(2), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

std::optional<QString> VCalendarWriter::dateLine(const QString& property, const QString& dateText, DateForm form)
{
    const StoredDate date = storedDate(dateText);
    if (date.kind == StoredDate::None) {
        platform::log(QStringLiteral("iCalendar writer: \"%1\" is no date; no %2 written").arg(dateText, property));
        return std::nullopt;
    }
    QString line;
    line.reserve(property.size() + 48);
    line += property;
    if (form == DateForm::Day || (form == DateForm::AsStored && date.kind == StoredDate::Day)) {
        line += QLatin1String(";VALUE=DATE:");
        line += dayValue(date.year, date.month, date.day);
    } else if (form == DateForm::UTC || date.kind == StoredDate::UTC) {
        line += u':';
        line += utcValue(date);
    } else if (date.kind == StoredDate::Zoned || hasIanaId(m_defaultZone)) {
        // A zoned time, or a local one in the default zone.
        const QTimeZone& zone = date.kind == StoredDate::Zoned ? date.zone : m_defaultZone;
        noteZone(zone, date.year);
        line += QLatin1String(";TZID=");
        line += QLatin1String(zone.id());
        line += u':';
        line += timeValue(date);
    } else {
        line += u':';
        line += utcValue(date);
    }
    line += kCRLF;
    return line;
}

QString VCalendarWriter::header() const
{
    QString text = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:") + productID + kCRLF;
    const QVariant calendarValue = m_context.value(QStringLiteral("Calendar"));
    if (const DyCalendarRef calendar = calendarValue.canConvert<DyCalendarRef>() ? calendarValue.value<DyCalendarRef>() : nullptr) {
        const QString name = resolved(calendar->localizedName());
        if (!name.isEmpty())
            text += textLine(QStringLiteral("X-WR-CALNAME;VALUE=TEXT"), name);
        const QString uid = calendar->uniqueID();
        if (!uid.isEmpty())
            text += textLine(QStringLiteral("X-WR-RELCALID"), resolved(uid));
        if (const DyXMLNodeRef category = calendar->category()) {
            const QString description = resolved(attributeText(*category, QStringLiteral("summary")));
            if (!description.isEmpty())
                text += textLine(QStringLiteral("X-WR-CALDESC;VALUE=TEXT"), description);
        }
    }
    text += QStringLiteral("X-WR-TIMEZONE;VALUE=TEXT:")
            + (hasIanaId(m_defaultZone) ? QString::fromLatin1(m_defaultZone.id()) : QStringLiteral("UTC")) + kCRLF;
    return text + QStringLiteral("CALSCALE:GREGORIAN\r\n");
}

QString VCalendarWriter::timeZoneComponents() const
{
    QList<QByteArray> ids = m_zoneUses.keys();
    std::sort(ids.begin(), ids.end());
    QString text;
    for (const QByteArray& id : ids) {
        const ZoneUse& use = m_zoneUses[id];
        text += VTimeZoneComponent::componentForZone(use.zone, use.firstYear, use.lastYear);
    }
    return text;
}

QString VCalendarWriter::calendarText() const
{
    // One copy of the items, which are nearly all of the text.
    const QString head = header() + timeZoneComponents();
    const QLatin1String end("END:VCALENDAR\r\n");
    QString text;
    text.reserve(head.size() + m_items.size() + end.size());
    text += head;
    text += m_items;
    text += end;
    return text;
}
