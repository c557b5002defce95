/*
 * Checks who is told, and in which order, when windows update, change main or key status, or
 * close. The fixture's windows share one delegate that writes into one log, and the tests add the
 * application's update hook and notification observers, so a single list shows the order across
 * these channels. Setting up windows can itself cause messages, which is why several tests clear
 * the list just before the step they examine.
 */
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDelegate.h"
#include "platform/ui/WindowKeyNotifications.h"

#include "support/EventLoop.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Notes every delegate message as "<message> <window title>".
class LoggingDelegate : public WindowDelegate {
public:
    // Keeps a reference, so the list has to outlive the delegate.
    explicit LoggingDelegate(QStringList& log) : m_log(log) {}
    void windowDidBecomeMain(Window* window) override { m_log << "becomeMain " + window->title(); }
    void windowDidResignMain(Window* window) override { m_log << "resignMain " + window->title(); }
    void windowWillClose(Window* window) override { m_log << "willClose " + window->title(); }
    void windowDidUpdate(Window* window) override { m_log << "update " + window->title(); }

private:
    QStringList& m_log;
};

class WindowUpdateTest : public ::testing::Test {
protected:
    std::shared_ptr<Window> makeWindow(const QString& title, bool visible)
    {
        auto window = std::make_shared<Window>(Rect(10, 10, 100, 100));
        window->setTitle(title);
        window->setDelegate(&delegate);
        if (visible)
            window->orderFront();
        // Kept so that TearDown can close the window even when an assertion ends the test early.
        windows.push_back(window);
        return window;
    }
    void TearDown() override
    {
        // The hook captures the fixture and must be gone before the fixture is.
        Application::setUpdateHook({});
        // A test may have closed some of these already; they are closed again here. The delegate
        // and log still exist at this point, so late messages have somewhere to go.
        for (const auto& window : windows)
            window->close();
    }

    // The order of these members matters: the delegate binds to the log on construction, and the
    // windows, declared last, are destroyed first, while the delegate they point to still exists.
    QStringList log;
    LoggingDelegate delegate{log};
    std::vector<std::shared_ptr<Window>> windows;
};

TEST_F(WindowUpdateTest, EachVisibleWindowHearsOneUpdatePerPassAfterTheApplicationsHook)
{
    const auto shown = makeWindow(QStringLiteral("shown"), true);
    const auto hidden = makeWindow(QStringLiteral("hidden"), false);
    Application::setUpdateHook([this] { log << QStringLiteral("hook"); });

    Application::updateWindows();
    // The log was not cleared after the windows were made, so this also shows that ordering a
    // window front sends none of the logged messages.
    EXPECT_EQ(log, (QStringList{"hook", "update shown"}));

    // The event loop runs the passes by itself.
    log.clear();
    // The timer's callback is empty; it merely gives the event loop something to process, after
    // which a pass is due.
    QTimer::singleShot(0, [] {});
    ASSERT_TRUE(runUntil([&] { return log.contains(QStringLiteral("update shown")); }));
    EXPECT_EQ(log.first(), QStringLiteral("hook"));
    EXPECT_FALSE(log.contains(QStringLiteral("update hidden")));

    // A closed window hears no more updates.
    shown->close();
    log.clear();
    Application::updateWindows();
    EXPECT_EQ(log, QStringList{"hook"});
}

TEST_F(WindowUpdateTest, MainWindowChangesReachTheDelegatesAndTheDefaultCentre)
{
    const auto first = makeWindow(QStringLiteral("first"), true);
    const auto second = makeWindow(QStringLiteral("second"), true);
    auto observer = std::make_shared<int>(0);
    // The empty QVariant sets no particular object, so posts from both windows arrive.
    for (const QString& name : {Window::DidBecomeMainNotification, Window::DidResignMainNotification})
        NotificationCenter::defaultCenter().addObserver(observer, name, QVariant(), [this](const Notification& n) {
            // A post that carries no window logs "?" and fails the comparison below, instead of
            // dereferencing null.
            const auto window = std::dynamic_pointer_cast<Window>(n.objectRef());
            log << n.name + " " + (window ? window->title() : QStringLiteral("?"));
        });

    first->makeMainWindow();
    log.clear();
    second->makeMainWindow();
    // The old window resigns before the new one becomes main, and for each step the delegate hears
    // it before the centre's observers do.
    EXPECT_EQ(log, (QStringList{"resignMain first", "NSWindowDidResignMainNotification first", "becomeMain second",
                                "NSWindowDidBecomeMainNotification second"}));
    log.clear();
    second->makeMainWindow();
    EXPECT_TRUE(log.isEmpty()) << "already main";
    second->close();
    // Just the first entry is compared, because closing the main window may log its resignation as
    // well.
    EXPECT_EQ(log.first(), QStringLiteral("willClose second"));
    // The first window is still visible, yet it does not inherit the main status.
    EXPECT_EQ(Application::mainWindow(), nullptr);
}

} // namespace

namespace {

TEST_F(WindowUpdateTest, KeyWindowChangesReachTheDefaultCentreWithTheWindow)
{
    const auto first = makeWindow(QStringLiteral("first"), true);
    const auto second = makeWindow(QStringLiteral("second"), true);
    auto observer = std::make_shared<int>(0);
    QStringList posts;
    for (const QString& name : {WindowDidBecomeKeyNotification, WindowDidResignKeyNotification})
        NotificationCenter::defaultCenter().addObserver(observer, name, QVariant(), [&posts](const Notification& n) {
            const auto window = std::dynamic_pointer_cast<Window>(n.objectRef());
            posts << n.name + " " + (window ? window->title() : QStringLiteral("?"));
        });

    first->makeKeyWindow();
    // Drops what making the first window key posted, leaving the change from first to second.
    posts.clear();
    second->makeKeyWindow();
    EXPECT_EQ(posts, (QStringList{"NSWindowDidResignKeyNotification first", "NSWindowDidBecomeKeyNotification second"}));
    posts.clear();
    second->makeKeyWindow();
    EXPECT_TRUE(posts.isEmpty()) << "already key";
    // The callbacks hold a reference to the local posts, so they must be removed before the test
    // returns; TearDown closes the windows after that and could cause further posts.
    NotificationCenter::defaultCenter().removeObserver(observer.get());
}

} // namespace
