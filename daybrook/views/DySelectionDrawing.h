#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <optional>

namespace platform {
class View;
}

// A view that tells its self-highlighting cells whether it wants the
// platform's selection highlight drawn (the event table view).
class DySelectionDrawing {
public:
    virtual ~DySelectionDrawing() = default;
    virtual bool drawSelection() const = 0;

    // The highlight rule of the self-highlighting cells: a control view that
    // declines to draw the selection gets its own background colour (none
    // when it has none), so a selected row keeps its colour; any other view
    // gets platformColor, the cell class's usual highlight.
    static std::optional<platform::Color> highlightColor(platform::View* controlView,
                                                         const std::optional<platform::Color>& platformColor);
};
