/*
 * Works out which span of days a calendar page covers and what title goes with it. rangeForDate
 * picks the span by theme: day and week pages are counted from the layout's cells, the others
 * start from the plain month, year and day ranges. Those plain ranges share one helper, which is
 * handed the functions for the first and last bound. descriptionForCalendarType turns a finished
 * range into text and looks up each format in the string table before the date is put into it.
 * Nothing is kept between calls.
 */
#include "daybrook/model/CalendarRanges.h"

#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/MonthUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "DyFoundation/YearUtilities.h"
#include "daybrook/model/CalendarLayout.h"
#include "platform/core/StringsTable.h"

using platform::CalendarDate;

namespace CalendarRanges {

namespace {

CalendarDate addingDays(const CalendarDate& date, int days)
{
    return date.dateByAddingYears(0, 0, days, 0, 0, 0);
}

// From the first moment of the date's day to the last second of the day
// `days` days later.
DyCalendarViewRange daysFrom(const CalendarDate& date, int days)
{
    // The date is not tested here, so callers turn away an invalid one first. The first day is not
    // counted in `days`: 6 gives a range of seven days.
    return {DayUtilities::firstOfDay(date), DayUtilities::lastOfDay(addingDays(date, days)), CalendarDate()};
}

// The span from the first to the last bound of the date; no range without a date.
using Bound = CalendarDate (*)(const CalendarDate&);
DyCalendarViewRange rangeBetween(const CalendarDate& date, Bound first, Bound last)
{
    if (!date.isValid())
        return {};
    return {first(date), last(date), CalendarDate()};
}

// The formats of the titles are keys of the application's main string
// table, the key itself where the table has none. The two halves of a
// range are keys of their own, so that a language joins them its own way.
QString titleFormat(const char* key)
{
    return platform::StringsTable::localizedString(QString::fromUtf8(key));
}

QString plainText(const CalendarDate& date, const char* format)
{
    return date.descriptionWithCalendarFormat(titleFormat(format));
}

QString dayText(const CalendarDate& date, const char* format)
{
    return DayUtilities::dayDescriptionWithFormat(date, titleFormat(format));
}

} // namespace

DyCalendarViewRange rangeForDate(const CalendarDate& date, const CalendarLayout& layout, const QString& theme,
                                 bool cacheMethod)
{
    if (!date.isValid())
        return {};
    // Day and week pages run on through the rows: 7 columns and 2 rows are 14 cells, so the last
    // day is 13 days after the first. This needs at least one cell.
    const int cols = layout.colsForTheme(theme);
    const int cells = cols * layout.rowsForTheme(theme);
    if (theme == QLatin1String("Day"))
        return daysFrom(date, cells - 1);
    // With 5 columns the shift is 1 - 3 = -2, which puts the date third of five. An even count has
    // no middle, and integer division picks the earlier place: 4 columns give 1 - 2 = -1, the
    // second of four.
    if (theme == QLatin1String("Week")) {
        // Fewer columns than a week keep the date in the middle column.
        const CalendarDate first =
            cols >= 7 ? WeekUtilities::firstOfWeek(date) : addingDays(date, 1 - (cols + 1) / 2);
        return daysFrom(first, cells - 1);
    }
    if (theme == QLatin1String("Month")) {
        DyCalendarViewRange range = rangeForMonthWithDate(date);
        if (!layout.alignWeekday()) {
            range.start = WeekUtilities::firstOfWeek(range.start);
            range.end = WeekUtilities::lastOfWeek(range.end);
        }
        // This takes the bounds as the step above left them. If widening to whole weeks moved the
        // start of a May page to 29 April, it becomes 1 April here, so swapping the two steps
        // would change the result.
        if (cacheMethod) {
            range.start = MonthUtilities::firstOfMonth(range.start);
            range.end = MonthUtilities::lastOfMonth(range.end);
        }
        return range;
    }
    if (theme == QLatin1String("Year"))
        return rangeForYearWithDate(date);
    return rangeForDayWithDate(date);
}

DyCalendarViewRange rangeForDayWithDate(const CalendarDate& date)
{
    return rangeBetween(date, &DayUtilities::firstOfDay, &DayUtilities::lastOfDay);
}

DyCalendarViewRange rangeForMonthWithDate(const CalendarDate& date)
{
    return rangeBetween(date, &MonthUtilities::firstOfMonth, &MonthUtilities::lastOfMonth);
}

DyCalendarViewRange rangeForYearWithDate(const CalendarDate& date)
{
    return rangeBetween(date, &YearUtilities::firstOfYear, &YearUtilities::lastOfYear);
}

DyCalendarViewRange rangeForWeekWithDate(const CalendarDate& date)
{
    return rangeBetween(date, &WeekUtilities::firstOfWeek, &WeekUtilities::lastOfWeek);
}

DyCalendarViewRange rangeForWeekAroundDate(const CalendarDate& date)
{
    if (!date.isValid())
        return {};
    // Three days back and six on from there: the 10th gives the 7th to the 13th, wherever the week
    // begins.
    return daysFrom(addingDays(date, -3), 6);
}


QString descriptionForCalendarType(const QString& theme, const DyCalendarViewRange& range,
                                   bool useSelectedDay)
{
    const CalendarDate& start = range.start;
    const CalendarDate& end = range.end;
    const CalendarDate& selected = range.selected;
    // The selected day counts only inside a range with both bounds; otherwise the title falls back
    // on the range itself.
    const bool selectedDay = useSelectedDay && selected.isValid() && start.isValid() && end.isValid() &&
                             start <= selected && selected <= end;
    // A missing bound counts as one day, which also keeps isSameDay from being asked about it. A
    // day page of several days is titled like a week.
    const bool oneDay = !start.isValid() || !end.isValid() || DayUtilities::isSameDay(start, end);

    if (theme == QLatin1String("Week") || (theme == QLatin1String("Day") && !oneDay)) {
        if (selectedDay)
            return dayText(selected, "%B %e, %Y");
        if (!start.isValid())
            return QString();
        if (!end.isValid())
            return plainText(start, "%B %e, %Y");
        // The year is compared before the month, because the month alone would take January of one
        // year and January of the next for the same month.
        if (start.yearOfCommonEra() != end.yearOfCommonEra())
            return plainText(start, "%B %e, %Y -") + plainText(end, "- %B %e, %Y");
        if (start.monthOfYear() != end.monthOfYear())
            return plainText(start, "%B %e -") + plainText(end, "- %B %e");
        return plainText(start, "%B %e, -") + plainText(end, "- %e");
    }
    if (theme == QLatin1String("Day")) {
        if (!start.isValid())
            return QString();
        // A selected day inside a one-day range is that same day, so the start can stand for it.
        return selectedDay ? dayText(start, "%b %e, %Y") : plainText(start, "%b %e, %Y");
    }
    if (theme == QLatin1String("Month") || theme == QLatin1String("Year")) {
        if (selectedDay)
            return dayText(selected, "%B %e, %Y");
        if (!start.isValid())
            return QString();
        return theme == QLatin1String("Month") ? plainText(start, "%B %Y") : plainText(start, "%Y");
    }
    return QString();
}

} // namespace CalendarRanges
