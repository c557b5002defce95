#pragma once

#include "platform/core/InstalledService.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>

namespace platform {
class Window;
}

// The subscription sheet (SubscribeWindowController), as the document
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
    // The sheet over the window, with the address field as it was.
    virtual void subscribeForWindow(platform::Window* window) {}
    // The panel as a window of its own: {"url": the address, "windowController":
    // the window controller whose source list takes the subscription}.
    virtual void subscribeWithDictionary(const QVariantMap& dictionary) {}
    // A calendar file inside a calendar folder ("….calendar/events.xml")
    // stands for the folder; any other URL for itself. Nothing for nothing.
    virtual QUrl checkLocalURL(const QUrl& url) const { return url; }
    // Where a subscription of the name keeps its local copy: "<name>.ics"
    // in the calendars folder, the name made one safe file name.
    virtual QUrl checkLocalURLWithName(const QString& name) const { return QUrl(); }
};
