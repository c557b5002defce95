/*
 * Checks which overdue calendar items are carried forward to today, and what happens to their
 * times, reminders and stored data. The first group of tests calls OverdueItemMover on single
 * items: a setting is turned on, an item is dated against a fixed clock, and the rule, the
 * computed times and the result of the move are compared. The second group writes calendars with
 * repeating appointments; there the model's build makes the move, turning one occurrence into a
 * stored replacement while the series keeps its start. Settings and the alarm controller are
 * shared by the whole process, so the fixtures clear what they set.
 */
#include "CalendarModelFixture.h"

#include "daybrook/model/CalendarItemEditor.h"
#include "daybrook/model/OverdueItemMover.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyAlarmControllerSupport.h"

#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/Reminder.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/Clock.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using platform::CalendarDate;

namespace {

// clearSettings() goes through this list, so a setting that a test turns on with turnOn() has to
// be named here, or it stays on for the tests that follow.
const char* const AllSettings[] = {"MoveNoStateTodos", "MoveUncompletedTodos", "MoveInProcessTodos",
                                   "MoveDraftNotes", "MoveTentativeAppointments"};

// A kind the application may add later: still a to-do.
class SpecialToDo : public ToDo {};

using Maker = std::function<std::shared_ptr<EventWithStatus>()>;
// Each call makes a fresh item and hands it out as EventWithStatus, so the tables can name a kind
// and make() can fill in all kinds alike.
const Maker toDo = [] { return std::make_shared<ToDo>(); };
const Maker specialToDo = [] { return std::make_shared<SpecialToDo>(); };
const Maker note = [] { return std::make_shared<Note>(); };
const Maker appointment = [] { return std::make_shared<Appointment>(); };

// Takes the zone from the default in force, not from its name, so it gives Berlin times only while
// the fixture's zone scope exists.
CalendarDate berlin(int year, int month, int day, int hour, int minute = 0)
{
    return CalendarDate::dateWithYear(year, month, day, hour, minute, 0);
}

// The alarm controller as the model sees it: records what it is handed.
class RecordingAlarms : public DyAlarmControllerSupport {
public:
    explicit RecordingAlarms(std::function<void(const QVariantMap&)> record) : m_record(std::move(record)) {}
    // The one call the tests observe; the other overrides do nothing.
    void updateTimerWithUserInfo(const QVariantMap& userInfo) override { m_record(userInfo); }
    void updateAndRemoveTimerForEvent(const platform::ObjectRef&) override {}
    void update() override {}
    void removeAllActiveTimers() override {}

private:
    std::function<void(const QVariantMap&)> m_record;
};

// An empty function installs no controller at all, which is how installAlarms({}) takes the
// recorder away. The recorders refer to local variables of a test, so they must be gone or unused
// once those variables end.
void installAlarms(std::function<void(const QVariantMap&)> record)
{
    DyAlarmControllerSupport::setSharedAlarmController(record ? std::make_shared<RecordingAlarms>(std::move(record)) : nullptr);
}

// Berlin, the clock fixed on the day after the spring-forward change
// (2026-03-29 has 23 hours), every setting off before and after each test.
class OverdueTest : public ::testing::Test {
protected:
    void SetUp() override { clearSettings(); }
    void TearDown() override
    {
        clearSettings();
        installAlarms({});
    }
    static void clearSettings()
    {
        for (const char* key : AllSettings)
            platform::UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
    }
    static void turnOn(const char* key)
    {
        // A null key leaves every setting off, which the rule table uses for its first rows.
        if (key)
            platform::UserDefaults::standard().setObject(true, QString::fromLatin1(key));
    }
    // The default times lie on 29 March, the day before the fixed clock, so an item from here is
    // overdue unless a test changes its start. The status may be a null string, which stands for
    // an item without one.
    static std::shared_ptr<EventWithStatus> make(const Maker& maker, const QString& status)
    {
        auto item = maker();
        item->setStatus(status);
        item->setStartTime(berlin(2026, 3, 29, 9, 30));
        item->setEndTime(berlin(2026, 3, 29, 10, 15));
        return item;
    }

