// The window's menu validation, its search, and what the toolbar's items
// aim at.

#include "daybrook/window/CalendarWindowController.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/views/CalendarViewController.h"
#include "daybrook/views/DyHistoryManager.h"
#include "daybrook/views/DyViewPrintingSupport.h"
#include "daybrook/views/EventItemMenu.h"
#include "daybrook/printing/DyCalendarPrintSupport.h"
#include "daybrook/window/DyLoadedCalendarsSupport.h"
#include "daybrook/window/DySyncWindowSupport.h"
#include "daybrook/window/EventController.h"
#include "daybrook/window/StatusViewController.h"
#include "daybrookLogic/Event.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ToolbarItem.h"
#include "platform/ui/Window.h"

#include <QToolBar>

#include <algorithm>

using platform::MenuItem;
using platform::Object;

namespace {

QString text(const char* key)
{
    return platform::StringsTable::localizedString(QString::fromLatin1(key));
}

bool userDefault(const char* key)
{
    return platform::UserDefaults::standard().boolForKey(QString::fromLatin1(key));
}

// The first text field at or below the view.
platform::TextField* textFieldIn(platform::View* view)
{
    if (!view)
        return nullptr;
    if (auto* field = dynamic_cast<platform::TextField*>(view))
        return field;
    for (const auto& subview : view->subviews())
        if (platform::TextField* field = textFieldIn(subview.get()))
            return field;
    return nullptr;
}

} // namespace

void CalendarWindowController::registerMenuActions()
{
    registerAction(QStringLiteral("search:"), [this](Object* sender) { search(sender); });
    // The History menu's items: one replays its recorded action on the
    // selected item view, the last one empties the history.
    registerAction(QStringLiteral("applyLastAction:"), [this](Object* sender) { applyLastAction(sender); });
    registerAction(QStringLiteral("clearHistory:"), [this](Object* sender) { clearHistory(sender); });
    // The menu bar's toggles of the window's bars.
    registerAction(QStringLiteral("toggleCalendarNavigator:"), [this](Object* sender) { toggleCalendarNavigator(sender); });
    registerAction(QStringLiteral("toggleStatusBar:"), [this](Object* sender) { toggleStatusBar(sender); });
    // The side panel's commands, which the View menu, new calendars and
    // search results send by name.
    registerAction(QStringLiteral("showBookmarks:"), [this](Object* sender) { showBookmarks(sender); });
    registerAction(QStringLiteral("openBookmark:"), [this](Object* sender) { openBookmark(sender); });
    registerAction(QStringLiteral("closeBookmark:"), [this](Object* sender) { closeBookmark(sender); });
    // The auxiliary windows and the print panel: each comes from a service
    // that its own subsystem installs; validation disables the command
    // while none is installed.
    registerAction(QStringLiteral("printDocument:"), [this](Object* sender) { printDocument(sender); });
    registerAction(QStringLiteral("showLoadedCalendars:"), [this](Object* sender) { showLoadedCalendars(sender); });
    registerAction(QStringLiteral("showAlarmWindow:"), [this](Object* sender) { showAlarmWindow(sender); });
    registerAction(QStringLiteral("showAddresses:"), [this](Object* sender) { showAddresses(sender); });
    registerAction(QStringLiteral("showSyncManager:"), [this](Object* sender) { showSyncManager(sender); });
    // Print Page… prints the page the window shows: the page's controller answers it.
    registerAction(QStringLiteral("print:"), [this](Object* sender) { perform(QStringLiteral("print:"), viewController(), sender); });
}

// ================= Validation

