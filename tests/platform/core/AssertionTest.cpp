/*
 * Pins what a failed assertion does: the installed handler is told the details and an exception
 * then ends the operation. One test puts in a handler of its own, the other keeps the default one
 * and reads what it logs.
 */
#include "platform/core/Assertion.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Assertion, HookSeesFailureAndOperationDoesNotGoOn)
{
    AssertionFailure seen;
    // This handler records and returns, so the exception caught below does not depend on the
    // handler throwing.
    auto previous = setAssertionHandler([&](const AssertionFailure& f) { seen = f; });
    bool continued = false;
    try {
        DY_ASSERT(1 + 1 == 3, QStringLiteral("arithmetic is broken"));
        continued = true;
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), InternalInconsistencyException);
        EXPECT_TRUE(e.reason().startsWith(QStringLiteral("Assertion failure in method ")));
        EXPECT_TRUE(e.reason().endsWith(QStringLiteral("\narithmetic is broken")));
    }
    // The handler refers to a local variable, so the previous one must be back before the test
    // returns.
    setAssertionHandler(previous);
    EXPECT_FALSE(continued);
    EXPECT_EQ(seen.description, QStringLiteral("arithmetic is broken"));
    EXPECT_EQ(seen.file, QStringLiteral("AssertionTest.cpp"));
    EXPECT_GT(seen.line, 0);
}

TEST(Assertion, DefaultHandlerLogsTheMessage)
{
    LogCapture capture;
    EXPECT_THROW(DY_ASSERT_FAILURE(QStringLiteral("no event to register alarm timer")), Exception);
    ASSERT_EQ(capture.lines().size(), 1);
    EXPECT_TRUE(capture.lines().first().contains(QStringLiteral("line:")));
    EXPECT_TRUE(capture.lines().first().endsWith(QStringLiteral("no event to register alarm timer")));
}
