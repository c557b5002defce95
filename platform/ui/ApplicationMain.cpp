#include "platform/ui/ApplicationMain.h"

#include "platform/core/DeferredRelease.h"
#include "platform/core/Log.h"
#include "platform/core/SharedInstances.h"
#include "platform/core/UnixSignals.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuStyle.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace platform::ApplicationMain {

namespace {

ApplicationDelegate* g_delegate = nullptr;
bool g_terminating = false;
bool g_asked = false;    // a user agreed to the end
bool g_deciding = false; // a user is being asked
int g_status = 0; // of a terminate before the loop ran
bool g_opened = false; // files or links came since launching began
// Counts the runs, so that a pass queued by an earlier run does nothing.
int g_run = 0;
// Launching: from run's start to its first pass of the loop.
bool g_launching = false;
// What waits for the launch's windows (afterLaunchWindows).
std::vector<std::function<void()>> g_afterLaunch;
// A window a user can close was shown at the last pass of the loop.
bool g_userWindowShown = false;

// Exceptions stop at the loop's boundary.
void tell(const char* what, const std::function<void()>& event)
{
    try {
        event();
    } catch (const std::exception& error) {
        log(QStringLiteral("%1 failed: %2").arg(QString::fromLatin1(what), QString::fromUtf8(error.what())));
    } catch (...) {
        log(QStringLiteral("%1 failed").arg(QString::fromLatin1(what)));
    }
}

void willTerminate()
{
    if (g_terminating)
        return;
    g_terminating = true;
    ApplicationDelegate* delegate = g_delegate;
    if (!delegate)
        return;
    if (!g_asked)
        tell("applicationWillTerminateWithoutUser", [delegate] { delegate->applicationWillTerminateWithoutUser(); });
    tell("applicationWillTerminate", [delegate] { delegate->applicationWillTerminate(); });
}

// The first pass of the loop: a launch that opened nothing opens the
// untitled document.
void openUntitledUnlessOpened(int run)
{
    ApplicationDelegate* delegate = g_delegate;
    if (run != g_run || g_opened || g_terminating || !delegate)
        return;
    tell("applicationOpenUntitledFile", [delegate] { delegate->applicationOpenUntitledFile(); });
}

// The launch is over: what waited for its windows runs.
void endLaunching()
{
    g_launching = false;
    for (auto& work : std::exchange(g_afterLaunch, {}))
        if (!g_terminating)
            tell("work after the launch's windows", work);
}

// Whether a window a user can close (one that can become key) is shown.
bool userWindowShown()
{
    const std::vector<Window*> windows = Application::windows();
    return std::any_of(windows.begin(), windows.end(),
                       [](const Window* window) { return window->isVisible() && window->canBecomeKeyWindow(); });
}

// Once per pass: the last window a user could close went since the last pass.
void checkLastWindow()
{
    const bool shown = userWindowShown();
    const bool went = g_userWindowShown && !shown;
    g_userWindowShown = shown;
    ApplicationDelegate* delegate = g_delegate;
    if (!went || g_terminating || !delegate)
        return;
    bool end = false;
    tell("applicationShouldTerminateAfterLastWindowClosed",
         [&] { end = delegate->applicationShouldTerminateAfterLastWindowClosed(); });
    if (end)
        requestTermination(0);
}

} // namespace

int run(ApplicationDelegate& delegate, const QStringList& launchURLs)
{
    g_delegate = &delegate;
    g_terminating = false;
    g_asked = false;
    g_deciding = false;
    g_status = 0;
    g_opened = !launchURLs.isEmpty();
    const int thisRun = ++g_run;
    g_launching = true;
    g_afterLaunch.clear();
    // Before the first window: menus show their titles whole.
    MenuStyle::install();
    UnixSignals::setTerminationHandler([](int) { terminate(0); });
    // Whatever else ends the loop (the session manager, a direct quit) goes
    // through will-terminate too.
    const QMetaObject::Connection quitting =
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(),
                         [] { willTerminate(); });
    // A logout that lets the application ask is stopped while there is
    // something to ask about; the user's answer may end the application.
    QMetaObject::Connection loggingOut;
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        loggingOut = QObject::connect(gui, &QGuiApplication::commitDataRequest, gui, [](QSessionManager& manager) {
            ApplicationDelegate* current = g_delegate;
            bool unsaved = false;
            if (current)
                tell("applicationHasUnsavedChanges", [&] { unsaved = current->applicationHasUnsavedChanges(); });
            if (unsaved && manager.allowsInteraction()) {
                manager.cancel();
                requestTermination(0);
            }
        });

    tell("applicationWillFinishLaunching", [&] { delegate.applicationWillFinishLaunching(); });
    if (!launchURLs.isEmpty())
        tell("applicationOpenURLs", [&] { delegate.applicationOpenURLs(launchURLs); });
    tell("applicationDidFinishLaunching", [&] { delegate.applicationDidFinishLaunching(); });

    int status = g_status;
    if (!g_terminating) {
        g_userWindowShown = false;
        Application::setUpdateHook([&delegate] {
            if (g_terminating)
                return;
            delegate.applicationWillUpdate();
            checkLastWindow();
        });
        // Files or links that come over the bus while the loop starts are
        // handled on its first passes too; they win over the untitled document.
        QTimer::singleShot(0, QCoreApplication::instance(), [thisRun] {
            openUntitledUnlessOpened(thisRun);
            if (thisRun == g_run)
                endLaunching();
        });
        status = QCoreApplication::exec();
        Application::setUpdateHook({});
    }
    willTerminate();
    g_launching = false;
    g_afterLaunch.clear();
    QObject::disconnect(quitting);
    QObject::disconnect(loggingOut);
    UnixSignals::setTerminationHandler({});
    g_delegate = nullptr;
    return status;
}

void afterLaunchWindows(std::function<void()> work)
{
    if (g_launching)
        g_afterLaunch.push_back(std::move(work));
    else
        tell("work after the launch's windows", work);
}

void openURLs(ApplicationDelegate& delegate, const QStringList& urls)
{
    if (urls.isEmpty() || g_terminating)
        return;
    g_opened = true;
    tell("applicationOpenURLs", [&delegate, &urls] { delegate.applicationOpenURLs(urls); });
}

void terminate(int status)
{
    if (g_terminating)
        return;
    g_status = status;
    willTerminate();
    QCoreApplication::exit(status);
}

void requestTermination(int status)
{
    if (g_terminating || g_deciding)
        return;
    ApplicationDelegate* delegate = g_delegate;
    if (!delegate) {
        terminate(status);
        return;
    }
    g_deciding = true;
    tell("applicationShouldTerminate", [delegate, status] {
        delegate->applicationShouldTerminate([status](bool mayTerminate) {
            g_deciding = false;
            if (!mayTerminate)
                return;
            g_asked = true;
            terminate(status);
        });
    });
}

bool isTerminating() { return g_terminating; }

void releaseAll()
{
    DeferredRelease::releaseAll();
    SharedInstances::releaseAll();
    DeferredRelease::releaseAll();
}

} // namespace platform::ApplicationMain
