/*
 * Wraps Qt's session bus calls so that callers get plain answers instead of D-Bus errors. A
 * connection comes from connection or connectToBus, and the two name functions ask the bus daemon
 * through that connection's interface object.
 */
#include "platform/core/SessionBus.h"

#include "platform/core/Log.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace platform::SessionBus {

QDBusConnection connection() { return QDBusConnection::sessionBus(); }

QDBusConnection connectToBus(const QString& address, const QString& connectionName)
{
    return QDBusConnection::connectToBus(address, connectionName);
}

NameOwnership requestName(const QDBusConnection& connection, const QString& name)
{
    // interface() is null on a connection that is not connected, so both are tested before the
    // pointer is used.
    if (!connection.isConnected() || !connection.interface())
        return NameOwnership::NoBus;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = connection.interface()->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    // An invalid reply means the call itself failed; a name held elsewhere is a valid reply, told
    // apart below.
    if (!reply.isValid()) {
        log(QStringLiteral("can't own the bus name %1: %2").arg(name, reply.error().message()));
        return NameOwnership::Refused;
    }
    return reply.value() == QDBusConnectionInterface::ServiceRegistered ? NameOwnership::Owned
                                                                        : NameOwnership::OwnedByAnother;
}

bool hasOwner(const QDBusConnection& connection, const QString& name)
{
    if (!connection.isConnected() || !connection.interface())
        return false;
    const QDBusReply<bool> reply = connection.interface()->isServiceRegistered(name);
    return reply.isValid() && reply.value();
}

} // namespace platform::SessionBus
