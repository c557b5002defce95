// The side panel (source list over event list) and the window's sizing and bar toggles.

#include "daybrook/window/CalendarWindowController.h"

void CalendarWindowController::setUpSidePanel() {}

void CalendarWindowController::configureDrawer() {}

void CalendarWindowController::showWindow(platform::Object* sender)
{
    platform::WindowController::showWindow(sender);
}

int CalendarWindowController::bookmarkState() const
{
    return 0;
}

std::optional<platform::Size> CalendarWindowController::sidePanelContentSize() const
{
    return std::nullopt;
}

std::optional<platform::Rect> CalendarWindowController::sourceListPaneFrame() const
{
    return std::nullopt;
}

void CalendarWindowController::toggleCalendarNavigator(platform::Object* sender) {}

void CalendarWindowController::toggleStatusBar(platform::Object* sender) {}

platform::Size CalendarWindowController::documentSize() const
{
    return {};
}
