#include "daybrook/model/SelectionThemeSupport.h"

#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/MonthUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "DyFoundation/YearUtilities.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <optional>

using platform::CalendarDate;

namespace SelectionThemeSupport {

namespace {

// Far beyond any useful range, and small enough that seven times it still
// fits the field arithmetic.
constexpr qint64 LargestAmount = 1'000'000;

struct Side {
    int amount = 0;
    QChar unit;
};

std::optional<Side> parseSide(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)([0-9]+)([dDwWmMyY])$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 amount = match.captured(2).toLongLong(&ok);
    if (!ok || amount > LargestAmount)
        return std::nullopt;
    const int sign = match.captured(1) == QLatin1String("-") ? -1 : 1;
    return Side{int(sign * amount), match.captured(3).at(0).toLower()};
}

QStringList terms(const QString& theme)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QStringList tokens = theme.split(whiteSpace, Qt::SkipEmptyParts);
    if (tokens.size() > 1 && tokens.at(1) == QLatin1String(">"))
        tokens.removeAt(1);
    return tokens.mid(0, 2);
}

double intervalFrom(const CalendarDate& now, const QString& duration, bool left)
{
    const std::optional<Side> side = parseSide(duration);
    if (!side)
        return 0.0;
    const CalendarDate anchor = left ? DayUtilities::firstOfDay(now) : DayUtilities::lastOfDay(now);
    const int n = side->amount;
    CalendarDate date;
    switch (side->unit.unicode()) {
    case 'd':
        date = anchor.dateByAddingYears(0, 0, n, 0, 0, 0);
        break;
    case 'w':
        if (n == 0)
            date = left ? WeekUtilities::firstOfWeek(now) : WeekUtilities::lastOfWeek(now);
        else
            date = anchor.dateByAddingYears(0, 0, 7 * n, 0, 0, 0);
        break;
    case 'm':
        if (n == 0)
            date = left ? MonthUtilities::firstOfMonth(now) : MonthUtilities::lastOfMonth(now);
        else
            date = anchor.dateByAddingYears(0, n, 0, 0, 0, 0);
        break;
    default: // 'y'
        if (n == 0)
            date = left ? YearUtilities::firstOfYear(now) : YearUtilities::lastOfYear(now);
        else
            date = anchor.dateByAddingYears(n, 0, 0, 0, 0, 0);
        break;
    }
    return date.isValid() ? date.timeIntervalSinceDate(now) : 0.0;
}

} // namespace

double timeIntervalForDuration(const QString& duration, bool left)
{
    return intervalFrom(CalendarDate::now(), duration, left);
}

void selectionIntervalForTheme(const QString& theme, CalendarDate* fromDate, CalendarDate* toDate)
{
    const QStringList sides = terms(theme);
    if (sides.isEmpty())
        return;
    const CalendarDate now = CalendarDate::now();
    if (fromDate)
        *fromDate = now.dateByAddingTimeInterval(std::ceil(intervalFrom(now, sides.at(0), true)));
    if (toDate && sides.size() > 1)
        *toDate = now.dateByAddingTimeInterval(std::ceil(intervalFrom(now, sides.at(1), false)));
}

} // namespace SelectionThemeSupport
