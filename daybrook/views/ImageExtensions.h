#pragma once

namespace platform {
class Image;
struct Rect;
} // namespace platform

// Fitting images into the small squares of menus and item lines.
namespace ImageExtensions {

// Gives the image the size of its first representation that fits the
// rect's size; when none does, the first one's size shrunk to fit with its
// proportions kept (whole points, never enlarged). An image without
// representations is left as it is; the rect's origin is not used.
void setSizeToFitInRect(platform::Image& image, const platform::Rect& rect);

} // namespace ImageExtensions
