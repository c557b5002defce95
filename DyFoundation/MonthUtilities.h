#pragma once

#include "platform/core/CalendarDate.h"

namespace MonthUtilities {

using platform::CalendarDate;

// Midnight of the 1st of the date's month, and the last second of the month.
CalendarDate firstOfMonth(const CalendarDate& date);
CalendarDate lastOfMonth(const CalendarDate& date);
// The date plus one month, same time (January 31 gives March 3 or 2).
CalendarDate nextMonth(const CalendarDate& date);
// The date moved by whole months, same time, its day held inside the
// month it lands in (January 31 plus one month gives February 28 or 29).
CalendarDate dateByAddingMonthsWithinMonth(const CalendarDate& date, int months);
// 28 to 31.
int daysInMonth(const CalendarDate& date);
// firstOfMonth plus n days (0 gives the 1st).
CalendarDate dateForDay(const CalendarDate& date, int n);

bool isSameMonthAs(const CalendarDate& date, const CalendarDate& other);
bool isThisMonth(const CalendarDate& date);

// Midnight of the n-th `weekday` (0 = Sunday) of the date's month, in the
// date's zone: n = 1 the first, n = -1 the last, n = -2 the one before the
// last (n = 0 is the first one after the month). A day beyond the month's end
// rolls into the next month.
CalendarDate dayOfMonthWith(const CalendarDate& date, int n, int weekday);

} // namespace MonthUtilities
