#include "platform/ui/ApplicationMain.h"

#include "platform/core/DeferredRelease.h"
#include "platform/core/Log.h"
#include "platform/core/SharedInstances.h"
#include "platform/core/UnixSignals.h"
#include "platform/ui/Application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <functional>

namespace platform::ApplicationMain {

namespace {

ApplicationDelegate* g_delegate = nullptr;
bool g_terminating = false;
bool g_asked = false;    // a user agreed to the end
bool g_deciding = false; // a user is being asked
int g_status = 0; // of a terminate before the loop ran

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

} // namespace

int run(ApplicationDelegate& delegate, const QStringList& launchURLs)
{
    g_delegate = &delegate;
    g_terminating = false;
    g_asked = false;
    g_deciding = false;
    g_status = 0;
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
        Application::setUpdateHook([&delegate] {
            if (!g_terminating)
                delegate.applicationWillUpdate();
        });
        status = QCoreApplication::exec();
        Application::setUpdateHook({});
    }
    willTerminate();
    QObject::disconnect(quitting);
    QObject::disconnect(loggingOut);
    UnixSignals::setTerminationHandler({});
    g_delegate = nullptr;
    return status;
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
