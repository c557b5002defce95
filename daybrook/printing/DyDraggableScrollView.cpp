/*
 * Lets the user drag the document under the mouse and zooms it relative to the visible area. Both
 * work by asking the document to scroll a rect of the visible size into view. The cursor shows
 * whether there is anything to drag, so zooming and resizing both end by setting it again.
 */
#include "daybrook/printing/DyDraggableScrollView.h"

#include "platform/ui/Event.h"
#include "platform/ui/Window.h"

#include <cmath>

using platform::Point;

DyDraggableScrollView::DyDraggableScrollView(const Rect& frame) : ScrollView(frame) {}

const platform::Cursor& DyDraggableScrollView::dragCursor()
{
    static const platform::Cursor cursor = platform::Cursor::openHandCursor();
    return cursor;
}

bool DyDraggableScrollView::canScroll() const
{
    const View* document = documentView();
    if (!document)
        return false;
    const Rect visible = documentVisibleRect();
    return document->frame().height() > visible.height() || document->frame().width() > visible.width();
}

void DyDraggableScrollView::resetCursor()
{
    contentView()->setDocumentCursor(canScroll() ? dragCursor() : platform::Cursor::arrowCursor());
}

bool DyDraggableScrollView::dragDocumentWithMouseDown(const platform::Event& event)
{
    View* document = documentView();
    platform::Window* w = window();
    if (!document || !w)
        return false;
    // The start point and visible rect are fixed at mouse down, and each event is measured against
    // them, so rounding or clamping in one step does not add up over the drag.
    const Point start = event.locationInWindow();
    const Rect visible = documentVisibleRect();
    bool moved = false;
    while (true) {
        const std::optional<platform::Event> next = w->nextEventMatchingMask(platform::LeftMouseUpMask | platform::LeftMouseDraggedMask);
        if (!next || next->type() == platform::EventType::LeftMouseUp)
            return moved;
        const Point now = next->locationInWindow();
        // The visible rect moves against the mouse: dragging from x = 100 to 130 gives -30 and
        // shows what lies further left.
        double dx = start.x - now.x;
        double dy = start.y - now.y;
        // Window coordinates grow upwards; a flipped document's downwards.
        if (document->isFlipped())
            dy = -dy;
        // Fractions are dropped first, so 1.9 points still counts as a click and 2 as a drag. The
        // document scrolls even below that limit; only the returned value depends on it.
        if (std::abs(std::trunc(dx)) > 1 || std::abs(std::trunc(dy)) > 1)
            moved = true;
        document->scrollRectToVisible(Rect(visible.x() + dx, visible.y() + dy, visible.width(), visible.height()));
    }
}

void DyDraggableScrollView::setZoom(double z)
{
    View* document = documentView();
    // Written as a negation so that a NaN is turned away along with 0 and negative values.
    if (!document || !(z > 0))
        return;
    const Rect visible = documentVisibleRect();
    const Rect frame = document->frame();
    // The new size is z times the visible area, not the present document, so repeated calls do not
    // multiply and z = 1 fits exactly.
    document->setFrameSize(Size(z * visible.width(), z * visible.height()));
    // Shifts by half the growth: going from 400 to 800 points with 400 visible scrolls to x = 200,
    // leaving the centre in the middle. The old frame must be read before the resize.
    document->scrollRectToVisible(Rect(visible.x() + (z * visible.width() - frame.width()) * 0.5,
                                       visible.y() + (z * visible.height() - frame.height()) * 0.5, visible.width(),
                                       visible.height()));
    document->setNeedsDisplay(true);
    resetCursor();
}

void DyDraggableScrollView::resizeSubviewsWithOldSize(const Size& oldSize)
{
    ScrollView::resizeSubviewsWithOldSize(oldSize);
    resetCursor();
}
