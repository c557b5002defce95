#pragma once

#include "daybrook/window/NamedCommands.h"

#include <QStringList>

class CalendarWindowController;
namespace platform {
struct Notification;
} // namespace platform

// Keeps a calendar window in step with the posts about its calendars: the
// loader's (each handler decides whether a post concerns the window's
// document), the model's fetches, a calendar replaced or changed by another
// user, a calendar closed and a finished synchronisation. It keeps no state:
// all is read from the window's document, its model and the page. One per
// window, owned by its controller, which observes the posts for it.
// Main thread only.
class WindowLoadObserver {
public:
    explicit WindowLoadObserver(CalendarWindowController& window) : m_window(window) {}
    WindowLoadObserver(const WindowLoadObserver&) = delete;
    WindowLoadObserver& operator=(const WindowLoadObserver&) = delete;

    static const ObservedPosts<WindowLoadObserver>& observedPosts();

    void URLWillStartLoading(const platform::Notification& notification) {}
    void URLResourceDidBecomeAvailable(const platform::Notification& notification) {}
    void URLDidFinishLoading(const platform::Notification& notification) {}
    void URLDidCancelLoading(const platform::Notification& notification);
    void URLDidFailedLoading(const platform::Notification& notification);
    void URLLoaded(const platform::Notification& notification) {}
    void calendarLoadFailed(const platform::Notification& notification);
    void documentLoaded(const platform::Notification& notification);
    void calendarDataReplaced(const platform::Notification& notification);
    void calendarNeedsRefetch(const platform::Notification& notification);
    void fetchDone(const platform::Notification& notification);
    void syncFinished(const platform::Notification& notification);
    // Whether the tree node of one of the uids lies below the window's
    // calendar while the window does not hold its calendar yet.
    bool gainsAnyOf(const QStringList& uids) const;
    void calendarClosed(const platform::Notification& notification);

private:
    CalendarWindowController& m_window;
};
