/*
 * Checks reminders from their texts to the firing of their timers. Unit and value give a fire time
 * for an occurrence, the alarm window decides whether that time matters now, and registering turns
 * it into a timer that hands the user information to a delegate. Tests built on ReminderClockTest
 * use a fixed clock, so a timer fires only after the test has advanced the clock and then called
 * fireDueTimers(). The later tests cover what silences or moves an alarm: acknowledgement, the
 * "clean" status, snoozing and releasing.
 */
#include "LogicTestSupport.h"

#include "daybrookLogic/Event.h"
#include "daybrookLogic/Reminder.h"
#include "daybrookLogic/ReminderTimerDelegate.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"

using platform::CalendarDate;

namespace {

// Keeps the user information of each fired timer in firing order, so a test can tell how many
// fired and which ones.
struct RecordingDelegate : ReminderTimerDelegate {
    void timerFired(platform::Timer& timer) override { fired.push_back(timer.userInfo()); }
    std::vector<QVariant> fired;
};

// Makes a reminder with just a unit and a value, which is what the fire time is worked out from;
// action, status and timers are left as they are by default.
std::shared_ptr<Reminder> reminder(const QString& unit, const QString& value)
{
    auto r = std::make_shared<Reminder>();
    r->setUnit(unit);
    r->setValue(value);
    return r;
}

// "Now" is 2006-05-02 10:00 UTC in these tests.
class ReminderClockTest : public ::testing::Test {
protected:
    // The zone is declared before the clock, so it is in place first and is restored last. With
    // UTC, the texts that dateOf reads are on the same scale as the clock's start time.
    platform::DefaultTimeZoneScope m_zone{"UTC"};
    platform::FixedClock m_clock{QDateTime(QDate(2006, 5, 2), QTime(10, 0), Qt::UTC)};
};

} // namespace

TEST(Reminder, KeywordAndNumberTables)
{
    // Numbers without a keyword of their own, here 0 and 9, fall back to "display".
    const std::vector<std::pair<int, QString>> actions = {
        {1, "display"}, {2, "url"}, {3, "sound"}, {4, "email"}, {0, "display"}, {9, "display"}};
    for (const auto& [type, keyword] : actions)
        EXPECT_EQ(Reminder::actionTypeStringForType(type), keyword) << type;

    struct ActionCase {
        QString action;
        int type;
        QString argument;
    };
    // The action is split at its first colon, so a URL keeps the colons it contains. Without a
    // colon the argument is null, while "url:" has an empty one. Unknown or differently cased
    // keywords count as display.
    const std::vector<ActionCase> cases = {
        {"sound:Glass", 3, "Glass"}, {"url", 2, QString()}, {"url:", 2, ""},
        {"email:ann@example.com", 4, "ann@example.com"}, {"url:http://example.com/a:b", 2, "http://example.com/a:b"},
        {"display", 1, QString()}, {"beep", 1, QString()}, {"URL", 1, QString()}, {"", 1, QString()}, {QString(), 1, QString()},
    };
    for (const ActionCase& c : cases) {
        Reminder r;
        r.setAction(c.action);
        EXPECT_EQ(r.actionType(), c.type) << c.action.toStdString();
        EXPECT_EQ(r.actionString(), c.argument) << c.action.toStdString();
        // Needed beside the comparison above, because null and empty strings compare equal.
        EXPECT_EQ(r.actionString().isNull(), c.argument.isNull()) << c.action.toStdString();
        EXPECT_EQ(r.actionTypeString(), Reminder::actionTypeStringForType(c.type));
    }

    const std::vector<std::pair<QString, int>> units = {
        {"minutes", 1}, {"hours", 2}, {"days", 3}, {"weeks", 4}, {"months", 5}, {"time", 6},
        {"Minutes", 0}, {"fortnights", 0}, {QString(), 0}};
    for (const auto& [unit, type] : units)
        EXPECT_EQ(reminder(unit, "1")->unitType(), type) << unit.toStdString();
    Reminder r;
    r.setUnitType(Reminder::Weeks);
    // A number that is no unit is ignored and the earlier unit stays, so the result below is still
    // "weeks".
    r.setUnitType(9);
    EXPECT_EQ(r.unit(), QStringLiteral("weeks"));

    EXPECT_EQ(Reminder::reminderStatusTypeForString(QStringLiteral("clean")), 1);
    EXPECT_EQ(Reminder::reminderStatusTypeForString(QStringLiteral("Clean")), 0);
    r.setStatusType(Reminder::Clean);
    EXPECT_EQ(r.status(), QStringLiteral("clean"));
    // Status differs from the unit here: a number without a status text clears the earlier "clean"
    // instead of leaving it.
    r.setStatusType(2);
    EXPECT_TRUE(r.status().isNull());

    // The action's kind is only ever set through its text.
    platform::LogCapture log;
    r.setAction(QStringLiteral("sound:Glass"));
    // The call changes nothing and leaves one line in the log, so the text set before it stays in
    // force.
    r.setActionType(Reminder::Email);
    EXPECT_EQ(r.action(), QStringLiteral("sound:Glass"));
    EXPECT_EQ(log.lines(), QStringList({"Reminder: not implemented: - setActionType:email"}));

    const auto made = Reminder::reminderForActionType(QStringLiteral("email:old"), QStringLiteral("ann@example.com"),
                                                      Reminder::Hours, QStringLiteral("15"));
    EXPECT_EQ(made->action(), QStringLiteral("email:ann@example.com"));
    EXPECT_EQ(made->unit(), QStringLiteral("hours"));
    EXPECT_EQ(made->value(), QStringLiteral("15"));
    // An unknown keyword falls back to plain "display" without a colon, and unit number 0 leaves
    // the unit null.
    EXPECT_EQ(Reminder::reminderForActionType(QStringLiteral("chime"), QString(), 0, QString())->action(),
              QStringLiteral("display"));
    EXPECT_TRUE(Reminder::reminderForActionType(QStringLiteral("chime"), QString(), 0, QString())->unit().isNull());
}

