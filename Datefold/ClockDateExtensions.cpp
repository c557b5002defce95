/*
 * Builds the text from whole calendar units, after putting the two dates in order so the amounts
 * run from earlier to later.
 */
#include "Datefold/ClockDateExtensions.h"

#include <cmath>

namespace ClockDateExtensions {

QString shortDurationDescriptionForDate(const platform::CalendarDate& date, const platform::CalendarDate& other)
{
    if (!other.isValid() || !date.isValid())
        return QString();
    // Rounding up lets an other that is less than a second earlier still count as later: -0.4
    // becomes -0, which passes the test.
    const bool otherIsLater = std::ceil(other.timeIntervalSinceDate(date)) >= 0;
    const platform::CalendarDate& earlier = otherIsLater ? date : other;
    const platform::CalendarDate& later = otherIsLater ? other : date;
    const auto d = later.differenceSince(earlier);
    QString text;
    const std::pair<int, char> parts[] = {{d.years, 'y'}, {d.months, 'm'}, {d.days, 'd'}, {d.hours, 'h'}, {d.minutes, 'm'}};
    for (const auto& [amount, unit] : parts)
        if (amount != 0)
            text += QString::number(amount) + QLatin1Char(unit);
    return text.isEmpty() ? QString() : text;
}

} // namespace ClockDateExtensions
