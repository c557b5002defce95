#include <daybrook/interchange/VCalendarWriter.h>

#include <daybrook/interchange/DyABSupport.h>
#include <daybrook/interchange/RecurrenceRuleValues.h>
#include <daybrook/interchange/StringVCalendarExtensions.h>
#include <daybrook/interchange/StringVStringExtensions.h>
#include <daybrook/interchange/VItemValues.h>
#include <daybrook/interchange/VTimeZoneComponent.h>

#include <DyDOMModel/DyXMLElement.h>
#include <DyXMLParser/StringDyXMLURLStringExtensions.h>
#include <DyXMLParser/StringStringExtensions.h>
#include <daybrook/model/DyCalendar.h>
#include <daybrookLogic/StringDyXMLStringExtensions.h>
#include <platform/core/CalendarDate.h>
#include <platform/core/Clock.h>
#include <platform/core/Log.h>
#include <platform/core/StringsTable.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <tuple>
#include <utility>

using platform::CalendarDate;
using StringVStringExtensions::lineValue;
using StringVStringExtensions::upperCase;
using VItemValues::resolved;

const QString VCalendarWriter::productID = QStringLiteral("-//norwent software//daybrook 3.0//EN");

namespace {

// Date values written digit by digit: every item writes several dates.
void appendDay(VContentOutput& out, int year, int month, int day)
{
    out.appendNumber(year, 4);
    out.appendNumber(month, 2);
    out.appendNumber(day, 2);
}

void appendFields(VContentOutput& out, int year, int month, int day, int hour, int minute, int second, bool utc)
{
    const auto within = [](int value, int limit) { return unsigned(value) < unsigned(limit); };
    if (!within(year, 10000) || !within(month, 100) || !within(day, 100) || !within(hour, 100) || !within(minute, 100)
        || !within(second, 100)) {
        appendDay(out, year, month, day);
        out.append('T');
        out.appendNumber(hour, 2);
        out.appendNumber(minute, 2);
        out.appendNumber(second, 2);
    } else {
        // The fields of nearly every date: put together in place, then written at once.
        char text[15];
        const auto put = [&text](int at, int value, int width) {
            for (int i = at + width - 1; i >= at; --i, value /= 10)
                text[i] = char('0' + value % 10);
        };
        put(0, year, 4);
        put(4, month, 2);
        put(6, day, 2);
        text[8] = 'T';
        put(9, hour, 2);
        put(11, minute, 2);
        put(13, second, 2);
        out.append(QByteArrayView(text, sizeof text));
    }
    if (utc)
        out.append('Z');
}

// Whether the zone's clock shows the moment's time at a second moment too
// (the hour repeated when the clocks go back). Changes lie months apart, so
// the offsets six hours either side are the only two that can meet.
bool isAmbiguousWallTime(const QDateTime& moment, const QTimeZone& zone)
{
    const int before = zone.offsetFromUtc(moment.addSecs(-6 * 3600));
    const int after = zone.offsetFromUtc(moment.addSecs(6 * 3600));
    if (before <= after)
        return false; // no change near, or the clocks go forward
    const qint64 wall = moment.toSecsSinceEpoch() + zone.offsetFromUtc(moment);
    for (const int offset : {before, after}) {
        const QDateTime other = QDateTime::fromSecsSinceEpoch(wall - offset, Qt::UTC);
        if (other != moment && zone.offsetFromUtc(other) == offset)
            return true;
    }
    return false;
}

void appendTime(VContentOutput& out, const VCalendarWriter::StoredDate& d)
{
    appendFields(out, d.year, d.month, d.day, d.hour, d.minute, d.second, false);
}

void appendUtc(VContentOutput& out, const QDateTime& moment)
{
    const QDateTime utc = moment.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    appendFields(out, date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), true);
}

// The moment of a stored date in UTC, with no zone arithmetic for one in UTC.
void appendUtc(VContentOutput& out, const VCalendarWriter::StoredDate& d)
{
    if (d.kind == VCalendarWriter::StoredDate::UTC)
        appendFields(out, d.year, d.month, d.day, d.hour, d.minute, d.second, true);
    else
        appendUtc(out, VCalendarWriter::momentOf(d));
}

// The stored text of an attribute. Items as read or saved are plain
// elements, whose attributes are read straight; only an element bound to its
// domain object is asked through it.
QString storedText(const DyXMLNode& node, const QString& key)
{
    if (node.isElementNode() && static_cast<const DyXMLElement&>(node).writesAsPlainElement())
        return node.attributeValueForName(key);
    return VItemValues::attributeText(node, key);
}

// A stored text with its entity references resolved; most values hold none,
// and many are missing.
QString resolvedText(const QString& text)
{
    return text.isEmpty() ? text : resolved(text);
}

// The same for an attribute.
QString resolvedText(const DyXMLNode& node, const QString& key)
{
    return resolvedText(storedText(node, key));
}

// Whether a name is that key; most names differ in length or first letter,
// and the rest are told apart here without a call.
bool isName(QStringView name, QLatin1StringView key)
{
    if (name.size() != key.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name[i].unicode() != uchar(key[i].toLatin1()))
            return false;
    return true;
}

