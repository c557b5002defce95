#pragma once

#include "platform/core/CalendarDate.h"

// The phase of the moon by the method of Duffett-Smith's "Practical Astronomy
// with your Calculator" (epoch 1980 January 0.0).
namespace MoonphaseUtilites {

using platform::CalendarDate;

// The Julian date of the date's calendar fields in its own zone.
double julianDate(const CalendarDate& date);
// 0.0 at new moon to 1.0 at full moon.
double moonPhase(const CalendarDate& date);

} // namespace MoonphaseUtilites

extern "C" {
// The Sun's ecliptic longitude in degrees, `days` after the epoch.
double sun_position(double days);
// The Moon's true longitude in degrees, `days` after the epoch, given the Sun's longitude.
double moon_position(double days, double sunLongitude);
}
