/*
 * Gives a text field a cell that paints a recognisable half and reads the rendered pixels back to
 * see who drew. The cell takes over the drawing with the field's whole bounds and the field as its
 * view. Swapping or removing the cell shows at the next render, while the field's string stays as
 * it was.
 */
#include "platform/ui/Cell.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "TableTestSupport.h"
#include "UITestSupport.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A cell that fills the left half of its frame in its colour and remembers
// the frame and view it was last drawn into.
struct HalfCell : Cell {
    Color color = Color::redColor();
    Rect drawnFrame;
    // Not owned; only compared with the field after a render.
    View* drawnView = nullptr;
    void drawInteriorWithFrame(const Rect& frame, View* controlView) override
    {
        drawnFrame = frame;
        drawnView = controlView;
        GraphicsContext::current().setFillColor(color);
        GraphicsContext::current().fillRect(Rect(frame.x(), frame.y(), frame.width() / 2, frame.height()));
    }
};

TEST(CellPaintingTest, ATextFieldShowsItsCellInPlaceOfItsText)
{
    auto window = std::make_shared<Window>(Rect(100, 100, 120, 24));
    auto field = std::make_shared<TextField>(Rect(0, 0, 120, 24));
    uitest::showInWindow(*window, field);
    field->setStringValue(QStringLiteral("MMMMMMMMMMMMMMMM"));
    auto cell = std::make_shared<HalfCell>();
    field->setCell(cell);
    EXPECT_EQ(field->cell(), cell);

    QImage image = field->renderToImage();
    uitest::savePNG(image, QStringLiteral("text-field-cell"));
    // In a field 120 wide the cell's half runs from 0 to 60, so x 10 must be red and x 100 must
    // not.
    EXPECT_TRUE(uitest::pixelIs(image, 10, 12, Color::redColor()));
    EXPECT_FALSE(uitest::pixelIs(image, 100, 12, Color::redColor()));
    EXPECT_EQ(cell->drawnFrame, Rect(0, 0, 120, 24)) << "the whole field";
    EXPECT_EQ(cell->drawnView, field.get());

    // A second cell replaces the first; none brings the text back.
    auto blue = std::make_shared<HalfCell>();
    blue->color = Color::blueColor();
    field->setCell(blue);
    image = field->renderToImage();
    EXPECT_TRUE(uitest::pixelIs(image, 10, 12, Color::blueColor()));
    field->setCell(nullptr);
    EXPECT_FALSE(field->cell());
    image = field->renderToImage();
    EXPECT_FALSE(uitest::pixelIs(image, 10, 12, Color::blueColor()));
    // The cells hid the text without replacing it: the string set at the start is still there.
    EXPECT_EQ(field->stringValue(), QStringLiteral("MMMMMMMMMMMMMMMM"));
}

} // namespace
