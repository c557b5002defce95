/*
 * These tests start and end the application's main loop many times in one process and compare the
 * exit status and the order of the delegate's calls. RecordingDelegate writes each step down, and
 * the tests derive from it to add a question, an untitled document or a window rule. Each run
 * blocks until something inside it quits, so every case arranges its own end, from a timer or
 * directly from onDidFinish, before calling run.
 */
#include "platform/ui/ApplicationMain.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

using namespace platform;

namespace {

// Lists the launch and quit calls in order. The updates are only counted, because their number
// depends on how many passes the loop makes.
struct RecordingDelegate : ApplicationDelegate {
    QStringList events;
    // Called once "did finish" is recorded and before the loop runs. Tests use it to set timers or
    // to quit at once.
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
    // In the last case the first status holds: terminate(0) followed by terminate(5) ends with 0.
    // The signals are raised in this process and must end the run normally with 0, not kill the
    // test.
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
        // Both URLs reach the delegate in a single call, between "will finish" and "did finish".
        const int status = ApplicationMain::run(delegate, {"file:///a.ics", "webcal://h/b"});
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(delegate.events,
                  QStringList({"will finish", "open file:///a.ics webcal://h/b", "did finish", "will terminate"}));
        EXPECT_GT(delegate.updates, 0);
        // The flag still reads true after run has returned, and the next pass can start a new run
        // all the same.
        EXPECT_TRUE(ApplicationMain::isTerminating());
    }

    // Quitting while launching: the loop never runs.
    RecordingDelegate early;
    early.onDidFinish = [] { ApplicationMain::terminate(4); };
    EXPECT_EQ(ApplicationMain::run(early), 4);
    EXPECT_EQ(early.events, QStringList({"will finish", "did finish", "will terminate"}));
    // No update was counted, which shows that the loop made no pass, yet the status and "will
    // terminate" are as in a normal end.
    EXPECT_EQ(early.updates, 0);
}

