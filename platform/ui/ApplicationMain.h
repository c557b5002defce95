#pragma once

#include <QStringList>
#include <functional>

namespace platform {

// What the application's delegate hears of the main loop. Every method is
// optional.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Before the loop runs and before any document is opened.
    virtual void applicationWillFinishLaunching() {}
    // The files and links the program was started with, after will-finish.
    virtual void applicationOpenURLs(const QStringList& urls) {}
    // After launching, before the first pass of the loop.
    virtual void applicationDidFinishLaunching() {}
    // Launching opened nothing: no files or links were given and none came
    // (openURLs) before the loop's first pass. The untitled document opens
    // here, as a start without arguments shows one.
    virtual void applicationOpenUntitledFile() {}
    // The last shown window a user can close (one that can become key)
    // went, closed or ordered out, since the last pass of the loop: whether
    // the application ends now, as a quit the user asked for.
    virtual bool applicationShouldTerminateAfterLastWindowClosed() { return false; }
    // Once per pass of the main loop.
    virtual void applicationWillUpdate() {}
    // A user asked to quit (the Quit action, a logout that lets the
    // application ask): reply whether it may end; it may ask first.
    virtual void applicationShouldTerminate(std::function<void(bool mayTerminate)> reply) { reply(true); }
    // Whether there is anything to ask about before the application ends.
    virtual bool applicationHasUnsavedChanges() { return false; }
    // The application ends without anyone asked (a termination signal, a
    // logout that allows no questions): the last chance to keep work.
    // Before will-terminate.
    virtual void applicationWillTerminateWithoutUser() {}
    // Once, when the application ends by any path.
    virtual void applicationWillTerminate() {}
};

// The application's main loop on the QApplication (or QCoreApplication)
// made before. There is one quit path: the Quit action (terminate), SIGTERM
// and SIGINT, and the session manager or anything else that ends the loop
// all reach the delegate's will-terminate exactly once. A quit a user asked
// for (requestTermination, a logout that allows questions while there are
// unsaved changes) asks the delegate first; every other end tells it that
// no one was asked.
namespace ApplicationMain {

// Launches (will-finish, the launch URLs, did-finish), runs the loop until
// the application ends, and answers its exit status.
int run(ApplicationDelegate& delegate, const QStringList& launchURLs = QStringList());

// Files and links that come while the application runs (another start,
// the session bus): the delegate opens them. Before the loop's first pass
// they take the place of the untitled document.
void openURLs(ApplicationDelegate& delegate, const QStringList& urls);

// Work a start does not need for its first picture (helper programs,
// registrations): while run launches, it waits until the launch's windows
// are open and drawn, and runs on the loop's first pass after them, in the
// order given; at any other time it runs at once. Work still waiting when
// the application ends before that pass does not run.
void afterLaunchWindows(std::function<void()> work);

// Ends the application: will-terminate, then the loop ends with status.
// A second call while ending does nothing.
void terminate(int status = 0);
// A user asks to end: the delegate's should-terminate decides; on yes the
// application ends as terminate does, without the without-user step. A
// request while one is being decided does nothing.
void requestTermination(int status = 0);

// Whether the application is ending.
bool isTerminating();

// The ordered end after run, while the application object still lives: what
// closing windows still held (DeferredRelease), then the shared instances,
// the latest first (SharedInstances), then what they held in turn. Nothing
// that owns a window or a timer is left to the static destructors.
void releaseAll();

} // namespace ApplicationMain
} // namespace platform
