/*
 * Checks colours, paths, fills, shadows and images by drawing into a QImage and reading the pixels
 * back. Tests of plain behaviour draw through drawn(), which renders a throwaway view, and look at
 * single pixels. Those for kept pictures, unscaled images and translucent fills paint the same
 * scene by two routes, through the code under test and directly, and compare the whole images,
 * either exactly or within 2 levels a channel. The default line width and the named images are
 * shared state, so a test that changes them puts them back.
 */
#include "platform/ui/BezierPath.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace platform;
using uitest::pixelIs;

namespace {

// Draws f into a white image of w × h in unflipped (or flipped) coordinates.
QImage drawn(int w, int h, bool flipped, const std::function<void()>& f)
{
    // A view whose whole drawing is the given function, so that the function runs as a drawRect
    // does, with a current GraphicsContext in the wanted orientation.
    struct Canvas : View {
        bool flipped;
        std::function<void()> f;
        Canvas(const Rect& r, bool fl, std::function<void()> fn) : View(r), flipped(fl), f(std::move(fn)) {}
        bool isFlipped() const override { return flipped; }
        void drawRect(const Rect&) override { f(); }
    };
    auto canvas = std::make_shared<Canvas>(Rect(0, 0, w, h), flipped, f);
    // Rendering at scale 1 makes a point a pixel. It is done before the function returns, so
    // callers may capture their locals by reference.
    return canvas->renderToImage(canvas->bounds(), 1.0, Color::whiteColor());
}

TEST(Colors, ArithmeticAndNames)
{
    struct Case {
        const char* what;
        Color actual;
        Color expected;
    };
    const Color grey = Color::white(0.5);
    // Blending moves each part, alpha included, by the fraction: a quarter of the way from clear
    // to red gives 0.25 red at 0.25 alpha. From grey 0.5, highlighting goes half of the way to 1,
    // which is 0.75, and shadowing half of the way to 0, which is 0.25.
    const Case cases[] = {
        {"blend halfway", Color::blackColor().blendedWithFraction(0.5, Color::whiteColor()), Color(0.5, 0.5, 0.5)},
        {"blend takes alpha along", Color::clearColor().blendedWithFraction(0.25, Color::redColor()), Color(0.25, 0, 0, 0.25)},
        {"highlight towards white", grey.highlightWithLevel(0.5), Color(0.75, 0.75, 0.75)},
        {"shadow towards black", grey.shadowWithLevel(0.5), Color(0.25, 0.25, 0.25)},
        {"alpha", Color::redColor().withAlphaComponent(0.3), Color(1, 0, 0, 0.3)},
        {"named with Color", *Color::named(QStringLiteral("lightGrayColor")), Color::lightGrayColor()},
        {"named without", *Color::named(QStringLiteral("selectedControl")), Color::selectedControlColor()},
    };
    for (const Case& c : cases) {
        // The parts come from floating-point arithmetic, so they are held to a tiny tolerance
        // instead of equality.
        EXPECT_NEAR(c.actual.redComponent(), c.expected.redComponent(), 1e-9) << c.what;
        EXPECT_NEAR(c.actual.greenComponent(), c.expected.greenComponent(), 1e-9) << c.what;
        EXPECT_NEAR(c.actual.blueComponent(), c.expected.blueComponent(), 1e-9) << c.what;
        EXPECT_NEAR(c.actual.alphaComponent(), c.expected.alphaComponent(), 1e-9) << c.what;
    }
    // An unknown name gives an empty result, not some default colour.
    EXPECT_FALSE(Color::named(QStringLiteral("no such colour")));
    // 0.5 lies between two 8-bit steps, at 127.5 of 255, so the way back cannot give exactly 0.5.
    // The colours are therefore compared as RGBColor, where converting a second time must change
    // nothing.
    EXPECT_EQ(Color::fromRGBColor(Color(1, 0.5, 0).toRGBColor()).toRGBColor(), Color(1, 0.5, 0).toRGBColor());
}

TEST(Drawing, FillsCopyOrBlend)
{
    const QImage image = drawn(40, 10, false, [] {
        GraphicsContext& context = GraphicsContext::current();
        Color(0, 0, 1, 0.5).set();
        context.fillRect(Rect(0, 0, 20, 10));  // copy: the pixels become half-transparent blue
        // Mixes half blue into the white below: red and green become 0.5 * 0 + 0.5 * 1 = 0.5, and
        // blue stays 1.
        context.fillRect(Rect(20, 0, 20, 10), CompositingOperation::SourceOver);
        Color::redColor().set();
        // The frame lies inside its rect, 2 wide: columns 30 and 31 at the left and rows 0 and 1
        // at the top. Pixel (35, 5) is within it and keeps the blend painted before.
        context.frameRect(Rect(30, 0, 10, 10), 2);
    });
    EXPECT_TRUE(pixelIs(image, 5, 5, Color(0, 0, 1, 0.5), 3)) << "copied: half-transparent pixels";
    EXPECT_TRUE(pixelIs(image, 25, 5, Color(0.5, 0.5, 1), 3)) << "blended over white";
    EXPECT_TRUE(pixelIs(image, 30, 5, Color::redColor())) << "frame's left side";
    EXPECT_TRUE(pixelIs(image, 35, 1, Color::redColor())) << "frame's top side";
    EXPECT_TRUE(pixelIs(image, 35, 5, Color(0.5, 0.5, 1), 3)) << "inside the frame";
}

TEST(Drawing, PathsDashesAndTheSharedDefaultLineWidth)
{
    // Tangent arcs: a rounded corner keeps clear of the corner itself.
    BezierPath corner;
    corner.moveToPoint(Point(0, 0));
    // The arc of radius 5 leaves the first side at (5, 0), turns about (5, 5) and ends on the
    // second side at (10, 5), which becomes the current point.
    corner.appendArcFromPoint(Point(10, 0), Point(10, 10), 5);
    EXPECT_NEAR(corner.currentPoint().x, 10, 1e-9);
    EXPECT_NEAR(corner.currentPoint().y, 5, 1e-9);
    BezierPath straight;
    straight.moveToPoint(Point(0, 0));
    straight.appendArcFromPoint(Point(10, 0), Point(20, 0), 5);
    EXPECT_EQ(straight.currentPoint(), Point(10, 0)) << "points in a line give a line to the first";
    const BezierPath oval = BezierPath::withOvalInRect(Rect(0, 0, 20, 10));
    EXPECT_TRUE(oval.containsPoint(Point(10, 5)));
    // Inside the bounds but outside the oval: from the centre (10, 5), (9 / 10)² + (4 / 5)² = 0.81
    // + 0.64, which is more than 1.
    EXPECT_FALSE(oval.containsPoint(Point(1, 1)));
    EXPECT_NEAR(oval.bounds().width(), 20, 1e-9);

    // The default width is shared by paths everywhere, so it is noted here and put back after the
    // drawing; otherwise later tests would stroke 6 wide. The checks in between are EXPECTs, which
    // carry on after a failure, so the restoring line is still reached.
    const double before = BezierPath::defaultLineWidth();
    BezierPath::setDefaultLineWidth(6);
    BezierPath own;
    own.setLineWidth(1);
    const QImage image = drawn(60, 40, false, [&] {
        Color::blackColor().set();
        // A stroke is centred on its line: 6 wide at x 10 it covers 7 to 13, which takes in pixel
        // 8.
        BezierPath::strokeLineFromPoint(Point(10, 0), Point(10, 40));  // default width 6
        own.moveToPoint(Point(30, 0));
        own.lineToPoint(Point(30, 40));
        own.stroke();
        BezierPath dashed;
        dashed.setLineWidth(2);
        // The lengths are in points, unlike a QPen's dash pattern, which counts in pen widths.
        // From x 40 the dash ends at 44, the gap at 48 and the next dash at 52. Counted in widths
        // of 2, the first dash would run to 48 and ink pixel 46, which has to stay white.
        dashed.setLineDash({4, 4});
        dashed.moveToPoint(Point(40, 20));
        dashed.lineToPoint(Point(60, 20));
        dashed.stroke();
    });
    BezierPath::setDefaultLineWidth(before);
    EXPECT_TRUE(pixelIs(image, 8, 20, Color::blackColor())) << "inside the 6-wide line";
    EXPECT_TRUE(pixelIs(image, 33, 20, Color::whiteColor())) << "the 1-wide line is narrow";
    EXPECT_TRUE(pixelIs(image, 42, 20, Color::blackColor())) << "a dash";
    EXPECT_TRUE(pixelIs(image, 46, 20, Color::whiteColor())) << "a gap";
    EXPECT_TRUE(pixelIs(image, 50, 20, Color::blackColor())) << "the next dash";
}

TEST(Drawing, ASharpTurnBeyondTheMiterLimitIsBevelled)
{
    // Down from (10, 30) to (10, 10) and back to (10, 20): a turn of 180
    // degrees. A right angle keeps its miter.
    const QImage image = drawn(40, 40, true, [] {
        Color::blackColor().set();
        BezierPath back;
        back.setLineWidth(2);
        back.moveToPoint(Point(10, 30));
        back.lineToPoint(Point(10, 10));
        // The sides of the stroke run parallel at this turn and never meet, so a miter would have
        // no end. With the join cut off, nothing may reach row 7, which lies 3 above the turn.
        back.lineToPoint(Point(10, 20));
        back.stroke();
        BezierPath corner;
        corner.setLineWidth(4);
        corner.moveToPoint(Point(20, 10));
        corner.lineToPoint(Point(30, 10));
        // The outer sides of the 4 wide stroke meet at (32, 8), so pixel (31, 8) is the very tip
        // of the miter. A bevel, cut from (30, 8) to (32, 10), would leave it white.
        corner.lineToPoint(Point(30, 30));
        corner.stroke();
    });
    EXPECT_TRUE(pixelIs(image, 10, 12, Color::blackColor()));
    EXPECT_TRUE(pixelIs(image, 10, 7, Color::whiteColor())) << "no spike beyond the turn";
    EXPECT_TRUE(pixelIs(image, 31, 8, Color::blackColor())) << "the right angle's mitred corner";
}

// Filled and stroked paths are painted from pictures kept by shape: wherever
// a shape stands within a pixel, at an even scale or flipped, the first time
// or from the kept picture, they look as Qt paints the path itself.
TEST(Drawing, KeptPathPicturesPaintAsThePathItself)
{
    struct Case {
        const char* name;
        double x, y, scale;
        bool flipped;
        double lineWidth;  // 0: a fill
    };
    // Places and scales are picked so that edges fall at different points within device pixels. At
    // twice the size, x 10.3 starts at 20.6; flipped at one and a half, y 10.5 lands at 100 -
    // 15.75 = 84.25.
    const Case cases[] = {
        {"fill on whole pixels", 10, 10, 1, false, 0},
        {"fill within pixels", 10.25, 10.5, 1, false, 0},
        {"fill at twice the size", 10.3, 10.75, 2, false, 0},
        {"fill flipped", 10.5, 10.25, 1, true, 0},
        {"thin stroke", 10.5, 10.25, 1, false, 0.5},
        {"stroke at twice the size", 10.3, 10.6, 2, false, 1.5},
        {"stroke flipped at one and a half", 10.5, 10.5, 1.5, true, 1},
    };
    // Translucent, so that a part painted twice, or an edge with the wrong coverage, shows in the
    // pixels.
    const QColor color = QColor::fromRgbF(0.2f, 0.4f, 0.8f, 0.7f);
    for (const Case& c : cases) {
        QPainterPath path;
        path.addRoundedRect(QRectF(c.x, c.y, 40, 20), 5, 5);
        // Paints the case once on a fresh image: with plain QPainter calls when direct, otherwise
        // through the context, both under the same transform.
        const auto paint = [&](bool direct) {
            QImage image(140, 100, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            GraphicsContext context(painter);
            // Flipping maps y to 100 - scale * y, which keeps the shape inside the 100 high image.
            painter.translate(0, c.flipped ? 100 : 0);
            painter.scale(c.scale, c.flipped ? -c.scale : c.scale);
            const QPen pen(color, c.lineWidth);
            if (direct && c.lineWidth > 0)
                painter.strokePath(path, pen);
            else if (direct)
                painter.fillPath(path, color);
            else if (c.lineWidth > 0)
                context.strokePath(path, pen);
            else {
                context.setFillColor(Color::fromQt(color));
                context.fillPath(path);
            }
            // The painter has to finish with the image before it is handed to the caller.
            painter.end();
            return image;
        };
        const QImage reference = paint(true);
        // The first round may have to make the picture and the second can take the kept one, so
        // both are compared with Qt's.
        for (int round = 1; round <= 2; ++round) {
            const QImage kept = paint(false);
            int largest = 0;
            for (int x = 0; x < kept.width(); ++x)
                for (int y = 0; y < kept.height(); ++y) {
                    const QColor a = reference.pixelColor(x, y), b = kept.pixelColor(x, y);
                    // The image starts out opaque and stays so under blending, which is why alpha
                    // is left out. The worst channel of the worst pixel counts, and 2 levels of
                    // 255 leave room for rounding.
                    largest = std::max({largest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                        std::abs(a.blue() - b.blue())});
                }
            EXPECT_LE(largest, 2) << c.name << ", drawing " << round;
        }
    }
}

// A drawing kept as a picture looks as the drawing itself wherever it stands
// within a pixel, scaled or flipped; a drawing its owner says changed is
// painted directly and kept again when it comes again the same; a picture is
// made again where it would stand elsewhere within a pixel, and not when only
// moved by whole pixels.
TEST(Drawing, KeptPicturesPaintAsTheDrawingAndAreMadeAgainOnlyWhenTheyMust)
{
    struct Case {
        const char* name;
        double x, y, scale;
        bool flipped;
    };
    const Case cases[] = {
        {"on whole pixels", 10, 10, 1, false},
        {"within pixels", 10.25, 10.5, 1, false},
        {"at twice the size", 10.3, 10.75, 2, false},
        {"flipped at one and a half", 10.5, 10.25, 1.5, true},
        // Taller than the bands a picture is painted in.
        {"at two and a half times the size", 1.2, 0.6, 2.5, false},
    };
    // The shape spans 4 to 44 across and 4 to 24 down, so these bounds leave room for its shadow:
    // 4 at the left and top, 6 at the right and bottom.
    const Rect bounds(0, 0, 50, 30);
    const auto drawing = [&] {
        GraphicsContext& context = GraphicsContext::current();
        QPainterPath shape;
        shape.addRoundedRect(QRectF(4, 4, 40, 20), 5, 5);
        context.setShadow(Shadow{Size(0, -2), 4, Color(0, 0, 0, 0.5)});
        context.setFillColor(Color(0.2, 0.4, 0.8, 0.7));
        context.fillPath(shape);
        // Taken off before the stroke, which would otherwise cast a second shadow over the fill.
        context.setShadow(std::nullopt);
        context.strokePath(shape, QPen(QColor(20, 40, 60), 1));
    };
    for (const Case& c : cases) {
        // A new picture for each case, so that the first drawing below has nothing to reuse.
        KeptPicture picture;
        // where: the drawing's place in device pixels beyond the case's own.
        const auto paint = [&](bool keep, bool same, const QPointF& where) {
            QImage image(140, 100, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(230, 240, 220));
            QPainter painter(&image);
            GraphicsContext context(painter);
            context.setFlipped(c.flipped);
            // Applied before the scale, where counts in device pixels, while the case's own x and
            // y, applied after it, are scaled.
            painter.translate(where.x(), c.flipped ? 100 + where.y() : where.y());
            painter.scale(c.scale, c.flipped ? -c.scale : c.scale);
            painter.translate(c.x, c.y);
            // What a caller does: directly where the picture is refused.
            if (!keep || !context.drawKeptPicture(picture, bounds, same, drawing))
                drawing();
            painter.end();
            return image;
        };
        // Compares each pixel of a with the one at shift from it in b, and returns the largest
        // difference in a channel. Where the shift leads outside b, the background colour is used,
        // since no drawing reaches there.
        const auto largestDifference = [](const QImage& a, const QImage& b, const QPoint& shift) {
            int largest = 0;
            for (int x = 0; x < a.width(); ++x)
                for (int y = 0; y < a.height(); ++y) {
                    const QPoint moved(x + shift.x(), y + shift.y());
                    const QColor p = a.pixelColor(x, y);
                    const QColor q = b.rect().contains(moved) ? b.pixelColor(moved) : QColor(230, 240, 220);
                    largest = std::max({largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                        std::abs(p.blue() - q.blue())});
                }
            return largest;
        };
        const QImage direct = paint(false, true, QPointF());
        // paint() falls back to drawing directly when the picture is refused, so matching pixels
        // alone would not prove that one was used. This count does. It is static and runs on
        // through the cases, so only its growth from here is compared.
        const quint64 made = KeptPicture::picturesMade();
        EXPECT_LE(largestDifference(direct, paint(true, true, QPointF()), QPoint()), 2) << c.name << ", made";
        EXPECT_LE(largestDifference(direct, paint(true, true, QPointF()), QPoint()), 2) << c.name << ", kept";
        // Two drawings but one picture: the second must have reused what the first made.
        EXPECT_EQ(KeptPicture::picturesMade(), made + 1) << c.name;
        // Moved by whole pixels: the same picture, moved.
        EXPECT_LE(largestDifference(direct, paint(true, true, QPointF(3, 2)), QPoint(3, 2)), 2) << c.name << ", moved";
        // A move by (3, 2) leaves the scale and the place within the pixel as they were, so the
        // count must not grow.
        EXPECT_EQ(KeptPicture::picturesMade(), made + 1) << c.name;
        // Changed: painted directly and forgotten; the same drawing again is kept again.
        EXPECT_LE(largestDifference(direct, paint(true, false, QPointF()), QPoint()), 0) << c.name << ", changed";
        // The drawing was painted directly this time, which is why the difference allowed above is
        // 0 and not 2. The old picture must be gone, or a later call could show outdated content.
        EXPECT_FALSE(picture.isKept()) << c.name;
        EXPECT_EQ(KeptPicture::picturesMade(), made + 1) << c.name;
        paint(true, true, QPointF());
        // The place is the same as before the change, yet a second picture is needed because the
        // first was dropped.
        EXPECT_EQ(KeptPicture::picturesMade(), made + 2) << c.name;
        // Moved within a pixel: made again at once.
        const QImage shifted = paint(true, true, QPointF(0.5, 0));
        // Half a device pixel changes how much of each edge pixel is covered, so the picture made
        // just before cannot serve.
        EXPECT_EQ(KeptPicture::picturesMade(), made + 3) << c.name;
        // The reference is painted at the same half pixel, as the edges of the unshifted one
        // differ.
        EXPECT_LE(largestDifference(paint(false, true, QPointF(0.5, 0)), shifted, QPoint()), 2) << c.name << ", shifted";
    }
}

// Images drawn unscaled take Qt's direct blend: the pixels come out exactly
// as Qt's smooth drawing gives them, whole or in part, at an opacity, under
// clips, on an opaque target and moved within a pixel; scaled it is Qt's.
TEST(Drawing, UnscaledImagesPaintAsQtDrawsThem)
{
    // Premultiplied pixels of every alpha, transparent and opaque ones among them.
    QImage image(70, 130, QImage::Format_ARGB32_Premultiplied);
    // The fixed seed gives the same pixels in every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = (x + y) % 5 == 0 ? 0 : (x * y) % 7 == 0 ? 255 : int(random() % 256);
            // In a premultiplied format no colour part may exceed the alpha: at alpha 100 each
            // part is 0 to 100, and at alpha 0 all parts are 0.
            const auto part = [&] { return a ? int(random() % unsigned(a + 1)) : 0; };
            image.setPixel(x, y, qRgba(part(), part(), part(), a));
        }
    struct Case {
        const char* name;
        QPointF translation;
        QRectF target, source;
        double opacity;
        QImage::Format format;
        int clip;  // 0 none, 1 a rect, 2 two rects
    };
    const QRectF whole(0, 0, 70, 130);
    // Unscaled means that target and source have the same size, such as 40 by 100 for the part.
    // The last case halves 70 by 130 to 35 by 65.
    const Case cases[] = {
        {"whole", QPointF(3, 5), QRectF(7, 2, 70, 130), whole, 1, QImage::Format_ARGB32_Premultiplied, 0},
        {"a part", QPointF(-2, 4), QRectF(10, 10, 40, 100), QRectF(20, 15, 40, 100), 1, QImage::Format_ARGB32_Premultiplied, 0},
        {"half opaque", QPointF(0, 0), QRectF(5, 5, 70, 130), whole, 0.5, QImage::Format_ARGB32_Premultiplied, 0},
        {"clipped by a rect", QPointF(1, 1), QRectF(5, 5, 70, 130), whole, 1, QImage::Format_ARGB32_Premultiplied, 1},
        {"clipped by two rects", QPointF(1, 1), QRectF(5, 5, 70, 130), whole, 1, QImage::Format_ARGB32_Premultiplied, 2},
        {"onto an opaque target", QPointF(2, 0), QRectF(5, 8, 70, 130), whole, 1, QImage::Format_RGB32, 0},
        {"within a pixel", QPointF(0.5, 0.25), QRectF(5, 5, 70, 130), whole, 1, QImage::Format_ARGB32_Premultiplied, 0},
        {"scaled", QPointF(0, 0), QRectF(5, 5, 35, 65), whole, 1, QImage::Format_ARGB32_Premultiplied, 0},
    };
    for (const Case& c : cases) {
        const auto paint = [&](bool ours) {
            QImage target(100, 150, c.format);
            target.fill(QColor(200, 120, 40));
            QPainter painter(&target);
            // Made for both routes: wrapping the painter turns on smooth image drawing, which a
            // new QPainter does not have, and the reference needs it too.
            GraphicsContext context(painter);
            painter.setOpacity(c.opacity);
            if (c.clip == 1)
                painter.setClipRect(QRect(12, 20, 50, 90));
            // These rects cover rows 20 to 59 and 70 to 129, so they stay apart and the clip
            // cannot be taken as a single rect.
            if (c.clip == 2)
                painter.setClipRegion(QRegion(12, 20, 50, 40) + QRegion(30, 70, 60, 60));
            // Comes after the clip, which therefore stays in device pixels while the image moves
            // beneath it.
            painter.translate(c.translation);
            if (ours)
                GraphicsContext::drawImage(painter, c.target, image, c.source);
            else
                painter.drawImage(c.target, image, c.source);
            // Drawing an image must leave the hint set, or whatever is painted next would lose its
            // smoothing.
            EXPECT_TRUE(painter.testRenderHint(QPainter::SmoothPixmapTransform)) << c.name;
            painter.end();
            return target;
        };
        // Whole images are compared with no tolerance, unlike the kept pictures above.
        EXPECT_EQ(paint(true), paint(false)) << c.name;
    }
}

// Fills in a colour that is not opaque come out exactly as Qt paints them,
// large or small, within pixels, scaled and flipped, under a clip, over the
// shadow they cast and as rect fills.
TEST(Drawing, TranslucentFillsPaintAsQtPaintsThem)
{
    struct Case {
        const char* name;
        QRectF shape;
        double scale;
        bool flipped;
        bool clipped;
        bool rect;
        bool shadow;
    };
    // Edges at places like 10.3 cover their pixels only in part, so the fill's alpha of 0.7 meets
    // partial coverage there, where rounding would differ first.
    const Case cases[] = {
        {"a tall shape", QRectF(10.3, 10.6, 150, 220), 1, false, false, false, false},
        {"a small shape", QRectF(10.5, 10.25, 40, 60), 1, false, false, false, false},
        {"scaled and flipped", QRectF(4.3, 5.6, 90, 120), 2, true, false, false, false},
        {"under a clip", QRectF(10.3, 10.6, 150, 220), 1, false, true, false, false},
        {"over its shadow", QRectF(10.3, 10.6, 150, 220), 1, false, false, false, true},
        {"a small shape over its shadow", QRectF(10.3, 10.6, 40, 60), 1, false, false, false, true},
        {"a rect", QRectF(10.3, 10.6, 150, 220), 1, false, false, true, false},
        {"a rect scaled, flipped and clipped", QRectF(4.3, 5.6, 90, 120), 1.5, true, true, true, false},
        {"a rect over its shadow", QRectF(10.3, 10.6, 150, 220), 1, false, false, true, true},
        {"a rect scaled and flipped over its shadow", QRectF(4.3, 5.6, 90, 120), 1.5, true, false, true, true},
    };
    const QColor color = QColor::fromRgbF(0.2f, 0.4f, 0.8f, 0.7f);
    const Shadow shadow{Size(0, -2), 4, Color(0, 0, 0, 0.5)};
    for (const Case& c : cases) {
        QPainterPath path;
        path.addRoundedRect(c.shape, 5, 5);
        // Paints the case through the context's own fills or, when direct, with Qt's. QPainter has
        // no shadows, so for a shadowed case Qt's fill goes into a layer through context.draw(),
        // which casts one for it.
        const auto paint = [&](bool direct) {
            QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(230, 200, 100));
            QPainter painter(&image);
            GraphicsContext context(painter);
            if (c.clipped)
                painter.setClipRect(QRect(20, 30, 100, 120));
            // The clip was set before this transform, so it stays at the same device pixels and
            // cuts through the shape, also when scaled and flipped.
            painter.translate(0, c.flipped ? 300 : 0);
            painter.scale(c.scale, c.flipped ? -c.scale : c.scale);
            context.setFillColor(Color::fromQt(color));
            if (c.shadow)
                context.setShadow(shadow);
            // The context's rect fill has to name SourceOver, because fillRect copies by default
            // and would replace the background with translucent pixels instead of blending.
            if (direct && c.shadow)
                // The fill as Qt blends it, in a layer casting its shadow.
                context.draw(Rect::fromQt(c.rect ? c.shape : path.boundingRect()), CompositingOperation::SourceOver,
                             [&](QPainter& p) { c.rect ? p.fillRect(c.shape, color) : p.fillPath(path, color); });
            else if (direct && c.rect)
                painter.fillRect(c.shape, color);
            else if (direct)
                painter.fillPath(path, color);
            else if (c.rect)
                context.fillRect(Rect::fromQt(c.shape), CompositingOperation::SourceOver);
            else
                context.fillPath(path);
            painter.end();
            return image;
        };
        const QImage ours = paint(false), qt = paint(true);
        int largest = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = qt.pixel(x, y);
                largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            }
        // A layer blurs its own shadow, which may round apart from the one kept by shape.
        EXPECT_LE(largest, c.shadow ? 2 : 0) << c.name;
    }
}

