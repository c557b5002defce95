#include "DyFoundation/DayUtilities.h"
#include "daybrook/views/Timebar.h"

#include <cmath>

using platform::CalendarDate;
using platform::Point;
using platform::Rect;

// The local zone's offset at the date's own moment (not today's), so that a
// summer date looked at in winter is not moved by the change of offset.
int Timebar::zoneShift(const CalendarDate& date)
{
    const QTimeZone zone = CalendarDate::defaultTimeZone();
    // A date in the zone reads the offset from the offsets the dates keep
    // per zone, which answer as the zone does, without asking the zone
    // again for every item laid out.
    const int local = date.isValid() ? CalendarDate::fromMSecsSinceEpoch(date.toMSecsSinceEpoch(), zone).secondsFromGMT()
                                     : zone.offsetFromUtc(date.toUTC());
    return local - date.secondsFromGMT();
}

double Timebar::axisOffset(const Point& point) const
{
    return isHorizontal() ? point.x - m_leftMargin : point.y - m_topMargin;
}

double Timebar::timeIntervalForPoint(const Point& point, int granulation, const CalendarDate& date) const
{
    // Before the first sizing there are no rows: every point is the start.
    if (m_hourUnit == 0)
        return 0;
    const float unit = float(m_hourUnit);
    const float offset = float(axisOffset(point));
    const int row = int(std::trunc(offset / unit));
    // A point snapped to a minute step can lie a rounding error short of
    // it (a third of a point is not exact in float); it still means that
    // minute, not the one before.
    int minute = int(std::floor((offset - float(row) * unit) * 60.0f / unit + 1e-3f));
    if (granulation != 0)
        minute = minute / granulation * granulation;
    const int seconds = row * 3600 + minute * 60;

    // Rows are wall-clock hours, the answer is the time elapsed since the
    // start of the day: on the day the clocks go forward the hour after 02:00
    // is missing, on the day they go back 02:00 to 03:00 comes twice.
    int correction = 0;
    if (date.isValid()) {
        const double dayLength =
            DayUtilities::lastOfDay(date).timeIntervalSinceDate(DayUtilities::firstOfDay(date));
        correction = 86399 - int(dayLength);
        if ((correction > 0 && seconds <= 7199) || (correction < 0 && seconds <= 10799))
            correction = 0;
    }
    const int shift = date.isValid() ? zoneShift(date) : 0;
    return double(float(seconds) - float(correction) - float(shift));
}

double Timebar::timeIntervalForPoint(const Point& point, bool align, const CalendarDate& date) const
{
    return timeIntervalForPoint(point, align ? granulationValue() : 0, date);
}

double Timebar::timeIntervalForPoint(const Point& point, const CalendarDate& date) const
{
    return timeIntervalForPoint(point, false, date);
}

double Timebar::alignedTimeIntervalForPoint(const Point& point, const CalendarDate& date) const
{
    return timeIntervalForPoint(point, true, date);
}

double Timebar::startTimeIntervalForRect(const Rect& rect, const CalendarDate& date) const
{
    return timeIntervalForPoint(rect.origin, date);
}

double Timebar::endTimeIntervalForRect(const Rect& rect, const CalendarDate& date) const
{
    const Point end = isHorizontal() ? Point(rect.origin.x + rect.size.width, rect.origin.y)
                                     : Point(rect.origin.x, rect.origin.y + rect.size.height);
    return timeIntervalForPoint(end, date);
}

Point Timebar::positionForDate(const CalendarDate& date) const
{
    const CalendarDate local = date.dateByAddingTimeInterval(zoneShift(date));
    const int hour = local.hourOfDay() - m_startHour;
    const int minute = local.minuteOfHour();
    const float unit = float(m_hourUnit);
    if (isHorizontal())
        return Point(hour * m_hourUnit + int(std::trunc(float(minute) * (unit / 60.0f))) + m_leftMargin, 0);
    return Point(0, double(float(minute) * (unit / 60.0f) + float(hour) * unit + float(m_topMargin)));
}

Point Timebar::positionForDate(const CalendarDate& date, const CalendarDate& start) const
{
    double interval = 0;
    if (date.isValid() && start.isValid())
        interval = date.dateByAddingTimeInterval(zoneShift(date))
                       .timeIntervalSinceDate(start.dateByAddingTimeInterval(zoneShift(start)));
    const int hours = int(std::trunc(interval / 3600));
    // The remainder keeps the sign of the interval, as C++'s % does.
    const int minutes = int(std::trunc(double(qint64(std::trunc(interval)) % 3600) / 60));
    const float unit = float(m_hourUnit);
    if (isHorizontal())
        return Point(hours * m_hourUnit + int(std::trunc(float(minutes) * (unit / 60.0f))) + m_leftMargin, 0);
    return Point(0, double(float(minutes) * (unit / 60.0f) + float(hours) * unit));
}

Rect Timebar::frameForStart(const CalendarDate& start, const CalendarDate& end) const
{
    const Point from = positionForDate(start);
    const Point length = positionForDate(end, start);
    // Horizontally the since-position counts the leading margin in; the
    // width is the length alone.
    if (isHorizontal())
        return Rect(from.x, 0, length.x - m_leftMargin, 0);
    return Rect(0, from.y, 0, length.y);
}

Point Timebar::positionForPoint(const Point& point) const
{
    const float step = granulationUnit();
    if (isHorizontal()) {
        if (step <= 0)
            return Point(m_leftMargin, point.y);
        return Point(std::floor(float(point.x - m_leftMargin) / step) * step + m_leftMargin, point.y);
    }
    if (step <= 0)
        return Point(point.x, m_topMargin);
    return Point(point.x, std::floor(float(point.y - m_topMargin) / step) * step + m_topMargin);
}

Point Timebar::positionForMouseLocation(const Point& point) const
{
    if (isHorizontal())
        return positionForPoint(point);
    const float step = granulationUnit();
    if (step <= 0)
        return Point(point.x, m_topMargin + 1);
    const float offset = float(point.y - m_topMargin) + std::ceil(step * 0.5f);
    return Point(point.x, std::floor(offset / step) * step + m_topMargin + 1);
}
