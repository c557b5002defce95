#include "ItemFixture.h"

#include "platform/ui/GraphicsContext.h"

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;
using uitest::pixelIs;

namespace {

class EventItemPaintingTest : public ItemFixture {
protected:
    // The drawing in a flipped view of the size, scale pixels per point.
    static QImage render(const QString& name, const Size& size, double scale, const std::function<void(ItemCanvas&)>& draw,
                         const std::optional<Color>& background = Color::whiteColor(), bool printing = false)
    {
        const auto view = std::make_shared<ItemCanvas>(Rect(Point(), size), draw, printing);
        const QImage image = view->renderToImage(view->bounds(), scale, background);
        uitest::savePNG(image, name);
        return image;
    }

    static int red(const QImage& image, int x, int y) { return image.pixelColor(x, y).red(); }

    // Every pixel is white: nothing was drawn.
    static bool isBlank(const QImage& image)
    {
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
        return true;
    }

    const Color blue{0.2, 0.4, 0.8};
    // Its unselected fill (towards white by 0.25) at alpha 0.6666 over white.
    const Color blueOverWhite{1 - 0.6666 * 0.6, 1 - 0.6666 * 0.45, 1 - 0.6666 * 0.15};
    const Color selectionOutline{0.568, 0.668, 0.8};
    const Color lightGray = Color::lightGrayColor();
};

TEST_F(EventItemPaintingTest, AWholeItemIsARoundedRectangle)
{
    EventItem item;
    item.setBackgroundColor(blue);
    item.setDrawBorder(false);
    const QImage image = render(QStringLiteral("item-whole"), Size(120, 60), 1, [&](ItemCanvas&) {
        item.drawEventItemFrame(Rect(10, 10, 100, 40), false, true, 1, false, 1.0);
    });
    // Radius 5: the corner pixel lies outside the curve, the one two in lies inside.
    for (const Point& corner : {Point(10, 10), Point(109, 10), Point(10, 49), Point(109, 49)})
        EXPECT_TRUE(pixelIs(image, int(corner.x), int(corner.y), Color::whiteColor())) << corner.x << ", " << corner.y;
    for (const Point& inside : {Point(12, 12), Point(107, 12), Point(12, 47), Point(107, 47), Point(60, 30)})
        EXPECT_TRUE(pixelIs(image, int(inside.x), int(inside.y), blueOverWhite, 3)) << inside.x << ", " << inside.y;
    EXPECT_TRUE(pixelIs(image, 60, 9, Color::whiteColor()));
    EXPECT_TRUE(pixelIs(image, 60, 50, Color::whiteColor()));
}

// At 4 pixels per point: a selected outline of width 0.5 is inset by 1
// point, one of width 2 by 2 points; an unselected one is not inset.
TEST_F(EventItemPaintingTest, TheSelectedOutlineIsInsetByItsWidthButAtLeastOnePoint)
{
    struct Case {
        const char* name;
        bool selected;
        double width;
        int firstColumn;  // the stroked pixel columns of the left edge
        int lastColumn;
        Color color;
    };
    const Case cases[] = {
        {"selected-0.5", true, 0.5, 43, 44, selectionOutline},    // x 10.75 ... 11.25
        {"selected-2", true, 2, 44, 51, selectionOutline},        // x 11 ... 13
        {"unselected-2", false, 2, 36, 43, Color::lightGrayColor()},  // x 9 ... 11
    };
    for (const Case& c : cases) {
        EventItem item;
        const QImage image = render(QStringLiteral("item-outline-%1").arg(QString::fromLatin1(c.name)), Size(120, 60), 4,
                                    [&](ItemCanvas&) { item.drawEventItemFrame(Rect(10, 10, 100, 40), c.selected, false, c.width, false, 1.0); });
        const int row = 30 * 4;
        EXPECT_TRUE(pixelIs(image, c.firstColumn - 1, row, Color::whiteColor())) << c.name;
        EXPECT_TRUE(pixelIs(image, c.firstColumn, row, c.color, 3)) << c.name;
        EXPECT_TRUE(pixelIs(image, c.lastColumn, row, c.color, 3)) << c.name;
        EXPECT_TRUE(pixelIs(image, c.lastColumn + 1, row, Color::whiteColor())) << c.name;
    }

    // Nothing is stroked without width, and an unselected item without border has no outline.
    EventItem item;
    const QImage none = render(QStringLiteral("item-outline-none"), Size(120, 60), 1, [&](ItemCanvas&) {
        item.drawEventItemFrame(Rect(10, 10, 100, 40), true, false, 0, false, 1.0);
        item.setDrawBorder(false);
        item.drawEventItemFrame(Rect(10, 10, 100, 40), false, false, 2, false, 1.0);
    });
    EXPECT_TRUE(isBlank(none));
}

TEST_F(EventItemPaintingTest, TheUnselectedFillIsAlwaysTwoThirdsOpaque)
{
    struct Case {
        bool selected;
        double alpha;
        int pixelAlpha;
    };
    for (const Case& c : {Case{false, 1.0, 170}, Case{false, 0.2, 170}, Case{true, 1.0, 255}, Case{true, 0.5, 128}}) {
        EventItem item;
        item.setBackgroundColor(blue);
        const QImage image = render(QStringLiteral("item-alpha"), Size(60, 40), 1, [&](ItemCanvas&) {
            item.drawEventItemFrame(Rect(5, 5, 50, 30), c.selected, true, 0, false, c.alpha);
        }, std::nullopt);
        EXPECT_NEAR(image.pixelColor(30, 20).alpha(), c.pixelAlpha, 2) << c.selected << " " << c.alpha;
    }
}

TEST_F(EventItemPaintingTest, ADropShadowFallsUnderSelectedAndShadowedItemsOnly)
{
    struct Case {
        const char* name;
        bool selected;
        bool drawShadow;
        bool shadowFlag;
        bool shadow;
    };
    const Case cases[] = {
        {"selected", true, false, true, true},
        {"shadowed", false, true, true, true},
        {"plain", false, false, true, false},
        {"selected-without-flag", true, false, false, false},
    };
    for (const Case& c : cases) {
        EventItem item;
        item.setBackgroundColor(blue);
        item.setSelected(c.selected);
        item.setDrawShadow(c.drawShadow);
        const QImage image = render(QStringLiteral("item-shadow-%1").arg(QString::fromLatin1(c.name)), Size(120, 80), 1,
                                    [&](ItemCanvas&) {
                                        item.drawEventItemFrame(Rect(20, 20, 60, 20), c.selected, true, 1, c.shadowFlag, 1.0);
                                        // The shadow is off again for what follows.
                                        Color::blackColor().set();
                                        platform::BezierPath::fillRect(Rect(95, 20, 10, 10));
                                    });
        // Two points under the bottom edge, in the middle.
        EXPECT_EQ(red(image, 50, 42) < 235, c.shadow) << c.name << ": " << red(image, 50, 42);
        EXPECT_TRUE(pixelIs(image, 100, 33, Color::whiteColor(), 0)) << c.name << ": no shadow under a later fill";
        // The area to redraw holds the item and its shadow's strong part.
        const Rect area = item.drawRectForRect(Rect(20, 20, 60, 20), c.selected);
        EXPECT_EQ(area, c.selected || c.drawShadow ? Rect(17, 17, 69, 29) : Rect(20, 20, 60, 20)) << c.name;
    }
    // The selected shadow is stronger.
    EventItem selected, shadowed;
    selected.setSelected(true);
    shadowed.setDrawShadow(true);
    const auto darkness = [&](EventItem& item) {
        const QImage image = render(QStringLiteral("item-shadow-strength"), Size(120, 80), 1, [&](ItemCanvas&) {
            item.drawEventItemFrame(Rect(20, 20, 60, 20), item.isSelected(), true, 1, true, 1.0);
        });
        return red(image, 50, 43);
    };
    EXPECT_LT(darkness(selected), darkness(shadowed));
}

TEST_F(EventItemPaintingTest, TheBackgroundOfAnInsetRectIsFilledAndNeverStroked)
{
    EventItem item;
    item.setBackgroundColor(blue);
    const QImage image = render(QStringLiteral("item-background-inset"), Size(120, 40), 1, [&](ItemCanvas&) {
        item.drawEventItemBackground(Rect(10, 10, 100, 20), Point(1, 1), 1.0, 1, false, false);
    });
    // Filled: origin (11, 11), size 96 x 16; the edges have the fill's colour.
    for (const Point& in : {Point(11, 18), Point(106, 18), Point(50, 11), Point(50, 26)})
        EXPECT_TRUE(pixelIs(image, int(in.x), int(in.y), blueOverWhite, 3)) << in.x << ", " << in.y;
    for (const Point& out : {Point(10, 18), Point(107, 18), Point(50, 10), Point(50, 27)})
        EXPECT_TRUE(pixelIs(image, int(out.x), int(out.y), Color::whiteColor(), 0)) << out.x << ", " << out.y;

    // Without a background only a selected whole item, or a selected bordered piece, is filled.
    struct Case {
        const char* name;
        bool selected;
        bool middlePiece;
        bool border;
        bool filled;
    };
    const Case cases[] = {
        {"unselected", false, false, true, false},
        {"selected", true, false, false, true},
        {"selected piece", true, true, false, false},
        {"selected bordered piece", true, true, true, true},
    };
    for (const Case& c : cases) {
        EventItem plain;
        plain.setBackgroundColor(blue);
        plain.setDrawBackground(false);
        plain.setDrawBorder(c.border);
        if (c.middlePiece)
            plain.setFollowUpStarts(true, false);
        const QImage drawn = render(QStringLiteral("item-background-switch"), Size(120, 40), 1, [&](ItemCanvas&) {
            plain.drawEventItemBackground(Rect(10, 10, 100, 20), Point(), 1.0, 1, c.selected, false);
        });
        EXPECT_EQ(red(drawn, 50, 20) < 250, c.filled) << c.name;
    }
}

// Pieces of a multi-day item, outlined (width 1) at 4 pixels per point in
// the rect x 10 ... 70 from y 10: the left edge's stroke covers columns
// 38 ... 41, the right edge's 278 ... 281. An unselected piece without border
// is not stroked (the last piece still has its outline for the fill).
TEST_F(EventItemPaintingTest, PiecesOfAMultiDayItemStayOpenTowardsTheirNeighbours)
{
    enum Piece { First, Middle, Last };
    struct Case {
        const char* name;
        Piece piece;
        double height;
        bool border;
        // Whether the left and right edges are stroked at 5 and at 17 points
        // below the top, and the top edge in the middle.
        bool left5, left17, right5, right17, top;
    };
    const Case cases[] = {
        {"last-21", Last, 21, true, false, true, true, true, true},
        {"last-20", Last, 20, true, false, false, true, true, true},
        {"last-21-no-border", Last, 21, false, false, false, false, false, false},
        {"first-21", First, 21, true, true, true, false, true, true},
        {"first-20", First, 20, true, true, true, false, false, true},
        {"middle-21", Middle, 21, true, true, true, true, true, true},
        {"middle-20", Middle, 20, true, true, true, true, true, true},
        {"first-21-no-border", First, 21, false, false, false, false, false, false},
        {"middle-21-no-border", Middle, 21, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EventItem item;
        item.setDrawBorder(c.border);
        if (c.piece == First)
            item.setFollowUpStarts(true, true);
        else if (c.piece == Middle)
            item.setFollowUpStarts(true, false);
        else
            item.setFollowUpEnds(true, true);
        EXPECT_EQ(bool(item.bezierPathWithItemFrame(Rect(10, 10, 60, c.height), false, 1)), c.border || c.piece == Last)
            << c.name;
        const QImage image = render(QStringLiteral("item-piece-%1").arg(QString::fromLatin1(c.name)), Size(80, 40), 4,
                                    [&](ItemCanvas&) { item.drawEventItemFrame(Rect(10, 10, 60, c.height), false, false, 1, false, 1.0); });
        const auto stroked = [&](int x, int y) { return red(image, x, y) < 250; };
        EXPECT_EQ(stroked(40, 4 * 15), c.left5) << c.name << ": left, 5 below the top";
        EXPECT_EQ(stroked(40, 4 * 27), c.left17) << c.name << ": left, 17 below the top";
        EXPECT_EQ(stroked(279, 4 * 15), c.right5) << c.name << ": right, 5 below the top";
        EXPECT_EQ(stroked(279, 4 * 27), c.right17) << c.name << ": right, 17 below the top";
        EXPECT_EQ(stroked(160, 39), c.top) << c.name << ": top";
    }
}

// A tip rectangle 40 x 20 at (20, 20): background, the item's 16 x 16 image
// at (x + 12, y + 3) when bordered (y + 2 when not), outline.
TEST_F(EventItemPaintingTest, ATipRectangleShowsTheItemImageInItsMiddle)
{
    const auto item = itemNamed(QStringLiteral("Team meeting"));
    item->setTipRect(Rect(20, 20, 40, 20));
    const Color imageBlue(0x2f / 255.0, 0x6f / 255.0, 0xd6 / 255.0);
    for (bool bordered : {true, false}) {
        const QImage image = render(QStringLiteral("item-tip-%1").arg(bordered ? "bordered" : "plain"), Size(80, 60), 1,
                                    [&](ItemCanvas& view) { item->drawTipRectInView(&view, bordered); });
        const int top = bordered ? 23 : 22;
        // The image's marked day: columns 5 ... 7 and rows 8 ... 10 of the image, on its white sheet.
        EXPECT_TRUE(pixelIs(image, 32 + 5, top + 8, imageBlue)) << bordered;
        EXPECT_TRUE(pixelIs(image, 32 + 7, top + 10, imageBlue)) << bordered;
        EXPECT_TRUE(pixelIs(image, 32 + 4, top + 8, Color::whiteColor())) << bordered;
        EXPECT_TRUE(pixelIs(image, 32 + 6, top + 7, Color::whiteColor())) << bordered;
        EXPECT_TRUE(pixelIs(image, 32 + 6, top + 11, Color::whiteColor())) << bordered;
    }

    // Printed, the outline is 1 point wide and opaque; on screen half a point at 0.9.
    const auto edge = [&](bool printing) {
        const QImage image = render(QStringLiteral("item-tip-%1").arg(printing ? "printed" : "screen"), Size(80, 60), 1,
                                    [&](ItemCanvas& view) { item->drawTipRectInView(&view, true); }, Color::whiteColor(), printing);
        return red(image, 20, 30);
    };
    EXPECT_LT(edge(true), edge(false));

    // A tip without width draws nothing.
    item->setTipRect(Rect(20, 20, 0, 20));
    const QImage empty = render(QStringLiteral("item-tip-empty"), Size(80, 60), 1,
                                [&](ItemCanvas& view) { item->drawTipRectInView(&view, true); });
    EXPECT_TRUE(isBlank(empty));
}

} // namespace