    // Must be declared before m_clock: members are built in this order, and the clock's start
    // value calls berlin(), which needs the zone. Noon in Berlin on 30 March is then 10:00 UTC.
    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    platform::FixedClock m_clock{berlin(2026, 3, 30, 12).toUTC()};
};

TEST_F(OverdueTest, RuleBySettingKindAndStatus)
{
    struct Case {
        const char* setting; // nullptr: every setting off
        Maker maker;
        QString status;      // null: the item has none
        bool moves;
    };
    // Apart from MoveInProcessTodos, which takes to-dos, notes and appointments alike, each
    // setting here moves one kind in one status. The status is compared with its case, so
    // "Needs-Action" does not match, and a missing status is met only by MoveNoStateTodos.
    const std::vector<Case> cases = {
        {nullptr, toDo, "needs-action", false},
        {nullptr, toDo, QString(), false},
        {nullptr, note, "draft", false},
        {"MoveNoStateTodos", toDo, QString(), true},
        {"MoveNoStateTodos", specialToDo, QString(), true},
        {"MoveNoStateTodos", toDo, "needs-action", false},
        {"MoveNoStateTodos", note, QString(), false},
        {"MoveUncompletedTodos", toDo, "needs-action", true},
        {"MoveUncompletedTodos", specialToDo, "needs-action", true},
        {"MoveUncompletedTodos", toDo, "completed", false},
        {"MoveUncompletedTodos", toDo, "Needs-Action", false},
        {"MoveUncompletedTodos", toDo, QString(), false},
        {"MoveUncompletedTodos", appointment, "needs-action", false},
        {"MoveInProcessTodos", toDo, "in-process", true},
        {"MoveInProcessTodos", note, "in-process", true},
        {"MoveInProcessTodos", appointment, "in-process", true},
        {"MoveInProcessTodos", toDo, "needs-action", false},
        {"MoveDraftNotes", note, "draft", true},
        {"MoveDraftNotes", note, "final", false},
        {"MoveDraftNotes", toDo, "draft", false},
        {"MoveTentativeAppointments", appointment, "tentative", true},
        {"MoveTentativeAppointments", appointment, "confirmed", false},
        {"MoveTentativeAppointments", note, "tentative", false},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that the row's own setting is the only one on.
        clearSettings();
        turnOn(c.setting);
        const auto item = make(c.maker, c.status);
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(c.setting ? c.setting : "none"),
                                                    item->className(), c.status).toStdString());
        const CalendarModel model;
        EXPECT_EQ(OverdueItemMover::willMoveEvent(*item), c.moves);
        // Passing the status the item already has must give the same answer as letting the mover
        // read it from the item.
        EXPECT_EQ(OverdueItemMover::willMoveEvent(*item, c.status), c.moves);

        const CalendarDate oldStart = item->startTime();
        // Called for the rows that must stay as well: doMoveEvent() applies the rule itself, so
        // callers need not ask first. A row that moves goes from 09:30 on the 29th to 09:30 on the
        // 30th.
        OverdueItemMover::doMoveEvent(*item);
        EXPECT_EQ(item->startTime(), c.moves ? berlin(2026, 3, 30, 9, 30) : oldStart);
    }
}

TEST_F(OverdueTest, NoStatusRuleLooksAtTheItemsOwnValue)
{
    turnOn("MoveNoStateTodos");
    const auto item = make(toDo, QString());
    // The item has no status, and the status passed in would not move it under this rule; the
    // answer is still yes, because this one rule ignores the argument.
    EXPECT_TRUE(OverdueItemMover::willMoveEvent(*item, "completed"));
}

