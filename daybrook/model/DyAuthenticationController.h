#pragma once

#include "platform/core/InstalledService.h"
#include "platform/core/Log.h"

#include "daybrook/model/DyCalendar.h"

#include <QByteArray>
#include <memory>

// The publishing controller as the calendar model and the loader use it:
// fetching, unlocking and putting the server copy of a shared calendar. The
// interchange layer installs the real controller; without one,
// sharedController answers nothing and callers do without. Each call posts
// its own "DyStartProgress"/"DyEndProgress" and answers true when its result
// code is 0; *result holds the code (an HTTP status on a failed transfer).
// `window` is the window a sheet would be shown over, or nothing.
class DyAuthenticationController {
public:
    virtual ~DyAuthenticationController() = default;

    static std::shared_ptr<DyAuthenticationController> sharedController() { return platform::InstalledService<DyAuthenticationController>::get(); }
    static void setSharedController(std::shared_ptr<DyAuthenticationController> service)
    {
        platform::InstalledService<DyAuthenticationController>::install(std::move(service));
    }

    virtual bool getLastVersionOfCalendar(const DyCalendarRef& calendar, bool lock, void* window, int* result) = 0;
    virtual bool unlockCalendar(const DyCalendarRef& calendar, void* window, int* result) = 0;
    virtual bool putCalendar(const DyCalendarRef& calendar, const QByteArray& data, void* window, int* result) = 0;
    // Publishes the calendar's data: keeps both, clears the login and runs
    // the publishing sheet over the window, which ends in the controller.
    // A controller without the sheet logs that nothing was published.
    virtual void sendCalendar(const DyCalendarRef& calendar, const QByteArray& data, void* window)
    {
        platform::log(QStringLiteral("no publishing sheet: %1 is not published")
                          .arg(calendar ? calendar->localizedName() : QString()));
    }
};
