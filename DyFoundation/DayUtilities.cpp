/*
 * Builds day arithmetic from a few primitives: midnight composes day boundaries from calendar
 * fields, isSameDay compares calendar fields, and wholeSecondsBetween compares moments. The
 * boundary functions are midnight with different day and second offsets, and the range tests all
 * end in the isBetween that takes four dates. The tests for yesterday, today and tomorrow read the
 * current time on each call, and dayDescriptionWithFormat uses them to pick its leading word.
 */
#include "DyFoundation/DayUtilities.h"

#include "DyFoundation/DyStringCapitalizedExtension.h"
#include "platform/core/LocaleInfo.h"

namespace DayUtilities {

namespace {

bool isSameDayAsNowPlus(const CalendarDate& date, int days)
{
    // Now is moved by calendar days, not by 86400 seconds, so a day on which the clocks change
    // does not shift the result.
    return isSameDay(date, CalendarDate::now().dateByAddingYears(0, 0, days, 0, 0, 0));
}

// Whole seconds from b to a, cut toward zero.
qint64 wholeSecondsBetween(const CalendarDate& a, const CalendarDate& b)
{
    // Integer division drops the fraction: a date 900 ms after the other gives 0, so
    // isLessOrEqualThanDay still accepts it.
    return (a.toMSecsSinceEpoch() - b.toMSecsSinceEpoch()) / 1000;
}

} // namespace

CalendarDate midnight(const CalendarDate& date, int days, int seconds)
{
    // Day and second may leave their ranges and rely on withFields to carry them: lastOfDay on
    // January 31 passes day 32 and second -1, which comes out as January 31, 23:59:59.
    return date.withFields(date.yearOfCommonEra(), date.monthOfYear(), date.dayOfMonth() + days, 0, 0, seconds);
}

double dayTimeInterval()
{
    return 86400.0;
}

double dayDuration(const CalendarDate&)
{
    return dayTimeInterval();
}

CalendarDate localDate(const CalendarDate& date)
{
    return date;
}

CalendarDate ignoringTimeZone(const CalendarDate& date)
{
    return date.ignoringTimeZone();
}

bool isYesterday(const CalendarDate& date)
{
    return isSameDayAsNowPlus(date, -1);
}

bool isToday(const CalendarDate& date)
{
    return isSameDayAsNowPlus(date, 0);
}

bool isTomorrow(const CalendarDate& date)
{
    return isSameDayAsNowPlus(date, 1);
}

CalendarDate firstOfDay(const CalendarDate& date)
{
    return midnight(date, 0);
}

CalendarDate lastOfDay(const CalendarDate& date)
{
    return midnight(date, 1, -1);
}

CalendarDate nextDay(const CalendarDate& date)
{
    return midnight(date, 1);
}

CalendarDate previousDay(const CalendarDate& date)
{
    return midnight(date, -1);
}

int daysSinceDate(const CalendarDate& date, const CalendarDate& other)
{
    // Day numbers rather than seconds: a day of 23 or 25 hours still counts one.
    return date.dayOfCommonEra() - other.dayOfCommonEra();
}

bool isLessOrEqualThanDay(const CalendarDate& date, const CalendarDate& other)
{
    return wholeSecondsBetween(date, other.isValid() ? other : lastOfDay(date)) <= 0;
}

bool isLessThanDay(const CalendarDate& date, const CalendarDate& other)
{
    return wholeSecondsBetween(firstOfDay(date), firstOfDay(other)) < 0;
}

bool isBetween(const CalendarDate& date, const CalendarDate& start, const CalendarDate& end,
               const CalendarDate& other)
{
    if (!date.isValid() || !start.isValid() || !other.isValid())
        return false;
    const CalendarDate& rangeEnd = end.isValid() ? end : start;
    // Read the date's wall-clock time as if it were in the start's zone.
    const qint64 shift = qint64(date.secondsFromGMT() - date.withTimeZone(start.timeZone()).secondsFromGMT()) * 1000;
    // The end test below is a strict "less than", which an empty range could never pass together
    // with a span starting at its moment. One extra second lets it: for a range at 10:00:00 the
    // limit becomes 10:00:01.
    const qint64 zeroLength = (!end.isValid() || wholeSecondsBetween(end, start) == 0) ? 1000 : 0;
    // Both ends of the span move by the same shift. For a date at GMT+2 and a start at GMT it is
    // 7200000 ms: 10:00 in the date's zone is 08:00 GMT and is compared as 10:00 GMT.
    return other.toMSecsSinceEpoch() + shift >= start.toMSecsSinceEpoch()
        && date.toMSecsSinceEpoch() + shift < rangeEnd.toMSecsSinceEpoch() + zeroLength;
}

bool isBetween(const CalendarDate& date, const CalendarDate& start, const CalendarDate& end)
{
    // A range that ends exactly at this day's midnight does not match, while one that starts at
    // 23:59:59 still does.
    return isBetween(firstOfDay(date), start, end, lastOfDay(date));
}

bool isBetweenDateRange(const CalendarDate& date, const DyDateRange& range)
{
    return isBetween(date, range.start, range.end);
}

bool isSameDay(const CalendarDate& date, const CalendarDate& other)
{
    if (!date.isValid() || !other.isValid())
        return false;
    return date.dayOfMonth() == other.dayOfMonth() && date.monthOfYear() == other.monthOfYear()
        && date.yearOfCommonEra() == other.yearOfCommonEra();
}

bool isDayAligned(const CalendarDate& date)
{
    return date.hourOfDay() == 0 && date.minuteOfHour() == 0 && date.secondOfMinute() == 0;
}

CalendarDate endsOnDate(const CalendarDate& date)
{
    return isDayAligned(date) ? previousDay(date) : date;
}

QString dayDescriptionWithFormat(const CalendarDate& date, const QString& format)
{
    const platform::LocaleInfo locale = platform::LocaleInfo::current();
    const QString text = date.descriptionWithCalendarFormat(format, &locale);
    QString word;
    if (isToday(date))
        word = locale.thisDayDesignations.value(0);
    else if (isYesterday(date))
        word = locale.priorDayDesignations.value(0);
    else if (isTomorrow(date))
        word = locale.nextDayDesignations.value(0);
    // The word is empty for other days, and also when the locale lists no designation, because
    // value(0) on an empty list gives an empty string.
    if (word.isEmpty())
        return text;
    return DyStringCapitalizedExtension::capitalizedFirstWord(word) + QStringLiteral(": ") + text;
}

} // namespace DayUtilities
