/*
 * Turns the lines of one event, to-do or journal entry into a record of attributes and children.
 * read() pulls properties from the scanner and hands them to readProperty(), which writes plain
 * values straight into the record. Values that depend on lines still to come (times, rule parts,
 * exception dates, alarms) wait in members, because the lines may stand in any order. finish()
 * then works these out together once the component has ended. The record is moved out at the end,
 * so a reader serves for one item.
 */
#include <daybrook/interchange/VItemReader.h>

#include <daybrook/interchange/RecurrenceRuleValues.h>
#include <daybrook/interchange/ScannerCalendarExtensions.h>
#include <daybrook/interchange/StringDyStringiCalendarSupport.h>
#include <daybrook/interchange/StringVContentParsingExtension.h>
#include <daybrook/interchange/StringVStringExtensions.h>
#include <daybrook/interchange/VContentScanner.h>
#include <daybrook/interchange/VTimeZoneTable.h>

#include <DyXMLParser/StringDyXMLURLStringExtensions.h>
#include <platform/core/Log.h>
#include <platform/core/PathText.h>

#include <QDate>
#include <QUrl>
#include <cmath>

using platform::CalendarDate;
using StringDyStringiCalendarSupport::escapedText;
using namespace StringVCalendarExtensions;

namespace {

// The writer of files whose priorities count 1 (very high) to 5 (very low)
// and whose rules follow the user's week.
const QString kOldProductID = QStringLiteral("-//norwent software//daybrook 2.0//EN");

// A day is kept as ten characters, such as 2024-01-05; a text with a time is longer. An empty text
// is no day.
bool isDay(const QString& dateText) { return dateText.size() == 10; }

// The kept text of the date moved by the duration; empty when that is no date.
QString movedText(const QString& text, const Duration& duration)
{
    // A day moved by whole days, as all-day items mostly give their length.
    if (isDay(text) && duration.seconds == 0) {
        // 2024-01-30 moved by three days gives 2024-02-02. An unreadable date stays invalid
        // through addDays and so fails the test below.
        const QDate day = QDate::fromString(text, Qt::ISODate).addDays(duration.negative ? -duration.days : duration.days);
        // Outside the years 1 to 9999 the ISO text would not have the ten characters isDay()
        // counts on.
        if (day.isValid() && day.year() >= 1 && day.year() <= 9999)
            return day.toString(Qt::ISODate);
    }
    // Everything else, a day moved by hours included, goes through a point in time.
    const std::optional<CalendarDate> date = dateFromText(text);
    return date ? dateText(duration.addedTo(*date)) : QString();
}

// The same number means different things on the two scales: 5 is "verylow" from the old writer and
// "normal" otherwise. A null text says that the number has no keyword.
QString priorityKeyword(int value, bool oldPriorities)
{
    // Indexed by value - 1, so the range test below must come before the lookup.
    static const char* const keywords[] = {"veryhigh", "high", "normal", "low", "verylow"};
    if (oldPriorities)
        return value >= 1 && value <= 5 ? QString::fromLatin1(keywords[value - 1]) : QString();
    // RFC 5545: 1 highest, 9 lowest, 0 undefined.
    if (value == 1)
        return QStringLiteral("veryhigh");
    if (value >= 2 && value <= 4)
        return QStringLiteral("high");
    if (value == 5)
        return QStringLiteral("normal");
    if (value >= 6 && value <= 8)
        return QStringLiteral("low");
    if (value == 9)
        return QStringLiteral("verylow");
    // 0 and numbers outside 1 to 9 end here; the caller then removes the attribute.
    return QString();
}

// The unit a reminder keeps a distance in: the trigger's own unit when the
// distance is whole in it, else the largest unit it is whole in; seconds
// are kept as minutes (reminders have no seconds).
QString reminderUnit(qint64 seconds, const QString& lastUnit)
{
    // A trigger written as 120 minutes stays in minutes, though it is also whole in hours. The
    // remainder test works for negative distances too.
    if (lastUnit != QLatin1String("seconds") && seconds % secondsInUnit(lastUnit) == 0)
        return lastUnit;
    // Largest first, since the first unit that divides the distance is taken: 172800 seconds are 2
    // days, not 48 hours.
    for (const char* unit : {"weeks", "days", "hours"}) {
        const QString name = QString::fromLatin1(unit);
        // Zero is divisible by every unit, so without this test a distance of 0 seconds would be
        // kept in weeks.
        if (seconds != 0 && seconds % secondsInUnit(name) == 0)
            return name;
    }
    // Also reached by distances that are not whole minutes, such as 90 seconds; finishAlarms()
    // rounds the amount.
    return QStringLiteral("minutes");
}

} // namespace

