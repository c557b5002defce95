/*
 * Serves the application interface on D-Bus and calls it in another process. Incoming calls reach
 * ApplicationObject, which checks member and signature, replies, and then queues the matching
 * handler for the main thread. Outgoing calls all go through call(), which reports the result to
 * done. The service object owns the registered object and takes it off the bus before destroying
 * it.
 */
#include "platform/core/ApplicationService.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/SessionBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>
#include <QVariantList>
#include <QVariantMap>

namespace platform {

const QString ApplicationService::kInterface = QStringLiteral("org.freedesktop.Application");

namespace {

// The argument types here must agree with the signatures handleMessage() compares: Open's "as" and
// "a{sv}" arrive joined as "asa{sv}".
const QString kIntrospection = QStringLiteral(
    "<interface name=\"org.freedesktop.Application\">\n"
    "  <method name=\"Activate\"><arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>\n"
    "  <method name=\"Open\"><arg type=\"as\" name=\"uris\" direction=\"in\"/>"
    "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>\n"
    "  <method name=\"ActivateAction\"><arg type=\"s\" name=\"action_name\" direction=\"in\"/>"
    "<arg type=\"av\" name=\"parameter\" direction=\"in\"/>"
    "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>\n"
    "</interface>\n");

class ApplicationObject : public QDBusVirtualObject {
public:
    explicit ApplicationObject(ApplicationService::Handlers handlers, const QString& path)
        : m_handlers(std::move(handlers)), m_path(path)
    {
    }

    QString introspect(const QString& path) const override
    {
        // A path below the served one gets only the further object's description; without such an
        // object it is empty.
        const QString further = m_handlers.further ? m_handlers.further->introspect(path) : QString();
        return path == m_path ? kIntrospection + further : further;
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false tells Qt that nobody handled the message, which is also the result here
        // when there is no further object.
        if (message.path() != m_path || message.interface() != ApplicationService::kInterface)
            return m_handlers.further && m_handlers.further->handleMessage(message, connection);
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QString member = message.member();
        const QString signature = message.signature();
        const QVariantList arguments = message.arguments();
        // Stays empty when the program set no handler for the call; the caller then still gets a
        // success reply.
        std::function<void()> work;
        if (member == u"Activate" && signature == u"a{sv}") {
            work = m_handlers.activate;
        } else if (member == u"Open" && signature == u"asa{sv}") {
            const QStringList uris = arguments.value(0).toStringList();
            // The handler and its arguments are copied into the work, which runs later and must
            // not depend on this object or the message.
            if (m_handlers.open)
                work = [open = m_handlers.open, uris] { open(uris); };
        } else if (member == u"ActivateAction" && signature == u"sava{sv}") {
            const QString action = arguments.value(0).toString();
            // The name must match an entry of the list exactly. This check comes before the
            // success reply, since a call can be answered only once.
            if (!m_handlers.actions.contains(action)) {
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                                         QStringLiteral("no action \"%1\"").arg(action)));
                return true;
            }
            // Only the action's name is handed on; the parameter list and the platform data are
            // not.
            if (m_handlers.activateAction)
                work = [activateAction = m_handlers.activateAction, action] { activateAction(action); };
        } else if (member == u"Activate" || member == u"Open" || member == u"ActivateAction") {
            // Reached when the member is known but its signature did not match above, so the
            // caller learns that the arguments are at fault.
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                                     QStringLiteral("%1 takes other arguments").arg(member)));
            return true;
        } else {
            return false;
        }
        // Replying before the work is queued keeps a slow handler from using up the caller's time
        // limit. Success therefore means that the call was accepted, not that it was carried out.
        connection.send(message.createReply());
        if (work)
            performOnMainThread(std::move(work));
        return true;
    }

private:
    ApplicationService::Handlers m_handlers;
    QString m_path;
};

void call(const QDBusConnection& connection, const QString& busName, const QString& path, const QString& member,
          const QVariantList& arguments, ApplicationService::Done done)
{
    // Here done runs before call() returns; on a live connection it runs later, from the event
    // loop.
    if (!connection.isConnected()) {
        if (done)
            done(false, QStringLiteral("no session bus"));
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(busName, path, ApplicationService::kInterface, member);
    message.setArguments(arguments);
    // The watcher has no parent and deletes itself once finished. A call that exceeds the time
    // limit also finishes, with an error, so done still hears of it.
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(message, SessionBus::kCallTimeoutMilliseconds));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [done](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<> reply = *finished;
        if (done)
            done(!reply.isError(), reply.isError() ? reply.error().message() : QString());
    });
}

} // namespace

struct ApplicationService::Private {
    QDBusConnection connection;
    QString path;
    std::unique_ptr<ApplicationObject> object;
    bool serving = false;

    explicit Private(const QDBusConnection& bus) : connection(bus) {}
};

ApplicationService::ApplicationService(const QDBusConnection& connection, const QString& path, Handlers handlers)
    : d(std::make_unique<Private>(connection))
{
    d->path = path;
    // Must be read before the handlers are moved into the object on the next line, which leaves
    // the pointer here null.
    const bool further = handlers.further != nullptr;
    d->object = std::make_unique<ApplicationObject>(std::move(handlers), path);
    if (!connection.isConnected())
        return;
    // SubPath also routes calls for paths below this one to the object, which the further
    // interfaces need; SingleNode leaves those paths free.
    d->serving = d->connection.registerVirtualObject(path, d->object.get(),
                                                     further ? QDBusConnection::SubPath : QDBusConnection::SingleNode);
    if (!d->serving)
        log(QStringLiteral("can't serve %1 at %2: %3").arg(kInterface, path, d->connection.lastError().message()));
}

ApplicationService::~ApplicationService()
{
    // Qt does not own the registered object, so it is unregistered before d destroys it. If
    // registration failed, the path may belong to another object and is left alone.
    if (d->serving)
        d->connection.unregisterObject(d->path);
}

bool ApplicationService::isServing() const { return d->serving; }

void ApplicationService::open(const QDBusConnection& connection, const QString& busName, const QString& path,
                              const QStringList& uris, Done done)
{
    call(connection, busName, path, QStringLiteral("Open"), {uris, QVariantMap()}, std::move(done));
}

void ApplicationService::activate(const QDBusConnection& connection, const QString& busName, const QString& path,
                                  Done done)
{
    call(connection, busName, path, QStringLiteral("Activate"), {QVariantMap()}, std::move(done));
}

void ApplicationService::activateAction(const QDBusConnection& connection, const QString& busName,
                                        const QString& path, const QString& action, Done done)
{
    // These values are sent as "s", "av" and "a{sv}", the "sava{sv}" that handleMessage() expects;
    // the empty list means no parameter.
    call(connection, busName, path, QStringLiteral("ActivateAction"), {action, QVariantList(), QVariantMap()},
         std::move(done));
}

} // namespace platform
