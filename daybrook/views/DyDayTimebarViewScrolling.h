#pragma once

#include "daybrook/views/DyVerticalScroller.h"
#include "platform/ui/Responder.h"

// The answers of a time grid to the floating scroll arrows: each step the
// arrows ask for is one step of hour scrolling ("moveUp:" / "moveDown:"
// sent to the grid with itself as sender), and the arrows go on while the
// mouse stays on them. The time grid takes this set on.
class DyDayTimebarViewScrolling : public DyVerticalScrollerDelegate {
public:
    bool willScrollUp(DyVerticalScroller& scroller, const platform::Event& event) override;
    bool willScrollDown(DyVerticalScroller& scroller, const platform::Event& event) override;
    void showScroller(bool show, const platform::Event& event) {}

protected:
    // The grid that scrolls.
    virtual platform::Responder& scrollingGrid() = 0;
};