// The stored texts of some attributes of one element, found in one walk
// over its attributes rather than one search per key; an element bound to
// its domain object is asked through it, key by key.
template <size_t N> class StoredTexts {
public:
    StoredTexts(const DyXMLNode& node, const std::array<QLatin1StringView, N>& keys)
    {
        if (!node.isElementNode() || !static_cast<const DyXMLElement&>(node).writesAsPlainElement()) {
            size_t i = 0;
            for (const QLatin1StringView key : keys)
                m_texts[i++] = VItemValues::attributeText(node, key);
            return;
        }
        for (const auto& [name, value] : node.attributes()) {
            size_t i = 0;
            for (const QLatin1StringView key : keys) {
                if (isName(name.view(), key)) {
                    m_texts[i] = dyXMLAttributeText(value);
                    break;
                }
                ++i;
            }
        }
    }
    // The text of the key at that place in the keys given; null when absent.
    const QString& operator[](size_t key) const { return m_texts[key]; }
    // The same with its entity references resolved.
    QString resolved(size_t key) const { return resolvedText(m_texts[key]); }

private:
    std::array<QString, N> m_texts;
};

bool isUtcZone(const QTimeZone& zone) { return zone.isValid() && StringVCalendarExtensions::isUtcZoneId(zone.id()); }

// The number of count digits at from in a text long enough to hold them;
// -1 for anything else there. Every stored date has six such fields.
inline int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (const QChar c : text.sliced(from, count)) {
        const unsigned digit = unsigned(c.unicode()) - u'0';
        if (digit > 9)
            return -1;
        value = value * 10 + int(digit);
    }
    return value;
}

// Whether the fields name a day of the calendar (there is no year 0), as
// QDate would tell without its date arithmetic.
bool isValidDay(int year, int month, int day)
{
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year == 0 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
        return false;
    return month != 2 || day < 29 || QDate::isLeapYear(year);
}

// The days from 1970-01-01 to the valid day of a stored date, as QDate
// counts them, by arithmetic alone (every item compares its start and end).
qint64 daysSinceEpoch(const VCalendarWriter::StoredDate& date)
{
    return platform::daysFromCivil(date.year, date.month, date.day);
}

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
void appendDuration(VContentOutput& out, qint64 seconds)
{
    out.append(seconds < 0 ? QLatin1String("-P") : QLatin1String("P"));
    seconds = std::abs(seconds);
    if (seconds % 86400 == 0) {
        const bool weeks = seconds % 604800 == 0 && seconds != 0;
        out.appendNumber(weeks ? seconds / 604800 : seconds / 86400);
        out.append(weeks ? 'W' : 'D');
        return;
    }
    out.append('T');
    if (seconds >= 3600) {
        out.appendNumber(seconds / 3600);
        out.append('H');
    }
    if (seconds % 3600 >= 60) {
        out.appendNumber(seconds % 3600 / 60);
        out.append('M');
    }
    if (seconds % 60) {
        out.appendNumber(seconds % 60);
        out.append('S');
    }
}

// The status keywords iCalendar has for each kind of item.
bool isStatusOf(QLatin1StringView component, const QString& status)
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

// Calls f with each element child of a list container (attachments,
// attendees, reminders, day rules); none without a container.
template <class Function> void forEachElement(const DyXMLNodeRef& container, Function f)
{
    if (container)
        for (const DyXMLNodeRef& node : container->childNodes())
            if (node && node->isElementNode())
                f(*node);
}

// The plain text of a link element holding one text or none (its text or
// its address, as VItemValues::linkText tells); nothing for another.
std::optional<QString> linkOfNode(const DyXMLNode& link)
{
    const DyXMLNodeList& children = link.childNodes();
    if (children.size() > 1 || (children.size() == 1 && !(children.front() && children.front()->isTextNode())))
        return std::nullopt;
    QString shown;
    if (!children.empty()) {
        const QString stored = children.front()->stringValue();
        if (!StringStringExtensions::containsJustWhitespaces(stored))
            shown = resolved(stored);
    }
    return VItemValues::linkText(shown, resolved(link.attributeValueForName(QStringLiteral("href"))));
}

// The plain text of a text element (summary, note, location) escaped into
// the line, as VItemValues::plainText reads it, when the element is plain
// and its children are texts (none beside another, none ending in a
// carriage return), line breaks and links of one text: most texts, written
// with no text made but where entity references are resolved. False, with
// nothing written, for any other.
// hasText tells whether the plain text is not empty.
bool appendTextOfNodes(VContentOutput& out, const DyXMLNode& element, bool& hasText)
{
    if (!element.isElementNode() || !static_cast<const DyXMLElement&>(element).writesAsPlainElement())
        return false;
    const DyXMLNodeList& children = element.childNodes();
    const qsizetype start = out.beginLine();
    bool previousIsText = false;
    for (size_t i = 0; i < children.size(); ++i) {
        const DyXMLNode* node = children[i].get();
        if (node && node->isTextNode() && !previousIsText) {
            previousIsText = true;
            const QString stored = node->stringValue();
            // White space alone as the first child is no text.
            if (i == 0 && StringStringExtensions::containsJustWhitespaces(stored))
                continue;
            const QString text = resolved(stored);
            if (text.endsWith(u'\r')) {
                out.rewind(start);
                return false;
            }
            out.appendEscaped(text);
            hasText = hasText || !text.isEmpty();
            continue;
        }
        const QString name = node && node->isElementNode() ? node->name() : QString();
        if (name == QLatin1String("br")) {
            previousIsText = false;
            out.append(QLatin1String("\\n"));
            hasText = true;
            continue;
        }
        const std::optional<QString> link = name == QLatin1String("a") ? linkOfNode(*node) : std::nullopt;
        if (!link || link->endsWith(u'\r')) {
            out.rewind(start);
            return false;
        }
        previousIsText = false;
        out.appendEscaped(*link);
        hasText = hasText || !link->isEmpty();
    }
    return true;
}

