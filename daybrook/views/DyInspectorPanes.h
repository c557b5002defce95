#pragma once

#include "platform/core/InstalledService.h"

#include <QString>
#include <memory>

// The inspector as the item views bring it up at one of its panes ("Detail"
// for an item too small or locked to be edited in place). The inspector's
// own subsystem installs it; until then nothing is installed and the views
// do without (tests install doubles).
class DyInspectorPanes {
public:
    virtual ~DyInspectorPanes() = default;

    static std::shared_ptr<DyInspectorPanes> shared() { return platform::InstalledService<DyInspectorPanes>::get(); }
    static void install(std::shared_ptr<DyInspectorPanes> service)
    {
        platform::InstalledService<DyInspectorPanes>::install(std::move(service));
    }

    // Shows the inspector with the named pane in front.
    virtual void showInspectorByName(const QString& pane) = 0;
};
