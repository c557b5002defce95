#pragma once

#include "daybrook/interchange/DySyncDelegate.h"
#include "daybrook/interchange/DySyncSource.h"

#include "platform/core/InstalledService.h"

#include <memory>

// A sync plug-in's principal object: synchronises a record store with the
// desktop's other copies of the user's calendars. No such plug-in ships
// with the program; the plug-in loader installs one it finds, and without
// one sharedSyncManager answers nothing and there is no sync.
class DySync {
public:
    virtual ~DySync() = default;

    static std::shared_ptr<DySync> sharedSyncManager() { return platform::InstalledService<DySync>::get(); }
    static void setSharedSyncManager(std::shared_ptr<DySync> sync) { platform::InstalledService<DySync>::install(std::move(sync)); }

    virtual bool hasSyncSupport() const = 0;
    // The index chosen in the sync window's mode menu.
    virtual void setPreferredSyncMode(int mode) = 0;
    virtual int preferredSyncMode() const = 0;
    virtual std::shared_ptr<DySyncSource> syncSource() const = 0;
    virtual void setSyncSource(std::shared_ptr<DySyncSource> source) = 0;
    // Runs a session that reports to the delegate, which outlives it.
    virtual void syncNow(DySyncDelegate* delegate) = 0;
};
