#pragma once

#include "platform/core/InstalledService.h"

#include <memory>

namespace platform {
class Window;
}

// The calendar views' shared hour scales, one per window: a window that
// leaves its document drops its own. The views install the service; without
// it there is nothing to drop.
class DySharedTimebarSupport {
public:
    virtual ~DySharedTimebarSupport() = default;

    static std::shared_ptr<DySharedTimebarSupport> sharedService()
    {
        return platform::InstalledService<DySharedTimebarSupport>::get();
    }
    static void setSharedService(std::shared_ptr<DySharedTimebarSupport> service)
    {
        platform::InstalledService<DySharedTimebarSupport>::install(std::move(service));
    }

    // Drops the hour scale and its editor kept for the window.
    virtual void removeTimebarForWindow(platform::Window* window) = 0;
};
