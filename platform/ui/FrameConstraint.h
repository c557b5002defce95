#pragma once

#include "platform/ui/Geometry.h"

#include <QMarginsF>

namespace platform {

// Where a window's frame may go: whole on the visible part of a screen,
// together with the room around it that the window manager's title bar
// and borders (and open drawers) take. A frame that lies outside is moved
// in, and made smaller only where it does not fit; the left and top edges
// win over the right and bottom ones. Screen coordinates, y up.
class FrameConstraint {
public:
    // room: left, top (the title bar's side), right and bottom.
    static Rect keptOnScreen(const Rect& frame, const Rect& visibleScreen, const QMarginsF& room);
};

} // namespace platform
