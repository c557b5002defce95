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

TEST(ApplicationMain, AQuitAUserAsksForIsDecidedByTheDelegate)
{
    struct AskingDelegate : RecordingDelegate {
        std::vector<bool> answers; // one per question, in order
        void applicationShouldTerminate(std::function<void(bool)> reply) override
        {
            events += "asked";
            const bool answer = answers.front();
            answers.erase(answers.begin());
            // The answer comes later, as an alert's would.
            QTimer::singleShot(0, [reply, answer] { reply(answer); });
        }
        void applicationWillTerminateWithoutUser() override { events += "without user"; }
    };

    // Refused once, then agreed: one end, nobody's work saved unasked.
    AskingDelegate delegate;
    delegate.answers = {false, true};
    delegate.onDidFinish = [] {
        QTimer::singleShot(10, [] {
            ApplicationMain::requestTermination(2);
            ApplicationMain::requestTermination(9); // while the first is being decided: nothing
        });
        QTimer::singleShot(60, [] { ApplicationMain::requestTermination(2); });
    };
    EXPECT_EQ(ApplicationMain::run(delegate), 2);
    EXPECT_EQ(delegate.events, QStringList({"will finish", "did finish", "asked", "asked", "will terminate"}));

    // An end no one was asked about (a signal, the loop ended): the
    // delegate hears so before it terminates.
    AskingDelegate unasked;
    unasked.onDidFinish = [] { QTimer::singleShot(10, [] { std::raise(SIGTERM); }); };
    EXPECT_EQ(ApplicationMain::run(unasked), 0);
    EXPECT_EQ(unasked.events, QStringList({"will finish", "did finish", "without user", "will terminate"}));
}
