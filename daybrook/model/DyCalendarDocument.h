#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "daybrook/model/DyCalendar.h"
#include "platform/core/Object.h"

#include <QString>
#include <memory>
#include <optional>

class CalendarModel;
class Event;

// What the calendar registry asks of a document that shows calendars (the
// calendar document, remote documents, the sync and subscribe windows). The
// object root is a virtual base, so that a document of the platform's
// document classes can be one too.
class DyCalendarDocument : public virtual platform::Object {
public:
    // The document path that names the document, as text (titles, logs).
    virtual QString documentRepositoryName() const = 0;
    // The same name as a location, as the registry compares it: a plain name
    // of a document never saved stands for itself (DyDocumentLocation::withName).
    virtual DyDocumentLocation documentLocation() const { return DyDocumentLocation::withName(documentRepositoryName()); }
    // The document's own calendar.
    virtual DyCalendarRef calendar() const = 0;
    virtual void setCalendar(const DyCalendarRef& calendar) = 0;
    // The calendars it shows.
    virtual DyCalendarList calendars() const = 0;
    virtual CalendarModel* calendarModel() const { return nullptr; }
    // Whether the item belongs to the document's calendar or one it shows.
    virtual bool documentContainsEvent(const std::shared_ptr<Event>& event) const { return false; }
    // The elements of the items whose texts hold the text (ignoring case);
    // nothing for no text or no match.
    virtual std::optional<DyXMLNodeList> itemsWithSearchString(const QString& text) { return std::nullopt; }
};

using DyCalendarDocumentRef = std::shared_ptr<DyCalendarDocument>;
