/*
 * Runs small system programs through both ways of starting a helper: one reports to a callback
 * while the event loop turns, the other blocks the caller. Both must tell a program that ended,
 * whatever its exit code, from one that could not start or was stopped at its limit.
 */
#include "platform/core/HelperProcess.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;

namespace {

// Turns the callback form into a plain call by running the event loop until the result is there.
// Keep the limit below the 20000 wait, since the callback writes into a local variable here; an
// empty optional means no result came.
std::optional<HelperProcess::Result> runAndWait(const QString& program, const QStringList& arguments, int limit = 10000)
{
    std::optional<HelperProcess::Result> outcome;
    HelperProcess::run(program, arguments, limit, [&](const HelperProcess::Result& r) { outcome = r; });
    runUntil([&] { return outcome.has_value(); }, 20000);
    return outcome;
}

} // namespace

TEST(HelperProcess, EndsWithTheProgramOrItsTimeLimit)
{
    const auto echoed = runAndWait("/bin/echo", {"a b", "$HOME"});
    ASSERT_TRUE(echoed);
    EXPECT_TRUE(echoed->succeeded());
    EXPECT_EQ(echoed->output, "a b $HOME\n"); // an argument vector: nothing is expanded

    // A nonzero exit still counts as finished; only succeeded() turns false.
    const auto failed = runAndWait("/bin/sh", {"-c", "exit 3"});
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->finished);
    EXPECT_EQ(failed->exitCode, 3);
    EXPECT_FALSE(failed->succeeded());

    const auto missing = runAndWait("/nonexistent/helper", {});
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->finished);
    EXPECT_TRUE(missing->error.startsWith("it could not be started")) << missing->error.toStdString();

    const auto slow = runAndWait("/bin/sleep", {"30"}, 200);
    ASSERT_TRUE(slow);
    EXPECT_FALSE(slow->finished);
    EXPECT_EQ(slow->error, "it did not end within 200 ms");
    EXPECT_EQ(HelperProcess::runningCount(), 0);
}

// Waiting on the calling thread: the program's outputs and exit code, or why
// it did not finish; a program past its limit is stopped.
TEST(HelperProcess, WaitsForTheProgramWithinItsTimeLimit)
{
    // With -c, the shell takes the argument after the script as $0, so "a b" arriving whole on the
    // error output shows it was passed as one argument.
    const HelperProcess::Result done = HelperProcess::runAndWait("/bin/sh", {"-c", "echo out; echo \"$0\" >&2; exit 4", "a b"}, 10000);
    EXPECT_TRUE(done.finished);
    EXPECT_EQ(done.exitCode, 4);
    EXPECT_EQ(done.output, "out\n");
    EXPECT_EQ(done.errorOutput, "a b\n");

    const HelperProcess::Result missing = HelperProcess::runAndWait("/no/such/program", {}, 10000);
    EXPECT_FALSE(missing.finished);
    EXPECT_TRUE(missing.error.startsWith("it could not be started")) << missing.error.toStdString();

    const HelperProcess::Result slow = HelperProcess::runAndWait("/bin/sleep", {"30"}, 200);
    EXPECT_FALSE(slow.finished);
    EXPECT_EQ(slow.error, "it did not end within 200 ms");
}
