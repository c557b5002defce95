/*
 * Lays out the subviews as panes one after another, along x when m_vertical is set and along y
 * otherwise, with a gap for a divider between neighbours. Adding or removing a pane or turning the
 * view only sets m_needsAdjusting; the layout follows in adjustIfNeeded(), before drawing or a
 * mouse press, or with a resize. A divider's position is not stored: dividerRect() derives it from
 * the frame of the pane before it. For a drag, mouseDown() fetches the events itself and hands
 * positions to moveDivider().
 */
#include "platform/ui/SplitView.h"

#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"
#include "platform/ui/Event.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

SplitView::SplitView(const Rect& frame) : View(frame) {}

void SplitView::setVertical(bool vertical)
{
    if (m_vertical == vertical)
        return;
    m_vertical = vertical;
    m_needsAdjusting = true;
    setNeedsDisplay(true);
}

// The offset counts from the start of the bounds, so callers subtract startOf(bounds()) from
// positions taken from frames.
Rect SplitView::paneRect(double offset, double extent) const
{
    const Rect b = bounds();
    return m_vertical ? Rect(b.minX() + offset, b.minY(), extent, b.height()) : Rect(b.minX(), b.minY() + offset, b.width(), extent);
}

Rect SplitView::dividerRect(int index) const
{
    const auto& panes = subviews();
    // There is one divider fewer than panes, so the last pane's index gives an empty rectangle
    // too.
    if (index < 0 || size_t(index) + 1 >= panes.size())
        return Rect();
    const Rect pane = panes[size_t(index)]->frame();
    const double end = startOf(pane) + extentOf(pane);
    return paneRect(end - startOf(bounds()), dividerThickness());
}

// Keeps the panes' proportions: extents of 100 and 300 in bounds of 208 with a divider of 8 share
// the remaining 200 as 50 and 150.
void SplitView::adjustSubviews()
{
    // Cleared before the frames are set and the delegate is called, so a pane added or removed
    // meanwhile asks for another layout.
    m_needsAdjusting = false;
    const auto& panes = subviews();
    if (panes.empty())
        return;
    const double available = std::max(0.0, extentOf(bounds()) - dividerThickness() * double(panes.size() - 1));
    double total = 0;
    for (const auto& pane : panes)
        total += std::max(0.0, extentOf(pane->frame()));
    double offset = 0;
    for (size_t i = 0; i < panes.size(); ++i) {
        const bool last = i + 1 == panes.size();
        // Panes without extent share the space equally; the last takes the rounding rest.
        const double share = total > 0 ? std::max(0.0, extentOf(panes[i]->frame())) / total : 1.0 / double(panes.size());
        // The offset includes the i dividers already passed, so they are taken off to find what
        // the panes have used: in the example above, 200 - (58 - 8) = 150.
        const double extent = last ? std::max(0.0, available - (offset - dividerThickness() * double(i))) : available * share;
        panes[i]->setFrame(paneRect(offset, extent));
        offset += extent + dividerThickness();
    }
    setNeedsDisplay(true);
    if (m_delegate)
        m_delegate->splitViewDidResizeSubviews(*this);
}

void SplitView::adjustIfNeeded()
{
    if (m_needsAdjusting)
        adjustSubviews();
}

void SplitView::resizeSubviewsWithOldSize(const Size& oldSize)
{
    // A delegate that returns true has taken over the layout, so a pending adjustment is dropped
    // as well.
    if (m_delegate && m_delegate->splitViewResizeSubviewsWithOldSize(*this, oldSize)) {
        m_needsAdjusting = false;
        m_delegate->splitViewDidResizeSubviews(*this);
        return;
    }
    adjustSubviews();
}

void SplitView::didAddSubview(View*)
{
    m_needsAdjusting = true;
}

void SplitView::willRemoveSubview(View*)
{
    m_needsAdjusting = true;
}

void SplitView::drawDividerInRect(const Rect& rect)
{
    Color::lightGrayColor().set();
    BezierPath::fillRect(rect);
}

void SplitView::drawRect(const Rect& rect)
{
    // The panes are drawn after this view, so laying them out here still shows them in place.
    adjustIfNeeded();
    // Written as i + 1 < size() because size() - 1 would wrap around to a huge number when there
    // are no panes.
    for (size_t i = 0; i + 1 < subviews().size(); ++i) {
        const Rect divider = dividerRect(int(i));
        if (divider.intersects(rect))
            drawDividerInRect(divider);
    }
}

void SplitView::resetCursorRects()
{
    for (size_t i = 0; i + 1 < subviews().size(); ++i)
        addCursorRect(dividerRect(int(i)), m_vertical ? Cursor::resizeLeftRightCursor() : Cursor::resizeUpDownCursor());
}

// Shifts room between the two panes beside the divider and leaves the others alone. The position
// is the divider's start, counted from the start of the bounds. The index is not checked here: it
// needs a pane on both sides, as mouseDown() ensures.
void SplitView::moveDivider(int index, double position)
{
    const auto& panes = subviews();
    View& before = *panes[size_t(index)];
    View& after = *panes[size_t(index) + 1];
    const double origin = startOf(bounds());
    const double beforeStart = startOf(before.frame()) - origin;
    const double afterEnd = startOf(after.frame()) + extentOf(after.frame()) - origin;
    double least = beforeStart;
    double most = afterEnd - dividerThickness();
    if (m_delegate) {
        least = m_delegate->splitViewConstrainMinCoordinate(*this, least, index);
        most = m_delegate->splitViewConstrainMaxCoordinate(*this, most, index);
    }
    // Limits that leave no room keep the divider where it is.
    if (most < least)
        return;
    // The check above is also what std::clamp needs, as it is undefined when the lower limit
    // exceeds the upper.
    position = std::clamp(position, least, most);
    // The outer edges stay fixed: with panes from 0 to 50 and 58 to 208, moving the divider to 100
    // gives 0 to 100 and 108 to 208.
    before.setFrame(paneRect(beforeStart, std::max(0.0, position - beforeStart)));
    const double afterStart = position + dividerThickness();
    after.setFrame(paneRect(afterStart, std::max(0.0, afterEnd - afterStart)));
    setNeedsDisplay(true);
    if (m_delegate)
        m_delegate->splitViewDidResizeSubviews(*this);
}

void SplitView::mouseDown(const Event& event)
{
    // The hit test reads the panes' frames, so a pending layout has to be done first.
    adjustIfNeeded();
    const Point down = convertPointFromView(event.locationInWindow(), nullptr);
    int index = -1;
    for (size_t i = 0; i + 1 < subviews().size() && index < 0; ++i) {
        if (mouseInRect(down, dividerRect(int(i))))
            index = int(i);
    }
    Window* host = window();
    if (index < 0 || !host) {
        View::mouseDown(event);
        return;
    }
    // The divider keeps the place where it was grabbed under the pointer.
    const double grab = along(down) - startOf(dividerRect(index));
    // Runs until the button is released, or until the window returns no event. The release is
    // handled as a move too, so its position counts.
    while (std::optional<Event> next = host->nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask)) {
        // A divider at 50 grabbed at 53 has a grab of 3, so dragging to 73 puts it at 70.
        moveDivider(index, along(convertPointFromView(next->locationInWindow(), nullptr)) - grab - startOf(bounds()));
        if (next->type() == EventType::LeftMouseUp)
            break;
    }
    // The cursor rectangles were set for the divider's old place.
    host->invalidateCursorRectsForView(this);
}

} // namespace platform
