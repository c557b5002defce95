#pragma once

#include <optional>

class CalendarWindowController;
namespace platform {
class MenuItem;
} // namespace platform

// Enables, checks and retitles the menu items aimed at a calendar window
// from the window's state: its page and layout, its bars and side panel,
// the services installed, the history and the selected item. One per
// window, owned by its controller, whose validateMenuItem asks it first.
// Main thread only.
class WindowMenuValidation {
public:
    explicit WindowMenuValidation(CalendarWindowController& window) : m_window(window) {}
    WindowMenuValidation(const WindowMenuValidation&) = delete;
    WindowMenuValidation& operator=(const WindowMenuValidation&) = delete;

    // The answer for an item of the window's commands; nothing for the
    // others (the document's among them), which judge themselves.
    std::optional<bool> validateMenuItem(platform::MenuItem& item) const;

private:
    CalendarWindowController& m_window;
};
