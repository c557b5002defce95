#pragma once

#include "platform/core/InstalledService.h"
#include "platform/core/Object.h"

#include <QVariantMap>
#include <memory>

namespace platform {
class Window;
}

// The application's alarm scheduler as the calendar model and the documents
// hand items to it. The application installs its alarm controller at start;
// without one, sharedAlarmController answers nothing and no alarm is raised.
class DyAlarmControllerSupport {
public:
    virtual ~DyAlarmControllerSupport() = default;

    static std::shared_ptr<DyAlarmControllerSupport> sharedAlarmController()
    {
        return platform::InstalledService<DyAlarmControllerSupport>::get();
    }
    static void setSharedAlarmController(std::shared_ptr<DyAlarmControllerSupport> service)
    {
        platform::InstalledService<DyAlarmControllerSupport>::install(std::move(service));
    }

    // {"event": the item (required), "sender": the document or model that
    // hands it over}: drops the item's timers and registers its reminders
    // again.
    virtual void updateTimerWithUserInfo(const QVariantMap& userInfo) = 0;
    // Drops the item's timers and refreshes the alarm window's list.
    virtual void updateAndRemoveTimerForEvent(const platform::ObjectRef& event) = 0;
    // Rebuilds the alarm window's list.
    virtual void update() = 0;
    // Stops every timer and empties every list (a document closed).
    virtual void removeAllActiveTimers() = 0;
    // Shows the alarm window.
    virtual void showWindow() {}
    // Closes the alarms' desktop notices (the program ends).
    virtual void closeNotices() {}
    // The alarm window once it is made, else nothing (other windows that
    // take the keyboard step back while it is the key window).
    virtual platform::Window* alarmWindow() const { return nullptr; }
};
