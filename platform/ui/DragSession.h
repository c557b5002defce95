#pragma once

#include "platform/ui/DraggingInfo.h"
#include "platform/ui/Event.h"

#include <QStringList>
#include <functional>
#include <memory>

class QDragMoveEvent;
class QDropEvent;
class QMimeData;

namespace platform {

class Pasteboard;
class View;
class Window;

// The destination side of one drag: the view the pointer is over (the
// deepest under it that registered one of the drag's types) and that
// view's answers. Moving onto another view tells the old one it was left
// and the new one it was entered.
class DragTarget {
public:
    // The pointer is at the info's location in its window: entered,
    // updated or exited as the view under it changes. Answers the
    // operation the view under the pointer would perform.
    unsigned moveTo(DraggingInfo& info);
    // The pointer left every view of the window: the last one hears exited.
    void leave(DraggingInfo& info);
    // The drop: prepare, perform and conclude when the view's last answer
    // was an operation (the view judges it against the mask), else exited.
    // Answers the operation performed (None: refused).
    unsigned drop(DraggingInfo& info);
    View* view() const { return m_view.lock().get(); }

private:
    std::weak_ptr<View> m_view;
    unsigned m_operation = DragOperationNone;
};

// A drag that a view starts: it runs in the layer while the pointer is over
// daybrook's windows (the drag takes the source window's mouse events, which
// Qt keeps sending to the window the press was in) and goes to another
// program through Qt's drag and drop once the pointer leaves them.
class DragSession {
public:
    // Runs the drag of the pasteboard's data and returns when it has ended.
    // image: what is dragged, its lower-left corner at `at` (in the source
    // view's coordinates) with the pointer where the event has it; offset is
    // not used (the image keeps its place under the pointer). A refused drag
    // slides the image back when slideBack is set. Answers the operation
    // performed.
    static unsigned dragImage(const QImage& image, const Point& at, const Point& offset, const Event& event,
                              const std::shared_ptr<Pasteboard>& pasteboard, View& source, bool slideBack);

    // The deepest view under a point of the window (base coordinates)
    // that registered one of the types, or nullptr.
    static View* destinationAt(Window& window, const Point& location, const QStringList& types);
    // The visible window under a screen point (the highest level first,
    // among equals the key window, then the newest), or nullptr.
    static Window* windowAtScreenPoint(const Point& point);

    // A drag whose pointer left daybrook's windows goes on as Qt's drag
    // (QDrag) with the pasteboard's data; the handler answers the operation
    // another program performed. Tests install their own; nothing puts
    // the default back.
    using OutsideDrag = std::function<unsigned(const std::shared_ptr<Pasteboard>& pasteboard, const QImage& image,
                                               const Point& hotSpot, unsigned mask)>;
    static void setOutsideDragHandler(OutsideDrag handler);

    // The drag this program runs now, or nullptr.
    static const DraggingInfo* currentDrag();
};

// The Qt drag events of one window's host: a drag of another program (or
// of this one, once it went through Qt) over the window's views.
class DragReceiver {
public:
    explicit DragReceiver(Window* window) : m_window(window) {}
    // Enter and move events; enter starts a new drag.
    void dragMoved(QDragMoveEvent* event, bool entered);
    void dragLeft();
    void dropped(QDropEvent* event);

private:
    // Sets the info from the event; answers the operation of the view under the pointer.
    void takeEvent(QDropEvent* event);

    Window* m_window;
    DragTarget m_target;
    DraggingInfo m_info;
    // The data of the event being handled (another program's data lives
    // only that long), shared with the drag's pasteboard.
    std::shared_ptr<const QMimeData*> m_data = std::make_shared<const QMimeData*>(nullptr);
    unsigned m_sourceMask = DragOperationNone;
};

} // namespace platform
