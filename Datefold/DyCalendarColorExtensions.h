#pragma once

#include "platform/ui/Color.h"

// The calendar's built-in colours.
namespace DyCalendarColorExtensions {

// The fixed colour of today: calibrated RGB 105, 90, 190 (of 255), opaque.
platform::Color currentDayColor();

} // namespace DyCalendarColorExtensions
