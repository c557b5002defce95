#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <stdexcept>

using platform::Clock;
using platform::FixedClock;
using platform::Timer;

namespace {

const QDateTime kStart(QDate(2006, 5, 2), QTime(10, 0), Qt::UTC);

struct Fired {
    int count = 0;
    QVariant userInfo;
};

Timer::Callback recorder(Fired& fired)
{
    return [&fired](Timer& timer) {
        ++fired.count;
        fired.userInfo = timer.userInfo();
    };
}

} // namespace

TEST(Timer, OneShotFiresOnceWhenTheClockReachesItsFireDate)
{
    FixedClock clock(kStart);
    Fired fired;
    std::weak_ptr<Timer> weak;
    {
        const auto timer = Timer::scheduledTimer(10, recorder(fired), QStringLiteral("info"));
        weak = timer;
        EXPECT_TRUE(timer->isValid());
        EXPECT_EQ(timer->fireDate(), kStart.addSecs(10));
    }
    // The loop keeps a scheduled timer that nobody else holds.
    ASSERT_FALSE(weak.expired());

    clock.advance(9999);
    EXPECT_EQ(Timer::fireDueTimers(), 0);
    EXPECT_EQ(fired.count, 0);

    clock.advance(1);
    EXPECT_EQ(Timer::fireDueTimers(), 1);
    EXPECT_EQ(fired.count, 1);
    EXPECT_EQ(fired.userInfo, QVariant(QStringLiteral("info")));

    // A fired one-shot is invalid and let go of.
    EXPECT_TRUE(weak.expired());
    clock.advance(60000);
    EXPECT_EQ(Timer::fireDueTimers(), 0);
    EXPECT_EQ(fired.count, 1);
}

TEST(Timer, RepeatingTimerFiresOnceForMissedDatesAndMovesPastNow)
{
    FixedClock clock(kStart);
    Fired fired;
    const auto timer = Timer::scheduledTimer(60, recorder(fired), QVariant(), true);

    clock.advance(150 * 1000);
    EXPECT_EQ(Timer::fireDueTimers(), 1);
    EXPECT_EQ(fired.count, 1);
    EXPECT_TRUE(timer->isValid());
    EXPECT_EQ(timer->fireDate(), kStart.addSecs(180));

    clock.advance(30 * 1000);
    EXPECT_EQ(Timer::fireDueTimers(), 1);
    EXPECT_EQ(timer->fireDate(), kStart.addSecs(240));

    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(timer->fireDate().isValid());
    clock.advance(3600 * 1000);
    EXPECT_EQ(Timer::fireDueTimers(), 0);
    EXPECT_EQ(fired.count, 2);
}

TEST(Timer, TheProcessClockDecidesWhenTheLoopFires)
{
    FixedClock clock(kStart);
    Fired fired;
    const auto timer = Timer::scheduledTimer(0, recorder(fired));
    // The fixed clock stands before the fire date: the loop's wake-ups only
    // wait again.
    clock.advance(-1000);
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(fired.count, 0);
    EXPECT_TRUE(timer->isValid());

    // Once the clock is there, it is due.
    clock.advance(1000);
    EXPECT_EQ(Timer::fireDueTimers(), 1);
    EXPECT_EQ(fired.count, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST(Timer, ZeroIntervalFiresOnTheNextPassOfTheLoop)
{
    FixedClock clock(kStart);
    Fired fired;
    Timer::scheduledTimer(0, recorder(fired));
    for (int pass = 0; pass < 5 && fired.count == 0; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(fired.count, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired.count, 1);
}

TEST(Timer, ACallbackThatThrowsIsLoggedAndTheTimerStops)
{
    FixedClock clock(kStart);
    platform::LogCapture log;
    const auto timer = Timer::scheduledTimer(1, [](Timer&) { throw std::runtime_error("alarm failed"); });
    clock.advance(1000);
    EXPECT_EQ(Timer::fireDueTimers(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("alarm failed")));
    EXPECT_FALSE(timer->isValid());
}

TEST(Timer, ACallbackMayInvalidateAnotherDueTimer)
{
    FixedClock clock(kStart);
    Fired fired;
    platform::TimerRef second = Timer::scheduledTimer(2, recorder(fired));
    const auto first = Timer::scheduledTimer(1, [&second](Timer&) { second->invalidate(); });
    clock.advance(5000);
    EXPECT_EQ(Timer::fireDueTimers(), 1);
    EXPECT_EQ(fired.count, 0);
}