QString VItemReader::elementNameForType(const QString& type)
{
    // Most files write the types in upper case.
    if (type == QLatin1String("VEVENT"))
        return QStringLiteral("Appointment");
    if (type.compare(QLatin1String("vevent"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Appointment");
    if (type.compare(QLatin1String("vtodo"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ToDo");
    if (type.compare(QLatin1String("vjournal"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Note");
    // A null text marks a component that is no item.
    return QString();
}

// Takes from the calendar's own properties what its items need. The result depends on the
// configuration alone, so it can be worked out once and passed to many readers.
VItemReader::Settings VItemReader::Settings::of(const QVariantMap& configuration)
{
    Settings settings;
    const QVariant zone = configuration.value(QStringLiteral("x-wr-timezone"));
    // A missing or invalid zone falls through to the default zone below, so items get a zone to
    // read their dates in either way.
    settings.defaultZone = zone.canConvert<QTimeZone>() ? zone.value<QTimeZone>() : QTimeZone();
    if (!settings.defaultZone.isValid())
        settings.defaultZone = CalendarDate::defaultTimeZone();
    // Decides two things later on: the scale of PRIORITY, and whether a rule without WKST is given
    // Monday as its week start.
    settings.oldWriter =
        configuration.value(QStringLiteral("prodid")).toString().trimmed().compare(kOldProductID, Qt::CaseInsensitive) == 0;
    return settings;
}

VItemReader::VItemReader(const QString& elementName, const QString& type, const QVariantMap& configuration)
    : VItemReader(elementName, type, Settings::of(configuration))
{
}

VItemReader::VItemReader(const QString& elementName, const QString& type, const Settings& settings)
    : m_type(type), m_defaultZone(settings.defaultZone), m_oldWriter(settings.oldWriter),
      m_record(VContentRecord::element(elementName))
{
    m_record.reserve(8, 8); // an item's usual attributes and children, without regrowing
}

// Expects the scanner to stand after the item's BEGIN line: a BEGIN of the same type met here
// would be skipped as a nested component. An item whose END line is missing is still finished,
// with what was read up to the end of the text.
VContentRecord VItemReader::read(VContentScanner& scanner)
{
    VProperty property; // one for the item's lines
    while (!scanner.isAtEnd()) {
        if (!ScannerCalendarExtensions::scanProperty(scanner, property))
            break;
        // An END of another type does not stop the item; it passes to readProperty(), which
        // ignores it. The exact comparison comes first as the cheap and usual case.
        if (property.known == VProperty::Known::End
            && (property.content == m_type || property.content.compare(m_type, Qt::CaseInsensitive) == 0))
            break;
        if (!property.isEmpty())
            readProperty(property, scanner);
    }
    // Must come after the last line, since a DTSTART may follow the DURATION, RRULE or VALARM that
    // depends on it.
    finish();
    return std::move(m_record);
}

// Gives no value for an empty property, so callers leave untouched whatever an earlier line set.
// The scanner's zone table covers VTIMEZONE components anywhere in the text, also those after this
// item.
std::optional<QString> VItemReader::dateOf(const VProperty& property, VContentScanner& scanner) const
{
    if (property.content.isEmpty())
        return std::nullopt;
    return dateTextFromiCalendarDict(property, m_defaultZone, &scanner.timeZones());
}

void VItemReader::setDate(const QString& attribute, const QString& dateText)
{
    m_record.setAttribute(attribute, dateText);
}

// Stores one property. A repeated single-valued property replaces the earlier one, while
// attendees, attachments, alarms and exception dates add up.
void VItemReader::readProperty(const VProperty& property, VContentScanner& scanner)
{
    using Known = VProperty::Known;
    switch (property.known) {
    // The copy keeps the parameters of the line, such as its zone, while its content is replaced
    // by one date after another. A date that cannot be read is passed over and the others stay.
    case Known::ExDate: {
        // Every date of the list.
        VProperty one = property;
        for (const QString& value : property.content.split(u',', Qt::SkipEmptyParts)) {
            one.content = value.trimmed();
            if (const auto date = dateOf(one, scanner))
                m_exceptionDates.append(*date);
        }
        break;
    }
    case Known::Summary:
        readText(property, QStringLiteral("summary"));
        break;
    case Known::Description:
        readText(property, QStringLiteral("note"));
        break;
    case Known::Location:
        readText(property, QStringLiteral("location"));
        break;
    // m_start is kept beside the attribute because the end, the rule and the alarms are worked out
    // from it.
    case Known::DtStart:
        if (const auto date = dateOf(property, scanner)) {
            m_start = *date;
            setDate(QStringLiteral("startTime"), m_start);
            // The DURATION line came first and could not be applied without a start. An end
            // already read from DTEND is not overwritten here.
            if (m_duration && m_end.isEmpty()) {
                m_end = movedText(m_start, *m_duration);
                setDate(QStringLiteral("endTime"), m_end);
            }
        }
        break;
    case Known::DtEnd:
        if (const auto date = dateOf(property, scanner)) {
            m_end = *date;
            setDate(QStringLiteral("endTime"), m_end);
        }
        break;
    case Known::DtStamp:
        if (const auto date = dateOf(property, scanner))
            setDate(QStringLiteral("created"), *date);
        break;
    case Known::RecurrenceId:
        if (const auto date = dateOf(property, scanner))
            setDate(QStringLiteral("recurid"), *date);
        break;
    case Known::Due:
        // Only to-dos have a due time.
        if (m_record.name() != QLatin1String("ToDo"))
            break;
        if (const auto date = dateOf(property, scanner)) {
            m_due = *date;
            setDate(QStringLiteral("expirationTime"), m_due);
        }
        break;
    case Known::Duration:
        // Assigned even when unreadable: the empty value then lets finishTimes() treat the item as
        // one without a duration.
        m_duration = iCalendarDuration(property.content);
        if (!m_duration) {
            platform::log(QStringLiteral("iCalendar Parser: can't read the duration of the line %1:%2")
                              .arg(property.name, property.content));
        } else if (!m_start.isEmpty()) {
            // With a start of 2024-01-05 and a duration of two days the end becomes 2024-01-07.
            // When the start is still to come, the DtStart case does this instead.
            m_end = movedText(m_start, *m_duration);
            setDate(QStringLiteral("endTime"), m_end);
        }
        break;
    case Known::Sequence:
        m_record.setAttribute(QStringLiteral("sequence"), escapedText(property.content.trimmed()));
        break;
    case Known::Uid:
        // A text value: its escapes resolved once here, as the writer makes
        // them once, so that a uid reads and writes back the same.
        m_record.setAttribute(QStringLiteral("uid"), escapedText(StringVStringExtensions::replaceControlChars(property.content)));
        break;
    case Known::Priority: {
        bool ok = false;
        // PRIORITY:0 means undefined and gives a null keyword, so the attribute is removed, also
        // one set by an earlier line.
        const QString keyword = priorityKeyword(property.content.trimmed().toInt(&ok), m_oldWriter);
        if (ok && !keyword.isNull())
            m_record.setAttribute(QStringLiteral("priority"), keyword);
        else
            m_record.removeAttribute(QStringLiteral("priority"));
        break;
    }
    case Known::Status:
        // vCalendar 1.0 writes "NEEDS ACTION" where iCalendar writes "NEEDS-ACTION".
        m_record.setAttribute(QStringLiteral("status"), escapedText(StringVStringExtensions::lowerCase(property.content.trimmed()).replace(u' ', u'-')));
        break;
    case Known::Color:
        m_record.setAttribute(QStringLiteral("color"), escapedText(StringVStringExtensions::lowerCase(property.content)));
        break;
    case Known::RRule:
        readRule(property);
        break;
    case Known::Organizer:
        // Filled in place, so that a second ORGANIZER line changes the same child, while attendees
        // below each get a record of their own.
        readPerson(property, m_record.childOrNew(QStringLiteral("organizer")));
        break;
    case Known::Attendee: {
        // Filled before it is appended, since appending moves it away.
        VContentRecord attendee = VContentRecord::element(QStringLiteral("Attendee"));
        readPerson(property, attendee);
        m_record.childOrNew(QStringLiteral("attendees")).appendChild(std::move(attendee));
        break;
    }
    case Known::Url:
    case Known::Attach:
        readAttachment(property);
        break;
    case Known::Begin:
        // Alarms belong to the item and are read. Other nested components are skipped as a whole,
        // so that their properties, such as a DTSTART of their own, do not overwrite the item's.
        if (property.content.compare(QLatin1String("valarm"), Qt::CaseInsensitive) == 0)
            readAlarm(scanner);
        else
            ScannerCalendarExtensions::skipComponent(scanner, property.content, {m_type.toLower()});
        break;
    default:
        // Extra dates of a series have no place in the model: named in a
        // log line when the item is complete.
        if (property.lowerName == QLatin1String("rdate") && !property.content.isEmpty())
            m_extraDates.append(property.content.split(u',', Qt::SkipEmptyParts));
        break;
    }
}

// Puts a text property into the named child. A value in an encoding other than quoted-printable,
// 8bit or 7bit is logged and then kept as it stands.
void VItemReader::readText(const VProperty& property, const QString& childName)
{
    QString value = property.content;
    const QString encoding = property.parameter(u"encoding");
    if (encoding.compare(QLatin1String("quoted-printable"), Qt::CaseInsensitive) == 0)
        value = StringVStringExtensions::decodeQuotedPrintable(value, property.parameter(u"charset"));
    else if (!encoding.isEmpty() && encoding.compare(QLatin1String("8bit"), Qt::CaseInsensitive) != 0
             && encoding.compare(QLatin1String("7bit"), Qt::CaseInsensitive) != 0)
        platform::log(QStringLiteral("unsupported encoding: %1").arg(encoding));
    VContentRecord& child = m_record.childOrNew(childName);
    // A later line of the same name replaces the text rather than adding to it, while the child
    // keeps its place.
    child.children().clear();
    // The location is plain text; summaries and notes are rich text.
    if (childName == QLatin1String("location")) {
        const QString text = StringDyStringiCalendarSupport::plainXMLStringFromiCalendarString(value);
        if (!text.isEmpty())
            child.appendChild(VContentRecord::text(text));
    } else {
        child.children() = StringDyStringiCalendarSupport::richTextRecordsFromiCalendarString(value);
    }
}

// Only splits the rule into name and value pairs; finishRule() judges them, once the start and the
// exception dates are known.
void VItemReader::readRule(const VProperty& property)
{
    m_hasRule = true;
    // When an item has several RRULE lines, the last one counts.
    m_rule.clear();
    m_record.childOrNew(QStringLiteral("recurrence")); // keeps its place among the children
    for (const QString& part : StringVContentParsingExtension::vLists(property.content)) {
        // A part without "=" or without a name before it is dropped.
        const qsizetype equals = part.indexOf(u'=');
        if (equals <= 0)
            continue;
        // Names are put in upper case because finishRule() compares them exactly: "freq=weekly" is
        // kept as FREQ and "weekly".
        m_rule.emplace_back(StringVStringExtensions::upperCase(part.left(equals).trimmed()), part.mid(equals + 1).trimmed());
    }
}

// Sets just what the line holds; an empty CN, DIR or value leaves the attribute of the person as
// it was.
void VItemReader::readPerson(const VProperty& property, VContentRecord& person)
{
    const QString name = property.parameter(u"cn");
    const QString source = property.parameter(u"dir");
    if (!name.isEmpty())
        person.setAttribute(QStringLiteral("name"), escapedText(name));
    if (!source.isEmpty())
        person.setAttribute(QStringLiteral("src"), escapedText(source));
    if (!property.content.isEmpty())
        person.setAttribute(QStringLiteral("href"), escapedText(property.content));
}

void VItemReader::readAttachment(const VProperty& property)
{
    const QString value = property.content.trimmed();
    if (value.isEmpty())
        return;
    // Data held in the file itself has no address to link to, and the model keeps an attachment as
    // a link.
    if (property.parameterIs(u"value", u"binary") || property.parameterIs(u"encoding", u"base64")
        || property.parameterIs(u"encoding", u"b")) {
        platform::log(QStringLiteral("iCalendar Parser: an attachment held in the file is left out (item %1)").arg(uidForLog()));
        return;
    }
    QString summary;
    const QUrl url(value, QUrl::StrictMode);
    // A web address is summed up by its host. A local file, a relative path or an address without
    // a host takes the other branch, where "plans/My%20trip.pdf" gives "My trip".
    if (url.isValid() && !url.isLocalFile() && !url.host().isEmpty()) {
        summary = url.host();
    } else {
        const QString last = platform::PathText::lastPathComponent(value);
        QString unescaped = StringDyXMLURLStringExtensions::unpercentEscapeString(last);
        // When the percent escapes cannot be resolved, the name is shown as written.
        if (unescaped.isNull())
            unescaped = last;
        summary = platform::PathText::stringByDeletingPathExtension(unescaped);
    }
    VContentRecord attachment = VContentRecord::element(QStringLiteral("Attachment"));
    attachment.setAttribute(QStringLiteral("href"), escapedText(value));
    const QString text = escapedText(summary);
    if (!text.isEmpty())
        attachment.appendChild(VContentRecord::element(QStringLiteral("summary"))).appendChild(VContentRecord::text(text));
    m_record.childOrNew(QStringLiteral("attachments")).appendChild(std::move(attachment));
}

// Reads up to END:VALARM and sets the alarm aside. Its distance may count from the item's end,
// which can stand further down, so the reminder is made in finishAlarms().
void VItemReader::readAlarm(VContentScanner& scanner)
{
    m_record.childOrNew(QStringLiteral("reminders")); // keeps its place among the children
    Alarm alarm;
    // Adds a target after what the action already holds, parted by a colon: "sound" and then
    // "chime.wav" give "sound:chime.wav".
    auto append = [&alarm](const QString& text) {
        alarm.action = alarm.action.isEmpty() ? text : alarm.action + u':' + text;
    };
    VProperty property; // one for the alarm's lines
    while (!scanner.isAtEnd()) {
        // Remembered before each line, so that a line which belongs to the item can be given back.
        const qsizetype before = scanner.position();
        if (!ScannerCalendarExtensions::scanProperty(scanner, property))
            break;
        const VProperty::Known name = property.known;
        const QString& value = property.content;
        if (name == VProperty::Known::End) {
            if (value.compare(QLatin1String("valarm"), Qt::CaseInsensitive) == 0)
                break;
            // The alarm lacks its END line. Without stepping back, read() would miss the end of
            // the item and go on into the next component.
            if (value.compare(m_type, Qt::CaseInsensitive) == 0) {
                scanner.setPosition(before); // the item ends here: it reads its END line itself
                break;
            }
        } else if (name == VProperty::Known::Begin) {
            ScannerCalendarExtensions::skipComponent(scanner, value, {QStringLiteral("valarm"), m_type.toLower()});
        } else if (name == VProperty::Known::Action) {
            QString type = StringVStringExtensions::lowerCase(value);
            if (type == QLatin1String("audio"))
                type = QStringLiteral("sound");
            else if (type == QLatin1String("procedure"))
                type = QStringLiteral("url");
            // The type goes in front of targets read earlier, so ATTACH before ACTION gives the
            // same text as ACTION before ATTACH.
            alarm.action = alarm.action.isEmpty() ? type : type + u':' + alarm.action;
        } else if (name == VProperty::Known::Description) {
            alarm.note = StringDyStringiCalendarSupport::richTextRecordsFromiCalendarString(value, false);
            alarm.hasNote = true;
        } else if (name == VProperty::Known::Attach) {
            if (!value.isEmpty())
                append(value);
        } else if (name == VProperty::Known::Attendee) {
            // Searched anywhere in the value and in any case; the 7 below is the length of
            // "mailto:". A value without it is taken whole.
            const qsizetype mailto = value.indexOf(QLatin1String("mailto:"), 0, Qt::CaseInsensitive);
            append(mailto >= 0 ? value.mid(mailto + 7) : value);
        } else if (name == VProperty::Known::Trigger) {
            const QString trimmed = value.trimmed();
            // Told by the look of the value, such as -PT15M, and not by a VALUE parameter, which
            // may be missing. A parameter that says DATE-TIME rules a duration out.
            const bool isDuration = !property.parameterIs(u"value", u"date-time")
                && (trimmed.startsWith(u'P', Qt::CaseInsensitive) || trimmed.startsWith(QLatin1String("-P"), Qt::CaseInsensitive)
                    || trimmed.startsWith(QLatin1String("+P"), Qt::CaseInsensitive));
            if (isDuration) {
                // Setting the one form of trigger clears the other, here and below, so the last
                // TRIGGER line counts and finishAlarms() never finds both.
                alarm.trigger = iCalendarDuration(trimmed);
                alarm.relatedToEnd = property.parameterIs(u"related", u"end");
                alarm.time.clear();
                if (!alarm.trigger)
                    platform::log(QStringLiteral("iCalendar Parser: can't read the duration of the line %1:%2")
                                      .arg(property.name, value));
            } else if (const auto date = dateOf(property, scanner)) {
                alarm.time = *date;
                alarm.trigger.reset();
            }
        } else if (name == VProperty::Known::AlarmStatus) {
            alarm.status = StringVStringExtensions::lowerCase(value);
        }
    }
    // Also reached when the text ends inside the alarm; what was read until then is kept.
    m_alarms.push_back(std::move(alarm));
}

QString VItemReader::uidForLog() const
{
    // Filled in by the UID line, so a message logged while reading, before that line, says
    // "without uid".
    const QString uid = m_record.attribute(QStringLiteral("uid"));
    return uid.isEmpty() ? QStringLiteral("without uid") : uid;
}

// The times come first because finishAlarms() measures from the end that finishTimes() may have
// set.
void VItemReader::finish()
{
    finishTimes();
    finishRule();
    finishAlarms();
    if (!m_extraDates.isEmpty())
        platform::log(QStringLiteral("iCalendar Parser: the extra dates (RDATE) of the item %1 are not kept: %2")
                          .arg(uidForLog(), m_extraDates.join(u',')));
}

void VItemReader::finishTimes()
{
    // A day lasts the whole day: to the start of the next one.
    const bool endsOnStartDay = isDay(m_end) && m_end == m_start;
    // Only appointments get an end made up for them. To-dos and notes may go without one.
    const bool lacksEnd = m_end.isEmpty() && !m_duration && m_record.name() == QLatin1String("Appointment");
    // A start and an end of 2024-01-05 give an end of 2024-01-06, as does an appointment with just
    // that start. Timed items are left as they are.
    if (isDay(m_start) && (endsOnStartDay || lacksEnd)) {
        const QDate next = QDate::fromString(m_start, Qt::ISODate).addDays(1);
        m_end = next.toString(Qt::ISODate);
        setDate(QStringLiteral("endTime"), m_end);
    }
}

// Replaces the empty child readRule() left with the finished rule, or removes it when the rule is
// refused. Exception dates are kept inside the rule, so an item without a rule keeps none.
void VItemReader::finishRule()
{
    if (!m_hasRule)
        return;
    auto& children = m_record.children();
    // The iterator holds while no child is added to or taken from the item, so between here and
    // its use the new rule is built apart from the item.
    const auto place = std::find_if(children.begin(), children.end(),
                                    [](const VContentRecord& c) { return c.name() == QLatin1String("recurrence"); });
    QString frequence, interval, until, count, byDay, byMonth, byMonthDay, weekStart;
    // Kept in the order of the rule, as the first one may take the single range the model has.
    std::vector<std::pair<QString, QString>> ranges; // BYYEARDAY, BYWEEKNO, BYSETPOS by their part names
    // Parts the model cannot hold; they are logged near the end, once it is certain that the rule
    // is kept.
    QStringList unplaced;
    for (const auto& [name, value] : m_rule) {
        if (name == QLatin1String("FREQ"))
            frequence = StringVStringExtensions::lowerCase(value);
        else if (name == QLatin1String("INTERVAL"))
            interval = value;
        else if (name == QLatin1String("UNTIL"))
            until = value;
        else if (name == QLatin1String("COUNT"))
            count = value;
        else if (name == QLatin1String("BYDAY"))
            byDay = StringVStringExtensions::lowerCase(value);
        else if (name == QLatin1String("BYMONTH"))
            byMonth = value;
        else if (name == QLatin1String("BYMONTHDAY"))
            byMonthDay = value;
        else if (name == QLatin1String("BYYEARDAY") || name == QLatin1String("BYWEEKNO") || name == QLatin1String("BYSETPOS"))
            ranges.emplace_back(name, value);
        else if (name == QLatin1String("WKST"))
            weekStart = value;
        else
            unplaced.append(name + u'=' + value);
    }
    // A rule is left out whole, with the item kept, where what remains of
    // it would give other days.
    const auto refuse = [&](const QString& reason) {
        platform::log(QStringLiteral("iCalendar Parser: the rule of the item %1 is left out: %2").arg(uidForLog(), reason));
        // After the erase the iterator is spent, so callers must return at once, as they do with
        // "return refuse(...)".
        if (place != children.end())
            children.erase(place);
    };
    if (frequence.isEmpty())
        return refuse(QStringLiteral("it has no FREQ"));
    if (!RecurrenceRuleValues::isModelFrequency(frequence))
        return refuse(QStringLiteral("FREQ=%1 is not kept").arg(StringVStringExtensions::upperCase(frequence)));
    if (!interval.isEmpty() && !RecurrenceRuleValues::positiveNumber(interval))
        return refuse(QStringLiteral("INTERVAL=%1 is no interval").arg(interval));
    if (!count.isEmpty() && !RecurrenceRuleValues::positiveNumber(count)) {
        platform::log(QStringLiteral("iCalendar Parser: COUNT=%1 of the item %2 is no count").arg(count, uidForLog()));
        // With an UNTIL beside it the bad count can go, since the series still has an end.
        if (until.isEmpty())
            return refuse(QStringLiteral("without a readable end it would not end"));
        count.clear();
    }
    QString untilText;
    if (!until.isEmpty()) {
        // A floating until is read in the start's zone (a day or a time in
        // UTC needs no zone).
        const QStringView value = QStringView(until).trimmed();
        // Eight characters are a plain day such as 20240131, and a trailing Z means UTC.
        // 20240131T090000 is neither and so needs a zone.
        const bool floating = value.size() != 8 && !value.endsWith(u'Z', Qt::CaseInsensitive);
        // For an all-day start no zone is looked up, and an invalid one is passed on below.
        const std::optional<CalendarDate> start = !floating || isDay(m_start) ? std::nullopt : dateFromText(m_start);
        if (const auto date = dateTextFromiCalendarString(until, start ? start->timeZone() : QTimeZone()))
            untilText = *date;
        else
            platform::log(QStringLiteral("iCalendar Parser: can't init date for 'rrules' attribute 'until'"));
        // An end that cannot be read does not make the series endless.
        if (untilText.isEmpty() && count.isEmpty())
            return refuse(QStringLiteral("UNTIL=%1 cannot be read").arg(until));
    }
    // Values RFC 5545 does not allow select no day: left out with a log
    // line while others remain, else the rule is refused.
    QStringList refused;
    // Cuts a list down to its allowed values and says whether the rule can go on. An absent list
    // passes, but one that loses all its values fails: without it the rule would select more days
    // than was meant.
    const auto allowed = [&](const QString& part, QString& list) {
        if (list.isEmpty())
            return true;
        // Marks where this list's refused values begin, so that just these get the part name in
        // front. BYMONTH with "3,13" keeps "3" and adds "BYMONTH=13".
        const qsizetype before = refused.size();
        const QString kept = RecurrenceRuleValues::allowedValues(part, list, frequence, &refused);
        for (qsizetype i = before; i < refused.size(); ++i)
            refused[i] = part + u'=' + refused[i];
        list = kept;
        return !kept.isEmpty();
    };
    if (!allowed(QStringLiteral("BYDAY"), byDay) || !allowed(QStringLiteral("BYMONTH"), byMonth)
        || !allowed(QStringLiteral("BYMONTHDAY"), byMonthDay))
        return refuse(QStringLiteral("%1 is not allowed").arg(refused.join(u' ')));
    // The lists are cut down in place, by reference, as the range is built from them further down.
    for (auto& [part, list] : ranges)
        if (!allowed(part, list))
            return refuse(QStringLiteral("%1 is not allowed").arg(refused.join(u' ')));
    for (const QString& value : refused)
        platform::log(QStringLiteral("iCalendar Parser: the rule value %1 of the item %2 is not allowed; left out")
                          .arg(value, uidForLog()));

    VContentRecord rule = VContentRecord::element(QStringLiteral("recurrence"));
    rule.setAttribute(QStringLiteral("frequence"), escapedText(frequence));
    // An interval left out means 1 and is written out as such.
    rule.setAttribute(QStringLiteral("interval"), escapedText(interval.isEmpty() ? QStringLiteral("1") : interval));
    if (!untilText.isEmpty())
        rule.setAttribute(QStringLiteral("until"), untilText);
    if (!count.isEmpty())
        rule.setAttribute(QStringLiteral("count"), escapedText(count));
    if (!byDay.isEmpty())
        rule.setAttribute(QStringLiteral("byDay"), escapedText(byDay));
    // One range list: the months win. A month day beside them that is the
    // start's own day says nothing more where no weekday narrows the days
    // (a monthly or yearly date written both ways); anywhere else it is lost.
    QString range;
    if (!byMonth.isEmpty()) {
        range = QStringLiteral("byMonth:") + byMonth;
        // For a yearly rule from 2024-03-05 with BYMONTH=3 and BYMONTHDAY=5, the "05" of the start
        // becomes the number 5 and matches, so nothing is logged. A list such as "5,20" never
        // matches.
        const bool startDayOnly = byDay.isEmpty()
            && (frequence == QLatin1String("monthly") || frequence == QLatin1String("yearly")) && m_start.size() >= 10
            && byMonthDay == QString::number(m_start.mid(8, 2).toInt());
        if (!byMonthDay.isEmpty() && !startDayOnly)
            unplaced.append(QStringLiteral("BYMONTHDAY=") + byMonthDay);
    } else if (!byMonthDay.isEmpty()) {
        range = QStringLiteral("byMonthDay:") + byMonthDay;
    }
    static const std::pair<const char*, const char*> rangeNames[] = {
        {"BYYEARDAY", "byYearDay"}, {"BYWEEKNO", "byWeekNo"}, {"BYSETPOS", "bySetPos"}};
    for (const auto& [part, value] : ranges) {
        // The range is taken, by the months, the month days or an earlier part of this loop; the
        // later parts are only logged.
        if (!range.isEmpty()) {
            unplaced.append(part + u'=' + value);
            continue;
        }
        for (const auto& [upper, name] : rangeNames)
            if (part == QLatin1String(upper))
                range = QString::fromLatin1(name) + u':' + value;
    }
    if (!range.isEmpty())
        rule.setAttribute(QStringLiteral("byRange"), escapedText(range));
    // The rule's own week start: WKST, else iCalendar's Monday; the old
    // writer's rules follow the user's week.
    const QString lowerWeekStart = StringVStringExtensions::lowerCase(weekStart);
    // An unreadable WKST is logged and then treated like a missing one by the test below.
    if (RecurrenceRuleValues::isWeekdayCode(lowerWeekStart))
        rule.setAttribute(QStringLiteral("weekStart"), lowerWeekStart);
    else if (!weekStart.isEmpty())
        unplaced.append(QStringLiteral("WKST=") + weekStart);
    // For the old writer the attribute stays absent, which leaves the week start open.
    if (!m_oldWriter && !rule.attributes().contains(QStringLiteral("weekStart")))
        rule.setAttribute(QStringLiteral("weekStart"), QStringLiteral("mo"));
    for (const QString& part : unplaced)
        platform::log(QStringLiteral("iCalendar Parser: the rule part %1 has no place in the item %2; left out")
                          .arg(part, uidForLog()));
    if (!m_exceptionDates.isEmpty()) {
        // The reference points into the rule's children, so nothing else may be appended to the
        // rule while the loop runs.
        VContentRecord& dayRules = rule.appendChild(VContentRecord::element(QStringLiteral("dayrules")));
        for (const QString& date : m_exceptionDates) {
            VContentRecord dayRule = VContentRecord::element(QStringLiteral("DayRule"));
            dayRule.setAttribute(QStringLiteral("date"), date);
            dayRules.appendChild(std::move(dayRule));
        }
    }
    *place = std::move(rule);
}

void VItemReader::finishAlarms()
{
    if (m_alarms.empty())
        return;
    // Looked up after finishRule(), which may erase a child and so move the others. It exists
    // whenever there are alarms, as readAlarm() creates it before storing one.
    VContentRecord* reminders = m_record.child(QStringLiteral("reminders"));
    // The length a trigger related to the end adds: to the due date of a
    // to-do, else to the end.
    const QString& end = !m_due.isEmpty() && m_record.name() == QLatin1String("ToDo") ? m_due : m_end;
    // An alarm that has neither a distance nor a time still gives a reminder, with its action,
    // status and note but no unit or value.
    for (Alarm& alarm : m_alarms) {
        VContentRecord reminder = VContentRecord::element(QStringLiteral("Reminder"));
        if (alarm.trigger) {
            qint64 offset = alarm.trigger->totalSeconds(); // from the start; negative is before
            // A to-do without a start counts its reminders from its due date.
            const bool fromDue = m_start.isEmpty() && !m_due.isEmpty() && m_record.name() == QLatin1String("ToDo");
            // The model counts from the start, so the item's length is added: for 10:00 to 11:00,
            // 15 minutes before the end are -900 + 3600 = 2700 seconds, 45 minutes after the
            // start. When counting from the due date there is no length to add.
            if (alarm.relatedToEnd && !fromDue) {
                const std::optional<CalendarDate> from = dateFromText(m_start);
                const std::optional<CalendarDate> to = dateFromText(end);
                if (from && to)
                    offset += qint64(std::llround(to->timeIntervalSinceDate(*from)));
                else
                    platform::log(QStringLiteral("iCalendar Parser: an alarm of the item %1 counts from an end the item "
                                                 "does not have; read from the start")
                                      .arg(uidForLog()));
            }
            // Chosen after the length is added, since the sum may no longer be whole in the
            // trigger's own unit.
            const QString unit = reminderUnit(offset, alarm.trigger->lastUnit);
            // The sign turns: a trigger counts negative before the start, a reminder positive. 15
            // minutes before is kept as 15, 45 minutes after as -45.
            const double amount = -durationForSeconds(offset, unit);
            // Rounds halves away from zero, so 90 seconds before the start are kept as 2 minutes.
            const qint64 value = qint64(std::llround(amount));
            reminder.setAttribute(QStringLiteral("unit"), unit);
            reminder.setAttribute(QStringLiteral("value"), QString::number(value));
        } else if (!alarm.time.isEmpty()) {
            // A fixed time has no distance: the unit "time" tells that the value is a date text.
            reminder.setAttribute(QStringLiteral("unit"), QStringLiteral("time"));
            reminder.setAttribute(QStringLiteral("value"), alarm.time);
        }
        if (!alarm.action.isEmpty())
            reminder.setAttribute(QStringLiteral("action"), escapedText(alarm.action));
        if (!alarm.status.isEmpty())
            reminder.setAttribute(QStringLiteral("status"), escapedText(alarm.status));
        if (alarm.hasNote)
            reminder.appendChild(VContentRecord::element(QStringLiteral("note"))).children() = std::move(alarm.note);
        reminders->appendChild(std::move(reminder));
    }
}
