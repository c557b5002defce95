#pragma once

#include <QString>
#include <functional>

// The user's short time, hour and date formats, derived from the locale's
// formats (platform::LocaleInfo) and the application's localised strings
// "ShortTimeFormat", "ShortHourFormat" and "ShortDateFormat". Each answer is
// worked out once, at first use, and kept for the life of the process.
namespace UserDefaultTimeUtilities {

// The locale's time format shows "%p" and its two designations differ (and
// are not "vorm."/"nachm.").
bool hasDifferentAMPMDesignation();
// The locale's time format without seconds: '%I:%M:%S %p' -> '%I:%M %p',
// '%H:%M:%S' -> '%H:%M'.
QString shortTimeFormatString();
// shortTimeFormatString() without its designation (not kept).
QString shortTimeFormatStringNoDesignation();
// The hour alone: the format cut before ":%M".
QString shortHourFormatString();
// The locale's time format cut before ":%S".
QString shortHourMinuteFormatString();
QString shortDateFormatString();

// The lookup of the application's localised strings; a lookup that answers
// the key itself (or nothing) counts as missing. Default: none.
using LocalizedStringLookup = std::function<QString(const QString& key)>;
void setLocalizedStringLookup(LocalizedStringLookup lookup);

// Forgets the kept answers, so that the next use works them out again
// (tests that change the locale).
void resetCaches();

} // namespace UserDefaultTimeUtilities
