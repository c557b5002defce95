#pragma once

#include "platform/core/CalendarDate.h"

// Week arithmetic. The first day of the week is the user default
// "WeekStartsOnDay" (0 = Sunday ... 6 = Saturday), read on every use.
namespace WeekUtilities {

using platform::CalendarDate;

// The setting "WeekStartsOnDay", brought into 0 to 6.
int WeekStartsOnDay();
// The position of a weekday (0 = Sunday) in the user's week: 0 for the first day.
int localDayOfWeekDay(int weekday);
int localDayOfWeek(const CalendarDate& date);

// Midnight of the first day of the date's week, and the last second of the week.
CalendarDate firstOfWeek(const CalendarDate& date);
CalendarDate lastOfWeek(const CalendarDate& date);

// The ISO 8601 week number (weeks start on Monday, week 1 holds the year's
// first Thursday), whatever the setting.
int weekOfYear(const CalendarDate& date);
// The occurrence of the date's weekday in its month (1 to 5).
int weekdayOfMonth(const CalendarDate& date);

// Same week number, same month and same year.
bool isSameWeekAs(const CalendarDate& date, const CalendarDate& other);
bool isThisWeek(const CalendarDate& date);
// Fewer than 7 days from the date to the last of its month.
bool isLastWeekOfMonth(const CalendarDate& date);

} // namespace WeekUtilities
