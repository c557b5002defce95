/*
 * Steps a drag handle through opening and closing on a clock that moves when a test advances it,
 * so the height after a step can be compared exactly. The handle sits in a strip and the strip in
 * a day view, because animating needs a superview and redrawing is checked in the outermost view.
 * tick() makes one step and run() goes on to the end; the tests then compare heights, drawer state
 * and what the delegate was told.
 */
#include "daybrook/views/DyDragView.h"

#include "platform/core/Clock.h"
#include "platform/ui/Image.h"

#include <QDateTime>
#include <gtest/gtest.h>

using platform::Rect;

namespace {

// Keeps the states in order of arrival, so an empty or unchanged list shows that nothing was told.
class DelegateRecorder : public DyDragViewDelegate {
public:
    void dragViewDidChangeState(DyDragView*, DrawerState state) override { told.push_back(state); }
    std::vector<DrawerState> told;
};

// A handle as high as its image (8 points) in a strip in a day view.
class DyDragViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DyDragView::dragImage());
        day->addSubview(strip);
        strip->addSubview(handle);
        ASSERT_EQ(handle->frame().height(), 8);
    }

    // Lets the loop's clock run one tick and fires what is due.
    int tick()
    {
        clock.advance(50);
        // The answer is the number of timers fired: 1 while the handle animates, 0 once its timer
        // has gone.
        return platform::Timer::fireDueTimers();
    }

    // The drawn heights of each tick until the animation stops.
    std::vector<double> run()
    {
        std::vector<double> heights;
        // The guard ends the loop after 100 ticks, so an animation that does not stop fails a
        // comparison instead of hanging.
        for (int guard = 0; handle->isAnimating() && guard < 100; ++guard) {
            tick();
            // Read after the tick, so the last entry belongs to a handle at rest: 0 after an
            // opening as well as after a closing.
            heights.push_back(handle->animatedHeight());
        }
        return heights;
    }

    // Declared first, so it exists before the views are made and outlives them.
    platform::FixedClock clock{QDateTime::fromString(QStringLiteral("2005-03-10T12:00:00Z"), Qt::ISODate)};
    std::shared_ptr<platform::View> day = std::make_shared<platform::View>(Rect(0, 0, 200, 300));
    std::shared_ptr<platform::View> strip = std::make_shared<platform::View>(Rect(10, 20, 100, 40));
    std::shared_ptr<DyDragView> handle =
        std::make_shared<DyDragView>(DyDragView::dragImageRectForRect(Rect(0, 0, 100, 40)));
    std::shared_ptr<DelegateRecorder> delegate = std::make_shared<DelegateRecorder>();
};

TEST_F(DyDragViewTest, OpensAndClosesInStepsOfOneAndAHalfPoints)
{
    EXPECT_EQ(handle->draggingState(), DrawerState::Closed);
    handle->animateDragger(DrawerState::Open, delegate);
    EXPECT_EQ(handle->draggingState(), DrawerState::Opening);
    EXPECT_EQ(handle->animatedHeight(), 1);
    EXPECT_EQ(tick(), 1);
    EXPECT_EQ(handle->animatedHeight(), 2.5);
    // From 2.5 the steps give 4, 5.5 and 7; 7 + 1.5 would pass 8, so the fourth tick ends the
    // animation.
    EXPECT_EQ(run(), (std::vector<double>{4, 5.5, 7, 0})) << "the step that would reach 8 ends the opening";
    EXPECT_EQ(handle->draggingState(), DrawerState::Open);
    EXPECT_TRUE(delegate->told.empty()) << "a finished opening is told to nobody";

    handle->animateDragger(DrawerState::Closing, delegate);
    EXPECT_EQ(handle->draggingState(), DrawerState::Closing);
    EXPECT_EQ(handle->animatedHeight(), 8) << "from the full height";
    // After 0.5 the next step would fall below 0, so the sixth tick ends the closing.
    EXPECT_EQ(run(), (std::vector<double>{6.5, 5, 3.5, 2, 0.5, 0}));
    EXPECT_EQ(handle->draggingState(), DrawerState::Closed);
    EXPECT_EQ(delegate->told, std::vector<DrawerState>{DrawerState::Closed});
    EXPECT_EQ(tick(), 0) << "no timer left";
}

