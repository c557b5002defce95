/*
 * Provides service discovery from two lists shared by the whole process, one of publications and
 * one of watchers. publish() adds an entry and tells the watchers of its type and domain;
 * destroying the returned publication removes the entry and tells them again. browse() reports
 * what is already there and then follows later changes. Ids tie the returned objects to their list
 * items, and callbacks go through performOnMainThread(), which keeps them in the order they were
 * handed over.
 */
#include "platform/core/LoopbackServiceRegistry.h"

#include "platform/core/MainThread.h"

#include <list>
#include <vector>

namespace platform {

namespace {

struct Entry {
    quint64 id;
    ServiceDiscovery::Service service;
    ServiceDiscovery::Address address;
};

// This holds the lasting reference to the callbacks; queued calls have weak ones, so removing the
// watcher silences them.
struct Watcher {
    quint64 id;
    QString type;
    QString domain;
    std::shared_ptr<ServiceDiscovery::BrowseCallbacks> callbacks;
};

// The one registry of the process (main thread only).
struct Registry {
    std::list<Entry> entries;
    std::list<Watcher> watchers;
    // One counter serves entries and watchers, and an id is not given out twice.
    quint64 nextId = 1;

    bool taken(const ServiceDiscovery::Service& s) const
    {
        for (const Entry& e : entries)
            if (e.service == s)
                return true;
        return false;
    }
    void announce(const ServiceDiscovery::Service& service, bool found)
    {
        for (const Watcher& w : watchers)
            if (w.type == service.type && w.domain == service.domain) {
                // A browsing destroyed between this announcement and its delivery hears nothing.
                std::weak_ptr<ServiceDiscovery::BrowseCallbacks> callbacks = w.callbacks;
                performOnMainThread([callbacks, service, found] {
                    if (const auto c = callbacks.lock()) {
                        const auto& callback = found ? c->didFind : c->didRemove;
                        if (callback)
                            callback(service);
                    }
                });
            }
    }
};

Registry& registry()
{
    static auto* r = new Registry; // kept until the process ends
    return *r;
}

class LoopbackPublication : public ServiceDiscovery::Publication {
public:
    LoopbackPublication(quint64 id, QString name) : m_id(id), m_name(std::move(name)) {}
    // Withdraws the service: removes the entry, then tells the matching watchers that it is gone.
    ~LoopbackPublication() override
    {
        Registry& r = registry();
        for (auto i = r.entries.begin(); i != r.entries.end(); ++i)
            if (i->id == m_id) {
                // Copied first, because erasing destroys the entry and the announcement still
                // needs its service.
                const ServiceDiscovery::Service service = i->service;
                r.entries.erase(i);
                r.announce(service, false);
                return;
            }
    }
    QString name() const override { return m_name; }

private:
    quint64 m_id;
    QString m_name;
};

class LoopbackBrowsing : public ServiceDiscovery::Browsing {
public:
    explicit LoopbackBrowsing(quint64 id) : m_id(id) {}
    // Dropping the watcher frees its callbacks, so calls still waiting in the queue find nothing
    // to lock.
    ~LoopbackBrowsing() override { registry().watchers.remove_if([this](const Watcher& w) { return w.id == m_id; }); }

private:
    quint64 m_id;
};

} // namespace

// The service stays published only as long as the caller keeps the returned object.
std::unique_ptr<ServiceDiscovery::Publication> LoopbackServiceRegistry::publish(const Service& service, quint16 port,
                                                                                const QMap<QString, QString>& txt, PublishCallbacks callbacks)
{
    Registry& r = registry();
    Service published = service;
    // The number is added to the name first asked for: with "Desk" and "Desk (2)" taken, the
    // result is "Desk (3)", not "Desk (2) (2)".
    for (int n = 2; r.taken(published); ++n)
        published.name = QStringLiteral("%1 (%2)").arg(service.name).arg(n);
    const quint64 id = r.nextId++;
    r.entries.push_back({id, published, {QStringLiteral("127.0.0.1"), port, txt}});
    // The publisher hears first, then the browsers find it.
    performOnMainThread([callbacks, service, published] {
        // A rename is reported before the publication, so the publisher knows of the new name by
        // then.
        if (published.name != service.name && callbacks.didRename)
            callbacks.didRename(service.name, published.name);
        if (callbacks.didPublish)
            callbacks.didPublish(published.name);
    });
    r.announce(published, true);
    return std::make_unique<LoopbackPublication>(id, published.name);
}

std::unique_ptr<ServiceDiscovery::Browsing> LoopbackServiceRegistry::browse(const QString& type, const QString& domain, BrowseCallbacks callbacks)
{
    Registry& r = registry();
    const quint64 id = r.nextId++;
    auto shared = std::make_shared<BrowseCallbacks>(std::move(callbacks));
    // The watcher is added and the present services are gathered in the same call, so a service is
    // reported either from this list or by a later announce(), not by both.
    r.watchers.push_back({id, type, domain, shared});
    std::vector<Service> present;
    for (const Entry& e : r.entries)
        if (e.service.type == type && e.service.domain == domain)
            present.push_back(e.service);
    std::weak_ptr<BrowseCallbacks> weak = shared;
    performOnMainThread([weak, present] {
        // Locked anew for each service: if a didFind destroys the browsing, the remaining services
        // are not reported.
        for (const Service& s : present)
            if (const auto c = weak.lock(); c && c->didFind)
                c->didFind(s);
    });
    return std::make_unique<LoopbackBrowsing>(id);
}

// Answers from the list without waiting, so the timeout plays no part. Without an equal entry the
// answer is an empty optional, and it too comes through performOnMainThread().
void LoopbackServiceRegistry::resolve(const Service& service, int, std::function<void(std::optional<Address>)> done)
{
    std::optional<Address> address;
    for (const Entry& e : registry().entries)
        if (e.service == service)
            address = e.address;
    performOnMainThread([done, address] { done(address); });
}

} // namespace platform
