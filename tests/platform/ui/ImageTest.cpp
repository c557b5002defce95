#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include "UITestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;
using uitest::pixelIs;

namespace {

QImage filled(int w, int h, Qt::GlobalColor color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Draws f into a white flipped image of w × h points at scale pixels per point.
QImage drawn(int w, int h, double scale, const std::function<void()>& f)
{
    struct Canvas : View {
        std::function<void()> f;
        Canvas(const Rect& r, std::function<void()> fn) : View(r), f(std::move(fn)) {}
        bool isFlipped() const override { return true; }
        void drawRect(const Rect&) override { f(); }
    };
    auto canvas = std::make_shared<Canvas>(Rect(0, 0, w, h), f);
    return canvas->renderToImage(canvas->bounds(), scale, Color::whiteColor());
}

} // namespace

// Three representations of one picture: a 16-pixel red one, a 32-pixel
// green one and a 64-pixel blue one, shown as a 16 × 16 point image.
TEST(Images, TheRepresentationThatSuitsTheDrawnSizeIsDrawn)
{
    const auto image = Image::withRepresentations(
        {filled(16, 16, Qt::red), QImage(), filled(32, 32, Qt::green), filled(64, 64, Qt::blue)}, Size(16, 16));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), Size(16, 16));
    ASSERT_EQ(image->representations().size(), 3u) << "the null one is left out";

    struct Case {
        Size device;
        int width;
    };
    for (const Case& c : {Case{Size(16, 16), 16}, Case{Size(10, 20), 32}, Case{Size(33, 33), 64}, Case{Size(500, 10), 64}})
        EXPECT_EQ(image->bestRepresentationForSize(c.device).width(), c.width) << c.device.width << " x " << c.device.height;

    // At 1 pixel per point the 16-pixel one, at 2 the 32-pixel one, scaled up to 48 points the 64-pixel one.
    EXPECT_TRUE(pixelIs(drawn(20, 20, 1, [&] { image->drawInRect(Rect(2, 2, 16, 16)); }), 10, 10, Color::redColor()));
    EXPECT_TRUE(pixelIs(drawn(20, 20, 2, [&] { image->drawInRect(Rect(2, 2, 16, 16)); }), 20, 20, Color::greenColor()));
    EXPECT_TRUE(pixelIs(drawn(50, 50, 1, [&] { image->drawInRect(Rect(1, 1, 48, 48)); }), 25, 25, Color::blueColor()));
    // A part is judged by the size the whole image would have.
    const QImage part = drawn(20, 20, 1, [&] {
        image->drawInRect(Rect(0, 0, 16, 16), Rect(0, 0, 8, 8), CompositingOperation::SourceOver, 1.0);
    });
    EXPECT_TRUE(pixelIs(part, 8, 8, Color::greenColor())) << "a quarter drawn 16 wide is the whole at 32";

    // Without a size the first representation gives it; nothing without any.
    EXPECT_EQ(Image::withRepresentations({filled(32, 32, Qt::green), filled(16, 16, Qt::red)})->size(), Size(32, 32));
    EXPECT_EQ(Image::withRepresentations({QImage()}), nullptr);
    EXPECT_EQ(Image::withIcon(QIcon()), nullptr);
}

// A path casts the same shadow through the shape store as through a layer
// (a fill through the generic drawing), wherever it stands, at the second
// drawing as at the first.
TEST(Images, PathShadowsAreThoseOfTheLayerAndKeptByShape)
{
    Shadow shadow{Size(0, -2), 4, Color::blackColor().withAlphaComponent(0.3)};
    const auto layered = [&](const Rect& rect) {
        GraphicsContext& context = GraphicsContext::current();
        context.saveGraphicsState();
        shadow.set();
        Color::blueColor().set();
        // Through a layer: any drawing with a shadow.
        context.draw(rect, CompositingOperation::SourceOver, [&](QPainter& p) { p.fillRect(rect.toQt(), Qt::blue); });
        context.restoreGraphicsState();
    };
    const auto pathed = [&](const Rect& rect) {
        GraphicsContext& context = GraphicsContext::current();
        context.saveGraphicsState();
        shadow.set();
        Color::blueColor().set();
        QPainterPath path;
        path.addRect(rect.toQt());
        context.fillPath(path);
        context.restoreGraphicsState();
    };
    const auto largestDifference = [](const QImage& reference, const QImage& kept) {
        int largest = 0;
        for (int x = 0; x < reference.width(); ++x)
            for (int y = 0; y < reference.height(); ++y) {
                const QColor a = reference.pixelColor(x, y), b = kept.pixelColor(x, y);
                largest = std::max({largest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            }
        return largest;
    };
    const QImage reference = drawn(100, 60, 2, [&] { layered(Rect(10, 10, 30, 20)); layered(Rect(55, 10, 30, 20)); });
    const QImage kept = drawn(100, 60, 2, [&] { pathed(Rect(10, 10, 30, 20)); pathed(Rect(55, 10, 30, 20)); });
    uitest::savePNG(reference, QStringLiteral("shadow-layer"));
    uitest::savePNG(kept, QStringLiteral("shadow-path"));
    EXPECT_LE(largestDifference(reference, kept), 2);
    // The shadow lies under the bottom edge (2 points down), not above the top.
    EXPECT_LT(kept.pixelColor(50, 61).red(), 235);
    EXPECT_EQ(kept.pixelColor(50, 5).red(), 255);
    // Both rectangles' shadows are alike.
    for (int y = 55; y < 75; ++y)
        EXPECT_EQ(kept.pixel(50, y), kept.pixel(140, y)) << y;

    // A stroke casts its shadow too.
    const QImage stroke = drawn(60, 40, 1, [&] {
        GraphicsContext& context = GraphicsContext::current();
        shadow.set();
        QPainterPath path;
        path.addRect(QRectF(10, 10, 40, 10));
        context.strokePath(path, QPen(Qt::black, 1));
        context.setShadow(std::nullopt);
    });
    EXPECT_LT(stroke.pixelColor(30, 22).red(), 250) << "under the bottom edge";

    // A shadow that falls between pixels, under a shape between pixels, alike.
    shadow = Shadow{Size(1.5, -1.5), 3, Color::blackColor().withAlphaComponent(0.3)};
    EXPECT_LE(largestDifference(drawn(60, 40, 1, [&] { layered(Rect(10.5, 10.25, 30, 20)); }),
                                drawn(60, 40, 1, [&] { pathed(Rect(10.5, 10.25, 30, 20)); })),
              2);
}
