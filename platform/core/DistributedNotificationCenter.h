#pragma once

#include "platform/core/NotificationCenter.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace platform {

// Notifications between the programs of a login session: each one is a
// signal on the D-Bus session bus,
//   path       /com/norwent/daybrook/DistributedNotificationCenter
//   interface  com.norwent.daybrook.DistributedNotificationCenter
//   member     Notification (s name, s object, s userInfo)
// where userInfo is the user-info dictionary as an XML property list ("" when
// there is none). It reaches every observer of the name in the session, the
// poster's own included. Observers are held weakly, as by NotificationCenter,
// and called on the thread that made the centre (the main thread) while its
// event loop runs. A user info that is not a readable dictionary arrives as
// none, with one log line.
//
// Without a session bus, posting and the first observation each log one line
// and nothing is delivered; the program goes on alone.
class DistributedNotificationCenter {
public:
    // The centre on the process's session bus (made on first use, on the
    // main thread, and kept until the process ends).
    static DistributedNotificationCenter& defaultCenter();

    explicit DistributedNotificationCenter(const QDBusConnection& connection);
    ~DistributedNotificationCenter();
    DistributedNotificationCenter(const DistributedNotificationCenter&) = delete;
    DistributedNotificationCenter& operator=(const DistributedNotificationCenter&) = delete;

    bool isConnected() const;

    // Calls handler for notifications named name (a null name: every name)
    // whose object is the text object (a null text: any object) while the
    // observer lives.
    template <class T>
    void addObserver(const std::shared_ptr<T>& observer, const QString& name, const QString& object,
                     NotificationCenter::Handler handler)
    {
        startListening();
        localCenter().addObserver(observer, name, object.isNull() ? QVariant() : QVariant(object), std::move(handler));
    }
    void removeObserver(const void* observer);

    // Sends the notification to the session at once; false (and one log
    // line) when it was not sent: no bus, or user info that is not a
    // property list.
    bool postNotificationName(const QString& name, const QString& object, const QVariantMap& userInfo = QVariantMap());

    static const QString kPath;
    static const QString kInterface;
    static const QString kMember;

private:
    struct Private;

    void startListening();
    NotificationCenter& localCenter();

    std::unique_ptr<Private> d;
};

} // namespace platform
