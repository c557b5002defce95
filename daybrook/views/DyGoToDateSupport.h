#pragma once

#include "platform/core/InstalledService.h"

#include <memory>

// The go-to-date panel, as the application opens it (its "Go to Date" action).
// The program installs GoToDateController at start-up; without one installed
// the application does without (tests install doubles).
class DyGoToDateSupport {
public:
    virtual ~DyGoToDateSupport() = default;

    static std::shared_ptr<DyGoToDateSupport> sharedController() { return platform::InstalledService<DyGoToDateSupport>::get(); }
    static void install(std::shared_ptr<DyGoToDateSupport> service) { platform::InstalledService<DyGoToDateSupport>::install(std::move(service)); }

    // Shows the panel with the main calendar window's selected date.
    virtual void showWindow() = 0;
};
