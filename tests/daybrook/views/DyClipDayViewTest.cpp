/*
 * Tests the views around a scrolling day grid: the clip view that keeps a strip pinned over the
 * grid, its printed frame, the scaling helpers, the arrow steps and the drawing of an image in a
 * scroll view. Each test builds its own views and uses a window only where the behaviour depends
 * on one. That dependence is itself tested: the strip follows scrolling only inside a window, and
 * an image cannot be drawn outside one. Small doubles answer what the tested code asks of its
 * surroundings, namely whether it is printing and which grid takes the hour steps.
 */
#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/views/DyCalendarScrollView.h"
#include "daybrook/views/DyClipDayView.h"
#include "daybrook/views/DyClipMonthDayView.h"
#include "daybrook/views/DyDayTimebarViewScrolling.h"
#include "daybrook/views/ItemControlView.h"
#include "daybrook/views/ViewScaleUtilities.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// A view that is drawn for print or on the screen.
class PrintedView : public uitest::FlippedView, public ItemControlView {
public:
    PrintedView(const Rect& frame, bool printing) : FlippedView(frame), m_printing(printing) {}
    // Asked of the clip view's superview, which is why the page and not the clip view carries the
    // flag.
    bool isPrinting() const override { return m_printing; }

private:
    bool m_printing;
};

// A clip view that frames itself as it draws.
class FramedClip : public DyClipDayView {
public:
    using DyClipDayView::DyClipDayView;
    void drawRect(const Rect& rect) override
    {
        // The base class draws first, so that the background it paints does not cover the frame.
        DyClipDayView::drawRect(rect);
        drawViewFrame(superview());
    }
};

// A grid 1,000 points high under a clip view 200 high with a 40-point strip.
class DyClipDayViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_clip = std::make_shared<DyClipDayView>(Rect(0, 0, 100, 200));
        m_grid = std::make_shared<uitest::FlippedView>(Rect(0, 0, 100, 1000));
        // Narrower than the clip view and starting at x 3, so that a test sees whether pinning
        // changes more than y.
        m_strip = std::make_shared<uitest::FlippedView>(Rect(3, 0, 90, 40));
        m_clip->setDocumentView(m_grid);
        m_clip->setStripView(m_strip);
    }

    std::shared_ptr<DyClipDayView> m_clip;
    std::shared_ptr<uitest::FlippedView> m_grid;
    std::shared_ptr<uitest::FlippedView> m_strip;
};

TEST_F(DyClipDayViewTest, TheStripStaysAtTheTopOfTheVisibleGrid)
{
    platform::Window window(Rect(0, 0, 300, 300));
    window.contentView()->addSubview(m_clip);
    // Not in rising order, so the strip has to move up as well as down. 7.5 tries a fraction, and
    // 800 is the furthest position, 1000 - 200.
    for (double y : {0.0, 120.0, 7.5, 800.0, 33.0}) {
        SCOPED_TRACE(y);
        m_clip->scrollToPoint(Point(0, y));
        EXPECT_EQ(m_strip->frame(), Rect(3, y, 90, 40));
    }
    // Handed again, the same strip is only pinned.
    m_strip->setFrameOrigin(Point(3, 0));
    m_clip->setStripView(m_strip);
    EXPECT_EQ(m_strip->frame(), Rect(3, 33, 90, 40));
    // The grid and the strip: handing over the same strip must not add it twice.
    EXPECT_EQ(m_clip->subviews().size(), 2u);

    // Out of the window the clip view follows no scrolling.
    m_clip->removeFromSuperview();
    m_clip->scrollToPoint(Point(0, 60));
    EXPECT_EQ(m_strip->frame().y(), 33);
}

TEST_F(DyClipDayViewTest, TheStripIsTheLastSubviewAfterEnteringAWindow)
{
    // A grid set after the strip comes after it, until the window is entered.
    auto later = std::make_shared<uitest::FlippedView>(Rect(0, 0, 100, 1000));
    m_clip->setDocumentView(later);
    // Later subviews are drawn over earlier ones, so for now this view and not the strip lies on
    // top.
    m_clip->addSubview(std::make_shared<uitest::FlippedView>(Rect(0, 0, 5, 5)));
    ASSERT_NE(m_clip->subviews().back(), m_strip);
    platform::Window window(Rect(0, 0, 300, 300));
    window.contentView()->addSubview(m_clip);
    EXPECT_EQ(m_clip->subviews().back(), m_strip);

    // A new strip replaces the old one, which leaves the clip view.
    auto other = std::make_shared<uitest::FlippedView>(Rect(0, 50, 100, 20));
    // Scrolled before the strip is set, so that setStripView() itself has to do the pinning: y
    // goes from 50 to 10, while x and the size stay.
    m_clip->scrollToPoint(Point(0, 10));
    m_clip->setStripView(other);
    EXPECT_FALSE(m_strip->superview());
    EXPECT_EQ(m_clip->subviews().back(), other);
    EXPECT_EQ(other->frame(), Rect(0, 10, 100, 20));
    // Null takes the present strip out and puts nothing in its place.
    m_clip->setStripView(nullptr);
    EXPECT_FALSE(other->superview());
    EXPECT_EQ(m_clip->stripView(), nullptr);
}

