/*
 * Fits a window frame onto a screen in two stages: it shortens each side that is too long, then
 * slides the result in, so the moves work with the final size.
 */
#include "platform/ui/FrameConstraint.h"

#include <algorithm>

namespace platform {

Rect FrameConstraint::keptOnScreen(const Rect& frame, const Rect& screen, const QMarginsF& room)
{
    if (screen.isEmpty())
        return frame;
    Rect kept = frame;
    const double across = room.left() + room.right();
    const double along = room.top() + room.bottom();
    if (kept.width() + across > screen.width())
        kept.size.width = std::max(1.0, screen.width() - across);
    if (kept.height() + along > screen.height()) {
        // The top edge stays: the bottom comes up.
        const double height = std::max(1.0, screen.height() - along);
        // With a screen 800 high from y 0, 20 of room on top and a frame from -100 to 800, the
        // height becomes 780 and y 20; the last step below then moves y to 0.
        kept.origin.y = kept.maxY() - height;
        kept.size.height = height;
    }
    // Right and bottom first, so that the left and top edges win.
    if (kept.maxX() + room.right() > screen.maxX())
        kept.origin.x = screen.maxX() - room.right() - kept.width();
    if (kept.minX() - room.left() < screen.minX())
        kept.origin.x = screen.minX() + room.left();
    if (kept.minY() - room.bottom() < screen.minY())
        kept.origin.y = screen.minY() + room.bottom();
    if (kept.maxY() + room.top() > screen.maxY())
        kept.origin.y = screen.maxY() - room.top() - kept.height();
    return kept;
}

} // namespace platform
