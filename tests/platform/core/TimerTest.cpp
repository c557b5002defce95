#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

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

// All timers of a thread wait in one queue: however they were scheduled, due
// ones fire in fire-date order, equal dates in scheduling order, and the
// ones stopped before their date never fire.
TEST(Timer, ManyTimersFireInFireDateOrderAndStoppedOnesNever)
{
    FixedClock clock(kStart);
    std::vector<int> order;
    std::vector<platform::TimerRef> timers;
    const int seconds[] = {5, 3, 9, 3, 1, 7, 3};
    for (int i = 0; i < int(std::size(seconds)); ++i)
        timers.push_back(Timer::scheduledTimer(seconds[i], [&order, i](Timer&) { order.push_back(i); }));
    timers[5]->invalidate();
    clock.advance(8000);
    EXPECT_EQ(Timer::fireDueTimers(), 5);
    EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 6, 0}));
    clock.advance(1000);
    EXPECT_EQ(Timer::fireDueTimers(), 1);
    EXPECT_EQ(order.back(), 2);
}

// A thread's timers fire on that thread's loop; the thread's end lets them go.
TEST(Timer, TimersOfAnotherThreadFireOnItsLoopAndEndWithIt)
{
    QThread worker;
    std::atomic<QThread*> firedOn = nullptr;
    QSemaphore fired;
    std::weak_ptr<Timer> pending;
    QObject context;
    context.moveToThread(&worker);
    worker.start();
    QMetaObject::invokeMethod(&context, [&] {
        Timer::scheduledTimer(0, [&firedOn, &fired](Timer&) {
            firedOn = QThread::currentThread();
            fired.release();
        });
        pending = Timer::scheduledTimer(3600, [](Timer&) {});
    }, Qt::BlockingQueuedConnection);
    // Waits for the worker's loop (bounded), without sleeping.
    EXPECT_TRUE(fired.tryAcquire(1, 2000)) << "the worker's timer fired";
    EXPECT_EQ(firedOn.load(), &worker);
    EXPECT_FALSE(pending.expired());
    worker.quit();
    worker.wait();
    EXPECT_TRUE(pending.expired()) << "a timer whose thread ended can never fire";
}

// A callback that runs a loop of its own (as a modal panel does) lets the
// other timers fire inside it, and is not fired again by it.
TEST(Timer, ACallbackRunningALoopLetsOthersFireButNeverItselfAgain)
{
    int outer = 0;
    bool inner = false;
    bool innerSeenInsideLoop = false;
    const auto second = Timer::scheduledTimer(0.02, [&inner](Timer&) { inner = true; });
    const auto first = Timer::scheduledTimer(0, [&](Timer&) {
        ++outer;
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        innerSeenInsideLoop = inner;
    });
    QEventLoop wait;
    QTimer::singleShot(600, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(outer, 1);
    EXPECT_TRUE(innerSeenInsideLoop);
}
