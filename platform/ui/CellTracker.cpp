/*
 * Turns a press, its drags and its release into highlight changes and tracking calls on one cell.
 * The constructor starts the tracking; drags and the release feed it until one of them ends it,
 * after which both methods do nothing and answer false.
 */
#include "platform/ui/CellTracker.h"

#include "platform/ui/View.h"

namespace platform {

CellTracker::CellTracker(std::shared_ptr<Cell> cell, const Rect& frame, View* controlView, const Point& start)
    : m_cell(std::move(cell)), m_frame(frame), m_controlView(controlView), m_last(start)
{
    m_cell->setHighlighted(true);
    m_wantsMoves = m_cell->startTrackingAt(start, controlView);
}

bool CellTracker::mouseDragged(const Point& point)
{
    if (!m_active)
        return false;
    const bool inside = m_controlView->mouseInRect(point, m_frame);
    m_cell->setHighlighted(inside);
    if (!inside && !m_cell->prefersTrackingUntilMouseUp()) {
        m_active = false;
        m_cell->setHighlighted(false);
        m_cell->stopTracking(m_last, point, m_controlView, false);
        return false;
    }
    // A cell that has declined further moves is not asked again, but its highlight still follows
    // the pointer and the release can still click it.
    if (inside && m_wantsMoves)
        m_wantsMoves = m_cell->continueTracking(m_last, point, m_controlView);
    m_last = point;
    return true;
}

bool CellTracker::mouseUp(const Point& point)
{
    if (!m_active)
        return false;
    m_active = false;
    const bool inside = m_controlView->mouseInRect(point, m_frame);
    m_cell->setHighlighted(false);
    m_cell->stopTracking(m_last, point, m_controlView, true);
    // The click comes after stopTracking(), and a release outside the frame performs none.
    if (inside)
        m_cell->performClickState();
    return inside;
}

} // namespace platform
