/*
 * Places dates within weeks by two separate rules. Day positions and week bounds follow the user's
 * first weekday: WeekStartsOnDay() feeds localDayOfWeekDay(), whose result becomes a day offset
 * for DayUtilities::midnight. weekOfYear() ignores that setting and counts weeks from Monday, and
 * the same-week tests build on it.
 */
#include "DyFoundation/WeekUtilities.h"

#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/MonthUtilities.h"
#include "platform/core/UserDefaults.h"

namespace WeekUtilities {

namespace {

// The weekday (0 = Sunday) of January 1 of a year.
int weekdayOfNewYear(int year)
{
    return CalendarDate::dateWithYear(year, 1, 1, 12, 0, 0, QTimeZone::utc()).dayOfWeek();
}

} // namespace

int WeekStartsOnDay()
{
    // A stored value outside 0 to 6 is taken modulo 7 so that week
    // arithmetic never sees a negative position.
    const qlonglong day = platform::UserDefaults::standard().integerForKey(QStringLiteral("WeekStartsOnDay"));
    return int(((day % 7) + 7) % 7);
}

int localDayOfWeekDay(int weekday)
{
    // The remainder keeps the sign in C++, hence the added 7: with weeks starting on Monday (1),
    // Sunday (0) gives -1 and then 6.
    return ((weekday - WeekStartsOnDay()) % 7 + 7) % 7;
}

int localDayOfWeek(const CalendarDate& date)
{
    return localDayOfWeekDay(date.dayOfWeek());
}

CalendarDate firstOfWeek(const CalendarDate& date)
{
    return DayUtilities::midnight(date, -localDayOfWeek(date));
}

CalendarDate lastOfWeek(const CalendarDate& date)
{
    return DayUtilities::midnight(date, 7 - localDayOfWeek(date), -1);
}

int weekOfYear(const CalendarDate& date)
{
    const int year = date.yearOfCommonEra();
    const int d = date.dayOfYear();
    const int j = (weekdayOfNewYear(year) + 6) % 7; // 0 = Monday ... 6 = Sunday
    // Zero-based day count from the Monday of week 1. When January 1 is a Friday or later (j > 3),
    // its week belongs to the old year, so 7 is taken off: Friday January 1 gives 0 + 4 - 7 = -3.
    const int w = j > 3 ? d - 1 + j - 7 : d - 1 + j;
    if (w < 0) {
        // The last week of the previous year.
        return j == 4 || weekdayOfNewYear(year - 1) == 4 ? 53 : 52;
    }
    const int week = w / 7 + 1;
    if (w <= 360 || week <= 52)
        return week;
    // Week 53 exists only if the year starts on a Thursday (j == 3) or ends on one, which makes
    // the next January 1 a Friday. Otherwise these days belong to week 1 of the next year.
    return j == 3 || weekdayOfNewYear(year + 1) == 5 ? 53 : 1;
}

int weekdayOfMonth(const CalendarDate& date)
{
    return (date.dayOfMonth() - 1) / 7 + 1;
}

bool isSameWeekAs(const CalendarDate& date, const CalendarDate& other)
{
    return other.isValid() && weekOfYear(date) == weekOfYear(other) && date.monthOfYear() == other.monthOfYear()
        && date.yearOfCommonEra() == other.yearOfCommonEra();
}

bool isThisWeek(const CalendarDate& date)
{
    return isSameWeekAs(date, CalendarDate::now());
}

bool isLastWeekOfMonth(const CalendarDate& date)
{
    return DayUtilities::daysSinceDate(MonthUtilities::lastOfMonth(date), date) < 7;
}

} // namespace WeekUtilities
