#pragma once

#include "platform/core/InstalledService.h"

#include <QVariantMap>
#include <memory>

// The local-network manager as the calendar model uses it: announcing a
// changed shared calendar to the peers. The sharing layer installs the real
// manager; without one, sharedManager answers nothing and nothing is sent.
class DyNetManager {
public:
    virtual ~DyNetManager() = default;

    static std::shared_ptr<DyNetManager> sharedManager() { return platform::InstalledService<DyNetManager>::get(); }
    static void setSharedManager(std::shared_ptr<DyNetManager> service)
    {
        platform::InstalledService<DyNetManager>::install(std::move(service));
    }

    // Sends the dictionary (with "User" added) to every peer but this one.
    virtual void sendDictionary(const QVariantMap& dictionary) = 0;
};
