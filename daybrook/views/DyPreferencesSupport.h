#pragma once

#include "platform/core/InstalledService.h"

#include <memory>

// The preferences window, as the application opens it (its "Preferences" action and the "preferences" action of its bus service).
// Its own subsystem installs the real one; until then nothing is installed
// and the application does without (tests install doubles).
class DyPreferencesSupport {
public:
    virtual ~DyPreferencesSupport() = default;

    static std::shared_ptr<DyPreferencesSupport> sharedPreferencesController() { return platform::InstalledService<DyPreferencesSupport>::get(); }
    static void install(std::shared_ptr<DyPreferencesSupport> service) { platform::InstalledService<DyPreferencesSupport>::install(std::move(service)); }

    virtual void showWindow() = 0;
    // A pane edits a colour through the shared colour panel now.
    virtual bool isEditingColor() const { return false; }
};
