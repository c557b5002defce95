/*
 * Turns each scroll request into a move action on the grid, and answers true without regard to
 * whether the grid could move.
 */
#include "daybrook/views/DyDayTimebarViewScrolling.h"

bool DyDayTimebarViewScrolling::willScrollUp(DyVerticalScroller&, const platform::Event&)
{
    platform::Responder& grid = scrollingGrid();
    grid.performAction(QStringLiteral("moveUp:"), &grid);
    return true;
}

bool DyDayTimebarViewScrolling::willScrollDown(DyVerticalScroller&, const platform::Event&)
{
    platform::Responder& grid = scrollingGrid();
    grid.performAction(QStringLiteral("moveDown:"), &grid);
    return true;
}
