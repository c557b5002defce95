// How a calendar window refreshes itself: the loader's and the model's
// posts, the selected item, the auxiliary windows, printing and the
// calendars the window shows.

#include "daybrook/window/CalendarWindowController.h"

void CalendarWindowController::updateViews(bool) {}

void CalendarWindowController::updateViewsForLoadedURL(const QUrl&) {}

void CalendarWindowController::updateViewsForUnloadedURL(const QUrl&) {}

std::shared_ptr<Event> CalendarWindowController::selectedEvent() const
{
    return nullptr;
}

void CalendarWindowController::setSelectedEvent(const std::shared_ptr<Event>&) {}

void CalendarWindowController::selectCategoryAndExpand(bool) {}

void CalendarWindowController::showLoadedCalendarsWindow(bool) {}

void CalendarWindowController::showLoadedCalendars(platform::Object*) {}

void CalendarWindowController::showAlarmWindow(platform::Object*) {}

void CalendarWindowController::showAddresses(platform::Object*) {}

void CalendarWindowController::showSyncManager(platform::Object*) {}

void CalendarWindowController::printDocument(platform::Object*) {}

void CalendarWindowController::printShowingPrintPanel(bool) {}

std::shared_ptr<CalendarModel> CalendarWindowController::calendarModel() const
{
    return nullptr;
}

QString CalendarWindowController::eventListTheme() const
{
    return {};
}

QString CalendarWindowController::displayedCalendarType() const
{
    return {};
}

std::vector<std::shared_ptr<DyCalendar>> CalendarWindowController::displayedCalendars() const
{
    return {};
}

bool CalendarWindowController::containsCalendar(const std::shared_ptr<DyCalendar>&) const
{
    return false;
}

std::shared_ptr<DyCalendar> CalendarWindowController::calendarWithPublicURL(const QUrl&) const
{
    return nullptr;
}

std::vector<std::shared_ptr<DyCalendar>> CalendarWindowController::syncedCalendars() const
{
    return {};
}

QList<QUrl> CalendarWindowController::urlsToLoad() const
{
    return {};
}

void CalendarWindowController::URLDidCancelLoading(const platform::Notification&) {}

void CalendarWindowController::URLDidFailedLoading(const platform::Notification&) {}

void CalendarWindowController::calendarLoadFailed(const platform::Notification&) {}

void CalendarWindowController::documentLoaded(const platform::Notification&) {}

void CalendarWindowController::calendarDataReplaced(const platform::Notification&) {}

void CalendarWindowController::calendarNeedsRefetch(const platform::Notification&) {}

void CalendarWindowController::fetchDone(const platform::Notification&) {}

void CalendarWindowController::attendeesSelected(const platform::Notification&) {}
