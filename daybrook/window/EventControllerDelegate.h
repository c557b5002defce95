#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

class CalendarLayout;
class DyCalendarDocument;
class Event;
namespace platform {
class Object;
class Window;
} // namespace platform

// What the event list asks of the window whose drawer shows it (the calendar
// window's controller), and the edits it hands through that window to the
// window's document. The list holds it without owning it, from the drawer's
// opening to its closing.
class EventControllerDelegate {
public:
    using EventRef = std::shared_ptr<Event>;
    using EventList = std::vector<EventRef>;

    virtual ~EventControllerDelegate() = default;

    // The window that shows the list.
    virtual platform::Window* eventListWindow() const = 0;
    // The window's calendar document: its model, calendars and name.
    virtual DyCalendarDocument* calendarDocument() const = 0;
    // The first window of its document, the one whose choices become the
    // user's defaults.
    virtual bool isDefaultWindowController() const = 0;
    // The window's layout; nothing when it has none.
    virtual CalendarLayout* calendarLayout() const = 0;
    // A calendar window follows the date of the item the list selects.
    virtual bool isCalendarWindowController() const { return true; }
    // The window's selected item (nothing: none), when the list selects
    // none or several rows.
    virtual void setSelectedEvent(const EventRef& event) = 0;
    // Runs the window's last search again.
    virtual void search(platform::Object* sender) = 0;

    // ---- The document's edits.
    // Whether the item may be deleted now; a calendar shared for editing is
    // brought up to date first.
    virtual bool canDeleteEvent(const EventRef& event) = 0;
    // Deletes the item with its undo step.
    virtual void deleteEvent(const EventRef& event) = 0;
    // Inserts the items as one undo step and posts one "EventInserted".
    virtual void insertEvents(const EventList& events) = 0;
};
