/*
 * Runs drags between views, in from other programs and out to them. DragSession::dragImage is a
 * loop over the source window's mouse events: each event is turned into a screen point, the window
 * and view there are looked up, and a DragTarget passes entered, updated, exited and drop calls to
 * that view. When the pointer leaves the program's windows, the loop hands the drag to a
 * replaceable handler, by default Qt's QDrag, and ends with its answer. DragReceiver feeds Qt's
 * own drag events into the same kind of DragTarget. The statics for the running drag let the two
 * sides meet: they tell DragReceiver that a drag coming in through Qt started here.
 */
#include "platform/ui/DragSession.h"

#include "platform/ui/Application.h"
#include "platform/ui/Boundary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

// Shared by dragImage and DragReceiver, so a drag that goes out through Qt and comes back in gets
// a second number.
int s_sequence = 0;
// Points at the DraggingInfo on dragImage's stack, so it is valid only while that call runs.
// Non-null also means a drag is running, and dragImage then refuses to start another.
DraggingInfo* s_current = nullptr;
// Kept beside s_current because the outside handler's parameters carry no source; qtDrag and
// DragReceiver read it here. It is weak, so each reader must cope with a view that is gone.
std::weak_ptr<View> s_currentSource;

// Decides whether a Qt event is accepted. An answer of only DragOperationPrivate (8) or
// DragOperationDelete (32) counts as a refusal, since neither has a Qt action to report.
bool allows(unsigned mask) { return (mask & (DragOperationCopy | DragOperationLink | DragOperationGeneric | DragOperationMove)) != 0; }

// A Qt move sets both the generic and the move bit (4 | 16 = 20), so a destination that looks for
// either one finds it. The trip through Qt is therefore not exact: a mask of 4 goes out as
// MoveAction and comes back as 20.
unsigned maskFromQtActions(Qt::DropActions actions)
{
    unsigned mask = DragOperationNone;
    if (actions & Qt::CopyAction)
        mask |= DragOperationCopy;
    if (actions & Qt::LinkAction)
        mask |= DragOperationLink;
    if (actions & Qt::MoveAction)
        mask |= DragOperationGeneric | DragOperationMove;
    return mask;
}

Qt::DropActions qtActionsFromMask(unsigned mask)
{
    Qt::DropActions actions;
    if (mask & DragOperationCopy)
        actions |= Qt::CopyAction;
    if (mask & DragOperationLink)
        actions |= Qt::LinkAction;
    if (mask & (DragOperationGeneric | DragOperationMove))
        actions |= Qt::MoveAction;
    return actions;
}

// What a drop of another program's data is reported as: a copy or a link
// where the source allows one, never a move, so that no source takes its
// original away because daybrook took it in.
Qt::DropAction qtDropAction(const QDropEvent& event)
{
    if (event.possibleActions() & Qt::CopyAction)
        return Qt::CopyAction;
    if (event.possibleActions() & Qt::LinkAction)
        return Qt::LinkAction;
    return event.proposedAction();
}

// The default outside handler. exec blocks until the drag is over, so dragImage, and with it
// s_current, stays in force for the whole Qt drag.
unsigned qtDrag(const std::shared_ptr<Pasteboard>& pasteboard, const QImage& image, const Point& hotSpot, unsigned mask)
{
    const auto source = s_currentSource.lock();
    Window* window = source ? source->window() : nullptr;
    auto* drag = new QDrag(window ? static_cast<QObject*>(window->host()) : nullptr);
    // QDrag takes ownership of the mime data, so nothing here deletes it.
    drag->setMimeData(pasteboard->makeMimeData());
    if (!image.isNull()) {
        drag->setPixmap(QPixmap::fromImage(image));
        drag->setHotSpot(QPoint(int(hotSpot.x), int(hotSpot.y)));
    }
    const Qt::DropAction action = drag->exec(qtActionsFromMask(mask), Qt::CopyAction);
    return maskFromQtActions(action);
}

// The picture that follows the pointer while a drag runs over daybrook's
// windows: a borderless window above all others that takes no input.
class DragImageView : public View {
public:
    DragImageView(const Rect& frame, const QImage& image) : View(frame), m_image(std::make_shared<Image>(image)) {}
    void drawRect(const Rect&) override { m_image->drawInRect(bounds()); }

private:
    std::shared_ptr<Image> m_image;
};

// The image window of the running drag, and one still sliding back after
// a refused drop. The slot is never destroyed: a window gone at exit would
// take its animation's timer out of a timer list that is gone already.
Window* s_imageWindow = nullptr;
std::shared_ptr<Window>& slidingBack()
{
    static auto* window = new std::shared_ptr<Window>();
    return *window;
}

