#pragma once

#include "platform/core/InstalledService.h"

#include <QString>
#include <memory>

namespace platform {
class Window;
}

// The inspector panel, as the application and the item views open it.
// Its own subsystem installs the real one; until then nothing is installed
// and the application does without (tests install doubles).
class DyInspectorSupport {
public:
    virtual ~DyInspectorSupport() = default;

    static std::shared_ptr<DyInspectorSupport> sharedInspectorController() { return platform::InstalledService<DyInspectorSupport>::get(); }
    static void install(std::shared_ptr<DyInspectorSupport> service) { platform::InstalledService<DyInspectorSupport>::install(std::move(service)); }

    virtual void showWindow() = 0;
    virtual bool isVisible() const { return false; }
    // Shows the pane of the tag (0 details, 1 repeat, 2 alarm, 3 attachments,
    // 5 category) or of the identifier.
    virtual void showInspectorByTag(int tag) {}
    virtual void showInspectorByIdentifier(const QString& identifier) {}
    // The inspector's window (nothing before it is made).
    virtual platform::Window* window() const { return nullptr; }
    // The pane shown now edits a colour through the shared colour panel.
    virtual bool isEditingColor() const { return false; }
};