TEST_F(OverdueTest, TheNewStatusNumberIsReadInTheItemsStatusTable)
{
    struct Case {
        const char* setting;
        Maker maker;
        int number;
        bool moves;
    };
    // A number has meaning only together with the kind of item: 1 is needs-action for a to-do but
    // draft for a note. A number outside the table matches no status and moves nothing.
    const std::vector<Case> cases = {
        {"MoveUncompletedTodos", toDo, 1, true},   // needs-action
        {"MoveUncompletedTodos", toDo, 2, false},  // completed
        {"MoveInProcessTodos", toDo, 3, true},     // in-process
        {"MoveDraftNotes", note, 1, true},         // draft
        {"MoveDraftNotes", note, 2, false},        // final
        {"MoveTentativeAppointments", appointment, 1, true},
        {"MoveUncompletedTodos", toDo, 99, false}, // not in the table
    };
    for (const Case& c : cases) {
        clearSettings();
        turnOn(c.setting);
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.setting)).arg(c.number).toStdString());
        // The item's current status must not decide: the new one does.
        const auto item = make(c.maker, "cancelled");
        EXPECT_EQ(OverdueItemMover::willMoveEventToStatusType(*item, c.number), c.moves);
    }
}

TEST_F(OverdueTest, MovesKeepWallClockTimesAcrossClockChanges)
{
    struct Case {
        const char* name;
        CalendarDate now;
        CalendarDate start, end; // end invalid: none
        CalendarDate newStart, newEnd;
    };
    // An invalid date, used both as an item's missing end and as the end expected after its move.
    const CalendarDate none;
    const CalendarDate after = berlin(2026, 3, 30, 12); // day after spring forward
    const CalendarDate onChange = berlin(2026, 3, 29, 12); // spring-forward day
    const CalendarDate afterFallBack = berlin(2026, 10, 26, 12);
    // Start and end move by the same number of calendar days, not by a fixed number of hours. The
    // all-day item of 29 March lasts 23 hours; adding those to its new start would end it at 23:00
    // on the 30th instead of midnight. In the row from a week ago the start goes from the 20th to
    // the 30th, ten days, which takes the end from 22 March to 1 April at 08:00. Items of today,
    // even if already past, and of tomorrow keep their times.
    const std::vector<Case> cases = {
        {"timed, yesterday", after, berlin(2026, 3, 29, 9, 30), berlin(2026, 3, 29, 10, 15),
         berlin(2026, 3, 30, 9, 30), berlin(2026, 3, 30, 10, 15)},
        {"all day on the 23-hour day", after, berlin(2026, 3, 29, 0), berlin(2026, 3, 30, 0),
         berlin(2026, 3, 30, 0), berlin(2026, 3, 31, 0)},
        {"across the skipped hour", after, berlin(2026, 3, 29, 1), berlin(2026, 3, 29, 4),
         berlin(2026, 3, 30, 1), berlin(2026, 3, 30, 4)},
        {"all day onto the 23-hour day", onChange, berlin(2026, 3, 28, 0), berlin(2026, 3, 29, 0),
         berlin(2026, 3, 29, 0), berlin(2026, 3, 30, 0)},
        {"onto the skipped hour", onChange, berlin(2026, 3, 28, 1), berlin(2026, 3, 28, 4),
         berlin(2026, 3, 29, 1), berlin(2026, 3, 29, 4)},
        {"all day on the 25-hour day", afterFallBack, berlin(2026, 10, 25, 0), berlin(2026, 10, 26, 0),
         berlin(2026, 10, 26, 0), berlin(2026, 10, 27, 0)},
        {"several days, a week ago", after, berlin(2026, 3, 20, 22), berlin(2026, 3, 22, 8),
         berlin(2026, 3, 30, 22), berlin(2026, 4, 1, 8)},
        {"no end", after, berlin(2026, 3, 29, 9, 30), none, berlin(2026, 3, 30, 9, 30), none},
        {"today, earlier", after, berlin(2026, 3, 30, 8), berlin(2026, 3, 30, 9),
         berlin(2026, 3, 30, 8), berlin(2026, 3, 30, 9)},
        {"tomorrow", after, berlin(2026, 3, 31, 8), berlin(2026, 3, 31, 9),
         berlin(2026, 3, 31, 8), berlin(2026, 3, 31, 9)},
    };
    turnOn("MoveUncompletedTodos");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the mover is called, since the day it moves to is read from this
        // clock.
        m_clock.set(c.now.toUTC());
        const auto item = make(toDo, "needs-action");
        item->setStartTime(c.start);
        item->setEndTime(c.end);

        CalendarDate start, end;
        // Fills the two dates and leaves the item alone; doMoveEvent() below has to arrive at the
        // same times and write them.
        OverdueItemMover::moveTimeForEvent(*item, start, end);
        EXPECT_EQ(start, c.newStart);
        EXPECT_EQ(end, c.newEnd);
        EXPECT_EQ(item->startTime(), c.start) << "computing the times leaves the item";

        OverdueItemMover::doMoveEvent(*item);
        EXPECT_EQ(item->startTime(), c.newStart);
        EXPECT_EQ(item->endTime(), c.newEnd);
        // Moving 01:00 from the 29th to the 30th spans only 23 hours because of the skipped hour,
        // yet the hour read from the clock stays 1.
        EXPECT_EQ(item->startTime().hourOfDay(), c.start.hourOfDay());
    }
}