// "name:text" with the plain text of a text element, escaped and folded;
// whether the element has text.
bool appendPlainTextLine(VContentOutput& out, QLatin1StringView name, const DyXMLNodeRef& element)
{
    if (!element)
        return false;
    const qsizetype line = out.beginLine();
    out.append(name);
    out.append(':');
    bool hasText = false;
    if (appendTextOfNodes(out, *element, hasText)) {
        if (hasText)
            out.endLine(line);
        else
            out.rewind(line);
        return hasText;
    }
    out.rewind(line);
    const QString text = VItemValues::plainText(element);
    if (!text.isEmpty())
        out.appendTextLine(name, text);
    return !text.isEmpty();
}

// Whole numbers up to this size read alike as a double.
constexpr qint64 kExactInDouble = qint64(1) << 53;

} // namespace

// --- One item

class VCalendarWriter::ItemWriter {
public:
    ItemWriter(VCalendarWriter& calendar, const DyXMLNode& element, VContentOutput& out)
        : m_calendar(calendar), m_element(element), m_out(out)
    {
    }

    void write();

private:
    void dateLine(QLatin1StringView property, const QString& text, DateForm form)
    {
        m_calendar.appendDateLine(m_out, property, text, form);
    }
    // The same for a text already read into its date.
    void dateLine(QLatin1StringView property, const QString& text, const StoredDate& date, DateForm form)
    {
        m_calendar.appendDateLine(m_out, property, text, date, form);
    }
    void person(QLatin1StringView property, const DyXMLNode& person);
    void exceptions();
    void rule();
    void alarm(const DyXMLNode& reminder);
    void findChildren();
    QString uidForLog() const { return m_uid.isEmpty() ? QStringLiteral("without uid") : m_uid; }

    VCalendarWriter& m_calendar;
    const DyXMLNode& m_element;
    VContentOutput& m_out;
    // The first child element of each name that is written.
    DyXMLNodeRef m_summaryElement, m_locationElement, m_noteElement, m_organizer, m_attachments, m_attendees,
        m_recurrence, m_reminders;
    QLatin1StringView m_component;
    QString m_uid;
    QString m_start;
    StoredDate m_startDate;
    StoredDate m_seriesStart; // what the occurrences repeat: the start, or a start-less to-do's due date
    bool m_isDayItem = false;
    bool m_remindersRelateToDue = false;
};

void VCalendarWriter::ItemWriter::findChildren()
{
    // One walk over the children instead of one per name.
    const std::pair<QLatin1StringView, DyXMLNodeRef*> wanted[] = {
        {QLatin1String("summary"), &m_summaryElement}, {QLatin1String("location"), &m_locationElement},
        {QLatin1String("note"), &m_noteElement},       {QLatin1String("organizer"), &m_organizer},
        {QLatin1String("attachments"), &m_attachments}, {QLatin1String("attendees"), &m_attendees},
        {QLatin1String("recurrence"), &m_recurrence},  {QLatin1String("reminders"), &m_reminders}};
    for (const DyXMLNodeRef& node : m_element.childNodes()) {
        if (!node || !node->isElementNode())
            continue;
        const QString name = node->name();
        for (const auto& [key, found] : wanted)
            if (isName(name, key)) {
                if (!*found)
                    *found = node;
                break;
            }
    }
}

