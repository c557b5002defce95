#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// DNS service discovery: publishing a service (name, type, port and TXT
// record), browsing for the services of a type, resolving one within a time
// limit. Every callback arrives on the main loop. Two implementations: Avahi
// (AvahiServiceDiscovery) in the program, an in-process registry announcing
// 127.0.0.1 (LoopbackServiceRegistry) in tests.
class ServiceDiscovery {
public:
    struct Service {
        QString name;
        QString type;   // "_daybrook._tcp."
        QString domain; // empty: the default domains
        friend bool operator==(const Service& a, const Service& b)
        {
            return a.name == b.name && a.type == b.type && a.domain == b.domain;
        }
    };
    struct Address {
        QString host; // an address text ("127.0.0.1", "fe80::1%eth0")
        quint16 port = 0;
        QMap<QString, QString> txt;
    };

    // A published service; it leaves the network when this object goes.
    class Publication {
    public:
        virtual ~Publication() = default;
        // The name it is published under (another one after a collision).
        virtual QString name() const = 0;
    };
    struct PublishCallbacks {
        // On the network under the name (again, after a withdrawal).
        std::function<void(const QString& name)> didPublish;
        // The name was taken: the service is published again under newName.
        std::function<void(const QString& oldName, const QString& newName)> didRename;
        std::function<void(const QString& reason)> didNotPublish;
        // Off the network for now (the registry went); didPublish follows
        // when it is back.
        std::function<void()> didWithdraw;
        // The indexes of the network interfaces the published service is
        // announced on, whenever they change (empty: none, or loopback alone).
        std::function<void(const QList<int>& interfaces)> didChangeInterfaces;
    };

    // A running search; it stops when this object goes.
    class Browsing {
    public:
        virtual ~Browsing() = default;
    };
    struct BrowseCallbacks {
        std::function<void(const Service& service)> didFind;
        std::function<void(const Service& service)> didRemove;
    };

    virtual ~ServiceDiscovery() = default;

    // Nothing (and a log line) when the service cannot be published at all.
    virtual std::unique_ptr<Publication> publish(const Service& service, quint16 port, const QMap<QString, QString>& txt,
                                                 PublishCallbacks callbacks) = 0;
    virtual std::unique_ptr<Browsing> browse(const QString& type, const QString& domain, BrowseCallbacks callbacks) = 0;
    // The answer comes once, on the main loop, within the time limit: the
    // address, or nothing.
    virtual void resolve(const Service& service, int timeoutMilliseconds, std::function<void(std::optional<Address>)> done) = 0;
};

} // namespace platform
