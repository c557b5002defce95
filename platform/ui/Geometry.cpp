/*
 * Rectangle arithmetic on edges: overlap, union and rounding work out the outer edges and turn
 * them back into a size at the end. They sort out empty rects first, as a negative size would put
 * the max edge before the min edge. Points, sizes and rects also turn into text and back, with the
 * reading left to numbersInText.
 */
#include "platform/ui/Geometry.h"

#include "platform/core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

bool Rect::intersects(const Rect& o) const
{
    if (isEmpty() || o.isEmpty())
        return false;
    // Strict comparisons: rects that only share an edge, such as x 0 to 10 and 10 to 20, do not
    // intersect.
    return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
}

Rect Rect::intersection(const Rect& o) const
{
    if (!intersects(o))
        return {};
    const double x0 = std::max(minX(), o.minX());
    const double y0 = std::max(minY(), o.minY());
    const double x1 = std::min(maxX(), o.maxX());
    const double y1 = std::min(maxY(), o.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::united(const Rect& o) const
{
    if (isEmpty())
        return o.isEmpty() ? Rect() : o;
    if (o.isEmpty())
        return *this;
    const double x0 = std::min(minX(), o.minX());
    const double y0 = std::min(minY(), o.minY());
    const double x1 = std::max(maxX(), o.maxX());
    const double y1 = std::max(maxY(), o.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Rect::contains(const Rect& o) const
{
    if (o.isEmpty())
        return false;
    return minX() <= o.minX() && minY() <= o.minY() && maxX() >= o.maxX() && maxY() >= o.maxY();
}

bool Rect::contains(const Point& p) const
{
    // Half-open, so a point on the edge between two adjoining rects belongs to just one of them.
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

Rect Rect::integral() const
{
    if (isEmpty())
        return {};
    const double x0 = std::floor(minX());
    const double y0 = std::floor(minY());
    // Each edge is rounded outwards by itself: x 0.5 with width 1 ends at 1.5 and becomes 0 to 2,
    // where rounding up the width alone would lose the end.
    return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
}

void Rect::divide(Rect* slice, Rect* remainder, double amount, RectEdge edge) const
{
    // Worked out in locals and stored last, so slice or remainder may point at this very rect.
    // Cutting 30 off MaxX of {0, 0, 100, 50} gives the slice {70, 0, 30, 50} and the remainder {0,
    // 0, 70, 50}.
    Rect s;
    Rect r;
    if (!isEmpty()) {
        const bool horizontal = edge == RectEdge::MinX || edge == RectEdge::MaxX;
        const double extent = horizontal ? width() : height();
        const double a = std::clamp(amount, 0.0, extent);
        switch (edge) {
        case RectEdge::MinX:
            s = {minX(), minY(), a, height()};
            r = {minX() + a, minY(), width() - a, height()};
            break;
        case RectEdge::MaxX:
            s = {maxX() - a, minY(), a, height()};
            r = {minX(), minY(), width() - a, height()};
            break;
        case RectEdge::MinY:
            s = {minX(), minY(), width(), a};
            r = {minX(), minY() + a, width(), height() - a};
            break;
        case RectEdge::MaxY:
            s = {minX(), maxY() - a, width(), a};
            r = {minX(), minY(), width(), height() - a};
            break;
        }
    }
    if (slice)
        *slice = s;
    if (remainder)
        *remainder = r;
}

bool mouseInRect(const Point& p, const Rect& r, bool flipped)
{
    if (p.x < r.minX() || p.x >= r.maxX())
        return false;
    return flipped ? (p.y >= r.minY() && p.y < r.maxY()) : (p.y > r.minY() && p.y <= r.maxY());
}

Rect rectFromPoints(const Point& a, const Point& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
}

namespace {

QString number(double v)
{
    // Ten significant digits, so a longer value does not read back exactly: 1234567.12345 is
    // written as 1234567.123.
    return QString::number(v, 'g', 10);
}

} // namespace

QString toString(const Point& p)
{
    return QStringLiteral("{%1, %2}").arg(number(p.x), number(p.y));
}

QString toString(const Size& s)
{
    return QStringLiteral("{%1, %2}").arg(number(s.width), number(s.height));
}

QString toString(const Rect& r)
{
    return QStringLiteral("{%1, %2}").arg(toString(r.origin), toString(r.size));
}

Point pointFromString(const QString& text)
{
    const auto v = numbersInText(text, 2);
    return {v[0], v[1]};
}

Size sizeFromString(const QString& text)
{
    const auto v = numbersInText(text, 2);
    return {v[0], v[1]};
}

Rect rectFromString(const QString& text)
{
    // Takes the numbers in the order toString writes them: x, y, width, height.
    const auto v = numbersInText(text, 4);
    return {v[0], v[1], v[2], v[3]};
}

} // namespace platform
