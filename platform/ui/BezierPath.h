#pragma once

#include "platform/ui/Geometry.h"

#include <QPainterPath>
#include <QPen>
#include <optional>
#include <vector>

namespace platform {

enum class LineCapStyle { Butt, Round, Square };
enum class LineJoinStyle { Miter, Round, Bevel };
enum class WindingRule { NonZero, EvenOdd };

// A path of lines and curves with its stroke attributes. Filling, stroking
// and clipping act on the current graphics context.
class BezierPath {
public:
    BezierPath() = default;

    static BezierPath withRect(const Rect& rect);
    static BezierPath withOvalInRect(const Rect& rect);
    static BezierPath withRoundedRect(const Rect& rect, double xRadius, double yRadius);

    void moveToPoint(const Point& p);
    void lineToPoint(const Point& p);
    void curveToPoint(const Point& end, const Point& controlPoint1, const Point& controlPoint2);
    void relativeMoveToPoint(const Point& delta);
    void relativeLineToPoint(const Point& delta);
    void closePath();
    void removeAllPoints();

    void appendRect(const Rect& rect);
    void appendOvalInRect(const Rect& rect);
    void appendRoundedRect(const Rect& rect, double xRadius, double yRadius);
    // An arc around center from startAngle to endAngle (degrees, counted from
    // the x axis towards y). A current point is joined to the arc's start by a line.
    void appendArcWithCenter(const Point& center, double radius, double startAngle, double endAngle, bool clockwise = false);
    // An arc of the given radius that touches the line from the current point
    // to point1 and the line from point1 to point2, joined to the current
    // point by a line; a straight line to point1 when the three points are in
    // a line or the radius is 0. Without a current point this is a programming error.
    void appendArcFromPoint(const Point& point1, const Point& point2, double radius);
    void appendPath(const BezierPath& other);

    bool isEmpty() const { return m_path.elementCount() == 0; }
    // The current point; asking an empty path is a programming error.
    Point currentPoint() const;
    Rect bounds() const;
    Rect controlPointBounds() const;
    // Whether p lies inside the path by its winding rule.
    bool containsPoint(const Point& p) const;
    BezierPath translatedBy(double dx, double dy) const;

    // Stroke attributes. A path whose line width was never set strokes with
    // the shared default line width as it is when the path is stroked.
    double lineWidth() const { return m_lineWidth.value_or(defaultLineWidth()); }
    void setLineWidth(double width) { m_lineWidth = width; }
    LineCapStyle lineCapStyle() const { return m_lineCap; }
    void setLineCapStyle(LineCapStyle style) { m_lineCap = style; }
    LineJoinStyle lineJoinStyle() const { return m_lineJoin; }
    void setLineJoinStyle(LineJoinStyle style) { m_lineJoin = style; }
    double miterLimit() const { return m_miterLimit; }
    void setMiterLimit(double limit) { m_miterLimit = limit; }
    WindingRule windingRule() const { return m_windingRule; }
    void setWindingRule(WindingRule rule) { m_windingRule = rule; }
    // Dash lengths (on, off, ...) in user units, starting phase units into the pattern; empty: solid.
    void setLineDash(const std::vector<double>& pattern, double phase = 0);
    const std::vector<double>& lineDash() const { return m_dash; }
    double lineDashPhase() const { return m_dashPhase; }

    // Drawing in the current graphics context: fill with its fill colour,
    // stroke with its stroke colour; addClip intersects the clip with the
    // path, setClip replaces the clip by it.
    void fill() const;
    void stroke() const;
    void addClip() const;
    void setClip() const;

    // The line width of every path that has none of its own (shared by all drawing; 1 at start).
    static double defaultLineWidth();
    static void setDefaultLineWidth(double width);

    static void fillRect(const Rect& rect);
    static void strokeRect(const Rect& rect);
    static void strokeLineFromPoint(const Point& from, const Point& to);
    static void clipRect(const Rect& rect);

    QPainterPath toQt() const;
    QPen pen(const QColor& color) const;

private:
    QPainterPath m_path;
    std::optional<double> m_lineWidth;
    LineCapStyle m_lineCap = LineCapStyle::Butt;
    LineJoinStyle m_lineJoin = LineJoinStyle::Miter;
    double m_miterLimit = 10;
    WindingRule m_windingRule = WindingRule::NonZero;
    std::vector<double> m_dash;
    double m_dashPhase = 0;
};

} // namespace platform
