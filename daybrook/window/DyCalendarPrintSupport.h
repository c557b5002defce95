#pragma once

#include "platform/core/InstalledService.h"

#include <memory>

namespace platform {
class WindowController;
}

// The print panel of a calendar window: it configures the job from the
// window's controller (its page, range, calendars, titles and print
// settings) and runs the panel. The printing subsystem installs the real
// one; until then nothing is installed and the Print command says so.
class DyCalendarPrintSupport {
public:
    virtual ~DyCalendarPrintSupport() = default;

    static std::shared_ptr<DyCalendarPrintSupport> sharedPrintController()
    {
        return platform::InstalledService<DyCalendarPrintSupport>::get();
    }
    static void install(std::shared_ptr<DyCalendarPrintSupport> service)
    {
        platform::InstalledService<DyCalendarPrintSupport>::install(std::move(service));
    }

    virtual void printWithDelegate(platform::WindowController& delegate) = 0;
};