TEST_F(DyDragViewTest, RequestsThatChangeNothingStartNoTimer)
{
    handle->animateDragger(DrawerState::Closed, delegate);
    EXPECT_FALSE(handle->isAnimating());
    handle->animateDragger(DrawerState::Opening);
    tick();
    handle->animateDragger(DrawerState::Open);
    EXPECT_EQ(handle->animatedHeight(), 2.5) << "opening again does not start from 1";
    tick();
    EXPECT_EQ(handle->animatedHeight(), 4);
    run();
    handle->animateDragger(DrawerState::Opening);
    EXPECT_FALSE(handle->isAnimating()) << "an open handle stays open";
    EXPECT_EQ(handle->draggingState(), DrawerState::Open);
}

TEST_F(DyDragViewTest, TurningHalfwayGoesOnFromTheHeightReached)
{
    handle->animateDragger(DrawerState::Open);
    tick();
    tick();
    ASSERT_EQ(handle->animatedHeight(), 4);
    handle->animateDragger(DrawerState::Closed, delegate);
    // Turned at 4, the height falls to 2.5 and 1; the next step would give -0.5 and ends the
    // closing.
    EXPECT_EQ(run(), (std::vector<double>{2.5, 1, 0}));
    EXPECT_EQ(delegate->told.size(), 1u);

    handle->animateDragger(DrawerState::Open);
    run();
    handle->animateDragger(DrawerState::Closed, delegate);
    tick();
    tick();
    ASSERT_EQ(handle->animatedHeight(), 5);
    handle->animateDragger(DrawerState::Open);
    // 6.5 + 1.5 is exactly 8, and reaching the full height already ends the opening.
    EXPECT_EQ(run(), (std::vector<double>{6.5, 0}));
    EXPECT_EQ(handle->draggingState(), DrawerState::Open);
    EXPECT_EQ(delegate->told.size(), 1u) << "the interrupted closing is not told";
}

TEST_F(DyDragViewTest, EachStepRedrawsTheHandlesAreaTwoViewsUp)
{
    handle->animateDragger(DrawerState::Open);
    // Cleared after the start, so what is dirty below comes from the one tick.
    day->clearDirtyRect();
    strip->clearDirtyRect();
    tick();
    // The handle lies at x 26 in the strip, and the strip at (10, 20) in the day view. The whole
    // frame is marked, not just the rows drawn so far.
    EXPECT_EQ(day->dirtyRect(), Rect(10 + 26, 20, 48, 8));
}

TEST_F(DyDragViewTest, LeavingTheStripStopsTheAnimation)
{
    handle->animateDragger(DrawerState::Open);
    tick();
    handle->removeFromSuperview();
    EXPECT_FALSE(handle->isAnimating());
    EXPECT_EQ(handle->draggingState(), DrawerState::Closed);
    EXPECT_EQ(tick(), 0);
    handle->animateDragger(DrawerState::Open);
    EXPECT_FALSE(handle->isAnimating()) << "nothing animates without a superview";
}

TEST_F(DyDragViewTest, SizesAndDrawing)
{
    EXPECT_EQ(DyDragView::dragHeight(), 8 + 4);
    // Centred across the width, (100 - 48) / 2 = 26, and placed at the top of the given rectangle.
    EXPECT_EQ(DyDragView::dragImageRectForRect(Rect(0, 5, 100, 40)), Rect(26, 5, 48, 8));
    EXPECT_FALSE(handle->acceptsFirstResponder());
    EXPECT_TRUE(handle->isFlipped());

    const auto alphaAt = [this](int x, int y) { return qAlpha(handle->renderToImage().pixel(x, y)); };
    EXPECT_EQ(alphaAt(24, 3), 0) << "a closed handle draws nothing";
    handle->setDraggingState(DrawerState::Open);
    EXPECT_GT(alphaAt(24, 1), 200);
    EXPECT_GT(alphaAt(24, 6), 200);
    // Two points into an opening: the image's lowest rows at the top.
    handle->setDraggingState(DrawerState::Closed);
    handle->animateDragger(DrawerState::Open);
    tick();
    tick();
    // Two ticks bring the height to 4 (1, 2.5, 4), so row 1 lies in the drawn part and row 7 below
    // it.
    const QImage opening = handle->renderToImage();
    EXPECT_GT(qAlpha(opening.pixel(24, 1)), 200);
    EXPECT_LT(qAlpha(opening.pixel(24, 7)), qAlpha(opening.pixel(24, 1)));
}

} // namespace
