/*
 * Runs a window's animated frame changes against a clock that stands still until tick moves it. An
 * animated setFrame leaves the frame alone and starts a live resize; tick then advances the clock
 * and fires the timers due, and each step places the frame by the time gone by. The content view
 * counts the starts and ends of live resizes, which shows whether a new frame continues an
 * animation or ends it.
 */
#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A view that counts the live resizes it hears of.
struct ResizeListener : View {
    using View::View;
    int started = 0;
    int ended = 0;
    void viewWillStartLiveResize() override { ++started; }
    void viewDidEndLiveResize() override { ++ended; }
};

class WindowFrameAnimationTest : public ::testing::Test {
protected:
    WindowFrameAnimationTest()
    {
        window->setContentView(listener);
        window->orderFront();
    }

    // Moves the clock on and fires the timers that are due.
    int tick(qint64 msecs)
    {
        clock.advance(msecs);
        return Timer::fireDueTimers();
    }

    // Declared before the window, so the fixed time is there before the window is made and until
    // after it is gone.
    FixedClock clock{QDateTime::fromString(QStringLiteral("2005-03-10T12:00:00Z"), Qt::ISODate)};
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 200, 100));
    std::shared_ptr<ResizeListener> listener = std::make_shared<ResizeListener>();
};

TEST_F(WindowFrameAnimationTest, AnimatedFramesStepOnTheTimersInALiveResize)
{
    // 0.2 seconds for each 150 points the farthest edge moves.
    EXPECT_DOUBLE_EQ(window->animationResizeTime(Rect(100, 100, 350, 100)), 0.2);
    // The left and the top edge both move 75 points, half of 150, hence half the time: the
    // distances are not added up.
    EXPECT_DOUBLE_EQ(window->animationResizeTime(Rect(25, 100, 200, 175)), 0.1);
    EXPECT_DOUBLE_EQ(window->animationResizeTime(window->frame()), 0.0);

    window->setFrame(Rect(100, 100, 350, 100), true, true);
    EXPECT_EQ(window->frame(), Rect(100, 100, 200, 100)) << "nothing moves before the first step";
    EXPECT_TRUE(window->isAnimatingFrame());
    EXPECT_TRUE(listener->inLiveResize());
    EXPECT_EQ(listener->started, 1);

    // A quarter of 150 points is 37.5, and 237.5 is rounded to 238. The next tick of 100 ms fires
    // one step, not several, and lands at 200 + 112.5, rounded to 313: a late step jumps to where
    // the time says.
    EXPECT_EQ(tick(50), 1);
    EXPECT_EQ(window->frame(), Rect(100, 100, 238, 100)) << "a quarter of the way after 0.05 s";
    EXPECT_EQ(listener->frame().size, Size(238, 100)) << "the content follows";
    EXPECT_EQ(tick(100), 1);
    EXPECT_EQ(window->frame(), Rect(100, 100, 313, 100));
    EXPECT_EQ(listener->ended, 0);
    EXPECT_EQ(tick(50), 1);
    EXPECT_EQ(window->frame(), Rect(100, 100, 350, 100));
    EXPECT_FALSE(window->isAnimatingFrame());
    EXPECT_FALSE(listener->inLiveResize());
    EXPECT_EQ(listener->ended, 1) << "the views hear the end once";
    EXPECT_EQ(tick(1000), 0);
}

TEST_F(WindowFrameAnimationTest, AFrameSetDuringTheAnimationTakesOver)
{
    // Animated: a new target from where the frame is, in the same live resize.
    window->setFrame(Rect(100, 100, 350, 100), true, true);
    tick(100);
    EXPECT_EQ(window->frame(), Rect(100, 100, 275, 100));
    // From 275 back to 200 is 75 points, so this run takes 0.1 s, counted from now.
    window->setFrame(Rect(100, 100, 200, 100), true, true);
    EXPECT_EQ(listener->started, 1);
    tick(50);
    EXPECT_EQ(window->frame(), Rect(100, 100, 238, 100)) << "half way back after 0.05 of 0.1 s";
    tick(50);
    EXPECT_EQ(window->frame(), Rect(100, 100, 200, 100));
    EXPECT_EQ(listener->ended, 1);

    // Without animation: the frame is set and the animation ends at once.
    window->setFrame(Rect(300, 100, 200, 100), true, true);
    tick(17);
    // The pending timer has to go as well, or a later step would pull the window on towards x 300.
    window->setFrame(Rect(50, 60, 120, 80));
    EXPECT_FALSE(window->isAnimatingFrame());
    EXPECT_EQ(listener->ended, 2);
    EXPECT_EQ(tick(1000), 0);
    EXPECT_EQ(window->frame(), Rect(50, 60, 120, 80));

    // No distance: the first step sets the frame.
    window->setFrame(Rect(50, 60, 120, 80), true, true);
    EXPECT_EQ(tick(17), 1);
    EXPECT_FALSE(window->isAnimatingFrame());
}

TEST_F(WindowFrameAnimationTest, AWindowThatGoesDuringTheAnimationStopsIt)
{
    window->setFrame(Rect(100, 100, 350, 100), true, true);
    EXPECT_EQ(tick(50), 1);
    // Lets the window go with a step still to come; a timer left behind would fire for a window
    // that no longer exists.
    window.reset();
    EXPECT_EQ(tick(1000), 0);
}

} // namespace
