/*
 * Checks view and window animations against a clock that moves only when a test advances it. Each
 * tick moves that clock and fires the due timers, which set the frames, opacity and progress the
 * tests then read. A listener records the delegate calls as short strings, so order and progress
 * are compared in one list. The shared cross-fade lasts 260 ms, which makes 130 ms half of the run
 * and 65 ms a quarter. Frames computed along the way are compared with a small tolerance, start
 * and end frames exactly.
 */
#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

// Paints whatever part it is asked to draw in one flat colour, so a pixel tells which view is on
// top and how opaque it is.
struct Filled : View {
    Color color;
    Filled(const Rect& frame, Color c) : View(frame), color(c) {}
    void drawRect(const Rect& rect) override
    {
        color.set();
        GraphicsContext::current().fillRect(rect, CompositingOperation::SourceOver);
    }
};

// Writes down what the animation tells, and may decline or let go of it.
struct Listener : ViewAnimationDelegate {
    std::vector<QString> heard;
    bool allowStart = true;
    // When set, points at the test's own reference to the animation, which is dropped inside the
    // end callback.
    std::shared_ptr<ViewAnimation>* releaseOnEnd = nullptr;
    bool animationShouldStart(ViewAnimation&) override
    {
        heard.push_back(QStringLiteral("start"));
        return allowStart;
    }
    void animationDidEnd(ViewAnimation& animation) override
    {
        // Written before the release below, since the animation may not outlive it. arg() prints
        // the shortest form, so a progress of 1.0 reads "end 1".
        heard.push_back(QStringLiteral("end %1").arg(animation.currentProgress()));
        if (releaseOnEnd)
            releaseOnEnd->reset();
    }
    void animationDidStop(ViewAnimation& animation) override
    {
        heard.push_back(QStringLiteral("stop %1").arg(animation.currentProgress()));
    }
    void animationDidReachProgressMark(ViewAnimation& animation, double progress) override
    {
        heard.push_back(QStringLiteral("mark %1").arg(progress));
        // The exact comparison works because the tests use the same literal for the mark and for
        // this value.
        if (stopAtMark == progress)
            animation.stopAnimation();
    }
    // Marks lie between 0 and 1, so -1 matches none and the animation runs on.
    double stopAtMark = -1;
};

::testing::AssertionResult near(const Rect& actual, const Rect& expected)
{
    // The largest difference among position and size decides, so a single wrong coordinate is
    // enough to fail.
    const double d = std::max({std::abs(actual.x() - expected.x()), std::abs(actual.y() - expected.y()),
                               std::abs(actual.width() - expected.width()), std::abs(actual.height() - expected.height())});
    if (d < 1e-6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << toString(actual).toStdString() << " is not " << toString(expected).toStdString();
}

class ViewAnimationTest : public ::testing::Test {
protected:
    ViewAnimationTest()
    {
        window->setContentView(content);
        content->addSubview(leaving);
        content->addSubview(coming);
        // Starts hidden, so the tests can see that a fade-in shows its view.
        coming->setHidden(true);
        window->orderFront();
    }

    // Moves the clock on and fires the timers that are due.
    int tick(qint64 msecs)
    {
        clock.advance(msecs);
        // Answers how many timers fired. A long step fires the animation's timer once, not once
        // per missed frame: 300 ms at 20 frames a second still gives 1.
        return Timer::fireDueTimers();
    }

    // A fade-out move of one view and a fade-in of another, 0.26 s at 20 frames a second.
    std::shared_ptr<ViewAnimation> makeCrossFade()
    {
        // The leaving view has no start frame and sets out from wherever it is when a run starts;
        // the coming view is put at its given start frame on each run.
        auto animation = std::make_shared<ViewAnimation>(std::vector{
            ViewAnimation::Entry::forView(leaving, std::nullopt, Rect(100, 20, 100, 50), AnimationEffect::FadeOut),
            ViewAnimation::Entry::forView(coming, Rect(0, 0, 50, 50), Rect(0, 0, 100, 100), AnimationEffect::FadeIn),
        });
        animation->setDuration(0.26);
        animation->setFrameRate(20);
        // The animation gets a plain pointer to the listener. The listener belongs to the fixture
        // and so outlives an animation held by a test body.
        animation->setDelegate(&listener);
        return animation;
    }

    // Rows count from the top of the image while view frames count from the bottom, so a view's y
    // has to be taken from 200.
    QColor pixel(int x, int yFromTop) { return window->pixelsInRect(Rect(0, 0, 300, 200)).pixelColor(x, yFromTop); }

    // Declared first, so it is there before the window and views are built and goes after them.
    // The tests depend on the time advanced, not on the date.
    FixedClock clock{QDateTime::fromString(QStringLiteral("2005-03-10T12:00:00Z"), Qt::ISODate)};
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 300, 200));
    std::shared_ptr<Filled> content = std::make_shared<Filled>(Rect(0, 0, 300, 200), Color::whiteColor());
    std::shared_ptr<Filled> leaving = std::make_shared<Filled>(Rect(0, 0, 100, 50), Color::redColor());
    std::shared_ptr<Filled> coming = std::make_shared<Filled>(Rect(200, 100, 10, 10), Color::blueColor());
    Listener listener;
};

