#pragma once

#include "platform/core/InstalledService.h"

#include <memory>

// The floating clock that the item views show while an item is moved, as
// other windows ask it to go (the preferences window hides it before it
// shows itself). The item views install it; without one there is nothing
// to hide.
class DyClockControllerSupport {
public:
    virtual ~DyClockControllerSupport() = default;

    static std::shared_ptr<DyClockControllerSupport> sharedClockController()
    {
        return platform::InstalledService<DyClockControllerSupport>::get();
    }
    static void install(std::shared_ptr<DyClockControllerSupport> service)
    {
        platform::InstalledService<DyClockControllerSupport>::install(std::move(service));
    }

    // Takes the clock's window off the screen.
    virtual void orderOut() = 0;
};