void VCalendarWriter::ItemWriter::write()
{
    findChildren();
    const QString name = m_element.name();
    m_component = name == QLatin1String("ToDo") ? QLatin1String("VTODO")
                : name == QLatin1String("Note") ? QLatin1String("VJOURNAL")
                                                : QLatin1String("VEVENT");
    const bool isEvent = m_component == QLatin1String("VEVENT");
    const bool isToDo = m_component == QLatin1String("VTODO");

    enum { StartTime, EndTime, RecurID, Sequence, UID, Created, ExpirationTime, Priority, Status, Color };
    const StoredTexts values(m_element, std::array{QLatin1String("startTime"), QLatin1String("endTime"), QLatin1String("recurid"),
                                         QLatin1String("sequence"), QLatin1String("uid"), QLatin1String("created"),
                                         QLatin1String("expirationTime"), QLatin1String("priority"), QLatin1String("status"),
                                         QLatin1String("color")});
    m_start = values[StartTime];
    const QString& end = values[EndTime];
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

    m_out.append(QLatin1String("BEGIN:"));
    m_out.append(m_component);
    m_out.append(QLatin1String("\r\n"));
    const QString& recurid = values[RecurID];
    if (!recurid.isEmpty()) {
        const StoredDate occurrence = m_calendar.storedDate(recurid);
        dateLine(QLatin1String("RECURRENCE-ID"), recurid, occurrence,
                 m_isDayItem && atMidnight(occurrence) ? DateForm::Day : DateForm::AsStored);
    }
    bool isNumber = false;
    const int sequence = values[Sequence].isEmpty() ? 0 : values.resolved(Sequence).trimmed().toInt(&isNumber);
    if (isNumber) {
        m_out.append(QLatin1String("SEQUENCE:"));
        m_out.appendNumber(sequence);
        m_out.append(QLatin1String("\r\n"));
    }
    m_uid = values.resolved(UID);
    if (m_uid.isEmpty()) // the same at every save, as long as the item stays as it is
        m_uid = m_calendar.m_madeUids.uidForText(m_element.description());
    m_out.appendTextLine(QLatin1String("UID"), m_uid);
    const QString& created = values[Created];
    if (created.isEmpty() || !m_calendar.appendDateLine(m_out, QLatin1String("DTSTAMP"), created, DateForm::UTC)) {
        m_out.append(QLatin1String("DTSTAMP:"));
        appendUtc(m_out, platform::Clock::now());
        m_out.append(QLatin1String("\r\n"));
    }
    appendPlainTextLine(m_out, QLatin1String("SUMMARY"), m_summaryElement);
    // A to-do without a start repeats from its due date.
    m_seriesStart = m_start.isEmpty() && isToDo ? m_calendar.storedDate(values[ExpirationTime]) : m_startDate;
    exceptions();
    if (!m_start.isEmpty())
        dateLine(QLatin1String("DTSTART"), m_start, m_startDate, timeForm);
    if (!end.isEmpty() && !m_start.isEmpty()) {
        if (isEvent) {
            if (m_calendar.isAfter(endDate, m_startDate))
                dateLine(QLatin1String("DTEND"), end, endDate, timeForm);
        } else if (isToDo) {
            const QDateTime from = momentOf(m_startDate);
            const QDateTime to = momentOf(endDate);
            if (to > from && values[ExpirationTime].isEmpty()) {
                m_out.append(QLatin1String("DURATION:"));
                appendDuration(m_out, from.secsTo(to));
                m_out.append(QLatin1String("\r\n"));
            }
        }
    }
    if (isToDo) {
        const QString& due = values[ExpirationTime];
        if (!due.isEmpty())
            dateLine(QLatin1String("DUE"), due, m_isDayItem ? DateForm::Day : DateForm::AsStored);
        // Without a start the due date is what its reminders count from.
        m_remindersRelateToDue = m_start.isEmpty() && !due.isEmpty();
    }
    if (m_organizer)
        person(QLatin1String("ORGANIZER"), *m_organizer);
    if (!isEvent && !isToDo) {
        // A journal entry has no priority.
    } else if (const int priority = priorityNumber(values.resolved(Priority))) {
        m_out.append(QLatin1String("PRIORITY:"));
        m_out.appendNumber(priority);
        m_out.append(QLatin1String("\r\n"));
    }
    const QString status = upperCase(values.resolved(Status));
    if (isStatusOf(m_component, status)) {
        m_out.append(QLatin1String("STATUS:"));
        m_out.append(status);
        m_out.append(QLatin1String("\r\n"));
    }
    if (isEvent || isToDo)
        appendPlainTextLine(m_out, QLatin1String("LOCATION"), m_locationElement);
    appendPlainTextLine(m_out, QLatin1String("DESCRIPTION"), m_noteElement);
    const QString color = lineValue(values.resolved(Color));
    if (!color.isEmpty())
        m_out.appendLine(QLatin1String("X-DYBK-COLOR"), color);
    forEachElement(m_attachments, [&](const DyXMLNode& attachment) {
        const QString href = lineValue(resolvedText(attachment, QStringLiteral("href")));
        if (!href.isEmpty())
            m_out.appendLine(QLatin1String("ATTACH;VALUE=URI"), href);
    });
    forEachElement(m_attendees, [&](const DyXMLNode& attendee) { person(QLatin1String("ATTENDEE"), attendee); });
    rule();
    if (m_component != QLatin1String("VJOURNAL"))
        forEachElement(m_reminders, [&](const DyXMLNode& reminder) { alarm(reminder); });
    m_out.append(QLatin1String("END:"));
    m_out.append(m_component);
    m_out.append(QLatin1String("\r\n"));
}