// The fire time is the start of the occurrence less the value in the given unit, so a negative
// value lies after the start: -10 minutes from 10:00 gives 10:10.
TEST(Reminder, FireTimeForAnOccurrence)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    struct Case {
        QString unit;
        QString value;
        QString start;
        QString expected;
    };
    // Values are read as the whole number at the front: "1.5" hours counts as 1 and gives 09:00, "
    // 5 min" counts as 5, and "soon" counts as 0. One month before 31 March would be 31 February;
    // the three days too many run on into 3 March. That day is before the change to summer time,
    // hence +0100.
    const std::vector<Case> cases = {
        {"minutes", "15", "2006-05-02 10:00:00", "2006-05-02 09:45:00 +0200"},
        {"hours", "1.5", "2006-05-02 10:00:00", "2006-05-02 09:00:00 +0200"},
        {"days", "2", "2006-05-02 10:00:00", "2006-04-30 10:00:00 +0200"},
        {"weeks", "2", "2006-05-20 10:00:00", "2006-05-06 10:00:00 +0200"},
        {"months", "1", "2006-03-31 10:00:00", "2006-03-03 10:00:00 +0100"},
        // Days by the calendar: the clock time stays over the change.
        {"days", "1", "2006-03-27 08:00:00", "2006-03-26 08:00:00 +0200"},
        {"minutes", "-10", "2006-05-02 10:00:00", "2006-05-02 10:10:00 +0200"},
        {"minutes", " 5 min", "2006-05-02 10:00:00", "2006-05-02 09:55:00 +0200"},
        {"minutes", "soon", "2006-05-02 10:00:00", "2006-05-02 10:00:00 +0200"},
        // A "time" value is the date itself, whatever the occurrence, on
        // the user's clock.
        {"time", "2006-05-01 08:30:00", "2007-01-01 10:00:00", "2006-05-01 08:30:00 +0200"},
        {"time", "2006-05-01", "2007-01-01 10:00:00", "2006-05-01 00:00:00 +0200"},
        {"time", "2006-05-01 08:30:00 +0000", "2007-01-01 10:00:00", "2006-05-01 10:30:00 +0200"},
        {"time", "", "2007-01-01 10:00:00", "none"},
        {"time", "next monday", "2007-01-01 10:00:00", "none"},
        {"fortnights", "1", "2006-05-02 10:00:00", "none"},
        {"", "1", "2006-05-02 10:00:00", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(reminder(c.unit, c.value)->fireDateForDate(dateOf(c.start))), c.expected)
            << c.unit.toStdString() << " " << c.value.toStdString();

    // Values beyond any calendar give some date or none, never a fault.
    for (const QString unit : {"minutes", "hours", "days", "weeks", "months"})
        for (const QString value : {"1e30", "-1e30", "nan", "inf", "99999999999"})
            reminder(unit, value)->fireDateForDate(dateOf("2006-05-02 10:00:00"));
}