// Answers null for a null image; the drag then runs without a picture, and callers must check
// before using the window.
std::shared_ptr<Window> makeImageWindow(const QImage& image, const Point& origin)
{
    if (image.isNull())
        return nullptr;
    // Pixels divided by the device pixel ratio give the window's size: an image 64 pixels wide at
    // ratio 2 makes a window 32 wide.
    const Size size(image.width() / image.devicePixelRatio(), image.height() / image.devicePixelRatio());
    auto window = std::make_shared<Window>(Rect(origin, size), BorderlessWindowMask);
    window->setLevel(PopUpMenuWindowLevel);
    window->setOpaque(false);
    window->setBackgroundColor(Color::clearColor());
    window->setHasShadow(false);
    window->host()->setWindowFlag(Qt::WindowTransparentForInput);
    window->contentView()->addSubview(std::make_shared<DragImageView>(Rect(Point(), size), image));
    window->orderFront();
    return window;
}

// A refused drag's image goes back to where it started, then away.
void slideImageBack(const std::shared_ptr<Window>& window, const Point& origin)
{
    // The slot holds one window, so an image still sliding from an earlier drag is closed before
    // the new one takes its place.
    if (slidingBack())
        slidingBack()->close();
    const Rect home(origin, window->frame().size);
    const double seconds = window->animationResizeTime(home);
    window->setFrame(home, true, true);
    slidingBack() = window;
    // Fires 50 ms after the computed animation time, so 0.2 seconds gives 250 ms. The weak pointer
    // keeps the timer from holding the window, and the application as context drops the timer when
    // it is destroyed.
    QTimer::singleShot(int(seconds * 1000) + 50, QCoreApplication::instance(), [weak = std::weak_ptr<Window>(window)] {
        const auto sliding = weak.lock();
        // A later refused drag may have taken the slot and closed this window already; the timer
        // must then leave the newer one alone.
        if (!sliding || sliding != slidingBack())
            return;
        slidingBack().reset();
        sliding->close();
    });
}

DragSession::OutsideDrag& outsideDrag()
{
    static DragSession::OutsideDrag handler = qtDrag;
    return handler;
}

} // namespace

unsigned dragOperationMaskForModifiers(unsigned sourceMask, quint32 flags)
{
    const bool option = flags & AlternateKeyMask;
    const bool command = flags & CommandKeyMask;
    // Option with Command has to be tested before either key alone, or the pair would be taken for
    // a copy. The result is always a part of sourceMask and can be None: with a source allowing
    // copy and link (3), Option gives 1 and Command gives 0.
    if ((flags & ControlKeyMask) || (option && command))
        return sourceMask & DragOperationLink;
    if (option)
        return sourceMask & DragOperationCopy;
    if (command)
        return sourceMask & DragOperationGeneric;
    return sourceMask;
}

Object* DraggingInfo::draggingSource() const
{
    // The temporary lock ends with this statement, so the pointer does not keep the view alive and
    // should not be stored.
    return m_source.lock().get();
}

void DraggingInfo::setSource(const std::shared_ptr<View>& source)
{
    m_source = source;
}

// ================= The destination side

unsigned DragTarget::moveTo(DraggingInfo& info)
{
    Window* window = info.draggingDestinationWindow();
    const auto pasteboard = info.draggingPasteboard();
    View* found = window && pasteboard ? DragSession::destinationAt(*window, info.draggingLocation(), pasteboard->types()) : nullptr;
    // Held as a shared pointer so that the view outlives its own callbacks, even if one of them
    // takes it out of the window.
    const auto view = found ? found->sharedView() : nullptr;
    const auto current = m_view.lock();
    if (view != current) {
        // The old view hears exited before the new one hears entered. By then the info already
        // carries the new location and window, not those of the view being left.
        if (current)
            current->draggingExited(info);
        m_view = view;
        m_operation = view ? view->draggingEntered(info) : DragOperationNone;
        return m_operation;
    }
    // An update without an answer keeps the operation from the last entered or updated call, so a
    // view need not repeat itself on each move.
    if (view)
        if (const auto answer = view->draggingUpdated(info))
            m_operation = *answer;
    return m_operation;
}

void DragTarget::leave(DraggingInfo& info)
{
    if (const auto current = m_view.lock())
        current->draggingExited(info);
    m_view.reset();
    m_operation = DragOperationNone;
}

unsigned DragTarget::drop(DraggingInfo& info)
{
    const auto view = m_view.lock();
    const unsigned operation = m_operation;
    // The state is emptied before the view is called, so a leave that follows the drop finds no
    // view and sends no second exited.
    m_view.reset();
    m_operation = DragOperationNone;
    if (!view)
        return DragOperationNone;
    if (!operation) {
        view->draggingExited(info);
        return DragOperationNone;
    }
    // performDragOperation runs only if prepareForDragOperation agreed. A refusal by either ends
    // in exited instead of conclude, so the view can undo its highlighting in one place.
    if (!view->prepareForDragOperation(info) || !view->performDragOperation(info)) {
        view->draggingExited(info);
        return DragOperationNone;
    }
    view->concludeDragOperation(info);
    return operation;
}

