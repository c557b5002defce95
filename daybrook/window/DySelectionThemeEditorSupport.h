#pragma once

#include "platform/core/InstalledService.h"

#include <memory>

// The editor of the event list's duration themes ("DurationThemes") as the
// preferences window drives it: Apply stores the edited themes, Cancel
// forgets them. The preferences window installs its theme pane; without one
// the themes are not edited there.
class DySelectionThemeEditorSupport {
public:
    virtual ~DySelectionThemeEditorSupport() = default;

    static std::shared_ptr<DySelectionThemeEditorSupport> sharedEditor()
    {
        return platform::InstalledService<DySelectionThemeEditorSupport>::get();
    }
    static void install(std::shared_ptr<DySelectionThemeEditorSupport> service)
    {
        platform::InstalledService<DySelectionThemeEditorSupport>::install(std::move(service));
    }

    // When the themes were edited, writes them to "DurationThemes" and drops the edit copy.
    virtual void apply() = 0;
    // Drops the edit copy.
    virtual void cancel() = 0;
};
