#pragma once

#include <QDBusConnection>
#include <QString>

namespace platform {

// The user's D-Bus session bus: how programs of one login session reach each
// other (distributed notifications, one instance of a program, the
// application's service). Without a session bus the callers run alone: they
// log one line and deliver nothing.
namespace SessionBus {

// The process's session bus (DBUS_SESSION_BUS_ADDRESS); not connected when
// there is none.
QDBusConnection connection();

// A connection of its own to the bus at address, kept under connectionName
// (a second connection of the process; tests use private buses).
QDBusConnection connectToBus(const QString& address, const QString& connectionName);

enum class NameOwnership {
    Owned,          // this connection owns the name now
    OwnedByAnother, // another connection owns it (never queued, never taken from it)
    NoBus,          // the connection is not connected
    Refused,        // the bus refused the request (one log line)
};

// Asks for the well-known name for as long as the connection lives.
NameOwnership requestName(const QDBusConnection& connection, const QString& name);

// Whether the name has an owner on the connection's bus.
bool hasOwner(const QDBusConnection& connection, const QString& name);

// The time limit of every call this layer makes to another program on the bus.
constexpr int kCallTimeoutMilliseconds = 10000;

} // namespace SessionBus
} // namespace platform
