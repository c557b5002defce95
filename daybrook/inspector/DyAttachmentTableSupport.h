#pragma once

#include <QString>
#include <memory>

class Event;
class InspectorViewDelegate;
namespace platform {
class View;
}

// The table of an item's attendees and attachments that the attachments
// page shows: the page makes it by class name (kClassName, with
// ClassRegistry<DyAttachmentTableSupport>), puts its view into the page and
// hands it the inspected item and the inspector whose edit protocol its
// changes follow. An interface only, so that the table may be any kind of
// responder. Main thread.
class DyAttachmentTableSupport {
public:
    static inline const QString kClassName = QStringLiteral("AttachmentController");

    virtual ~DyAttachmentTableSupport() = default;
    // The table's view with its controls; nothing before it is built.
    virtual std::shared_ptr<platform::View> contentView() const = 0;
    virtual void setEvent(const std::shared_ptr<Event>& event) = 0;
    virtual std::shared_ptr<Event> event() const = 0;
    // Not owned; the page's inspector outlives the table's use of it.
    virtual void setInspector(InspectorViewDelegate*) {}
};