TEST_F(OverdueTest, RepeatedItemKeepsTheStartOfItsSeries)
{
    turnOn("MoveUncompletedTodos");
    const auto item = make(toDo, "needs-action");
    // An otherwise empty recurrence is enough to stop the move. The start anchors the whole
    // series, so changing it would shift the other occurrences too.
    item->setRecurrence(std::make_shared<Recurrence>());
    OverdueItemMover::doMoveEvent(*item);
    EXPECT_EQ(item->startTime(), berlin(2026, 3, 29, 9, 30));
    EXPECT_EQ(item->endTime(), berlin(2026, 3, 29, 10, 15));
}

TEST_F(OverdueTest, CleanRemindersFireAgainWhenTheNewStartLiesAhead)
{
    struct Case {
        const char* name;
        int hour; // of yesterday's start; the clock says 12:00
        std::vector<QString> statuses;
        std::vector<int> expected;
    };
    // Yesterday's 18:00 becomes today's 18:00, ahead of the clock at 12:00, so clean reminders
    // lose their status. 08:00 is past even after the move, so its reminder stays clean. One
    // reminder that is not clean is enough to leave them all as they were.
    const std::vector<Case> cases = {
        {"ahead, all clean", 18, {"clean", "clean"}, {Reminder::NoStatus, Reminder::NoStatus}},
        {"ahead, one without status", 18, {"clean", QString()}, {Reminder::Clean, Reminder::NoStatus}},
        {"already past", 8, {"clean"}, {Reminder::Clean}},
    };
    turnOn("MoveUncompletedTodos");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto item = make(toDo, "needs-action");
        item->setStartTime(berlin(2026, 3, 29, c.hour));
        item->setEndTime(berlin(2026, 3, 29, c.hour + 1));
        for (const QString& status : c.statuses) {
            auto reminder = std::make_shared<Reminder>();
            reminder->setStatus(status);
            item->addToReminders(reminder);
        }
        std::vector<QVariantMap> updates;
        // Installed after the item is complete, so that only calls made by the move are recorded.
        installAlarms([&](const QVariantMap& info) { updates.push_back(info); });

        OverdueItemMover::doMoveEvent(*item);
        std::vector<int> statuses;
        for (const auto& reminder : item->reminders())
            statuses.push_back(reminder->statusType());
        EXPECT_EQ(statuses, c.expected);
        // One update for the item, however many reminders it has, and also when no reminder was
        // reset.
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(platform::fromVariant<std::shared_ptr<Event>>(updates[0].value("event")), item);
        EXPECT_EQ(updates[0].value("sender").toString(), "CalendarModel");
        // Taken away before the vector it writes to goes out of scope at the end of the round.
        installAlarms({});
    }
}