// ================= The drag of a view

View* DragSession::destinationAt(Window& window, const Point& location, const QStringList& types)
{
    View* view = window.contentView() ? window.contentView()->hitTest(location) : nullptr;
    // Climbs from the deepest view hit to its ancestors, so a plain label inside a registered
    // table still leads to the table.
    for (; view; view = view->superview())
        for (const QString& type : view->registeredDraggedTypes())
            if (types.contains(type))
                return view;
    return nullptr;
}

Window* DragSession::windowAtScreenPoint(const Point& point)
{
    Window* best = nullptr;
    for (Window* window : Application::windows()) {
        // The image windows must be skipped: one follows the pointer at pop-up menu level and
        // would otherwise be found in place of the window below it.
        if (window == s_imageWindow || window == slidingBack().get() || !window->isVisible() || window->isClosed() || !window->frame().contains(point))
            continue;
        // Later windows win among equals, the key window over all of its level.
        if (!best || window->level() > best->level()
            || (window->level() == best->level() && !(best->isKeyWindow() && !window->isKeyWindow())))
            best = window;
    }
    return best;
}

void DragSession::setOutsideDragHandler(OutsideDrag handler)
{
    // Replaces the handler for the whole program. It must not be empty, because dragImage calls it
    // without a check.
    outsideDrag() = std::move(handler);
}

const DraggingInfo* DragSession::currentDrag()
{
    return s_current;
}

unsigned DragSession::dragImage(const QImage& image, const Point& at, const Point& offset, const Event& event,
                                const std::shared_ptr<Pasteboard>& pasteboard, View& source, bool slideBack)
{
    Window* window = source.window();
    if (!window || !pasteboard || s_current)
        return DragOperationNone;
    auto* dragSource = dynamic_cast<DraggingSource*>(&source);
    const unsigned localMask = dragSource ? dragSource->draggingSourceOperationMaskForLocal(true) : DragOperationEvery;
    // The loop below runs code of other views, which may drop the source view or its window; these
    // two references keep them alive until the drag has ended.
    const auto keepSource = source.sharedView();
    const auto keepWindow = window->weak_from_this().lock();

    DraggingInfo info;
    info.setPasteboard(pasteboard);
    info.setSource(keepSource);
    info.setImage(image);
    info.setSequenceNumber(++s_sequence);
    s_current = &info;
    s_currentSource = keepSource;
    // Clears the statics on every way out, an exception included, since s_current points at the
    // local info.
    struct Clear {
        ~Clear()
        {
            s_current = nullptr;
            s_currentSource.reset();
        }
    } clear;

    // Where the pointer is in the image: its distance from the image's top-left corner.
    const Point imageCorner = source.convertPointToView(at, nullptr);
    const Point pointer = event.locationInWindow();
    const Size imageSize(image.width() / image.devicePixelRatio(), image.height() / image.devicePixelRatio());
    // Window coordinates run upwards and the hot spot runs down from the top, hence the flip. With
    // the image's corner at (10, 20), a size of 32 by 32 and the pointer at (18, 40), the hot spot
    // is (8, 12).
    const Point hotSpot(pointer.x - imageCorner.x, imageCorner.y + imageSize.height - pointer.y);

    DragTarget target;
    Point screen = window->convertBaseToScreen(pointer);
    // The image window's origin for the pointer at a screen point.
    const auto imageOrigin = [&](const Point& at) { return Point(at.x - hotSpot.x, at.y - (imageSize.height - hotSpot.y)); };
    const Point startOrigin = imageOrigin(screen);
    const auto imageWindow = makeImageWindow(image, startOrigin);
    s_imageWindow = imageWindow.get();
    unsigned operation = DragOperationNone;
    bool ended = false;
    // The pointer of the event over daybrook's windows (false: over none).
    // A release only enters or leaves views; it is no move of its own.
    const auto follow = [&](const Event& current) {
        screen = window->convertBaseToScreen(current.locationInWindow());
        Window* over = windowAtScreenPoint(screen);
        // Worked out afresh for each event, so pressing or letting go of a modifier changes the
        // mask during the drag. That is why the loop also asks for FlagsChanged events.
        info.setOperationMask(dragOperationMaskForModifiers(localMask, current.modifierFlags()));
        if (!over) {
            target.leave(info);
            return false;
        }
        const Point location = over->convertScreenToBase(screen);
        info.setLocation(location, over);
        if (current.type() != EventType::LeftMouseUp || destinationAt(*over, location, pasteboard->types()) != target.view())
            target.moveTo(info);
        return true;
    };
    if (dragSource)
        dragSource->draggedImageBeganAt(screen);
    // The starting event counts as a first move, so the view under the pointer is entered before
    // the loop waits for anything.
    follow(event);
    const EventMask mask = LeftMouseDraggedMask | LeftMouseUpMask | FlagsChangedMask;
    while (!ended) {
        const std::optional<Event> next = window->nextEventMatchingMask(mask);
        // No further event ends the drag without a drop: the target is left below, and the image
        // is closed rather than slid back.
        if (!next)
            break;
        if (next->type() == EventType::LeftMouseUp) {
            // A release over none of the windows leaves the operation at None, as follow has
            // already told the last view that the drag left it.
            if (follow(*next))
                operation = target.drop(info);
            ended = true;
            continue;
        }
        if (imageWindow)
            imageWindow->setFrameOrigin(imageOrigin(window->convertBaseToScreen(next->locationInWindow())));
        if (!follow(*next)) {
            // Out of daybrook's windows: another program's turn, through Qt
            // (which shows the image itself).
            if (imageWindow)
                imageWindow->orderOut();
            // The source is asked again, as it may allow other programs less than its own.
            // Modifier keys do not narrow this mask.
            const unsigned outside = dragSource ? dragSource->draggingSourceOperationMaskForLocal(false) : DragOperationEvery;
            operation = outsideDrag()(pasteboard, image, hotSpot, outside);
            ended = true;
        }
    }
    if (!ended)
        target.leave(info);
    s_imageWindow = nullptr;
    if (imageWindow) {
        if (operation == DragOperationNone && slideBack && ended)
            slideImageBack(imageWindow, startOrigin);
        else
            imageWindow->close();
    }
    // Without a shared reference nothing kept the source alive through the loop, so it is not
    // called then.
    if (dragSource && keepSource)
        dragSource->draggedImageEndedAt(screen, operation);
    return operation;
}

