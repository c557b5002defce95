#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace platform {

// Floating-point geometry with the original platform's rectangle rules. A
// view's coordinates grow upwards unless the view is flipped.

struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}

    friend constexpr bool operator==(const Point&, const Point&) = default;
    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }

    QPointF toQt() const { return {x, y}; }
    static Point fromQt(const QPointF& p) { return {p.x(), p.y()}; }
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}

    friend constexpr bool operator==(const Size&, const Size&) = default;

    QSizeF toQt() const { return {width, height}; }
    static Size fromQt(const QSizeF& s) { return {s.width(), s.height()}; }
};

enum class RectEdge { MinX = 0, MinY = 1, MaxX = 2, MaxY = 3 };

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

    friend constexpr bool operator==(const Rect&, const Rect&) = default;

    constexpr double x() const { return origin.x; }
    constexpr double y() const { return origin.y; }
    constexpr double width() const { return size.width; }
    constexpr double height() const { return size.height; }
    constexpr double minX() const { return origin.x; }
    constexpr double minY() const { return origin.y; }
    constexpr double maxX() const { return origin.x + size.width; }
    constexpr double maxY() const { return origin.y + size.height; }
    constexpr double midX() const { return origin.x + size.width / 2; }
    constexpr double midY() const { return origin.y + size.height / 2; }

    // No area: a width or height of zero or less.
    constexpr bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Both rects have area and overlap; an empty rect intersects nothing.
    bool intersects(const Rect& other) const;
    // The overlap, or the zero rect when the two do not intersect.
    Rect intersection(const Rect& other) const;
    // The smallest rect holding both; an empty rect does not count, so the
    // union of two empty rects is the zero rect.
    Rect united(const Rect& other) const;
    // Smaller by dx on the left and right and dy at the bottom and top (larger for negative values).
    constexpr Rect insetBy(double dx, double dy) const
    {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    constexpr Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    // Whether other lies inside, edges included; false when other is empty.
    bool contains(const Rect& other) const;
    // Point in rect: min edges included, max edges excluded.
    bool contains(const Point& p) const;
    // The smallest rect with whole-number edges holding this one; the zero rect when empty.
    Rect integral() const;
    // Cuts a slice of the given thickness off the given edge; the rest is the remainder.
    // The amount is limited to 0 .. the rect's extent; an empty rect gives two zero rects.
    void divide(Rect* slice, Rect* remainder, double amount, RectEdge edge) const;

    QRectF toQt() const { return {origin.x, origin.y, size.width, size.height}; }
    static Rect fromQt(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
};

// Whether a mouse location lies in the rect, as a click is judged: in a
// flipped view the top (min y) edge belongs to the rect and the bottom does
// not; in an unflipped view the top (max y) edge belongs and the bottom does not.
// The left edge always belongs and the right never does.
bool mouseInRect(const Point& p, const Rect& r, bool flipped);

// The rect spanned by two corners, whatever their order.
Rect rectFromPoints(const Point& a, const Point& b);

// Text forms "{x, y}", "{w, h}" and "{{x, y}, {w, h}}" and their readers; a
// reader answers the zero value for text it cannot read.
QString toString(const Point& p);
QString toString(const Size& s);
QString toString(const Rect& r);
Point pointFromString(const QString& text);
Size sizeFromString(const QString& text);
Rect rectFromString(const QString& text);

} // namespace platform
