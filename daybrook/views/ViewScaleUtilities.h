#pragma once

#include "platform/ui/Geometry.h"

namespace platform {
class View;
}

// The scale of any view relative to its window (the print panel reads and
// sets it).
namespace ViewScaleUtilities {

// The size a 1 by 1 square of the view has in its window's coordinates.
platform::Size scale(const platform::View& view);
// Back to the window's scale.
void resetScaling(platform::View& view);
// The given absolute scale, whatever the scale was.
void setScale(platform::View& view, const platform::Size& scale);
// The horizontal scale in percent.
double scalePercent(const platform::View& view);
// Both ways, then the whole view is redrawn.
void setScalePercent(platform::View& view, double percent);

} // namespace ViewScaleUtilities
