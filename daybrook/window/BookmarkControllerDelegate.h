#pragma once

#include "daybrook/model/DyCalendarDocument.h"

#include <QString>

namespace platform {
class Object;
}

// What the source list asks of the window it sits in (the calendar window's
// controller): the window's document and the few operations of that document
// that the list's edits call on.
class BookmarkControllerDelegate {
public:
    virtual ~BookmarkControllerDelegate() = default;

    // The window's document; nothing while it has none.
    virtual DyCalendarDocumentRef document() const = 0;
    // The document's model selects the calendar of the path (the document takes its name).
    virtual void setSelectedDocumentPath(const DyDocumentLocation& path) = 0;
    // The document writes its changes now.
    virtual void saveDocument() = 0;
    // The document's calendars registered under oldPath are registered under path.
    virtual void setPathForDocumentRegisteredWithPath(const DyDocumentLocation& path, const DyDocumentLocation& oldPath) = 0;
    // Whether the document can hand its selected calendar to the publishing
    // sheet, and doing so.
    virtual bool canPublish() const { return false; }
    virtual void publishDocument(platform::Object* sender) {}
};
