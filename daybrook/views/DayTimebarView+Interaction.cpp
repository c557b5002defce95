/*
 * Turns mouse positions into moves, resizes and times for new items, and writes finished changes
 * back. Snapping and times come from m_timebar, and the times count from scaleStartOfDay, so the
 * model and the time bar have to be there before a time can be worked out. The rubber band rect is
 * shared state: it is stored while a new item is drawn out, read when that item's times are asked
 * for, and cleared when the focus goes. A double click builds such a band itself and ends it at
 * once, so it takes the same path as a drawn one.
 */
#include "daybrook/views/DayTimebarView.h"

#include "DyFoundation/DayUtilities.h"
#include "platform/core/UserDefaults.h"

#include <cmath>

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/views/Timebar.h"
#include "daybrookLogic/Event.h"
#include "platform/ui/Event.h"
#include "platform/ui/Window.h"

// ================= Snapping

platform::Point DayTimebarView::moveOffset() const
{
    // One step of the time bar along the height, and a single point where there is no time bar.
    return Point(1.0, m_timebar ? m_timebar->granulationUnit() : 1.0);
}

platform::Point DayTimebarView::positionForPoint(const Point& point) const
{
    return m_timebar ? m_timebar->positionForPoint(point) : point;
}

platform::Point DayTimebarView::positionForMouseLocation(const Point& point) const
{
    return m_timebar ? m_timebar->positionForMouseLocation(point) : point;
}

void DayTimebarView::willMoveItem(EventItem&, const platform::Event* event, ResizeType)
{
    if (!m_timebar)
        return;
    // Set anew on each call, so pressing or releasing a key counts from the next call on.
    // Alternate gives type 1, with Shift added type 0. Shift alone, no key or no event gives type
    // 2.
    const quint32 flags = event ? event->modifierFlags() : 0;
    if (flags & platform::AlternateKeyMask)
        m_timebar->setGranulationType(flags & platform::ShiftKeyMask ? 0 : 1);
    else
        m_timebar->setGranulationType(2);
}

platform::Size DayTimebarView::minDragSizeForItem(EventItem& item)
{
    Size size = DefaultDayClientView::minDragSizeForItem(item);
    if (m_timebar)
        size.height = m_timebar->granulationUnit();
    return size;
}

// ================= Zones of a press

platform::Rect DayTimebarView::startCursorRectForItem(const EventItem& item) const
{
    // The zone is 6 points deep along the time axis. A vertical item from 100 to 140 has its start
    // zone from 100 to 106 and its end zone from 134 to 140.
    const Rect f = item.frame();
    return isHorizontal() ? Rect(f.x(), f.y(), 6, f.height()) : Rect(f.x(), f.y(), f.width(), 6);
}

platform::Rect DayTimebarView::endCursorRectForItem(const EventItem& item) const
{
    const Rect f = item.frame();
    return isHorizontal() ? Rect(f.maxX() - 6, f.y(), 6, f.height()) : Rect(f.x(), f.maxY() - 6, f.width(), 6);
}

platform::Rect DayTimebarView::dragViewRect() const
{
    // The zone covers the left margin and the legend over the height of the editable part in
    // bounds. A press there scrolls the grid instead of dragging an item.
    Rect rect = bounds().intersection(editableRect());
    const double legend = (calendarLayout() ? calendarLayout()->leftMargin() : 0) + (m_timebar ? m_timebar->legendOffset() : 0);
    return Rect(rect.x(), rect.y(), legend, rect.height());
}

ResizeType DayTimebarView::evalDragActionForItem(EventItem& item, const Point& point)
{
    // The cursor shown at the press decides; where the cursor rectangles
    // have not been applied yet, the zones they cover decide the same.
    const platform::Cursor current = platform::Cursor::currentCursor();
    const Rect f = item.frame();
    const bool onEdge = item.isResizeable()
        && (mouseInRect(point, startCursorRectForItem(item)) || mouseInRect(point, endCursorRectForItem(item)));
    // Mind the cursor names: the vertical one goes with left and right, the horizontal one with
    // top and bottom. The nearer half picks the edge, which also settles items under 12 points,
    // where the two zones overlap. For an item from 100 to 140, a press at 118 means the top.
    if (current == verticalResizeCursor() || (onEdge && isHorizontal()))
        return point.x <= f.x() + f.width() * 0.5 ? ResizeLeft : ResizeRight;
    // An edge hit that gets here is in a vertical grid, as the test above has taken the horizontal
    // ones.
    if (current == horizontalResizeCursor() || onEdge)
        return point.y <= f.y() + f.height() * 0.5 ? ResizeTop : ResizeBottom;
    if (current == dragViewCursor())
        return DragView;
    return mouseInRect(point, dragViewRect()) ? DragView : DragItem;
}

ResizeType DayTimebarView::evalDragActionAtPoint(const Point& point)
{
    if (platform::Cursor::currentCursor() == dragViewCursor() || mouseInRect(point, dragViewRect()))
        return DragView;
    return DragItem;
}

// ================= The commit

