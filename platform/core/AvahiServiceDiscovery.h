#pragma once

#include "platform/core/ServiceDiscovery.h"

namespace platform {

// Service discovery through the Avahi daemon (libavahi-client), its events
// taken on Qt's event loop. Without a system bus nothing is published or
// found, with one log line. With a bus but no daemon, one log line too:
// publications and searches wait, start when the daemon comes and stop
// (their finds removed) when it goes; a client that fails (the daemon or
// the bus went) is made again every 3 s until it connects. A name taken on
// this machine or on the network publishes again under Avahi's alternative
// name. A publication reports the interfaces it is announced on by finding
// itself. Main thread only.
class AvahiServiceDiscovery : public ServiceDiscovery {
public:
    AvahiServiceDiscovery();
    ~AvahiServiceDiscovery() override;

    // Whether the daemon answers now.
    bool isRunning() const;

    std::unique_ptr<Publication> publish(const Service& service, quint16 port, const QMap<QString, QString>& txt,
                                         PublishCallbacks callbacks) override;
    std::unique_ptr<Browsing> browse(const QString& type, const QString& domain, BrowseCallbacks callbacks) override;
    void resolve(const Service& service, int timeoutMilliseconds, std::function<void(std::optional<Address>)> done) override;

    struct Private;

private:
    std::shared_ptr<Private> d;
};

} // namespace platform