std::optional<bool> CalendarWindowController::validateMenuItem(MenuItem& item)
{
    const QString& action = item.action();
    CalendarLayout* layout = calendarLayout();
    const auto is = [&action](const char* name) { return action == QLatin1String(name); };

    if (is("printDocument:"))
        return DyCalendarPrintSupport::sharedPrintController() != nullptr;
    if (is("print:"))
        return DyViewPrintingSupport::sharedPrinting() && viewController() && viewController()->calendarView();
    if (is("showAlarmWindow:"))
        return DyAlarmControllerSupport::sharedAlarmController() != nullptr;
    if (is("showAddresses:"))
        return DyABSupport::sharedAddressBook() != nullptr;
    if (is("showBookmarks:")) {
        item.setTitle(bookmarkState() == 2 ? text("Hide Bookmarks") : text("Show Bookmarks"));
        return true;
    }
    if (is("toggleAutoCollapseViews:")) {
        if (!layout)
            return false;
        item.setTitle(layout->autoCollapseViews() ? text("Same Size For All Days") : text("Expand Selected Day"));
        return layout->canCollapseViews();
    }
    if (is("toggleCalendarNavigator:")) {
        const bool shown = userDefault("ShowCalendarNavigator") || (calendarNavigator() && calendarNavigator()->superview());
        item.setTitle(shown ? text("Hide Calendar Navigator") : text("Show Calendar Navigator"));
        return true;
    }
    if (is("toggleStatusBar:")) {
        const bool shown = userDefault("ShowStatusBar") || (statusViewController() && statusViewController()->isVisible());
        item.setState(shown ? 1 : 0);
        return true;
    }
    if (is("showLoadedCalendars:")) {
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
    if (const std::optional<bool> lookUp = validateLookUpItem(action))
        return lookUp;
    if (is("applyLastAction:"))
        return DyHistoryManager::historyManager().historyCount() > 0;
    if (is("setCalendarViewTypeByTag:") || is("showDay:") || is("showWeek:") || is("showMonth:") || is("showYear:")) {
        item.setState(viewController() && item.tag() == viewController()->calendarTypeTag() ? 1 : 0);
        return true;
    }
    // The other commands, the document's among them, judge themselves.
    return platform::WindowController::validateMenuItem(item);
}

// ================= Search

platform::TextField* CalendarWindowController::searchTextField() const
{
    platform::Window* window = isWindowLoaded() ? const_cast<CalendarWindowController*>(this)->window() : nullptr;
    const auto& toolbar = window ? window->toolbar() : nullptr;
    const auto item = toolbar ? toolbar->itemWithIdentifier(QStringLiteral("SearchPanel")) : nullptr;
    return item ? textFieldIn(item->view().get()) : nullptr;
}

QString CalendarWindowController::searchString() const
{
    const platform::TextField* field = searchTextField();
    return field ? field->stringValue() : QString();
}

void CalendarWindowController::search(Object* sender)
{
    const auto* field = dynamic_cast<platform::TextField*>(sender);
    if (field || !sender) {
        EventController* list = eventController();
        if (!list)
            return;
        const QString text = field ? field->stringValue() : searchString();
        if (text.isEmpty()) {
            list->resetSearch(sender);
            return;
        }
        const DyCalendarDocumentRef owner = document();
        const auto found = owner ? owner->itemsWithSearchString(text) : std::nullopt;
        EventController::EventList events;
        if (found)
            for (const DyXMLNodeRef& element : *found) {
                const auto* record = dynamic_cast<const DyXMLGenericRecord*>(element.get());
                if (auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr)
                    events.push_back(std::move(event));
            }
        // The results are seen in the event list beside the source list.
        if (bookmarkState() != 2 && respondsToAction(QStringLiteral("openBookmark:")))
            performAction(QStringLiteral("openBookmark:"), this);
        list->setSearchArray(events);
        return;
    }

    // The menu's Find: the field comes into view, then takes the keys.
    platform::Window* window = this->window();
    if (!window)
        return;
    platform::TextField* searchField = searchTextField();
    const auto& toolbar = window->toolbar();
    QToolBar* bar = toolbar && toolbar->isVisible() ? toolbar->qToolBar() : nullptr;
    if (searchField && bar) {
        // The bar hides what does not fit: the window widens just enough for
        // all of the bar, never past its screen, however often Find is chosen.
        const platform::Rect frame = window->frame();
        const double needed = bar->sizeHint().width();
        const platform::Rect screen = platform::Screen::visibleFrame();
        if (needed > frame.width()) {
            const double width = std::min(needed, screen.width());
            const double x = std::max(screen.x(), std::min(frame.x(), screen.maxX() - width));
            window->setFrame(platform::Rect(x, frame.y(), width, frame.height()), true);
        }
    }
    if (!searchField || !window->makeFirstResponder(searchField))
        window->endEditingFor(nullptr);
}

// ================= Toolbar targets

platform::Responder* CalendarWindowController::targetForKey(const QString& key)
{
    if (key == QLatin1String("delegate"))
        return this;
    if (key == QLatin1String("window"))
        return window();
    if (key == QLatin1String("controller"))
        return viewController();
    // The document and the side panel are no responders of their own here:
    // their items reach them along the window's chain, through this
    // controller. "firstResponder" and anything else: no target either.
    return nullptr;
}

std::shared_ptr<platform::Menu> CalendarWindowController::menuForKey(const QString& key)
{
    if (key == QLatin1String("infoMenu"))
        return EventItemMenu::infoMenuWithKeyEquivalents(false, false);
    return nullptr;
}
