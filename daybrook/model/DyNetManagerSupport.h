#pragma once

#include "platform/core/InstalledService.h"

#include <QVariantMap>
#include <memory>

// The local-network manager as the calendar model and the application use
// it: announcing a changed shared calendar to the peers, and publishing the
// service while the application runs. The sharing layer installs the real
// manager; without one, sharedManager answers nothing and nothing is sent.
class DyNetManagerSupport {
public:
    virtual ~DyNetManagerSupport() = default;

    static std::shared_ptr<DyNetManagerSupport> sharedManager() { return platform::InstalledService<DyNetManagerSupport>::get(); }
    static void setSharedManager(std::shared_ptr<DyNetManagerSupport> service)
    {
        platform::InstalledService<DyNetManagerSupport>::install(std::move(service));
    }

    // Sends the dictionary (with "User" added) to every peer but this one.
    virtual void sendDictionary(const QVariantMap& dictionary) = 0;
    // Publishes this copy's service and accepts peers (at start-up), and
    // stops both (at termination).
    virtual void startService() = 0;
    virtual void stopService() = 0;
};
