/*
 * Lets the user drag the outer edge of a drawer's pane to change its width. The strip places
 * itself anew whenever it joins a superview or that view is resized, and mouseDown then follows
 * the drag in its own event loop, writing widths to the drawer. The drawer is held weakly, so each
 * use locks it first and gives up when it is gone.
 */
#include "platform/ui/DrawerResizeHandle.h"

#include "platform/ui/Cursor.h"
#include "platform/ui/Drawer.h"
#include "platform/ui/Event.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

DrawerResizeHandle::DrawerResizeHandle(const std::shared_ptr<Drawer>& drawer, double minWidth, double maxWidth)
    : View(Rect(0, 0, Thickness, 0)), m_drawer(drawer), m_minWidth(minWidth), m_maxWidth(std::max(minWidth, maxWidth))
{
}

void DrawerResizeHandle::placeAtOuterSide()
{
    const View* pane = superview();
    const std::shared_ptr<Drawer> drawer = m_drawer.lock();
    if (!pane || !drawer)
        return;
    const Rect bounds = pane->bounds();
    // For a pane 200 wide with bounds from 0, the strip starts at 0 on the left and at 195 on the
    // right.
    const double x = drawer->isOnLeft() ? bounds.minX() : bounds.maxX() - Thickness;
    const Rect place(x, bounds.minY(), Thickness, bounds.height());
    if (frame() != place)
        setFrame(place);
}

void DrawerResizeHandle::resizeWithOldSuperviewSize(const Size&)
{
    // The old size does not matter: the place is worked out from the pane's present bounds.
    placeAtOuterSide();
}

void DrawerResizeHandle::viewDidMoveToSuperview()
{
    placeAtOuterSide();
}

void DrawerResizeHandle::resetCursorRects()
{
    addCursorRect(bounds(), Cursor::resizeLeftRightCursor());
}

void DrawerResizeHandle::mouseDown(const Event& event)
{
    const std::shared_ptr<Drawer> drawer = m_drawer.lock();
    Window* host = window();
    // Only a fully open drawer can be dragged, since a slide changes the shown width by itself.
    if (!drawer || !host || drawer->state() != DrawerState::Open) {
        View::mouseDown(event);
        return;
    }
    // The window's content keeps its place as the pane widens, so the
    // pointer's way in window coordinates is the edge's way.
    const double startX = event.locationInWindow().x;
    const Size start = drawer->contentSize();
    const double outwards = drawer->isOnLeft() ? -1 : 1;
    while (std::optional<Event> next = host->nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask)) {
        // Measured from the start of the drag, not from the last event, so the edge meets the
        // pointer again after passing a limit. On the left, moving from x 10 to -20 gives 200 + 30
        // = 230.
        const double width = std::clamp(start.width + outwards * (next->locationInWindow().x - startX), m_minWidth, m_maxWidth);
        if (width != drawer->contentSize().width)
            drawer->setContentSize(Size(width, start.height));
        // Checked after the width is set, so the place of release counts too.
        if (next->type() == EventType::LeftMouseUp)
            break;
    }
    host->invalidateCursorRectsForView(this);
}

} // namespace platform
