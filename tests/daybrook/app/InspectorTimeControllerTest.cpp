/*
 * Exercises the inspector's time pane: the tests load a fixed set of items, show one, work its
 * fields, menus and steppers, and compare what is stored with what is displayed. span gives the
 * stored start and end and fields the displayed ones, which differ on purpose for all-day items. A
 * stepper click or a choice in the zone menu is followed by refresh before anything is read.
 * Within a loop, a case that changes an item either undoes it or has that item to itself. The
 * local zone is Berlin, and today is 10 March 2027.
 */
#include "DocumentDoubles.h"
#include "InspectorTimeFixture.h"

#include "Datefold/DyTimeFormatter.h"

#include "platform/ui/FixedFontMetrics.h"
#include "platform/ui/FontMetrics.h"

#include <QApplication>
#include <QLineEdit>

#include <functional>

namespace {

using Tag = InspectorTimeController::Tag;

// A time without a zone is on the local clock, one with a zone name keeps that zone, and bare
// dates make an all-day item whose end is the day after the last one covered. A recurid marks the
// replacement of one occurrence, so the uids R and P each name two elements: the occurrence of R
// at 08:00 on 3 March is moved to 14:00. 20 March 2027 lies between the American change to summer
// time on the 14th and the European one on the 28th.
const char* const kTimePaneItems =
    "<Appointment startTime=\"2027-03-10 10:00:00\" endTime=\"2027-03-10 11:30:00\" uid=\"T\"><summary>Talk</summary></Appointment>\n"
    "<Appointment startTime=\"2027-03-01\" endTime=\"2027-03-03\" uid=\"D\"><summary>Days</summary></Appointment>\n"
    "<Appointment startTime=\"2027-03-10 10:00:00 America/New_York\" endTime=\"2027-03-10 11:00:00 America/New_York\" uid=\"W\"/>\n"
    "<Appointment startTime=\"2027-03-20 10:00:00 America/New_York\" endTime=\"2027-03-20 11:00:00 America/New_York\" uid=\"M\"/>\n"
    "<Appointment startTime=\"2027-07-15 10:00:00 Australia/Sydney\" endTime=\"2027-07-15 11:00:00 Australia/Sydney\" uid=\"S\"/>\n"
    "<Appointment startTime=\"2027-03-10 10:00:00 Asia/Kathmandu\" endTime=\"2027-03-10 11:00:00 Asia/Kathmandu\" uid=\"K\"/>\n"
    "<Appointment startTime=\"2027-03-08 09:00:00\" endTime=\"2027-03-08 10:00:00\" uid=\"Mon\"/>\n"
    "<Appointment startTime=\"2027-03-10 09:00:00\" uid=\"E\"/>\n"
    "<Appointment startTime=\"2027-03-08 22:00:00\" endTime=\"2027-03-09 02:00:00\" uid=\"X\"/>\n"
    "<Appointment startTime=\"2027-03-08 22:00:00\" endTime=\"2027-03-10 00:00:00\" uid=\"Y\"/>\n"
    "<Appointment startTime=\"2027-03-04\" endTime=\"2027-03-06\" uid=\"DD\"/>\n"
    "<Appointment startTime=\"2027-03-10 09:30:00\" endTime=\"2027-03-10 10:00:00\" uid=\"H\"/>\n"
    "<Appointment startTime=\"2027-03-10 00:00:00\" endTime=\"2027-03-10 01:00:00\" uid=\"Z0\"/>\n"
    "<Appointment startTime=\"2027-03-10 23:00:00\" endTime=\"2027-03-10 23:30:00\" uid=\"Late\"/>\n"
    "<Appointment startTime=\"2027-03-10 10:50:00\" endTime=\"2027-03-10 11:00:00\" uid=\"Q\"/>\n"
    "<Appointment startTime=\"2005-03-27 01:00:00\" endTime=\"2005-03-27 01:30:00\" uid=\"Spring\"/>\n"
    "<Appointment startTime=\"2005-10-30 01:00:00\" endTime=\"2005-10-30 01:30:00\" uid=\"Fall\"/>\n"
    "<Appointment uid=\"None\"><summary>Someday</summary></Appointment>\n"
    "<Appointment uid=\"None2\"><summary>Someday</summary></Appointment>\n"
    "<Appointment uid=\"None3\"><summary>Someday</summary></Appointment>\n"
    "<Appointment startTime=\"2027-03-10 14:00:00\" endTime=\"2027-03-10 15:00:00\" uid=\"Alarm\">"
    "<reminders><Reminder unit=\"minutes\" value=\"15\" action=\"display\"/></reminders></Appointment>\n"
    "<Appointment startTime=\"2027-03-01 08:00:00\" endTime=\"2027-03-01 08:30:00\" uid=\"R\"><summary>Standup</summary>"
    "<recurrence frequence=\"daily\" interval=\"1\" until=\"2027-03-31\"/></Appointment>\n"
    "<Appointment startTime=\"2027-03-03 14:00:00\" endTime=\"2027-03-03 14:30:00\" recurid=\"2027-03-03 08:00:00\" "
    "uid=\"R\"><summary>Standup moved</summary></Appointment>\n"
    "<Appointment startTime=\"2027-03-02 08:00:00\" endTime=\"2027-03-02 08:30:00\" uid=\"P\"><summary>Daily</summary>"
    "<recurrence frequence=\"daily\" interval=\"1\" until=\"2027-03-31\"/></Appointment>\n"
    "<Appointment startTime=\"2027-03-05 14:00:00\" endTime=\"2027-03-05 14:30:00\" recurid=\"2027-03-05 08:00:00\" "
    "uid=\"P\"><summary>Daily moved</summary></Appointment>\n";

class InspectorTimeControllerTest : public InspectorTimeFixture {
public:
    // Each test starts from a freshly loaded set, so changes need undoing only within a test.
    void SetUp() override { setUpItems(QString::fromLatin1(kTimePaneItems)); }

