#pragma once

#include <QString>

class CalendarWindowController;

// The application's script commands that work on the source list of the
// front calendar window: each goes to the controller of the application's
// main window, so without a calendar window in front none does anything.
namespace CalendarWindowControllerSupport {

// The controller of the application's main window; nothing when it is no calendar window.
CalendarWindowController* mainWindowController();

// A calendar of the program's own document type, or an iCalendar file, with the name.
void newCalendarCommand(const QString& name);
void newICalendarCommand(const QString& name);
void newGroupCommand(const QString& name);
// Whether a calendar of that name was found and opened.
bool openCalendarCommand(const QString& name);
// Only writes its log line.
void addCommand(const QString& command, const QString& attachment, const QString& to);

} // namespace CalendarWindowControllerSupport
