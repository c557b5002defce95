#pragma once

#include "platform/core/InstalledService.h"

#include <memory>

namespace platform {
class Object;
}

// The shared window of the calendars that failed to load, from which the
// user locates or retries them. Its own subsystem installs the real one;
// until then nothing is installed and a failed load is only logged.
class DyMissingFilesSupport {
public:
    virtual ~DyMissingFilesSupport() = default;

    static std::shared_ptr<DyMissingFilesSupport> sharedController()
    {
        return platform::InstalledService<DyMissingFilesSupport>::get();
    }
    static void install(std::shared_ptr<DyMissingFilesSupport> service)
    {
        platform::InstalledService<DyMissingFilesSupport>::install(std::move(service));
    }

    virtual void showWindow(platform::Object* sender) = 0;
};