TEST(ViewAnimationCurveTest, EaseInOutIsSlowAtBothEnds)
{
    struct Case {
        double progress;
        double easeInOut;
        double linear;
    };
    // Progress outside 0 to 1 is held at the ends. The eased values follow (1 - cos(pi * p)) / 2:
    // for 0.25 that is (1 - 0.707107) / 2 = 0.146447.
    for (const Case& c : {Case{-0.5, 0, 0}, Case{0, 0, 0}, Case{0.25, 0.146447, 0.25}, Case{0.5, 0.5, 0.5},
                          Case{0.75, 0.853553, 0.75}, Case{1, 1, 1}, Case{1.5, 1, 1}}) {
        EXPECT_NEAR(ViewAnimation::valueForProgress(AnimationCurve::EaseInOut, c.progress), c.easeInOut, 1e-6) << c.progress;
        EXPECT_DOUBLE_EQ(ViewAnimation::valueForProgress(AnimationCurve::Linear, c.progress), c.linear) << c.progress;
    }
}

TEST_F(ViewAnimationTest, FramesAndOpacityFollowTheClockUntilTheEnd)
{
    const auto animation = makeCrossFade();
    animation->startAnimation();
    EXPECT_TRUE(animation->isAnimating());
    EXPECT_EQ(listener.heard, std::vector<QString>{"start"});
    // At once: the start frames and a fading-in view shown, still transparent.
    EXPECT_EQ(leaving->frame(), Rect(0, 0, 100, 50));
    EXPECT_EQ(coming->frame(), Rect(0, 0, 50, 50));
    EXPECT_FALSE(coming->isHidden());
    EXPECT_EQ(coming->alphaValue(), 0.0);
    EXPECT_EQ(leaving->alphaValue(), 1.0);

    EXPECT_EQ(tick(30), 0) << "no frame before 1/20 s";
    // 30 + 100 ms is 130 of 260, so progress is 0.5, where the eased curve is also exactly 0.5.
    EXPECT_EQ(tick(100), 1);
    EXPECT_DOUBLE_EQ(animation->currentProgress(), 0.5);
    EXPECT_TRUE(near(leaving->frame(), Rect(50, 10, 100, 50))) << "half way on the curve at half the time";
    // Size is interpolated as well as position: 50 + 0.5 * (100 - 50) = 75.
    EXPECT_TRUE(near(coming->frame(), Rect(0, 0, 75, 75)));
    EXPECT_NEAR(leaving->alphaValue(), 0.5, 1e-9);
    EXPECT_NEAR(coming->alphaValue(), 0.5, 1e-9);
    // The window shows the red view half over the white content (y from the top).
    const QColor half = pixel(120, 200 - 40);
    // The point lies in the leaving view, now at x 50 to 150, and clear of the coming one, which
    // ends at 75. Half red over white keeps red at 255 and brings green to about 128.
    EXPECT_NEAR(half.red(), 255, 3);
    EXPECT_NEAR(half.green(), 128, 4);

    // 195 of 260 ms is 0.75, eased to 0.853553: x is 85.3553 and the fading view keeps 1 -
    // 0.853553 of its opacity.
    EXPECT_EQ(tick(65), 1);
    EXPECT_NEAR(leaving->frame().x(), 85.3553, 1e-3) << "slower towards the end";
    EXPECT_NEAR(leaving->alphaValue(), 0.146447, 1e-6);
    EXPECT_EQ(listener.heard.size(), 1u);

    EXPECT_EQ(tick(65), 1);
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_EQ(listener.heard, (std::vector<QString>{"start", "end 1"}));
    EXPECT_EQ(leaving->frame(), Rect(100, 20, 100, 50));
    EXPECT_TRUE(leaving->isHidden()) << "faded out";
    EXPECT_EQ(leaving->alphaValue(), 1.0) << "whole again when shown";
    EXPECT_EQ(coming->frame(), Rect(0, 0, 100, 100));
    EXPECT_EQ(coming->alphaValue(), 1.0);
    // Row 150 from the top is y 50, inside the coming view's final frame.
    EXPECT_TRUE(uitest::pixelIs(window->pixelsInRect(Rect(0, 0, 300, 200)), 50, 150, Color::blueColor()));
    EXPECT_EQ(tick(1000), 0) << "the timer is gone";

    // The second run starts over from its start frames.
    leaving->setHidden(false);
    animation->startAnimation();
    EXPECT_EQ(coming->frame(), Rect(0, 0, 50, 50));
    EXPECT_EQ(leaving->frame(), Rect(100, 20, 100, 50)) << "no start frame: where it is";
    // Longer than the whole run, so a single frame goes straight to the end.
    tick(300);
    EXPECT_EQ(listener.heard.back(), "end 1");
    EXPECT_EQ(listener.heard.size(), 4u);
}

