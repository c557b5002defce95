/*
 * Builds a path in a QPainterPath and keeps its stroke attributes and winding rule beside it until
 * the path is used. Lines, curves and arcs continue from the current point and leave a new one, so
 * the order of calls shapes the result; both arc builders end in appendArcCurves. toQt and pen
 * turn the geometry and attributes into Qt's objects, which the drawing methods hand to the
 * current GraphicsContext.
 */
#include "platform/ui/BezierPath.h"

#include "platform/core/Assertion.h"
#include "platform/ui/GraphicsContext.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

double s_defaultLineWidth = 1.0;

constexpr double degrees = std::numbers::pi / 180.0;

// Appends cubic curves for an arc whose start is the current point.
void appendArcCurves(QPainterPath& path, const Point& c, double r, double start, double sweep)
{
    // One curve covers at most a quarter turn: 270 degrees takes three, 100 degrees two of 50. The
    // 1e-9 keeps rounding from adding a curve to an exact multiple of a quarter.
    const int segments = std::max(1, int(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / segments;
    // The control points' distance along the tangent for a radius of 1, about 0.5523 for a quarter
    // turn. A negative sweep makes step and k negative, which turns the tangents round as well.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    double a = start;
    for (int i = 0; i < segments; ++i) {
        const double b = a + step;
        const QPointF p0(c.x + r * std::cos(a), c.y + r * std::sin(a));
        const QPointF p3(c.x + r * std::cos(b), c.y + r * std::sin(b));
        const QPointF c1(p0.x() - k * r * std::sin(a), p0.y() + k * r * std::cos(a));
        const QPointF c2(p3.x() + k * r * std::sin(b), p3.y() - k * r * std::cos(b));
        path.cubicTo(c1, c2, p3);
        a = b;
    }
}

} // namespace

BezierPath BezierPath::withRect(const Rect& rect)
{
    BezierPath p;
    p.appendRect(rect);
    return p;
}

BezierPath BezierPath::withOvalInRect(const Rect& rect)
{
    BezierPath p;
    p.appendOvalInRect(rect);
    return p;
}

BezierPath BezierPath::withRoundedRect(const Rect& rect, double xRadius, double yRadius)
{
    BezierPath p;
    p.appendRoundedRect(rect, xRadius, yRadius);
    return p;
}

void BezierPath::moveToPoint(const Point& p)
{
    m_path.moveTo(p.toQt());
}

void BezierPath::lineToPoint(const Point& p)
{
    // isEmpty counts elements, so a lone move is enough to start from. QPainterPath by itself
    // would draw from the origin.
    DY_ASSERT(!isEmpty(), QStringLiteral("no current point for line"));
    m_path.lineTo(p.toQt());
}

void BezierPath::curveToPoint(const Point& end, const Point& cp1, const Point& cp2)
{
    DY_ASSERT(!isEmpty(), QStringLiteral("no current point for curve"));
    m_path.cubicTo(cp1.toQt(), cp2.toQt(), end.toQt());
}

void BezierPath::relativeMoveToPoint(const Point& d)
{
    // currentPoint asserts on an empty path, so a relative move cannot be the first step.
    moveToPoint(currentPoint() + d);
}

void BezierPath::relativeLineToPoint(const Point& d)
{
    lineToPoint(currentPoint() + d);
}

void BezierPath::closePath()
{
    m_path.closeSubpath();
}

void BezierPath::removeAllPoints()
{
    m_path.clear();
}

void BezierPath::appendRect(const Rect& r)
{
    m_path.moveTo(r.minX(), r.minY());
    m_path.lineTo(r.maxX(), r.minY());
    m_path.lineTo(r.maxX(), r.maxY());
    m_path.lineTo(r.minX(), r.maxY());
    m_path.closeSubpath();
}

void BezierPath::appendOvalInRect(const Rect& r)
{
    // An ellipse is a scaled circle: four quarter curves from the right middle.
    const double k = 0.5522847498307936;
    // k is the quarter-turn value that appendArcCurves computes, scaled here by each radius on its
    // own axis.
    const double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    m_path.moveTo(cx + rx, cy);
    m_path.cubicTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
    m_path.cubicTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
    m_path.cubicTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
    m_path.cubicTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
    m_path.closeSubpath();
}

void BezierPath::appendRoundedRect(const Rect& r, double xRadius, double yRadius)
{
    // Each radius is held to half its side: radii of 20 on a 30 by 10 rectangle become 15 and 5.
    // If either ends at 0, the corners are plain.
    const double rx = std::clamp(xRadius, 0.0, r.width() / 2);
    const double ry = std::clamp(yRadius, 0.0, r.height() / 2);
    if (rx <= 0 || ry <= 0) {
        appendRect(r);
        return;
    }
    m_path.addRoundedRect(r.toQt(), rx, ry);
}

void BezierPath::appendArcWithCenter(const Point& center, double radius, double startAngle, double endAngle, bool clockwise)
{
    // Moves endAngle by whole turns until it lies in the asked direction. From 350 to 10 the end
    // becomes 370, a sweep of 20; clockwise from 10 to 350 it becomes -10, a sweep of -20.
    if (clockwise) {
        while (endAngle > startAngle)
            endAngle -= 360;
    } else {
        while (endAngle < startAngle)
            endAngle += 360;
    }
    // More than a full turn is cut to one. Equal angles give a sweep of 0, and only the start
    // point is added.
    const double sweep = std::clamp(endAngle - startAngle, -360.0, 360.0) * degrees;
    const double a = startAngle * degrees;
    const QPointF start(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    if (isEmpty())
        m_path.moveTo(start);
    else
        m_path.lineTo(start);
    if (sweep != 0 && radius > 0)
        appendArcCurves(m_path, center, radius, a, sweep);
}

void BezierPath::appendArcFromPoint(const Point& point1, const Point& point2, double radius)
{
    const Point p0 = currentPoint();
    const double v1x = p0.x - point1.x, v1y = p0.y - point1.y;
    const double v2x = point2.x - point1.x, v2y = point2.y - point1.y;
    const double l1 = std::hypot(v1x, v1y), l2 = std::hypot(v2x, v2y);
    const double cross = v1x * v2y - v1y * v2x;
    // Scaling by both lengths makes the test for a straight line independent of the path's size.
    // Past it, half is neither 0 nor a right angle, so the tangent and the bisector below can be
    // divided by.
    if (radius <= 0 || l1 == 0 || l2 == 0 || std::fabs(cross) < 1e-12 * l1 * l2) {
        m_path.lineTo(point1.toQt());
        return;
    }
    const double u1x = v1x / l1, u1y = v1y / l1, u2x = v2x / l2, u2y = v2y / l2;
    // half is half the corner's angle, d the distance from the corner to both touching points, and
    // h the distance to the centre along the bisector. From (0,0) with the corner at (10,0),
    // point2 at (10,10) and radius 2, half is 45 degrees and d is 2: the arc runs from (8,0) to
    // (10,2) around (8,2).
    const double half = std::acos(std::clamp(u1x * u2x + u1y * u2y, -1.0, 1.0)) / 2;
    const double d = radius / std::tan(half);
    const Point t1(point1.x + u1x * d, point1.y + u1y * d);
    const Point t2(point1.x + u2x * d, point1.y + u2y * d);
    double bx = u1x + u2x, by = u1y + u2y;
    const double bl = std::hypot(bx, by);
    bx /= bl;
    by /= bl;
    const double h = radius / std::sin(half);
    const Point c(point1.x + bx * h, point1.y + by * h);
    m_path.lineTo(t1.toQt());
    const double a1 = std::atan2(t1.y - c.y, t1.x - c.x);
    const double a2 = std::atan2(t2.y - c.y, t2.x - c.x);
    double sweep = a2 - a1;
    // Brings the sweep into half a turn either way, so the arc takes the short way round, on the
    // corner's side. The path then ends at t2, not at point2.
    while (sweep > std::numbers::pi)
        sweep -= 2 * std::numbers::pi;
    while (sweep <= -std::numbers::pi)
        sweep += 2 * std::numbers::pi;
    appendArcCurves(m_path, c, radius, a1, sweep);
}

void BezierPath::appendPath(const BezierPath& other)
{
    // Takes over the other path's elements only; this path keeps its own stroke attributes and
    // winding rule.
    m_path.addPath(other.m_path);
}

Point BezierPath::currentPoint() const
{
    DY_ASSERT(!isEmpty(), QStringLiteral("no current point"));
    return Point::fromQt(m_path.currentPosition());
}

Rect BezierPath::bounds() const
{
    // Measures the curves themselves, while controlPointBounds also takes in control points that
    // lie off the curve and can be larger.
    return isEmpty() ? Rect() : Rect::fromQt(m_path.boundingRect());
}

Rect BezierPath::controlPointBounds() const
{
    return isEmpty() ? Rect() : Rect::fromQt(m_path.controlPointRect());
}

bool BezierPath::containsPoint(const Point& p) const
{
    return toQt().contains(p.toQt());
}

BezierPath BezierPath::translatedBy(double dx, double dy) const
{
    BezierPath copy = *this;
    copy.m_path.translate(dx, dy);
    return copy;
}

void BezierPath::setLineDash(const std::vector<double>& pattern, double phase)
{
    m_dash = pattern;
    m_dashPhase = phase;
}

QPainterPath BezierPath::toQt() const
{
    // The rule is set on a copy because m_path does not carry m_windingRule. Filling, clipping and
    // containsPoint come through here; Qt's own default is the odd-even rule.
    QPainterPath path = m_path;
    path.setFillRule(m_windingRule == WindingRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return path;
}

QPen BezierPath::pen(const QColor& color) const
{
    const double width = lineWidth();
    QPen pen(QBrush(color), width);
    pen.setCapStyle(m_lineCap == LineCapStyle::Round ? Qt::RoundCap : m_lineCap == LineCapStyle::Square ? Qt::SquareCap : Qt::FlatCap);
    // A miter longer than the limit becomes a bevel (Qt's own miter join would
    // cut it at the limit, leaving a spike where a path turns back on itself).
    pen.setJoinStyle(m_lineJoin == LineJoinStyle::Round ? Qt::RoundJoin : m_lineJoin == LineJoinStyle::Bevel ? Qt::BevelJoin : Qt::SvgMiterJoin);
    pen.setMiterLimit(m_miterLimit);
    if (!m_dash.empty()) {
        // Qt counts dashes in line widths and wants pairs; an odd pattern repeats.
        const double unit = width > 0 ? width : 1.0;
        // At width 2 the pattern 4, 2 becomes 2, 1; at width 1 a lone 3 becomes 3, 3. Negative
        // lengths count as 0, and a width of 0 divides by 1.
        QList<qreal> pattern;
        for (int round = 0; round < (m_dash.size() % 2 ? 2 : 1); ++round)
            for (double v : m_dash)
                pattern.append(std::max(v, 0.0) / unit);
        pen.setDashPattern(pattern);
        pen.setDashOffset(m_dashPhase / unit);
    }
    return pen;
}

void BezierPath::fill() const
{
    GraphicsContext::current().fillPath(toQt());
}

void BezierPath::stroke() const
{
    GraphicsContext& context = GraphicsContext::current();
    context.strokePath(toQt(), pen(context.strokeColor().toQt()));
}

void BezierPath::addClip() const
{
    GraphicsContext::current().clipToPath(toQt());
}

void BezierPath::setClip() const
{
    // Replacing drops the clip in force, so later drawing can reach outside an area set by an
    // earlier addClip.
    GraphicsContext::current().painter().setClipPath(toQt(), Qt::ReplaceClip);
}

double BezierPath::defaultLineWidth()
{
    return s_defaultLineWidth;
}

void BezierPath::setDefaultLineWidth(double width)
{
    s_defaultLineWidth = width;
}

void BezierPath::fillRect(const Rect& rect)
{
    GraphicsContext& context = GraphicsContext::current();
    context.fillRect(rect, context.compositingOperation());
}

void BezierPath::strokeRect(const Rect& rect)
{
    // The temporary path has no attributes of its own, so the shared default width, a miter join
    // and a solid line apply.
    withRect(rect).stroke();
}

void BezierPath::strokeLineFromPoint(const Point& from, const Point& to)
{
    BezierPath p;
    p.moveToPoint(from);
    p.lineToPoint(to);
    p.stroke();
}

void BezierPath::clipRect(const Rect& rect)
{
    GraphicsContext::current().clipToRect(rect);
}

} // namespace platform
