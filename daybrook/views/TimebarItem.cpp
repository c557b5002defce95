/*
 * Places an event's item along the hour scale of a Timebar and reads the item's frame back as
 * times. frameForEvent() turns start and end into y and height, while startDate() and endDate() go
 * the other way, counting from scaleStart(). All three leave the work to EventItem when there is
 * no scale or the event lasts a day or longer. The scale is shared: copy() hands the same Timebar
 * to the new item, and setTimebar() lays out an item whose frame is still at y 0.
 */
#include "daybrook/views/TimebarItem.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/views/Timebar.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ClassRegistry.h"

namespace {
const platform::ClassRegistration<EventItem, TimebarItem> registration(QStringLiteral("TimebarItem"));
}

std::shared_ptr<EventItem> TimebarItem::newInstance() const
{
    return std::make_shared<TimebarItem>();
}

std::shared_ptr<EventItem> TimebarItem::copy() const
{
    // The base makes the copy, and the cast passes the scale on only if the result is a
    // TimebarItem. If the copy's frame is at y 0, setTimebar() also lays it out.
    std::shared_ptr<EventItem> made = EventItem::copy();
    if (auto* item = dynamic_cast<TimebarItem*>(made.get()))
        item->setTimebar(m_timebar);
    return made;
}

void TimebarItem::setTimebar(const std::shared_ptr<Timebar>& timebar)
{
    if (timebar == m_timebar)
        return;
    m_timebar = timebar;
    if (frame().y() == 0)
        synchronize();
}

bool TimebarItem::isTimed() const
{
    // An event of exactly one day is not timed.
    return duration() < DayUtilities::dayTimeInterval();
}

platform::Size TimebarItem::defaultSize() const
{
    Size size = EventItem::defaultSize();
    // A default below the minimum is replaced by the height of one hour on the scale.
    if (m_timebar && size.height < minSize().height)
        size.height = m_timebar->hourUnit();
    return size;
}

platform::Rect TimebarItem::frameForEvent(const Event* event) const
{
    Rect r = EventItem::frameForEvent(event);
    // Off the grid (no scale yet) the item keeps the plain proposal.
    if (!m_timebar)
        return r;
    if (event && isTimed()) {
        // A default CalendarDate stands in for the end of an event that has none.
        const Rect times = m_timebar->frameForStart(event->startTime(), hasEndTime() ? event->endTime() : CalendarDate());
        r = Rect(r.x(), times.y(), r.width(), times.height());
    }
    const double minimum = minSize().height;
    // Times too close together for the minimum first fall back to the item's present height. If
    // that is no more than the minimum either, as in an item with height 0, the default height is
    // taken.
    if (minimum > r.height())
        r.size.height = frame().height();
    if (r.height() <= minimum) {
        r.size.height = defaultSize().height;
        // An item without end near the end of the day stops at the last hour.
        if (!hasEndTime()) {
            const Rect hours = m_timebar->visibleRect();
            if (hours.height() > 0 && r.y() + r.height() > hours.maxY())
                r.size.height = hours.maxY() - r.y();
        }
    }
    // Only y and height come from the event; x and width stay as they are.
    return Rect(frame().x(), r.y(), frame().width(), r.height());
}

platform::CalendarDate TimebarItem::scaleStart() const
{
    // Callers must have checked m_timebar and event(). For an event at 14:30 and a start hour of
    // 8, local midnight plus 28800 seconds gives 08:00.
    const CalendarDate day = DayUtilities::firstOfDay(DayUtilities::localDate(event()->startTime()));
    return day.dateByAddingTimeInterval(m_timebar->startHour() * 3600.0);
}

platform::CalendarDate TimebarItem::startDate() const
{
    if (!m_timebar || !event() || !isTimed() || isFlippedOrientation())
        return EventItem::startDate();
    // The interval is in seconds from the first hour: on a scale from 8, a frame standing for 5400
    // gives 09:30.
    return scaleStart().dateByAddingTimeInterval(m_timebar->startTimeIntervalForRect(frame(), event()->startTime()));
}

platform::CalendarDate TimebarItem::endDate() const
{
    if (!m_timebar || !event() || !isTimed() || isFlippedOrientation() || !hasEndTime())
        return EventItem::endDate();
    return scaleStart().dateByAddingTimeInterval(m_timebar->endTimeIntervalForRect(frame(), event()->startTime()));
}

void TimebarItem::alignFrameToDate(const CalendarDate& day)
{
    if (!m_timebar || !day.isValid() || !event())
        return;
    // An occurrence that starts on this day is already in place.
    if (RecurrenceValidation::occurrenceStartsOnDay(*event(), day))
        return;
    // With an hour of 40, a frame at y 880 moves up by 960 to -80, so only its later part reaches
    // into the scale. The shift starts from the present frame, so a second call would move it by
    // another day.
    setFrame(Rect(frame().x(), frame().y() - 24.0 * m_timebar->hourUnit(), frame().width(), frame().height()));
    fixFrame();
}