TEST_F(ViewAnimationTest, StoppingEarlyLeavesTheTargetsWhereTheyAre)
{
    const auto animation = makeCrossFade();
    animation->startAnimation();
    tick(130);
    // Ignored without asking the delegate again, and the progress is kept, as the stop at 0.5
    // below shows.
    animation->startAnimation();
    EXPECT_EQ(listener.heard.size(), 1u) << "a running animation does not start again";
    animation->stopAnimation();
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_EQ(listener.heard, (std::vector<QString>{"start", "stop 0.5"}));
    EXPECT_TRUE(near(leaving->frame(), Rect(50, 10, 100, 50)));
    // Hiding belongs to the end of a fade-out, so a view stopped half way stays visible.
    EXPECT_FALSE(leaving->isHidden());
    animation->stopAnimation();
    EXPECT_EQ(listener.heard.size(), 2u) << "a stopped animation tells nothing more";
    EXPECT_EQ(tick(1000), 0);

    // Driven to the end and stopped: the end state, told as a stop.
    animation->startAnimation();
    tick(50);
    // Setting the progress to 1 applies the end state but leaves the run going; otherwise the stop
    // below would have nothing to tell.
    animation->setCurrentProgress(1.0);
    EXPECT_EQ(leaving->frame(), Rect(100, 20, 100, 50));
    EXPECT_TRUE(leaving->isHidden());
    EXPECT_EQ(coming->alphaValue(), 1.0);
    animation->stopAnimation();
    EXPECT_EQ(listener.heard.back(), "stop 1");

    // A progress set while running: the time goes on from there.
    leaving->setHidden(false);
    // Needed because the view has no start frame: from (100, 20), where the last run left it, half
    // way would not be (50, 10).
    leaving->setFrame(Rect(0, 0, 100, 50));
    animation->startAnimation();
    animation->setCurrentProgress(0.5);
    EXPECT_TRUE(near(leaving->frame(), Rect(50, 10, 100, 50)));
    // Progress 0.5 counts as 130 ms already spent, so another 130 ms completes the 260.
    EXPECT_EQ(tick(130), 1);
    EXPECT_EQ(listener.heard.back(), "end 1");
}

TEST_F(ViewAnimationTest, ADelegateMayDeclineTheStartOrLetGoAtTheEnd)
{
    auto animation = makeCrossFade();
    listener.allowStart = false;
    animation->startAnimation();
    EXPECT_FALSE(animation->isAnimating());
    // The coming view's start frame would be (0, 0, 50, 50), so the delegate is asked before a
    // target is touched.
    EXPECT_EQ(coming->frame(), Rect(200, 100, 10, 10)) << "nothing moved";
    EXPECT_EQ(tick(1000), 0);

    listener.allowStart = true;
    // The test's reference goes while the animation is still inside its own callback, and the tick
    // must nevertheless return normally.
    listener.releaseOnEnd = &animation;
    animation->startAnimation();
    EXPECT_EQ(tick(300), 1);
    EXPECT_FALSE(animation);
    EXPECT_EQ(listener.heard.back(), "end 1");
}