void VCalendarWriter::ItemWriter::person(QLatin1StringView property, const DyXMLNode& person)
{
    enum { Name, Href, Source };
    const StoredTexts values(person, std::array{QLatin1String("name"), QLatin1String("href"), QLatin1String("src")});
    QString cn;
    const QString name = values.resolved(Name);
    if (!name.isEmpty()) {
        QString unescaped = StringDyXMLURLStringExtensions::unpercentEscapeString(name);
        if (unescaped.isNull())
            unescaped = name;
        cn = StringVStringExtensions::quotedParameterValue(unescaped);
    }
    QString address;
    const QString href = values.resolved(Href);
    if (!href.isEmpty()) {
        address = StringDyXMLStringExtensions::mailToString(href);
    } else {
        const QString source = values.resolved(Source);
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
    const qsizetype line = m_out.beginLine();
    m_out.append(property);
    if (!cn.isEmpty()) {
        m_out.append(QLatin1String(";CN=\""));
        m_out.append(cn);
        m_out.append('"');
    }
    m_out.append(':');
    if (address.isEmpty())
        m_out.append(QLatin1String("invalid:nomail"));
    else
        m_out.append(address);
    m_out.endLine(line);
}

void VCalendarWriter::ItemWriter::exceptions()
{
    const DyXMLNodeRef& recurrence = m_recurrence;
    if (!recurrence)
        return;
    for (const DyXMLNodeRef& dayRule : VItemValues::listChildren(*recurrence, QStringLiteral("dayrules"))) {
        const QString text = storedText(*dayRule, QStringLiteral("date"));
        const StoredDate day = m_calendar.storedDate(text);
        if (day.kind == StoredDate::None)
            continue;
        if (m_isDayItem) {
            m_calendar.appendDateLine(m_out, QLatin1String("EXDATE"), day, DateForm::Day);
            continue;
        }
        // The start of the occurrence on that day: the day as the series
        // counts days (in its own zone), at the series' time of day.
        QDate date(day.year, day.month, day.day);
        if (day.kind != StoredDate::Day && day.kind != StoredDate::Local && m_seriesStart.kind != StoredDate::None) {
            const QTimeZone zone = m_seriesStart.kind == StoredDate::Zoned ? m_seriesStart.zone
                                 : m_seriesStart.kind == StoredDate::UTC   ? QTimeZone::utc()
                                                                           : m_calendar.m_defaultZone;
            date = momentOf(day).toTimeZone(zone).date();
        }
        if (date.year() < 1 || date.year() > 9999)
            continue; // beyond the years a stored date has
        StoredDate occurrence = m_seriesStart;
        if (occurrence.kind == StoredDate::None)
            occurrence.kind = StoredDate::Local; // at midnight
        occurrence.year = date.year(), occurrence.month = date.month(), occurrence.day = date.day();
        m_calendar.appendDateLine(m_out, QLatin1String("EXDATE"), occurrence, DateForm::AsStored);
    }
}

void VCalendarWriter::ItemWriter::rule()
{
    const DyXMLNodeRef& recurrence = m_recurrence;
    if (!recurrence)
        return;
    enum { Frequence, Interval, Count, Until, ByDay, ByRange, WeekStart };
    const StoredTexts values(*recurrence, std::array{QLatin1String("frequence"), QLatin1String("interval"), QLatin1String("count"),
                                           QLatin1String("until"), QLatin1String("byDay"), QLatin1String("byRange"),
                                           QLatin1String("weekStart")});
    auto value = [&](int key) { return lineValue(values.resolved(key)).remove(u';'); };
    const QString frequence = upperCase(value(Frequence));
    if (frequence.isEmpty()) {
        platform::log(QStringLiteral("iCalendar writer: the rule of the item %1 has no frequency; no RRULE written").arg(uidForLog()));
        return;
    }
    // Only what RFC 5545 allows is written; a rule that does not repeat as
    // the model reads it (an interval or count below 1) is not written.
    const QString frequency = frequence.toLower();
    const QString intervalText = value(Interval);
    const QString countText = value(Count);
    const std::optional<int> interval = RecurrenceRuleValues::positiveNumber(intervalText);
    const std::optional<int> count = RecurrenceRuleValues::positiveNumber(countText);
    const bool unlimited = countText.trimmed() == QLatin1String("0");
    if (!RecurrenceRuleValues::isModelFrequency(frequency) || (!intervalText.isEmpty() && !interval)
        || (!countText.isEmpty() && !count && !unlimited)) {
        platform::log(QStringLiteral("iCalendar writer: the rule FREQ=%1 INTERVAL=%2 COUNT=%3 of the item %4 does not "
                                     "repeat; no RRULE written")
                          .arg(frequence, intervalText, countText, uidForLog()));
        return;
    }
    const qsizetype line = m_out.beginLine();
    m_out.append(QLatin1String("RRULE:FREQ="));
    m_out.append(frequence);
    if (interval) {
        m_out.append(QLatin1String(";INTERVAL="));
        m_out.appendNumber(*interval);
    }
    if (count) {
        m_out.append(QLatin1String(";COUNT="));
        m_out.appendNumber(*count);
    }
    const StoredDate until = count ? StoredDate() : m_calendar.storedDate(values[Until]);
    if (count && !values[Until].isEmpty())
        platform::log(QStringLiteral("iCalendar writer: the rule of the item %1 ends by count and by date; written with its "
                                     "count alone")
                          .arg(uidForLog()));
    if (until.kind != StoredDate::None) {
        // UNTIL has the value type of DTSTART: a day, or a moment in UTC (a
        // day until of a timed series covers its whole day).
        m_out.append(QLatin1String(";UNTIL="));
        if (m_isDayItem)
            appendDay(m_out, until.year, until.month, until.day);
        else if (until.kind == StoredDate::Day)
            appendUtc(m_out, momentOf(until).addSecs(86399));
        else
            appendUtc(m_out, momentOf(until));
    }
    QStringList refused;
    const QString byDay = upperCase(RecurrenceRuleValues::allowedValues(QStringLiteral("BYDAY"), value(ByDay), frequency, &refused));
    if (!byDay.isEmpty()) {
        m_out.append(QLatin1String(";BYDAY="));
        m_out.append(byDay);
    }
    const QString byRange = value(ByRange);
    const qsizetype colon = byRange.indexOf(u':');
    if (colon > 0 && colon + 1 < byRange.size()) {
        const QString part = upperCase(byRange.left(colon));
        const QString kept = RecurrenceRuleValues::allowedValues(part, byRange.sliced(colon + 1), frequency, &refused);
        if (!kept.isEmpty()) {
            m_out.append(';');
            m_out.append(part);
            m_out.append('=');
            m_out.append(kept);
        }
    }
    if (!refused.isEmpty())
        platform::log(QStringLiteral("iCalendar writer: the rule values %1 of the item %2 are not allowed; left out")
                          .arg(refused.join(u','), uidForLog()));
    const QString weekStart = upperCase(value(WeekStart));
    if (RecurrenceRuleValues::isWeekdayCode(weekStart)) {
        m_out.append(QLatin1String(";WKST="));
        m_out.append(weekStart);
    }
    m_out.endLine(line);
}

void VCalendarWriter::ItemWriter::alarm(const DyXMLNode& reminder)
{
    enum { Action, Unit, Value, Status };
    const StoredTexts values(reminder, std::array{QLatin1String("action"), QLatin1String("unit"), QLatin1String("value"),
                                        QLatin1String("status")});
    const QString action = values.resolved(Action);
    const qsizetype colon = action.indexOf(u':');
    const QString type = (colon < 0 ? action : action.left(colon)).toLower();
    const QString argument = colon < 0 ? QString() : lineValue(action.mid(colon + 1));
    const DyXMLNodeRef noteElement = VItemValues::child(reminder, QStringLiteral("note"));
    const QString& standardText = m_calendar.reminderText();
    const QString unit = values.resolved(Unit).toLower();
    if (unit != QLatin1String("time") && m_start.isEmpty() && !m_remindersRelateToDue) {
        platform::log(QStringLiteral("iCalendar writer: an alarm of the item %1 counts from a start or due date the item "
                                     "does not have; not written")
                          .arg(uidForLog()));
        return;
    }

    m_out.append(QLatin1String("BEGIN:VALARM\r\n"));
    QString address;
    if (type == QLatin1String("email")) {
        const qsizetype mailto = argument.indexOf(QLatin1String("mailto:"), 0, Qt::CaseInsensitive);
        address = (mailto < 0 ? argument : argument.mid(mailto + 7)).trimmed();
        if (address.isEmpty())
            platform::log(QStringLiteral("iCalendar writer: an e-mail alarm of the item %1 has no address; written as a message")
                              .arg(uidForLog()));
    }
    if (type == QLatin1String("email") && !address.isEmpty()) {
        m_out.append(QLatin1String("ACTION:EMAIL\r\n"));
        const QString summary = VItemValues::plainText(m_summaryElement);
        const QString note = VItemValues::plainText(noteElement);
        m_out.appendTextLine(QLatin1String("SUMMARY"), summary.isEmpty() ? standardText : summary);
        m_out.appendTextLine(QLatin1String("DESCRIPTION"), note.isEmpty() ? standardText : note);
        m_out.appendLine(QLatin1String("ATTENDEE"), QStringLiteral("mailto:") + address);
    } else if (type == QLatin1String("sound")) {
        m_out.append(QLatin1String("ACTION:AUDIO\r\n"));
        if (!argument.isEmpty())
            m_out.appendLine(QLatin1String("ATTACH;VALUE=URI"), argument);
    } else if (type == QLatin1String("url") && !argument.isEmpty()) {
        m_out.append(QLatin1String("ACTION:PROCEDURE\r\n"));
        m_out.appendLine(QLatin1String("ATTACH;VALUE=URI"), argument);
    } else {
        m_out.append(QLatin1String("ACTION:DISPLAY\r\n"));
        if (!appendPlainTextLine(m_out, QLatin1String("DESCRIPTION"), noteElement))
            m_out.appendTextLine(QLatin1String("DESCRIPTION"), standardText);
    }

    // Every alarm has a trigger: so many units before the start (negative
    // values after it), or a moment in UTC.
    const QString valueText = values.resolved(Value);
    const bool atTime = unit == QLatin1String("time")
                        && m_calendar.appendDateLine(m_out, QLatin1String("TRIGGER;VALUE=DATE-TIME"), valueText, DateForm::UTC);
    if (!atTime) {
        // Amounts are whole numbers but for a rare fraction, which is rounded.
        bool whole = false;
        qint64 amount = valueText.trimmed().toLongLong(&whole);
        if (!whole || std::abs(amount) > kExactInDouble)
            amount = std::llround(valueText.trimmed().toDouble());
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
        m_out.append(m_remindersRelateToDue ? QLatin1String("TRIGGER;RELATED=END;VALUE=DURATION:")
                                            : QLatin1String("TRIGGER;VALUE=DURATION:"));
        if (seconds == 0)
            m_out.append(QLatin1String("-PT0M"));
        else
            appendDuration(m_out, -seconds);
        m_out.append(QLatin1String("\r\n"));
    }
    const QString status = upperCase(lineValue(values.resolved(Status)));
    if (!status.isEmpty())
        m_out.appendLine(QLatin1String("X-DYBK-ALARMSTATUS"), status);
    m_out.append(QLatin1String("END:VALARM\r\n"));
}

// --- The calendar

VCalendarWriter::VCalendarWriter(const QVariantMap& context)
    : m_context(context), m_defaultZone(CalendarDate::defaultTimeZone()), m_defaultZoneHasIanaId(hasIanaId(m_defaultZone))
{
}

VCalendarWriter::~VCalendarWriter() = default;

const QString& VCalendarWriter::reminderText()
{
    if (m_reminderText.isNull())
        m_reminderText = platform::StringsTable::localizedString(QStringLiteral("Reminder for an event"));
    return m_reminderText;
}

void VCalendarWriter::reserve(qsizetype itemCount)
{
    // Items of a calendar take a few hundred octets each; the header a few
    // lines and a component per zone.
    constexpr qsizetype kItemOctets = 512;
    constexpr qsizetype kHeaderRoom = 16 * 1024;
    if (!m_items.bytes().isEmpty())
        return;
    m_items.reserve(kHeaderRoom + itemCount * kItemOctets);
    m_items.appendRoom(kHeaderRoom);
    m_itemsStart = kHeaderRoom;
}

void VCalendarWriter::appendItem(const DyXMLNode& element)
{
    ItemWriter(*this, element, m_items).write();
}

const VCalendarWriter::NamedZone& VCalendarWriter::zoneNamed(QStringView name)
{
    for (const auto& [known, zone] : m_zones)
        if (known.size() == name.size() && std::equal(name.begin(), name.end(), known.begin()))
            return zone;
    NamedZone named;
    const QTimeZone zone = CalendarDate::timeZoneWithName(name.toString());
    if (zone.isValid() && isUtcZone(zone) && name.compare(QLatin1String("UTC"), Qt::CaseInsensitive) == 0) {
        named.kind = StoredDate::UTC;
    } else if (hasIanaId(zone) && QString::fromLatin1(zone.id()) == name) {
        named.kind = StoredDate::Zoned;
        named.zone = zone;
    }
    return m_zones.emplace_back(name.toString(), named).second;
}

const QByteArray& VCalendarWriter::noteZone(const QTimeZone& zone, int year)
{
    // A calendar uses a few zones: compared in turn, no hashing per date.
    auto use = std::find_if(m_zoneUses.begin(), m_zoneUses.end(), [&](const ZoneUse& u) { return u.zone == zone; });
    if (use == m_zoneUses.end())
        return m_zoneUses.emplace_back(ZoneUse{zone, zone.id(), year, year}).id;
    use->firstYear = std::min(use->firstYear, year);
    use->lastYear = std::max(use->lastYear, year);
    return use->id;
}

VCalendarWriter::StoredDate VCalendarWriter::storedDate(const QString& dateText)
{
    StoredDate date;
    QStringView text(dateText);
    if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
        text = text.trimmed(); // stored dates mostly have no blanks around them
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return date;
    date.year = digitsAt(text, 0, 4);
    date.month = digitsAt(text, 5, 2);
    date.day = digitsAt(text, 8, 2);
    if (!isValidDay(date.year, date.month, date.day))
        return date;
    if (text.size() == 10) {
        date.kind = StoredDate::Day;
        return date;
    }
    if (text.size() < 19 || text[10] != u' ' || text[13] != u':' || text[16] != u':')
        return date;
    date.hour = digitsAt(text, 11, 2);
    date.minute = digitsAt(text, 14, 2);
    date.second = digitsAt(text, 17, 2);
    if (date.hour < 0 || date.hour > 23 || date.minute < 0 || date.minute > 59 || date.second < 0)
        return date;
    date.second = std::min(date.second, 59);
    if (text.size() == 19) {
        date.kind = StoredDate::Local;
        return date;
    }
    const NamedZone& named = zoneNamed(text.sliced(20));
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
    QTimeZone in = hasIanaId(moment->timeZone()) ? moment->timeZone() : QTimeZone::utc();
    // A time of the hour that comes twice when the clocks go back names two
    // moments on the zone's clock (readers take either): such a time goes in UTC.
    if (isAmbiguousWallTime(moment->toUTC(), in))
        in = QTimeZone::utc();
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
        const QTimeZone& zone = later.kind == StoredDate::Zoned ? later.zone : m_defaultZone;
        if ((later.kind == StoredDate::Local || later.zone == earlier.zone) && zone.isValid()) {
            const StoredDate& first = fieldsAfter ? earlier : later;
            const StoredDate& last = fieldsAfter ? later : earlier;
            if (keepsOffset(zone, daysSinceEpoch(first), daysSinceEpoch(last)))
                return fieldsAfter;
        }
    }
    return momentOf(later) > momentOf(earlier);
}

