#pragma once

#include "platform/core/InstalledService.h"

#include <memory>

namespace platform {
class Object;
class View;
} // namespace platform

// Printing a view: the print panel over the view's window, then the view
// drawn for print onto the chosen printer or file. The printing subsystem
// installs the real one; until then nothing is installed, the calendar
// pages' print command is unavailable, and nothing prints (tests install
// doubles).
class DyViewPrintingSupport {
public:
    virtual ~DyViewPrintingSupport() = default;

    static std::shared_ptr<DyViewPrintingSupport> sharedPrinting() { return platform::InstalledService<DyViewPrintingSupport>::get(); }
    static void install(std::shared_ptr<DyViewPrintingSupport> service)
    {
        platform::InstalledService<DyViewPrintingSupport>::install(std::move(service));
    }

    // Prints the view; sender is what asked (a menu item, a button), passed on.
    virtual void printView(platform::View& view, platform::Object* sender) = 0;
};
