/*
 * Builds one constant colour, scaling its components from 255 to 1.
 */
#include "Datefold/DyCalendarColorExtensions.h"

namespace DyCalendarColorExtensions {

platform::Color currentDayColor()
{
    return platform::Color(105 / 255.0, 90 / 255.0, 190 / 255.0, 1.0);
}

} // namespace DyCalendarColorExtensions
