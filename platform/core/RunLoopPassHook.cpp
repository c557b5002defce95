/*
 * Ties a callback to the awake signal of the current thread's event dispatcher. The connection and
 * the running flag live in Private, whose heap address the connected lambda keeps, so the
 * destructor disconnects before that memory is released.
 */
#include "platform/core/RunLoopPassHook.h"

#include "platform/core/Log.h"

#include <QAbstractEventDispatcher>
#include <QThread>

namespace platform {

struct RunLoopPassHook::Private {
    std::function<void()> callback;
    QMetaObject::Connection connection;
    bool running = false;
};

RunLoopPassHook::RunLoopPassHook(std::function<void()> callback) : d(std::make_unique<Private>())
{
    d->callback = std::move(callback);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    // Without a dispatcher the hook stays inert, and a dispatcher created later is not picked up.
    if (!dispatcher) {
        log(QStringLiteral("no event loop on this thread: the pass hook never runs"));
        return;
    }
    Private* p = d.get();
    d->connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [p] {
        if (p->running || !p->callback)
            return; // a nested loop inside the callback does not run it again
        p->running = true;
        try {
            p->callback();
        } catch (const std::exception& error) {
            log(QStringLiteral("the event loop's pass hook failed: %1").arg(QString::fromUtf8(error.what())));
        } catch (...) {
            log(QStringLiteral("the event loop's pass hook failed"));
        }
        // Reached after an exception too, since both handlers swallow it; otherwise one failure
        // would block all later passes.
        p->running = false;
    });
}

RunLoopPassHook::~RunLoopPassHook() { QObject::disconnect(d->connection); }

} // namespace platform