// Two conditions must hold: the occurrence begins after the start of yesterday, and its fire time
// falls on yesterday or today. With the clock at 10:00 on 2 May, the window ends before 3 May
// 00:00. An occurrence on 3 May at 11:00 with one day's notice gives 2 May 11:00, but one on 4 May
// at 10:00 gives 3 May and therefore none.
TEST_F(ReminderClockTest, AlarmWindowIsYesterdayAndToday)
{
    struct Case {
        QString occurrence;
        QString unit;
        QString value;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"2006-05-03 11:00:00", "days", "1", "2006-05-02 11:00:00 +0000"},
        {"2006-05-02 11:00:00", "hours", "1", "2006-05-02 10:00:00 +0000"},
        {"2006-05-01 23:00:00", "minutes", "0", "2006-05-01 23:00:00 +0000"},
        {"2006-05-01 00:00:01", "minutes", "0", "2006-05-01 00:00:01 +0000"},
        // Occurrences that began at the start of yesterday or before raise none.
        {"2006-05-01 00:00:00", "minutes", "0", "none"},
        {"2006-04-30 10:00:00", "minutes", "0", "none"},
        {"2006-05-10 10:00:00", "time", "2006-05-02 09:00:00", "2006-05-02 09:00:00 +0000"},
        // Fire times tomorrow or before yesterday raise none yet.
        {"2006-05-04 10:00:00", "days", "1", "none"},
        {"2006-05-03 00:00:00", "minutes", "0", "none"},
        {"2006-05-09 10:00:00", "weeks", "2", "none"},
        {"2006-05-02 11:00:00", "fortnights", "1", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(reminder(c.unit, c.value)->alarmDateForDate(dateOf(c.occurrence))), c.expected)
            << c.occurrence.toStdString() << " " << c.unit.toStdString();
}

TEST_F(ReminderClockTest, TimerFiresAtTheAlarmTimeAndAtLeastASecondFromNow)
{
    const auto delegate = std::make_shared<RecordingDelegate>();
    const QVariantMap info{{QStringLiteral("event"), QStringLiteral("uid-1")}};

    // Due in an hour.
    const auto inAnHour = reminder(QStringLiteral("hours"), QStringLiteral("1"));
    const auto timer = inAnHour->registerTimerForDate(dateOf("2006-05-02 12:00:00"), delegate, info);
    ASSERT_TRUE(timer);
    EXPECT_EQ(inAnHour->timer(), timer);
    // 12:00 less one hour, which is in the future and is taken unchanged.
    EXPECT_EQ(textOf(inAnHour->fireDate()), QStringLiteral("2006-05-02 11:00:00 +0000"));
    // Past by a minute, still in the window: a second from now.
    const auto late = reminder(QStringLiteral("minutes"), QStringLiteral("1"));
    // 10:00 less one minute is 09:59, already past, so the timer is set for one second after the
    // clock's time.
    ASSERT_TRUE(late->registerTimerForDate(dateOf("2006-05-02 10:00:00"), delegate, info));
    EXPECT_EQ(textOf(late->fireDate()), QStringLiteral("2006-05-02 10:00:01 +0000"));

    // The clock counts in milliseconds; this step reaches 10:00:01, when the late timer is due but
    // the one for 11:00 is not.
    m_clock.advance(1000);
    EXPECT_EQ(platform::Timer::fireDueTimers(), 1);
    ASSERT_EQ(delegate->fired.size(), 1u);
    EXPECT_EQ(delegate->fired[0], QVariant(info));
    // A timer that has fired no longer gives the reminder a fire date.
    EXPECT_FALSE(late->fireDate().isValid());

    // Together with the first second this makes 3600 seconds, exactly 11:00:00.
    m_clock.advance(3599 * 1000);
    EXPECT_EQ(platform::Timer::fireDueTimers(), 1);
    EXPECT_EQ(delegate->fired.size(), 2u);
}

