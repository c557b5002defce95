#include "platform/ui/ApplicationMain.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace platform;

namespace {

struct RecordingDelegate : ApplicationDelegate {
    QStringList events;
    std::function<void()> onDidFinish;
    int updates = 0;

    void applicationWillFinishLaunching() override { events += "will finish"; }
    void applicationOpenURLs(const QStringList& urls) override { events += "open " + urls.join(' '); }
    void applicationDidFinishLaunching() override
    {
        events += "did finish";
        if (onDidFinish)
            onDidFinish();
    }
    void applicationWillUpdate() override { ++updates; }
    void applicationWillTerminate() override { events += "will terminate"; }
};

} // namespace

TEST(ApplicationMain, EveryWayOfQuittingTakesTheOneQuitPath)
{
    struct Case {
        const char* what;
        std::function<void()> quit; // run on the loop after launching
        int status;
    };
    const std::vector<Case> cases = {
        {"the Quit action", [] { ApplicationMain::terminate(3); }, 3},
        {"SIGTERM", [] { std::raise(SIGTERM); }, 0},
        {"SIGINT", [] { std::raise(SIGINT); }, 0},
        {"the session ends the loop", [] { QCoreApplication::quit(); }, 0},
        {"Quit twice", [] { ApplicationMain::terminate(0); ApplicationMain::terminate(5); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDelegate delegate;
        delegate.onDidFinish = [&] {
            // A few passes, then quit.
            QTimer::singleShot(30, c.quit);
        };
        const int status = ApplicationMain::run(delegate, {"file:///a.ics", "webcal://h/b"});
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(delegate.events,
                  QStringList({"will finish", "open file:///a.ics webcal://h/b", "did finish", "will terminate"}));
        EXPECT_GT(delegate.updates, 0);
        EXPECT_TRUE(ApplicationMain::isTerminating());
    }

    // Quitting while launching: the loop never runs.
    RecordingDelegate early;
    early.onDidFinish = [] { ApplicationMain::terminate(4); };
    EXPECT_EQ(ApplicationMain::run(early), 4);
    EXPECT_EQ(early.events, QStringList({"will finish", "did finish", "will terminate"}));
    EXPECT_EQ(early.updates, 0);
}
