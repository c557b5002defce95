/*
 * Checks how program arguments turn into URIs and how a second start passes them over a session
 * bus to the first. Both instances live in this one process on a private bus, and calls to the
 * delegate are recorded by doubles. The first must have started and be serving before the second
 * starts and hands over, and the event loop has to run for the answer to arrive.
 */
#include "daybrook/app/ApplicationInstance.h"

#include "AppDoubles.h"

#include "daybrook/app/ApplicationDelegate.h"
#include "platform/core/SessionBus.h"
#include "platform/ui/Window.h"

#include "support/EventLoop.h"
#include "support/PrivateSessionBus.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

TEST(ApplicationInstance, ArgumentsBecomeURIs)
{
    // Each pair is an argument and its URI with /work/u as the working folder. "../notes/My
    // Notes.ics" climbs to /work/notes and its space becomes %20; "C:odd" shows that a colon alone
    // does not make a link.
    const std::vector<std::pair<QString, QString>> cases = {
        {"webcal://example.org:8080/team.ics?key=1", "webcal://example.org:8080/team.ics?key=1"},
        {"ical://example.org/a.ics", "ical://example.org/a.ics"},
        {"file:///home/u/Home.calendar", "file:///home/u/Home.calendar"},
        {"Home.calendar", "file:///work/u/Home.calendar"},
        {"../notes/My Notes.ics", "file:///work/notes/My%20Notes.ics"},
        {"/abs/./x.vcs", "file:///abs/x.vcs"},
        {"C:odd", "file:///work/u/C:odd"},
    };
    for (const auto& [argument, uri] : cases)
        EXPECT_EQ(ApplicationInstance::urisForArguments({argument}, "/work/u"), QStringList{uri}) << argument.toStdString();
    // Words that begin with a dash and empty words give no URI at all.
    EXPECT_EQ(ApplicationInstance::urisForArguments({"--reverse", "-style", ""}, "/work/u"), QStringList());
}

TEST(ApplicationInstance, ASecondStartHandsItsLinksToTheFirstAndEnds)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    {
        AppCalls calls;
        InstalledDoubles doubles(calls);
        const auto delegate = std::make_shared<ApplicationDelegate>(ApplicationDelegate::Environment{"/x/daybrook", {}});
        // Qt keeps bus connections by name, so two names give two separate connections, as two
        // programs would have.
        ApplicationInstance first(platform::SessionBus::connectToBus(bus.address(), "first"));
        ApplicationInstance second(platform::SessionBus::connectToBus(bus.address(), "second"));
        ASSERT_EQ(first.start(), ApplicationInstance::Role::First);
        first.serve(delegate);
        ASSERT_EQ(second.start(), ApplicationInstance::Role::Second);

        // The second start's folder, holding the file it names.
        QTemporaryDir home;
        ASSERT_TRUE(QDir(home.path()).mkpath("notes"));
        ASSERT_TRUE(writeTestFile(home.filePath("notes/x.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
        const auto handOver = [&](const QStringList& arguments) {
            // Stays without a value until the answer comes, then holds a null string on success or
            // the error text. A hand-over that is never answered therefore fails the comparison
            // with QString() as well.
            std::optional<QString> outcome;
            second.handOver(ApplicationInstance::urisForArguments(arguments, home.path()),
                            [&](bool ok, const QString& error) { outcome = ok ? QString() : error; });
            runUntil([&] { return outcome.has_value(); });
            return outcome;
        };
        // A webcal link and a relative path given to the second start.
        EXPECT_EQ(handOver({"webcal://127.0.0.1:8080/team.ics?key=a", "notes/x.ics"}), QString());
        // The answer alone does not show that the links were opened, so this waits for both
        // recorded calls.
        ASSERT_TRUE(runUntil([&] { return calls.calls.size() == 2; }));
        EXPECT_EQ(calls.calls, QStringList({"open webcal://127.0.0.1:8080/team.ics?key=a 1",
                                            "open " + QUrl::fromLocalFile(home.filePath("notes/x.ics")).toString() + " 1"}));
        EXPECT_FALSE(calls.offMainThread);

        // Without arguments: the first comes forward.
        auto window = std::make_shared<platform::Window>(platform::Rect(0, 0, 100, 100));
        window->makeKeyAndOrderFront();
        // The window exists but is hidden, so it can become visible again only through the
        // hand-over that follows.
        window->orderOut();
        EXPECT_EQ(handOver({}), QString());
        ASSERT_TRUE(runUntil([&] { return window->isVisible(); }));
        window->close();
    }
    // The connections are dropped by name after the block, once the instances that use them are
    // gone.
    QDBusConnection::disconnectFromBus("first");
    QDBusConnection::disconnectFromBus("second");
}

TEST(ApplicationInstance, WithoutABusTheProgramRunsAlone)
{
    {
        ApplicationInstance alone(platform::SessionBus::connectToBus("unix:path=/nonexistent/daybrook-no-bus", "none"));
        EXPECT_EQ(alone.start(), ApplicationInstance::Role::Alone);
    }
    QDBusConnection::disconnectFromBus("none");
}
