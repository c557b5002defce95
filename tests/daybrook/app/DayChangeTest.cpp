/*
 * Checks that a change of date is reported as the old day and then the new one, a single time,
 * whichever mechanism sees it first. Time stands still on a fixed clock that the tests move by
 * hand, so crossing midnight needs no waiting. A loop pass (applicationWillUpdate) or a firing of
 * due timers then lets the delegate notice, and the updates it causes are read from the recorded
 * calls.
 */
#include "daybrook/app/ApplicationDelegate.h"

#include "AppDoubles.h"

#include "platform/core/Clock.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using platform::CalendarDate;
using platform::FixedClock;
using platform::Timer;

namespace {

// Berlin, a minute before midnight, with a document controller that records.
class DayChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CalendarDate::setDefaultTimeZone(QTimeZone("Europe/Berlin"));
        delegate = std::make_shared<ApplicationDelegate>(ApplicationDelegate::Environment{"/x/daybrook", {}});
        // Takes 29 March as the starting day, after the zone is set, so later changes are measured
        // from it.
        delegate->takeCurrentDate();
    }
    void TearDown() override
    {
        delegate.reset();
        CalendarDate::setDefaultTimeZone(QTimeZone());
    }
    // Widened before multiplying, so the milliseconds are not computed in int.
    void advance(int seconds) { clock.advance(qint64(seconds) * 1000); }

    FixedClock clock{QDateTime(QDate(2008, 3, 29), QTime(23, 59), QTimeZone("Europe/Berlin"))};
    // Must stay declared before the doubles, which are constructed with a reference to it.
    AppCalls calls;
    InstalledDoubles doubles{calls};
    std::shared_ptr<ApplicationDelegate> delegate;
};

} // namespace

TEST_F(DayChangeTest, TheOldDayThenTheNewOnceWhoeverNoticesFirst)
{
    struct Case {
        const char* what;
        std::vector<char> notices; // 'p': a pass of the loop, 't': due timers fire
    };
    const std::vector<Case> cases = {
        {"a pass, then the timer", {'p', 't', 'p'}},
        {"the timer, then a pass", {'t', 'p', 't'}},
        {"the timer alone (an idle program)", {'t'}},
        {"passes alone", {'p', 'p'}},
    };
    // Carried from case to case: the four cases start on 29, 30 and 31 March and 1 April.
    QDate day(2008, 3, 29);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.calls.clear();
        // Before midnight nothing happens.
        advance(30);
        delegate->applicationWillUpdate();
        Timer::fireDueTimers();
        EXPECT_TRUE(calls.calls.isEmpty());
        // Past midnight.
        advance(31);
        // 30 + 31 seconds after 23:59:00 is 00:00:01 of the next day. Whatever follows the first
        // notice must add no further update.
        for (char notice : c.notices) {
            if (notice == 'p')
                delegate->applicationWillUpdate();
            else
                Timer::fireDueTimers();
        }
        EXPECT_EQ(calls.calls, QStringList({"update " + day.toString(Qt::ISODate), "update " + day.addDays(1).toString(Qt::ISODate)}));
        day = day.addDays(1);
        EXPECT_EQ(delegate->currentDate().descriptionWithCalendarFormat("%Y-%m-%d"), day.toString(Qt::ISODate));
        // On to a minute before the next midnight (across the spring-forward night too).
        clock.set(QDateTime(day, QTime(23, 59), QTimeZone("Europe/Berlin")));
    }
}

TEST_F(DayChangeTest, AnyOtherDayCountsAlsoWhenTheClockGoesBack)
{
    // Nine days back from the starting day: a date that differs is enough, it need not be later.
    clock.set(QDateTime(QDate(2008, 3, 20), QTime(12, 0), QTimeZone("Europe/Berlin")));
    delegate->applicationWillUpdate();
    EXPECT_EQ(calls.calls, QStringList({"update 2008-03-29", "update 2008-03-20"}));
    calls.calls.clear();
    // The clock has not moved since the last pass, so this one must stay silent.
    delegate->applicationWillUpdate();
    EXPECT_TRUE(calls.calls.isEmpty());
}
