#include "daybrook/model/SelectionThemeSupport.h"

#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/MonthUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "DyFoundation/YearUtilities.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

using platform::CalendarDate;

namespace SelectionThemeSupport {

namespace {

const QString kName = QStringLiteral("name");
const QString kValue = QStringLiteral("value");

// The farthest a side may reach: 10,000 years in each unit (10,000
// Gregorian years are exactly 3,652,425 days, or 521,775 weeks). Beyond it
// a side is invalid, which also keeps the field arithmetic from overflowing.
qint64 largestAmount(char16_t unit)
{
    switch (unit) {
    case 'd':
        return 3'652'425;
    case 'w':
        return 521'775;
    case 'm':
        return 120'000;
    default:
        return 10'000;
    }
}

struct Side {
    int amount = 0;
    char16_t unit = 0;
};

std::optional<Side> parseSide(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)([0-9]+)([dDwWmMyY])$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const char16_t unit = match.captured(3).at(0).toLower().unicode();
    bool ok = false;
    const qint64 amount = match.captured(2).toLongLong(&ok);
    if (!ok || amount > largestAmount(unit))
        return std::nullopt;
    const int sign = match.captured(1) == QLatin1String("-") ? -1 : 1;
    return Side{int(sign * amount), unit};
}

// The date moved by whole months, on the same day of the month, or on the
// target month's last day when that month is shorter: the calendar's own
// roll-over would carry 31 March less a month into March.
CalendarDate addMonths(const CalendarDate& date, qint64 months)
{
    const qint64 total = qint64(date.yearOfCommonEra()) * 12 + (date.monthOfYear() - 1) + months;
    const qint64 year = total >= 0 ? total / 12 : -((-total + 11) / 12);
    const int month = int(total - year * 12) + 1;
    const int day = std::min(date.dayOfMonth(), CalendarDate::daysInMonth(int(year), month));
    return date.withFields(int(year), month, day, date.hourOfDay(), date.minuteOfHour(), date.secondOfMinute());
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
    switch (side->unit) {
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
            date = addMonths(anchor, n);
        break;
    default: // 'y'
        if (n == 0)
            date = left ? YearUtilities::firstOfYear(now) : YearUtilities::lastOfYear(now);
        else
            date = addMonths(anchor, 12 * qint64(n));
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

// ---- The tables

namespace {

// The edit the theme editor has not applied or dropped yet.
std::optional<QVariantList>& savedThemes()
{
    static std::optional<QVariantList> themes;
    return themes;
}

QVariantMap theme(const QString& name, const QString& value)
{
    return {{kName, name}, {kValue, value}};
}

QVariantList& editingCopy()
{
    if (!savedThemes())
        savedThemes() = userThemes();
    return *savedThemes();
}

bool inTable(const QVariantList& table, int row)
{
    return row >= 0 && row < table.size();
}

} // namespace

const QVariantList& defaultThemes()
{
    static const QVariantList themes = [] {
        static const char* const values[] = {"*",          "-0D > 0D",   "-0D > 1D",  "-0W > 0W",  "-0M > 0M",
                                             "-0D > 0W",   "-0D > 0M",   "-0D > 0Y",  "-7D > 7D",  "-14D > 14D",
                                             "-4W > 4W",   "-6W > 6W",   "-3M > 3M",  "-6M > 6M",  "-1Y > 1Y"};
        QVariantList list;
        for (int row = 0; row < int(std::size(values)); ++row) {
            const QString key = selectionKeyForRow(row);
            // Row 0 keeps its key, translated only when shown.
            const QString name = row == 0 ? key : platform::StringsTable::localizedString(key);
            list.append(theme(name, QString::fromLatin1(values[row])));
        }
        return list;
    }();
    return themes;
}

QVariantList userThemes()
{
    const QVariant stored = platform::UserDefaults::standard().objectForKey(kDurationThemesKey);
    if (stored.metaType().id() == QMetaType::QVariantList)
        return stored.toList();
    return defaultThemes();
}

QVariantList localThemes()
{
    return savedThemes() ? *savedThemes() : userThemes();
}

std::optional<QVariantMap> themeDictForRow(int row)
{
    const QVariantList themes = localThemes();
    if (!inTable(themes, row))
        return std::nullopt;
    return themes.at(row).toMap();
}

QString localNameForRow(int row)
{
    const auto record = themeDictForRow(row);
    if (!record)
        return QString();
    const QString name = platform::StringsTable::localizedString(record->value(kName).toString());
    return name.isNull() ? QStringLiteral("") : name;
}

QString localValueForRow(int row)
{
    const auto record = themeDictForRow(row);
    if (!record)
        return QString();
    const QString value = record->value(kValue).toString();
    return value.isNull() ? QStringLiteral("") : value;
}

void setLocalName(const QString& name, int row)
{
    if (!inTable(localThemes(), row))
        return;
    const QString value = localValueForRow(row);
    editingCopy()[row] = theme(name, value);
}

void setLocalValue(const QString& value, int row)
{
    if (!inTable(localThemes(), row))
        return;
    const QString name = localNameForRow(row);
    editingCopy()[row] = theme(name, value);
}

void addThemeAtRow(int row)
{
    QVariantList& themes = editingCopy();
    const QVariantMap added = theme(selectionKeyForRow(row), QStringLiteral("-2D > 4W"));
    if (inTable(themes, row))
        themes.insert(row, added);
    else
        themes.append(added);
}

void deleteThemeAtRow(int row)
{
    QVariantList& themes = editingCopy();
    if (inTable(themes, row))
        themes.removeAt(row);
}

bool hasEditingCopy()
{
    return savedThemes().has_value();
}

void useFactoryThemes()
{
    savedThemes() = defaultThemes();
}

void dropEditingCopy()
{
    savedThemes().reset();
}

void applyEditingCopy()
{
    if (!savedThemes())
        return;
    platform::UserDefaults::standard().setObject(*savedThemes(), kDurationThemesKey);
    savedThemes().reset();
}

// ---- Selection keys

QString selectionKeyForRow(int row)
{
    return QStringLiteral("Theme%1").arg(row);
}

int rowForSelectionKey(const QString& key, int count)
{
    const qsizetype at = key.indexOf(QLatin1String("Theme"));
    if (at < 0)
        return 0;
    // The number as a C reader takes it: white space, a sign, then digits.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?[0-9]+)"));
    const QRegularExpressionMatch match = number.match(key.mid(at + 5));
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qint64 row = match.captured(1).toLongLong(&ok);
    return ok && row >= 0 && row < count ? int(row) : 0;
}

} // namespace SelectionThemeSupport
