#pragma once

#include "platform/core/InstalledService.h"

#include <memory>

namespace platform {
class Object;
}

// The synchronisation window, present while a synchronisation plug-in is
// loaded; the application installs it after loading the plug-ins. Without
// one nothing is installed and the command to show it does nothing.
class DySyncWindowSupport {
public:
    virtual ~DySyncWindowSupport() = default;

    static std::shared_ptr<DySyncWindowSupport> sharedController() { return platform::InstalledService<DySyncWindowSupport>::get(); }
    static void install(std::shared_ptr<DySyncWindowSupport> service)
    {
        platform::InstalledService<DySyncWindowSupport>::install(std::move(service));
    }

    virtual void showWindow(platform::Object* sender) = 0;
};
