// Items written as iCalendar: the lines of each item, folding, escaping,
// dates and zones, rules and alarms.
#include "InterchangeTestSupport.h"

#include <daybrook/interchange/DyABSupport.h>
#include <daybrook/interchange/DyiCalendarConverter.h>
#include <daybrook/interchange/StringVStringExtensions.h>
#include <daybrook/interchange/VCalendarWriter.h>
#include <daybrook/interchange/VItemValues.h>

#include <DyDOMModel/DyXMLText.h>

#include <platform/core/Clock.h>
#include <platform/core/Log.h>

#include <QRegularExpression>
#include <QSet>

namespace {

// Fixes what the expected lines depend on besides the item: the zone that local times are written
// in, and the moment that an item without a creation date gets as its DTSTAMP.
class VCalendarWriting : public ::testing::Test {
protected:
    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    platform::FixedClock m_clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC)};
    platform::LogCapture m_log;
};

// The item of daybrookml text, as the calendar documents hold it.
std::shared_ptr<DyXMLDocument> documentOf(const QString& entity, const QString& items)
{
    // The items are pasted in as markup, not as text, so a case has to escape its own & and < to
    // give a document at all.
    return DyXMLDocument::documentWithString(DyXMLEditingContext::documentHeader() + "<" + entity + ">" + items + "</"
                                             + entity + ">\n");
}

// Writes the first item of the section and ignores those after it, so a case holds one item. Tests
// with several items go through stringForItems instead.
QString written(const QString& item, const QString& entity = "events")
{
    const auto document = documentOf(entity, item);
    EXPECT_TRUE(document);
    const auto section = document->elementWithName(entity);
    // An ASSERT can't stand in a function that returns a value. The failure is recorded here, and
    // the empty text goes back to the caller.
    EXPECT_TRUE(section && section->hasChildNodes()) << item.toStdString();
    if (!section || !section->hasChildNodes())
        return QString();
    return DyiCalendarConverter::stringRepresentationForElement(*section->firstChild());
}

// The lines of the block between BEGIN and END, unfolded, without UID and DTSTAMP.
QStringList lines(const QString& block)
{
    // Must come before the split: a folded line goes on after CRLF and one blank, and its rest
    // would otherwise count as a line of its own. Expected lines can so be given whole, however
    // long they are.
    QString unfolded = block;
    unfolded.replace("\r\n ", "");
    QStringList result;
    // UID and DTSTAMP are dropped because a case that sets neither couldn't foretell the first;
    // EveryItemHasUidAndStamp looks at both. The pattern names the three kinds of item but not
    // VALARM, so the borders of an alarm stay in the list, and Alarms cuts its block out by them.
    for (const QString& line : unfolded.split("\r\n", Qt::SkipEmptyParts))
        if (!line.startsWith("UID:") && !line.startsWith("DTSTAMP:") && !QRegularExpression("^(BEGIN|END):V(EVENT|TODO|JOURNAL)$").match(line).hasMatch())
            result.append(line);
    return result;
}

struct LineCase {
    // Becomes part of the name of the test, so it must be unique in the table and hold nothing but
    // ASCII letters and digits.
    const char* name;
    // Markup of one item in UTF-8, with dates in the stored form, not the iCalendar one.
    const char* item;
    // Names what is left out as well, by not listing it: the Note case has a priority and a
    // location in its markup and expects a line for neither.
    QStringList expected;
};

// Joins the fixture to the table, so each case runs in the Berlin zone with the clock fixed.
class VCalendarItemLines : public VCalendarWriting, public ::testing::WithParamInterface<LineCase> {};

TEST_P(VCalendarItemLines, Written)
{
    // Compares the lists as a whole: a line too many, a missing one or two in another order fail.
    // The order is part of the expectation, such as EXDATE before DTSTART and RRULE after it.
    EXPECT_EQ(lines(written(QString::fromUtf8(GetParam().item))), GetParam().expected);
}

