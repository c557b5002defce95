#pragma once

#include "platform/core/InstalledService.h"

#include <memory>

// The inspector panel, as the application opens it (its "Inspector" action).
// Its own subsystem installs the real one; until then nothing is installed
// and the application does without (tests install doubles).
class DyInspectorSupport {
public:
    virtual ~DyInspectorSupport() = default;

    static std::shared_ptr<DyInspectorSupport> sharedInspectorController() { return platform::InstalledService<DyInspectorSupport>::get(); }
    static void install(std::shared_ptr<DyInspectorSupport> service) { platform::InstalledService<DyInspectorSupport>::install(std::move(service)); }

    virtual void showWindow() = 0;
};
