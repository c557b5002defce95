// Items read from calendar text: the record of each VEVENT, VTODO and
// VJOURNAL block as the calendar documents keep it.
#include "InterchangeTestSupport.h"

#include <daybrook/interchange/ScannerCalendarExtensions.h>
#include <daybrook/interchange/StringVContentParsingExtension.h>
#include <daybrook/interchange/VContentScanner.h>

#include <platform/core/Clock.h>
#include <platform/core/Log.h>

#include <QRegularExpression>
#include <QTimeZone>

using StringVContentParsingExtension::vContentWithConfiguration;

namespace {

class VItemReading : public ::testing::Test {
protected:
    // Times in this zone are written without a zone name. That is why a DTSTART with
    // TZID=Europe/Berlin and a floating one look the same in the expected XML.
    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    // Holds the current time still, so no result can depend on the day of the run.
    platform::FixedClock m_clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC)};
};

// The XML of each record of the text.
QStringList recordsOf(const QString& text, QVariantMap* configuration = nullptr)
{
    QStringList xml;
    // The records keep the order of the items in the text, and the expected lists rely on it.
    for (const VContentRecord& record : vContentWithConfiguration(text, configuration))
        xml.append(record.xmlString());
    return xml;
}

// One VEVENT of a calendar, given its lines between BEGIN and END.
QString event(const QString& lines) { return "BEGIN:VCALENDAR\nBEGIN:VEVENT\n" + lines + "\nEND:VEVENT\nEND:VCALENDAR\n"; }

struct ItemCase {
    const char* name;
    // Only the lines inside the event, without a line end after the last, as event() adds it. In
    // these literals \n ends a calendar line, while \\n is the escape for a line break within a
    // value.
    const char* lines;
    // Compared as text, so the order of attributes and elements and the blank before "/>" count as
    // well.
    const char* expected;
};

// The fixture is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class VItemProperties : public VItemReading, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(VItemProperties, Record)
{
    const QStringList records = recordsOf(event(QString::fromUtf8(GetParam().lines)));
    // Stops before records[0] is read if the event gave no record, or more than one.
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0], QString::fromUtf8(GetParam().expected));
}

