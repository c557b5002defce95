/*
 * Draws the form controls embedded in styled text and follows mouse presses on them. Both paths
 * begin by fetching the cell's control, which is made on first need and kept in the cell's view,
 * so drawing and tracking work on the same inner platform cell and its pressed state. Tracking
 * runs its own event loop on the text view's window and then passes a click on to the description,
 * which sends it to the element.
 */
#include "DyXMLInterface/ui/DyXMLAttachmentCell+Drawing.h"

#include "DyXMLInterface/DyXMLAttachmentCell.h"
#include "DyXMLInterface/DyXMLControlCell.h"
#include "DyXMLInterface/ui/DyXMLAttachmentControl.h"
#include "platform/core/Log.h"
#include "platform/ui/CellTracker.h"
#include "platform/ui/Event.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace DyXMLAttachmentCellDrawing {

std::shared_ptr<DyXMLAttachmentControl> controlOfCell(DyXMLAttachmentCell& cell)
{
    // A view of another type fails the cast and is replaced by a new control. When none can be
    // made, nothing is stored and the next call tries again.
    if (auto control = std::dynamic_pointer_cast<DyXMLAttachmentControl>(cell.view()))
        return control;
    auto control = DyXMLAttachmentControl::controlForCell(cell);
    if (control)
        cell.setView(control);
    return control;
}

void drawWithFrame(DyXMLAttachmentCell& cell, const Rect& frame, View* textView, qsizetype)
{
    const auto control = controlOfCell(cell);
    if (!control)
        return;
    control->setFrame(frame);
    control->cell()->drawWithFrame(frame, textView);
}

namespace {

bool track(DyXMLAttachmentCell& cell, const Event& event, const Rect& frame, View* textView, bool untilMouseUp)
{
    // A press may come before any drawing, in which case the control is made here. Without a
    // window there are no events to follow, and a disabled control refuses the press.
    const auto control = controlOfCell(cell);
    Window* window = textView ? textView->window() : nullptr;
    if (!control || !window || !control->cell()->isEnabled())
        return false;
    const CellRef& inner = control->cell();
    // Events carry window coordinates, while frame is in those of the text view, so each point is
    // converted before it is tested.
    const Point start = textView->convertPointFromView(event.locationInWindow(), nullptr);
    if (!textView->mouseInRect(start, frame))
        return false;

    CellTracker tracker(inner, frame, textView, start);
    inner->setMouseInside(true);
    textView->setNeedsDisplayInRect(frame);
    bool clicked = false;
    for (;;) {
        const auto next = window->nextEventMatchingMask(LeftMouseDraggedMask | LeftMouseUpMask);
        // When the window has no further event to give, tracking ends without a click.
        if (!next)
            break;
        const Point point = textView->convertPointFromView(next->locationInWindow(), nullptr);
        if (next->type() == EventType::LeftMouseUp) {
            clicked = tracker.mouseUp(point);
            break;
        }
        const bool inside = textView->mouseInRect(point, frame);
        inner->setMouseInside(inside);
        textView->setNeedsDisplayInRect(frame);
        // With untilMouseUp the pointer may leave the frame and come back; without it, the first
        // drag outside ends the tracking.
        if (!tracker.mouseDragged(point) || (!untilMouseUp && !inside))
            break;
    }
    // Reached on each way out of the loop, so the control is not left drawn as pressed or hovered.
    inner->setHighlighted(false);
    inner->setMouseInside(false);
    textView->setNeedsDisplayInRect(frame);
    // A text field acts when its editing ends, not on a click.
    if (clicked && inner->isTrackable())
        if (const auto& description = cell.attachmentCell())
            description->performAction();
    // True for a text field released inside as well, although no action was sent for it.
    return clicked;
}

} // namespace

bool trackMouse(DyXMLAttachmentCell& cell, const Event& event, const Rect& frame, View* textView, qsizetype,
                bool untilMouseUp)
{
    // A press refused at the start is logged as "NO" too.
    const bool clicked = track(cell, event, frame, textView, untilMouseUp);
    log(QStringLiteral("trackMouse=%1").arg(clicked ? QStringLiteral("YES") : QStringLiteral("NO")));
    return clicked;
}

} // namespace DyXMLAttachmentCellDrawing
