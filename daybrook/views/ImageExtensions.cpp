/*
 * Sets the size at which an image is shown in a small area, preferring a representation that fits
 * unscaled over shrinking the first one.
 */
#include "daybrook/views/ImageExtensions.h"

#include "platform/ui/Image.h"

#include <cmath>

namespace ImageExtensions {

void setSizeToFitInRect(platform::Image& image, const platform::Rect& rect)
{
    const auto& representations = image.representations();
    if (representations.empty())
        return;
    const double width = rect.width(), height = rect.height();
    for (const QImage& representation : representations) {
        // The order of the representations decides: the first that fits wins, even when a later,
        // larger one would fit too.
        if (representation.height() <= height && representation.width() <= width) {
            image.setSize(platform::Size(representation.width(), representation.height()));
            return;
        }
    }
    const double w = representations.front().width(), h = representations.front().height();
    // The factor is a divisor, tried by height first. A 64 x 32 image in a 16 x 16 rect gives 2,
    // which leaves it 32 wide, so the width decides with 4 and the result is 16 x 8.
    double factor = height > 0 ? h / height : INFINITY;
    if (factor <= 0 || w / factor > width)
        factor = width > 0 ? w / width : INFINITY;
    if (!(factor >= 1))
        factor = 1;
    // A rect with no width or no height leads to an infinite divisor, and the image then gets the
    // zero size.
    if (std::isinf(factor)) {
        image.setSize(platform::Size());
        return;
    }
    image.setSize(platform::Size(std::trunc(w / factor), std::trunc(h / factor)));
}

} // namespace ImageExtensions
