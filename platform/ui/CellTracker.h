#pragma once

#include "platform/ui/Cell.h"

namespace platform {

// Follows a press on a cell of a control until the mouse goes up: the cell
// is highlighted while the pointer is over it and hears its tracking hooks;
// a cell that does not prefer tracking until the mouse goes up stops when
// the pointer leaves it. Points are in the control view's coordinates.
class CellTracker {
public:
    CellTracker(std::shared_ptr<Cell> cell, const Rect& frame, View* controlView, const Point& start);

    // The pointer moved with the button down. False once the tracking is over.
    bool mouseDragged(const Point& point);
    // The button went up at point. True when the click ended inside the cell,
    // which has then taken the state a click gives it.
    bool mouseUp(const Point& point);

    bool isTracking() const { return m_active; }
    const std::shared_ptr<Cell>& cell() const { return m_cell; }
    const Rect& frame() const { return m_frame; }

private:
    std::shared_ptr<Cell> m_cell;
    Rect m_frame;
    View* m_controlView;
    Point m_last;
    bool m_active = true;
    // Whether the cell still wants continueTracking calls.
    bool m_wantsMoves = true;
};

} // namespace platform
