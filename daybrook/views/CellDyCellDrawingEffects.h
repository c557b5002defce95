#pragma once

#include "platform/ui/Geometry.h"

namespace platform {
class View;
}

// The glass effect any cell may draw over its frame (item cells draw it over
// highlighted rows).
namespace CellDyCellDrawingEffects {

// The image "Glass" stretched over rect, when the setting "DrawEffects" is
// on and "DrawCellEffects" is absent or on; nothing without the image.
void drawEffectInRect(const platform::Rect& rect, platform::View* controlView);

} // namespace CellDyCellDrawingEffects
