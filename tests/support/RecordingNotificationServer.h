#pragma once

// The desktop's notification server (org.freedesktop.Notifications) on a
// test's session bus: records the notices shown and closed, and can click
// one, as a user would. A notice that replaces another keeps its number.
// Every notice shown is one entry of `shown`, a replacement too.
#include "platform/core/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

#include <vector>

class RecordingNotificationServer : public QDBusVirtualObject {
public:
    struct Notice {
        quint32 id;
        quint32 replaces;
        QString summary;
        QString body;
        QStringList actions;
    };
    std::vector<Notice> shown;
    std::vector<quint32> closed;

    explicit RecordingNotificationServer(const QDBusConnection& connection) : m_connection(connection)
    {
        m_connection.registerService(platform::DesktopNotifications::kService);
        m_connection.registerVirtualObject(platform::DesktopNotifications::kPath, this);
    }
    ~RecordingNotificationServer() override
    {
        m_connection.unregisterObject(platform::DesktopNotifications::kPath);
        m_connection.unregisterService(platform::DesktopNotifications::kService);
    }
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QList<QVariant> arguments = message.arguments();
        if (message.member() == u"Notify" && arguments.size() == 8) {
            const quint32 replaces = arguments[1].toUInt();
            const quint32 id = replaces ? replaces : ++m_lastId;
            shown.push_back({id, replaces, arguments[3].toString(), arguments[4].toString(), arguments[5].toStringList()});
            connection.send(message.createReply(QVariant::fromValue(id)));
            return true;
        }
        if (message.member() == u"CloseNotification" && arguments.size() == 1) {
            closed.push_back(arguments[0].toUInt());
            connection.send(message.createReply());
            return true;
        }
        return false;
    }
    // The user clicks the notice.
    void click(quint32 id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(platform::DesktopNotifications::kPath, platform::DesktopNotifications::kInterface,
                                                         QStringLiteral("ActionInvoked"));
        signal << id << QStringLiteral("default");
        m_connection.send(signal);
    }

private:
    QDBusConnection m_connection;
    quint32 m_lastId = 0;
};
