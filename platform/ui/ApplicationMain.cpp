#include "platform/ui/ApplicationMain.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoopPassHook.h"
#include "platform/core/UnixSignals.h"

#include <QCoreApplication>
#include <functional>

namespace platform::ApplicationMain {

namespace {

ApplicationDelegate* g_delegate = nullptr;
bool g_terminating = false;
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
    if (ApplicationDelegate* delegate = g_delegate)
        tell("applicationWillTerminate", [delegate] { delegate->applicationWillTerminate(); });
}

} // namespace

int run(ApplicationDelegate& delegate, const QStringList& launchURLs)
{
    g_delegate = &delegate;
    g_terminating = false;
    g_status = 0;
    UnixSignals::setTerminationHandler([](int) { terminate(0); });
    // Whatever else ends the loop (the session manager, a direct quit) goes
    // through will-terminate too.
    const QMetaObject::Connection quitting =
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(),
                         [] { willTerminate(); });

    tell("applicationWillFinishLaunching", [&] { delegate.applicationWillFinishLaunching(); });
    if (!launchURLs.isEmpty())
        tell("applicationOpenURLs", [&] { delegate.applicationOpenURLs(launchURLs); });
    tell("applicationDidFinishLaunching", [&] { delegate.applicationDidFinishLaunching(); });

    int status = g_status;
    if (!g_terminating) {
        RunLoopPassHook hook([&delegate] {
            if (!g_terminating)
                delegate.applicationWillUpdate();
        });
        status = QCoreApplication::exec();
    }
    willTerminate();
    QObject::disconnect(quitting);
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

bool isTerminating() { return g_terminating; }

} // namespace platform::ApplicationMain
