/*
 * Compares rectangle arithmetic with expected values laid out in tables, then checks the text
 * forms by writing and reading them back. Geometry results are computed while a table is being
 * built; the loop after it just compares each pair and prints the row's text on a mismatch. The
 * results rest on half-open rects, where the min edges belong to the rect and the max edges do
 * not, and on the zero rect as the answer when there is nothing to return.
 */
#include "platform/ui/Geometry.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(Geometry, RectPredicates)
{
    struct Case {
        const char* what;
        bool actual;
        bool expected;
    };
    const Rect unit(0, 0, 10, 10);
    // The last argument of mouseInRect says whether y grows downwards. It decides which y edge
    // counts: unflipped, y 10 is in and y 0 is out; flipped, it is the reverse. The x edges do not
    // depend on it.
    const Case cases[] = {
        {"zero width is empty", Rect(0, 0, 0, 5).isEmpty(), true},
        {"negative height is empty", Rect(0, 0, 5, -1).isEmpty(), true},
        {"area is not empty", unit.isEmpty(), false},
        {"overlap intersects", unit.intersects(Rect(5, 5, 10, 10)), true},
        {"shared edge does not intersect", unit.intersects(Rect(10, 0, 5, 5)), false},
        {"empty rect inside intersects nothing", unit.intersects(Rect(2, 2, 0, 3)), false},
        {"empty rect intersects not even itself", Rect(1, 1, 0, 0).intersects(Rect(1, 1, 0, 0)), false},
        {"min corner is in the rect", unit.contains(Point(0, 0)), true},
        {"point inside", unit.contains(Point(9.99, 9.99)), true},
        {"max x edge is not in the rect", unit.contains(Point(10, 5)), false},
        {"max y edge is not in the rect", unit.contains(Point(5, 10)), false},
        {"unflipped click: bottom edge out", mouseInRect(Point(5, 0), unit, false), false},
        {"unflipped click: top edge in", mouseInRect(Point(5, 10), unit, false), true},
        {"flipped click: top (min y) edge in", mouseInRect(Point(5, 0), unit, true), true},
        {"flipped click: bottom (max y) edge out", mouseInRect(Point(5, 10), unit, true), false},
        {"click on the right edge is out", mouseInRect(Point(10, 5), unit, true), false},
        {"click on the left edge is in", mouseInRect(Point(0, 5), unit, false), true},
        {"contains a rect inside", unit.contains(Rect(0, 0, 10, 10)), true},
        {"does not contain an empty rect", unit.contains(Rect(1, 1, 0, 0)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(Geometry, RectOperations)
{
    struct Case {
        const char* what;
        Rect actual;
        Rect expected;
    };
    const Rect unit(0, 0, 10, 10);
    Rect slice, rest;
    // Each call overwrites both slice and rest, but the lambda returns a copy of one, so a row
    // keeps its value when the next row divides again.
    auto divided = [&](double amount, RectEdge edge, bool wantSlice) {
        unit.divide(&slice, &rest, amount, edge);
        return wantSlice ? slice : rest;
    };
    // The union spans x 0 to 25 and y -5 to 10, hence 25 by 15. Integral takes x 0.5 to 1.5 and y
    // 0.25 to 1.75 out to 0 and 2. A max y slice of 4 starts at 10 - 4 = 6. Amounts to divide are
    // limited to the side: 20 acts as 10, -2 as 0.
    const Case cases[] = {
        {"intersection", unit.intersection(Rect(5, -5, 10, 10)), Rect(5, 0, 5, 5)},
        {"no intersection is the zero rect", unit.intersection(Rect(20, 20, 5, 5)), Rect()},
        {"touching rects have no intersection", unit.intersection(Rect(10, 0, 5, 5)), Rect()},
        {"union", unit.united(Rect(20, -5, 5, 5)), Rect(0, -5, 25, 15)},
        {"union with an empty rect ignores it", unit.united(Rect(100, 100, 0, 0)), unit},
        {"union of empty rects is the zero rect", Rect(3, 3, 0, 1).united(Rect(7, 7, 1, 0)), Rect()},
        {"inset", unit.insetBy(2, 3), Rect(2, 3, 6, 4)},
        {"negative inset grows", unit.insetBy(-1, -2), Rect(-1, -2, 12, 14)},
        {"offset", unit.offsetBy(3, -4), Rect(3, -4, 10, 10)},
        {"integral rounds outwards", Rect(0.5, 0.25, 1, 1.5).integral(), Rect(0, 0, 2, 2)},
        {"integral of an empty rect", Rect(0.5, 0.5, 0, 2).integral(), Rect()},
        {"divide min x: slice", divided(3, RectEdge::MinX, true), Rect(0, 0, 3, 10)},
        {"divide min x: remainder", divided(3, RectEdge::MinX, false), Rect(3, 0, 7, 10)},
        {"divide max y: slice", divided(4, RectEdge::MaxY, true), Rect(0, 6, 10, 4)},
        {"divide max y: remainder", divided(4, RectEdge::MaxY, false), Rect(0, 0, 10, 6)},
        {"divide more than the width: slice is all", divided(20, RectEdge::MinX, true), unit},
        {"divide more than the width: empty remainder at the far edge", divided(20, RectEdge::MinX, false), Rect(10, 0, 0, 10)},
        {"divide a negative amount: empty slice", divided(-2, RectEdge::MaxX, true), Rect(10, 0, 0, 10)},
        {"rect from points in any order", rectFromPoints(Point(10, 40), Point(30, 20)), Rect(10, 20, 20, 20)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;

    // Both outputs still hold results of the last table row here, so these checks also show that
    // dividing an empty rect writes the two of them.
    Rect(0, 0, 0, 5).divide(&slice, &rest, 2, RectEdge::MinY);
    EXPECT_EQ(slice, Rect());
    EXPECT_EQ(rest, Rect());
}

TEST(Geometry, TextForms)
{
    // These fractions are exact in binary, so the round trip through text can be compared for
    // equality.
    const Rect r(1.5, -2, 30, 40.25);
    EXPECT_EQ(toString(r), QStringLiteral("{{1.5, -2}, {30, 40.25}}"));
    EXPECT_EQ(rectFromString(toString(r)), r);
    EXPECT_EQ(pointFromString(QStringLiteral("{3, 4}")), Point(3, 4));
    // A missing second number reads as 0.
    EXPECT_EQ(sizeFromString(QStringLiteral("{7}")), Size(7, 0));
    EXPECT_EQ(rectFromString(QStringLiteral("nonsense")), Rect());
}

} // namespace
