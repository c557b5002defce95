/*
 * Queues work on the application object's thread, wrapped so that a std::exception is logged
 * instead of passing through the event loop. Without an application object the same wrapper runs
 * at once on the caller's thread.
 */
#include "platform/core/MainThread.h"

#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>

namespace platform {

namespace {
void runReporting(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        log(QStringLiteral("A call on the main thread failed: %1").arg(QString::fromUtf8(e.what())));
    }
}
} // namespace

void performOnMainThread(std::function<void()> work)
{
    if (!work)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        runReporting(work);
        return;
    }
    // Queued even when the caller is already on the main thread, so the work does not run inside
    // the calling function.
    QMetaObject::invokeMethod(app, [work = std::move(work)] { runReporting(work); }, Qt::QueuedConnection);
}

bool isMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace platform