TEST_F(OverdueTest, NoTimerUpdateWithoutRemindersOrWithoutMove)
{
    turnOn("MoveUncompletedTodos");
    int updates = 0;
    installAlarms([&](const QVariantMap&) { ++updates; });
    // This item does move, but has no reminder that a timer could serve.
    const auto withoutReminders = make(toDo, "needs-action");
    OverdueItemMover::doMoveEvent(*withoutReminders);
    const auto today = make(toDo, "needs-action");
    // At 18:00 today the start is still ahead, as in the resetting case above, so only the missing
    // move can keep the reminder clean and the timer quiet.
    today->setStartTime(berlin(2026, 3, 30, 18));
    today->setEndTime(berlin(2026, 3, 30, 19));
    auto clean = std::make_shared<Reminder>();
    clean->setStatus("clean");
    today->addToReminders(clean);
    OverdueItemMover::doMoveEvent(*today);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(clean->statusType(), Reminder::Clean);
}

// A review every Sunday at 10:00 from 29 November, tentative, and two
// plain items of last Thursday; the clock on Monday 14 December, so Sunday
// the 13th holds the series' overdue occurrence.
const char* const ReviewEvents = R"(
    <Appointment startTime="2026-11-29 10:00:00" endTime="2026-11-29 11:00:00" uid="review" status="tentative">
        <summary>Review</summary><recurrence frequence="weekly" interval="1"/>
    </Appointment>
    <Appointment startTime="2026-12-10 09:00:00" endTime="2026-12-10 09:30:00" uid="call" status="tentative"/>
    <Appointment startTime="2026-12-10 15:00:00" endTime="2026-12-10 16:00:00" uid="lunch" status="confirmed"/>
)";

// Runs overdue occurrences through the real model and store. The helpers reduce its state to short
// texts and counts: where() shows the day models, stored() the editing context and listed() the
// expanded series, so one test can compare all three after each step.
class OverdueSeriesTest : public CalendarModelFixture {
protected:
    void SetUp() override
    {
        CalendarModelFixture::SetUp();
        // Set as a volatile value and taken back by TearDown, apart from the settings that
        // OverdueTest clears.
        platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("MoveTentativeAppointments"));
    }
    void TearDown() override
    {
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("MoveTentativeAppointments"));
        CalendarModelFixture::TearDown();
    }

    // The December days holding an item of the uid, with its start time;
    // "'" marks a replacement.
    static QString where(CalendarModel& model, const QString& uid)
    {
        // A day without a model counts as a day without items. A replacement is recognised by a
        // valid recurid, so "14 10:00'" reads as a replacement on the 14th at 10:00.
        QStringList days;
        for (int day = 1; day <= 31; ++day)
            for (const auto& item : model.dayModelForDate(date(2026, 12, day)) ? model.dayModelForDate(date(2026, 12, day))->events()
                                                                               : DayModel::EventList())
                if (item->uid() == uid)
                    days.append(QStringLiteral("%1 %2%3").arg(day).arg(item->startTime().descriptionWithCalendarFormat(QStringLiteral("%H:%M")),
                                                            item->recurid().isValid() ? QStringLiteral("'") : QString()));
        return days.join(QStringLiteral(", "));
    }

    // The stored items of the uid in the calendar.
    static std::size_t stored(const QUrl& url, const QString& uid)
    {
        // Counts stored items, not occurrences: a series is one however often it repeats, and each
        // replacement adds one. No result counts as zero.
        return DyXMLEditingContext::defaultEditingContext()
            .objectsWithValueInDocumentPath(DyDocumentLocation::withURL(url), QStringLiteral("events"), QStringLiteral("uid"), uid)
            .value_or(platform::ObjectList())
            .size();
    }

    static QStringList listed(CalendarModel& model)
    {
        QStringList days;
        const QVariantMap december{{QStringLiteral("fromDate"), QVariant::fromValue(date(2026, 12, 1))},
                                   {QStringLiteral("toDate"), QVariant::fromValue(date(2026, 12, 31, 23, 59, 59))},
                                   {QStringLiteral("events"), true}};
        // Starts from no list, so what comes back are the occurrences expanded from repeating
        // items. An occurrence that has a replacement is left out of them.
        for (const auto& item : model.addRepeatedTo(std::nullopt, december).value_or(CalendarModel::EventList()))
            days.append(QString::number(item->startTime().dayOfMonth()));
        return days;
    }

    // Moves the item as an edit does (leave days, new times, enter days, store).
    static void move(CalendarModel& model, const std::shared_ptr<Event>& item, const CalendarDate& start)
    {
        // The moved item always lasts one hour.
        const CalendarDate end = start.dateByAddingYears(0, 0, 0, 1, 0, 0);
        QStringList keys;
        ASSERT_TRUE(CalendarItemEditor::modelsNeedsUpdateEvent(item.get(), start, end, &keys));
        // Both lists of days are worked out while the item still has its old times, because they
        // depend on the difference between old and new. After setEvent() that difference is gone.
        const auto entering = CalendarItemEditor(model).modelsToInsertEvent(*item, start, end);
        if (const auto leaving = CalendarItemEditor(model).modelsToDeleteEvent(*item, start, end); leaving && !leaving->empty())
            model.deleteEventModels(item, *leaving);
        // Takes the keys collected by modelsNeedsUpdateEvent() above, and runs between leaving the
        // old days and entering the new ones.
        CalendarItemEditor(model).setEvent(item, start, end, keys);
        if (entering && !entering->empty())
            model.insertEventModels(item, *entering);
        CalendarItemEditor(model).updateEvent(item);
    }
};

