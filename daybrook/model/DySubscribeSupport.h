#pragma once

#include "platform/core/InstalledService.h"

#include <QUrl>
#include <memory>

// The subscription window of the interchange layer, as the document
// controller hands it a remote calendar that the calendar tree does not
// know. Without it installed, nothing is subscribed (a log line says so).
class DySubscribeWindowSupport {
public:
    virtual ~DySubscribeWindowSupport() = default;

    static std::shared_ptr<DySubscribeWindowSupport> sharedController()
    {
        return platform::InstalledService<DySubscribeWindowSupport>::get();
    }
    static void setSharedController(std::shared_ptr<DySubscribeWindowSupport> service)
    {
        platform::InstalledService<DySubscribeWindowSupport>::install(std::move(service));
    }

    // Starts the subscription sheet with the calendar's URL.
    virtual void subscribeWithURL(const QUrl& url) = 0;
};