bool VCalendarWriter::keepsOffset(const QTimeZone& zone, qint64 firstDay, qint64 lastDay)
{
    // The zone's next change after the UTC day before the first day; the
    // local days lie within a day of their UTC ones. Each answer holds for
    // every moment from the one asked up to that change, so a zone is asked
    // once per span of one offset, not once per day.
    constexpr qint64 kDay = 86400000;
    const qint64 from = (firstDay - 1) * kDay;
    const qint64 until = (lastDay + 2) * kDay;
    auto span = std::find_if(m_offsetSpans.begin(), m_offsetSpans.end(),
                             [&](const OffsetSpan& s) { return s.from <= from && from < s.nextChange && s.zone == zone; });
    if (span == m_offsetSpans.end()) {
        const QTimeZone::OffsetData change = zone.nextTransition(QDateTime::fromMSecsSinceEpoch(from, Qt::UTC));
        span = m_offsetSpans.insert(span, OffsetSpan{zone, from,
                                                     change.atUtc.isValid() ? change.atUtc.toMSecsSinceEpoch()
                                                                            : std::numeric_limits<qint64>::max()});
    }
    return span->nextChange > until;
}

bool VCalendarWriter::appendDateLine(VContentOutput& out, QLatin1StringView property, const QString& dateText, DateForm form)
{
    return appendDateLine(out, property, dateText, storedDate(dateText), form);
}