TEST_F(OverdueSeriesTest, TheOverdueOccurrenceOfASeriesMovesToTodayAsAStoredReplacement)
{
    const QUrl url = writeCalendar(QStringLiteral("Team"), QString::fromUtf8(ReviewEvents));
    load(url);
    auto model = modelShowing({url});
    // No line here calls the mover; the move happens as part of building the model.
    model->buildMonthModelForDate(date(2026, 12, 14));

    // Sunday's occurrence shows today, the others stay; the series keeps
    // its start; a plain item still moves, a confirmed one does not.
    EXPECT_EQ(where(*model, "review"), "6 10:00, 14 10:00', 20 10:00, 27 10:00");
    // Sundays in December 2026 are the 6th, 13th, 20th and 27th. The 13th has gone from the text
    // above and the 14th carries the mark of a replacement.
    ASSERT_TRUE(model->items().repeatedEvents() && model->items().repeatedEvents()->size() == 1u);
    const auto series = model->items().repeatedEvents()->front();
    EXPECT_EQ(series->startTime(), date(2026, 11, 29, 10));
    EXPECT_EQ(where(*model, "call"), "14 09:00");
    EXPECT_EQ(where(*model, "lunch"), "10 15:00");
    const auto replacement = itemIn(model->dayModelForDate(date(2026, 12, 14)), "review");
    ASSERT_TRUE(replacement);
    // The recurid keeps the start the occurrence had in the series, while the item's own times are
    // today's. This is what ties the replacement to the 13th, wherever it is moved later.
    EXPECT_EQ(replacement->recurid(), date(2026, 12, 13, 10));
    EXPECT_EQ(replacement->endTime(), date(2026, 12, 14, 11));
    EXPECT_FALSE(replacement->recurrence());
    EXPECT_EQ(replacement->summary()->string(), "Review");
    EXPECT_EQ(model->recurringEventForReplaced(*replacement), series);
    EXPECT_EQ(listed(*model), QStringList({"6", "20", "27"}));

    // Stored like any edit: the calendar is changed, and the save writes the
    // replacement without the series' summary and the series as it was.
    EXPECT_TRUE(model->hasChangesForDocumentPath(DyDocumentLocation::withDocumentPath(urlText(url))));
    // The series and its one replacement.
    EXPECT_EQ(stored(url, "review"), 2u);
    auto& context = DyXMLEditingContext::defaultEditingContext();
    // The replacement shows the summary of its series. It is taken off before the commit so that
    // the file holds it once, at the series, and initSummaryForRecuridEvents() puts it back
    // afterwards for display.
    model->items().resetSummaryForRecuridEvents();
    QString error;
    ASSERT_TRUE(context.commitDocumentsForPathToFile(DyDocumentLocation::withURL(url), CalendarModel::entities(), &error))
        << error.toStdString();
    model->items().initSummaryForRecuridEvents();
    QFile file(DyDocumentLocation::withURL(url).entity(QStringLiteral("events")).filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_EQ(written.count(QStringLiteral("<summary>Review</summary>")), 1) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("startTime=\"2026-11-29 10:00:00\"")));
    EXPECT_TRUE(written.contains(QStringLiteral("recurid=\"2026-12-13 10:00:00\""))) << written.toStdString();
    EXPECT_EQ(replacement->summary()->string(), "Review");
    EXPECT_FALSE(model->hasChangesForDocumentPath(DyDocumentLocation::withDocumentPath(urlText(url))));

    // Built again from the store, and read again from the saved file: one
    // item for the occurrence, nothing new to store.
    model->buildMonthModelForDate(date(2026, 12, 14), true);
    EXPECT_EQ(where(*model, "review"), "6 10:00, 14 10:00', 20 10:00, 27 10:00");
    EXPECT_FALSE(model->hasChangesForDocumentPath(DyDocumentLocation::withDocumentPath(urlText(url))));
    // Dropping the calendar and loading it again makes the new model depend on what was written to
    // the file.
    unload(url);
    load(url);
    auto reread = modelShowing({url});
    reread->buildMonthModelForDate(date(2026, 12, 14));
    EXPECT_EQ(where(*reread, "review"), "6 10:00, 14 10:00', 20 10:00, 27 10:00");
    EXPECT_EQ(stored(url, "review"), 2u);
    EXPECT_FALSE(reread->hasChangesForDocumentPath(DyDocumentLocation::withDocumentPath(urlText(url))));
    EXPECT_EQ(listed(*reread), QStringList({"6", "20", "27"}));

    // The user moves the replacement on, twice: it stays the one item of
    // its occurrence, also after a build from the store.
    const auto moved = itemIn(reread->dayModelForDate(date(2026, 12, 14)), "review");
    // Fetched once and used in both rounds, so the second move works on the same object after a
    // rebuild.
    ASSERT_TRUE(moved);
    // Both days lie after the clock's 14 December, so the replacement is not overdue and the
    // builds in between must leave it where the user put it.
    for (const int day : {16, 15}) {
        SCOPED_TRACE(day);
        move(*reread, moved, date(2026, 12, day, 14));
        EXPECT_EQ(where(*reread, "review"), QStringLiteral("6 10:00, %1 14:00', 20 10:00, 27 10:00").arg(day));
        reread->buildMonthModelForDate(date(2026, 12, 14), true);
        EXPECT_EQ(where(*reread, "review"), QStringLiteral("6 10:00, %1 14:00', 20 10:00, 27 10:00").arg(day));
        EXPECT_EQ(stored(url, "review"), 2u);
        EXPECT_EQ(listed(*reread), QStringList({"6", "20", "27"}));
    }

    // A week later both are overdue: the moved replacement moves as a plain
    // item, Sunday the 20th's occurrence becomes a second replacement.
    m_clock.set(QDateTime(QDate(2026, 12, 21), QTime(11, 0), QTimeZone::utc()));
    reread->buildMonthModelForDate(date(2026, 12, 21), true);
    EXPECT_EQ(where(*reread, "review"), "6 10:00, 21 10:00', 21 14:00', 27 10:00");
    // The series and two replacements; the occurrences of the 13th and the 20th are therefore
    // missing from the list below.
    EXPECT_EQ(stored(url, "review"), 3u);
    EXPECT_EQ(listed(*reread), QStringList({"6", "27"}));
}

