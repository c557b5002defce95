/*
 * Strokes a split view's divider as a thin dark gray line at the rectangle's left edge, ending 20
 * before maxY.
 */
#include "daybrook/window/DySplitView.h"

#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"

using platform::BezierPath;
using platform::Point;

void DySplitView::drawDividerInRect(const platform::Rect& rect)
{
    platform::Color::darkGrayColor().set();
    BezierPath::setDefaultLineWidth(0.5);
    BezierPath::strokeLineFromPoint(Point(rect.minX(), rect.minY()), Point(rect.minX(), rect.maxY() - 20));
}
