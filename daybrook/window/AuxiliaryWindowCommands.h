#pragma once

#include "daybrook/window/NamedCommands.h"

class CalendarWindowController;
namespace platform {
class Object;
} // namespace platform

// The commands of a calendar window that open what another subsystem
// provides: the loaded-calendars, alarm, address and sync windows, the
// calendar print panel and the printing of the page shown. Each comes from a
// service its own subsystem installs; while none is installed the command's
// menu item is disabled, and the command sent anyway (by a key, by a
// script) beeps. One per window, owned by its controller, which answers the
// commands by name. Main thread only.
class AuxiliaryWindowCommands {
public:
    explicit AuxiliaryWindowCommands(CalendarWindowController& window) : m_window(window) {}
    AuxiliaryWindowCommands(const AuxiliaryWindowCommands&) = delete;
    AuxiliaryWindowCommands& operator=(const AuxiliaryWindowCommands&) = delete;

    static const NamedCommands<AuxiliaryWindowCommands>& namedCommands();

    // Shows or hides the loaded calendars' window and keeps the choice in
    // the user defaults.
    void showLoadedCalendarsWindow(bool show);
    void showLoadedCalendars(platform::Object* sender);
    void showAlarmWindow(platform::Object* sender);
    void showAddresses(platform::Object* sender);
    void showSyncManager(platform::Object* sender);

    // The calendar print panel over the window.
    void printDocument(platform::Object* sender);
    void printShowingPrintPanel(bool showPanel);
    // Print Page…: prints the page the window shows, which its page's controller answers.
    void print(platform::Object* sender);

private:
    CalendarWindowController& m_window;
};
