/*
 * Answers the menu commands that open auxiliary windows or print. Callers reach them by name
 * through the table of member functions. Most look up a shared service at the moment of the call
 * and hand it the calendar window; when the service is absent they log the command's name and
 * beep. "print:" differs: it is passed on to the window's view controller.
 */
#include "daybrook/window/AuxiliaryWindowCommands.h"

#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/printing/DyCalendarPrintSupport.h"
#include "daybrook/window/CalendarWindowController.h"
#include "daybrook/window/DyLoadedCalendarsSupport.h"
#include "daybrook/window/DySyncWindowSupport.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Beep.h"

namespace {

const QString kShowLoadedCalendars = QStringLiteral("ShowLoadedCalendars");

// A command sent while the service behind it is not installed (by its key,
// by a script): validation keeps its menu item disabled, and the user hears
// that nothing happened.
void unavailable(const char* command)
{
    platform::log(QStringLiteral("%1: nothing is installed to answer it").arg(QLatin1String(command)));
    platform::beep();
}

} // namespace

const NamedCommands<AuxiliaryWindowCommands>& AuxiliaryWindowCommands::namedCommands()
{
    // Built on the first call and shared by all instances, which works because it holds member
    // function pointers and no object.
    static const NamedCommands<AuxiliaryWindowCommands> commands{
        {QStringLiteral("printDocument:"), &AuxiliaryWindowCommands::printDocument},
        {QStringLiteral("print:"), &AuxiliaryWindowCommands::print},
        {QStringLiteral("showLoadedCalendars:"), &AuxiliaryWindowCommands::showLoadedCalendars},
        {QStringLiteral("showAlarmWindow:"), &AuxiliaryWindowCommands::showAlarmWindow},
        {QStringLiteral("showAddresses:"), &AuxiliaryWindowCommands::showAddresses},
        {QStringLiteral("showSyncManager:"), &AuxiliaryWindowCommands::showSyncManager},
    };
    return commands;
}

// The choice is stored before the controller is looked up, so it is kept even when there is no
// window to show or hide. Hiding is skipped for a window that is not visible.
void AuxiliaryWindowCommands::showLoadedCalendarsWindow(bool show)
{
    platform::UserDefaults::standard().setObject(show, kShowLoadedCalendars);
    const auto loaded = DyLoadedCalendarsSupport::sharedCalendarController();
    if (!loaded)
        return;
    if (show)
        loaded->showWindow(&m_window);
    else if (loaded->isVisible())
        loaded->orderOut();
}

void AuxiliaryWindowCommands::showLoadedCalendars(platform::Object*)
{
    // Checked here although showLoadedCalendarsWindow() checks again: that one returns silently
    // and would already have stored the setting, while a failed command should beep and leave the
    // setting alone.
    if (!DyLoadedCalendarsSupport::sharedCalendarController())
        return unavailable("showLoadedCalendars:");
    showLoadedCalendarsWindow(true);
}

void AuxiliaryWindowCommands::showAlarmWindow(platform::Object*)
{
    if (const auto alarms = DyAlarmControllerSupport::sharedAlarmController())
        alarms->showWindow();
    else
        unavailable("showAlarmWindow:");
}

void AuxiliaryWindowCommands::showAddresses(platform::Object*)
{
    if (const auto addresses = DyABSupport::sharedAddressBook())
        addresses->showPeoplePicker(&m_window);
    else
        unavailable("showAddresses:");
}

void AuxiliaryWindowCommands::showSyncManager(platform::Object*)
{
    if (const auto sync = DySyncWindowSupport::sharedController())
        sync->showWindow(&m_window);
    else
        unavailable("showSyncManager:");
}

void AuxiliaryWindowCommands::printDocument(platform::Object*) { printShowingPrintPanel(true); }

void AuxiliaryWindowCommands::printShowingPrintPanel(bool)
{
    // The panel always shows: the argument never suppresses it.
    const auto printing = DyCalendarPrintSupport::sharedPrintController();
    if (!printing)
        return unavailable("printDocument:");
    // The window is handed over through its DyCalendarPrinting interface, as the delegate of the
    // print run.
    printing->printWithDelegate(m_window.sharedAs<DyCalendarPrinting>());
}

void AuxiliaryWindowCommands::print(platform::Object* sender)
{
    // Does not go through printShowingPrintPanel(): the command is performed by name on the view
    // controller, with the original sender.
    CalendarWindowController::perform(QStringLiteral("print:"), m_window.viewController(), sender);
}
