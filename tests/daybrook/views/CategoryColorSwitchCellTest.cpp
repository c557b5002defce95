/*
 * Renders small pictures and reads their pixels to check how a switch cell chooses and places its
 * image and how a cell background is painted. The drawing tests hand a callback to a helper that
 * runs it inside a temporary view and returns the picture. The image choice itself is tested
 * without drawing, through the name the cell reports. Named images are shared by the whole
 * process, so the test that swaps one has to put the original back.
 */
#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/views/CategoryColorSwitchCell.h"
#include "daybrook/views/CellDyCellBackgroundDrawing.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A view that draws f into a white picture, flipped or not.
QImage drawn(int w, int h, bool flipped, const std::function<void(View*)>& f)
{
    // The dirty rectangle is ignored and the callback receives the view itself, because the
    // drawing methods under test take the view they draw in and may depend on whether it is
    // flipped.
    struct Canvas : View {
        bool flipped;
        std::function<void(View*)> f;
        Canvas(const Rect& r, bool fl, std::function<void(View*)> fn) : View(r), flipped(fl), f(std::move(fn)) {}
        bool isFlipped() const override { return flipped; }
        void drawRect(const Rect&) override { f(this); }
    };
    auto canvas = std::make_shared<Canvas>(Rect(0, 0, w, h), flipped, f);
    // At scale 1.0 a point is one pixel, which lets the tests use layout coordinates directly as
    // pixel positions.
    return canvas->renderToImage(canvas->bounds(), 1.0, Color::whiteColor());
}

TEST(CategoryColorSwitchCell, SixImagesByStatePartialFlagAndUse)
{
    struct Case {
        int state;
        bool partial;
        bool enabled;
        bool editable;
        const char* image;
    };
    // The partial flag outranks states 0 and 1, which both give checkB_U, but not −1, which has no
    // image either way. Being disabled or not editable is enough by itself for the variant ending
    // in D.
    const std::vector<Case> cases = {
        {1, false, true, true, "checkB_S"},   {1, false, false, true, "checkB_SD"}, {1, false, true, false, "checkB_SD"},
        {0, true, true, true, "checkB_U"},    {1, true, true, true, "checkB_U"},    {0, true, true, false, "checkB_UD"},
        {1, true, false, true, "checkB_UD"},  {0, false, true, true, "checkB_N"},   {0, false, false, true, "checkB_ND"},
        {-1, false, true, true, nullptr},     {-1, true, true, true, nullptr},
    };
    for (const Case& c : cases) {
        CategoryColorSwitchCell cell;
        // Mixed is allowed before the state is set, so that −1 can stand as a state of its own. It
        // is separate from the partial mark, which has its own setter below.
        cell.setAllowsMixedState(true);
        cell.setState(c.state);
        cell.setCategoryMixedState(c.partial);
        cell.setEnabled(c.enabled);
        cell.setEditable(c.editable);
        // A default QString compares equal to an empty one, so the rows without an image accept a
        // null or an empty name.
        EXPECT_EQ(cell.imageName(), c.image ? QString::fromLatin1(c.image) : QString())
            << c.state << (c.partial ? " partial" : "") << (c.enabled ? "" : " disabled") << (c.editable ? "" : " not editable");
    }
    // The application's images, 14 points square.
    for (const char* name : {"checkB_S", "checkB_SD", "checkB_U", "checkB_UD", "checkB_N", "checkB_ND"}) {
        const auto image = Image::imageNamed(QString::fromLatin1(name));
        // Fatal, because the next line dereferences the image.
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->size(), Size(14, 14)) << name;
    }
}

