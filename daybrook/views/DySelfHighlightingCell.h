#pragma once

#include "daybrook/views/DySelectionDrawing.h"

#include <memory>
#include <optional>

// A cell of tables that may leave the selection undrawn: in a view that
// declines to draw it (DySelectionDrawing), a selected row keeps the view's
// background colour; elsewhere the cell highlights as Cell does.
template <class Cell>
class DySelfHighlightingCell : public Cell {
public:
    using Cell::Cell;

    std::optional<platform::Color> highlightColorWithFrame(const platform::Rect& frame, platform::View* controlView) const override
    {
        return highlightCellWithFrame(frame, controlView);
    }
    // The highlight rule, asked anew at every drawing.
    std::optional<platform::Color> highlightCellWithFrame(const platform::Rect& frame, platform::View* controlView) const
    {
        return DySelectionDrawing::highlightColor(controlView, Cell::highlightColorWithFrame(frame, controlView));
    }
};
