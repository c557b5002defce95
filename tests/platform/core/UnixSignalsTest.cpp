/*
 * Raises real termination signals in the test process and checks that the registered handler gets
 * them later, in the order raised and on the main thread, once the event loop runs.
 */
#include "platform/core/UnixSignals.h"

#include "platform/core/MainThread.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace platform;

TEST(UnixSignals, TerminationSignalsArriveOnTheMainLoop)
{
    std::vector<int> received;
    bool onMainThread = true;
    UnixSignals::setTerminationHandler([&](int signal) {
        onMainThread = onMainThread && isMainThread();
        received.push_back(signal);
    });
    std::raise(SIGTERM);
    EXPECT_TRUE(received.empty()); // not inside the signal handler
    std::raise(SIGINT);
    ASSERT_TRUE(runUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT}));
    EXPECT_TRUE(onMainThread);

    // A handler that throws does not cross the loop.
    UnixSignals::setTerminationHandler([&](int signal) {
        received.push_back(signal);
        throw std::runtime_error("refused");
    });
    std::raise(SIGTERM);
    ASSERT_TRUE(runUntil([&] { return received.size() == 3; }));
    // The installed handler refers to locals of this test, so it has to be replaced before they go
    // out of scope.
    UnixSignals::setTerminationHandler({});
}