bool VCalendarWriter::appendDateLine(VContentOutput& out, QLatin1StringView property, const QString& dateText,
                                     const StoredDate& date, DateForm form)
{
    if (date.kind == StoredDate::None) {
        platform::log(QStringLiteral("iCalendar writer: \"%1\" is no date; no %2 written").arg(dateText, property));
        return false;
    }
    appendDateLine(out, property, date, form);
    return true;
}

void VCalendarWriter::appendDateLine(VContentOutput& out, QLatin1StringView property, const StoredDate& date, DateForm form)
{
    out.append(property);
    if (form == DateForm::Day || (form == DateForm::AsStored && date.kind == StoredDate::Day)) {
        out.append(QLatin1String(";VALUE=DATE:"));
        appendDay(out, date.year, date.month, date.day);
    } else if (form == DateForm::UTC || date.kind == StoredDate::UTC) {
        out.append(':');
        appendUtc(out, date);
    } else if (date.kind == StoredDate::Zoned || m_defaultZoneHasIanaId) {
        // A zoned time, or a local one in the default zone.
        const QTimeZone& zone = date.kind == StoredDate::Zoned ? date.zone : m_defaultZone;
        const QByteArray& id = noteZone(zone, date.year);
        out.append(QLatin1String(";TZID="));
        out.append(QByteArrayView(id));
        out.append(':');
        appendTime(out, date);
    } else {
        out.append(':');
        appendUtc(out, date);
    }
    out.append(QLatin1String("\r\n"));
}

