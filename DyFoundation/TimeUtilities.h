#pragma once

#include "platform/core/CalendarDate.h"

#include <QString>

// Times of day as the user writes them. A CalendarDate() that is not valid
// stands for "no date" where a parameter allows none.
namespace TimeUtilities {

using platform::CalendarDate;

// Before now / now or later (now counts as future).
bool isPast(const CalendarDate& date);
bool isFuture(const CalendarDate& date);

// The date in the user's short time and short date formats.
QString shortTimeString(const CalendarDate& date);
QString shortDateString(const CalendarDate& date);
QString shortTimeStringNoDesignation(const CalendarDate& date);

// Both hours below 12, or both 12 or above (false without another date).
bool isSamePartOfDay(const CalendarDate& date, const CalendarDate& other);

// The format's two "%@" filled with the short times of the date and the
// other date; the first time's designation is left out when both lie in the
// same half of the day and the designations differ ("10:00 - 11:30 AM").
// Without another date, the date's short time alone.
QString shortTimeStringWithFormat(const CalendarDate& date, const QString& format, const CalendarDate& other);
// The format's "%@" filled with the date's short time.
QString shortTimeStringWithFormat(const CalendarDate& date, const QString& format);

// "+%d Y", "+%d M", "+%d d", "+%d h", "+%d m" or "+%d s" for the first
// positive calendar component of the date's difference from the other;
// null when none is positive.
QString intervalDescriptionSince(const CalendarDate& date, const CalendarDate& other);

} // namespace TimeUtilities
