// Loops run side by side on worker threads: every call runs once, the
// caller waits for all, an exception reaches the caller, loops nest.
#include "platform/core/ParallelLoop.h"

#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

using namespace platform;

TEST(ParallelLoop, EveryCallRunsOnceAndIsDoneWhenTheLoopReturns)
{
    EXPECT_GE(parallelLoopWidth(), 1);
    for (const qsizetype count : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(5000)}) {
        std::vector<int> runs(size_t(count), 0);
        std::mutex mutex;
        std::set<QThread*> threads;
        std::vector<QThread*> meanwhile;
        forEachInParallel(
            count,
            [&](qsizetype i) {
                ++runs[size_t(i)];
                std::lock_guard lock(mutex);
                threads.insert(QThread::currentThread());
            },
            [&] { meanwhile.push_back(QThread::currentThread()); });
        EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), count) << count << " calls";
        EXPECT_EQ(meanwhile, std::vector<QThread*>{QThread::currentThread()}) << "once, on the calling thread";
        EXPECT_LE(qsizetype(threads.size()), std::min<qsizetype>(count, parallelLoopWidth()));
    }
}

TEST(ParallelLoop, AnExceptionReachesTheCallerAfterTheOtherCalls)
{
    std::atomic<int> ran{0};
    EXPECT_THROW(forEachInParallel(200,
                                   [&](qsizetype i) {
                                       ++ran;
                                       if (i == 17)
                                           throw std::runtime_error("call 17");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 200);
}

// Loops inside the calls of a loop, more than there are workers: each
// caller does its own share, so none waits for a worker that never comes.
TEST(ParallelLoop, LoopsInsideALoopFinish)
{
    const qsizetype outer = 4 * parallelLoopWidth();
    std::vector<std::atomic<int>> sums(static_cast<size_t>(outer));
    forEachInParallel(outer, [&](qsizetype i) { forEachInParallel(100, [&](qsizetype j) { sums[size_t(i)] += int(j); }); });
    for (const auto& sum : sums)
        EXPECT_EQ(sum.load(), 4950);
}
