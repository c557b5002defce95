#pragma once

#include "platform/ui/Geometry.h"

#include <QImage>
#include <memory>

namespace platform {

class Object;
class Pasteboard;
class View;
class Window;

// What a drag may do with its data, as a mask of the operations the source
// allows.
enum DragOperation : unsigned {
    DragOperationNone = 0,
    DragOperationCopy = 1,
    DragOperationLink = 2,
    DragOperationGeneric = 4,
    DragOperationPrivate = 8,
    DragOperationMove = 16,
    DragOperationDelete = 32,
    DragOperationEvery = 0xffffffffu,
};

// The source's mask narrowed by the modifier keys held: Option asks for a
// copy, Command for the generic operation, Control (or Option with
// Command) for a link; without them the whole mask.
unsigned dragOperationMaskForModifiers(unsigned sourceMask, quint32 modifierFlags);

// The view that starts a drag (DragSession::dragImage) hears of it here.
class DraggingSource {
public:
    virtual ~DraggingSource() = default;
    // The operations a destination in this program (local) or in another may perform.
    virtual unsigned draggingSourceOperationMaskForLocal(bool isLocal) = 0;
    // The drag began with the pointer at the screen point: the image
    // follows it from now on, before any destination hears of the drag.
    virtual void draggedImageBeganAt(const Point& screenPoint) {}
    // The drag ended at the screen point with the operation a destination
    // performed (None: refused, the image slides back when asked to).
    virtual void draggedImageEndedAt(const Point& screenPoint, unsigned operation) {}
};

// What a destination is told of a drag passing over it: the data (the
// drag's pasteboard), the view that started it in this program (nothing for
// another program's drag), the pointer and the operations allowed.
class DraggingInfo {
public:
    std::shared_ptr<Pasteboard> draggingPasteboard() const { return m_pasteboard; }
    // The source view, while it exists; nothing for another program's drag.
    Object* draggingSource() const;
    // The operations the source allows, narrowed by the modifier keys.
    unsigned draggingSourceOperationMask() const { return m_mask; }
    // The pointer in the destination window's base coordinates.
    Point draggingLocation() const { return m_location; }
    Window* draggingDestinationWindow() const { return m_window; }
    const QImage& draggedImage() const { return m_image; }
    // Every drag has its own number.
    int draggingSequenceNumber() const { return m_sequence; }

    // Set by the layer as the drag goes on.
    void setPasteboard(const std::shared_ptr<Pasteboard>& pasteboard) { m_pasteboard = pasteboard; }
    void setSource(const std::shared_ptr<View>& source);
    void setOperationMask(unsigned mask) { m_mask = mask; }
    void setLocation(const Point& location, Window* window)
    {
        m_location = location;
        m_window = window;
    }
    void setImage(const QImage& image) { m_image = image; }
    void setSequenceNumber(int number) { m_sequence = number; }

private:
    std::shared_ptr<Pasteboard> m_pasteboard;
    std::weak_ptr<View> m_source;
    unsigned m_mask = DragOperationNone;
    Point m_location;
    Window* m_window = nullptr;
    QImage m_image;
    int m_sequence = 0;
};

} // namespace platform
