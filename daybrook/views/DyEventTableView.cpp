/*
 * Hands highlight drawing to the platform table while the drawSelection flag is on, and otherwise
 * draws no highlight.
 */
#include "daybrook/views/DyEventTableView.h"

DyEventTableView::DyEventTableView(const platform::Rect& frame) : TableView(frame) {}

void DyEventTableView::setDrawSelection(bool flag)
{
    m_drawSelection = flag;
}

void DyEventTableView::highlightSelectionInClipRect(const platform::Rect& clip)
{
    if (m_drawSelection)
        TableView::highlightSelectionInClipRect(clip);
}
