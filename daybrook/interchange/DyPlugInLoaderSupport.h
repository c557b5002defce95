#pragma once

#include "platform/core/InstalledService.h"

#include <memory>

// The plug-in loader, as the application starts it. The program installs
// the real one (DyPlugInLoader); tests install doubles.
class DyPlugInLoaderSupport {
public:
    virtual ~DyPlugInLoaderSupport() = default;

    static std::shared_ptr<DyPlugInLoaderSupport> sharedLoader() { return platform::InstalledService<DyPlugInLoaderSupport>::get(); }
    static void install(std::shared_ptr<DyPlugInLoaderSupport> service) { platform::InstalledService<DyPlugInLoaderSupport>::install(std::move(service)); }

    // Loads every valid plug-in once and installs one instance per kind
    // where callers ask for it; later calls do nothing.
    virtual void loadAllBundles() = 0;
};
