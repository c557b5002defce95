/*
 * Works out lengths, order and end times of items. Differences between two times are rounded up to
 * whole seconds in one helper, which the duration and the start and end comparisons share. A
 * missing time gives a difference of 0 there.
 */
#include "daybrookLogic/Event.h"

#include "DyFoundation/DayUtilities.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDay = 86400;

// The rounded-up seconds from `from` to `to`; 0 when either is missing.
double roundedInterval(const platform::CalendarDate& to, const platform::CalendarDate& from)
{
    if (!to.isValid() || !from.isValid())
        return 0;
    return std::ceil(to.timeIntervalSinceDate(from));
}

ComparisonResult ascendingWhen(bool first) { return first ? ComparisonResult::Ascending : ComparisonResult::Descending; }

} // namespace

double Event::duration() const
{
    const platform::CalendarDate end = ownEndTime();
    if (!end.isValid())
        return 0;
    // The elapsed time plus the change of the GMT offset: the wall-clock
    // length, so a day over a daylight-saving change lasts 86400 seconds.
    return roundedInterval(end, m_startTime) + (end.secondsFromGMT() - m_startTime.secondsFromGMT());
}

// Both tests are needed: duration() works from the item's own end, while endTime() is asked
// separately.
bool Event::hasEndTime() const { return endTime().isValid() && duration() > 0; }

bool Event::isBannerEvent() const { return duration() >= kDay; }

// Decides by duration, then priority, then creation time. Ascending means `keys` comes first: the
// longer item, the smaller priority number, the earlier creation. A duration of 0 counts as
// unknown and leaves the decision to the priority, so 3600 against 0 does not decide.
ComparisonResult Event::compare(const OrderKeys& keys, const OrderKeys& other)
{
    if (keys.duration != 0 && other.duration != 0 && keys.duration != other.duration)
        return ascendingWhen(keys.duration > other.duration);

    if (keys.priority != 0 && other.priority != 0) {
        if (keys.priority != other.priority)
            return ascendingWhen(keys.priority < other.priority);
    } else if (keys.priority != 0 || other.priority != 0) {
        // Just one side has a priority here, and that side comes first.
        return ascendingWhen(keys.priority != 0);
    }

    if (keys.created.isValid() && other.created.isValid() && keys.created != other.created)
        return ascendingWhen(keys.created < other.created);
    return ComparisonResult::Same;
}

ComparisonResult Event::compare(const Event& other, const platform::CalendarDate& startTime,
                                const platform::CalendarDate& otherStartTime) const
{
    // A given start replaces the stored one, so one occurrence of a repeated item can be ordered
    // by its own time.
    const platform::CalendarDate start = startTime.isValid() ? startTime : m_startTime;
    const platform::CalendarDate otherStart = otherStartTime.isValid() ? otherStartTime : other.m_startTime;
    if (start.isValid() && otherStart.isValid() && start != otherStart)
        return ascendingWhen(start < otherStart);
    return compare(other);
}

// Rounding up makes these tests one-sided: a start 0.5 s earlier gives ceil(-0.5) = 0 and counts
// as equal, one 0.5 s later gives 1 and counts as after. With a missing time the "With" tests
// answer true and the others false.
bool Event::startsWith(const Event& other) const { return roundedInterval(m_startTime, other.m_startTime) == 0; }
bool Event::startsBefore(const Event& other) const { return roundedInterval(m_startTime, other.m_startTime) < 0; }
bool Event::startsAfter(const Event& other) const { return roundedInterval(m_startTime, other.m_startTime) > 0; }
bool Event::endsWith(const Event& other) const { return roundedInterval(endTime(), other.endTime()) == 0; }
bool Event::endsBefore(const Event& other) const { return roundedInterval(endTime(), other.endTime()) < 0; }
bool Event::endsAfter(const Event& other) const { return roundedInterval(endTime(), other.endTime()) > 0; }

platform::CalendarDate Event::calculatedEndTimeForDate(const platform::CalendarDate& date) const
{
    const platform::CalendarDate end = endTime();
    if (!end.isValid() || !date.isValid())
        return platform::CalendarDate();
    const double length = duration();
    const platform::CalendarDate plain = date.dateByAddingTimeInterval(length);
    if (!DayUtilities::isDayAligned(end))
        return plain;
    // Whole days by the calendar, so a daylight-saving change between does
    // not move the midnight.
    const double days = std::trunc(length / kDay);
    // An end at midnight less than a day after the start, such as 22:00 to 24:00 (7200 / 86400,
    // cut to 0), needs no day counting.
    if (days == 0)
        return plain;
    // The limits are applied before the cast, because converting a double outside the range of int
    // is undefined.
    return DayUtilities::midnight(date, int(std::clamp(days, -1e6, 1e6)));
}

platform::CalendarDate Event::validateTimeValue(const platform::CalendarDate& timeValue, const platform::CalendarDate& date)
{
    // A text form under six characters, such as "09:30", is taken as a time without a day and gets
    // the day of `date`; a longer one is a full date and passes unchanged.
    if (!date.isValid() || !timeValue.isValid() || timeValue.description().size() >= 6)
        return timeValue;
    return date.withFields(date.yearOfCommonEra(), date.monthOfYear(), date.dayOfMonth(), timeValue.hourOfDay(),
                           timeValue.minuteOfHour(), 0);
}
