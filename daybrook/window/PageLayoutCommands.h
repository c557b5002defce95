#pragma once

#include "daybrook/window/NamedCommands.h"

#include <functional>

class CalendarLayout;
class CalendarWindowController;
namespace platform {
class Object;
} // namespace platform

// The rows and columns of a calendar window's page layout, put back to the
// layout's own, and whether clicking a date changes the page type. One per
// window, owned by its controller, which answers the commands by name.
// Main thread only.
class PageLayoutCommands {
public:
    explicit PageLayoutCommands(CalendarWindowController& window) : m_window(window) {}
    PageLayoutCommands(const PageLayoutCommands&) = delete;
    PageLayoutCommands& operator=(const PageLayoutCommands&) = delete;

    static const NamedCommands<PageLayoutCommands>& namedCommands();

    // A row or column more or fewer; the last row or column stays.
    void addRowToLayout(platform::Object* sender);
    void removeRowFromLayout(platform::Object* sender);
    void addColumnToLayout(platform::Object* sender);
    void removeColumnFromLayout(platform::Object* sender);
    void resetLayout(platform::Object* sender);
    // Flips the user default "ToggleViewOnDate".
    void toggleDateClickAction(platform::Object* sender);

private:
    // Changes the layout's grid, then rebuilds the page with it.
    void changeLayout(const std::function<bool(CalendarLayout&)>& change);
    void stepLayoutGrid(bool rows, int step);

    CalendarWindowController& m_window;
};
