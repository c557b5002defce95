/*
 * Derives short time, hour and date formats by cutting the locale's formats, or localised
 * replacements for them, at "%p", ":%S" and ":%M". Public getters pass a Cache field and a compute
 * function to kept(), which fills the field at first use; the form without designation is cut anew
 * from the kept short time on each call. One mutex guards both the cache and the installed lookup,
 * and it is released while a format is computed. A lookup installed after a format was kept does
 * not affect that format until resetCaches() runs.
 */
#include "DyFoundation/UserDefaultTimeUtilities.h"

#include "platform/core/LocaleInfo.h"

#include <mutex>
#include <optional>

namespace UserDefaultTimeUtilities {

namespace {

const QString Designation = QStringLiteral("%p");
const QString Seconds = QStringLiteral(":%S");

struct Cache {
    std::optional<bool> differentDesignation;
    std::optional<QString> shortTime;
    std::optional<QString> shortHour;
    std::optional<QString> shortHourMinute;
    std::optional<QString> shortDate;
};

std::mutex& cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

Cache& cache()
{
    static Cache instance;
    return instance;
}

LocalizedStringLookup& lookup()
{
    static LocalizedStringLookup instance;
    return instance;
}

// The localised string of the key; null when missing.
QString localized(const QString& key)
{
    // The lookup is copied under the lock and called outside it, so a lookup that calls back into
    // this namespace does not lock the same mutex twice.
    LocalizedStringLookup current;
    {
        std::lock_guard lock(cacheMutex());
        current = lookup();
    }
    if (!current)
        return QString();
    const QString text = current(key);
    return text.isEmpty() || text == key ? QString() : text;
}

// Computes a kept answer once; two threads asking first both get the one answer.
template<typename T>
T kept(std::optional<T> Cache::*field, T (*compute)())
{
    {
        std::lock_guard lock(cacheMutex());
        if (const std::optional<T>& value = cache().*field)
            return *value;
    }
    // Must run unlocked: computeShortTime() calls hasDifferentAMPMDesignation(), which enters
    // kept() again and takes the same non-recursive mutex.
    const T value = compute();
    std::lock_guard lock(cacheMutex());
    std::optional<T>& slot = cache().*field;
    if (!slot)
        slot = value;
    return *slot;
}

QString cutBefore(const QString& text, const QString& marker)
{
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? text : text.left(at);
}

bool computeDifferentDesignation()
{
    const platform::LocaleInfo locale = platform::LocaleInfo::current();
    if (!locale.timeFormat.contains(Designation))
        return false;
    const QStringList& pair = locale.amPmDesignations;
    // Without a proper pair there is nothing to compare, so the designation counts as meaningful
    // and stays in the short time.
    if (pair.size() != 2)
        return true;
    if (pair.at(0) == pair.at(1))
        return false;
    return !(pair.at(0) == QLatin1String("vorm.") && pair.at(1) == QLatin1String("nachm."));
}

QString computeShortTime()
{
    QString format = localized(QStringLiteral("ShortTimeFormat"));
    if (format.isNull())
        format = platform::LocaleInfo::current().timeFormat;
    const qsizetype seconds = format.indexOf(Seconds);
    // A format without seconds is returned whole, designation included, whatever
    // hasDifferentAMPMDesignation() says.
    if (seconds < 0)
        return format;
    const qsizetype designation = format.indexOf(Designation);
    if (!hasDifferentAMPMDesignation() || designation < 0)
        return format.left(seconds);
    // In "%I:%M:%S %p" the seconds start at 5 and the designation at 9: "%I:%M", one blank and
    // "%p" are joined. Text between seconds and designation is lost.
    if (designation > seconds)
        return format.left(seconds) + QLatin1Char(' ') + format.mid(designation);
    // The designation stands in front of the time: only the seconds go.
    return format.left(seconds) + format.mid(seconds + Seconds.size());
}

QString computeShortHour()
{
    QString format = localized(QStringLiteral("ShortHourFormat"));
    if (format.isNull())
        format = platform::LocaleInfo::current().timeFormat;
    // Everything from the minutes on goes, a designation behind them too: "%I:%M:%S %p" gives
    // "%I".
    return cutBefore(format, QStringLiteral(":%M"));
}

QString computeShortHourMinute()
{
    return cutBefore(platform::LocaleInfo::current().timeFormat, Seconds);
}

QString computeShortDate()
{
    const QString format = localized(QStringLiteral("ShortDateFormat"));
    return format.isNull() ? platform::LocaleInfo::current().shortDateFormat : format;
}

} // namespace

bool hasDifferentAMPMDesignation()
{
    return kept(&Cache::differentDesignation, computeDifferentDesignation);
}

QString shortTimeFormatString()
{
    return kept(&Cache::shortTime, computeShortTime);
}

QString shortTimeFormatStringNoDesignation()
{
    const QString format = shortTimeFormatString();
    const qsizetype designation = format.indexOf(Designation);
    if (designation < 0)
        return format;
    // No "%" before the designation means that no time field precedes it. For "%p %I:%M" the end
    // moves from 2 to 3 over the blank, leaving "%I:%M".
    if (!format.left(designation).contains(QLatin1Char('%'))) {
        // The designation stands in front of the time: drop it and the blank after it.
        qsizetype end = designation + Designation.size();
        if (end < format.size() && format.at(end) == QLatin1Char(' '))
            ++end;
        return format.left(designation) + format.mid(end);
    }
    // For "%I:%M %p" the designation is at 6 and the blank at 5, so the cut at 5 leaves "%I:%M".
    // Text behind the designation goes too.
    const qsizetype cut = designation > 0 && format.at(designation - 1) == QLatin1Char(' ') ? designation - 1 : designation;
    return format.left(cut);
}

QString shortHourFormatString()
{
    return kept(&Cache::shortHour, computeShortHour);
}

QString shortHourMinuteFormatString()
{
    return kept(&Cache::shortHourMinute, computeShortHourMinute);
}

QString shortDateFormatString()
{
    return kept(&Cache::shortDate, computeShortDate);
}

void setLocalizedStringLookup(LocalizedStringLookup newLookup)
{
    std::lock_guard lock(cacheMutex());
    lookup() = std::move(newLookup);
}

void resetCaches()
{
    std::lock_guard lock(cacheMutex());
    cache() = Cache();
}

} // namespace UserDefaultTimeUtilities
