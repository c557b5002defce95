#pragma once

#include "platform/core/ServiceDiscovery.h"

namespace platform {

// Service discovery inside one process: every publication of any registry
// object is seen by every browsing of the type, and resolves to 127.0.0.1.
// A name already taken is published under "name (2)", "name (3)" ... as
// service discovery does after a collision. Callbacks come on the main loop.
class LoopbackServiceRegistry : public ServiceDiscovery {
public:
    std::unique_ptr<Publication> publish(const Service& service, quint16 port, const QMap<QString, QString>& txt,
                                         PublishCallbacks callbacks) override;
    std::unique_ptr<Browsing> browse(const QString& type, const QString& domain, BrowseCallbacks callbacks) override;
    void resolve(const Service& service, int timeoutMilliseconds, std::function<void(std::optional<Address>)> done) override;
};

} // namespace platform
