/*
 * Runs the script commands against the source list of the main calendar window. Each command first
 * asks mainWindowController for the controller and, apart from the one that only logs, does
 * nothing without it. The commands that make a calendar or group create the row first, then hand
 * the same name to keepScriptedNode, which can only find and save a row that is already in the
 * list.
 */
#include "daybrook/window/CalendarWindowControllerSupport.h"

#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/CalendarWindowController.h"
#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace CalendarWindowControllerSupport {

namespace {

// A node the script named gets no name editor; the tree is written at once.
void keepScriptedNode(CalendarWindowController& controller, const QString& name)
{
    BookmarkController* list = controller.bookmarkController();
    // The whole && condition picks the branch, so a missing list or an empty name gives nullptr
    // and nothing is saved here.
    if (const DyXMLNodeRef made = list && !name.isEmpty() ? list->categoryWithName(name) : nullptr)
        list->saveChangesForItem(made);
}

} // namespace

CalendarWindowController* mainWindowController()
{
    platform::Window* window = platform::Application::mainWindow();
    // The controller is reached as the window's delegate; a delegate of another class, or none,
    // yields nullptr.
    return window ? dynamic_cast<CalendarWindowController*>(window->delegate()) : nullptr;
}

void newCalendarCommand(const QString& name)
{
    if (CalendarWindowController* controller = mainWindowController()) {
        controller->sourceList().newCalendarWithName(name, DyXMLCalendarDocumentType, true);
        keepScriptedNode(*controller, name);
    }
}

void newICalendarCommand(const QString& name)
{
    if (CalendarWindowController* controller = mainWindowController()) {
        controller->sourceList().newCalendarWithName(name, DyiCalendarDocumentType, true);
        keepScriptedNode(*controller, name);
    }
}

void newGroupCommand(const QString& name)
{
    if (CalendarWindowController* controller = mainWindowController()) {
        controller->sourceList().newGroupWithName(name);
        keepScriptedNode(*controller, name);
    }
}

bool openCalendarCommand(const QString& name)
{
    CalendarWindowController* controller = mainWindowController();
    // False covers both no calendar window and no calendar opened.
    return controller && controller->sourceList().openCalendarWithName(name);
}

void addCommand(const QString& command, const QString& attachment, const QString& to)
{
    platform::log(QStringLiteral("addCommand: %1 add attachment: %2 to: %3").arg(command, attachment, to));
}

} // namespace CalendarWindowControllerSupport
