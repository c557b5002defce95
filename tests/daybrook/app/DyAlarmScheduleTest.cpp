// The agent's schedule as the scheduler keeps it: the domain file and the
// announcements the agent's side of the session bus receives.
#include "AlarmFixture.h"

#include "platform/core/Log.h"

namespace {

using ScheduleTest = AlarmFixture;

TEST_F(ScheduleTest, AnItemWithTwoRemindersTomorrowLeavesItsEarliestAlarmAfterTwoAnnouncements)
{
    // Reminder values count minutes back from the start, so 60 and 120 before 11:00 give 10:00 and
    // 9:00. The later alarm is offered first and the earlier one then replaces it, which is why
    // one registration makes two announcements, the second equal to what is stored.
    const auto meeting = item(at(11, 11), {{60, {}}, {120, {}}}, QStringLiteral("meeting"));
    registerItem(meeting);
    // Latest first: 10:00, then 9:00.
    ASSERT_TRUE(announced(2));
    EXPECT_EQ(announcements[0].value("NextLaunch").toDateTime(), utc(11, 10));
    EXPECT_EQ(announcements[1].value("NextLaunch").toDateTime(), utc(11, 9));
    const QVariantMap stored = schedule();
    EXPECT_EQ(stored, announcements[1]);
    EXPECT_EQ(stored.value("NextLaunch").toDateTime(), utc(11, 9));
    EXPECT_EQ(stored.value("Event").toString(), "meeting");
    EXPECT_EQ(stored.value("Source").toString(), "calendar-of-meeting");
    EXPECT_EQ(stored.value("Application").toString(), "daybrook");
    EXPECT_EQ(wakeUps, 2);
    // Alarms of tomorrow get no timer yet.
    EXPECT_TRUE(controller->waitingTimers().empty());
}

// Stored 10:00 for A: B's 9:00 replaces it, B's 11:00 would not; A moved
// to 10:30 replaces it because the schedule is A's own.
TEST_F(ScheduleTest, AnEarlierAlarmOrTheScheduledItemsOwnMoveReplacesTheSchedule)
{
    const auto a = item(at(11, 10), {{0, {}}}, QStringLiteral("A"));
    registerItem(a);
    ASSERT_TRUE(announced(1));
    const auto b = item(at(11, 9), {{0, {}}}, QStringLiteral("B"));
    registerItem(b);
    ASSERT_TRUE(announced(2));
    EXPECT_EQ(schedule().value("Event").toString(), "B");
    EXPECT_EQ(nextLaunch(), utc(11, 9));

    // A's 10:00 again; B offers 11:00 instead.
    controller->schedule().writeScheduleWithDate(at(11, 10), a.get(), true);
    // The direct write puts 10:00 back although the stored 9:00 is earlier: the comparison with
    // the stored alarm belongs to registering an item, not to writing.
    ASSERT_TRUE(announced(3));
    b->setStartTime(at(11, 11));
    registerItem(b);
    // Nothing must happen here, so the wait has to run out: a fourth announcement would mean that
    // B's later alarm had displaced A's.
    EXPECT_FALSE(runUntil([&] { return announcements.size() > 3; }, 300));
    EXPECT_EQ(nextLaunch(), utc(11, 10));
    EXPECT_EQ(schedule().value("Event").toString(), "A");

    a->setStartTime(at(11, 10, 30));
    registerItem(a);
    ASSERT_TRUE(announced(4));
    EXPECT_EQ(nextLaunch(), utc(11, 10, 30));
    EXPECT_EQ(schedule().value("Event").toString(), "A");
}

TEST_F(ScheduleTest, APastScheduleIsReplacedByAnyFutureAlarmButNeverByADoneOrPastOne)
{
    // The clock stands at 8:00 on the 10th, so noon on the 9th is already over. It is written
    // without an item, so no later registration can match it as its own.
    controller->schedule().writeScheduleWithDate(at(9, 12), nullptr, true);
    ASSERT_TRUE(announced(1));
    // Both offers must fail for different reasons: this one lies in the future but its reminder is
    // done, the next one is pending but was due an hour ago.
    const auto done = item(at(12, 9), {{0, {}}});
    done->reminders()[0]->setStatusType(Reminder::Clean);
    const auto past = item(at(10, 7), {{0, {}}});
    registerItem(done);
    registerItem(past);
    EXPECT_EQ(nextLaunch(), utc(9, 12));

    // The 20th is later than the stored 9th and would lose a plain comparison of dates; it wins
    // because the stored launch has passed.
    const auto later = item(at(20, 9), {{0, {}}});
    registerItem(later);
    ASSERT_TRUE(announced(2));
    EXPECT_EQ(nextLaunch(), utc(20, 9));
}

TEST_F(ScheduleTest, RemovingTheScheduledItemsRemindersLeavesApplicationAndSource)
{
    const auto a = item(at(11, 10), {{0, {}}}, QStringLiteral("A"));
    registerItem(a);
    ASSERT_TRUE(announced(1));
    // Registering again with an empty reminder list is how the scheduler learns of the removal.
    // NextLaunch and Event go, and the reduced map is announced like any other change.
    a->setReminders({});
    registerItem(a);
    ASSERT_TRUE(announced(2));
    EXPECT_EQ(schedule(), (QVariantMap{{"Application", "daybrook"}, {"Source", "calendar-of-A"}}));
    EXPECT_EQ(announcements[1], schedule());
}

// Closing a document clears a schedule two days old; one of yesterday stays.
TEST_F(ScheduleTest, GarbageRuleClearsOnlyASchedulesTwoDaysOldOrOlder)
{
    // Seen from 8:00 on the 10th this launch is 23 hours old and survives; the one of the 7th
    // further down is nearly three days old and is cleared.
    controller->schedule().writeScheduleWithDate(at(9, 9), nullptr, true);
    controller->removeAllActiveTimers();
    EXPECT_EQ(nextLaunch(), utc(9, 9));

    controller->schedule().writeScheduleWithDate(at(7, 9), nullptr, true);
    platform::LogCapture log;
    controller->removeAllActiveTimers();
    EXPECT_EQ(schedule(), (QVariantMap{{"Application", "daybrook"}}));
    EXPECT_TRUE(log.contains("remove garbage launch:"));
    // Two direct writes and the clearing make three; the first removal of timers changed nothing
    // and announced nothing.
    ASSERT_TRUE(announced(3));
}

TEST_F(ScheduleTest, AnItemWithoutUidIsScheduledWithoutEventAndNeverCountsAsTheScheduledOne)
{
    const auto anonymous = item(at(11, 10), {{0, {}}});
    anonymous->setUid(QString());
    registerItem(anonymous);
    ASSERT_TRUE(announced(1));
    EXPECT_FALSE(schedule().contains("Event"));
    EXPECT_FALSE(schedule().contains("Source"));
    // A's own move to a later time was accepted above because the stored Event matched. Here no
    // Event is stored, so 11:00 counts as another item's later alarm and 10:00 stays.
    anonymous->setStartTime(at(11, 11));
    registerItem(anonymous);
    EXPECT_FALSE(runUntil([&] { return announcements.size() > 1; }, 300));
    EXPECT_EQ(nextLaunch(), utc(11, 10));
}

} // namespace
