#pragma once

#include "daybrook/window/NamedCommands.h"

#include <QString>
#include <memory>

class CalendarWindowController;
class Event;
namespace platform {
class Menu;
class Object;
} // namespace platform

// The menus a calendar window builds on every request: the history of
// recorded actions, the calendars it shows, where to move the selected
// item, and the main menu's item submenus kept in step with the selected
// item. One per window, owned by its controller, which answers the history's
// commands by name. Main thread only.
class WindowMenus {
public:
    explicit WindowMenus(CalendarWindowController& window) : m_window(window) {}
    WindowMenus(const WindowMenus&) = delete;
    WindowMenus& operator=(const WindowMenus&) = delete;

    static const NamedCommands<WindowMenus>& namedCommands();

    // Built anew on every call: the recorded actions (newest first, the
    // newest on Command-Shift-V) and "Clear History"; the shown calendars;
    // the calendars and time offsets to move the selected item by.
    std::shared_ptr<platform::Menu> historyMenu() const;
    std::shared_ptr<platform::Menu> displayedCalendarsMenuWithTitle(const QString& title, const QString& action) const;
    std::shared_ptr<platform::Menu> moveToMenu() const;

    // Replays the recorded action at the sender's tag on the selected item view.
    void applyLastAction(platform::Object* sender);
    void clearHistory(platform::Object* sender);

    // The main menu's "Event" submenus for the selected item (only while
    // the window is the main window).
    void updateMainMenuForEvent(const std::shared_ptr<Event>& event);

private:
    CalendarWindowController& m_window;
};
