#pragma once

#include "platform/core/AttributedString.h"

namespace DyAttributedStringExtensions {

// A copy whose every font of size f has the size z + 2 * (f - D), D being the
// default font size: the text shown at size z with the same steps between
// its sizes. Runs without a font and all other attributes are kept.
platform::AttributedString stringSizedTo(const platform::AttributedString& text, float size);

// The text as plain text: its characters without attributes, attachment
// characters (form controls, images) left out.
platform::AttributedString plainText(const platform::AttributedString& text);

} // namespace DyAttributedStringExtensions
