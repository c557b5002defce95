/*
 * Chooses a cell's highlight colour from what its view turns out to be at run time.
 */
#include "daybrook/views/DySelectionDrawing.h"

#include "platform/ui/TableView.h"

std::optional<platform::Color> DySelectionDrawing::highlightColor(platform::View* controlView,
                                                                  const std::optional<platform::Color>& platformColor)
{
    const auto* asking = dynamic_cast<const DySelectionDrawing*>(controlView);
    // A null view, or one that is no DySelectionDrawing, fails the cast and gets platformColor.
    if (!asking || asking->drawSelection())
        return platformColor;
    if (const auto* table = dynamic_cast<const platform::TableView*>(controlView))
        return table->backgroundColor();
    return std::nullopt;
}
