/*
 * Checks how a scroll view, its clip view and its scroll bar keep one scroll position, which the
 * tests read as the origin of the clip view's bounds. Scrolling commands, wheel events, autoscroll
 * and the bar all change that origin, and the bar follows it in turn. Setting it directly on the
 * clip view is not limited, while the other routes stay inside the document.
 */
#include "platform/ui/ClipView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scroller.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <QScrollBar>
#include <gtest/gtest.h>

using namespace platform;
using uitest::FlippedView;

namespace {

// A scroll view of 100 × 100 with a vertical scroll bar over a flipped document of 85 × 400.
struct ScrollFixture : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 300, 300));
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect(10, 10, 100, 100));
    std::shared_ptr<View> document = std::make_shared<FlippedView>(Rect(0, 0, 85, 400));

    void SetUp() override
    {
        window->contentView()->addSubview(scroll);
        scroll->setHasVerticalScroller(true);
        scroll->setDocumentView(document);
        // Wheel turns and the line commands move by this amount.
        scroll->setVerticalLineScroll(10);
    }
    ClipView* clip() { return scroll->contentView(); }
};

TEST_F(ScrollFixture, ScrollToPointGoesPastTheEdgesWhereTold)
{
    EXPECT_EQ(clip()->frame(), Rect(0, 0, 85, 100)) << "the scroll bar takes its width";
    struct Case {
        Point target;
        Point constrained;
    };
    // The document is 400 high and the clip view 100, so y is limited to 0 to 300. The document is
    // as wide as the clip view, which leaves 0 as the only x.
    const Case cases[] = {
        {Point(0, 150), Point(0, 150)},
        {Point(0, -40), Point(0, 0)},
        {Point(0, 350), Point(0, 300)},
        {Point(20, 10), Point(0, 10)},
    };
    for (const Case& c : cases) {
        clip()->scrollToPoint(c.target);
        EXPECT_EQ(clip()->bounds().origin, c.target) << "not limited";
        // constrainScrollPoint only computes the limited point; the clip view stays where
        // scrollToPoint put it.
        EXPECT_EQ(clip()->constrainScrollPoint(c.target), c.constrained);
    }
    clip()->setConstrainsScrolling(false);
    EXPECT_EQ(clip()->constrainScrollPoint(Point(0, 350)), Point(0, 350));
}

TEST_F(ScrollFixture, TheViewsOwnScrollingStaysInsideTheDocument)
{
    // scrollRectToVisible moves as little as needed.
    EXPECT_TRUE(document->scrollRectToVisible(Rect(0, 150, 10, 20)));
    // The clip view showed y 0 to 100 and the rectangle ends at 170, so its bottom edge is
    // aligned: 170 − 100 = 70.
    EXPECT_EQ(clip()->bounds().origin, Point(0, 70));
    EXPECT_FALSE(document->scrollRectToVisible(Rect(0, 100, 10, 20))) << "already visible";
    EXPECT_TRUE(document->scrollRectToVisible(Rect(0, 20, 10, 20)));
    // The rectangle now lies above the visible part, so its top edge is aligned instead.
    EXPECT_EQ(clip()->bounds().origin, Point(0, 20));
    document->scrollPoint(Point(0, 1000));
    EXPECT_EQ(clip()->bounds().origin, Point(0, 300));

    // The wheel (over the scroll view, which covers base y 10 to 110): a turn away from the user shows what is above.
    clip()->scrollToPoint(Point(0, 100));
    // A delta of 2 at 10 per line moves 20 up, from 100 to 80. The next one asks for 500 and stops
    // at 0.
    window->enqueueInput(Event::scrollWheelEvent(Point(50, 60), 0, 0, window->windowNumber(), 0, 2));
    EXPECT_EQ(clip()->bounds().origin, Point(0, 80));
    window->enqueueInput(Event::scrollWheelEvent(Point(50, 60), 0, 0, window->windowNumber(), 0, 50));
    EXPECT_EQ(clip()->bounds().origin, Point(0, 0));

    // Autoscroll by the pointer's distance past an edge: base y 170 is 60 above the top, y 5 is 5 below the bottom.
    clip()->scrollToPoint(Point(0, 100));
    const Event above = Event::mouseEvent(EventType::LeftMouseDragged, Point(50, 170), 0, 0, window->windowNumber(), 0);
    EXPECT_TRUE(document->autoscroll(above));
    // Base y grows upward but the flipped document's y grows downward, so 60 past the top gives
    // 100 − 60 = 40, and 5 past the bottom then gives 45.
    EXPECT_EQ(clip()->bounds().origin, Point(0, 40));
    const Event below = Event::mouseEvent(EventType::LeftMouseDragged, Point(50, 5), 0, 0, window->windowNumber(), 0);
    EXPECT_TRUE(document->autoscroll(below));
    EXPECT_EQ(clip()->bounds().origin, Point(0, 45));
    const Event inside = Event::mouseEvent(EventType::LeftMouseDragged, Point(50, 50), 0, 0, window->windowNumber(), 0);
    EXPECT_FALSE(document->autoscroll(inside));
}

