#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "platform/core/CalendarDate.h"

#include <QString>
#include <memory>
#include <vector>

class CalendarLayout;
class DyCalendar;
class Event;
class EventItemCommands;
namespace platform {
class CalendarDate;
class Menu;
class Object;
class View;
} // namespace platform

// What a calendar document asks of the controller of each of its windows
// (the main window's CalendarWindowController). The main window registers
// that class under kClassName with the class registry of
// platform::WindowController; the document makes its windows by the name
// and talks to their controllers through this interface.
class DyCalendarWindowControllerSupport {
public:
    static inline const QString kClassName = QStringLiteral("CalendarWindowController");

    virtual ~DyCalendarWindowControllerSupport() = default;

    // The window's ordinal among its document's windows (0: the first).
    virtual void setSheetCount(unsigned count) = 0;
    virtual unsigned sheetCount() const = 0;
    // The key under which the window's layout is stored.
    virtual QString calendarLayoutKey() const = 0;
    // The display name of the window's selected calendar.
    virtual QString calendarName() const = 0;
    virtual CalendarLayout* calendarLayout() const = 0;
    virtual platform::View* calendarView() const = 0;
    // The node selected in the window's source list, else the source list's
    // node of the document.
    virtual DyXMLNodeRef selectedCategory() const = 0;
    // The source list's node that holds the item; nothing when none does.
    virtual DyXMLNodeRef categoryForEvent(const std::shared_ptr<Event>& event) const { return nullptr; }
    // The source list adds a new calendar or group.
    virtual void newBookmark(platform::Object* sender) = 0;
    virtual void newCalendarOfType(const QString& type, bool display) = 0;
    // Stores the window's layout (frame, source view, list layout).
    virtual void saveLayout() = 0;
    // With YES the calendar view, the source list and the event list are
    // updated; with NO the calendar view is redrawn.
    virtual void updateViews(bool flag) = 0;
    // The window leaves its document.
    virtual void willRemove() = 0;

    // ---- What the calendar views ask of their window's controller.
    // The item views also send it, by name through its responder interface,
    // the day, week and page commands of their keys and wheel:
    // "selectPreviousDay:", "selectNextDay:", "selectLastWeek:",
    // "selectNextWeek:", "earlier:" and "later:", each with the view as
    // sender; a controller that does not answer one leaves that step undone.
    // The item selected in the window (its document's model keeps it).
    virtual std::shared_ptr<Event> selectedEvent() const { return nullptr; }
    // Makes the event the window's selected event (the document's model
    // keeps it) and brings the window's title up to date.
    virtual void setSelectedEvent(const std::shared_ptr<Event>& event) {}
    // The controller of the window's calendar page (a CalendarViewController).
    virtual platform::Object* calendarViewController() const { return nullptr; }
    // Makes the date the window's selected day (the page moves when needed).
    virtual void setSelectedDate(const platform::CalendarDate& date) {}
    // Selects the item's date in the window and shows the item.
    virtual void showEvent(const std::shared_ptr<Event>& event) {}
    // Whether a click into the inactive window also acts on what it hits.
    virtual bool acceptsFirstMouse() const { return false; }
    // The window's selected date (its view controller's); invalid when none.
    virtual platform::CalendarDate selectedDate() const { return platform::CalendarDate(); }
    // The selected date one day back or on, or seven days back or on.
    virtual void selectPreviousDay(platform::Object* sender) {}
    virtual void selectNextDay(platform::Object* sender) {}
    virtual void selectLastWeek(platform::Object* sender) {}
    virtual void selectNextWeek(platform::Object* sender) {}

    // ---- The window's toolbar, which the window's controller keeps.
    // The view of the first toolbar item with the identifier (the view-type
    // chooser "CalendarChooser" is a matrix of cells tagged 0 to 3); nullptr
    // when there is none.
    virtual platform::View* toolbarItemView(const QString& identifier) const { return nullptr; }
    // The submenus of the menu forms of the toolbar's items.
    virtual std::vector<std::shared_ptr<platform::Menu>> toolbarItemMenus() const { return {}; }

    // ---- The window's menus, built anew on every call (nothing without).
    // The history of named item actions; its items send "applyLastAction:".
    virtual std::shared_ptr<platform::Menu> historyMenu() const { return nullptr; }
    // The calendars to move the selected item to ("moveToCalendar:", each
    // calendar as represented object) and the time offsets
    // ("moveByTimeAction:", the offset in seconds as tag).
    virtual std::shared_ptr<platform::Menu> moveToMenu() const { return nullptr; }
    // The calendars the window shows.
    virtual std::vector<std::shared_ptr<DyCalendar>> displayedCalendars() const { return {}; }
    // One item per shown calendar sending action (each calendar as represented object).
    virtual std::shared_ptr<platform::Menu> displayedCalendarsMenuWithTitle(const QString& title, const QString& action) const
    {
        return nullptr;
    }
    // Selects the calendar with that unique id or name in the source list.
    virtual void selectCalendarWithName(const QString& identifier) {}

    // The commands of the window's items, made on first use and kept for
    // the window's life.
    EventItemCommands& itemCommands();

private:
    std::shared_ptr<EventItemCommands> m_itemCommands;
};