// Marks are told once per run as the progress reaches or passes them going
// forward, in order, several in one frame when it passes several, a mark
// at 0 at the start, and each before the end; going back tells nothing.
TEST_F(ViewAnimationTest, ProgressMarksAreToldOnceAsTheProgressPassesThem)
{
    const auto animation = makeCrossFade();
    // Given out of order on purpose; they are kept sorted, which the order of telling relies on.
    animation->setProgressMarks({0.75, 0.5, 0, 0.25});
    EXPECT_EQ(animation->progressMarks(), (std::vector<double>{0, 0.25, 0.5, 0.75}));
    animation->startAnimation();
    EXPECT_EQ(listener.heard, (std::vector<QString>{"start", "mark 0"}));
    tick(130);
    EXPECT_EQ(listener.heard, (std::vector<QString>{"start", "mark 0", "mark 0.25", "mark 0.5"}));
    animation->setCurrentProgress(0.3);
    animation->setCurrentProgress(0.6);
    EXPECT_EQ(listener.heard.size(), 4u) << "marks already passed are not told again";
    // From 0.6 another 65 of 260 ms leads to 0.85, past the mark at 0.75 and short of the end.
    tick(65);
    EXPECT_EQ(listener.heard.back(), "mark 0.75");
    tick(65);
    EXPECT_EQ(listener.heard, (std::vector<QString>{"start", "mark 0", "mark 0.25", "mark 0.5", "mark 0.75", "end 1"}));

    // The next run tells them again; marks change between runs; a mark
    // passed by setting the progress is told; none without a run.
    listener.heard.clear();
    animation->removeProgressMark(0);
    animation->addProgressMark(0.9);
    animation->startAnimation();
    // Jumps over three marks at once and stays below the one at 0.9, which must not be told.
    animation->setCurrentProgress(0.8);
    EXPECT_EQ(listener.heard, (std::vector<QString>{"start", "mark 0.25", "mark 0.5", "mark 0.75"}));
    animation->stopAnimation();
    animation->setCurrentProgress(1.0);
    EXPECT_EQ(listener.heard.back(), "stop 0.8") << "a stopped animation reaches no mark";
}

// A delegate that stops the animation at a mark hears of no later mark in
// the same frame, and the animation ends there.
TEST_F(ViewAnimationTest, ADelegateMayStopTheAnimationAtAMark)
{
    const auto animation = makeCrossFade();
    animation->setProgressMarks({0.25, 0.5});
    listener.stopAtMark = 0.25;
    animation->startAnimation();
    tick(130);
    // The frame had already moved the progress to 0.5 when the mark at 0.25 was told, so the stop
    // reports 0.5.
    EXPECT_EQ(listener.heard, (std::vector<QString>{"start", "mark 0.25", "stop 0.5"}));
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_EQ(tick(1000), 0);
}

TEST_F(ViewAnimationTest, WindowsMoveByWholePixelsAndFade)
{
    auto panel = std::make_shared<Window>(Rect(0, 0, 100, 100));
    // The panel grows from its current frame. The second entry names no frames at all, so that
    // window only fades and stays in place.
    const auto animation = std::make_shared<ViewAnimation>(std::vector{
        ViewAnimation::Entry::forWindow(panel, std::nullopt, Rect(0, 0, 201, 100), AnimationEffect::FadeIn),
        ViewAnimation::Entry::forWindow(window, std::nullopt, std::nullopt, AnimationEffect::FadeOut),
    });
    animation->setDuration(0.2);
    animation->setCurve(AnimationCurve::Linear);
    animation->startAnimation();
    EXPECT_TRUE(panel->isVisible()) << "a window fading in is brought on screen";
    EXPECT_EQ(panel->alphaValue(), 0.0);

    EXPECT_EQ(tick(50), 1);
    // A quarter of the way from 100 to 201 is 125.25; a window frame is held to whole pixels.
    EXPECT_EQ(panel->frame(), Rect(0, 0, 125, 100)) << "125.25 rounded";
    EXPECT_DOUBLE_EQ(panel->alphaValue(), 0.25);
    EXPECT_DOUBLE_EQ(window->alphaValue(), 0.75);
    EXPECT_EQ(window->frame(), Rect(100, 100, 300, 200));

    tick(200);
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_EQ(panel->frame(), Rect(0, 0, 201, 100));
    EXPECT_EQ(panel->alphaValue(), 1.0);
    EXPECT_FALSE(window->isVisible()) << "faded out";
    // As with views, opacity is restored once the window is off screen, so it is opaque when shown
    // again.
    EXPECT_EQ(window->alphaValue(), 1.0);
}

TEST_F(ViewAnimationTest, ATargetThatGoesIsLeftOut)
{
    const auto animation = makeCrossFade();
    animation->startAnimation();
    tick(50);
    // Both holds have to go, the superview's and the fixture's, for the view to be destroyed in
    // the middle of a run.
    leaving->removeFromSuperview();
    leaving.reset();
    coming->removeFromSuperview();
    coming.reset();
    window.reset();
    // The timer still fires and the end is still told, although neither target is left to move.
    EXPECT_EQ(tick(300), 1);
    EXPECT_EQ(listener.heard.back(), "end 1");
}

} // namespace