// Where a picture would not paint the same, nothing is drawn or kept and the
// caller draws directly.
TEST(Drawing, KeptPicturesOnlyWhereTheyPaintTheSame)
{
    // Each case changes one thing in an otherwise fresh context, so a refusal can be put down to
    // that one thing.
    const struct {
        const char* name;
        std::function<void(GraphicsContext&)> set;
    } cases[] = {
        {"copying", [](GraphicsContext& c) { c.setCompositingOperation(CompositingOperation::Copy); }},
        {"with a shadow", [](GraphicsContext& c) { c.setShadow(Shadow{Size(1, -1), 2, Color::blackColor()}); }},
        {"fading", [](GraphicsContext& c) { c.painter().setOpacity(0.5); }},
        {"turned", [](GraphicsContext& c) { c.painter().rotate(10); }},
        {"switched off", [](GraphicsContext& c) { c.setKeepsPictures(false); }},
    };
    for (const auto& c : cases) {
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        GraphicsContext context(painter);
        c.set(context);
        KeptPicture picture;
        bool painted = false;
        // The refusal has to come before the drawing runs: on false the caller paints it directly,
        // and it would otherwise appear twice.
        EXPECT_FALSE(context.drawKeptPicture(picture, Rect(0, 0, 20, 20), true, [&] { painted = true; })) << c.name;
        EXPECT_FALSE(painted) << c.name;
        EXPECT_FALSE(picture.isKept()) << c.name;
    }
    // Printing: never a picture.
    QImage page(60, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    // Nothing else about this context differs from a plain one, so the refusal comes from the
    // false it is made with.
    GraphicsContext printing(painter, false);
    KeptPicture picture;
    EXPECT_FALSE(printing.drawKeptPicture(picture, Rect(0, 0, 20, 20), true, [] {}));
}

TEST(Drawing, AShadowFallsUnderEverythingDrawnWhileSet)
{
    // The shadow takes the image's shape but not its colour: beside these green pixels it has to
    // come out black.
    QImage pixels(10, 10, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::green);
    const auto image = std::make_shared<Image>(pixels);
    const QImage picture = drawn(80, 40, true, [&] {
        GraphicsContext& context = GraphicsContext::current();
        context.saveGraphicsState();
        // Without blur the shadow is solid with hard edges. The fill from 5 to 15 casts it from 8
        // to 18, so (16, 16) lies beyond the fill but within the shadow.
        Shadow{Size(3, -3), 0, Color::blackColor()}.set();
        Color::redColor().set();
        context.fillRect(Rect(5, 5, 10, 10), CompositingOperation::SourceOver);
        image->drawInRect(Rect(25, 5, 10, 10));
        // The shadow belongs to the saved state, so restoring takes it off again.
        context.restoreGraphicsState();
        // Restored: no shadow any more.
        Color::blueColor().set();
        // With the shadow still on, it would cover 48 to 58 and blacken pixel (56, 16).
        context.fillRect(Rect(45, 5, 10, 10), CompositingOperation::SourceOver);
        // An empty shadow casts nothing.
        Shadow{}.set();
        context.fillRect(Rect(65, 5, 10, 10), CompositingOperation::SourceOver);
    });
    uitest::savePNG(picture, QStringLiteral("shadows"));
    // Offset (3, −3) points right and down on screen, also in flipped coordinates.
    EXPECT_TRUE(pixelIs(picture, 10, 10, Color::redColor()));
    EXPECT_TRUE(pixelIs(picture, 16, 16, Color::blackColor())) << "shadow of the fill";
    EXPECT_TRUE(pixelIs(picture, 36, 16, Color::blackColor())) << "shadow of the image";
    EXPECT_TRUE(pixelIs(picture, 56, 16, Color::whiteColor())) << "no shadow after restoring";
    EXPECT_TRUE(pixelIs(picture, 76, 16, Color::whiteColor())) << "no shadow from an empty one";
}

// A named image is read as the kind its name gives, and one whose bytes are
// of another kind than its name says is still read as what it holds.
TEST(Drawing, NamedImagesAreReadAsTheirNameSaysOrAsWhatTheyHold)
{
    const struct {
        const char* name;
        QColor color;
    } cases[] = {{"TestPlain", Qt::red}, {"TestMisnamed", Qt::blue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = Image::imageNamed(QString::fromLatin1(c.name));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), Size(3, 2));
        // The last pixel of the 3 by 2 image, so it must have been read to its end.
        EXPECT_EQ(image->pixels().pixelColor(2, 1).rgb(), c.color.rgb());
        // Compares the shared pointers: the second lookup must return the same object, not merely
        // an equal image.
        EXPECT_EQ(Image::imageNamed(QString::fromLatin1(c.name)), image) << "read once";
    }
}

