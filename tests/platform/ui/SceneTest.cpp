#include "platform/ui/BezierPath.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/View.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

using namespace platform;
using uitest::pixelIs;

namespace {

// A view that paints with a callback, flipped or not.
class PaintView : public View {
public:
    PaintView(const Rect& frame, bool flipped, std::function<void(const PaintView&)> paint)
        : View(frame), m_flipped(flipped), m_paint(std::move(paint)) {}
    bool isFlipped() const override { return m_flipped; }
    void drawRect(const Rect&) override { m_paint(*this); }

private:
    bool m_flipped;
    std::function<void(const PaintView&)> m_paint;
};

void fill(const Rect& rect, const Color& color)
{
    color.set();
    GraphicsContext::current().fillRect(rect);
}

// An image of 10 × 10 pixels: the top five rows yellow, the bottom five cyan.
std::shared_ptr<Image> twoBandImage(bool flipped)
{
    QImage pixels(10, 10, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            pixels.setPixelColor(x, y, y < 5 ? Qt::yellow : Qt::cyan);
    auto image = std::make_shared<Image>(pixels);
    image->setFlipped(flipped);
    return image;
}

const Color orange(1, 0.5, 0);

// The scene, 200 × 150, unflipped root; screen rows are counted from the top.
//   u: unflipped (10, 90, 80, 50): red in its lower-left quarter; the flipped image upside down at (45, 0, 20, 20).
//   f: flipped (110, 90, 80, 50): blue in its upper-left quarter; the flipped image upright at (45, 0, 20, 20).
//   clip: (10, 10, 60, 60) over a flipped document 60 × 300 scrolled to y 90: a green band at
//         document y 100–120 and a magenta band at 80–90 (scrolled out of sight).
//   a shadowed path with round corners from tangent arcs at (90, 10, 40, 30), shadow (4, −4).
//   text "Hg" at (140, 60) in the root.
std::shared_ptr<View> makeScene()
{
    auto root = std::make_shared<PaintView>(Rect(0, 0, 200, 150), false, [](const PaintView& v) {
        fill(v.bounds(), Color::whiteColor());
        GraphicsContext& context = GraphicsContext::current();
        context.saveGraphicsState();
        Shadow{Size(4, -4), 0, Color(0, 0, 0, 0.5)}.set();
        BezierPath path;
        const Rect r(90, 10, 40, 30);
        path.moveToPoint(Point(r.midX(), r.minY()));
        path.appendArcFromPoint(Point(r.maxX(), r.minY()), Point(r.maxX(), r.maxY()), 5);
        path.appendArcFromPoint(Point(r.maxX(), r.maxY()), Point(r.minX(), r.maxY()), 5);
        path.appendArcFromPoint(Point(r.minX(), r.maxY()), Point(r.minX(), r.minY()), 5);
        path.appendArcFromPoint(Point(r.minX(), r.minY()), Point(r.midX(), r.minY()), 5);
        path.closePath();
        orange.set();
        path.fill();
        context.restoreGraphicsState();
        TextAttributes attributes;
        attributes.font = QtFont::systemFontOfSize(20);
        StringDrawing::drawAtPoint(QStringLiteral("Hg"), Point(140, 60), attributes);
    });
    auto u = std::make_shared<PaintView>(Rect(10, 90, 80, 50), false, [](const PaintView&) {
        fill(Rect(0, 0, 40, 25), Color::redColor());
        twoBandImage(true)->drawInRect(Rect(45, 0, 20, 20));
    });
    auto f = std::make_shared<PaintView>(Rect(110, 90, 80, 50), true, [](const PaintView&) {
        fill(Rect(0, 0, 40, 25), Color::blueColor());
        twoBandImage(true)->drawInRect(Rect(45, 0, 20, 20));
    });
    auto clip = std::make_shared<ClipView>(Rect(10, 10, 60, 60));
    auto document = std::make_shared<PaintView>(Rect(0, 0, 60, 300), true, [](const PaintView&) {
        fill(Rect(0, 100, 60, 20), Color::greenColor());
        fill(Rect(0, 80, 60, 10), Color::magentaColor());
    });
    clip->setDocumentView(document);
    clip->scrollToPoint(Point(0, 90));
    root->addSubview(u);
    root->addSubview(f);
    root->addSubview(clip);
    return root;
}

TEST(Scene, ViewsImagesShadowsAndTextLandWhereTheirCoordinatesSay)
{
    const auto scene = makeScene();
    const QImage image = scene->renderToImage();
    uitest::savePNG(image, QStringLiteral("scene"));
    ASSERT_EQ(image.size(), QSize(200, 150));

    struct Probe {
        const char* what;
        int x, y;
        Color color;
    };
    const Probe probes[] = {
        {"unflipped view: its lower quarter is red", 20, 50, Color::redColor()},
        {"unflipped view: above the red", 20, 20, Color::whiteColor()},
        {"flipped view: its upper quarter is blue", 120, 20, Color::blueColor()},
        {"flipped view: below the blue", 120, 50, Color::whiteColor()},
        {"flipped image in a flipped view stands upright: top yellow", 160, 14, Color::yellowColor()},
        {"flipped image in a flipped view stands upright: bottom cyan", 160, 26, Color::cyanColor()},
        {"flipped image in an unflipped view is upside down: top cyan", 60, 44, Color::cyanColor()},
        {"flipped image in an unflipped view is upside down: bottom yellow", 60, 56, Color::yellowColor()},
        {"the clip view shows the scrolled document: green band", 30, 95, Color::greenColor()},
        {"the clip view hides what is scrolled above it", 30, 78, Color::whiteColor()},
        {"document parts above the clip view are not drawn", 30, 75, Color::whiteColor()},
        {"the clip view's own background below the band", 30, 130, Color::whiteColor()},
        {"the shadowed path", 110, 125, orange},
        {"the round corner leaves the corner free", 90, 110, Color::whiteColor()},
        {"the shadow falls right of the path", 132, 125, Color(0.5, 0.5, 0.5)},
        {"and below it", 110, 142, Color(0.5, 0.5, 0.5)},
        {"no shadow left of the path", 88, 125, Color::whiteColor()},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(pixelIs(image, p.x, p.y, p.color, 10)) << p.what;
}

TEST(Scene, TextIsDrawnUprightInItsBox)
{
    // "T" drawn in an unflipped and a flipped view: the bar of the T is at the top either way.
    TextAttributes attributes;
    attributes.font = QtFont::systemFontOfSize(40);
    const Size size = StringDrawing::sizeWithAttributes(QStringLiteral("T"), attributes);
    ASSERT_GT(size.width, 10);
    for (bool flipped : {false, true}) {
        auto view = std::make_shared<PaintView>(Rect(0, 0, 100, 100), flipped, [&](const PaintView&) {
            fill(Rect(0, 0, 100, 100), Color::whiteColor());
            // Flipped: the point is the box's top-left corner; unflipped: its bottom-left.
            StringDrawing::drawAtPoint(QStringLiteral("T"), Point(10, flipped ? 10 : 90 - size.height), attributes);
        });
        const QImage image = view->renderToImage();
        uitest::savePNG(image, flipped ? QStringLiteral("text-flipped") : QStringLiteral("text-unflipped"));
        // Ink rows: the box spans rows 10 to 10 + height in both cases.
        int top = -1, bottom = -1;
        int widestRow = -1, widest = 0;
        for (int y = 0; y < 100; ++y) {
            int ink = 0;
            for (int x = 0; x < 100; ++x)
                ink += qGray(image.pixel(x, y)) < 128;
            if (ink && top < 0)
                top = y;
            if (ink)
                bottom = y;
            if (ink > widest) {
                widest = ink;
                widestRow = y;
            }
        }
        ASSERT_GE(top, 10) << "flipped " << flipped;
        EXPECT_LE(bottom, 10 + size.height) << "flipped " << flipped;
        EXPECT_LT(widestRow, (top + bottom) / 2) << "the bar of the T is at the top (flipped " << flipped << ")";
    }
}

} // namespace
