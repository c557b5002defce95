#pragma once

#include "daybrook/window/BookmarkControllerDelegate.h"
#include "daybrook/window/NamedCommands.h"

#include <memory>
#include <vector>

class CalendarWindowController;
class Event;
namespace platform {
struct Notification;
} // namespace platform

// The edits a calendar window's lists hand to the window's document: the
// source list's (the selected calendar, a renamed calendar's path, saving)
// as the list's delegate, the event list's (deleting and inserting items)
// through the window, and the attendees chosen in the address picker added
// to the main window's selected item. One per window, owned by its
// controller, which observes the picker's post for it. Main thread only.
class WindowDocumentEdits : public BookmarkControllerDelegate {
public:
    using EventRef = std::shared_ptr<Event>;
    using EventList = std::vector<EventRef>;

    explicit WindowDocumentEdits(CalendarWindowController& window) : m_window(window) {}
    WindowDocumentEdits(const WindowDocumentEdits&) = delete;
    WindowDocumentEdits& operator=(const WindowDocumentEdits&) = delete;

    static const ObservedPosts<WindowDocumentEdits>& observedPosts();

    // BookmarkControllerDelegate: the window's document and its edits.
    DyCalendarDocumentRef document() const override;
    void setSelectedDocumentPath(const DyDocumentLocation& path) override;
    void saveDocument() override;
    void setPathForDocumentRegisteredWithPath(const DyDocumentLocation& path, const DyDocumentLocation& oldPath) override;

    // Whether the item may be deleted now, deleting it, and inserting items
    // as one undo step.
    bool canDeleteEvent(const EventRef& event);
    void deleteEvent(const EventRef& event);
    void insertEvents(const EventList& events);

    // The people chosen in the address picker become attendees of the main
    // window's selected item (not of a locked one: a beep).
    void attendeesSelected(const platform::Notification& notification);

private:
    CalendarWindowController& m_window;
};
