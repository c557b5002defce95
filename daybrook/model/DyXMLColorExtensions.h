#pragma once

#include "platform/core/RGBColor.h"

#include <QString>
#include <optional>

// Colours in XML attributes: "#" and two lower-case hexadecimal digits each
// for red, green and blue.
namespace DyXMLColorExtensions {

// Exactly 7 characters give the colour, opaque (the first is not examined);
// anything else, or digits that are not hexadecimal, give nothing.
std::optional<platform::RGBColor> colorFromXMLAttributeString(const QString& text);
// The red, green and blue components; alpha is not written.
QString xmlAttributeString(const platform::RGBColor& color);

} // namespace DyXMLColorExtensions
