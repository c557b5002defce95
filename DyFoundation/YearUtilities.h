#pragma once

#include "platform/core/CalendarDate.h"

namespace YearUtilities {

using platform::CalendarDate;

// Midnight of January 1 of the date's year, and the last second of the year.
CalendarDate firstOfYear(const CalendarDate& date);
CalendarDate lastOfYear(const CalendarDate& date);
// The date minus or plus one year, same time (February 29 rolls to March 1).
CalendarDate lastYear(const CalendarDate& date);
CalendarDate nextYear(const CalendarDate& date);
// 365 or 366.
int daysInYear(const CalendarDate& date);
bool isSameYearAs(const CalendarDate& date, const CalendarDate& other);

} // namespace YearUtilities
