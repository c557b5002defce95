#pragma once

#include "platform/ui/Geometry.h"

#include <optional>
#include <utility>

namespace platform {

class PrintInfo;

// The questions a print operation asks a view that paginates itself. A view
// without them prints its bounds as one page placed at the margins.
class PrintPagination {
public:
    // Where a page's border drawing goes: beneath the content (a template
    // the page is printed over) or above it (a footer).
    enum class BorderLayer { BeneathContent, AboveContent };

    virtual ~PrintPagination() = default;

    // The first page and the number of pages; nothing: one page.
    virtual std::optional<std::pair<int, int>> knowsPageRange() { return std::nullopt; }
    // The part of the view printed as the page (counted from 1); the view
    // may load what the page shows first.
    virtual Rect rectForPage(int page) = 0;
    // Where the page's rectangle lies on the paper, as the distance of its
    // bottom-left corner from the paper's bottom-left corner; nothing: at
    // the left and bottom margins.
    virtual std::optional<Point> locationOfPrintRect(const Rect& rect, const PrintInfo& info) { return std::nullopt; }
    // Draws on the whole sheet of the current page: the current graphics
    // context has the paper's coordinates, in points from its top-left
    // corner, y growing downwards.
    virtual void drawPageBorderWithSize(const Size& paper, BorderLayer layer) {}
};

} // namespace platform
