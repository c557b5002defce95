#pragma once

#include "platform/core/InstalledService.h"

#include <memory>

namespace platform {
class Object;
}

// The shared window that lists the calendars being loaded, as the calendar
// windows open and refresh it. Its own subsystem installs the real one;
// until then nothing is installed and the windows do without.
class DyLoadedCalendarsSupport {
public:
    virtual ~DyLoadedCalendarsSupport() = default;

    static std::shared_ptr<DyLoadedCalendarsSupport> sharedCalendarController()
    {
        return platform::InstalledService<DyLoadedCalendarsSupport>::get();
    }
    static void install(std::shared_ptr<DyLoadedCalendarsSupport> service)
    {
        platform::InstalledService<DyLoadedCalendarsSupport>::install(std::move(service));
    }

    virtual void showWindow(platform::Object* sender) = 0;
    virtual bool isVisible() const = 0;
    virtual void orderOut() = 0;
    // Reads the loader's list anew.
    virtual void update() = 0;
};
