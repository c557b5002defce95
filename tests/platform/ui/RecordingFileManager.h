/*
 * Answers a file manager's ShowItems call on the given D-Bus connection. The constructor claims
 * the service name and the object path, and registered holds whether both succeeded; handleMessage
 * then adds the arguments of a matching call to shown and startupIds before it replies.
 */
#pragma once

#include "platform/ui/URLOpener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

// A file manager on the test's bus: records the items it is asked to show.
class RecordingFileManager : public QDBusVirtualObject {
public:
    explicit RecordingFileManager(const QDBusConnection& connection) : m_connection(connection)
    {
        registered = m_connection.registerService(platform::URLOpener::kFileManagerService)
                     && m_connection.registerVirtualObject(platform::URLOpener::kFileManagerPath, this);
    }
    ~RecordingFileManager() override
    {
        m_connection.unregisterObject(platform::URLOpener::kFileManagerPath);
        m_connection.unregisterService(platform::URLOpener::kFileManagerService);
    }
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != platform::URLOpener::kFileManagerInterface || message.member() != u"ShowItems")
            return false;
        const QList<QVariant> arguments = message.arguments();
        // value() yields an invalid QVariant for a missing argument, so a call without arguments
        // adds nothing to shown but still one empty string to startupIds.
        shown << arguments.value(0).toStringList();
        startupIds << arguments.value(1).toString();
        connection.send(message.createReply());
        return true;
    }

    bool registered = false;
    QStringList shown;
    QStringList startupIds;

private:
    QDBusConnection m_connection;
};
