#pragma once

#include "platform/core/CalendarDate.h"

// Easter Sunday by Gauss's rule in Lichtenberg's form; years before 1583 by
// the Julian rule, their day numbers taken as they are.
namespace EasternUtilities {

using platform::CalendarDate;

// Midnight of Easter Sunday of the date's year, in the default time zone.
CalendarDate easternSunday(const CalendarDate& date);
CalendarDate easternSundayForYear(int year);

} // namespace EasternUtilities
