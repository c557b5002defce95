#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace platform {

// The user's locale as the date formatting sees it: names, designations and
// the date and time formats written with calendar-date directives ("%H:%M:%S").
// Derived from QLocale; tests install their own with setCurrent().
struct LocaleInfo {
    QStringList weekdayNames;      // full names, Sunday first (7 entries)
    QStringList shortWeekdayNames; // abbreviations, Sunday first
    QStringList monthNames;        // full names, January first (12 entries)
    QStringList shortMonthNames;   // abbreviations, January first
    QStringList amPmDesignations;  // {"AM", "PM"}
    QString timeFormat;            // time of day with seconds, e.g. "%1I:%M:%S %p"
    QString dateFormat;            // long date, e.g. "%A, %B %1d, %Y"
    QString shortDateFormat;       // e.g. "%1m/%1d/%y"
    QString dateTimeOrdering;      // day, month, year and hour as they stand in dates, e.g. "MDYH"
    QStringList thisDayDesignations;  // words for today, first entry used
    QStringList priorDayDesignations; // words for yesterday
    QStringList nextDayDesignations;  // words for tomorrow
    QString measurementUnits;      // "Centimeters" where the locale is metric, else "Inches"
    QString decimalSeparator;      // between a number's whole and its fraction, e.g. "." or ","

    // The names and formats of a Qt locale.
    static LocaleInfo fromLocale(const QLocale& locale);
    // English names, "AM"/"PM", "%H:%M:%S", "%A, %B %e, %Y", "%m/%d/%y",
    // inches and ".".
    static LocaleInfo english();

    // The process's locale: the one set with setCurrent(), else that of the
    // default QLocale (read once).
    static LocaleInfo current();
    static void setCurrent(const LocaleInfo& locale);
    static void resetCurrent();

    // The order letters (D day, M month, Y year) of the fields of a date
    // format, then H for the hour ("%d.%m.%Y" gives "DMYH"); a field the
    // format lacks is left out.
    static QString orderingOfFormat(const QString& format);

    // A Qt date/time pattern ("h:mm:ss AP", "dd.MM.yy") in calendar-date
    // directives ("%1I:%M:%S %p", "%d.%m.%y"). The zone field "t" is left out.
    static QString calendarFormatFromPattern(const QString& pattern);
};

} // namespace platform
