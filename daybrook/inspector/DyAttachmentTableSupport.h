#pragma once

#include "platform/core/Object.h"

#include <QString>
#include <memory>

class Event;
namespace platform {
class View;
}

// The table of an item's attendees and attachments that the attachments
// page shows: the page makes it by class name (kClassName, with
// ClassRegistry<DyAttachmentTableSupport>), puts its view into the page and
// hands it the inspected item. Main thread.
class DyAttachmentTableSupport : public virtual platform::Object {
public:
    static inline const QString kClassName = QStringLiteral("AttachmentController");

    ~DyAttachmentTableSupport() override = default;
    // The table's view with its controls; nothing before it is built.
    virtual std::shared_ptr<platform::View> contentView() const = 0;
    virtual void setEvent(const std::shared_ptr<Event>& event) = 0;
    virtual std::shared_ptr<Event> event() const = 0;
};