void VCalendarWriter::appendHeader(VContentOutput& out) const
{
    out.append(QLatin1String("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:"));
    out.append(productID);
    out.append(QLatin1String("\r\n"));
    const QVariant calendarValue = m_context.value(QStringLiteral("Calendar"));
    if (const DyCalendarRef calendar = calendarValue.canConvert<DyCalendarRef>() ? calendarValue.value<DyCalendarRef>() : nullptr) {
        const QString name = resolved(calendar->localizedName());
        if (!name.isEmpty())
            out.appendTextLine(QLatin1String("X-WR-CALNAME;VALUE=TEXT"), name);
        const QString uid = calendar->uniqueID();
        if (!uid.isEmpty())
            out.appendTextLine(QLatin1String("X-WR-RELCALID"), resolved(uid));
        if (const DyXMLNodeRef category = calendar->category()) {
            const QString description = resolvedText(*category, QStringLiteral("summary"));
            if (!description.isEmpty())
                out.appendTextLine(QLatin1String("X-WR-CALDESC;VALUE=TEXT"), description);
        }
    }
    out.append(QLatin1String("X-WR-TIMEZONE;VALUE=TEXT:"));
    if (m_defaultZoneHasIanaId)
        out.append(QByteArrayView(m_defaultZone.id()));
    else
        out.append(QLatin1String("UTC"));
    out.append(QLatin1String("\r\nCALSCALE:GREGORIAN\r\n"));
    std::vector<const ZoneUse*> uses;
    for (const ZoneUse& use : m_zoneUses)
        uses.push_back(&use);
    std::sort(uses.begin(), uses.end(), [](const ZoneUse* a, const ZoneUse* b) { return a->id < b->id; });
    for (const ZoneUse* use : uses)
        out.append(VTimeZoneComponent::componentForZone(use->zone, use->firstYear, use->lastYear));
}

QByteArray VCalendarWriter::takeCalendarData(bool* unencodable)
{
    VContentOutput head;
    appendHeader(head);
    m_items.append(QLatin1String("END:VCALENDAR\r\n"));
    if (unencodable)
        *unencodable = head.hasUnencodableText() || m_items.hasUnencodableText();
    QByteArray data = m_items.takeBytes(std::exchange(m_itemsStart, 0));
    data.prepend(head.bytes());
    return data;
}
