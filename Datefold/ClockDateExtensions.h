#pragma once

#include "platform/core/CalendarDate.h"

#include <QString>

// The length of a time range as the clock face shows it.
namespace ClockDateExtensions {

// The calendar difference between the two dates, earlier to later, as its
// non-zero years, months, days, hours and minutes: "%dy", "%dm", "%dd",
// "%dh", "%dm" one after the other ("2h30m", "1d3h", "1m5m": months and
// minutes both end in m); seconds are dropped. Null for no other date or
// when nothing is left (less than a minute).
QString shortDurationDescriptionForDate(const platform::CalendarDate& date, const platform::CalendarDate& other);

} // namespace ClockDateExtensions