TEST(ApplicationMain, AQuitAUserAsksForIsDecidedByTheDelegate)
{
    struct AskingDelegate : RecordingDelegate {
        // Must hold at least as many entries as there will be questions, since front() on an empty
        // vector is undefined.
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
    // The request at 10 ms is asked about and refused, so the loop goes on. The one at 60 ms is
    // asked about again and agreed, giving status 2. Had the request with 9 counted, there would
    // be another "asked".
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
    // No answers are given here: a signal must not lead to the question at all.
    unasked.onDidFinish = [] { QTimer::singleShot(10, [] { std::raise(SIGTERM); }); };
    EXPECT_EQ(ApplicationMain::run(unasked), 0);
    EXPECT_EQ(unasked.events, QStringList({"will finish", "did finish", "without user", "will terminate"}));
}

TEST(ApplicationMain, ALaunchThatOpenedNothingOpensTheUntitledDocument)
{
    struct UntitledDelegate : RecordingDelegate {
        void applicationOpenUntitledFile() override { events += "untitled"; }
    };
    struct Case {
        const char* what;
        QStringList launchURLs;
        QStringList overTheBus; // handed over right after launching, before the loop runs
        QStringList events;
    };
    // Any URL opened by the time the loop starts, from the arguments or over the bus, takes the
    // place of the untitled document. In the third case it arrives after "did finish" and still
    // counts.
    const std::vector<Case> cases = {
        {"a start without arguments", {}, {}, {"will finish", "did finish", "untitled", "will terminate"}},
        {"a start with a file", {"file:///a.ics"}, {}, {"will finish", "open file:///a.ics", "did finish", "will terminate"}},
        {"a link over the bus as the loop starts", {}, {"webcal://h/b"},
         {"will finish", "did finish", "open webcal://h/b", "will terminate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UntitledDelegate delegate;
        delegate.onDidFinish = [&] {
            // In the first two cases this list is empty, and the expected events show that an
            // empty list neither reaches the delegate nor counts as something opened.
            ApplicationMain::openURLs(delegate, c.overTheBus);
            // The delay lets the loop run first, because the untitled document is opened only
            // after launching has finished.
            QTimer::singleShot(50, [] { ApplicationMain::terminate(0); });
        };
        EXPECT_EQ(ApplicationMain::run(delegate, c.launchURLs), 0);
        EXPECT_EQ(delegate.events, c.events);
    }

    // A launch that ends before its loop runs leaves no untitled document
    // to a later run: that one opens its own, once.
    UntitledDelegate early;
    early.onDidFinish = [] { ApplicationMain::terminate(4); };
    EXPECT_EQ(ApplicationMain::run(early), 4);
    UntitledDelegate later;
    later.onDidFinish = [] { QTimer::singleShot(50, [] { ApplicationMain::terminate(0); }); };
    EXPECT_EQ(ApplicationMain::run(later), 0);
    EXPECT_FALSE(early.events.contains("untitled"));
    // A request left over from the earlier run would make this 2.
    EXPECT_EQ(later.events.count("untitled"), 1);
}

TEST(ApplicationMain, WorkForAfterTheLaunchWindowsWaitsForThemWhileLaunching)
{
    // Hands over two pieces of work at the very start of the launch, so the events show how long
    // they are held back and that they keep their order.
    struct LaunchDelegate : RecordingDelegate {
        void applicationWillFinishLaunching() override
        {
            RecordingDelegate::applicationWillFinishLaunching();
            ApplicationMain::afterLaunchWindows([this] { events += "after windows 1"; });
            ApplicationMain::afterLaunchWindows([this] { events += "after windows 2"; });
        }
        void applicationOpenUntitledFile() override { events += "untitled"; }
    };
    struct Case {
        const char* what;
        QStringList launchURLs;
        bool quitWhileLaunching;
        QStringList events;
    };
    // The work waits until the untitled document has been opened or, with a file, until after "did
    // finish". A quit while launching drops it; it refers to the delegate, which is gone after the
    // pass.
    const std::vector<Case> cases = {
        {"a start without arguments", {}, false,
         {"will finish", "did finish", "untitled", "after windows 1", "after windows 2", "will terminate"}},
        {"a start with a file", {"file:///a.ics"}, false,
         {"will finish", "open file:///a.ics", "did finish", "after windows 1", "after windows 2", "will terminate"}},
        {"a quit while launching", {}, true, {"will finish", "did finish", "will terminate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaunchDelegate delegate;
        delegate.onDidFinish = [&] {
            if (c.quitWhileLaunching)
                ApplicationMain::terminate(0);
            else
                QTimer::singleShot(50, [] { ApplicationMain::terminate(0); });
        };
        EXPECT_EQ(ApplicationMain::run(delegate, c.launchURLs), 0);
        EXPECT_EQ(delegate.events, c.events);
    }

    // Outside a launch (and after one) the work runs at once.
    bool ran = false;
    // The flag is read right after the call with no loop running, so the work must run before
    // afterLaunchWindows returns.
    ApplicationMain::afterLaunchWindows([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(ApplicationMain, TheLastWindowAUserCanCloseEndsTheApplicationWhenTheDelegateSays)
{
    // Answers from a preset flag and counts the questions, so a test can tell "asked and refused"
    // from "never asked".
    struct WindowsDelegate : RecordingDelegate {
        bool ends = true;
        int asked = 0;
        bool applicationShouldTerminateAfterLastWindowClosed() override
        {
            ++asked;
            return ends;
        }
    };
    using Windows = std::vector<std::shared_ptr<Window>>;
    struct Case {
        const char* what;
        bool delegateEnds;
        unsigned secondStyle; // of a second window shown beside the first; none: no second window
        std::function<void(Window&)> away; // what becomes of the first window
        int asked;
        int status; // 0: ended with the window; 7: still running when the test quit
    };
    const auto close = [](Window& window) { window.close(); };
    const auto orderOut = [](Window& window) { window.orderOut(); };
    // A marker with all bits set, which none of the cases uses as a window style.
    const unsigned none = ~0u;
    // A borderless window left behind does not hold the application, so the delegate is asked once
    // and the run ends with 0. A titled one does: nobody is asked, and the run lasts until the
    // test's own quit with 7. Ordering a window out counts like closing it.
    const std::vector<Case> cases = {
        {"the only window closes", true, none, close, 1, 0},
        {"the only window is ordered out", true, none, orderOut, 1, 0},
        {"a borderless window is left", true, BorderlessWindowMask, close, 1, 0},
        {"a titled window is left", true, Window::kDefaultStyleMask, close, 0, 7},
        {"the delegate keeps the application", false, none, close, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowsDelegate delegate;
        delegate.ends = c.delegateEnds;
        Windows windows;
        // The timers go with the case: none fires into a later run.
        QTimer away;
        QTimer stillRunning;
        for (QTimer* timer : {&away, &stillRunning})
            timer->setSingleShot(true);
        QObject::connect(&away, &QTimer::timeout, [&] { c.away(*windows.front()); });
        QObject::connect(&stillRunning, &QTimer::timeout, [] { ApplicationMain::terminate(7); });
        delegate.onDidFinish = [&] {
            // The windows are made during the launch but kept in the vector outside, so they
            // outlive the run and can be closed after the checks.
            windows.push_back(std::make_shared<Window>(Rect(0, 0, 200, 100)));
            if (c.secondStyle != none)
                windows.push_back(std::make_shared<Window>(Rect(300, 0, 200, 100), c.secondStyle));
            for (const auto& window : windows)
                window->orderFront();
            // The first window goes at 50 ms and the fallback quit comes at 400 ms. If the
            // window's going ends the run, it returns 0 before the second timer fires; otherwise
            // the status is 7.
            away.start(50);
            stillRunning.start(400);
        };
        EXPECT_EQ(ApplicationMain::run(delegate), c.status);
        EXPECT_EQ(delegate.asked, c.asked);
        // Done after the count is compared, so that closing the windows left over cannot change
        // it.
        for (const auto& window : windows)
            window->close();
    }

    // No window was ever shown: nothing went, nobody is asked.
    WindowsDelegate empty;
    // The loop runs for 100 ms without a window, which must not be taken for the last one having
    // closed.
    empty.onDidFinish = [] { QTimer::singleShot(100, [] { ApplicationMain::terminate(7); }); };
    EXPECT_EQ(ApplicationMain::run(empty), 7);
    EXPECT_EQ(empty.asked, 0);
}
