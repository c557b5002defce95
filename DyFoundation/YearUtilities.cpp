/*
 * Finds the bounds, the neighbours and the length of a date's year through the arithmetic of
 * DayUtilities and CalendarDate.
 */
#include "DyFoundation/YearUtilities.h"

#include "DyFoundation/DayUtilities.h"

namespace YearUtilities {

CalendarDate firstOfYear(const CalendarDate& date)
{
    // The day of the year counts from 1, so January 1 itself gets offset 0.
    return DayUtilities::midnight(date, -(date.dayOfYear() - 1));
}

CalendarDate lastOfYear(const CalendarDate& date)
{
    // Second -1 of the next January 1 carries back to December 31, 23:59:59.
    return date.withFields(date.yearOfCommonEra() + 1, 1, 1, 0, 0, -1);
}

CalendarDate lastYear(const CalendarDate& date)
{
    return date.dateByAddingYears(-1, 0, 0, 0, 0, 0);
}

CalendarDate nextYear(const CalendarDate& date)
{
    return date.dateByAddingYears(1, 0, 0, 0, 0, 0);
}

int daysInYear(const CalendarDate& date)
{
    return CalendarDate::isLeapYear(date.yearOfCommonEra()) ? 366 : 365;
}

bool isSameYearAs(const CalendarDate& date, const CalendarDate& other)
{
    return other.isValid() && date.yearOfCommonEra() == other.yearOfCommonEra();
}

} // namespace YearUtilities