TEST_F(DyClipDayViewTest, ThePrintedFrameIsOpenAtTheTop)
{
    for (bool printing : {false, true}) {
        SCOPED_TRACE(printing);
        auto page = std::make_shared<PrintedView>(Rect(0, 0, 40, 40), printing);
        // Covers 10 to 30 in both directions. A line at 10 touches pixels 9 and 10, and one at 30
        // touches 29 and 30; the samples take the pixel inside the clip view. The views are
        // flipped, so the edge at y 10 is the top one.
        auto clip = std::make_shared<FramedClip>(Rect(10, 10, 20, 20));
        clip->setDocumentView(std::make_shared<uitest::FlippedView>(Rect(0, 0, 20, 20)));
        clip->setDrawsBackground(true);
        clip->setBackgroundColor(Color::whiteColor());
        page->addSubview(clip);
        const QImage image = page->renderToImage(page->bounds(), 1.0, Color::whiteColor());
        uitest::savePNG(image, printing ? "clip-frame-printed" : "clip-frame-screen");
        // A 1-point line on whole coordinates greys the two pixel rows it straddles.
        const auto grey = [&](int x, int y) { return qGray(image.pixel(x, y)) < 240; };
        EXPECT_EQ(grey(10, 20), printing) << "left edge";
        EXPECT_EQ(grey(29, 20), printing) << "right edge";
        EXPECT_EQ(grey(20, 29), printing) << "far edge";
        EXPECT_FALSE(grey(20, 10)) << "no edge at the origin's y";
        EXPECT_FALSE(grey(20, 20)) << "inside";
    }
}

TEST(ViewScaleUtilitiesTest, AbsoluteScaleWhateverItWasBefore)
{
    platform::Window window(Rect(0, 0, 300, 300));
    auto view = std::make_shared<uitest::FlippedView>(Rect(0, 0, 100, 100));
    window.contentView()->addSubview(view);
    EXPECT_EQ(ViewScaleUtilities::scale(*view), Size(1, 1));
    for (double before : {1.0, 0.5, 3.0}) {
        SCOPED_TRACE(before);
        ViewScaleUtilities::setScale(*view, Size(before, before));
        // Sets the scale and does not multiply it: coming from 3.0 the view must end at 1.5, not
        // at 4.5.
        ViewScaleUtilities::setScalePercent(*view, 150);
        EXPECT_NEAR(ViewScaleUtilities::scale(*view).width, 1.5, 1e-9);
        EXPECT_NEAR(ViewScaleUtilities::scale(*view).height, 1.5, 1e-9);
        EXPECT_DOUBLE_EQ(ViewScaleUtilities::scalePercent(*view), 150);
        EXPECT_TRUE(view->needsDisplay());
    }
    // Starts from the 1.5 left by the last round, so the reset has something to undo.
    ViewScaleUtilities::resetScaling(*view);
    EXPECT_NEAR(ViewScaleUtilities::scale(*view).width, 1, 1e-9);
    EXPECT_NEAR(ViewScaleUtilities::scale(*view).height, 1, 1e-9);
}

TEST(DyClipMonthDayViewTest, FlippedNeverFirstResponderRedrawsWholeOnScroll)
{
    DyClipMonthDayView clip(Rect(0, 0, 10, 10));
    EXPECT_TRUE(clip.isFlipped());
    EXPECT_FALSE(clip.acceptsFirstResponder());
    // Without copying, the pixels already drawn are not moved along on a scroll, so all of the
    // view has to be drawn again. The plain day clip view below does copy, which shows that the
    // difference belongs to this class.
    EXPECT_FALSE(clip.copiesOnScroll());
    EXPECT_TRUE(DyClipDayView().copiesOnScroll());
}

// A time grid as the scroll arrows see it: its hour steps recorded.
class GridDouble : public platform::Responder, public DyDayTimebarViewScrolling {
public:
    GridDouble()
    {
        // The grid must name itself as the sender; a step sent by anything else, such as the
        // scroller, is recorded as "?" and fails the test.
        registerAction(QStringLiteral("moveUp:"), [this](platform::Object* sender) { steps << (sender == this ? "up" : "?"); });
        registerAction(QStringLiteral("moveDown:"), [this](platform::Object* sender) { steps << (sender == this ? "down" : "?"); });
    }
    QStringList steps;

protected:
    // Returns the double itself, so that the steps end up in the two actions registered above.
    platform::Responder& scrollingGrid() override { return *this; }
};

TEST(DyDayTimebarViewScrollingTest, EachArrowStepIsAnHourStepAndScrollingGoesOn)
{
    GridDouble grid;
    DyVerticalScroller scroller;
    const platform::Event event;
    // True lets the scroller go on with its own scrolling, so the hour step does not take the
    // place of it.
    EXPECT_TRUE(grid.willScrollUp(scroller, event));
    EXPECT_TRUE(grid.willScrollDown(scroller, event));
    EXPECT_TRUE(grid.willScrollUp(scroller, event));
    EXPECT_EQ(grid.steps, QStringList({"up", "down", "up"}));
}

TEST(DyCalendarScrollViewTest, DrawsAnImageOnlyWhenItCanDraw)
{
    // The pixels are left unset, which does no harm as the test reads only the log and not what
    // was drawn.
    auto image = platform::Image::withRepresentations({QImage(4, 4, QImage::Format_ARGB32)});
    auto scroll = std::make_shared<DyCalendarScrollView>(Rect(0, 0, 50, 50));
    platform::LogCapture log;
    // The view is in no window yet, so the call has nothing to draw into; it logs this and
    // returns.
    scroll->drawImage(*image, Rect(0, 0, 4, 4), Rect());
    EXPECT_TRUE(log.contains("Can't lockFocus on DyCalendarScrollView in drawImage:inRect:fromRect"));
    platform::Window window(Rect(0, 0, 100, 100));
    window.contentView()->addSubview(scroll);
    window.orderFront();
    // Without this the message of the first attempt would still be there and count against the
    // second.
    log.clear();
    scroll->drawImage(*image, Rect(0, 0, 4, 4), Rect());
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join("\n").toStdString();
}

} // namespace
