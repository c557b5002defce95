#pragma once

#include "platform/ui/Geometry.h"

#include <QImage>
#include <optional>

class EventClientView;
namespace platform {
class DraggingInfo;
class Event;
class View;
} // namespace platform

// Item views as sources and destinations of drag and drop: the selected item
// dragged out to another day, strip or window; dropped items, people,
// vCards, files, links and text turned into new items at the drop place; an
// item dragged onto another item's icon handing it its attachments and
// attendees. Made for one item view at a time (the view the platform sends
// the drag to); the view's dragging responder takes the dragged item.
class ItemDragging {
public:
    using Point = platform::Point;
    using Rect = platform::Rect;

    explicit ItemDragging(EventClientView& view) : m_view(view) {}

    // Runs an external drag of the selected item.
    void startDraggingAt(const Point& point, const Point& offset, const platform::Event& event, platform::View* sourceView);
    // A half-transparent picture of the selected item's visible part, as the window shows it.
    QImage dragImageFromView(platform::View* sourceView);
    QImage dragImageWithRect(const Rect& rect, platform::View* view);

    // The dragged data becomes a dragging item that follows the pointer
    // (own items with a new identity; files, links, vCards, rich and plain
    // text as new items of a kind chosen by the modifier keys), or an item
    // hovered on its icon takes the dragged item's attachments and attendees.
    unsigned draggingEntered(platform::DraggingInfo& info);
    std::optional<unsigned> draggingUpdated(platform::DraggingInfo& info);
    void draggingExited(platform::DraggingInfo& info);
    bool performDragOperation(platform::DraggingInfo& info);
    // Inserts the new item, moves the dragged event, or adds to the
    // accepted item's event: one undoable change.
    void concludeDragOperation(platform::DraggingInfo& info);

private:
    EventClientView& m_view;
};
