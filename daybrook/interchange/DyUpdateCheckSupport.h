#pragma once

#include "platform/core/InstalledService.h"

#include <QUrl>
#include <memory>

// The update check, as the application starts it.
// Its own subsystem installs the real one; until then nothing is installed
// and the application does without (tests install doubles).
class DyUpdateCheckSupport {
public:
    virtual ~DyUpdateCheckSupport() = default;

    static std::shared_ptr<DyUpdateCheckSupport> sharedUpdateCheckController() { return platform::InstalledService<DyUpdateCheckSupport>::get(); }
    static void install(std::shared_ptr<DyUpdateCheckSupport> service) { platform::InstalledService<DyUpdateCheckSupport>::install(std::move(service)); }

    virtual void setCurrentVersion(int version) = 0;
    virtual void setVersionsURL(const QUrl& url) = 0;
    virtual void showWindow() = 0;
    // Checks now when its own schedule says a check is due (in the
    // background: nothing else); in the foreground it refreshes its window.
    virtual void checkForUpdateInBackground(bool background) = 0;
};