TEST_F(ScrollFixture, PageAndLineCommandsLeftToTheChainReachTheScrollView)
{
    // A page keeps the page-scroll amount (10) of the last one in view; a line is the line amount.
    struct Case {
        const char* action;
        double y;
    };
    // The steps build on each other: a page is 100 − 10 = 90, so y goes 0, 90, 100, 10, 0. The
    // last line up cannot move but still counts as performed.
    const Case cases[] = {
        {"scrollPageDown:", 90}, {"scrollLineDown:", 100}, {"scrollPageUp:", 10}, {"scrollLineUp:", 0}, {"scrollLineUp:", 0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(document->tryToPerform(QString::fromLatin1(c.action), document.get())) << c.action;
        EXPECT_EQ(clip()->bounds().origin, Point(0, c.y)) << c.action;
    }
    clip()->scrollToPoint(Point(0, 280));
    EXPECT_TRUE(document->tryToPerform(QStringLiteral("scrollPageDown:"), document.get()));
    // A full page would lead to 280 + 90 = 370.
    EXPECT_EQ(clip()->bounds().origin, Point(0, 300)) << "not past the document's end";

    auto loose = std::make_shared<FlippedView>(Rect(0, 0, 10, 10));
    window->contentView()->addSubview(loose);
    EXPECT_FALSE(loose->tryToPerform(QStringLiteral("scrollPageDown:"), loose.get())) << "no scroll view around it";
}

TEST_F(ScrollFixture, TheScrollBarFollowsAndDrivesTheClipView)
{
    QScrollBar* bar = scroll->verticalScroller()->scrollBar();
    clip()->scrollToPoint(Point(0, 120));
    // The bar's range is the hidden height, 400 − 100 = 300, and its page step is the visible
    // height.
    EXPECT_EQ(bar->maximum(), 300);
    EXPECT_EQ(bar->pageStep(), 100);
    EXPECT_EQ(bar->value(), 120);
    bar->setValue(40);
    EXPECT_EQ(clip()->bounds().origin, Point(0, 40));
    EXPECT_EQ(clip()->documentVisibleRect(), Rect(0, 40, 85, 100));
}

TEST(Scrolling, AnUnflippedDocumentCountsTheScrollBarFromItsTop)
{
    // Without flipping, y 0 is the document's bottom, while the bar still counts from the top:
    // origin 0 gives value 300, and value 0 gives origin 300, which shows y 300 to 400.
    auto scroll = std::make_shared<ScrollView>(Rect(0, 0, 100, 100));
    scroll->setHasVerticalScroller(true);
    auto document = std::make_shared<View>(Rect(0, 0, 85, 400));
    scroll->setDocumentView(document);
    EXPECT_EQ(scroll->contentView()->bounds().origin, Point(0, 0)) << "an unflipped document shows its bottom first";
    EXPECT_EQ(scroll->verticalScroller()->value(), 300);
    scroll->verticalScroller()->scrollBar()->setValue(0);
    EXPECT_EQ(scroll->documentVisibleRect(), Rect(0, 300, 85, 100)) << "the top of the document";
}

} // namespace