// A reminder has one timer from registerTimerForDate, and each new call stops the old one first,
// even when the call then makes no timer. Code that keeps a returned timer must therefore expect
// it to become invalid.
TEST_F(ReminderClockTest, RegistrationReplacesReleasesAndKeepsTheUserInformation)
{
    const auto delegate = std::make_shared<RecordingDelegate>();
    const auto r = reminder(QStringLiteral("minutes"), QStringLiteral("30"));
    const QVariantMap first{{QStringLiteral("n"), 1}};
    const QVariantMap second{{QStringLiteral("n"), 2}};

    const auto old = r->registerTimerForDate(dateOf("2006-05-02 12:00:00"), delegate, first);
    ASSERT_TRUE(old);
    // The new fire time is 12:30 instead of 11:30; the old timer must not stay beside it, or the
    // user would be reminded twice.
    const auto replacement = r->registerTimerForDate(dateOf("2006-05-02 13:00:00"), delegate, second);
    EXPECT_FALSE(old->isValid());
    EXPECT_TRUE(replacement->isValid());

    // Without a delegate, or outside the window: no timer, but the user
    // information is kept and any old timer stopped.
    EXPECT_EQ(r->registerTimerForDate(dateOf("2006-05-02 13:00:00"), nullptr, first), nullptr);
    EXPECT_FALSE(replacement->isValid());
    EXPECT_EQ(r->userInfo(), first);
    // 9 May is a week ahead and so outside the window. The call returns nothing, yet the user
    // information is replaced by the second map.
    EXPECT_EQ(r->registerTimerForDate(dateOf("2006-05-09 13:00:00"), delegate, second), nullptr);
    EXPECT_EQ(r->userInfo(), second);
    EXPECT_FALSE(r->fireDate().isValid());

    // Releasing, and the reminder going away, stop the timer.
    const auto released = r->registerTimerForDate(dateOf("2006-05-02 13:00:00"), delegate, first);
    r->releaseTimer();
    EXPECT_FALSE(released->isValid());
    EXPECT_EQ(r->timer(), nullptr);
    // This reference outlives the reminder made in the block below, so the timer can still be
    // asked whether it was stopped.
    platform::TimerRef orphan;
    {
        const auto gone = reminder(QStringLiteral("minutes"), QStringLiteral("30"));
        orphan = gone->registerTimerForDate(dateOf("2006-05-02 13:00:00"), delegate, first);
    }
    EXPECT_FALSE(orphan->isValid());

    // A whole day passes every fire time used above, so any timer that had not really been stopped
    // would fire now.
    m_clock.advance(24 * 3600 * 1000);
    EXPECT_EQ(platform::Timer::fireDueTimers(), 0);
    EXPECT_TRUE(delegate->fired.empty());
}

// The alarm is due at 10:30 and the clock moves to 11:00. The timer still counts as fired,
// although there is no delegate left to receive the call.
TEST_F(ReminderClockTest, ATimerWhoseDelegateIsGoneFiresIntoNothing)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    const auto r = reminder(QStringLiteral("minutes"), QStringLiteral("0"));
    ASSERT_TRUE(r->registerTimerForDate(dateOf("2006-05-02 10:30:00"), delegate, {}));
    // The test gives up its reference before the timer is due; from here on it must not use the
    // delegate.
    delegate.reset();
    m_clock.advance(3600 * 1000);
    EXPECT_EQ(platform::Timer::fireDueTimers(), 1);
}

