/*
 * Sends Notify and CloseNotification as asynchronous D-Bus calls and turns the ActionInvoked
 * signal into the activated callback. Each call passes through Private::watch, which counts it in
 * `pending` until its answer has been handled; waitForCalls runs a local event loop on that count.
 * The receiver owns the reply watchers and takes the bus signal, so answers still open when the
 * object goes are dropped with it.
 */
#include "platform/core/DesktopNotifications.h"

#include "platform/core/Log.h"
#include "platform/core/SessionBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QObject>

namespace platform {

const QString DesktopNotifications::kService = QStringLiteral("org.freedesktop.Notifications");
const QString DesktopNotifications::kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString DesktopNotifications::kInterface = QStringLiteral("org.freedesktop.Notifications");

class DesktopNotificationsReceiver : public QObject {
    Q_OBJECT
public:
    std::function<void(quint32, const QString&)> invoked;

signals:
    void allAnswered();

public slots:
    void actionInvoked(quint32 id, const QString& action)
    {
        if (invoked)
            invoked(id, action);
    }
};

struct DesktopNotifications::Private {
    QDBusConnection connection;
    QString applicationName;
    DesktopNotificationsReceiver receiver;
    Activated activated;
    bool toldMissing = false;
    int pending = 0;
    explicit Private(const QDBusConnection& bus) : connection(bus) {}

    // Counts the call until its answer has been handled (the watcher is
    // owned by the receiver: a reply that never comes goes with this object).
    void watch(const QDBusPendingCall& call, std::function<void(const QDBusPendingCallWatcher&)> answered = {})
    {
        auto* watcher = new QDBusPendingCallWatcher(call, &receiver);
        ++pending;
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &receiver,
                         [this, watcher, answered = std::move(answered)](QDBusPendingCallWatcher*) {
                             // deleteLater, not delete: the watcher is still emitting its signal
                             // here, and the answer handler below reads the reply from it.
                             watcher->deleteLater();
                             if (answered)
                                 answered(*watcher);
                             // Lowered only after the handler has run. If the handler makes
                             // another call, `pending` goes 1, 2, 1 and allAnswered waits for that
                             // second call.
                             if (--pending == 0)
                                 emit receiver.allAnswered();
                         });
    }

    void tellMissing(const QString& reason)
    {
        // exchange returns the old flag, so only the first failure is logged, whatever the reason
        // of later ones.
        if (!std::exchange(toldMissing, true))
            log(QStringLiteral("desktop notices are not shown: %1").arg(reason));
    }
};

DesktopNotifications::DesktopNotifications(const QDBusConnection& connection, const QString& applicationName)
    : d(std::make_unique<Private>(connection))
{
    d->applicationName = applicationName;
    // Only the key "default", the one notify sends, counts as a click on the notice.
    d->receiver.invoked = [this](quint32 id, const QString& action) {
        if (action == u"default" && d->activated)
            d->activated(id);
    };
    if (d->connection.isConnected())
        d->connection.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), &d->receiver,
                              SLOT(actionInvoked(quint32, QString)));
}

DesktopNotifications::~DesktopNotifications()
{
    if (d->connection.isConnected())
        d->connection.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), &d->receiver,
                                 SLOT(actionInvoked(quint32, QString)));
}

void DesktopNotifications::setActivated(Activated activated) { d->activated = std::move(activated); }

void DesktopNotifications::notify(const QString& summary, const QString& body, std::function<void(quint32)> shown, quint32 replaces)
{
    // Here `shown` runs before notify returns; with a bus it runs later, from the event loop.
    // Callers must cope with both.
    if (!d->connection.isConnected()) {
        d->tellMissing(QStringLiteral("no session bus"));
        if (shown)
            shown(0);
        return;
    }
    // The argument order and integer types form the Notify signature, so `replaces` must stay
    // unsigned and the timeout signed; -1 leaves the expiry time to the server.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The default action has no visible title of its own.
    call << d->applicationName << replaces << QString() << summary << body << QStringList{QStringLiteral("default"), QString()}
         << QVariantMap{{QStringLiteral("category"), QStringLiteral("x-daybrook.alarm")}} << qint32(-1);
    // A plain pointer is enough: the handler belongs to a watcher owned by the receiver inside
    // Private, so it cannot run after Private is gone.
    Private* p = d.get();
    d->watch(d->connection.asyncCall(call, SessionBus::kCallTimeoutMilliseconds), [p, shown](const QDBusPendingCallWatcher& watcher) {
        const QDBusPendingReply<quint32> reply = watcher;
        // A timeout is an error reply too, so `shown` still gets its 0.
        if (reply.isError())
            p->tellMissing(reply.error().message());
        if (shown)
            shown(reply.isError() ? 0 : reply.value());
    });
}

void DesktopNotifications::closeNotification(quint32 id)
{
    // Zero is what `shown` gets for a notice that was not shown, so that number may be passed here
    // and does nothing.
    if (id == 0 || !d->connection.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    // No handler: a failed close is not reported, but it still counts for waitForCalls.
    d->watch(d->connection.asyncCall(call, SessionBus::kCallTimeoutMilliseconds));
}

void DesktopNotifications::waitForCalls()
{
    // Each call ends by its answer or its time limit.
    // An answer may make another call (a close of a notice dismissed
    // before it was shown).
    QEventLoop loop;
    QObject::connect(&d->receiver, &DesktopNotificationsReceiver::allAnswered, &loop, &QEventLoop::quit);
    // With nothing pending the loop must not start, since no allAnswered would come to end it.
    while (d->pending > 0)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace platform

#include "DesktopNotifications.moc"