TEST(CategoryColorSwitchCell, DrawsItsImageTwoPointsInAndCentredOrNothing)
{
    QImage marked(14, 14, QImage::Format_ARGB32_Premultiplied);
    marked.fill(Qt::white);
    for (int x = 0; x < 14; ++x)
        marked.setPixelColor(x, 0, Qt::blue);  // the top row: the image's top edge
    // Kept so that the shared name can be restored below. The checks in between are non-fatal, so
    // a failing pixel does not skip the restoring and leave the marked picture to later tests.
    const auto original = Image::imageNamed(QStringLiteral("checkB_S"));
    Image::setImageNamed(QStringLiteral("checkB_S"), std::make_shared<Image>(marked));
    for (const bool flipped : {true, false}) {
        CategoryColorSwitchCell cell;
        cell.setEditable(true);
        cell.setState(1);
        const QImage picture = drawn(30, 20, flipped, [&](View* view) { cell.drawWithFrame(Rect(0, 0, 30, 20), view); });
        // 2 points in, (20 − 14) / 2 = 3 points down: the blue row is on top, upright in either view.
        EXPECT_TRUE(uitest::pixelIs(picture, 2, 3, Color::blueColor())) << (flipped ? "flipped" : "unflipped");
        // Row 16 is the image's last row (3 + 13). It would be blue if the picture were drawn
        // upside down.
        EXPECT_TRUE(uitest::pixelIs(picture, 2, 16, Color::whiteColor()));
        EXPECT_TRUE(uitest::pixelIs(picture, 1, 3, Color::whiteColor()));
    }
    Image::setImageNamed(QStringLiteral("checkB_S"), original);

    CategoryColorSwitchCell none;
    none.setAllowsMixedState(true);
    none.setState(-1);
    const QImage blank = drawn(30, 20, true, [&](View* view) { none.drawWithFrame(Rect(0, 0, 30, 20), view); });
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_TRUE(uitest::pixelIs(blank, x, y, Color::whiteColor())) << "state −1 draws nothing";

    none.setColor(Color::redColor());
    // The copy comes back through a base type, so the class name and the cast show that it kept
    // its own class, and the colour that the subclass's data came along.
    EXPECT_EQ(none.copy()->className(), QStringLiteral("CategoryColorSwitchCell"));
    EXPECT_EQ(std::dynamic_pointer_cast<CategoryColorSwitchCell>(none.copy())->color(), Color::redColor());
}

TEST(CellBackground, RoundedAtAlphaPointEightyFiveStrokedDarkerWithOrWithoutShadow)
{
    // Both passes must meet the same expected fill, since that is computed from the opaque colour:
    // red 0.2 × 0.85 + 0.15 = 0.32, green 0.49, blue 1.0.
    for (const double alpha : {1.0, 0.3}) {
        const Color color(0.2, 0.4, 1.0, alpha);
        const QImage shadowed = drawn(60, 30, true, [&](View* view) {
            CellDyCellBackgroundDrawing::drawBackgroundWithFrame(Rect(10, 5, 40, 16), color, view);
        });
        uitest::savePNG(shadowed, QStringLiteral("cell-background"));
        // Filled at 0.85 over white whatever the colour's own alpha (the shadow shows a little through it).
        const Color expected = Color::whiteColor().blendedWithFraction(0.85, Color(0.2, 0.4, 1.0));
        EXPECT_TRUE(uitest::pixelIs(shadowed, 30, 13, expected, 16)) << "alpha " << alpha;
        // Inset by 1: nothing on the frame's own edge (the blurred shadow at most
        // tints it faintly); the rounded corner leaves the corner pixel.
        EXPECT_TRUE(uitest::pixelIs(shadowed, 9, 13, Color::whiteColor(), 16));
        // The inset shape covers x 11 to 49 and y 6 to 20, so this is its top left pixel, which a
        // square corner would have painted. The wide tolerance leaves room for smoothing along the
        // curve.
        EXPECT_TRUE(uitest::pixelIs(shadowed, 11, 6, Color::whiteColor(), 40));
        // The stroke is darker than the fill; the shadow falls below (offset 0, −1).
        EXPECT_LT(shadowed.pixelColor(30, 6).blue(), shadowed.pixelColor(30, 13).blue());
        // Row 21 lies just outside the inset shape, so a darker pixel here comes from the shadow
        // and not from the stroke.
        EXPECT_LT(shadowed.pixelColor(30, 21).lightness(), 250) << "shadow under the bottom edge";

        const QImage flat = drawn(60, 30, true, [&](View* view) {
            CellDyCellBackgroundDrawing::drawBackgroundWithFrame(Rect(10, 5, 40, 16), color, false, view);
        });
        // With no shadow beneath the translucent fill, the tolerance can drop from 16 to 3.
        EXPECT_TRUE(uitest::pixelIs(flat, 30, 13, expected, 3));
        EXPECT_TRUE(uitest::pixelIs(flat, 30, 22, Color::whiteColor(), 2)) << "no shadow";
    }
    // No colour: nothing.
    const QImage nothing = drawn(60, 30, true, [&](View* view) {
        CellDyCellBackgroundDrawing::drawBackgroundWithFrame(Rect(10, 5, 40, 16), std::nullopt, view);
    });
    EXPECT_TRUE(uitest::pixelIs(nothing, 30, 13, Color::whiteColor()));
}

} // namespace
