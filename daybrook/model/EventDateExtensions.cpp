/*
 * Classifies the span between two dates by clock time, and tests an item's span against a date
 * range. An item's type is worked out from its start and end alone, and the day and dictionary
 * forms only build a range for the one range test. No state is kept between calls.
 */
#include "daybrook/model/EventDateExtensions.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrookLogic/Event.h"

#include <cmath>

namespace EventDateExtensions {

using namespace DayUtilities;

double durationSinceDate(const CalendarDate& date, const CalendarDate& other)
{
    // Midnight to midnight across a change to summer time is 82800 s elapsed, and the offset grows
    // by 3600, giving 86400: exactly one day.
    return date.timeIntervalSinceDate(other) + (date.secondsFromGMT() - other.secondsFromGMT());
}

int durationTypeUntilDate(const CalendarDate& start, const CalendarDate& end)
{
    if (!end.isValid() || !start.isValid())
        return NoDuration;
    // Rounding up also makes an end less than a second before the start count as no length.
    if (std::ceil(end.timeIntervalSinceDate(start)) == 0)
        return NoDuration;
    const double day = dayTimeInterval();
    const double length = durationSinceDate(end, start);
    if (length < day) {
        // Reached when the offset change cancels the elapsed time, as from 02:30 to the repeated
        // 02:30 an hour later.
        if (length == 0)
            return NoDuration;
        return isSameDay(start, end) ? WithinDay : OtherSpan;
    }
    if (length == day)
        return OneDay;
    return isDayAligned(start) && isDayAligned(end) ? WholeDays : OtherSpan;
}

int durationType(const Event& event)
{
    const CalendarDate end = event.endTime();
    if (!event.startTime().isValid() && !end.isValid())
        return NoDates;
    return durationTypeUntilDate(event.startTime(), end);
}

bool isAllDayEvent(const Event& event)
{
    const int type = durationType(event);
    return type == OneDay || type == WholeDays;
}

bool intersectsWithDateRange(const Event& event, const DyDateRange& range)
{
    const CalendarDate& start = event.startTime();
    const CalendarDate end = event.endTime();
    if (!start.isValid() && !end.isValid())
        return false;
    if (!range.start.isValid())
        return true;
    if (!start.isValid())
        return end > range.start && (!range.end.isValid() || end <= range.end);
    // The end is exclusive: an item ending at midnight does not touch the day beginning then.
    if (end.isValid() && end > start)
        return start <= range.end && end > range.start;
    // No length: the start must lie in the range.
    return start >= range.start && (!range.end.isValid() || start <= range.end);
}

bool intersectsWithDateRangeDictionary(const Event& event, const QVariantMap& range)
{
    return intersectsWithDateRange(event, DyDateRange{range.value(QStringLiteral("from")).value<CalendarDate>(),
                                                      range.value(QStringLiteral("to")).value<CalendarDate>()});
}

bool intersectsWithDate(const Event& event, const CalendarDate& date)
{
    return intersectsWithDateRange(event, DyDateRange{firstOfDay(date), lastOfDay(date)});
}

} // namespace EventDateExtensions
