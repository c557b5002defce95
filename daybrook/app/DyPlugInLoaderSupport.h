#pragma once

#include "platform/core/InstalledService.h"

#include <memory>

// The plug-in loader, as the application starts it: the download plug-in it loads installs itself as DyDownloadSupport.
// Its own subsystem installs the real one; until then nothing is installed
// and the application does without (tests install doubles).
class DyPlugInLoaderSupport {
public:
    virtual ~DyPlugInLoaderSupport() = default;

    static std::shared_ptr<DyPlugInLoaderSupport> sharedLoader() { return platform::InstalledService<DyPlugInLoaderSupport>::get(); }
    static void install(std::shared_ptr<DyPlugInLoaderSupport> service) { platform::InstalledService<DyPlugInLoaderSupport>::install(std::move(service)); }

    // Loads every valid plug-in once; later calls do nothing.
    virtual void loadAllBundles() = 0;
};
