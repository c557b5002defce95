/*
 * Turns a Qt locale into names and into date and time formats written with percent directives, and
 * keeps one such value for the process. fromLocale() starts from the English values, overwrites
 * what it reads from Qt, sends Qt's patterns through calendarFormatFromPattern() and takes the
 * field order from the converted short date. current() fills the shared value on first use; it,
 * setCurrent() and resetCurrent() take the same mutex. Callers get a copy, so a value already
 * handed out does not change when another is set.
 */
#include "platform/core/LocaleInfo.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Built on the first call, so it is ready even for a caller that runs during static
// initialization.
std::mutex& localeMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Empty until the first current() or setCurrent(), and again after resetCurrent(). Touch it only
// with localeMutex() held.
std::optional<LocaleInfo>& installedLocale()
{
    static std::optional<LocaleInfo> locale;
    return locale;
}

// Qt numbers week days Monday = 1 ... Sunday = 7; ours start on Sunday.
QStringList dayNames(const QLocale& locale, QLocale::FormatType type)
{
    QStringList names;
    for (int day : {7, 1, 2, 3, 4, 5, 6})
        names << locale.dayName(day, type);
    return names;
}

QStringList monthNamesOf(const QLocale& locale, QLocale::FormatType type)
{
    QStringList names;
    for (int month = 1; month <= 12; ++month)
        names << locale.monthName(month, type);
    return names;
}

// The directive for a run of `count` letters `letter`; null when the letter
// is no field. `twelveHour` tells whether the pattern shows AM/PM.
QString directiveFor(QChar letter, qsizetype count, bool twelveHour)
{
    // The run's length picks the form: "M" gives "%1m", "MM" "%m", "MMM" "%b" and four or more
    // "%B".
    switch (letter.unicode()) {
    case 'y': return count >= 3 ? QStringLiteral("%Y") : QStringLiteral("%y");
    case 'M': return count >= 4 ? QStringLiteral("%B") : count == 3 ? QStringLiteral("%b")
                    : count == 2 ? QStringLiteral("%m") : QStringLiteral("%1m");
    case 'd': return count >= 4 ? QStringLiteral("%A") : count == 3 ? QStringLiteral("%a")
                    : count == 2 ? QStringLiteral("%d") : QStringLiteral("%1d");
    case 'H': return count >= 2 ? QStringLiteral("%H") : QStringLiteral("%1H");
    // The same letter has two meanings: "h" is "%1I" in "h:mm AP" but "%1H" in "h:mm".
    case 'h':
        if (twelveHour)
            return count >= 2 ? QStringLiteral("%I") : QStringLiteral("%1I");
        return count >= 2 ? QStringLiteral("%H") : QStringLiteral("%1H");
    // Minutes and seconds have one form whatever the count, so "m" and "mm" both give "%M".
    case 'm': return QStringLiteral("%M");
    case 's': return QStringLiteral("%S");
    case 'z': return QStringLiteral("%F");
    // Null, not merely empty: the caller tests isNull() and then copies the run as plain text.
    default: return QString();
    }
}

} // namespace

// Reads the pattern twice, because the hour's directive depends on an AM/PM mark that may stand
// after it: the first pass looks for the mark, the second writes the result. "d 'de' MMMM" becomes
// "%1d de %B".
QString LocaleInfo::calendarFormatFromPattern(const QString& pattern)
{
    // A designation outside quoted text makes "h" a 12-hour field.
    bool twelveHour = false;
    bool quoted = false;
    for (QChar c : pattern) {
        // A doubled quote flips the flag twice and leaves it as it was, so it needs no case of its
        // own in this pass.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A')))
            twelveHour = true;
    }
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted literal text; '' is a single quote.
            qsizetype end = i + 1;
            // Two quotes side by side outside quoted text stand for one quote and open nothing;
            // both are skipped.
            if (end < pattern.size() && pattern.at(end) == QLatin1Char('\'')) {
                out += QLatin1Char('\'');
                i = end + 1;
                continue;
            }
            while (end < pattern.size()) {
                if (pattern.at(end) == QLatin1Char('\'')) {
                    // Inside quoted text a doubled quote is one quote and the text goes on: "h
                    // 'o''clock'" gives "%1H o'clock".
                    if (end + 1 < pattern.size() && pattern.at(end + 1) == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        end += 2;
                        continue;
                    }
                    break;
                }
                // A literal percent sign is doubled, or it would read as the start of a directive.
                out += pattern.at(end) == QLatin1Char('%') ? QStringLiteral("%%") : QString(pattern.at(end));
                ++end;
            }
            // Steps over the closing quote. When the quote is never closed, end is the pattern's
            // size and the outer loop stops.
            i = end + 1;
            continue;
        }
        // Equal characters in a row form one field, whose length directiveFor() needs.
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        // The whole run goes, so "HH:mm:ss tttt" gives "%H:%M:%S" with no blank at the end.
        if (c == QLatin1Char('t')) {
            // No zone in the locale's formats: drop it with the blank before it.
            while (out.endsWith(QLatin1Char(' ')))
                out.chop(1);
        } else if (c == QLatin1Char('A') || c == QLatin1Char('a')) {
            // The letter after the "A" is checked without regard to case and taken along;
            // otherwise the "P" would be copied as text after "%p".
            out += QStringLiteral("%p");
            // "AP" and "ap" are one designation.
            if (i + 1 < pattern.size() && pattern.at(i + 1).toLower() == QLatin1Char('p'))
                run = 2;
        } else {
            // Punctuation, blanks and letters without a directive end up in the last branch, which
            // copies the whole run.
            const QString directive = c.isLetter() ? directiveFor(c, run, twelveHour) : QString();
            if (!directive.isNull())
                out += directive;
            else
                out += QString(run, c).replace(QLatin1Char('%'), QStringLiteral("%%"));
        }
        i += run;
    }
    // Blanks can remain at either end, for example after a zone field that opened the pattern.
    return out.trimmed();
}

