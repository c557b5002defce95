#pragma once

#include "DyFoundation/DyCalendarViewRange.h"
#include "platform/core/CalendarDate.h"

#include <QString>

class CalendarLayout;

// The ranges of days a calendar page shows and the titles the window and
// printing give them. Ranges keep wall-clock dates from the first moment of
// their first day to the last second of their last; no date gives no range.
namespace CalendarRanges {

// The page of the theme ("Day", "Week", "Month", "Year"; any other is a day)
// that holds the date, as wide as the layout's cells. A month page reaches
// to whole weeks unless the layout aligns weekdays; `cacheMethod` cuts it
// back to the month's own days.
DyCalendarViewRange rangeForDate(const platform::CalendarDate& date, const CalendarLayout& layout,
                                 const QString& theme, bool cacheMethod = false);
DyCalendarViewRange rangeForDayWithDate(const platform::CalendarDate& date);
DyCalendarViewRange rangeForWeekWithDate(const platform::CalendarDate& date);
DyCalendarViewRange rangeForMonthWithDate(const platform::CalendarDate& date);
DyCalendarViewRange rangeForYearWithDate(const platform::CalendarDate& date);
// The seven days with the date in the middle.
DyCalendarViewRange rangeForWeekAroundDate(const platform::CalendarDate& date);

// The title of a range shown in a theme; with `useSelectedDay`, the
// selected day's when it lies in the range. Null for an unknown theme.
QString descriptionForCalendarType(const QString& theme, const DyCalendarViewRange& range,
                                   bool useSelectedDay = false);

} // namespace CalendarRanges
