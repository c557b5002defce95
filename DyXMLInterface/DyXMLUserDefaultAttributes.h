#pragma once

#include "platform/core/AttributedString.h"

// The font-size rules of item texts shared by the views, the default text
// attributes, and the comparison of styled texts by their visible formatting.
// Settings are read from the standard user defaults on every call:
// "DefaultFontName", "DefaultFontSize", "CurrentFontSize", "BigFontSize" and
// "SmallFontSize" (a missing integer reads as 0).
namespace DyXMLUserDefaultAttributes {

// 0 gives 12; sizes are kept within 7 ... 20.
float normalizedFontSize(float size);
// The normalised "DefaultFontSize".
float defaultFontSize();
// The display size: the normalised "CurrentFontSize" when it is set and
// differs from the default size, else the default size.
float userFontSize();
// "BigFontSize" when that is larger than size, else size + 2 (from 12 up) or + 1.
float biggerFontSize(float size);
float bigFontSize();
// "SmallFontSize" when it is above 6 and below size, else size - 2 (above 12) or - 1.
float smallerFontSize(float size);
float smallFontSize();
// "DefaultFontName"; null when unset.
QString defaultFontName();
// The default font at the display size, and at the default size; a name that
// is not installed gives the platform's user font at 12 points.
platform::Font displayUserFont();
platform::Font defaultUserFont();

// The default text attributes: only the font, defaultUserFont(). Built at the
// first call and kept until resetDefaultUserAttributes() (main thread only).
platform::TextAttributes defaultXMLUserAttributes();
void resetDefaultUserAttributes();

// The default attributes with the font of attributes moved to the default,
// smaller or bigger size (by the side of the default size its size lies on),
// and its paragraph style (unless the default one), link and attachment;
// everything else is dropped.
platform::TextAttributes normalizedAttributes(const platform::TextAttributes& attributes);
platform::AttributedString normalizedAttributedString(const platform::AttributedString& text);
// The two texts are equal once both are normalised.
bool isEqualToNormalizedAttributedString(const platform::AttributedString& text,
                                         const platform::AttributedString& other);

} // namespace DyXMLUserDefaultAttributes
