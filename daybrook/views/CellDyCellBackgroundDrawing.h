#pragma once

#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <optional>

namespace platform {
class View;
}

// The rounded, coloured and optionally shadowed background drawn behind a
// calendar's name by any cell (the image and text cell uses it).
namespace CellDyCellBackgroundDrawing {

// As below, with the shadow.
void drawBackgroundWithFrame(const platform::Rect& frame, const std::optional<platform::Color>& color, platform::View* controlView);
// The frame inset by 1 with corners rounded at radius 4, filled with the
// colour at alpha 0.85 (its own alpha replaced) and stroked 0.4 wide in the
// colour darkened by 0.3; with the shadow flag under a drop shadow. Nothing without a colour.
void drawBackgroundWithFrame(const platform::Rect& frame, const std::optional<platform::Color>& color, bool shadow,
                             platform::View* controlView);
// Makes a drop shadow (offset 0, −1, blur 2, black at 0.3) or no shadow the
// current one, when shadows can be drawn.
void setDrawDropShadow(bool flag);
// Whether backgrounds cast shadows on this platform: yes.
bool canDrawShadow();
// Makes a drop shadow of black at 0.3 with the offset and blur, or (flag
// off) no shadow, the current one, when shadows can be drawn.
void setDropShadow(bool flag, const platform::Size& offset, double blurRadius);

// The rectangle with corners rounded at radius, drawn from the middle of
// its first edge with four tangent arcs (shared with the colour swatches).
platform::BezierPath roundedOutline(const platform::Rect& rect, double radius);

} // namespace CellDyCellBackgroundDrawing
