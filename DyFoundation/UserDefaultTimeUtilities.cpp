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
    QString shortTime;
    QString shortHour;
    QString shortHourMinute;
    QString shortDate;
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
template<typename T, typename Compute>
T kept(T Cache::*field, Compute compute, bool (*isSet)(const T&))
{
    {
        std::lock_guard lock(cacheMutex());
        if (isSet(cache().*field))
            return cache().*field;
    }
    const T value = compute();
    std::lock_guard lock(cacheMutex());
    if (!isSet(cache().*field))
        cache().*field = value;
    return cache().*field;
}

bool textIsSet(const QString& text)
{
    return !text.isNull();
}

QString keptText(QString Cache::*field, QString (*compute)())
{
    return kept<QString>(field, compute, textIsSet);
}

QString cutBefore(const QString& text, const QString& marker)
{
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? text : text.left(at);
}

QString computeShortTime()
{
    QString format = localized(QStringLiteral("ShortTimeFormat"));
    if (format.isNull())
        format = platform::LocaleInfo::current().timeFormat;
    const qsizetype seconds = format.indexOf(Seconds);
    if (seconds < 0)
        return format;
    const qsizetype designation = format.indexOf(Designation);
    if (!hasDifferentAMPMDesignation() || designation < 0)
        return format.left(seconds);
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
    return kept<std::optional<bool>>(
               &Cache::differentDesignation,
               []() -> std::optional<bool> {
                   const platform::LocaleInfo locale = platform::LocaleInfo::current();
                   if (!locale.timeFormat.contains(Designation))
                       return false;
                   const QStringList& pair = locale.amPmDesignations;
                   if (pair.size() != 2)
                       return true;
                   if (pair.at(0) == pair.at(1))
                       return false;
                   return !(pair.at(0) == QLatin1String("vorm.") && pair.at(1) == QLatin1String("nachm."));
               },
               [](const std::optional<bool>& value) { return value.has_value(); })
        .value();
}

QString shortTimeFormatString()
{
    return keptText(&Cache::shortTime, computeShortTime);
}

QString shortTimeFormatStringNoDesignation()
{
    const QString format = shortTimeFormatString();
    const qsizetype designation = format.indexOf(Designation);
    if (designation < 0)
        return format;
    if (!format.left(designation).contains(QLatin1Char('%'))) {
        // The designation stands in front of the time: drop it and the blank after it.
        qsizetype end = designation + Designation.size();
        if (end < format.size() && format.at(end) == QLatin1Char(' '))
            ++end;
        return format.left(designation) + format.mid(end);
    }
    const qsizetype cut = designation > 0 && format.at(designation - 1) == QLatin1Char(' ') ? designation - 1 : designation;
    return format.left(cut);
}

QString shortHourFormatString()
{
    return keptText(&Cache::shortHour, computeShortHour);
}

QString shortHourMinuteFormatString()
{
    return keptText(&Cache::shortHourMinute, computeShortHourMinute);
}

QString shortDateFormatString()
{
    return keptText(&Cache::shortDate, computeShortDate);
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