TEST(Drawing, ImagesByCallbackNamesAndParts)
{
    int drawings = 0;
    // A callback image: its top half (in its flipped coordinates) red.
    auto image = std::make_shared<Image>(Size(10, 10), [&](const Rect& bounds) {
        // Counts the runs of the callback, which shows whether a drawing used the kept pixels or
        // made them anew.
        ++drawings;
        EXPECT_TRUE(GraphicsContext::current().isFlipped());
        Color::redColor().set();
        // Fills 5 rows whatever the height. The rest stays transparent, so the white canvas shows
        // through there.
        GraphicsContext::current().fillRect(Rect(0, 0, bounds.width(), 5));
    });
    // Set before the first drawing, since the callback expects a flipped context and its result is
    // kept.
    image->setFlipped(true);
    Image::setImageNamed(QStringLiteral("TestRed"), image);
    ASSERT_EQ(Image::imageNamed(QStringLiteral("TestRed")), image);
    EXPECT_EQ(Image::imageNamed(QStringLiteral("NoSuchImage")), nullptr);

    const QImage picture = drawn(60, 20, true, [&] {
        // Three drawings follow, whole, scaled and in part, and all of them have to come from one
        // run of the callback.
        image->drawInRect(Rect(0, 0, 10, 10));
        image->drawInRect(Rect(20, 0, 20, 20));                                                   // scaled
        image->drawInRect(Rect(50, 0, 10, 5), Rect(0, 5, 10, 5), CompositingOperation::SourceOver, 1);  // its lower half only
    });
    EXPECT_EQ(drawings, 1) << "drawn once, kept as pixels";
    EXPECT_TRUE(pixelIs(picture, 5, 2, Color::redColor()));
    EXPECT_TRUE(pixelIs(picture, 5, 8, Color::whiteColor()));
    EXPECT_TRUE(pixelIs(picture, 30, 8, Color::redColor())) << "scaled: the red half is 10 high";
    EXPECT_TRUE(pixelIs(picture, 30, 12, Color::whiteColor()));
    EXPECT_TRUE(pixelIs(picture, 55, 2, Color::whiteColor())) << "the part without red";

    // The pixels kept for 10 by 10 no longer fit, so the next drawing has to run the callback
    // again. It still fills 5 rows, which are now the top quarter.
    image->setSize(Size(20, 20));
    drawn(20, 20, true, [&] { image->drawInRect(Rect(0, 0, 20, 20)); });
    EXPECT_EQ(drawings, 2) << "a new size draws anew";

    // Composited images stand upright at their bottom-left corner in either coordinates, at the given opacity.
    const QImage composite = drawn(20, 20, true, [&] { image->compositeToPoint(Point(0, 20), CompositingOperation::SourceOver, 0.5); });
    // In flipped coordinates (0, 20) is the canvas's bottom-left corner, so the 20 high image
    // covers the canvas and its red lies in rows 0 to 4. At half strength over white, red stays 1
    // and the other parts become 0.5.
    EXPECT_TRUE(pixelIs(composite, 10, 2, Color(1, 0.5, 0.5), 3)) << "half-strength red at the top";
    EXPECT_TRUE(pixelIs(composite, 10, 12, Color::whiteColor()));
    // Gives the name up again: the callback refers to the local drawings, so the image must not
    // stay reachable by name once this test has ended.
    Image::setImageNamed(QStringLiteral("TestRed"), nullptr);
}

} // namespace