void DayTimebarView::updateEventItem(EventItem& item, const std::optional<QVariantMap>& userInfo)
{
    // The event is held by its own reference and the item is looked up by it again afterwards, so
    // nothing here depends on the passed item once the base class has done the update.
    const EventRef event = item.event();
    DefaultDayClientView::updateEventItem(item, userInfo);
    // A repeated item stays where it was dropped until the user has
    // answered the question about its series.
    if (event && event->recurrence())
        return;
    if (const ItemRef current = eventItemForEvent(event))
        current->synchronize();
}

// ================= New items

void DayTimebarView::setRubberbandRect(const Rect& rect, const platform::Event&)
{
    // The old and the new area are both marked, or a shrinking band would leave its former outline
    // on screen.
    if (m_rubberbandRect != Rect())
        setNeedsDisplayInRect(m_rubberbandRect);
    m_rubberbandRect = rect;
    if (rect != Rect())
        setNeedsDisplayInRect(rect);
}

bool DayTimebarView::resignFirstResponder()
{
    // The band goes together with its drawing, so that no stale band stays on screen.
    if (m_rubberbandRect != Rect())
        setNeedsDisplayInRect(m_rubberbandRect);
    m_rubberbandRect = Rect();
    return DefaultDayClientView::resignFirstResponder();
}

platform::CalendarDate DayTimebarView::scaleStartOfDay() const
{
    // The model is used without a test, so callers have to check dayModel() first. With a start
    // hour of 8 the result is 8:00 on the day shown, and the intervals of the time bar are added
    // to that.
    const platform::CalendarDate first = DayUtilities::firstOfDay(dayModel()->date());
    return first.dateByAddingYears(0, 0, 0, m_timebar ? m_timebar->startHour() : 0, 0, 0);
}

void DayTimebarView::startDateEndDateForRect(platform::CalendarDate* start, platform::CalendarDate* end,
                                             const Rect& rect) const
{
    // Without a model or a time bar the dates are left as the caller set them. Either pointer may
    // be null when just one of the times is wanted.
    if (!dayModel() || !m_timebar)
        return;
    // Whole seconds, as in the double click below.
    const platform::CalendarDate date = dayModel()->date();
    if (start)
        *start = scaleStartOfDay().dateByAddingTimeInterval(std::round(m_timebar->startTimeIntervalForRect(rect, date)));
    if (end)
        *end = scaleStartOfDay().dateByAddingTimeInterval(std::round(m_timebar->endTimeIntervalForRect(rect, date)));
}

void DayTimebarView::startDateEndDateForClass(platform::CalendarDate* start, platform::CalendarDate* end,
                                              const QString&) const
{
    // A band that is drawn out takes precedence over the mouse position.
    if (m_rubberbandRect != Rect()) {
        startDateEndDateForRect(start, end, m_rubberbandRect);
        return;
    }
    const platform::Window* window = this->window();
    if (!dayModel() || !m_timebar || !window) {
        DefaultDayClientView::startDateEndDateForClass(start, end, QString());
        return;
    }
    // The mouse is asked for its present place, as there is no event at hand here.
    Point point = positionForPoint(convertPointFromView(window->mouseLocationOutsideOfEventStream(), nullptr));
    const Rect visible = visibleRect();
    // If the snapped point is out of sight, the middle of the visible part is used, so that the
    // new item appears where the user can see it.
    if (!visible.contains(point))
        point = positionForPoint(Point(visible.x() + visible.width() * 0.5, visible.y() + visible.height() * 0.5));
    // Whole seconds, as for the band.
    const platform::CalendarDate begin =
        scaleStartOfDay().dateByAddingTimeInterval(std::round(m_timebar->alignedTimeIntervalForPoint(point, dayModel()->date())));
    if (start)
        *start = begin;
    if (end)
        *end = begin.dateByAddingTimeInterval(Event::defaultDuration());
}

void DayTimebarView::performDoubleClickAction(platform::Object*, const platform::Event& event)
{
    if (!dayModel() || !m_timebar)
        return;
    const auto& defaults = platform::UserDefaults::standard();
    const auto minutes = [&defaults](const QString& key) {
        // Both settings are in minutes, and a missing one counts as 60. A stored 0 is a valid
        // value and stays 0.
        const QVariant value = defaults.objectForKey(key);
        return value.isValid() ? value.toDouble() : 60.0;
    };
    const int step = int(minutes(QStringLiteral("DefaultEventStart")));
    const double duration = minutes(QStringLiteral("DefaultEventDuration"));
    const Point point = positionForPoint(convertPointFromView(event.locationInWindow(), nullptr));
    // Whole seconds: a snapped point a hair above its step must not fall a minute short.
    const double interval = std::round(m_timebar->timeIntervalForPoint(point, step, dayModel()->date()));
    const platform::CalendarDate start = scaleStartOfDay().dateByAddingTimeInterval(interval);
    // Minutes to seconds: a duration of 30 adds 1800.
    const platform::CalendarDate end = start.dateByAddingTimeInterval(duration * 60);
    const Rect span = m_timebar->frameForStart(start, end);
    const Rect column = eventItemRect();
    // The time bar gives the extent along the time axis, and the item area gives the one across
    // it.
    const Rect rect = isHorizontal() ? Rect(span.x(), column.y(), span.width(), column.height())
                                     : Rect(column.x(), span.y(), column.width(), span.height());
    // The band is set before it is ended, so that the member holds it when
    // startDateEndDateForClass is asked for the times.
    setRubberbandRect(rect, event);
    endRubberbandRect(rect, event);
}
