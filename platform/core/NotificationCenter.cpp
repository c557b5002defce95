/*
 * Delivers notifications to handlers picked by name and object. A post gathers the matching
 * entries under the mutex and calls their handlers with it released, so a handler may add or
 * remove observers or post again. Entries are shared pointers: one removed during a post still
 * exists for the loop, and its flag keeps it from being called if its turn has not come. The state
 * lives in a shared Private, which queued notifications hold weakly.
 */
#include "platform/core/NotificationCenter.h"

#include "platform/core/MainThread.h"

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

bool holdsObject(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<ObjectRef>();
}

// An invalid filter matches every object; objects match by identity.
bool objectMatches(const QVariant& filter, const QVariant& object)
{
    if (!filter.isValid())
        return true;
    // An object filter needs the very same object; other values are compared by content, so two
    // equal strings match.
    if (holdsObject(filter))
        return holdsObject(object) && filter.value<ObjectRef>().get() == object.value<ObjectRef>().get();
    return filter == object;
}

// The observer's address serves only for comparison, and liveness tells whether it still exists. A
// null name stands for all names. The removed flag is read and written under the center's mutex.
struct Entry {
    std::weak_ptr<const void> liveness;
    const void* observer = nullptr;
    QString name;
    QVariant object;
    NotificationCenter::Handler handler;
    bool removed = false;
};

} // namespace

ObjectRef Notification::objectRef() const
{
    return holdsObject(object) ? object.value<ObjectRef>() : nullptr;
}

QVariantMap Notification::objectDictionary() const
{
    // Only a value whose type is exactly QVariantMap counts; others give an empty map.
    return object.metaType() == QMetaType::fromType<QVariantMap>() ? object.toMap() : QVariantMap();
}

struct NotificationCenter::Private {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;

    // Handlers run on the posting thread, in the order they were added. An observer added by one
    // of them does not receive this notification, as the list of receivers is already made.
    void post(const Notification& notification)
    {
        std::vector<std::shared_ptr<Entry>> receivers;
        {
            std::lock_guard lock(mutex);
            for (const auto& e : entries)
                if ((e->name.isNull() || e->name == notification.name) && objectMatches(e->object, notification.object))
                    receivers.push_back(e);
        }
        for (const auto& e : receivers) {
            // The observer is kept alive while it handles the notification.
            const auto alive = e->liveness.lock();
            // Read afresh before each call: when the first receiver's handler removes the second,
            // the second is skipped. The lock ends before the handler runs, since the mutex is not
            // recursive and the handler may call the center.
            bool removed;
            {
                std::lock_guard lock(mutex);
                removed = e->removed;
            }
            if (alive && !removed)
                e->handler(notification);
        }
    }
};

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

NotificationCenter::NotificationCenter() : d(std::make_shared<Private>()) {}
NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::addObserverEntry(std::weak_ptr<const void> liveness, const void* observer, const QString& name,
                                          const QVariant& object, Handler handler)
{
    auto entry = std::make_shared<Entry>();
    entry->liveness = std::move(liveness);
    entry->observer = observer;
    entry->name = name;
    entry->object = object;
    entry->handler = std::move(handler);
    std::lock_guard lock(d->mutex);
    // Entries of observers that died are dropped as new ones come.
    std::erase_if(d->entries, [](const std::shared_ptr<Entry>& e) { return e->liveness.expired(); });
    d->entries.push_back(std::move(entry));
}

void NotificationCenter::removeObserver(const void* observer)
{
    removeObserver(observer, QString(), QVariant());
}

// A null name or an invalid object places no limit. A given name removes only entries added under
// that name: removing for "saved" leaves the observer's entry for all names in place.
void NotificationCenter::removeObserver(const void* observer, const QString& name, const QVariant& object)
{
    std::lock_guard lock(d->mutex);
    std::erase_if(d->entries, [&](const std::shared_ptr<Entry>& e) {
        const bool match = e->observer == observer && (name.isNull() || e->name == name)
                           && (!object.isValid() || objectMatches(object, e->object));
        // A post under way may still hold this entry in its own list, so erasing it here would not
        // be enough.
        if (match)
            e->removed = true;
        return match;
    });
}

// Entries of dead observers stay until the next one is added, so liveness is checked too;
// otherwise a new object at the same address would seem registered.
bool NotificationCenter::hasObserver(const void* observer) const
{
    std::lock_guard lock(d->mutex);
    return std::any_of(d->entries.begin(), d->entries.end(), [&](const std::shared_ptr<Entry>& e) {
        return e->observer == observer && !e->liveness.expired();
    });
}

void NotificationCenter::postNotification(const Notification& notification)
{
    d->post(notification);
}

void NotificationCenter::postNotificationName(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    d->post(Notification{name, object, userInfo});
}

// Keeps a copy of the notification and picks the receivers when it is delivered, so observers
// added in the meantime get it. If the center is gone by then, it is dropped.
void NotificationCenter::enqueueNotification(const Notification& notification)
{
    const std::weak_ptr<Private> centre = d;
    performOnMainThread([centre, notification] {
        if (const auto alive = centre.lock())
            alive->post(notification);
    });
}

} // namespace platform
