#include "daybrook/window/DySplitView.h"

#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"
#include "platform/ui/Window.h"

#include "tests/platform/ui/UITestSupport.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The side panel's split view in a window: the source pane on the left, the
// calendar area on the right, the hairline between them.
TEST(DySplitView, TheHairlineDividerSeparatesThePanesAndStopsShortOfTheBottom)
{
    const double savedWidth = BezierPath::defaultLineWidth();
    auto window = std::make_shared<Window>(Rect(100, 100, 301, 200));
    auto split = std::make_shared<DySplitView>(Rect(0, 0, 301, 200));
    split->setVertical(true);
    split->addSubview(std::make_shared<View>(Rect(0, 0, 100, 200)));
    split->addSubview(std::make_shared<View>(Rect(0, 0, 200.5, 200)));
    window->setContentView(split);

    const QImage image = split->renderToImage(split->bounds(), 2, Color::whiteColor());
    EXPECT_EQ(split->subviews()[1]->frame(), Rect(100.5, 0, 200.5, 200));
    EXPECT_EQ(BezierPath::defaultLineWidth(), 0.5) << "the hairline width stays in force";
    // Twice the scale: the half-point line straddles pixel columns 199 and
    // 200, from the top (the view is flipped) to 20 points before the bottom.
    auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < 235; };
    auto onLine = [&](int y) { return inked(199, y) || inked(200, y); };
    EXPECT_TRUE(onLine(2));
    EXPECT_TRUE(onLine(355));
    EXPECT_FALSE(onLine(365));
    EXPECT_FALSE(inked(197, 100));
    EXPECT_FALSE(inked(202, 100));
    BezierPath::setDefaultLineWidth(savedWidth);
}

} // namespace
