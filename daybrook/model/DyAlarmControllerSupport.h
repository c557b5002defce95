#pragma once

#include "daybrook/model/DyCalendar.h"
#include "platform/core/InstalledService.h"
#include "platform/core/Object.h"

#include <QVariantMap>
#include <memory>

class Event;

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
    // An item read from its element for its alarms alone, which nothing
    // keeps: a large calendar makes its items when a page needs them, not
    // for alarms days away. When none of its alarms rings or is listed
    // around now, its pending alarms go to the agent's schedule under
    // `source` (its calendar's, see sourceOfCalendar) and the answer is
    // true; otherwise nothing is done and the caller hands over the kept
    // item (updateTimerWithUserInfo).
    virtual bool offerAlarmsOfUnkeptItem(const Event& item, const QString& source, const QVariant& sender)
    {
        (void)item, (void)source, (void)sender;
        return false;
    }
    // What the schedule names an item's calendar by: its identifier, else
    // the URL it is read from; nothing without a calendar.
    static QString sourceOfCalendar(const DyCalendar* calendar)
    {
        if (!calendar)
            return QString();
        const QString uid = calendar->uniqueID();
        return uid.isEmpty() ? calendar->usedLocation().url().toString(QUrl::FullyEncoded) : uid;
    }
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
