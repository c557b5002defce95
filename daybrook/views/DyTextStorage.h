#pragma once

#include "platform/core/AttributedString.h"
#include "platform/ui/Geometry.h"

// How large a text view must be to show styled text. The item editors and
// the text panes size their text views with it.
namespace DyTextStorage {

// The size the text needs within maxWidth (lowered to maxSize's width),
// laid out in a container as high as maxSize with the usual line padding:
// the area its fitting lines use, raised to minSize in each dimension (never
// lowered to maxSize: that limits only through the container). An empty
// text needs minSize exactly. The storage is only read, and nothing is
// kept between calls, so the rule may be used from inside another layout.
platform::Size requiredTextViewSize(const platform::AttributedString& storage, double maxWidth, const platform::Size& minSize,
                                    const platform::Size& maxSize);

} // namespace DyTextStorage