    platform::UndoManager& undo() const { return *m_document->undoManager(); }
    // The title of the local entry begins with two spaces, so expected titles and lookups by title
    // have to carry them too.
    QString zoneTitle() const { return m_pane->timezoneButton->titleOfSelectedItem(); }
};

// ================= Showing and committing

TEST_F(InspectorTimeControllerTest, TheFieldsShowTheItemsOwnWallClockTimes)
{
    struct Case {
        const char* uid;
        const char* fields;
        int tag;
        const char* zone;
    };
    // New York is at UTC-5 on 10 March 2027 and at UTC-4 on 20 March, while Berlin is at UTC+1 on
    // both days. W and M together catch an offset taken from the wrong date: it would show W at
    // 11:00 or M at 09:00 instead of 10:00.
    const Case cases[] = {
        {"T", "2027-03-10 10:00 / 2027-03-10 11:30", Tag::HourTag, "  Local Time"},
        // An all-day item shows the last day it covers.
        {"D", "2027-03-01 00:00 / 2027-03-02 00:00", Tag::AllDayTag, "  Local Time"},
        // Six hours west of Berlin today, five at the item's date (the
        // American clocks change first): its own times either way.
        {"W", "2027-03-10 10:00 / 2027-03-10 11:00", Tag::HourTag, "America/New_York"},
        {"M", "2027-03-20 10:00 / 2027-03-20 11:00", Tag::HourTag, "America/New_York"},
        // Winter in Sydney while summer time there today; an abbreviation the
        // zone menu does not know shows "Local Time".
        {"S", "2027-07-15 10:00 / 2027-07-15 11:00", Tag::HourTag, "  Local Time"},
        {"K", "2027-03-10 10:00 / 2027-03-10 11:00", Tag::HourTag, "  Local Time"},
        // No end: the end fields show the start.
        {"E", "2027-03-10 09:00 / 2027-03-10 09:00", Tag::HourTag, "  Local Time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        InspectorTimeController& pane = show(item(c.uid));
        EXPECT_EQ(fields(), QString::fromLatin1(c.fields));
        EXPECT_EQ(pane.selectedDurationType(), c.tag);
        EXPECT_EQ(zoneTitle(), QString::fromLatin1(c.zone));
        // Committing what is shown changes nothing.
        const QString before = span(item(c.uid));
        const int undoLevels = undo().canUndo() ? 1 : 0;
        // Both commits read the fields back into the item. For D the end field shows 2027-03-02
        // while 2027-03-03 is stored, so a commit that took the shown day as it stands would
        // shorten the item by a day.
        pane.updateTimeValues();
        pane.updateEndDate();
        refresh();
        EXPECT_EQ(span(item(c.uid)), before);
        EXPECT_EQ(undo().canUndo() ? 1 : 0, undoLevels);
    }
    // The clock of an item without end shows only its start.
    show(item("E"));
    EXPECT_FALSE(m_pane->clockView->endDate().isValid());
    EXPECT_TRUE(m_pane->clockView->drawStartHandle());
    // "Exact duration" shows the all-day item's end as stored.
    show(item("D"));
    // The end field goes from 2027-03-02, the last day covered, to 2027-03-03, the stored
    // exclusive end. Only the display changes; the stored span stays as it was.
    choose(Tag::ExactTag);
    EXPECT_EQ(fields(), QStringLiteral("2027-03-01 00:00 / 2027-03-03 00:00"));
    EXPECT_EQ(span(item("D")), QStringLiteral("2027-03-01 - 2027-03-03"));
}

TEST_F(InspectorTimeControllerTest, ANewStartKeepsTheLengthAndTheZoneAndMovesTheWindowAlong)
{
    struct Case {
        const char* uid;
        const char* field; // "start time" or "start date"
        QString typed;
        const char* stored;
        QStringList posted;
    };
    // The end follows the start by the item's length: T runs an hour and a half, so a start at
    // 14:30 gives an end at 16:00. DD has dates only and keeps its two days, and W and K keep
    // their zone on both ends.
    const Case cases[] = {
        {"T", "start time", QStringLiteral("14:30"), "2027-03-10 14:30:00 - 2027-03-10 16:00:00", {"DateSelected", "EventSelected"}},
        {"Mon", "start date", QString(), "2027-03-09 09:00:00 - 2027-03-09 10:00:00", {"DateSelected", "EventSelected"}},
        {"DD", "start date", QString(), "2027-03-05 - 2027-03-07", {"DateSelected", "EventSelected"}},
        {"W", "start time", QStringLiteral("11:00"),
         "2027-03-10 11:00:00 America/New_York - 2027-03-10 12:00:00 America/New_York", {"DateSelected", "EventSelected"}},
        {"K", "start time", QStringLiteral("11:00"),
         "2027-03-10 11:00:00 Asia/Kathmandu - 2027-03-10 12:00:00 Asia/Kathmandu", {"DateSelected", "EventSelected"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        InspectorTimeController& pane = show(item(c.uid));
        // Compared as a QByteArray, because two plain character pointers would be compared by
        // address and not by text.
        if (QByteArray(c.field) == "start time") {
            type(pane.startTimeField, c.typed);
        } else {
            // The next day, as the month picker sets it.
            const platform::CalendarDate next = value(pane.startDateField).dateByAddingYears(0, 0, 1, 0, 0, 0);
            // The field gets the new day first and the pane is told by hand afterwards, so that it
            // finds the field already up to date. For the item on 8 March this is 9 March, with
            // 09:00 kept.
            pane.startDateField->setObjectValue(platform::toVariant(next));
            pane.didSetObjectValue(next, pane.startDateField);
            refresh();
        }
        EXPECT_EQ(span(item(c.uid)), QString::fromLatin1(c.stored));
        // The lists are compared in order: the date has to be announced before the item.
        EXPECT_EQ(m_posted, c.posted);
        // One undo step brings the old times back.
        undo().undo();
        EXPECT_NE(span(item(c.uid)), QString::fromLatin1(c.stored));
    }
    // A new end alone posts nothing.
    InspectorTimeController& pane = show(item("T"));
    // The undo in the loop put T back to 10:00, so the typed end makes it two hours long from the
    // old start.
    type(pane.endTimeField, QStringLiteral("12:00"));
    EXPECT_EQ(span(item("T")), QStringLiteral("2027-03-10 10:00:00 - 2027-03-10 12:00:00"));
    EXPECT_TRUE(m_posted.isEmpty()) << m_posted.join(u',').toStdString();
}

TEST_F(InspectorTimeControllerTest, AnotherZoneKeepsTheWallClockReadingAtTheItemsDate)
{
    InspectorTimeController& pane = show(item("M"));
    // On that day 10:00 in New York is 14:00 UTC and 10:00 in Tokyo is 01:00 UTC. The choice
    // therefore moves the item in time and keeps only what the clock reads.
    pane.timezoneButton->chooseItemAtIndex(pane.timezoneButton->indexOfItemWithTitle(QStringLiteral("Asia/Tokyo")));
    refresh();
    EXPECT_EQ(span(item("M")), QStringLiteral("2027-03-20 10:00:00 Asia/Tokyo - 2027-03-20 11:00:00 Asia/Tokyo"));
    EXPECT_EQ(zoneTitle(), QStringLiteral("Asia/Tokyo"));
    // Back to New York: the same wall-clock reading, now an hour off Tokyo's by the clock change there.
    pane.timezoneButton->chooseItemAtIndex(pane.timezoneButton->indexOfItemWithTitle(QStringLiteral("America/New_York")));
    refresh();
    EXPECT_EQ(span(item("M")), QStringLiteral("2027-03-20 10:00:00 America/New_York - 2027-03-20 11:00:00 America/New_York"));
}

// The local zone, chosen by its own entry or by "Local Time", puts an item
// kept in another zone onto the local clock at the same wall-clock reading;
// it is then stored without zone.
TEST_F(InspectorTimeControllerTest, LocalTimePutsAnItemOntoTheLocalClock)
{
    struct Case {
        const char* uid;
        const char* entry;
        const char* before;
        const char* after;
    };
    // Where before and after are equal, the choice must leave the item untouched; the check of a
    // later edit is skipped for that case.
    const Case cases[] = {
        {"M", "  Local Time", "2027-03-20 10:00:00 America/New_York - 2027-03-20 11:00:00 America/New_York",
         "2027-03-20 10:00:00 - 2027-03-20 11:00:00"},
        {"W", "Europe/Berlin", "2027-03-10 10:00:00 America/New_York - 2027-03-10 11:00:00 America/New_York",
         "2027-03-10 10:00:00 - 2027-03-10 11:00:00"},
        // A zone the menu cannot name shows "Local Time"; chosen, it goes local.
        {"K", "  Local Time", "2027-03-10 10:00:00 Asia/Kathmandu - 2027-03-10 11:00:00 Asia/Kathmandu",
         "2027-03-10 10:00:00 - 2027-03-10 11:00:00"},
        // An item on the local clock stays as it is.
        {"T", "  Local Time", "2027-03-10 10:00:00 - 2027-03-10 11:30:00", "2027-03-10 10:00:00 - 2027-03-10 11:30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        InspectorTimeController& pane = show(item(c.uid));
        ASSERT_EQ(span(item(c.uid)), QString::fromLatin1(c.before));
        const int index = pane.timezoneButton->indexOfItemWithTitle(QString::fromLatin1(c.entry));
        // Stops here when the menu has no entry of that title, before the index is used for a
        // choice.
        ASSERT_GE(index, 0);
        pane.timezoneButton->chooseItemAtIndex(index);
        refresh();
        EXPECT_EQ(span(item(c.uid)), QString::fromLatin1(c.after));
        // Whether the local zone was chosen by its name or by the local entry, the menu settles on
        // the local title.
        EXPECT_EQ(zoneTitle(), QStringLiteral("  Local Time"));
        // Sixteen characters are the start's date and time to the minute, such as "2027-03-20
        // 10:00". The rest is written differently by fields and span and cannot be compared
        // directly.
        EXPECT_EQ(fields().left(16), QString::fromLatin1(c.after).left(16));
        // Edited later, it stays on the local clock.
        if (QByteArray(c.before) != c.after) {
            type(pane.startTimeField, QStringLiteral("12:00"));
            EXPECT_FALSE(Event::hasOwnTimeZone(item(c.uid)->storedStartTime()));
            // Takes back the typed 12:00 first, so that the next undo is the one for the zone.
            undo().undo();
            // One undo step takes it back into its zone.
            undo().undo();
            EXPECT_EQ(span(item(c.uid)), QString::fromLatin1(c.before));
            refresh();
            EXPECT_EQ(fields().left(16), QString::fromLatin1(c.before).left(16));
        }
    }
}

TEST_F(InspectorTimeControllerTest, ALockedItemDisablesEveryControlButTheClock)
{
    const auto locked = item("T");
    // Locked before it is shown, so the pane has to read the lock while it sets up its controls.
    locked->lock();
    InspectorTimeController& pane = show(locked);
    // The controls are of different classes, so the list names their common base; a bare braced
    // list would have no single type to deduce.
    for (platform::HostedView* control : std::initializer_list<platform::HostedView*>{
             pane.durationType, pane.startDateField, pane.endDateField, pane.startDateButton, pane.endDateButton,
             pane.startTimeField, pane.endTimeField, pane.startTimeStepper, pane.endTimeStepper, pane.timezoneButton})
        EXPECT_FALSE(control->isEnabled()) << control->className().toStdString();
    locked->unlock();
    // D comes in between so that T is shown afresh. The controls have to come back once the lock
    // is gone and not stay disabled from the first showing.
    show(item("D"));
    show(locked);
    EXPECT_TRUE(pane.timezoneButton->isEnabled());
    EXPECT_TRUE(pane.startTimeField->isEnabled());
}

// ================= Duration types

TEST_F(InspectorTimeControllerTest, DurationTypesConvertTheTimes)
{
    // The steps of a case run one after another on the same item, and stored is the span expected
    // right after that choice.
    struct Step {
        int tag;
        const char* stored;
    };
    struct Case {
        const char* uid;
        std::vector<Step> steps;
    };
    // The stored end of an all-day item is exclusive, so T, on 10 March alone, ends on the 11th. X
    // ends at 02:00 on 9 March and is stored up to the 10th. Y ends at midnight on 10 March, and
    // the conversion counts that day too, hence the 11th. D has no times to remember, so "Hour
    // duration" gives it noon to one on its first day.
    const Case cases[] = {
        // All day remembers the times; back to "Hour duration" gives them again, twice.
        {"T",
         {{Tag::AllDayTag, "2027-03-10 - 2027-03-11"},
          {Tag::HourTag, "2027-03-10 10:00:00 - 2027-03-10 11:30:00"},
          {Tag::AllDayTag, "2027-03-10 - 2027-03-11"},
          {Tag::HourTag, "2027-03-10 10:00:00 - 2027-03-10 11:30:00"}}},
        {"X", {{Tag::AllDayTag, "2027-03-08 - 2027-03-10"}}},
        {"Y", {{Tag::AllDayTag, "2027-03-08 - 2027-03-11"}}},
        {"D", {{Tag::HourTag, "2027-03-01 12:00:00 - 2027-03-01 13:00:00"}}},
        // The end read on the start's day lies before the start: no end (type 0).
        {"X", {{Tag::HourTag, "2027-03-08 22:00:00 - 2027-03-08 02:00:00"}}},
        // Without rule or reminders "No duration" asks nothing; back with the saved times.
        {"T", {{Tag::NoneTag, "none - none"}, {Tag::HourTag, "2027-03-10 10:00:00 - 2027-03-10 11:30:00"}}},
        // An exact item shows all fields in "Exact duration", nothing else.
        {"T", {{Tag::ExactTag, "2027-03-10 10:00:00 - 2027-03-10 11:30:00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        const QString before = span(item(c.uid));
        show(item(c.uid));
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.tag);
            choose(step.tag);
            // No item here has a rule or reminders, so even "No duration" has to go through
            // without a question.
            EXPECT_TRUE(openAlerts().isEmpty());
            EXPECT_EQ(span(item(c.uid)), QString::fromLatin1(step.stored));
        }
        // A case may have made several steps, so this goes on until the old span is back. The test
        // of canUndo ends the loop when that never happens, and the expectation below reports it.
        while (undo().canUndo() && span(item(c.uid)) != before)
            undo().undo();
        EXPECT_EQ(span(item(c.uid)), before);
        show(item("E")); // another item: the saved times go
    }
    // The menu's title of the selected type is the item's length.
    show(item("T"));
    EXPECT_EQ(m_pane->durationType->titleOfSelectedItem().trimmed(), QStringLiteral("1 hour 30 minutes"));
}

TEST_F(InspectorTimeControllerTest, TimelessItemsGetTodayOrTheCurrentMoment)
{
    // Each case has an item of its own, since the choice gives it times and nothing here takes
    // them back.
    struct Case {
        const char* uid;
        QTime now;
        int tag;
        const char* stored;
    };
    // All day takes the current date, with the next day as the exclusive end. For the hour type,
    // start and end are both the current moment, so the second item comes out with no length at
    // all; only the hour after midnight is treated differently.
    const Case cases[] = {
        {"None", QTime(15, 10), Tag::AllDayTag, "2027-03-10 - 2027-03-11"},
        {"None2", QTime(15, 10), Tag::HourTag, "2027-03-10 15:10:00 - 2027-03-10 15:10:00"},
        // At midnight's hour: noon to one.
        {"None3", QTime(0, 20), Tag::HourTag, "2027-03-10 12:00:00 - 2027-03-10 13:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        // Has to stand before the item is shown and the type chosen, because the new times are
        // taken from the current moment. It is given in Berlin time, so that 00:20 falls on 10
        // March on the local clock.
        platform::FixedClock now(QDateTime(QDate(2027, 3, 10), c.now, QTimeZone("Europe/Berlin")));
        const auto timeless = item(c.uid);
        show(timeless);
        choose(c.tag);
        EXPECT_EQ(span(timeless), QString::fromLatin1(c.stored));
    }
}

TEST_F(InspectorTimeControllerTest, NoDurationAsksBeforeRulesRemindersAndOtherOccurrencesGo)
{
    // replacement picks which of the two elements with the same uid is shown: the series itself or
    // its one replaced occurrence.
    struct Case {
        const char* uid;
        bool replacement;
        const char* message;
        const char* button;
        std::function<void(InspectorTimeControllerTest&)> check;
    };
    // The order counts: the first case cancels and so leaves R its rule, without which the second
    // case would not be asked the same question.
    const Case cases[] = {
        {"R", false, "Removing start and end time will also remove all other occurrences of this event", "Cancel",
         [](InspectorTimeControllerTest& t) {
             // "No duration" was already chosen in the menu when the sheet came up, so Cancel has
             // to put the menu back on the item's type as well as leave the item alone.
             EXPECT_TRUE(t.item("R")->recurrence());
             EXPECT_EQ(t.m_pane->selectedDurationType(), Tag::HourTag);
         }},
        {"R", false, "Removing start and end time will also remove all other occurrences of this event", "Change",
         [](InspectorTimeControllerTest& t) {
             EXPECT_FALSE(t.item("R")->recurrence());
             EXPECT_EQ(span(t.item("R")), QStringLiteral("none - none"));
             EXPECT_FALSE(t.item(QStringLiteral("R"), true)) << "the replacement went";
             // One undo brings rule, times and replacement back.
             t.undo().undo();
             // Rule, times and replacement were removed as one step. With a step for each, this
             // single undo would leave the series half restored.
             EXPECT_TRUE(t.item("R")->recurrence());
             EXPECT_EQ(span(t.item("R")), QStringLiteral("2027-03-01 08:00:00 - 2027-03-01 08:30:00"));
             EXPECT_TRUE(t.item(QStringLiteral("R"), true));
         }},
        {"Alarm", false, "Removing start and end time will also remove all alarms of this event", "Change",
         [](InspectorTimeControllerTest& t) {
             EXPECT_TRUE(t.item("Alarm")->reminders().empty());
             EXPECT_EQ(span(t.item("Alarm")), QStringLiteral("none - none"));
         }},
        {"P", true, "Removing start and end time will also remove all other occurrences of this event", "Change",
         [](InspectorTimeControllerTest& t) {
             // The series became one timeless item with the occurrence's contents.
             EXPECT_FALSE(t.item(QStringLiteral("P"), true));
             const auto single = t.item("P");
             // Leaves this check when there is no such item, before the pointer is used.
             ASSERT_TRUE(single);
             EXPECT_FALSE(single->recurrence());
             EXPECT_EQ(span(single), QStringLiteral("none - none"));
             // The contents come from the occurrence that was shown, "Daily moved", and not from
             // the series, whose summary is "Daily".
             EXPECT_EQ(single->summary()->string(), QStringLiteral("Daily moved"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uid) + " " + c.button);
        show(item(QString::fromLatin1(c.uid), c.replacement));
        choose(Tag::NoneTag);
        const auto alerts = openAlerts();
        // Exactly one sheet has to be open before the first one is taken from the list.
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0]->informativeText(), QString::fromLatin1(c.message));
        ASSERT_TRUE(pressAlertButton(alerts[0], QString::fromLatin1(c.button)));
        // The sheet goes away only as events are handled, so the loop runs until none is open.
        // Reading the item straight after the press could still find it as it was before the
        // answer.
        ASSERT_TRUE(runUntil([] { return openAlerts().isEmpty(); }));
        refresh();
        c.check(*this);
    }
}

// A shared calendar is fetched and locked on its server before its item
// changes; a server that refuses leaves the item as it was and the menu on
// the item's type.
TEST_F(InspectorTimeControllerTest, ARefusedChangeLeavesTheItemAndTheMenuAsTheyWere)
{
    const auto server = std::make_shared<PublishingDouble>();
    // The test keeps its own reference to the double, to set its answer and to read the calls it
    // recorded.
    PublishingDouble& publishing = *server;
    // This value makes the double refuse; the last part of the test sets 0 to make it agree.
    publishing.code = 7;
    DyAuthenticationController::setSharedController(server);
    // A shared_ptr made from a null pointer and a deleter still runs the deleter, so the double is
    // uninstalled on each way out of the test, a fatal assertion included.
    const std::shared_ptr<void> uninstall(nullptr, [](void*) { DyAuthenticationController::setSharedController(nullptr); });
    m_document->calendar()->setSharedEditing(true);
    struct Case {
        const char* uid;
        const char* what;
        std::function<void(InspectorTimeControllerTest&)> change;
    };
    // Returns a closure with its own copy of tag, since the parameter is gone by the time the case
    // runs.
    const auto chosen = [](int tag) { return [tag](InspectorTimeControllerTest& t) { t.choose(tag); }; };
    // The cases take the separate ways into a change: the duration menu, a typed time, the zone
    // menu and the answer to a sheet. T can serve three times without undoing, because a refused
    // change must leave it as it was.
    const Case cases[] = {
        {"T", "all day", chosen(Tag::AllDayTag)},
        {"T", "no duration", chosen(Tag::NoneTag)},
        {"D", "hour duration", chosen(Tag::HourTag)},
        {"T", "a typed start", [](InspectorTimeControllerTest& t) { t.type(t.m_pane->startTimeField, QStringLiteral("14:30")); }},
        {"W", "another zone",
         [](InspectorTimeControllerTest& t) {
             t.m_pane->timezoneButton->chooseItemAtIndex(t.m_pane->timezoneButton->indexOfItemWithTitle(QStringLiteral("Asia/Tokyo")));
             t.refresh();
         }},
        {"R", "the sheet's Change",
         [](InspectorTimeControllerTest& t) {
             t.choose(Tag::NoneTag);
             const auto alerts = openAlerts();
             ASSERT_EQ(alerts.size(), 1);
             ASSERT_TRUE(pressAlertButton(alerts[0], QStringLiteral("Change")));
             ASSERT_TRUE(runUntil([] { return openAlerts().isEmpty(); }));
             t.refresh();
             // Checked here because the span compared in the loop covers only the times and would
             // not show a lost rule or replacement.
             EXPECT_TRUE(t.item("R")->recurrence());
             EXPECT_TRUE(t.item(QStringLiteral("R"), true));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = span(item(c.uid));
        InspectorTimeController& pane = show(item(c.uid));
        // Noted beside the stored span, since the control itself was already changed when the
        // refusal came and the pane has to return to its old reading.
        const QString shownBefore = fields();
        const int tag = pane.selectedDurationType();
        publishing.calls.clear();
        c.change(*this);
        // One request and no more: a refused lock must not be followed by another attempt or by
        // any other call.
        EXPECT_EQ(publishing.calls, QStringList{"lock Work"});
        EXPECT_EQ(span(item(c.uid)), before);
        EXPECT_EQ(pane.selectedDurationType(), tag);
        EXPECT_EQ(fields(), shownBefore);
        // A refused change must not leave an empty step behind. The whole document can be asked,
        // because no case before this one succeeded either.
        EXPECT_FALSE(undo().canUndo());
    }
    // The server agrees: the calendar is locked and the item changes.
    publishing.code = 0;
    show(item("T"));
    publishing.calls.clear();
    choose(Tag::AllDayTag);
    // The same request goes out as in the refused cases; only the answer differs.
    EXPECT_EQ(publishing.calls, QStringList{"lock Work"});
    EXPECT_EQ(span(item("T")), QStringLiteral("2027-03-10 - 2027-03-11"));
    EXPECT_EQ(m_pane->selectedDurationType(), Tag::AllDayTag);
}

// ================= Keys, steppers and validation

TEST_F(InspectorTimeControllerTest, ArrowKeysStepTheHoursMinutesAndDayHalf)
{
    // caret is an index into the five characters of a time such as 10:50, where 0 lies in the
    // hours and 4 in the minutes.
    struct Case {
        const char* uid;
        bool end;
        qsizetype caret;
        bool up;
        const char* stored;
    };
    // Minutes go to the next quarter rather than by a plain fifteen: Q goes up from 10:50 to
    // 11:00, and T down from 10:00 to 09:45. A moved start carries the end along, so Q still lasts
    // ten minutes. The end of H goes from 10:00 to 09:00, which is before its start at 09:30, so
    // the item becomes 09:00 to 09:30.
    const Case cases[] = {
        {"Q", false, 4, true, "2027-03-10 11:00:00 - 2027-03-10 11:10:00"},
        {"H", false, 0, true, "2027-03-10 10:30:00 - 2027-03-10 11:00:00"},
        {"T", false, 4, false, "2027-03-10 09:45:00 - 2027-03-10 11:15:00"},
        // The end's hours before the start: the item ends at its old start.
        {"H", true, 0, false, "2027-03-10 09:00:00 - 2027-03-10 09:30:00"},
        // The end past midnight in "Hour duration": exact, on the next day.
        {"Late", true, 0, true, "2027-03-10 23:00:00 - 2027-03-11 00:30:00"},
        // Across the missing hour and the doubled hour of Berlin's clock changes.
        {"Spring", false, 0, true, "2005-03-27 03:00:00 - 2005-03-27 03:30:00"},
        {"Fall", false, 0, true, "2005-10-30 02:00:00 - 2005-10-30 02:30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uid) + (c.end ? " end" : " start"));
        const QString before = span(item(c.uid));
        InspectorTimeController& pane = show(item(c.uid));
        arrow(c.end ? static_cast<platform::TextField*>(pane.endTimeField) : pane.startTimeField, c.caret, c.up);
        EXPECT_EQ(span(item(c.uid)), QString::fromLatin1(c.stored));
        // Where a key moved both the start and the end, a single undo still has to bring back the
        // two of them.
        undo().undo();
        EXPECT_EQ(span(item(c.uid)), before);
    }
    EXPECT_EQ(m_pane->selectedDurationType(), Tag::HourTag);
}

TEST_F(InspectorTimeControllerTest, TwelveHourTextSwitchesTheDayHalfAtTheDesignator)
{
    InspectorTimeController& pane = show(item("T"));
    // 10:15 in the morning, in the 12-hour form.
    const platform::CalendarDate quarter = value(pane.startTimeField).dateByAddingYears(0, 0, 0, 0, 15, 0);
    pane.startTimeField->setFormatter(std::make_shared<DyTimeFormatter>(QStringLiteral("%I:%M %p"), false));
    // Set after the formatter was exchanged, so that the text is built in the new form. The
    // assertion below fixes the character positions the caret relies on.
    pane.startTimeField->setObjectValue(platform::toVariant(quarter));
    ASSERT_EQ(pane.startTimeField->stringValue(), QStringLiteral("10:15 AM"));
    focus(pane.startTimeField);
    // The day has only two halves, so up and down both lead from 10:15 to 22:15.
    for (bool up : {true, false}) {
        // Index 6 of "10:15 AM" lies right before the A, so the step concerns the designator and
        // not the minutes.
        pane.startTimeField->currentEditor()->setSelectedRange(platform::TextRange{6, 0});
        pane.skipTimeForObject(up ? 1 : -1, pane.startTimeField);
        // Only the time of day is compared; the day on which the value falls after a step is left
        // open.
        EXPECT_EQ(text(value(pane.startTimeField), "%H:%M"), QStringLiteral("22:15"));
        // Takes off twelve hours, so that the second pass starts at 10:15 in the morning again.
        pane.startTimeField->setObjectValue(platform::toVariant(value(pane.startTimeField).dateByAddingYears(0, 0, 0, -12, 0, 0)));
    }
}

TEST_F(InspectorTimeControllerTest, SteppersStepTheTimeOfDay)
{
    // After another item became the inspected one, the first click moves the
    // start an hour and focuses its hours.
    InspectorTimeController& pane = show(item("T"));
    pane.startTimeStepper->stepUp();
    refresh();
    EXPECT_EQ(span(item("T")), QStringLiteral("2027-03-10 11:00:00 - 2027-03-10 12:30:00"));
    EXPECT_EQ(panel().firstResponder(), pane.startTimeField);
    // A selection that starts at 0 lies in the hours, the part that the click has just stepped.
    EXPECT_EQ(pane.startTimeField->currentEditor()->selectedRange().location, 0);
    // Down from 00:00 at the stepper's minimum: a quarter hour into the day before.
    show(item("Z0"));
    // Z0 lasts an hour, so with the start at 23:45 the end goes to 00:45: the start leaves 10
    // March while the end stays on it.
    pane.startTimeStepper->stepDown();
    refresh();
    EXPECT_EQ(span(item("Z0")), QStringLiteral("2027-03-09 23:45:00 - 2027-03-10 00:45:00"));
    // With the minutes selected a click steps a quarter hour.
    show(item("H"));
    focus(pane.endTimeField);
    // Characters 3 and 4 of "10:00" are the minutes. They have to be selected before the click,
    // since the selection decides the size of the step; the end then goes to 10:15.
    pane.endTimeField->currentEditor()->setSelectedRange(platform::TextRange{3, 2});
    pane.endTimeStepper->stepUp();
    refresh();
    EXPECT_EQ(span(item("H")), QStringLiteral("2027-03-10 09:30:00 - 2027-03-10 10:15:00"));
    // Across the missing hour: 01:00 and an hour on the wall clock is 03:00.
    show(item("Spring"));
    // Berlin's clocks went from 02:00 straight to 03:00 on that day. The half hour between start
    // and end is kept, so the end goes from 01:30 to 03:30.
    pane.startTimeStepper->stepUp();
    refresh();
    EXPECT_EQ(span(item("Spring")), QStringLiteral("2005-03-27 03:00:00 - 2005-03-27 03:30:00"));
}

TEST_F(InspectorTimeControllerTest, TypedTimesAreStoredAsTypedAlsoOnClockChangeDays)
{
    // Ten o'clock is nine hours after midnight on 27 March 2005 and eleven hours after it on 30
    // October. A time worked out by adding ten hours to midnight would come out as 11:00 or 09:00.
    // The end has to keep its half hour as well and reads 10:30.
    for (const char* uid : {"Spring", "Fall"}) {
        SCOPED_TRACE(uid);
        InspectorTimeController& pane = show(item(uid));
        type(pane.startTimeField, QStringLiteral("10:00"));
        EXPECT_EQ(text(item(uid)->storedStartTime(), "%H:%M"), QStringLiteral("10:00"));
        EXPECT_EQ(text(item(uid)->storedEndTime(), "%H:%M"), QStringLiteral("10:30"));
    }
}

TEST_F(InspectorTimeControllerTest, AnEndBeforeTheStartIsRefused)
{
    InspectorTimeController& pane = show(item("T"));
    // An hour before the start at 10:00 gives 09:00, which is too early for an end.
    EXPECT_FALSE(pane.controlIsValidObject(pane.endTimeField,
                                           platform::toVariant(value(pane.startTimeField).dateByAddingYears(0, 0, 0, -1, 0, 0))));
    // The present end passes, so the refusal above is about the order of the times and not about
    // the field.
    EXPECT_TRUE(pane.controlIsValidObject(pane.endTimeField, platform::toVariant(value(pane.endTimeField))));
    EXPECT_FALSE(pane.controlIsValidObject(pane.startTimeField, QVariant()));
    // Typing is stricter than stepping: an arrow key that takes the end before the start shifts
    // the item, while a typed 09:00 is refused and the stored times stay.
    type(pane.endTimeField, QStringLiteral("09:00"));
    EXPECT_EQ(span(item("T")), QStringLiteral("2027-03-10 10:00:00 - 2027-03-10 11:30:00"));
    EXPECT_EQ(panel().firstResponder(), pane.endTimeField) << "the entry stays for correction";
}

// ================= Layout

TEST_F(InspectorTimeControllerTest, TheFieldsFitTheirTextAndTheHeightFollowsTheShownControls)
{
    // Metrics a few points wider than the drawn text, which leave more than 10 points.
    const platform::TextField probe;
    const QString date = QStringLiteral("10/03/2027");
    const double font = probe.lineEdit()->font().pointSizeF();
    // The advance is a width per character and per point of font size. Multiplied by the ten
    // characters and the font size again, it gives the drawn width plus 5 points, which dateText
    // rounds up.
    const double advance = (probe.drawnWidthOfString(date) + 5) / (date.size() * font);
    // Installed before the item is shown, so that the layout measures with it. The previous
    // metrics are kept, because they are shared and have to be put back at the end.
    const auto previous = platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(advance));
    InspectorTimeController& pane = show(item("T"));
    // The widths are worked out for ten characters, so a field showing a date of another length
    // would make the figures below meaningless.
    ASSERT_EQ(pane.startDateField->stringValue().size(), date.size());
    const double dateText = std::ceil(date.size() * advance * font);
    const double inset = pane.startDateField->textInset();
    // The field is as wide as its text plus 4 points of margin and its own inset, and the button
    // follows 2 points behind it.
    EXPECT_EQ(pane.startDateField->frame().size.width, dateText + 4 + inset);
    EXPECT_EQ(pane.startDateButton->frame().origin.x, pane.startDateField->frame().maxX() + 2);
    EXPECT_EQ(pane.endDateField->frame().size.width, dateText + 4 + inset);
    const double full = pane.contentView()->frame().size.height;
    // The timed item needs the pane's greatest height, and the shorter forms below are measured
    // against it.
    EXPECT_EQ(full, pane.maxSize().height);
    const QImage timed = pane.contentView()->renderToImage(pane.contentView()->bounds(), 1.0, platform::Color::whiteColor());
    uitest::savePNG(timed, QStringLiteral("time-pane-hour"));
    // All day: the band under the dates goes.
    show(item("D"));
    EXPECT_LT(pane.contentView()->frame().size.height, full);
    // The distance from the zone menu's lower edge to the bottom of the full pane is the margin.
    // The same margin has to follow the lowest control still shown, here the end date.
    EXPECT_EQ(pane.contentView()->frame().size.height, pane.endDateField->frame().maxY() + (full - pane.timezoneButton->frame().maxY()));
    const QImage allDay = pane.contentView()->renderToImage(pane.contentView()->bounds(), 1.0, platform::Color::whiteColor());
    uitest::savePNG(allDay, QStringLiteral("time-pane-all-day"));
    // Samples a pixel just above the bottom edge near the left side, where the plain background
    // has to show and nothing left over from the hidden band.
    EXPECT_TRUE(uitest::pixelIs(allDay, 4, int(allDay.height()) - 2, platform::Color::whiteColor(), 16));
    show(item("None"));
    // For an item without times the duration menu is the lowest control, so the same margin is
    // counted from its lower edge.
    EXPECT_EQ(pane.contentView()->frame().size.height,
              pane.durationType->frame().maxY() + (full - pane.timezoneButton->frame().maxY()));
    const QImage none = pane.contentView()->renderToImage(pane.contentView()->bounds(), 1.0, platform::Color::whiteColor());
    uitest::savePNG(none, QStringLiteral("time-pane-none"));
    platform::FontMetrics::setShared(previous);
}

TEST_F(InspectorTimeControllerTest, ASlackOfTenPointsOrLessChangesNothing)
{
    // Text that leaves 8 points beside the field's inset and the 4 points of
    // the margin in the 96 points of the date fields.
    const double font = QApplication::font().pointSizeF();
    // The day of T's start in the form of the date field, so that its length can stand for the
    // text shown there.
    const QString date = platform::CalendarDate::dateWithYear(2027, 3, 10, 0, 0, 0).descriptionWithCalendarFormat(
        QStringLiteral("%d/%m/%Y"));
    const double inset = platform::TextField().textInset();
    // The text gets what is left of 96 points after 4 of margin, the inset and 8 of slack;
    // dividing by the characters and the font size turns that into the advance. With 8 points to
    // spare, not more than ten, the field has to keep its 96 points.
    const double advance = (96 - 4 - inset - 8) / (date.size() * font);
    const auto previous = platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(advance));
    InspectorTimeController& pane = show(item("T"));
    ASSERT_EQ(pane.startDateField->stringValue().size(), date.size());
    EXPECT_EQ(pane.startDateField->frame().size.width, 96);
    // With the width of the field unchanged, the button has to stay in its place too.
    EXPECT_EQ(pane.startDateButton->frame().origin.x, 182);
    // Puts the shared metrics back, so that later tests do not measure with this advance.
    platform::FontMetrics::setShared(previous);
}

} // namespace
