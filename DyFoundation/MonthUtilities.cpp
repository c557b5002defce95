/*
 * Finds days of a month by stepping from the date's own day number or by composing calendar
 * fields, which may run out of range and are then carried. Results stay in the date's zone because
 * they are derived from the date itself.
 */
#include "DyFoundation/MonthUtilities.h"

#include "DyFoundation/DayUtilities.h"

#include <algorithm>

namespace MonthUtilities {

CalendarDate firstOfMonth(const CalendarDate& date)
{
    return DayUtilities::midnight(date, -(date.dayOfMonth() - 1));
}

CalendarDate lastOfMonth(const CalendarDate& date)
{
    // One second before the 1st of the next month, so the month's length is not needed; in
    // December the month passed is 13, which carries into January.
    return date.withFields(date.yearOfCommonEra(), date.monthOfYear() + 1, 1, 0, 0, -1);
}

CalendarDate nextMonth(const CalendarDate& date)
{
    return date.dateByAddingYears(0, 1, 0, 0, 0, 0);
}

CalendarDate dateByAddingMonthsWithinMonth(const CalendarDate& date, int months)
{
    if (!date.isValid())
        return {};
    // Months are counted from January as 0, and the year and month are then split with rounding
    // down. January minus one month gives -1: the year drops by 1 and the month becomes 12.
    const int total = date.monthOfYear() - 1 + months;
    const int year = date.yearOfCommonEra() + (total >= 0 ? total / 12 : -((11 - total) / 12));
    const int month = ((total % 12) + 12) % 12 + 1;
    const int day = std::min(date.dayOfMonth(), CalendarDate::daysInMonth(year, month));
    return date.withFields(year, month, day, date.hourOfDay(), date.minuteOfHour(), date.secondOfMinute());
}

int daysInMonth(const CalendarDate& date)
{
    return CalendarDate::daysInMonth(date.yearOfCommonEra(), date.monthOfYear());
}

CalendarDate dateForDay(const CalendarDate& date, int n)
{
    return DayUtilities::midnight(date, n - (date.dayOfMonth() - 1));
}

bool isSameMonthAs(const CalendarDate& date, const CalendarDate& other)
{
    return other.isValid() && date.monthOfYear() == other.monthOfYear()
        && date.yearOfCommonEra() == other.yearOfCommonEra();
}

bool isThisMonth(const CalendarDate& date)
{
    return isSameMonthAs(date, CalendarDate::now());
}

CalendarDate dayOfMonthWith(const CalendarDate& date, int n, int weekday)
{
    const CalendarDate first = firstOfMonth(date);
    int day = 1;
    if (n > 0) {
        const int f = first.dayOfWeek();
        // In a month that starts on a Wednesday (f = 3), the first Monday is 7 + 1 - 2 = 6 and the
        // first Friday is 7 - 6 + 2 = 3.
        day = weekday < f ? 7 * n + 1 - (f - weekday) : 7 * n - 6 + (weekday - f);
    } else {
        const int last = daysInMonth(date);
        // l is the weekday of the month's last day. With 30 days starting on a Wednesday it is 4,
        // so the last Friday is -7 + 30 + 1 = 24 and the last Monday -7 + 30 + 7 - 3 = 27.
        const int l = (first.dayOfWeek() + last - 1) % 7;
        day = l < weekday ? 7 * n + last + (weekday - l) : 7 * n + last + 7 + (weekday - l);
    }
    return DayUtilities::midnight(first, day - 1);
}

} // namespace MonthUtilities
