#pragma once

#include "DyFoundation/DyDateRange.h"
#include "platform/core/CalendarDate.h"

#include <QString>

// Day arithmetic on calendar dates. Every operation answers a new date in the
// receiver's zone and format. A CalendarDate() that is not valid stands for
// "no date" where a parameter allows none.
namespace DayUtilities {

using platform::CalendarDate;

// 86400 seconds, the same for every day.
double dayTimeInterval();
double dayDuration(const CalendarDate& date);

// The date itself.
CalendarDate localDate(const CalendarDate& date);
// The same wall-clock time in the default time zone, format "%Y-%m-%d %H:%M:%S".
CalendarDate ignoringTimeZone(const CalendarDate& date);

// Same calendar day as the day before now, now, the day after now.
bool isYesterday(const CalendarDate& date);
bool isToday(const CalendarDate& date);
bool isTomorrow(const CalendarDate& date);

// Midnight `days` after the date's day, moved by `seconds`, composed from the
// wall-clock fields in the date's zone: where the clocks skip midnight the
// day starts at the first moment after the gap, and the days around it still
// start at their own midnights.
CalendarDate midnight(const CalendarDate& date, int days, int seconds = 0);

// 00:00:00 of the date's day in its zone.
CalendarDate firstOfDay(const CalendarDate& date);
// 23:59:59 of the date's day.
CalendarDate lastOfDay(const CalendarDate& date);
// Midnight of the next and of the previous day.
CalendarDate nextDay(const CalendarDate& date);
CalendarDate previousDay(const CalendarDate& date);

// Calendar days from the other date's day to the date's day (positive when
// the date's day is later), each day taken in its own date's zone.
int daysSinceDate(const CalendarDate& date, const CalendarDate& other);

// The date is not later than the other, to the second; without another date
// the date's own lastOfDay is used.
bool isLessOrEqualThanDay(const CalendarDate& date, const CalendarDate& other = CalendarDate());
// The date's day starts before the other date's day starts.
bool isLessThanDay(const CalendarDate& date, const CalendarDate& other);

// The span from `date` to `other` overlaps the range from `start` to `end`
// (or to `start` without an end): touching the range's start counts, touching
// its end does not, and a range of zero length still catches a span that
// starts at its moment. The date is first moved by the difference between
// its zone's offset and the start's zone's offset.
bool isBetween(const CalendarDate& date, const CalendarDate& start, const CalendarDate& end,
               const CalendarDate& other);
// The date's whole day against the range.
bool isBetween(const CalendarDate& date, const CalendarDate& start, const CalendarDate& end);
bool isBetweenDateRange(const CalendarDate& date, const DyDateRange& range);

// Equal day, month and year numbers (false without another date).
bool isSameDay(const CalendarDate& date, const CalendarDate& other);
// Hour, minute and second are all 0.
bool isDayAligned(const CalendarDate& date);
// The day on which an interval ending at the date ends: the previous day for
// a date at midnight, else the date.
CalendarDate endsOnDate(const CalendarDate& date);

// The date in the format with the user's locale; today, yesterday and
// tomorrow get the locale's word for the day in front ("Today: ...").
QString dayDescriptionWithFormat(const CalendarDate& date, const QString& format);

} // namespace DayUtilities
