/*
 * Judges a menu item by comparing its action name with a chain of literals; the first match sets
 * the item's title or check mark where it has one and returns whether it is enabled. The answers
 * are read afresh on each call from the window, its layout, the user defaults and the shared
 * controllers, so nothing here needs resetting when they change. An action that neither the chain
 * nor the window's look-ups know gets no answer.
 */
#include "daybrook/window/WindowMenuValidation.h"

#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/printing/DyCalendarPrintSupport.h"
#include "daybrook/views/CalendarViewController.h"
#include "daybrook/views/DyHistoryManager.h"
#include "daybrook/views/DyViewPrintingSupport.h"
#include "daybrook/window/CalendarWindowController.h"
#include "daybrook/window/DyLoadedCalendarsSupport.h"
#include "daybrook/window/DySyncWindowSupport.h"
#include "daybrook/window/StatusViewController.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Menu.h"
#include "platform/ui/View.h"

using platform::MenuItem;

namespace {

// The key is decoded as Latin-1, one byte per character, so keys must stay plain ASCII to match
// the strings table.
QString text(const char* key)
{
    return platform::StringsTable::localizedString(QString::fromLatin1(key));
}

bool userDefault(const char* key)
{
    return platform::UserDefaults::standard().boolForKey(QString::fromLatin1(key));
}

} // namespace

std::optional<bool> WindowMenuValidation::validateMenuItem(MenuItem& item) const
{
    const QString& action = item.action();
    CalendarLayout* layout = m_window.calendarLayout();
    const auto is = [&action](const char* name) { return action == QLatin1String(name); };

    if (is("printDocument:"))
        return DyCalendarPrintSupport::sharedPrintController() != nullptr;
    if (is("print:"))
        return DyViewPrintingSupport::sharedPrinting() && m_window.viewController() && m_window.viewController()->calendarView();
    if (is("showAlarmWindow:"))
        return DyAlarmControllerSupport::sharedAlarmController() != nullptr;
    if (is("showAddresses:"))
        return DyABSupport::sharedAddressBook() != nullptr;
    if (is("showBookmarks:")) {
        // The title names what choosing the item will do, not the present state: state 2 offers to
        // hide, every other value offers to show.
        item.setTitle(m_window.bookmarkState() == 2 ? text("Hide Bookmarks") : text("Show Bookmarks"));
        return true;
    }
    if (is("toggleAutoCollapseViews:")) {
        if (!layout)
            return false;
        // The title is set before the answer, so it is right even when the layout can't collapse
        // and the item is disabled.
        item.setTitle(layout->autoCollapseViews() ? text("Same Size For All Days") : text("Expand Selected Day"));
        return layout->canCollapseViews();
    }
    if (is("toggleCalendarNavigator:")) {
        // Either sign is enough: a navigator that sits in a view reads as shown though the default
        // is off, and the default alone counts before a navigator exists.
        const bool shown = userDefault("ShowCalendarNavigator") || (m_window.calendarNavigator() && m_window.calendarNavigator()->superview());
        item.setTitle(shown ? text("Hide Calendar Navigator") : text("Show Calendar Navigator"));
        return true;
    }
    if (is("toggleStatusBar:")) {
        const bool shown = userDefault("ShowStatusBar") || (m_window.statusViewController() && m_window.statusViewController()->isVisible());
        item.setState(shown ? 1 : 0);
        return true;
    }
    if (is("showLoadedCalendars:")) {
        // The check mark follows the stored default alone, while enabling depends on the
        // controller being there; a checked item can thus be disabled.
        item.setState(userDefault("ShowLoadedCalendars") ? 1 : 0);
        return DyLoadedCalendarsSupport::sharedCalendarController() != nullptr;
    }
    if (is("resetLayout:"))
        return layout && layout->isLayoutChanged();
    if (is("addRowToLayout:") || is("removeRowFromLayout:"))
        return layout && layout->canChangeRows();
    if (is("addColumnToLayout:") || is("removeColumnFromLayout:"))
        return layout && layout->canChangeCols();
    if (is("toggleShowLocation:")) {
        // Without a layout this item and the two after it stay enabled and offer to show.
        item.setTitle(layout && layout->showLocation() ? text("Hide Location") : text("Show Location"));
        return true;
    }
    if (is("toggleShowNotes:")) {
        item.setTitle(layout && layout->showNotes() ? text("Hide Notes") : text("Show Notes"));
        return true;
    }
    if (is("toggleShowTime:")) {
        item.setTitle(layout && layout->showTime() ? text("Hide Time") : text("Show Time"));
        return true;
    }
    if (is("toggleDateClickAction:")) {
        item.setState(userDefault("ToggleViewOnDate") ? 1 : 0);
        return true;
    }
    if (is("showSyncManager:"))
        return userDefault("EnabledSync") && DySyncWindowSupport::sharedController();
    // The condition tests whether the look-ups gave an answer, not what it was: an answer of false
    // also ends the chain here and disables the item.
    if (const std::optional<bool> lookUp = m_window.lookUps().validateLookUpItem(action))
        return lookUp;
    if (is("applyLastAction:"))
        return DyHistoryManager::historyManager().historyCount() > 0;
    if (is("setCalendarViewTypeByTag:") || is("showDay:") || is("showWeek:") || is("showMonth:") || is("showYear:")) {
        // The items share this branch and are told apart by tag: the one whose tag equals the
        // page's type is checked, and without a page none is.
        item.setState(m_window.viewController() && item.tag() == m_window.viewController()->calendarTypeTag() ? 1 : 0);
        return true;
    }
    return std::nullopt;
}