// ================= Qt's drag events on a window's host

void DragReceiver::takeEvent(QDropEvent* event)
{
    *m_data = event->mimeData();
    const QPointF pos = event->position();
    m_info.setLocation(m_window->basePointForHostPoint(pos), m_window);
    // Uses the mask stored at enter, so the modifiers narrow the source's full offer each time,
    // not an already narrowed one.
    m_info.setOperationMask(dragOperationMaskForModifiers(m_sourceMask, modifierFlagsFromQt(event->modifiers())));
}

void DragReceiver::dragMoved(QDragMoveEvent* event, bool entered)
{
    if (entered) {
        // Any view left over from an earlier drag hears exited with the old info, so this must
        // come before the info is replaced.
        m_target.leave(m_info);
        m_info = DraggingInfo();
        // Our own drag come back through Qt keeps its source and data.
        const bool own = s_current && event->source() != nullptr;
        // Qt gives a source object only for drags begun in this application, and s_current is
        // still set because dragImage is waiting in the outside handler.
        if (own) {
            m_info.setPasteboard(s_current->draggingPasteboard());
            m_info.setSource(s_currentSource.lock());
            auto* source = dynamic_cast<DraggingSource*>(s_currentSource.lock().get());
            m_sourceMask = source ? source->draggingSourceOperationMaskForLocal(true) : DragOperationEvery;
        } else {
            // The pasteboard captures the shared slot, not the data itself, so it reads whatever
            // event is being handled. Between events the slot is null.
            m_info.setPasteboard(Pasteboard::pasteboardWithMimeData([data = m_data] { return *data; }));
            m_sourceMask = maskFromQtActions(event->possibleActions());
        }
        m_info.setSequenceNumber(++s_sequence);
    }
    takeEvent(event);
    // Stays None unless moveTo completes, and the event is then ignored.
    unsigned operation = DragOperationNone;
    catchAtBoundary(QStringLiteral("dragging"), [&] { operation = m_target.moveTo(m_info); });
    *m_data = nullptr;
    if (allows(operation)) {
        event->setDropAction(qtDropAction(*event));
        event->accept();
    } else {
        event->ignore();
    }
}

void DragReceiver::dragLeft()
{
    catchAtBoundary(QStringLiteral("dragging"), [&] { m_target.leave(m_info); });
}

void DragReceiver::dropped(QDropEvent* event)
{
    // Brings location and mask up to date, but no moveTo follows: the drop goes to the view last
    // entered and rests on its last answer. Another program's data must be read during this call,
    // as the slot is emptied right after it.
    takeEvent(event);
    unsigned operation = DragOperationNone;
    catchAtBoundary(QStringLiteral("dropping"), [&] { operation = m_target.drop(m_info); });
    *m_data = nullptr;
    if (allows(operation)) {
        event->setDropAction(qtDropAction(*event));
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace platform