TEST_F(OverdueSeriesTest, TheLastOccurrenceBeforeTodayIsTheOverdueOne)
{
    struct Case {
        const char* name;
        const char* rule; // the recurrence element's attributes
        const char* status;
        CalendarDate start;   // of the series, lasting an hour
        CalendarDate overdue; // the overdue occurrence's start; invalid: none
    };
    const CalendarDate none;
    // The overdue occurrence is the last one on a day before 14 December, however far back it
    // lies. Every fifth day from the 1st gives the 1st, 6th, 11th and 16th, so it is the 11th. The
    // fortnightly series also falls on the 14th itself, which does not count, leaving 30 November.
    // The until day is still part of a series, so the one that ended in 1990 gives 3 May. A
    // confirmed series has none, because the status rule is applied as well.
    const std::vector<Case> cases = {
        {"weekly, yesterday", R"(frequence="weekly" interval="1")", "tentative", date(2026, 11, 29, 10), date(2026, 12, 13, 10)},
        {"daily", R"(frequence="daily" interval="1")", "tentative", date(2026, 12, 1, 10), date(2026, 12, 13, 10)},
        {"only today's", R"(frequence="daily" interval="1")", "tentative", date(2026, 12, 14, 10), none},
        {"every fifth day", R"(frequence="daily" interval="5")", "tentative", date(2026, 12, 1, 10), date(2026, 12, 11, 10)},
        {"fortnightly", R"(frequence="weekly" interval="2")", "tentative", date(2026, 11, 16, 10), date(2026, 11, 30, 10)},
        {"ended long ago", R"(frequence="daily" interval="1" until="1990-05-03")", "tentative", date(1990, 5, 1, 10), date(1990, 5, 3, 10)},
        {"begun long ago", R"(frequence="yearly" interval="1")", "tentative", date(1901, 12, 10, 10), date(2026, 12, 10, 10)},
        {"in a status that stays", R"(frequence="weekly" interval="1")", "confirmed", date(2026, 11, 29, 10), none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes dates in the form the calendar's time attributes use, as in the review events
        // above.
        const auto text = [](const CalendarDate& date) { return date.descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d %H:%M:%S")); };
        auto model = showNewCalendar(QStringLiteral("Rule%1").arg(m_calendars.size()),
                                     QStringLiteral(R"(<Appointment startTime="%1" endTime="%2" uid="s" status="%3"><recurrence %4/></Appointment>)")
                                         .arg(text(c.start), text(c.start.dateByAddingYears(0, 0, 0, 1, 0, 0)),
                                              QString::fromLatin1(c.status), QString::fromLatin1(c.rule)));
        model->buildWeekModelForDate(date(2026, 12, 14));
        ASSERT_TRUE(model->items().repeatedEvents());
        // The calendar text holds a single item, so the first repeated event is the series of this
        // row.
        const auto occurrence = OverdueItemMover::overdueOccurrence(*model->items().repeatedEvents()->front());
        // A row with an invalid date expects no occurrence; asserted, because the lines below read
        // the pair.
        ASSERT_EQ(occurrence.has_value(), c.overdue.isValid());
        if (!occurrence)
            continue;
        EXPECT_EQ(occurrence->first, c.overdue);
        // The pair holds start and end, and the end keeps the series' length of one hour.
        EXPECT_EQ(occurrence->second, c.overdue.dateByAddingYears(0, 0, 0, 1, 0, 0));
    }
}

} // namespace
