/*
 * Turns dates and time spans into localized text. The two public time descriptions differ only in
 * the type they pass on: the type first picks a format, then decides together with the date's
 * nearness to today whether that format, a day word or a shorter form is used. Day words and the
 * current month's format are kept in function statics, so a language change during the run does
 * not reach those already used.
 */
#include "daybrook/model/EventDisplayDateExtensions.h"

#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/DyStringCapitalizedExtension.h"
#include "DyFoundation/MonthUtilities.h"
#include "DyFoundation/UserDefaultTimeUtilities.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/StringFormat.h"
#include "platform/core/StringsTable.h"

namespace EventDisplayDateExtensions {

QString localizedText(const QString& key) { return platform::StringsTable::localizedString(key); }

QString formatText(const QString& format, const QStringList& arguments)
{
    return platform::StringFormat::formatText(format, arguments);
}

QString exportDateFormat()
{
    return formatText(localizedText(u"%a, %d.%m.%y"_qs), {UserDefaultTimeUtilities::shortDateFormatString()});
}

QString durationDescriptionSinceDate(const CalendarDate& date, const CalendarDate& other, int granulation)
{
    if (!other.isValid())
        return localizedText(u"No end time"_qs);
    // Ordering the dates first keeps the differences from going negative, so the text does not
    // tell which date came first.
    const CalendarDate& earlier = date < other ? date : other;
    const CalendarDate& later = date < other ? other : date;
    const CalendarDate::Difference difference = later.differenceSince(earlier);
    struct Unit {
        int number;
        int maxGranulation;
        const char16_t* singular;
        const char16_t* plural;
    };
    // The second number is the coarsest granulation at which a unit still appears. With
    // granulation 2, a difference of 1 day, 2 hours and 5 minutes gives the day and the hours; the
    // minutes are dropped, not rounded.
    const Unit units[] = {
        {difference.years, 6, u"%d year ", u"%d years "},        {difference.months, 5, u"%d month ", u"%d months "},
        {difference.days, 3, u"%d day ", u"%d days "},           {difference.hours, 2, u"%d hour ", u"%d hours "},
        {difference.minutes, 1, u"%d minute ", u"%d minutes "}, {difference.seconds, 0, u"%d second ", u"%d seconds "},
    };
    QString text;
    for (const Unit& unit : units) {
        // Units of zero are left out, so equal dates, or a difference wholly below the
        // granulation, give an empty text.
        if (unit.number == 0 || granulation > unit.maxGranulation)
            continue;
        const QString key = QString::fromUtf16(unit.number == 1 ? unit.singular : unit.plural);
        text += formatText(localizedText(key), {QString::number(unit.number)});
    }
    return text.isEmpty() ? QString() : text;
}

QString dayDesignation(const CalendarDate& date)
{
    // Each word is worked out on first use and kept for the run.
    auto word = [](const QStringList& designations, const QString& english) {
        const QString first = DyStringCapitalizedExtension::capitalizedFirstWord(designations.value(0));
        // The locale can answer in English while the strings table is in another language; the
        // table's own word is then used, so that the text does not mix languages.
        if (first == english && localizedText(u"Language"_qs) != u"en"_qs)
            return localizedText(english);
        return first;
    };
    if (DayUtilities::isToday(date)) {
        static const QString today = word(platform::LocaleInfo::current().thisDayDesignations, u"Today"_qs);
        return today;
    }
    if (DayUtilities::isYesterday(date)) {
        static const QString yesterday = word(platform::LocaleInfo::current().priorDayDesignations, u"Yesterday"_qs);
        return yesterday;
    }
    if (DayUtilities::isTomorrow(date)) {
        static const QString tomorrow = word(platform::LocaleInfo::current().nextDayDesignations, u"Tomorrow"_qs);
        return tomorrow;
    }
    return QString();
}

QString descriptionForType(const CalendarDate& date, int type, const QString& format)
{
    // Type 2 keeps its format even for today and the days beside it, so this must come before the
    // day words.
    if (type == 2)
        return date.descriptionWithCalendarFormat(format);
    if (DayUtilities::isToday(date))
        return dayDesignation(date);
    const QString longDay = localizedText(u"%A, the %e. of %B"_qs);
    // Tested before the month, so that yesterday is still named as such on the first of a month.
    // Type 1 adds the weekday and date after the word; other types give the word alone.
    if (DayUtilities::isYesterday(date) || DayUtilities::isTomorrow(date)) {
        if (type == 1)
            return formatText(u"%@, %@"_qs, {dayDesignation(date), date.descriptionWithCalendarFormat(longDay)});
        return dayDesignation(date);
    }
    if (MonthUtilities::isThisMonth(date)) {
        static const QString thisMonth = localizedText(u"%e'th of month"_qs);
        return date.descriptionWithCalendarFormat(type == 1 ? longDay : thisMonth);
    }
    // Apart from type 2, the caller's format is used only here, for dates outside the current
    // month that are not next to today.
    return date.descriptionWithCalendarFormat(format);
}

QString timeDescription(int type, const CalendarDate& date)
{
    QString format;
    if (type == 1)
        format = localizedText(u"for %A, the %e. of %B %Y at %H:%M%p"_qs);
    else if (type == 0)
        format = localizedText(u"%A, the %e. of %B %Y, at %H:%M:%S%p"_qs);
    else
        format = formatText(localizedText(u"%a, %d.%m.%y, at %H:%M%p"_qs),
                            {UserDefaultTimeUtilities::shortDateFormatString()});
    return descriptionForType(date, type, format);
}

QString timeDescriptionForDate(const CalendarDate& date) { return timeDescription(1, date); }

// Unlike type 1, type 0 gives only the word for yesterday and tomorrow, and the day-of-month form
// for other days of the current month.
QString shortTimeDescriptionForDate(const CalendarDate& date) { return timeDescription(0, date); }

} // namespace EventDisplayDateExtensions