TEST_F(ReminderClockTest, CopyLeavesStatusAndTimerBehind)
{
    const auto r = reminder(QStringLiteral("days"), QStringLiteral("1"));
    r->setAction(QStringLiteral("sound:Glass"));
    r->setNote(platform::AttributedString(QStringLiteral("Leave now")));
    r->setStatus(QStringLiteral("clean"));
    // One day before 3 May 11:00 is 2 May 11:00, inside the window, so the original gets a timer
    // that the copy could wrongly take over. The call also stores the user information that the
    // copy is expected to keep.
    r->registerTimerForDate(dateOf("2006-05-03 11:00:00"), std::make_shared<RecordingDelegate>(),
                            {{QStringLiteral("k"), 1}});
    const auto copy = r->copy();
    EXPECT_EQ(copy->unit(), r->unit());
    EXPECT_EQ(copy->value(), r->value());
    EXPECT_EQ(copy->action(), r->action());
    EXPECT_EQ(copy->note(), r->note());
    EXPECT_EQ(copy->userInfo(), r->userInfo());
    // Status and timer belong to the original, so a copy starts as not yet done and has to be
    // registered by itself before it can fire.
    EXPECT_TRUE(copy->status().isNull());
    EXPECT_EQ(copy->timer(), nullptr);
}

// The acknowledged occurrence quiets that occurrence and the earlier ones;
// "clean" quiets every one. A copy keeps what was acknowledged.
TEST_F(ReminderClockTest, AcknowledgedOccurrenceAndStatusTellWhichOccurrencesAreDone)
{
    const auto r = reminder(QStringLiteral("minutes"), QStringLiteral("15"));
    const CalendarDate monday = dateOf("2006-05-01 09:00:00"), tuesday = dateOf("2006-05-02 09:00:00"),
                       wednesday = dateOf("2006-05-03 09:00:00");
    // With neither an acknowledgement nor a status, no occurrence is done.
    EXPECT_FALSE(r->isDoneForOccurrence(monday));
    // The comparison includes the acknowledged occurrence itself: Monday and Tuesday are done,
    // Wednesday is not.
    r->setAcknowledged(tuesday);
    EXPECT_TRUE(r->isDoneForOccurrence(monday));
    EXPECT_TRUE(r->isDoneForOccurrence(tuesday));
    EXPECT_FALSE(r->isDoneForOccurrence(wednesday));
    EXPECT_EQ(r->copy()->acknowledged(), tuesday);
    // Wednesday lies after the acknowledged occurrence, so its being done now can come only from
    // the status.
    r->setStatusType(Reminder::Clean);
    EXPECT_TRUE(r->isDoneForOccurrence(wednesday));
}

TEST(EventReminderExtensions, PendingRemindersAndTheirReset)
{
    Event item;
    // An event without reminders has none pending.
    EXPECT_FALSE(item.hasUncleanReminders());
    const auto first = reminder(QStringLiteral("minutes"), QStringLiteral("5"));
    const auto second = reminder(QStringLiteral("hours"), QStringLiteral("1"));
    first->setStatusType(Reminder::Clean);
    second->setStatusType(Reminder::Clean);
    // The second reminder gets acknowledgement and snooze as well, so the reset can be seen to
    // clear these and not just the status.
    second->setAcknowledged(dateOf("2006-05-02 09:00:00"));
    second->setSnoozed(dateOf("2006-05-02 09:10:00"));
    second->setSnoozedOccurrence(dateOf("2006-05-02 09:00:00"));
    item.setReminders({first, second});
    EXPECT_FALSE(item.hasUncleanReminders());
    // The reset works on the reminder objects the event was given, so the change is visible
    // through first and second.
    item.resetReminders();
    EXPECT_TRUE(item.hasUncleanReminders());
    EXPECT_EQ(first->statusType(), Reminder::NoStatus);
    EXPECT_EQ(second->statusType(), Reminder::NoStatus);
    EXPECT_FALSE(second->acknowledged().isValid());
    EXPECT_FALSE(second->snoozed().isValid());
    EXPECT_FALSE(second->snoozedOccurrence().isValid());
}

