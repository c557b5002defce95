#include "platform/core/Clock.h"
#include "platform/core/SlicedWork.h"
#include "platform/core/Timer.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using platform::SlicedWork;
using platform::Timer;

namespace {

// Slices come due on the next pass whatever the clock says.
platform::FixedClock fixedClock() { return platform::FixedClock(QDateTime(QDate(2006, 5, 2), QTime(10, 0), Qt::UTC)); }

// Ten steps counted, and whether the end was announced.
struct Counted {
    int steps = 0;
    int finished = 0;
    int limit = 10;
    std::unique_ptr<SlicedWork> work(int sliceMilliseconds)
    {
        return std::make_unique<SlicedWork>([this] { return ++steps < limit; }, [this] { ++finished; },
                                            sliceMilliseconds);
    }
};

} // namespace

TEST(SlicedWork, RunsFromTheNextPassOnASliceAPassAndEndsOnce)
{
    const auto clock = fixedClock();
    Counted counted;
    // A slice of no time: one step a pass.
    const auto work = counted.work(0);
    work->start();
    work->start(); // started once
    EXPECT_TRUE(work->isRunning());
    EXPECT_EQ(counted.steps, 0);
    for (int pass = 1; pass <= 9; ++pass) {
        EXPECT_EQ(Timer::fireDueTimers(), 1);
        EXPECT_EQ(counted.steps, pass);
    }
    EXPECT_EQ(counted.finished, 0);
    EXPECT_EQ(Timer::fireDueTimers(), 1);
    EXPECT_EQ(counted.steps, 10);
    EXPECT_EQ(counted.finished, 1);
    EXPECT_FALSE(work->isRunning());
    EXPECT_EQ(Timer::fireDueTimers(), 0);
    // Done work neither starts nor ends again.
    work->start();
    work->finishNow();
    EXPECT_EQ(counted.steps, 10);
    EXPECT_EQ(counted.finished, 1);

    // A long slice takes all the steps in one pass.
    Counted whole;
    const auto quick = whole.work(60000);
    quick->start();
    EXPECT_EQ(Timer::fireDueTimers(), 1);
    EXPECT_EQ(whole.steps, 10);
    EXPECT_EQ(whole.finished, 1);
}

TEST(SlicedWork, FinishNowCancelAndTheEndOfTheOwnerStopTheSlices)
{
    const auto clock = fixedClock();
    // Finishing at once after a slice: the rest, then the end.
    Counted finished;
    auto work = finished.work(0);
    work->start();
    Timer::fireDueTimers();
    work->finishNow();
    EXPECT_EQ(finished.steps, 10);
    EXPECT_EQ(finished.finished, 1);
    EXPECT_EQ(Timer::fireDueTimers(), 0);

    // Cancelled: no step and no end; started again, it goes on where it stood.
    Counted cancelled;
    work = cancelled.work(0);
    work->start();
    Timer::fireDueTimers();
    work->cancel();
    EXPECT_FALSE(work->isRunning());
    EXPECT_EQ(Timer::fireDueTimers(), 0);
    EXPECT_EQ(cancelled.steps, 1);
    work->start();
    Timer::fireDueTimers();
    EXPECT_EQ(cancelled.steps, 2);

    // Gone with its owner: its pending slice never runs.
    work.reset();
    EXPECT_EQ(Timer::fireDueTimers(), 0);
    EXPECT_EQ(cancelled.steps, 2);
    EXPECT_EQ(cancelled.finished, 0);

    // A step that throws ends the work without its end.
    int ended = 0;
    SlicedWork failing([]() -> bool { throw std::runtime_error("bad step"); }, [&ended] { ++ended; }, 0);
    failing.start();
    Timer::fireDueTimers();
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(failing.isRunning());
    EXPECT_EQ(Timer::fireDueTimers(), 0);
}
