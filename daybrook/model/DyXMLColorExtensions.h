#pragma once

#include "platform/ui/Color.h"

#include <QString>
#include <optional>

// Colours in XML attributes: "#" and two lower-case hexadecimal digits each
// for red, green and blue.
namespace DyXMLColorExtensions {

// Exactly 7 characters give the colour (the first is not examined); anything
// else, or digits that are not hexadecimal, give nothing.
std::optional<platform::Color> colorFromXMLAttributeString(const QString& text);
// Each component times 255, cut to a whole number.
QString xmlAttributeString(const platform::Color& color);

} // namespace DyXMLColorExtensions
