#pragma once

#include "platform/core/InstalledService.h"

#include <memory>

class DyCalendarPrinting;

// The print panel of calendar windows, installed by the program: the
// window's controller hands itself over (held weakly: a window that goes
// away takes the panel with it). Until something is installed the Print
// command is disabled.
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

    // Runs the modal panel for the window until it is cancelled.
    virtual void printWithDelegate(const std::shared_ptr<DyCalendarPrinting>& delegate) = 0;
    // The window is closing: a panel printing it closes.
    virtual void delegateWillClose(const DyCalendarPrinting& delegate) = 0;
};
