#include "daybrook/views/DyImageView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UITestSupport.h"

#include <gtest/gtest.h>

using platform::Color;
using platform::Rect;
using uitest::pixelIs;

namespace {

// A picture 200 × 400 pixels in four bands from the top: red, green, blue,
// yellow, each 100 high, with a black 100 × 50 block at its top-left corner.
std::shared_ptr<platform::Image> bandedPicture()
{
    QImage pixels(200, 400, QImage::Format_ARGB32_Premultiplied);
    const QColor bands[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int band = 0; band < 4; ++band)
        for (int y = band * 100; y < band * 100 + 100; ++y)
            for (int x = 0; x < 200; ++x)
                pixels.setPixelColor(x, y, bands[band]);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            pixels.setPixelColor(x, y, Qt::black);
    return std::make_shared<platform::Image>(pixels);
}

class DyImageViewTest : public ::testing::Test {
protected:
    DyImageViewTest() { window->setBackgroundColor(Color::whiteColor()); }

    QImage shown(const char* name)
    {
        const QImage pixels = window->pixelsInRect(Rect(0, 0, 500, 500));
        uitest::savePNG(pixels, QString::fromLatin1(name));
        return pixels;
    }

    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(Rect(0, 0, 500, 500));
    std::shared_ptr<platform::Image> picture = bandedPicture();
};

TEST_F(DyImageViewTest, ANewOverlayShowsTheWholePictureAndKeepsItsFrameAsSource)
{
    DyImageView view(Rect(5, 6, 70, 80));
    EXPECT_EQ(view.sourceRect(), Rect(5, 6, 70, 80));
    EXPECT_FALSE(view.useSourceRect());
    EXPECT_FALSE(view.image());
    EXPECT_FALSE(view.isFlipped());
}

TEST_F(DyImageViewTest, SourceModeStretchesAPortionGivenFromTheTop)
{
    // A portion 100 × 50 at the top-left: the black block, drawn over the
    // whole 200 × 100 view and then over a view of another size.
    auto view = std::make_shared<DyImageView>(Rect(10, 20, 200, 100));
    view->setImage(picture);
    view->setSourceRect(Rect(0, 0, 100, 50));
    view->setUseSourceRect(true);
    window->contentView()->addSubview(view);
    QImage pixels = shown("imageview-source");
    // Window rows count from the top: the view covers rows 380 to 479.
    EXPECT_TRUE(pixelIs(pixels, 12, 382, Color::blackColor()));
    EXPECT_TRUE(pixelIs(pixels, 207, 477, Color::blackColor())) << "the block fills the view";
    EXPECT_TRUE(pixelIs(pixels, 212, 430, Color::whiteColor())) << "nothing beside it";

    // The portion under the block: the rest of the red band, stretched.
    view->setSourceRect(Rect(0, 50, 200, 100));
    view->setFrame(Rect(10, 20, 100, 300));
    view->setNeedsDisplay(true);
    window->contentView()->setNeedsDisplay(true);
    pixels = shown("imageview-source-moved");
    EXPECT_TRUE(pixelIs(pixels, 15, 185, Color::redColor())) << "red from the band";
    EXPECT_TRUE(pixelIs(pixels, 105, 400, Color::greenColor())) << "the top of the green band in the lower half";
    EXPECT_TRUE(pixelIs(pixels, 105, 250, Color::redColor()));
}

TEST_F(DyImageViewTest, WholeImageModeShowsThePictureUnscaledInTheLowerLeftCorner)
{
    auto view = std::make_shared<DyImageView>(Rect(0, 0, 300, 450));
    view->setImage(picture);
    window->contentView()->addSubview(view);
    const QImage pixels = shown("imageview-whole");
    // The picture's top edge stands 400 up: window row 100; the view's top
    // (row 50) is left clear.
    EXPECT_TRUE(pixelIs(pixels, 50, 102, Color::blackColor()));
    EXPECT_TRUE(pixelIs(pixels, 150, 102, Color::redColor()));
    EXPECT_TRUE(pixelIs(pixels, 150, 250, Color::greenColor()));
    EXPECT_TRUE(pixelIs(pixels, 199, 497, Color::yellowColor()));
    EXPECT_TRUE(pixelIs(pixels, 150, 97, Color::whiteColor())) << "above the picture";
    EXPECT_TRUE(pixelIs(pixels, 250, 450, Color::whiteColor())) << "beside the picture";

    // Without a picture the view draws nothing.
    view->setImage(nullptr);
    view->setNeedsDisplay(true);
    window->contentView()->setNeedsDisplay(true);
    EXPECT_TRUE(pixelIs(shown("imageview-empty"), 150, 250, Color::whiteColor()));
}

} // namespace
