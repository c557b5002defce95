#pragma once

#include "platform/core/RGBColor.h"

#include <QString>
#include <optional>

// Colours in XML attributes: "#" and two lower-case hexadecimal digits each
// for red, green and blue. Every reader and writer of such colours (the
// calendar tree, items, lists, exports) goes through these functions.
namespace DyXMLColorExtensions {

// Exactly 7 characters give an opaque colour; anything else gives nothing.
// The first character is not examined. Each pair is read as a hexadecimal
// number as far as its digits go (leading blanks skipped); a pair without a
// digit counts as 0.
std::optional<platform::RGBColor> colorFromXMLAttributeString(const QString& text);
// The red, green and blue components; alpha is not written.
QString xmlAttributeString(const platform::RGBColor& color);
// A colour of components from 0 to 1 (outside values taken to the nearest
// end): each component times 255 in single precision, truncated, so 0.5
// writes 7f. The text read back as components (value / 255) writes the same
// text again.
QString xmlAttributeStringWithComponents(double red, double green, double blue);

} // namespace DyXMLColorExtensions
