/*
 * Fills and strokes a rounded coloured shape, with a drop shadow on request. The shadow is a
 * current drawing setting and not part of the path, so it is set before the fill and cleared after
 * the stroke. The outline is built apart from the painting, so other code can use the same shape.
 */
#include "daybrook/views/CellDyCellBackgroundDrawing.h"

#include "platform/ui/GraphicsContext.h"

namespace CellDyCellBackgroundDrawing {

using platform::Point;

void drawBackgroundWithFrame(const platform::Rect& frame, const std::optional<platform::Color>& color, platform::View* controlView)
{
    drawBackgroundWithFrame(frame, color, true, controlView);
}

void drawBackgroundWithFrame(const platform::Rect& frame, const std::optional<platform::Color>& color, bool shadow,
                             platform::View*)
{
    if (!color)
        return;
    platform::BezierPath outline = roundedOutline(frame.insetBy(1.0, 1.0), 4.0);
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    if (shadow)
        setDrawDropShadow(true);
    context.setFillColor(color->withAlphaComponent(0.85));
    outline.fill();
    outline.setLineWidth(0.4);
    context.setStrokeColor(color->shadowWithLevel(0.3));
    outline.stroke();
    // No graphics state is saved here, so without this call the shadow would also fall under
    // whatever is drawn next.
    if (shadow)
        setDrawDropShadow(false);
}

void setDrawDropShadow(bool flag)
{
    setDropShadow(flag, platform::Size(0, -1.0), 2.0);
}

void setDropShadow(bool flag, const platform::Size& offset, double blurRadius)
{
    if (!canDrawShadow())
        return;
    if (flag)
        platform::Shadow{offset, blurRadius, platform::Color::blackColor().withAlphaComponent(0.3)}.set();
    else
        platform::Shadow{platform::Size(0, 0), 0, std::nullopt}.set();
}

bool canDrawShadow()
{
    return true;
}

platform::BezierPath roundedOutline(const platform::Rect& rect, double radius)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height(), mid = x + w * 0.5;
    platform::BezierPath path;
    // Starting in the middle of an edge gives the first arc a straight run into its corner: for a
    // 100 by 20 rectangle at (0, 0) and radius 4, the path runs from (50, 0) to (4, 0), then
    // curves to (0, 4).
    path.moveToPoint(Point(mid, y));
    path.appendArcFromPoint(Point(x, y), Point(x, y + h), radius);
    path.appendArcFromPoint(Point(x, y + h), Point(x + w, y + h), radius);
    path.appendArcFromPoint(Point(x + w, y + h), Point(x + w, y), radius);
    path.appendArcFromPoint(Point(x + w, y), Point(mid, y), radius);
    path.lineToPoint(Point(mid, y));
    return path;
}

} // namespace CellDyCellBackgroundDrawing
