/*
 * Checks that the hook runs once for each processEvents call until it is destroyed, and that an
 * exception thrown in it ends up in the log and does not leave the event loop.
 */
#include "platform/core/RunLoopPassHook.h"

#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

using namespace platform;

TEST(RunLoopPassHook, RunsOncePerPassWhileItLives)
{
    int passes = 0;
    {
        RunLoopPassHook hook([&] { ++passes; });
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        EXPECT_EQ(passes, 5);
    }
    // The hook went with its block, so this pass must not count.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(passes, 5);

    LogCapture log;
    RunLoopPassHook failing([] { throw std::runtime_error("broken"); });
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_TRUE(log.contains("the event loop's pass hook failed: broken"));
}