// Some values worked out: a day as UNTIL runs to 23:59:59 in Berlin at +0100, so 2024-03-10 gives
// 20240310T225959Z. An exception date names a day and takes its time from the start: 2024-03-18
// 14:00 UTC is 10:00 in New York, yet EXDATE says 090000. Without a start the due time serves,
// hence 20240305T170000. Berlin never has the offset +0300 in March, so 10:00 there becomes
// 070000Z, while the abbreviation CEST is written as Europe/Paris.
INSTANTIATE_TEST_SUITE_P(
    Table, VCalendarItemLines,
    ::testing::Values(
        LineCase{"ZonedUtcAndLocalTimes",
                 R"(<Appointment startTime="2024-03-05 10:30:00 Europe/Paris" endTime="2024-03-05 16:00:00 UTC" sequence="2" priority="high" status="confirmed" color="#ff0000"/>)",
                 {"SEQUENCE:2", "DTSTART;TZID=Europe/Paris:20240305T103000", "DTEND:20240305T160000Z", "PRIORITY:3",
                  "STATUS:CONFIRMED", "X-DYBK-COLOR:#ff0000"}},
        LineCase{"LocalTimesInTheDefaultZone", R"(<Appointment startTime="2024-03-05 10:00:00" endTime="2024-03-05 11:00:00"/>)",
                 {"DTSTART;TZID=Europe/Berlin:20240305T100000", "DTEND;TZID=Europe/Berlin:20240305T110000"}},
        // A day item writes days, without zone; a timed item at midnight stays timed.
        LineCase{"DayItem", R"(<Appointment startTime="2024-03-15" endTime="2024-03-16"/>)",
                 {"DTSTART;VALUE=DATE:20240315", "DTEND;VALUE=DATE:20240316"}},
        LineCase{"WholeDaysFromMidnightAreDays",
                 R"(<Appointment startTime="2024-03-15 00:00:00 America/New_York" endTime="2024-03-17 00:00:00 America/New_York"/>)",
                 {"DTSTART;VALUE=DATE:20240315", "DTEND;VALUE=DATE:20240317"}},
        LineCase{"MidnightMeetingStaysTimed", R"(<Appointment startTime="2024-03-15 00:00:00" endTime="2024-03-15 01:00:00"/>)",
                 {"DTSTART;TZID=Europe/Berlin:20240315T000000", "DTEND;TZID=Europe/Berlin:20240315T010000"}},
        LineCase{"OffsetZonesAndAbbreviationsAreMoments",
                 R"(<Appointment startTime="2024-03-05 10:00:00 +0300" endTime="2024-07-05 10:00:00 CEST"/>)",
                 {"DTSTART:20240305T070000Z", "DTEND;TZID=Europe/Paris:20240705T100000"}},
        // An offset the user's zone has then is a time of the user's zone.
        LineCase{"TheUsersOffsetsAreTheUsersZone",
                 R"(<Appointment startTime="2024-03-05 10:00:00 +0100" endTime="2024-07-05 10:00:00 +0200"/>)",
                 {"DTSTART;TZID=Europe/Berlin:20240305T100000", "DTEND;TZID=Europe/Berlin:20240705T100000"}},
        LineCase{"BlanksAroundADate", R"(<Appointment startTime=" 2024-03-05 10:00:00 " endTime="2024-03-05 11:00:00 UTC "/>)",
                 {"DTSTART;TZID=Europe/Berlin:20240305T100000", "DTEND:20240305T110000Z"}},
        LineCase{"EndNotAfterStartIsLeftOut", R"(<Appointment startTime="2024-03-05 10:00:00" endTime="2024-03-05 09:00:00"/>)",
                 {"DTSTART;TZID=Europe/Berlin:20240305T100000"}},
        // Around a change of offset the moments decide, not the clock fields:
        // an end in the hour the clocks skip is no moment, and a span over the
        // change keeps its end.
        LineCase{"EndInTheSkippedHourIsLeftOut", R"(<Appointment startTime="2024-03-31 01:30:00" endTime="2024-03-31 02:30:00"/>)",
                 {"DTSTART;TZID=Europe/Berlin:20240331T013000"}},
        LineCase{"SpanOverTheChangeKeepsItsEnd",
                 R"(<Appointment startTime="2024-10-26 23:30:00 Europe/Berlin" endTime="2024-10-27 02:30:00 Europe/Berlin"/>)",
                 {"DTSTART;TZID=Europe/Berlin:20241026T233000", "DTEND;TZID=Europe/Berlin:20241027T023000"}},
        LineCase{"EndBeforeStartAcrossDaysInUtc", R"(<Appointment startTime="2024-03-06 00:30:00 UTC" endTime="2024-03-05 23:30:00 UTC"/>)",
                 {"DTSTART:20240306T003000Z"}},
        // Texts: escaped, never leaving their line.
        LineCase{"AwkwardTexts",
                 R"(<Appointment uid="a&amp;b"><summary>Lunch, <b>then</b>; a\b "quoted"<br/>next &lt;&amp;&gt; &#9;tab</summary><note>See <a href="http://x.org/a?b=1">http://x.org/a?b=1</a> and <a href="http://www.q.de">www.q.de</a> or <a href="http://long.example.org/page">here</a></note><location>Park&#10;NY</location></Appointment>)",
                 {"SUMMARY:Lunch\\, then\\; a\\\\b \"quoted\"\\nnext <&> \ttab",
                  "LOCATION:Park\\nNY",
                  "DESCRIPTION:See http://x.org/a?b=1 and www.q.de or http://long.example.org/page"}},
        // An attendee with neither address nor record gets no line.
        LineCase{"People",
                 R"(<Appointment><organizer name="Lima%2C Ana" href="ana@example.com"/><attendees><Attendee name="Doe, John: &quot;Boss&quot;" href="mailto:j@x.org"/><Attendee name="Bo"/><Attendee src="addressbook://ABC123"/></attendees></Appointment>)",
                 {"ORGANIZER;CN=\"Lima, Ana\":mailto:ana@example.com", "ATTENDEE;CN=\"Doe, John: Boss\":mailto:j@x.org",
                  "ATTENDEE:invalid:nomail"}},
        LineCase{"Attachments",
                 R"(<Appointment><attachments><Attachment href="file:///x/Report%20A.pdf"/><Attachment href=""/></attachments></Appointment>)",
                 {"ATTACH;VALUE=URI:file:///x/Report%20A.pdf"}},
        LineCase{"WeeklyRuleWithExceptionDays",
                 R"(<Appointment startTime="2024-03-04 09:00:00 America/New_York"><recurrence frequence="weekly" interval="2" byDay="mo,th" weekStart="su" until="2024-05-01 10:00:00 +0100"><dayrules><DayRule date="2024-03-14"/><DayRule date="2024-03-18 14:00:00 UTC"/></dayrules></recurrence></Appointment>)",
                 {"EXDATE;TZID=America/New_York:20240314T090000", "EXDATE;TZID=America/New_York:20240318T090000",
                  "DTSTART;TZID=America/New_York:20240304T090000",
                  "RRULE:FREQ=WEEKLY;INTERVAL=2;UNTIL=20240501T090000Z;BYDAY=MO,TH;WKST=SU"}},
        // UNTIL has the value type of DTSTART.
        LineCase{"DaySeries",
                 R"(<Appointment startTime="2024-03-15" endTime="2024-03-16"><recurrence frequence="yearly" byRange="byMonth:3" until="2030-03-15"><dayrules><DayRule date="2025-03-15"/></dayrules></recurrence></Appointment>)",
                 {"EXDATE;VALUE=DATE:20250315", "DTSTART;VALUE=DATE:20240315", "DTEND;VALUE=DATE:20240316",
                  "RRULE:FREQ=YEARLY;UNTIL=20300315;BYMONTH=3"}},
        LineCase{"DayUntilOfATimedSeriesCoversItsDay",
                 R"(<Appointment startTime="2024-03-04 09:00:00"><recurrence frequence="daily" until="2024-03-10"/></Appointment>)",
                 {"DTSTART;TZID=Europe/Berlin:20240304T090000", "RRULE:FREQ=DAILY;UNTIL=20240310T225959Z"}},
        // Only what RFC 5545 allows: COUNT and UNTIL never together, values
        // in their ranges, ordinals only in monthly and yearly rules, month
        // days never in weekly ones; a rule that does not repeat is not written.
        LineCase{"CountAndUntilWriteTheCount",
                 R"(<Appointment startTime="2024-03-04 09:00:00"><recurrence frequence="daily" count="5" until="2024-03-10"/></Appointment>)",
                 {"DTSTART;TZID=Europe/Berlin:20240304T090000", "RRULE:FREQ=DAILY;COUNT=5"}},
        LineCase{"ValuesOutOfRangeAreLeftOut",
                 R"(<Appointment startTime="2024-03-04 09:00:00"><recurrence frequence="yearly" byDay="2mo,xx,0tu" byRange="byMonth:0,5,13"/></Appointment>)",
                 {"DTSTART;TZID=Europe/Berlin:20240304T090000", "RRULE:FREQ=YEARLY;BYDAY=2MO;BYMONTH=5"}},
        LineCase{"OrdinalsAndMonthDaysOfAWeeklyRuleAreLeftOut",
                 R"(<Appointment startTime="2024-03-04 09:00:00"><recurrence frequence="weekly" byDay="mo,2we" byRange="byMonthDay:4"/></Appointment>)",
                 {"DTSTART;TZID=Europe/Berlin:20240304T090000", "RRULE:FREQ=WEEKLY;BYDAY=MO"}},
        LineCase{"NegativeCountIsNoRule",
                 R"(<Appointment startTime="2024-03-04 09:00:00"><recurrence frequence="daily" count="-1"/></Appointment>)",
                 {"DTSTART;TZID=Europe/Berlin:20240304T090000"}},
        LineCase{"ZeroIntervalIsNoRule",
                 R"(<Appointment startTime="2024-03-04 09:00:00"><recurrence frequence="weekly" interval="0"/></Appointment>)",
                 {"DTSTART;TZID=Europe/Berlin:20240304T090000"}},
        LineCase{"UnknownFrequencyIsNoRule",
                 R"(<Appointment startTime="2024-03-04 09:00:00"><recurrence frequence="hourly"/></Appointment>)",
                 {"DTSTART;TZID=Europe/Berlin:20240304T090000"}},
        LineCase{"RuleWithoutFrequency",
                 R"(<Appointment startTime="2024-03-04 09:00:00"><recurrence interval="2"/></Appointment>)",
                 {"DTSTART;TZID=Europe/Berlin:20240304T090000"}},
        // A to-do without a start keeps its rule, exception days and
        // reminders, which count from its due date.
        LineCase{"ToDoWithoutStart",
                 R"(<ToDo expirationTime="2024-03-10 17:00:00" status="in-process"><recurrence frequence="daily"><dayrules><DayRule date="2024-03-05"/></dayrules></recurrence><reminders><Reminder unit="minutes" value="5"/><Reminder unit="time" value="2024-03-10 16:00:00"/></reminders></ToDo>)",
                 {"EXDATE;TZID=Europe/Berlin:20240305T170000", "DUE;TZID=Europe/Berlin:20240310T170000", "STATUS:IN-PROCESS",
                  "RRULE:FREQ=DAILY", "BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:Reminder for an event",
                  "TRIGGER;RELATED=END;VALUE=DURATION:-PT5M", "END:VALARM", "BEGIN:VALARM", "ACTION:DISPLAY",
                  "DESCRIPTION:Reminder for an event", "TRIGGER;VALUE=DATE-TIME:20240310T150000Z", "END:VALARM"}},
        // A to-do with neither start nor due date has nothing its relative
        // reminders could count from.
        LineCase{"ToDoWithoutStartOrDueLeavesRelativeRemindersOut",
                 R"(<ToDo status="in-process"><reminders><Reminder unit="minutes" value="5"/></reminders></ToDo>)",
                 {"STATUS:IN-PROCESS"}},
        LineCase{"ToDoWithStartAndEnd",
                 R"(<ToDo startTime="2024-03-10 09:00:00" endTime="2024-03-10 10:30:00" status="confirmed"/>)",
                 {"DTSTART;TZID=Europe/Berlin:20240310T090000", "DURATION:PT1H30M"}},
        // The replacement of one occurrence names it in the form of the series' start.
        LineCase{"ReplacementOfATimedOccurrence",
                 R"(<Appointment recurid="2024-03-12 10:00:00" sequence="1" startTime="2024-03-12 11:00:00" endTime="2024-03-12 12:00:00"/>)",
                 {"RECURRENCE-ID;TZID=Europe/Berlin:20240312T100000", "SEQUENCE:1", "DTSTART;TZID=Europe/Berlin:20240312T110000",
                  "DTEND;TZID=Europe/Berlin:20240312T120000"}},
        LineCase{"ReplacementOfADay",
                 R"(<Appointment recurid="2024-03-12" startTime="2024-03-13" endTime="2024-03-14"/>)",
                 {"RECURRENCE-ID;VALUE=DATE:20240312", "DTSTART;VALUE=DATE:20240313", "DTEND;VALUE=DATE:20240314"}},
        LineCase{"Note", R"(<Note startTime="2024-03-10" priority="high" status="final"><location>x</location></Note>)",
                 {"DTSTART;VALUE=DATE:20240310", "STATUS:FINAL"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct AlarmCase {
    // Markup of one Reminder, which the test puts into an appointment that starts on 2024-03-29 at
    // 10:00.
    const char* reminder;
    // The lines between BEGIN:VALARM and END:VALARM, without these two.
    QStringList expected;
};

TEST_F(VCalendarWriting, Alarms)
{
    // The value counts backwards from the start, so the sign turns: 15 gives -PT15M and -10 gives
    // PT10M. The unit is kept, so 26 hours stay PT26H. One month before 2024-03-29 is 2024-02-29,
    // 29 days earlier in this leap year, hence -P29D. A fixed time is written in UTC: 09:00 in
    // Berlin is 080000Z. One that can't be read falls back to the start itself.
    const AlarmCase cases[] = {
        {R"(<Reminder unit="minutes" value="15" action="display"/>)",
         {"ACTION:DISPLAY", "DESCRIPTION:Reminder for an event", "TRIGGER;VALUE=DURATION:-PT15M"}},
        {R"(<Reminder unit="days" value="2" action="sound:Ping"/>)",
         {"ACTION:AUDIO", "ATTACH;VALUE=URI:Ping", "TRIGGER;VALUE=DURATION:-P2D"}},
        {R"(<Reminder unit="weeks" value="1" action="sound"/>)", {"ACTION:AUDIO", "TRIGGER;VALUE=DURATION:-P1W"}},
        {R"(<Reminder unit="hours" value="26" action="url:http://x.org"/>)",
         {"ACTION:PROCEDURE", "ATTACH;VALUE=URI:http://x.org", "TRIGGER;VALUE=DURATION:-PT26H"}},
        // After the start, at the start, months as days before this start.
        {R"(<Reminder unit="minutes" value="-10"/>)",
         {"ACTION:DISPLAY", "DESCRIPTION:Reminder for an event", "TRIGGER;VALUE=DURATION:PT10M"}},
        {R"(<Reminder unit="minutes" value="0"/>)", {"ACTION:DISPLAY", "DESCRIPTION:Reminder for an event", "TRIGGER;VALUE=DURATION:-PT0M"}},
        {R"(<Reminder unit="months" value="1"/>)", {"ACTION:DISPLAY", "DESCRIPTION:Reminder for an event", "TRIGGER;VALUE=DURATION:-P29D"}},
        {R"(<Reminder unit="time" value="2024-03-05 09:00:00"><note>Go, now</note></Reminder>)",
         {"ACTION:DISPLAY", "DESCRIPTION:Go\\, now", "TRIGGER;VALUE=DATE-TIME:20240305T080000Z"}},
        {R"(<Reminder unit="minutes" value="5" action="email:mailto:ana@example.com" status="clean"><note>Soon</note></Reminder>)",
         {"ACTION:EMAIL", "SUMMARY:Walk", "DESCRIPTION:Soon", "ATTENDEE:mailto:ana@example.com", "TRIGGER;VALUE=DURATION:-PT5M",
          "X-DYBK-ALARMSTATUS:CLEAN"}},
        // An e-mail without an address is a message.
        {R"(<Reminder unit="minutes" value="5" action="email"/>)",
         {"ACTION:DISPLAY", "DESCRIPTION:Reminder for an event", "TRIGGER;VALUE=DURATION:-PT5M"}},
        {R"(<Reminder unit="time" value="not a date"/>)", {"ACTION:DISPLAY", "DESCRIPTION:Reminder for an event", "TRIGGER;VALUE=DURATION:-PT0M"}},
        // A status beyond ASCII in upper case too.
        {R"(<Reminder unit="minutes" value="5" status="gelöscht"/>)",
         {"ACTION:DISPLAY", "DESCRIPTION:Reminder for an event", "TRIGGER;VALUE=DURATION:-PT5M", "X-DYBK-ALARMSTATUS:GELÖSCHT"}},
    };
    for (const AlarmCase& c : cases) {
        // The date matters to the reminder in months, whose number of days depends on it. The
        // summary is there for the e-mail alarm, which takes it over as its own SUMMARY line.
        const QString item = QStringLiteral(R"(<Appointment startTime="2024-03-29 10:00:00"><summary>Walk</summary><reminders>%1</reminders></Appointment>)")
                                 .arg(QString::fromUtf8(c.reminder));
        QStringList alarm = lines(written(item));
        // Cuts off the lines of the item itself, which come before the alarm. Should no alarm be
        // written, indexOf gives -1, mid starts at 0 and the item's lines stay in the list, so the
        // comparison fails and shows them.
        alarm = alarm.mid(alarm.indexOf("BEGIN:VALARM") + 1);
        alarm = alarm.mid(0, alarm.indexOf("END:VALARM"));
        EXPECT_EQ(alarm, c.expected) << c.reminder;
    }
}

TEST_F(VCalendarWriting, EveryItemHasUidAndStamp)
{
    const QString block = written(R"(<Appointment created="2024-02-01 09:00:00"/>)");
    // The creation date is a Berlin time at +0100, so 09:00 is written as 080000Z. The item
    // without one, below, gets the moment of the fixed clock.
    EXPECT_TRUE(block.contains("DTSTAMP:20240201T080000Z\r\n")) << block.toStdString();
    const QString bare = written(R"(<Appointment/>)");
    EXPECT_TRUE(bare.contains("DTSTAMP:20240601T120000Z\r\n")) << bare.toStdString();
    EXPECT_TRUE(bare.contains("\r\nUID:")) << bare.toStdString();
    // The line break in the uid is written as a backslash and n, so the text after it can't start
    // a line of its own.
    EXPECT_TRUE(written(R"(<Appointment uid="x&#10;y"/>)").contains("UID:x\\ny\r\n"));

    // An item stored without uid is written with the same one at every save
    // while it stays as it is, so that it never looks new to a peer; two
    // items alike in one calendar get two.
    const auto uidsOf = [](const QString& saved) {
        // The text is split without being unfolded, so of a uid that goes over several lines the
        // first one is compared.
        QStringList uids;
        for (const QString& line : saved.split("\r\n"))
            if (line.startsWith("UID:"))
                uids.append(line);
        return uids;
    };
    // Two items alike, then a different one: the first two would share a uid if it came from their
    // content alone.
    const QString items = R"(<Appointment startTime="2024-03-05 10:00:00 +0100"><summary>no uid</summary></Appointment>)";
    const auto document = documentOf("events", items + items + R"(<Appointment><summary>other</summary></Appointment>)");
    ASSERT_TRUE(document);
    const DyXMLNodeList& stored = document->elementWithName("events")->childNodes();
    const QStringList uids = uidsOf(DyiCalendarConverter::stringForItems(stored, {}));
    // Has to end the test here if it fails, as first(1) further down needs an entry to take.
    ASSERT_EQ(uids.size(), 3);
    EXPECT_EQ(QSet<QString>(uids.begin(), uids.end()).size(), 3) << uids.join(' ').toStdString();
    // A second save of the same nodes must give the same uids in the same order.
    EXPECT_EQ(uidsOf(DyiCalendarConverter::stringForItems(stored, {})), uids);
    // Reads the item anew, in a document where it stands alone. Its uid must equal that of the
    // first of the pair above, so it can depend neither on the node object nor on what else the
    // calendar holds.
    EXPECT_EQ(uidsOf(DyiCalendarConverter::stringForItems(documentOf("events", items)->elementWithName("events")->childNodes(), {})),
              uids.first(1));
}

// Finds one record, "ABC123", with one address; answers nothing else.
class AddressBookDouble : public DyABSupport {
public:
    AddressBookDouble()
        : m_record(ABRecord::newPerson())
    {
        // The one address that can come out of this address book, so seeing it in a line proves
        // that the record was found.
        m_record->addEmail(QStringLiteral("cy@example.com"), ABRecord::kABEmailWorkLabel);
    }
    ABRecordRef searchWithString(const QString& text) override { return text == "ABC123" ? m_record : nullptr; }
    // Takes a null record too, so the result of a search that found nothing can be handed straight
    // on; the answer is then an empty address.
    QString defaultEmailAddressForRecord(const ABRecordRef& record) override
    {
        return record && !record->emails().isEmpty() ? record->emails().front().value : QString();
    }
    QString defaultOrganizerEmail() override { return {}; }
    QString defaultGroupNameForRecord(const ABRecordRef&) override { return {}; }
    std::optional<std::vector<std::shared_ptr<Attendee>>> attendeesFromPropertyList(const QStringList&) override
    {
        // An empty optional and not an empty list: no answer is something else than an answer
        // without attendees.
        return std::nullopt;
    }
    std::optional<std::vector<std::shared_ptr<Attendee>>> attendeesFromArray(const std::vector<ABRecordRef>&) override
    {
        return std::nullopt;
    }
    ABRecordRef abRecordForAttendee(Attendee&) override { return nullptr; }
    ABRecordRef recordFromAttendee(const std::shared_ptr<Attendee>&) override { return nullptr; }
    std::shared_ptr<Attendee> attendeeFromRecord(const ABRecordRef&) override { return nullptr; }
    QString uriForRecord(const ABRecordRef&) override { return {}; }
    QString nameForRecord(const ABRecordRef&) override { return {}; }
    std::shared_ptr<platform::Image> imageForID(const QString&) override { return nullptr; }
    bool openRecordLink(const QString&) override { return false; }

private:
    // Made once in the constructor, so repeated searches give the same record back.
    ABRecordRef m_record;
};

TEST_F(VCalendarWriting, AttendeesKnownByTheirRecordAskTheAddressBook)
{
    // The address book is shared by the whole process. It is set back to null right after the
    // writing, before the comparison, so the double doesn't stay in place for later tests.
    DyABSupport::setSharedAddressBook(std::make_shared<AddressBookDouble>());
    // The leading :: is needed: the variable hides the function of the same name from its own
    // initializer on.
    const QStringList written = lines(::written(
        R"(<Appointment><attendees><Attendee name="Cy" src="addressbook://ABC123"/><Attendee src="addressbook://NONE"/></attendees></Appointment>)"));
    DyABSupport::setSharedAddressBook(nullptr);
    // Cy has no href, so the address comes from the record. The id of the second attendee finds no
    // record, and it ends as an attendee without an address does.
    EXPECT_EQ(written, (QStringList{"ATTENDEE;CN=\"Cy\":mailto:cy@example.com", "ATTENDEE:invalid:nomail"}));
}

// A plain element is read from its attributes and a bound one through its
// object: each writes the value it holds after a change.
TEST_F(VCalendarWriting, ChangedValuesAreWritten)
{
    const auto document = documentOf("events", R"(<Appointment uid="old" color="red"/>)");
    ASSERT_TRUE(document);
    const auto item = document->elementWithName("events")->firstChild();
    // Set before anything has bound the element, so the first block is written from the
    // attributes.
    item->setStringValueForAttributeWithName("plain", "uid");
    item->setStringValueForAttributeWithName("green", "color");
    QString block = DyiCalendarConverter::stringRepresentationForElement(*item);
    EXPECT_TRUE(block.contains("\r\nUID:plain\r\n")) << block.toStdString();
    EXPECT_TRUE(block.contains("\r\nX-DYBK-COLOR:green\r\n")) << block.toStdString();

    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(item);
    ASSERT_TRUE(record);
    record->valueForKey("uid"); // binds the element to its event
    // Follows the valueForKey call above on purpose: that call creates the tie between element and
    // event which is read here.
    const auto event = std::dynamic_pointer_cast<Event>(record->userObjectRef());
    ASSERT_TRUE(event);
    // The change is now made on the event and not through the attributes, so the writer has to
    // take the values from the event to pass.
    event->setUid("bound");
    event->setColor("blue");
    block = DyiCalendarConverter::stringRepresentationForElement(*item);
    EXPECT_TRUE(block.contains("\r\nUID:bound\r\n")) << block.toStdString();
    EXPECT_TRUE(block.contains("\r\nX-DYBK-COLOR:blue\r\n")) << block.toStdString();
}

// One calendar keeps what it learnt of a zone's changes of offset from item
// to item: each item is written as it is alone, whatever came before it
// (an autumn meeting first, then times around the spring change).
TEST_F(VCalendarWriting, ItemsAroundChangesOfOffsetInOneCalendar)
{
    // On 2024-03-31 the clocks go from 2:00 to 3:00, so the end at 02:30 of b and f is no moment
    // and gets no DTEND. That leaves d, a, c and e, the four counted at the end. f repeats b after
    // times on both sides of the change, when more is already known of the zone.
    const QString items[] = {
        R"(<Appointment uid="d" startTime="2024-10-20 10:00:00 Europe/Berlin" endTime="2024-10-20 11:00:00 Europe/Berlin"/>)",
        R"(<Appointment uid="a" startTime="2024-03-20 10:00:00" endTime="2024-03-20 11:00:00"/>)",
        R"(<Appointment uid="b" startTime="2024-03-31 01:30:00" endTime="2024-03-31 02:30:00"/>)",
        R"(<Appointment uid="c" startTime="2024-03-31 12:00:00" endTime="2024-03-31 13:00:00"/>)",
        R"(<Appointment uid="e" startTime="2024-10-26 23:30:00 Europe/Berlin" endTime="2024-10-27 02:30:00 Europe/Berlin"/>)",
        R"(<Appointment uid="f" startTime="2024-03-31 01:30:00" endTime="2024-03-31 02:30:00"/>)",
    };
    QString all;
    for (const QString& item : items)
        all += item;
    const auto document = documentOf("events", all);
    ASSERT_TRUE(document);
    DyXMLNodeList nodes;
    QString alone;
    for (const DyXMLNodeRef& node : document->elementWithName("events")->childNodes()) {
        nodes.push_back(node);
        // The items have no creation date, so their stamps come from the fixed clock. Without it
        // the blocks written here could differ from those of the calendar by a second.
        alone += DyiCalendarConverter::stringRepresentationForElement(*node);
    }
    ASSERT_EQ(nodes.size(), std::size(items));
    const QString calendar = DyiCalendarConverter::stringForItems(nodes, {});
    // What stands before the first event belongs to the calendar as a whole and has no counterpart
    // in the single items, so the comparison runs from here to the closing line.
    const qsizetype first = calendar.indexOf("BEGIN:VEVENT");
    const qsizetype end = calendar.indexOf("END:VCALENDAR");
    ASSERT_GE(first, 0);
    EXPECT_EQ(calendar.mid(first, end - first), alone);
    // The end in the hour the clocks skip is left out both times; the one
    // over the change is kept.
    EXPECT_EQ(alone.count("DTEND"), 4) << alone.toStdString();
}

// Texts are written straight from their nodes where the nodes allow it;
// whatever the nodes, the line holds the plain text the element reads as.
TEST_F(VCalendarWriting, TextLinesHoldThePlainTextOfTheirElements)
{
    // Takes the slow way round as the measure: first the plain text of the element, then
    // appendTextLine, which escapes, folds and ends the line. A text that reads as empty gives an
    // empty result, and check then demands that the line is absent.
    const auto expectedLine = [](const char* name, const DyXMLNodeRef& element) {
        const QString plain = VItemValues::plainText(element);
        if (plain.isEmpty())
            return QString();
        VContentOutput out;
        out.appendTextLine(QLatin1String(name), plain);
        return QString::fromUtf8(out.bytes());
    };
    // The block is searched as it is, without unfolding, so the folds must fall in the same places
    // too. The CRLF in front makes sure the name starts a line.
    const auto check = [&](const DyXMLNode& item, const std::string& what) {
        const QString block = DyiCalendarConverter::stringRepresentationForElement(item);
        for (const char* name : {"SUMMARY", "DESCRIPTION"}) {
            // The summary element goes into SUMMARY and the note into DESCRIPTION. The std::string
            // is needed because == between two char pointers would compare addresses.
            const QString expected = expectedLine(name, VItemValues::child(item, name == std::string("SUMMARY") ? "summary" : "note"));
            if (expected.isEmpty())
                EXPECT_FALSE(block.contains("\r\n" + QString::fromLatin1(name) + ":")) << what << "\n" << block.toStdString();
            else
                EXPECT_TRUE(block.contains("\r\n" + expected)) << what << "\n" << block.toStdString();
        }
    };
    // The carriage returns are written as &#13; because an XML parser turns a raw one into a line
    // feed. The texts mix blanks at the ends, breaks, nested markup, comments and links, and the
    // last is long enough to fold in the midst of characters of several octets.
    const QString texts[] = {
        "Lunch", "   ", "\n\t  Lunch, then; a\\b  ", "one<br/>two<br/>", "<br/>   ", "  <br/>x", "Ana &amp; Bo &lt;3", "a &amp; b<br/>\n&#10;c &#13;<br/>&#13;d", "x &amp; y<br/>&lt;z&gt;&#10;",
        "a <b>bold</b> move", "x<!-- c -->y", "see <a href=\"http://x.org\">x.org</a>", "<a href=\"http://a.org/?x=1&amp;y\">a.org</a>, <a href=\"mailto:b@c\">  </a><br/><a href=\"x\">x</a>",
        "<a href=\"http://a.org\">a <b>bold</b> link</a>", "<a href=\"http://a.org\">a&#13;</a><br/>", "", "<br/>",
        QString::fromUtf8("Grüße 😀, 東京; ").repeated(8) + "<br/>" + QString(80, 'x'),
    };
    for (const QString& text : texts) {
        // The same text goes into both elements, so a way of writing that holds for one line but
        // not for the other shows up.
        const auto document = documentOf("events", "<Appointment><summary>" + text + "</summary><note>" + text + "</note></Appointment>");
        ASSERT_TRUE(document);
        check(*document->elementWithName("events")->firstChild(), text.toStdString());
    }
    // Texts beside each other, and a carriage return before a line break.
    const std::vector<std::vector<QString>> pieces = {{"one", " two"}, {"one\r", "<br>"}, {"  ", "two"}, {"one\r"}};
    for (const auto& children : pieces) {
        const auto item = DyXMLNode::nodeWithName<DyXMLElement>("Appointment", QString());
        const auto summary = DyXMLNode::nodeWithName<DyXMLElement>("summary", QString());
        std::string what;
        for (const QString& child : children) {
            // The text <br> is a mark in the table for a br element; other pieces become text
            // nodes as they are. Both sides of the ?: are turned into DyXMLNodeRef because the two
            // pointer types have no common one.
            summary->appendChild(child == "<br>" ? DyXMLNodeRef(DyXMLNode::nodeWithName<DyXMLElement>("br", QString()))
                                                 : DyXMLNodeRef(DyXMLNode::nodeWithStringValue<DyXMLText>(child)));
            what += child.toStdString() + "|";
        }
        item->appendChild(summary);
        check(*item, what);
    }
}

// Whatever room was made beforehand, and however far the items and the
// header outgrow it, the calendar holds them whole: header, blocks, end.
TEST_F(VCalendarWriting, CalendarDataHoldsItAllWhateverRoomWasMade)
{
    // Long notes outgrow the room made for a few items; zones over two
    // centuries of items give a header beyond the room made for it.
    const QStringList zones = {"America/New_York", "Europe/Berlin", "Europe/London", "Australia/Sydney",
                               "America/Chicago", "Europe/Paris", "Pacific/Auckland", "America/Sao_Paulo"};
    QString items;
    // The years run from 1860 to 1860 + 39 * 5 = 2055. With eight zones in turn, one zone comes
    // back every 40 years and so has five items. A note is 300 times 9 octets, 10 with the comma
    // escaped: 3,000 octets, and 120,000 for the 40 items.
    for (int i = 0; i < 40; ++i)
        items += QString(R"(<Appointment uid="u%1" created="2024-01-01 10:00:00 UTC" startTime="%2-03-05 10:00:00 %3"><note>%4</note></Appointment>)")
                     .arg(i)
                     .arg(1860 + i * 5)
                     .arg(zones[i % zones.size()])
                     .arg(QString::fromUtf8("Grüße, ").repeated(300));
    const auto document = documentOf("events", items);
    ASSERT_TRUE(document);
    // The items written one at a time and joined, as the measure for what the writer holds after
    // the same items.
    QByteArray blocks;
    const DyXMLNodeList& nodes = document->elementWithName("events")->childNodes();
    for (const DyXMLNodeRef& node : nodes)
        blocks += DyiCalendarConverter::stringRepresentationForElement(*node).toUtf8();
    QByteArray first;
    // -1 stands for not calling reserve at all, which is a case apart from reserving 0.
    for (const qsizetype reserved : {-1, 0, 1, 40, 100000}) {
        VCalendarWriter writer;
        if (reserved >= 0)
            writer.reserve(reserved);
        for (const DyXMLNodeRef& node : nodes)
            writer.appendItem(*node);
        // Asked for before takeCalendarData, while the items stand there without header or end.
        EXPECT_EQ(writer.itemsData(), blocks);
        // Starts as true, so the false expected afterwards shows that the call has set it.
        bool unencodable = true;
        const QByteArray data = writer.takeCalendarData(&unencodable);
        EXPECT_FALSE(unencodable);
        // Ends the test on failure, because the length of the header is worked out from this
        // ending: the whole less the blocks less the 15 octets of the last line.
        ASSERT_TRUE(data.endsWith(blocks + "END:VCALENDAR\r\n")) << reserved;
        const QByteArray header = data.left(data.size() - blocks.size() - qsizetype(strlen("END:VCALENDAR\r\n")));
        EXPECT_TRUE(header.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n")) << reserved;
        EXPECT_TRUE(header.endsWith("END:VTIMEZONE\r\n")) << reserved;
        // Guards the test itself: with a small header it would no longer show what happens when
        // the header outgrows its room.
        EXPECT_GT(header.size(), 16 * 1024);
        if (first.isEmpty())
            first = data;
        // Compares with the calendar of the first round, where no room was made, so reserve may
        // not change a single octet.
        EXPECT_EQ(data, first) << reserved;
    }
}

TEST(VCalendarLines, FoldingAndEscaping)
{
    using StringVStringExtensions::foldedString;
    using StringVStringExtensions::insertControlChars;
    // Counts octets of UTF-8, not characters, and includes the blank that a continued line starts
    // with, as the limit of 75 does.
    auto octetsOfLines = [](const QString& folded) {
        QList<qsizetype> sizes;
        for (const QString& line : folded.split("\r\n"))
            sizes.append(line.toUtf8().size());
        return sizes;
    };
    EXPECT_EQ(foldedString(QString(75, 'x')), QString(75, 'x'));
    // One octet over the limit: 75, then the blank and the one that is left.
    EXPECT_EQ(octetsOfLines(foldedString(QString(76, 'x'))), (QList<qsizetype>{75, 2}));
    // Never a last line of the blank alone.
    EXPECT_EQ(octetsOfLines(foldedString(QString(149, 'x'))), (QList<qsizetype>{75, 75}));
    // 208 octets in all: 75, then 74 and 59, each with a blank in front.
    EXPECT_EQ(octetsOfLines(foldedString("SUMMARY:" + QString(200, 'x'))), (QList<qsizetype>{75, 75, 60}));
    // Multi-byte text folds between characters, at 75 octets or fewer.
    const QString text = "SUMMARY:" + QString::fromUtf8("Grüße aus 東京 😀 ").repeated(12);
    const QString folded = foldedString(text);
    QString joined = folded;
    joined.replace("\r\n ", "");
    EXPECT_EQ(joined, text);
    for (const QString& line : folded.split("\r\n")) {
        EXPECT_LE(line.toUtf8().size(), 75) << line.toStdString();
        EXPECT_FALSE(line.isEmpty() || line == " ");
        // A fold between the halves of a surrogate pair would leave each line with a lone half,
        // which toUtf8 replaces, so the line wouldn't come back as it was.
        EXPECT_EQ(QString::fromUtf8(line.toUtf8()), line); // whole characters only
    }
    // CRLF counts as one break, not two. Quotation marks and tabs stay as they are, while the bell
    // is dropped. A lone half must not swallow what follows it: the comma after the first one is
    // still escaped.
    const std::pair<QString, QString> escapes[] = {
        {"a,b;c", "a\\,b\\;c"},      {"C:\\new", "C:\\\\new"}, {"say \"hi\"", "say \"hi\""},
        {"one\ntwo\r\nthree\rfour", "one\\ntwo\\nthree\\nfour"}, {"tab\there", "tab\there"},
        {QString("bell") + QChar(7), "bell"},
        // Characters of two, three and four octets; a lone half of a pair is U+FFFD.
        {QString::fromUtf8("é, 東京; 😀\\"), QString::fromUtf8("é\\, 東京\\; 😀\\\\")},
        {QString("x") + QChar(0xD83D) + ",y" + QChar(0xDE00), QString::fromUtf8("x\uFFFD\\,y\uFFFD")},
    };
    for (const auto& [plain, escaped] : escapes)
        EXPECT_EQ(insertControlChars(plain), escaped) << plain.toStdString();
    // Only a lone half is text no encoding holds.
    for (const auto& [text, unencodable] : {std::pair{QString::fromUtf8("😀 é"), false}, std::pair{QString(QChar(0xDE00)), true}}) {
        VContentOutput out;
        out.appendEscaped(text);
        EXPECT_EQ(out.hasUnencodableText(), unencodable) << text.toStdString();
        VContentOutput plain;
        plain.append(text);
        EXPECT_EQ(plain.hasUnencodableText(), unencodable) << text.toStdString();
        // The two ways in can be compared because neither text holds a character that escaping
        // would change.
        EXPECT_EQ(plain.bytes(), out.bytes());
    }
}

TEST_F(VCalendarWriting, DateLines)
{
    using platform::CalendarDate;
    // The offset of three hours isn't Berlin's in March, so 10:00 becomes 07:00 UTC; the offset of
    // one hour is, so clock reading and zone name are kept. Midnight alone doesn't make a day: the
    // Paris one stays timed, and DayFormat gives VALUE=DATE. A date without a value gives no line
    // at all.
    const struct {
        CalendarDate date;
        const char* expected;
    } cases[] = {
        {CalendarDate::dateWithYear(2024, 3, 5, 10, 0, 0, QTimeZone::utc()), "DTSTART:20240305T100000Z\r\n"},
        {CalendarDate::dateWithYear(2024, 3, 5, 0, 0, 0, QTimeZone("Europe/Paris")), "DTSTART;TZID=Europe/Paris:20240305T000000\r\n"},
        {CalendarDate::dateWithYear(2024, 3, 5, 10, 30, 0, QTimeZone("Europe/Paris")), "DTSTART;TZID=Europe/Paris:20240305T103000\r\n"},
        {CalendarDate::dateWithYear(2024, 3, 5, 0, 0, 0, QTimeZone(), CalendarDate::DayFormat), "DTSTART;VALUE=DATE:20240305\r\n"},
        {CalendarDate::dateWithYear(2024, 3, 5, 10, 0, 0, QTimeZone(3 * 3600)), "DTSTART:20240305T070000Z\r\n"},
        // The user's offset at that moment: a time of the user's zone.
        {CalendarDate::dateWithYear(2024, 3, 5, 10, 0, 0, QTimeZone(3600)), "DTSTART;TZID=Europe/Berlin:20240305T100000\r\n"},
        {CalendarDate(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DyiCalendarConverter::stringRepresentationForDate(c.date, "DTSTART"), QString::fromLatin1(c.expected));
}

} // namespace
