#include "platform/ui/ViewPageImage.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/PrintOperation.h"
#include "platform/ui/View.h"
#include "UITestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A view that fills its bounds' left half black, on paper only, and counts its drawings.
class PaperView : public View {
public:
    using View::View;
    void drawRect(const Rect&) override
    {
        ++drawings;
        GraphicsContext& context = GraphicsContext::current();
        if (context.isDrawingToScreen())
            return;
        context.setFillColor(Color::blackColor());
        context.fillRect(Rect(0, 0, bounds().width() / 2, bounds().height()));
    }
    int drawings = 0;
};

} // namespace

// Nothing without a view or a rect; a page drawn as on paper at the pixels
// asked for, kept while they stay, drawn anew when they change.
TEST(ViewPageImage, DrawsTheViewAsOnPaperAtThePixelsAsked)
{
    auto view = std::make_shared<PaperView>(Rect(0, 0, 100, 50));
    EXPECT_FALSE(ViewPageImage::imageWithView(nullptr, Rect(0, 0, 10, 10)));
    EXPECT_FALSE(ViewPageImage::imageWithView(view, Rect(0, 0, 0, 10)));

    const auto page = ViewPageImage::imageWithView(view, view->bounds());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), Size(100, 50));
    struct Case {
        int width, height, drawings;
    };
    for (const Case& c : {Case{200, 100, 1}, Case{200, 100, 1}, Case{50, 25, 2}}) {
        const QImage image = page->renderedImage(c.width, c.height);
        ASSERT_EQ(image.size(), QSize(c.width, c.height));
        EXPECT_EQ(view->drawings, c.drawings) << c.width;
        EXPECT_TRUE(uitest::pixelIs(image, c.width / 4, c.height / 2, Color::blackColor(), 10)) << "drawn for paper";
        EXPECT_TRUE(uitest::pixelIs(image, c.width * 3 / 4, c.height / 2, Color::whiteColor(), 10)) << "the paper";
    }
    EXPECT_TRUE(page->renderedImage(0, 10).isNull());
}

// Drawn into a context, the page fills the rect, rendered at the pixels it covers there.
TEST(ViewPageImage, DrawnIntoARectAtThePixelsItCovers)
{
    auto view = std::make_shared<PaperView>(Rect(0, 0, 100, 50));
    const auto page = ViewPageImage::imageWithView(view, view->bounds());
    QImage target(120, 70, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::red);
    {
        QPainter painter(&target);
        GraphicsContext context(painter);
        painter.scale(2, 2);
        EXPECT_TRUE(page->drawInRect(Rect(5, 5, 50, 25)));
    }
    EXPECT_EQ(page->renderedImage(100, 50).size(), QSize(100, 50)) << "rendered at the target's pixels";
    EXPECT_EQ(view->drawings, 1);
    EXPECT_TRUE(uitest::pixelIs(target, 30, 35, Color::blackColor(), 10));
    EXPECT_TRUE(uitest::pixelIs(target, 90, 35, Color::whiteColor(), 10));
    EXPECT_TRUE(uitest::pixelIs(target, 115, 5, Color(1, 0, 0), 10)) << "outside the rect";
}
