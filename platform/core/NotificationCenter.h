#pragma once

#include "platform/core/Object.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// A named announcement: the poster's object (an ObjectRef, a dictionary as a
// QVariantMap, or nothing) and an optional dictionary of user info.
struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;

    // The object when it is an ObjectRef, else nullptr.
    ObjectRef objectRef() const;
    // The object when it is a dictionary, else an empty one.
    QVariantMap objectDictionary() const;
};

// Delivers notifications to the observers registered for their name and
// object. Delivery is synchronous on the posting thread, in the order the
// observers registered; enqueueNotification delivers later on the main
// thread. An observer is held weakly: one that has died is never called, and
// one removed while a notification is being delivered is not called for it.
// Every method may be called from any thread.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    // The process's centre (made on first use, kept until the process ends).
    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Calls handler for notifications named name (a null name: every name)
    // whose object is object (an invalid QVariant: any object; objects compare
    // by identity for ObjectRef values, by value otherwise) while the
    // observer lives. The same observer may register several times.
    template <class T>
    void addObserver(const std::shared_ptr<T>& observer, const QString& name, const QVariant& object, Handler handler)
    {
        addObserverEntry(std::weak_ptr<const void>(std::shared_ptr<const void>(observer)), observer.get(), name, object,
                         std::move(handler));
    }

    // Removes every registration of the observer / those matching name and
    // object (a null name or an invalid object matches any). Safe to call from
    // the observer's destructor.
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const QString& name, const QVariant& object);

    void postNotification(const Notification& notification);
    void postNotificationName(const QString& name, const QVariant& object = QVariant(),
                              const QVariantMap& userInfo = QVariantMap());
    // Delivers the notification on the main thread when its event loop next
    // runs (a queued call); without an application object it is delivered now.
    void enqueueNotification(const Notification& notification);

    // Whether the observer has any registration (tests).
    bool hasObserver(const void* observer) const;

private:
    struct Private;

    void addObserverEntry(std::weak_ptr<const void> liveness, const void* observer, const QString& name,
                          const QVariant& object, Handler handler);

    // Shared with queued deliveries, which hold it weakly.
    std::shared_ptr<Private> d;
};

} // namespace platform
