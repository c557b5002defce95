/*
 * Writes dates and times in formats asked of UserDefaultTimeUtilities on each call, so nothing is
 * cached here. Texts with one or two times go through filled, which puts the finished strings into
 * the caller's format. The tests for past and future read the current time on each call, and
 * intervalDescriptionSince reduces a calendar difference to a single component.
 */
#include "DyFoundation/TimeUtilities.h"

#include "DyFoundation/UserDefaultTimeUtilities.h"

#include <QStringList>

namespace TimeUtilities {

namespace {

// The format with each "%@" replaced by the next argument, in order.
QString filled(const QString& format, const QStringList& arguments)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // A "%@" with no argument left is copied as it stands. Inserted text is not scanned again,
        // so a "%@" inside an argument is not filled.
        if (format.at(i) == QLatin1Char('%') && i + 1 < format.size() && format.at(i + 1) == QLatin1Char('@')
            && next < arguments.size()) {
            out += arguments.at(next++);
            // Steps onto the "@", and the loop's own increment then moves past it.
            ++i;
        } else {
            out += format.at(i);
        }
    }
    return out;
}

} // namespace

bool isPast(const CalendarDate& date)
{
    return date.timeIntervalSinceDate(CalendarDate::now()) < 0;
}

bool isFuture(const CalendarDate& date)
{
    return !isPast(date);
}

QString shortTimeString(const CalendarDate& date)
{
    return date.descriptionWithCalendarFormat(UserDefaultTimeUtilities::shortTimeFormatString());
}

QString shortDateString(const CalendarDate& date)
{
    return date.descriptionWithCalendarFormat(UserDefaultTimeUtilities::shortDateFormatString());
}

QString shortTimeStringNoDesignation(const CalendarDate& date)
{
    return date.descriptionWithCalendarFormat(UserDefaultTimeUtilities::shortTimeFormatStringNoDesignation());
}

bool isSamePartOfDay(const CalendarDate& date, const CalendarDate& other)
{
    return other.isValid() && (date.hourOfDay() < 12) == (other.hourOfDay() < 12);
}

QString shortTimeStringWithFormat(const CalendarDate& date, const QString& format, const CalendarDate& other)
{
    if (!other.isValid())
        return shortTimeString(date);
    // Only the first time can lose its designation, as the second one then speaks for both. 11:00
    // and 13:00 lie in different halves of the day, so both are written in full.
    const QString first = UserDefaultTimeUtilities::hasDifferentAMPMDesignation() && isSamePartOfDay(date, other)
        ? shortTimeStringNoDesignation(date)
        : shortTimeString(date);
    return filled(format, {first, shortTimeString(other)});
}

QString shortTimeStringWithFormat(const CalendarDate& date, const QString& format)
{
    return filled(format, {shortTimeString(date)});
}

QString intervalDescriptionSince(const CalendarDate& date, const CalendarDate& other)
{
    const CalendarDate::Difference d = date.differenceSince(other);
    // The order matters, as the loop stops at the first positive value: 2 days and 5 hours gives
    // "+2 d" and the hours are dropped. Zero and negative components are passed over.
    const std::pair<int, const char*> components[] = {
        {d.years, "Y"}, {d.months, "M"}, {d.days, "d"}, {d.hours, "h"}, {d.minutes, "m"}, {d.seconds, "s"},
    };
    for (const auto& [value, unit] : components) {
        if (value > 0)
            return QStringLiteral("+%1 %2").arg(value).arg(QLatin1String(unit));
    }
    return QString();
}

} // namespace TimeUtilities
