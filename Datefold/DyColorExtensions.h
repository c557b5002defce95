#pragma once

#include "platform/ui/Color.h"

// Tests on colours that choose light or dark text over them.
namespace DyColorExtensions {

// The colour's white level times its alpha is below 0.41 / 0.61, so that
// transparency counts as darkness (white at alpha 0.3 is dark).
bool isDarkColor(const platform::Color& color);
bool isMediumDarkColor(const platform::Color& color);

// The sums of the two colours' red, green and blue (not limited to 1), opaque.
platform::Color combineWith(const platform::Color& color, const platform::Color& other);

} // namespace DyColorExtensions