// The words for today, yesterday and tomorrow are not overwritten below, so they stay English for
// each locale.
LocaleInfo LocaleInfo::fromLocale(const QLocale& locale)
{
    LocaleInfo info = english();
    info.weekdayNames = dayNames(locale, QLocale::LongFormat);
    info.shortWeekdayNames = dayNames(locale, QLocale::ShortFormat);
    info.monthNames = monthNamesOf(locale, QLocale::LongFormat);
    info.shortMonthNames = monthNamesOf(locale, QLocale::ShortFormat);
    info.amPmDesignations = {locale.amText(), locale.pmText()};
    info.timeFormat = calendarFormatFromPattern(locale.timeFormat(QLocale::LongFormat));
    info.dateFormat = calendarFormatFromPattern(locale.dateFormat(QLocale::LongFormat));
    info.shortDateFormat = calendarFormatFromPattern(locale.dateFormat(QLocale::ShortFormat));
    // Must come after shortDateFormat is set: the order is read from the converted directives, not
    // from Qt's pattern.
    info.dateTimeOrdering = orderingOfFormat(info.shortDateFormat);
    // Any system other than the metric one counts as inches, the British imperial one included.
    info.measurementUnits = locale.measurementSystem() == QLocale::MetricSystem ? QStringLiteral("Centimeters")
                                                                              : QStringLiteral("Inches");
    info.decimalSeparator = locale.decimalPoint();
    return info;
}

// Walks the directives from left to right and notes each field where it first appears.
// "%1m/%1d/%y" yields M, D and Y, then the fixed H: "MDYH".
QString LocaleInfo::orderingOfFormat(const QString& format)
{
    // The first directive of each field, by the place it stands at.
    std::vector<std::pair<qsizetype, QChar>> fields;
    // Stops one short of the end, since a percent sign there has no letter after it.
    for (qsizetype i = 0; i + 1 < format.size(); ++i) {
        if (format.at(i) != QLatin1Char('%'))
            continue;
        qsizetype at = i + 1;
        // Steps over the "1" of forms such as "%1d" to reach the letter.
        if (format.at(at) == QLatin1Char('1') && at + 1 < format.size())
            ++at;
        QChar letter;
        switch (format.at(at).unicode()) {
        case 'd': case 'e': letter = QLatin1Char('D'); break;
        case 'm': case 'b': case 'B': letter = QLatin1Char('M'); break;
        case 'y': case 'Y': letter = QLatin1Char('Y'); break;
        default: break;
        }
        // Only a field's first directive counts, so a format with both "%b" and "%m" gets a single
        // M. Directives for other things, such as "%A", leave the letter null and add nothing.
        if (!letter.isNull() && std::none_of(fields.begin(), fields.end(), [&](const auto& f) { return f.second == letter; }))
            fields.emplace_back(i, letter);
        // Continues after the directive. In "%%d" the second percent sign is used up with the
        // first, so the "d" is not taken for a day.
        i = at;
    }
    QString ordering;
    for (const auto& field : fields)
        ordering += field.second;
    return ordering + QLatin1Char('H');
}

// Also the base that fromLocale() fills in, so a field added to the struct needs a value here
// unless empty is right for it.
LocaleInfo LocaleInfo::english()
{
    LocaleInfo info;
    // Sunday comes first, the order that dayNames() also produces.
    info.weekdayNames = {QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                         QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                         QStringLiteral("Saturday")};
    info.shortWeekdayNames = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                              QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                              QStringLiteral("Sat")};
    info.monthNames = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                       QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"),
                       QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("September"),
                       QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    info.shortMonthNames = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                            QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                            QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                            QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    info.amPmDesignations = {QStringLiteral("AM"), QStringLiteral("PM")};
    info.timeFormat = QStringLiteral("%H:%M:%S");
    info.dateFormat = QStringLiteral("%A, %B %e, %Y");
    info.shortDateFormat = QStringLiteral("%m/%d/%y");
    // Written by hand, so it must be changed together with shortDateFormat: month, day, year, then
    // the hour.
    info.dateTimeOrdering = QStringLiteral("MDYH");
    info.thisDayDesignations = {QStringLiteral("today"), QStringLiteral("now")};
    info.priorDayDesignations = {QStringLiteral("yesterday")};
    info.nextDayDesignations = {QStringLiteral("tomorrow")};
    info.measurementUnits = QStringLiteral("Inches");
    info.decimalSeparator = QStringLiteral(".");
    return info;
}

// The default QLocale is read under the lock, once; a later change of it shows only after
// resetCurrent(). fromLocale() must not call back into current(), as the mutex is not recursive.
LocaleInfo LocaleInfo::current()
{
    std::lock_guard lock(localeMutex());
    if (!installedLocale())
        installedLocale() = fromLocale(QLocale());
    return *installedLocale();
}

void LocaleInfo::setCurrent(const LocaleInfo& locale)
{
    std::lock_guard lock(localeMutex());
    installedLocale() = locale;
}

// The next current() reads the default QLocale afresh.
void LocaleInfo::resetCurrent()
{
    std::lock_guard lock(localeMutex());
    installedLocale().reset();
}

} // namespace platform