// Berlin's clocks go forward on 31 March 2024: P1D from noon on the 30th must give noon again,
// where 24 hours would give 13:00. Reminder values count back from the start, so later alarms are
// negative. In an event of 60 minutes, 5 minutes before the end is 55 after the start, hence -55;
// -P1DT2H is 24 + 2 = 26 hours; 30 seconds after the start is written as a whole minute, -1.
// PRIORITY:0 takes back the PRIORITY:2 before it. The binary attachment leaves no element, while
// the two with an address do.
INSTANTIATE_TEST_SUITE_P(
    Table, VItemProperties,
    ::testing::Values(
        ItemCase{"DayWithDtend", "DTSTART;VALUE=DATE:20240315\nDTEND;VALUE=DATE:20240316",
                 R"(<Appointment startTime="2024-03-15" endTime="2024-03-16" />)"},
        // A day start ending the same day, or without an end, lasts the whole day.
        ItemCase{"DayEndingOnItsStart", "DTSTART;VALUE=DATE:20240315\nDTEND;VALUE=DATE:20240315",
                 R"(<Appointment startTime="2024-03-15" endTime="2024-03-16" />)"},
        ItemCase{"DayWithoutEnd", "DTSTART;VALUE=DATE:20240315",
                 R"(<Appointment startTime="2024-03-15" endTime="2024-03-16" />)"},
        ItemCase{"DayWithDuration", "DTSTART;VALUE=DATE:20240330\nDURATION:P2D",
                 R"(<Appointment startTime="2024-03-30" endTime="2024-04-01" />)"},
        ItemCase{"DayWithWeeksIntoTheNextYear", "DTSTART;VALUE=DATE:20241230\nDURATION:P1W",
                 R"(<Appointment startTime="2024-12-30" endTime="2025-01-06" />)"},
        // A day stays a day: the hours of its length count for nothing.
        ItemCase{"DayWithDaysAndHours", "DTSTART;VALUE=DATE:20240330\nDURATION:P1DT12H",
                 R"(<Appointment startTime="2024-03-30" endTime="2024-03-31" />)"},
        ItemCase{"DurationBeforeStart", "DURATION:PT1H\nDTSTART:20240305T100000",
                 R"(<Appointment startTime="2024-03-05 10:00:00" endTime="2024-03-05 11:00:00" />)"},
        ItemCase{"LaterLineDecidesTheEnd", "DTSTART:20240305T100000\nDTEND:20240305T120000\nDURATION:PT30M",
                 R"(<Appointment startTime="2024-03-05 10:00:00" endTime="2024-03-05 10:30:00" />)"},
        ItemCase{"DurationDaysKeepTheWallClock", "DTSTART;TZID=Europe/Berlin:20240330T120000\nDURATION:P1D",
                 R"(<Appointment startTime="2024-03-30 12:00:00" endTime="2024-03-31 12:00:00" />)"},
        ItemCase{"ZonedAndUtcTimes",
                 "DTSTART;TZID=America/New_York:20240305T100000\nDTEND:20240305T160000Z\nDTSTAMP:20240301T080000Z",
                 R"(<Appointment startTime="2024-03-05 10:00:00 America/New_York" endTime="2024-03-05 16:00:00 UTC" created="2024-03-01 08:00:00 UTC" />)"},
        ItemCase{"UnreadableDateLeavesThePropertyOut", "DTSTART:20240305T100000\nDTEND:tomorrow",
                 R"(<Appointment startTime="2024-03-05 10:00:00" />)"},
        // Only to-dos have a due time.
        ItemCase{"DueOnlyForToDos", "DUE:20240305T100000", R"(<Appointment />)"},
        ItemCase{"Priorities", "PRIORITY:7\nSTATUS:CONFIRMED\nSEQUENCE:3\nUID:a&b<c>",
                 R"(<Appointment priority="low" status="confirmed" sequence="3" uid="a&amp;b&lt;c&gt;" />)"},
        ItemCase{"PriorityZeroIsNone", "PRIORITY:2\nPRIORITY:0", R"(<Appointment />)"},
        ItemCase{"Texts", "SUMMARY:Lunch\\, then walk\nDESCRIPTION:One\\nTwo\nLOCATION:Park\\nhttp://x.org",
                 R"(<Appointment><summary>Lunch, then walk</summary><note>One<br />Two</note><location>Park&#10;http://x.org</location></Appointment>)"},
        // Texts with nothing to resolve or escape, beside ones with an
        // entity, an address, a character XML cannot hold and an emoji.
        ItemCase{"PlainAndNearlyPlainTexts",
                 "SUMMARY:Sprint demo \xF0\x9F\x9A\x80 \"Q3\"\nDESCRIPTION:Slides at www.example.org/q3 today\n"
                 "LOCATION:Room 4 > 3 & A\xEF\xBF\xBF\x42",
                 "<Appointment><summary>Sprint demo \xF0\x9F\x9A\x80 " R"("Q3"</summary><note>Slides at <a href="http://www.example.org/q3">)"
                 R"(www.example.org/q3</a> today</note><location>Room 4 &gt; 3 &amp; AB</location></Appointment>)"},
        // Each piece of a text is escaped on its own: nothing of a longer
        // piece before it stays in a shorter one.
        ItemCase{"EscapedPiecesEachTheirOwn", "DESCRIPTION:A long first line & more\\nX\\nsee www.a.org <now>\nSUMMARY:a<b",
                 R"(<Appointment><note>A long first line &amp; more<br />X<br />see <a href="http://www.a.org">www.a.org</a> &lt;now&gt;</note>)"
                 R"(<summary>a&lt;b</summary></Appointment>)"},
        ItemCase{"LaterTextReplaces", "SUMMARY:one\nSUMMARY:two", R"(<Appointment><summary>two</summary></Appointment>)"},
        ItemCase{"QuotedPrintableText", "SUMMARY;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Caf=C3=A9=\n au lait",
                 R"(<Appointment><summary>Café au lait</summary></Appointment>)"},
        ItemCase{"WeeklyRule", "DTSTART:20240304T090000\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE",
                 R"(<Appointment startTime="2024-03-04 09:00:00"><recurrence frequence="weekly" interval="1" byDay="mo,we" weekStart="mo" /></Appointment>)"},
        // Every EXDATE date, before and after the rule, comma lists too.
        ItemCase{"ExceptionDatesAnywhere",
                 "DTSTART:20240304T090000\nEXDATE:20240305T090000\nRRULE:FREQ=DAILY;COUNT=9\nEXDATE:20240306T090000,20240307T090000",
                 R"(<Appointment startTime="2024-03-04 09:00:00"><recurrence frequence="daily" interval="1" count="9" weekStart="mo"><dayrules><DayRule date="2024-03-05 09:00:00" /><DayRule date="2024-03-06 09:00:00" /><DayRule date="2024-03-07 09:00:00" /></dayrules></recurrence></Appointment>)"},
        ItemCase{"UntilInUtcAndAsADay", "DTSTART;TZID=America/New_York:20240304T090000\nRRULE:FREQ=DAILY;UNTIL=20240310T140000Z",
                 R"(<Appointment startTime="2024-03-04 09:00:00 America/New_York"><recurrence frequence="daily" interval="1" until="2024-03-10 14:00:00 UTC" weekStart="mo" /></Appointment>)"},
        ItemCase{"FloatingUntilInTheStartsZone", "DTSTART;TZID=America/New_York:20240304T090000\nRRULE:FREQ=DAILY;UNTIL=20240310T090000",
                 R"(<Appointment startTime="2024-03-04 09:00:00 America/New_York"><recurrence frequence="daily" interval="1" until="2024-03-10 09:00:00 America/New_York" weekStart="mo" /></Appointment>)"},
        ItemCase{"DayUntil", "DTSTART;VALUE=DATE:20240304\nRRULE:FREQ=WEEKLY;UNTIL=20240401",
                 R"(<Appointment startTime="2024-03-04" endTime="2024-03-05"><recurrence frequence="weekly" interval="1" until="2024-04-01" weekStart="mo" /></Appointment>)"},
        // One range list: the months win, a month day equal to the start's day goes.
        ItemCase{"YearlyDateWrittenBothWays", "DTSTART:20240311T090000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=11",
                 R"(<Appointment startTime="2024-03-11 09:00:00"><recurrence frequence="yearly" interval="1" byRange="byMonth:3" weekStart="mo" /></Appointment>)"},
        ItemCase{"SetPositionInTheFreeRange", "DTSTART:20240131T090000\nRRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
                 R"(<Appointment startTime="2024-01-31 09:00:00"><recurrence frequence="monthly" interval="1" byDay="mo,tu,we,th,fr" byRange="bySetPos:-1" weekStart="mo" /></Appointment>)"},
        ItemCase{"YearDays", "DTSTART:20240101T090000\nRRULE:FREQ=YEARLY;BYYEARDAY=1,100",
                 R"(<Appointment startTime="2024-01-01 09:00:00"><recurrence frequence="yearly" interval="1" byRange="byYearDay:1,100" weekStart="mo" /></Appointment>)"},
        ItemCase{"WeekStartOfTheRule", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,SU;WKST=SU",
                 R"(<Appointment><recurrence frequence="weekly" interval="2" byDay="tu,su" weekStart="su" /></Appointment>)"},
        ItemCase{"UnreadableWeekStartIsMonday", "RRULE:FREQ=WEEKLY;WKST=XX",
                 R"(<Appointment><recurrence frequence="weekly" interval="1" weekStart="mo" /></Appointment>)"},
        ItemCase{"RuleWithoutFrequencyIsLeftOut", "DTSTART:20240101T090000\nSUMMARY:x\nRRULE:W1 MO #0",
                 R"(<Appointment startTime="2024-01-01 09:00:00"><summary>x</summary></Appointment>)"},
        ItemCase{"Attachments",
                 "ATTACH:file:///Users/x/Report%20A.pdf\nURL:https://www.example.com/a/b\nATTACH;VALUE=BINARY;ENCODING=BASE64:QUJD",
                 R"(<Appointment><attachments><Attachment href="file:///Users/x/Report%20A.pdf"><summary>Report A</summary></Attachment><Attachment href="https://www.example.com/a/b"><summary>www.example.com</summary></Attachment></attachments></Appointment>)"},
        ItemCase{"People",
                 "ORGANIZER;CN=\"Lima, Ana\":mailto:ana@example.com\nATTENDEE;CN=Bo;DIR=\"ldap://x\";ROLE=CHAIR:mailto:bo@example.com\nATTENDEE:mailto:cy@example.com",
                 R"(<Appointment><organizer name="Lima, Ana" href="mailto:ana@example.com" /><attendees><Attendee name="Bo" src="ldap://x" href="mailto:bo@example.com" /><Attendee href="mailto:cy@example.com" /></attendees></Appointment>)"},
        ItemCase{"SoundAlarm", "DTSTART:20240305T100000\nBEGIN:VALARM\nACTION:AUDIO\nTRIGGER:-PT15M\nATTACH:Basso\nEND:VALARM",
                 R"(<Appointment startTime="2024-03-05 10:00:00"><reminders><Reminder unit="minutes" value="15" action="sound:Basso" /></reminders></Appointment>)"},
        // A trigger after the start stays after it; one related to the end counts from it.
        ItemCase{"AlarmsAfterTheStartAndFromTheEnd",
                 "DTSTART:20240305T100000\nDTEND:20240305T110000\nBEGIN:VALARM\nTRIGGER:PT10M\nEND:VALARM\nBEGIN:VALARM\nTRIGGER;RELATED=END:-PT5M\nEND:VALARM\nBEGIN:VALARM\nTRIGGER:-P1DT2H\nEND:VALARM\nBEGIN:VALARM\nTRIGGER:+PT30S\nEND:VALARM",
                 R"(<Appointment startTime="2024-03-05 10:00:00" endTime="2024-03-05 11:00:00"><reminders><Reminder unit="minutes" value="-10" /><Reminder unit="minutes" value="-55" /><Reminder unit="hours" value="26" /><Reminder unit="minutes" value="-1" /></reminders></Appointment>)"},
        ItemCase{"AbsoluteTriggerAndMail",
                 "BEGIN:VALARM\nACTION:EMAIL\nATTENDEE:MAILTO:ana@example.com\nDESCRIPTION:Line\\nTwo & <x> http://x.org\nTRIGGER;VALUE=DATE-TIME:20240305T090000Z\nX-DYBK-ALARMSTATUS:CLEAN\nEND:VALARM",
                 R"(<Appointment><reminders><Reminder unit="time" value="2024-03-05 09:00:00 UTC" action="email:ana@example.com" status="clean"><note>Line<br />Two &amp; &lt;x&gt; http://x.org</note></Reminder></reminders></Appointment>)"},
        // A nested component other than an alarm is passed over whole.
        ItemCase{"NestedComponentSkipped", "SUMMARY:kept\nBEGIN:X-OTHER\nSUMMARY:not this\nBEGIN:X-INNER\nEND:X-INNER\nEND:x-other\nUID:u1",
                 R"(<Appointment uid="u1"><summary>kept</summary></Appointment>)"},
        ItemCase{"UnclosedNestedComponentEndsWithTheItem", "SUMMARY:kept\nBEGIN:X-OTHER\nSUMMARY:not this",
                 R"(<Appointment><summary>kept</summary></Appointment>)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VItemReading, EndMatchesBeginInAnyCaseAndEveryCalendarIsRead)
{
    // END:vevent closes BEGIN:VEVENT, so "UID:outside" falls to the calendar and must not replace
    // the uid "a". The second calendar shows that reading goes on after the first END:VCALENDAR,
    // and its to-do opens in lower case and closes in upper case.
    const QString text = "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:a\nEND:vevent\nUID:outside\nEND:VCALENDAR\n"
                         "BEGIN:VCALENDAR\nBEGIN:vtodo\nUID:b\nEND:VTODO\nBEGIN:VJOURNAL\nUID:c\nEND:VJOURNAL\nEND:VCALENDAR\n";
    EXPECT_EQ(recordsOf(text), (QStringList{R"(<Appointment uid="a" />)", R"(<ToDo uid="b" />)", R"(<Note uid="c" />)"}));
}

// Lines, alarms and items follow each other with nothing of the one before:
// a zone, a name or a relation to the end belongs to its own line only.
TEST_F(VItemReading, EachLineItemAndAlarmReadsOnlyItsOwnParameters)
{
    // The start is 10:00 in New York, 15:00 UTC; the end has no zone and is 17:00 in Berlin, 16:00
    // UTC. The event lasts 60 minutes, so the alarm 5 minutes before the end gets -55. Had DTEND
    // taken over the zone of the line before, the event would last 7 hours and the value would be
    // -415.
    const QString text = "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;TZID=America/New_York:20240305T100000\n"
                         "DTEND:20240305T170000\nATTENDEE;CN=Bo;DIR=\"ldap://x\":mailto:bo@x.org\nATTENDEE:mailto:cy@x.org\n"
                         "BEGIN:VALARM\nTRIGGER;RELATED=END:-PT5M\nEND:VALARM\nBEGIN:VALARM\nTRIGGER:-PT5M\nEND:VALARM\n"
                         "END:VEVENT\nBEGIN:VEVENT\nDTSTART:20240306T100000\nATTENDEE:mailto:di@x.org\n"
                         "BEGIN:VALARM\nTRIGGER:-PT10M\nEND:VALARM\nEND:VEVENT\nEND:VCALENDAR\n";
    // The second alarm has no RELATED and counts from the start again, which gives 5. Cy has
    // neither the name nor the src of Bo, and the second event has no zone in its start time.
    EXPECT_EQ(recordsOf(text),
              (QStringList{R"(<Appointment startTime="2024-03-05 10:00:00 America/New_York" endTime="2024-03-05 17:00:00"><attendees>)"
                           R"(<Attendee name="Bo" src="ldap://x" href="mailto:bo@x.org" /><Attendee href="mailto:cy@x.org" /></attendees>)"
                           R"(<reminders><Reminder unit="minutes" value="-55" /><Reminder unit="minutes" value="5" /></reminders></Appointment>)",
                           R"(<Appointment startTime="2024-03-06 10:00:00"><attendees><Attendee href="mailto:di@x.org" /></attendees>)"
                           R"(<reminders><Reminder unit="minutes" value="10" /></reminders></Appointment>)"}));
}

// The values of a reading share blocks of characters: each stays what was
// read when the reading is over, when another reading follows or stands
// inside it, and when a value beside it changes.
TEST_F(VItemReading, ValuesKeptFromAReadingStayTheirOwn)
{
    const QString two = "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:first\nSUMMARY:One\nEND:VEVENT\n"
                        "BEGIN:VEVENT\nUID:second\nSUMMARY:Two\nEND:VEVENT\nEND:VCALENDAR\n";
    std::vector<VContentRecord> outer;
    std::vector<VContentRecord> inner;
    {
        // The scanner and its configuration live only in this block. All checks come after it,
        // when nothing of the reading is left but the records.
        VContentScanner scanner(two);
        QVariantMap configuration;
        // A whole reading made while the outer scanner exists but has not been read yet. It must
        // neither end nor mix with what the outer one hands out afterwards.
        inner = vContentWithConfiguration(event("UID:inner"), nullptr);
        // Called on the scanner directly, so that the test decides when the scanner goes.
        outer = ScannerCalendarExtensions::scanVContentWithAttributes(scanner, &configuration);
    }
    // Runs after the outer reading is over. If characters of that reading had been given back too
    // early, this one could write over them.
    const std::vector<VContentRecord> later = vContentWithConfiguration(event("UID:later\nSUMMARY:Three"), nullptr);
    VContentRecord made = VContentRecord::element("made");
    // Puts the value together at run time and outside any reading; later.size() is 1, so it is
    // "outside1".
    made.setAttribute("uid", QString("outside") + QString::number(later.size()));
    // The records are read by index below, so a wrong number must end the test here.
    ASSERT_EQ(outer.size(), 2u);
    // Shares its characters with the record until it changes. The appended text and the new first
    // letter must go into a copy of its own: "first" becomes "First-changed", and the record still
    // says "first".
    QString changed = outer[0].attribute("uid");
    changed.append(u"-changed");
    changed[0] = u'F';
    EXPECT_EQ(changed, "First-changed");
    // Checked only after the later reading and the change above, since either could have damaged
    // the value or the summary beside it.
    EXPECT_EQ(outer[0].xmlString(), R"(<Appointment uid="first"><summary>One</summary></Appointment>)");
    EXPECT_EQ(outer[1].xmlString(), R"(<Appointment uid="second"><summary>Two</summary></Appointment>)");
    EXPECT_EQ(inner.front().xmlString(), R"(<Appointment uid="inner" />)");
    EXPECT_EQ(later.front().xmlString(), R"(<Appointment uid="later"><summary>Three</summary></Appointment>)");
    EXPECT_EQ(made.xmlString(), R"(<made uid="outside1" />)");
}

// Each reading finds the zones of its own text: the same TZID stands for
// another zone in another calendar, and every time of a zone is written in
// it, beside floating and UTC times.
TEST_F(VItemReading, EachReadingWritesTimesInTheZonesOfItsOwnText)
{
    // The zone has a STANDARD part only, with the same offset before and after, so it holds all
    // year. arg() fills both places of %1 with the one offset.
    const auto calendar = [](const char* offset) {
        return QString("BEGIN:VCALENDAR\nBEGIN:VTIMEZONE\nTZID:Office\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
                       "TZOFFSETFROM:%1\nTZOFFSETTO:%1\nEND:STANDARD\nEND:VTIMEZONE\n"
                       "BEGIN:VEVENT\nDTSTART;TZID=Office:20240305T100000\nDTEND:20240305T120000\nEND:VEVENT\n"
                       "BEGIN:VEVENT\nDTSTART;TZID=Office:20240306T100000\nDTEND:20240306T120000Z\nEND:VEVENT\n"
                       "END:VCALENDAR\n")
            .arg(QLatin1String(offset));
    };
    // Any zone with the calendar's offsets will do (the text names no city).
    for (const auto& [offset, seconds] : {std::pair{"+0900", 9 * 3600}, std::pair{"-0300", -3 * 3600}}) {
        const QStringList records = recordsOf(calendar(offset));
        // Both events are needed: the second shows that the zone is still found after its first
        // use.
        ASSERT_EQ(records.size(), 2);
        // Takes the zone name out of the written start time, because the calendar gives only an
        // offset and several zones fit it.
        const QRegularExpression start(R"re(startTime="2024-03-05 10:00:00 ([^"]+)")re");
        const QString zone = start.match(records[0]).captured(1);
        // The name is tested by its offset on the day of the event: 32400 seconds for +0900,
        // -10800 for -0300. A zone remembered from the first round would fail in the second.
        EXPECT_EQ(QTimeZone(zone.toLatin1()).offsetFromUtc(QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC)), seconds)
            << records[0].toStdString();
        // With the zone found put back in, the whole record is compared. The end has no TZID and
        // stays without a zone, though the line before names one.
        EXPECT_EQ(records[0], QString(R"(<Appointment startTime="2024-03-05 10:00:00 %1" endTime="2024-03-05 12:00:00" />)").arg(zone));
        // The same zone name has to come again here, beside an end in UTC.
        EXPECT_EQ(records[1], QString(R"(<Appointment startTime="2024-03-06 10:00:00 %1" endTime="2024-03-06 12:00:00 UTC" />)").arg(zone));
    }
}

TEST_F(VItemReading, BlocksWithoutEndEndWithTheText)
{
    // The alarm, the event and the calendar are all open, and the last line has no line end. The
    // trigger must still be read and the alarm still be handed to its item.
    EXPECT_EQ(recordsOf("BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:a\nBEGIN:VALARM\nTRIGGER:-PT5M"),
              QStringList{R"(<Appointment uid="a"><reminders><Reminder unit="minutes" value="5" /></reminders></Appointment>)"});
}

TEST_F(VItemReading, OldFilesKeepTheirPrioritiesAndWeeks)
{
    // The PRODID line switches to the older meaning and so must come before the items here. Under
    // it PRIORITY:2 is "high" and 7 gives no priority at all.
    const QString text = "BEGIN:VCALENDAR\nPRODID:-//norwent software//daybrook 2.0//EN\n"
                         "BEGIN:VEVENT\nPRIORITY:2\nRRULE:FREQ=WEEKLY\nEND:VEVENT\nBEGIN:VEVENT\nPRIORITY:7\nEND:VEVENT\nEND:VCALENDAR\n";
    // The rule has no weekStart here. A weekly rule in a calendar without this writer gets
    // weekStart="mo" even if it names no week start.
    EXPECT_EQ(recordsOf(text), (QStringList{R"(<Appointment priority="high"><recurrence frequence="weekly" interval="1" /></Appointment>)",
                                            R"(<Appointment />)"}));
    // No PRODID, so the usual scale from 1, the highest, to 9 applies. The table above adds 7,
    // which is "low" here but nothing in an old file.
    const QString rfc = "BEGIN:VCALENDAR\nBEGIN:VEVENT\nPRIORITY:1\nEND:VEVENT\nBEGIN:VEVENT\nPRIORITY:5\nEND:VEVENT\n"
                        "BEGIN:VEVENT\nPRIORITY:9\nEND:VEVENT\nEND:VCALENDAR\n";
    EXPECT_EQ(recordsOf(rfc), (QStringList{R"(<Appointment priority="veryhigh" />)", R"(<Appointment priority="normal" />)",
                                           R"(<Appointment priority="verylow" />)"}));
}

TEST_F(VItemReading, RulePartsWithoutAPlaceAreLoggedWithTheUid)
{
    // Has to exist before the reading starts, as it takes in only what is logged while it lives.
    platform::LogCapture log;
    // The start is on the 1st, so BYMONTHDAY=15 is not already said by it. BYMONTH takes the one
    // place for a range, which leaves none for the month day and the set position. BYHOUR=9 is
    // reported although it agrees with the start. The records are not looked at here.
    recordsOf(event("UID:r1\nDTSTART:20240301T090000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=15;BYSETPOS=1;BYHOUR=9"));
    // Each lost part needs a message of its own that names the uid, so that the item can be found
    // in a large file.
    for (const char* part : {"BYMONTHDAY=15", "BYSETPOS=1", "BYHOUR=9"})
        EXPECT_TRUE(log.contains(QStringLiteral("the rule part %1 has no place in the item r1").arg(part)))
            << part << "\n" << log.lines().join("\n").toStdString();
}

// Rules with parts the model cannot hold or RFC 5545 does not allow: a
// part or value goes only where the days stay the same, anything else
// refuses the rule (the item stays) or is logged as lost.
struct RuleCase {
    const char* name;
    const char* rule;
    const char* expected; // the recurrence element; empty: the rule is left out
    // Text that one of the log lines must contain; empty means that nothing may be logged at all.
    const char* logged;
};

// Shares the zone and the clock of VItemReading and adds the rule as parameter.
class VItemRules : public VItemReading, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(VItemRules, KeptAsFarAsTheDaysStayTheSame)
{
    platform::LogCapture log;
    // Every rule gets the same start, Friday, 13 February 2026. The table depends on it:
    // BYMONTHDAY=13 and BYMONTH=2 repeat what this start says already, BYDAY=FR names its weekday.
    const QStringList records =
        recordsOf(event(QStringLiteral("UID:r1\nDTSTART:20260213T090000\nRRULE:") + QString::fromUtf8(GetParam().rule)));
    // A refused rule costs only the recurrence, never the item, so there is one record in every
    // case.
    ASSERT_EQ(records.size(), 1);
    const QString expected = QString::fromUtf8(GetParam().expected);
    // The uid and the start must be the same with and without a rule. With an empty expectation
    // the element closes itself, as it has no children.
    EXPECT_EQ(records[0], expected.isEmpty() ? QStringLiteral(R"(<Appointment uid="r1" startTime="2026-02-13 09:00:00" />)")
                                             : QStringLiteral(R"(<Appointment uid="r1" startTime="2026-02-13 09:00:00">%1</Appointment>)")
                                                   .arg(expected));
    const QString logged = QString::fromUtf8(GetParam().logged);
    // Silence is tested too: a part dropped without any loss must not raise a complaint. In the
    // other case further lines beside the expected one are allowed.
    if (logged.isEmpty())
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join("\n").toStdString();
    else
        EXPECT_TRUE(log.contains(logged)) << log.lines().join("\n").toStdString();
}

// In a yearly rule for February the 13th is the start's own day, so dropping it changes nothing
// and is not logged. In a daily rule the same part cuts all days of February down to one, so its
// loss is reported. A bad value is dropped where something still bounds the rule: COUNT=-1 beside
// UNTIL, UNTIL=someday beside COUNT, month 0 beside month 5. Standing alone it refuses the rule,
// since a rule without it would run on endlessly or in the wrong months.
INSTANTIATE_TEST_SUITE_P(
    Table, VItemRules,
    ::testing::Values(
        // Friday the 13th in May: the month day narrows the Fridays of May.
        RuleCase{"MonthDayBesideMonthsAndWeekdays", "FREQ=YEARLY;BYMONTH=5;BYDAY=FR;BYMONTHDAY=13",
                 R"(<recurrence frequence="yearly" interval="1" byDay="fr" byRange="byMonth:5" weekStart="mo" />)",
                 "the rule part BYMONTHDAY=13 has no place in the item r1"},
        RuleCase{"StartsOwnMonthDayBesideMonthsSaysNothingMore", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=13",
                 R"(<recurrence frequence="yearly" interval="1" byRange="byMonth:2" weekStart="mo" />)", ""},
        RuleCase{"StartsOwnMonthDayInADailyRuleNarrowsTheDays", "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=13",
                 R"(<recurrence frequence="daily" interval="1" byRange="byMonth:2" weekStart="mo" />)",
                 "the rule part BYMONTHDAY=13 has no place in the item r1"},
        RuleCase{"NegativeCountWithoutUntil", "FREQ=DAILY;COUNT=-1", "", "COUNT=-1 of the item r1 is no count"},
        RuleCase{"NegativeCountBesideUntil", "FREQ=DAILY;COUNT=-1;UNTIL=20260301T080000Z",
                 R"(<recurrence frequence="daily" interval="1" until="2026-03-01 08:00:00 UTC" weekStart="mo" />)",
                 "COUNT=-1 of the item r1 is no count"},
        RuleCase{"UnreadableUntilWithoutCount", "FREQ=WEEKLY;UNTIL=someday", "",
                 "the rule of the item r1 is left out: UNTIL=someday cannot be read"},
        RuleCase{"UnreadableUntilBesideCount", "FREQ=WEEKLY;UNTIL=someday;COUNT=3",
                 R"(<recurrence frequence="weekly" interval="1" count="3" weekStart="mo" />)",
                 "can't init date for 'rrules' attribute 'until'"},
        RuleCase{"MonthZeroAlone", "FREQ=YEARLY;BYMONTH=0", "",
                 "the rule of the item r1 is left out: BYMONTH=0 is not allowed"},
        RuleCase{"MonthZeroBesideOthers", "FREQ=YEARLY;BYMONTH=0,5",
                 R"(<recurrence frequence="yearly" interval="1" byRange="byMonth:5" weekStart="mo" />)",
                 "the rule value BYMONTH=0 of the item r1 is not allowed"},
        RuleCase{"OrdinalInAWeeklyRule", "FREQ=WEEKLY;BYDAY=2MO", "",
                 "the rule of the item r1 is left out: BYDAY=2mo is not allowed"},
        RuleCase{"ZeroInterval", "FREQ=DAILY;INTERVAL=0", "", "the rule of the item r1 is left out: INTERVAL=0 is no interval"},
        RuleCase{"SubDailyRule", "FREQ=HOURLY;INTERVAL=2", "", "the rule of the item r1 is left out: FREQ=HOURLY is not kept"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VItemReading, ExtraDatesAreNamedInTheLog)
{
    platform::LogCapture log;
    // Three RDATE lines in three forms: a list of two times, a single day, and a period with a
    // length.
    const QStringList records = recordsOf(event("UID:x1\nDTSTART:20240304T090000\nRRULE:FREQ=WEEKLY;COUNT=3\n"
                                                "RDATE:20240306T090000,20240307T090000\nRDATE;VALUE=DATE:20240320\n"
                                                "RDATE;VALUE=PERIOD:20240322T090000Z/PT1H"));
    ASSERT_EQ(records.size(), 1);
    // Looks only at the beginning of the element. The rule must survive with its own count of 3,
    // the extra dates neither raising it nor removing the rule.
    EXPECT_TRUE(records[0].contains(R"(<recurrence frequence="weekly" interval="1" count="3")")) << records[0].toStdString();
    // One message gathers the dates of all three lines, in their order and as they were written,
    // so that a reader of the log can enter them by hand.
    EXPECT_TRUE(log.contains("the extra dates (RDATE) of the item x1 are not kept: "
                             "20240306T090000,20240307T090000,20240320,20240322T090000Z/PT1H"))
        << log.lines().join("\n").toStdString();
}

// An item outside any calendar in text that also has calendars is read as
// libical reads it.
TEST_F(VItemReading, ItemsOutsideTheCalendarsAreRead)
{
    const QString text = "BEGIN:VEVENT\nUID:before\nEND:VEVENT\nBEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:inside\nEND:VEVENT\n"
                         "END:VCALENDAR\nBEGIN:VTODO\nUID:after\nEND:VTODO\n";
    // The order is that of the text, not calendars first. Each item keeps its kind, whether it
    // stands before, inside or after the calendar.
    EXPECT_EQ(recordsOf(text), (QStringList{R"(<Appointment uid="before" />)", R"(<Appointment uid="inside" />)",
                                            R"(<ToDo uid="after" />)"}));
}

TEST_F(VItemReading, TheCalendarTellsItsNameZoneAndWriter)
{
    QVariantMap configuration;
    // The records are dropped, as the calendar has no items; everything checked here comes back
    // through the configuration. The garbage line stands after END:VCALENDAR and must be reported
    // all the same.
    recordsOf("BEGIN:VCALENDAR\nPRODID:-//X//Y//EN\nX-WR-CALNAME:Family\nX-WR-TIMEZONE:America/New_York\nEND:VCALENDAR\n"
              "garbage line\n",
              &configuration);
    EXPECT_EQ(configuration.value("x-wr-calname").toString(), "Family");
    // The zone is stored as a QTimeZone and not as the text of the line, so readers of the
    // configuration have to ask for that type.
    EXPECT_EQ(configuration.value("x-wr-timezone").value<QTimeZone>().id(), QByteArray("America/New_York"));
    EXPECT_EQ(configuration.value("prodid").toString(), "-//X//Y//EN");
    // The message may hold more than this one line, so only its presence is checked.
    EXPECT_TRUE(configuration.value("message").toString().contains("garbage line"));
}

TEST_F(VItemReading, UnknownZonesFallBackToTheCalendarsZone)
{
    // The start names a zone that neither the text nor the system knows, so Asia/Tokyo from the
    // calendar takes its place. The end names no zone, which is a different case: it is floating
    // and gets none.
    const QString text = "BEGIN:VCALENDAR\nX-WR-TIMEZONE:Asia/Tokyo\nBEGIN:VEVENT\nDTSTART;TZID=Nowhere:20240305T100000\n"
                         "DTEND:20240305T110000\nEND:VEVENT\nEND:VCALENDAR\n";
    // Floating times stay local whatever the calendar's zone.
    EXPECT_EQ(recordsOf(text),
              QStringList{R"(<Appointment startTime="2024-03-05 10:00:00 Asia/Tokyo" endTime="2024-03-05 11:00:00" />)"});
}

TEST_F(VItemReading, VCardsAndOtherTextAreNoItems)
{
    // A web page in place of a calendar has no blocks at all and gives an empty list, as an empty
    // text does.
    EXPECT_TRUE(recordsOf("<html><body>Not found</body></html>").isEmpty());
    EXPECT_TRUE(recordsOf("").isEmpty());
    // The surrounding block decides: an event outside any calendar would be read, but one inside a
    // card is passed over with the card.
    EXPECT_TRUE(recordsOf("BEGIN:VCARD\nBEGIN:VEVENT\nUID:in-card\nEND:VEVENT\nEND:VCARD\n").isEmpty());
}

TEST_F(VItemReading, ItemsBindToTheirDomainObjects)
{
    const QByteArray text = "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:e1\nDTSTART:20240305T100000\nDTEND:20240305T110000\n"
                            "SUMMARY:See www.x.org & more\nLOCATION:A & B\\nC\nBEGIN:VALARM\nTRIGGER:-PT15M\nEND:VALARM\n"
                            "END:VEVENT\nBEGIN:VTODO\nUID:t1\nDUE:20240306T170000\nEND:VTODO\nEND:VCALENDAR\n";
    // Takes the whole way from bytes over records to objects, so a value that reads well but binds
    // badly shows up here.
    const BoundItems items = readItems(text);
    // Both kinds of item arrive in the one list "events", in the order of the text; className()
    // tells them apart.
    ASSERT_EQ(items.events.size(), 2u);
    // Refers into items, which must stay alive and unchanged while it is used.
    const auto& appointment = *items.events[0];
    EXPECT_EQ(appointment.className(), "Appointment");
    EXPECT_EQ(appointment.uid(), "e1");
    // The summary is reached through a pointer, so the test must end here if there is none.
    ASSERT_TRUE(appointment.summary());
    // The record holds a link element and an escaped "&" here. string() gives the text without
    // markup, equal to what the calendar line said.
    EXPECT_EQ(appointment.summary()->string(), "See www.x.org & more");
    // The location, unlike the summary, is handed out still escaped: "&" as &amp; and the line
    // break as &#10;.
    EXPECT_EQ(appointment.location(), "A &amp; B&#10;C");
    // In seconds: from 10:00 to 11:00 is one hour, 3600.
    EXPECT_EQ(appointment.duration(), 3600);
    ASSERT_EQ(appointment.reminders().size(), 1u);
    // The to-do has only a due time and no start, and still binds to an object of its own kind.
    EXPECT_EQ(items.events[1]->className(), "ToDo");
}

} // namespace