// A snooze stands for the occurrences up to the one snoozed; a copy keeps it.
TEST_F(ReminderClockTest, ASnoozeMovesTheAlarmsOfTheOccurrencesUpToTheSnoozedOne)
{
    const auto r = reminder(QStringLiteral("minutes"), QStringLiteral("15"));
    // Without a snooze there is no moved alarm, even for an occurrence that is already past.
    EXPECT_FALSE(r->snoozedAlarmForOccurrence(dateOf("2006-05-02 09:00:00")).isValid());
    // The snooze time is the new alarm itself and is returned to the second, with no minutes of
    // notice taken off it.
    r->setSnoozed(dateOf("2006-05-02 10:05:30"));
    r->setSnoozedOccurrence(dateOf("2006-05-02 09:00:00"));
    // The first two occurrences are not later than the snoozed one and share its alarm; the one on
    // 3 May is later and keeps its normal alarm, so there is none to return here.
    const std::pair<const char*, const char*> cases[] = {
        {"2006-05-01 09:00:00", "2006-05-02 10:05:30 +0000"},
        {"2006-05-02 09:00:00", "2006-05-02 10:05:30 +0000"},
        {"2006-05-03 09:00:00", "none"},
    };
    for (const auto& [occurrence, alarm] : cases)
        EXPECT_EQ(textOf(r->snoozedAlarmForOccurrence(dateOf(occurrence))), QString::fromLatin1(alarm)) << occurrence;
    EXPECT_EQ(r->copy()->snoozed(), r->snoozed());
    EXPECT_EQ(r->copy()->snoozedOccurrence(), r->snoozedOccurrence());
}

// Occurrences of a repeated item each keep a timer of their own beside the
// others; registering one again replaces only its own, and releasing the
// reminder's timers stops them all.
TEST_F(ReminderClockTest, EachOccurrenceHasItsOwnTimerBesideTheOthers)
{
    const auto delegate = std::make_shared<RecordingDelegate>();
    const auto r = reminder(QStringLiteral("minutes"), QStringLiteral("15"));
    const CalendarDate yesterday = dateOf("2006-05-01 09:00:00"), today = dateOf("2006-05-02 11:00:00");
    // The occurrence names the timer and the second date is when it should fire. 08:45 yesterday
    // is past, so this timer is set for one second from now.
    const auto missed = r->registerTimerForOccurrence(yesterday, dateOf("2006-05-01 08:45:00"), delegate, {{"n", 1}});
    const auto due = r->registerTimerForOccurrence(today, dateOf("2006-05-02 10:45:00"), delegate, {{"n", 2}});
    ASSERT_TRUE(missed && due);
    EXPECT_EQ(r->timerForOccurrence(yesterday), missed);
    EXPECT_EQ(r->timerForOccurrence(today), due);
    // Timers of single occurrences are kept apart from the one that registerTimerForDate makes,
    // and timer() answers for that one.
    EXPECT_EQ(r->timer(), nullptr);
    m_clock.advance(1000);
    EXPECT_EQ(platform::Timer::fireDueTimers(), 1);
    // 1 + 2699 seconds are 45 minutes, which brings the clock to 10:45, when today's alarm is due.
    m_clock.advance(2699 * 1000);
    EXPECT_EQ(platform::Timer::fireDueTimers(), 1);
    // The information arrives in the order of firing, so the missed alarm comes first.
    EXPECT_EQ(delegate->fired, (std::vector<QVariant>{QVariantMap{{"n", 1}}, QVariantMap{{"n", 2}}}));

    const auto again = r->registerTimerForOccurrence(today, dateOf("2006-05-02 11:45:00"), delegate, {});
    const auto other = r->registerTimerForOccurrence(yesterday, dateOf("2006-05-02 11:50:00"), delegate, {});
    // Releasing by occurrence must leave yesterday's timer running, although both belong to one
    // reminder.
    r->releaseTimerForOccurrence(today);
    EXPECT_FALSE(again->isValid());
    EXPECT_TRUE(other->isValid());
    // Today's timer is made again so that releaseTimer() has two timers to stop.
    r->registerTimerForOccurrence(today, dateOf("2006-05-02 11:45:00"), delegate, {});
    r->releaseTimer();
    EXPECT_FALSE(other->isValid());
    // Stopped timers are also forgotten, so looking one up by its occurrence finds nothing.
    EXPECT_EQ(r->timerForOccurrence(today), nullptr);
}
