/*
 * Checks what a failed assertion leads to once ApplicationExceptionHandler::install() has run. The
 * helper raises one and flattens the exception that comes back to a single string. The test does
 * this on its own thread, where an alert must open too, then on a worker, where a log line takes
 * the alert's place, and takes the assertion handler off at the end.
 */
#include "daybrook/app/ApplicationExceptionHandler.h"

#include "platform/core/Exception.h"
#include "platform/core/Log.h"

#include "support/Alerts.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The reason of the exception a failed assertion raises.
QString failAndCatch(const QString& description)
{
    try {
        platform::assertionFailure("void CalendarModel::insertEvent(Event*)", "/src/daybrook/model/CalendarModel.cpp", 42,
                                   description);
    } catch (const platform::Exception& exception) {
        return exception.name() + "|" + exception.reason();
    }
    // Reached only when nothing was thrown; a caught exception gives at least the "|".
    return QString();
}

} // namespace

TEST(ApplicationExceptionHandler, AnAlertWithTheDescriptionThenTheException)
{
    ApplicationExceptionHandler::install();
    // The percent sign, "%@" and "<gone>" would change if the text were read as a format or as
    // markup, so the exact comparisons below prove it passes through literally.
    const QString description = "No categories found: 100% of %@ <gone>";
    EXPECT_EQ(failAndCatch(description),
              "NSInternalInconsistencyException|Assertion failure in method void CalendarModel::insertEvent(Event*) of file "
              "CalendarModel.cpp line:42\n" + description);
    const auto alerts = openAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->text(), "Error");
    EXPECT_EQ(alerts[0]->informativeText(), description);
    EXPECT_EQ(alerts[0]->parentWidget(), nullptr);
    ASSERT_EQ(alerts[0]->buttons().size(), 1);
    EXPECT_EQ(alerts[0]->buttons()[0]->text(), "Ok");
    alerts[0]->buttons()[0]->click();
    closeAlerts();

    // Another thread: the exception, a log line, no alert.
    platform::LogCapture log;
    QString fromWorker;
    // join() returns after the worker has ended, so fromWorker is complete before it is read.
    std::thread([&] { fromWorker = failAndCatch("on a worker"); }).join();
    EXPECT_TRUE(fromWorker.endsWith("line:42\non a worker"));
    EXPECT_TRUE(log.contains("line:42\non a worker"));
    EXPECT_TRUE(openAlerts().isEmpty());
    // The handler outlives the test, so it is cleared for whatever test runs next.
    platform::setAssertionHandler({});
}
