/*
 * Measures styled text by laying it out in a temporary container and reading back the area used.
 */
#include "daybrook/views/DyTextStorage.h"

#include "platform/ui/TextLayout.h"

namespace DyTextStorage {

namespace {
// The room a text view's lines keep at either end.
constexpr double LineFragmentPadding = 5.0;
} // namespace

platform::Size requiredTextViewSize(const platform::AttributedString& storage, double maxWidth, const platform::Size& minSize,
                                    const platform::Size& maxSize)
{
    if (storage.isEmpty())
        return minSize;
    // The smaller limit wins: maxWidth 300 with maxSize 200 wide lays out at 200. A used height of
    // 12 with a minimum of 20 then returns 20.
    const double width = std::min(maxWidth, maxSize.width);
    const platform::TextLayout layout(storage, platform::TextLayout::Container{platform::Size(width, maxSize.height), LineFragmentPadding});
    const platform::Size used = layout.usedRect().size;
    return platform::Size(std::max(used.width, minSize.width), std::max(used.height, minSize.height));
}

} // namespace DyTextStorage
