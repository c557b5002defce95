// The window's navigation and view commands.

#include "daybrook/window/CalendarWindowController.h"

platform::CalendarDate CalendarWindowController::selectedDate() const
{
    return viewController() ? viewController()->selectedDate() : platform::CalendarDate();
}

void CalendarWindowController::setSelectedDate(const platform::CalendarDate& date)
{
    if (viewController())
        viewController()->setSelectedDate(date);
}

void CalendarWindowController::showEvent(const std::shared_ptr<Event>& event) {}

void CalendarWindowController::selectPreviousDay(platform::Object* sender) {}

void CalendarWindowController::selectNextDay(platform::Object* sender) {}

void CalendarWindowController::selectLastWeek(platform::Object* sender) {}

void CalendarWindowController::selectNextWeek(platform::Object* sender) {}

DyXMLNodeRef CalendarWindowController::selectedCategory() const
{
    return nullptr;
}

void CalendarWindowController::newBookmark(platform::Object* sender) {}

void CalendarWindowController::newCalendarOfType(const QString& type, bool display) {}

void CalendarWindowController::selectCalendarWithName(const QString& identifier) {}
