#pragma once

#include "platform/core/AttributedString.h"

// Styled text written as the XML content of a rich-text element, and its
// plain-text form.
namespace DyXMLAttributedStringRepresentation {

// The XML text of the whole text (what is stored in a rich-text element).
QString xmlStringRepresentation(const platform::AttributedString& text);

// The XML text of range: each attribute run as its text, escaped, inside
// "b", "i", "code", "small", "big" and "a" tags by its font and link; an
// attachment as an "img" element. Paragraph styles, colours and underlines
// are not written. Sizes are "small" or "big" against "CurrentFontSize", or
// the default font's size when that is not set.
QString xmlStringInRange(const platform::AttributedString& text, platform::TextRange range);

// The plain text with each link run of 13 or more characters replaced by its
// URL and shorter link runs left out; the plain text itself when nothing is left.
QString stringByExpandingLinks(const platform::AttributedString& text);

} // namespace DyXMLAttributedStringRepresentation
