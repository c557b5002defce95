#pragma once

#include "daybrook/model/DyCalendar.h"

#include <QString>
#include <memory>
#include <vector>

class Event;

// What a calendar window asks of its calendar document beyond the model:
// the selection the document keeps its name by, reloading, the shared
// calendars' locks and fetches, and the insertions the window's lists hand
// over. The calendar document answers it.
class CalendarWindowDocument {
public:
    using EventRef = std::shared_ptr<Event>;

    virtual ~CalendarWindowDocument() = default;

    // The model selects the item (nothing: none); the document takes its calendar's name.
    virtual void setSelectedEvent(const EventRef& event) = 0;
    // The model selects the path's calendar; the document takes the path's name.
    virtual void setSelectedDocumentPath(const DyDocumentLocation& path) = 0;
    // Loads the document's calendars again.
    virtual void reloadCalendars() = 0;
    // The layout key of the document's first window.
    virtual QString calendarLayoutKey() const = 0;
    // Whether this program holds calendars of the document locked for shared editing.
    virtual bool hasLockedCalendars() const = 0;
    // Fetches a shared calendar that is not locked; true when nothing had to
    // be fetched or the fetch succeeded.
    virtual bool refetchSharedCalendar(const DyCalendarRef& calendar) = 0;
    // Inserts the items as one undo step and posts one "EventInserted".
    virtual void insertEvents(const std::vector<EventRef>& events) = 0;
    // The document's calendars registered under oldPath are registered under path.
    virtual void setPathForDocumentRegisteredWithPath(const DyDocumentLocation& path, const DyDocumentLocation& oldPath) = 0;
};
