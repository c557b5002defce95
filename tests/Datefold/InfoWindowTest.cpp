/*
 * Checks how the shared InfoWindow appears, moves, grows with its ClockView and fades, with time
 * advanced by hand. Two kinds of activity are told apart throughout: isAnimating covers a delayed
 * move or a fade that waits or runs, isAnimatingFrame the growth of the frame itself. tick lets
 * milliseconds go by and returns how many timers fired, while pass fires only what is due already,
 * which takes a fade one step further. As window and clock outlive a test, each test begins and
 * ends with a reset.
 */
#include "ClockFixture.h"

#include "Datefold/InfoWindow.h"
#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationActivation.h"
#include "tests/platform/ui/UITestSupport.h"

#include <QWidget>

using platform::Point;
using platform::Rect;
using platform::Timer;

namespace {

// The shared info window, hidden and with a plain clock at the start and end of each test.
class InfoWindowTest : public ClockFixture {
protected:
    // The clock is fetched through the window, so the member window has to stay declared before
    // clock: members are initialised in the order of declaration.
    InfoWindowTest() : window(InfoWindow::infoWindow()), clock(window->clockView())
    {
        reset();
        platform::ApplicationActivation::setActive(true);
    }
    ~InfoWindowTest() override { reset(); }

    // Runs from the constructor and the destructor, so a test gets a clean window even if other
    // code used it before, and leaves none of its own state behind.
    void reset()
    {
        window->orderOut();
        // Setting the current frame once more without animation ends a growth that a test left
        // running.
        if (window->isAnimatingFrame())
            window->setFrame(window->frame(), false);
        clock->setStart(CalendarDate(), CalendarDate());
        clock->setShouldDisplayTimeString(0);
        clock->setAnimationMode(ClockView::ClockAlone);
    }

    // The clock as the application sets it when a move begins: 09:00 to
    // 10:30, the box to the left with the duration (W 49), growing.
    void growingClock()
    {
        clock->setStart(time(9, 0), time(10, 30));
        clock->setShouldDisplayTimeString(1);
        clock->setShouldDisplayDuration(true);
        clock->setAnimationMode(ClockView::Growing);
    }

    // Fires the timers due now (a zero-interval timer once per call, as once per pass of the loop).
    static int pass() { return Timer::fireDueTimers(); }

    InfoWindow* window;
    ClockView* clock;
    // Top left corner of the clock alone, which spans x 300 to 352. Opening the 49-point box moves
    // the left edge to 251 and widens the frame to 101, so the right edge stays at 352.
    const Point at{300, 400};
    // Where the window goes with the box open to the clock's left.
    const Rect grown{251, 400, 101, 52};
};

TEST_F(InfoWindowTest, ABorderlessSeeThroughFloatingWindowThatNeverTakesTheFocus)
{
    EXPECT_EQ(window->styleMask(), unsigned(platform::BorderlessWindowMask));
    EXPECT_FALSE(window->isOpaque());
    EXPECT_TRUE(window->hasShadow());
    EXPECT_EQ(window->level(), platform::FloatingWindowLevel);
    EXPECT_FLOAT_EQ(float(window->alphaValue()), 0.95f);
    EXPECT_EQ(window->backgroundColor().alphaComponent(), 0.0);
    EXPECT_EQ(window->window(), window);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->frame().size, ClockView::DefaultSize);
    EXPECT_FALSE(window->canBecomeKeyWindow());
    EXPECT_FALSE(window->canBecomeMainWindow());

    // An ordinary window takes the key state first; otherwise there would be nothing the info
    // window could be seen to take it from.
    auto document = std::make_shared<platform::Window>(Rect(100, 100, 200, 100));
    document->makeKeyAndOrderFront();
    window->moveTopLeft(at);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frame(), Rect(300, 400, 52, 52));
    EXPECT_EQ(platform::Application::keyWindow(), document.get()) << "showing it leaves the key window";
    EXPECT_TRUE(window->host()->testAttribute(Qt::WA_ShowWithoutActivating));
    // Even asked directly it must refuse, so the document stays key.
    window->makeKeyWindow();
    EXPECT_EQ(platform::Application::keyWindow(), document.get());

    // Only the face is drawn: the corners are clear.
    const QImage pixels = window->pixelsInRect(Rect(0, 0, 52, 52));
    EXPECT_EQ(pixels.pixelColor(0, 0).alpha(), 0);
    EXPECT_GT(pixels.pixelColor(26, 40).alpha(), 200);
}

TEST_F(InfoWindowTest, TheFirstAnimatedMoveShowsTheClockAndGrowsAtOnceWhileTheClockGrows)
{
    growingClock();
    // The clock is in the Growing mode here, and that is what lets the growth start without the
    // delay of the next test.
    window->moveTopLeft(at, true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frame(), Rect(300, 400, 52, 52)) << "the clock alone at the point first";
    EXPECT_TRUE(window->isAnimatingFrame()) << "the growth started at once";
    EXPECT_FALSE(InfoWindow::isAnimating()) << "nothing delayed";
    EXPECT_TRUE(clock->inLiveResize());

    // Partway through, the left edge lies strictly between 300 and 251. Position and width must
    // change together, or the right edge would leave 352 and the clock would seem to shake.
    tick(17);
    const Rect between = window->frame();
    EXPECT_LT(between.x(), 300);
    EXPECT_GT(between.x(), 251);
    EXPECT_EQ(between.maxX(), 352) << "the clock keeps its place";
    tick(100);
    EXPECT_EQ(window->frame(), grown);
    EXPECT_FALSE(window->isAnimatingFrame());
    EXPECT_FALSE(clock->inLiveResize());
    EXPECT_EQ(clock->animationMode(), ClockView::Grown) << "the clock heard the end of the resize";
    // The text starts 2 points in and is 45 wide, which leaves 2 of the box's 49 points to its
    // right.
    EXPECT_EQ(clock->stringRect(), Rect(2, 2, 45, 31));
}

TEST_F(InfoWindowTest, OtherwiseTheAnimatedMoveWaitsFiftyMilliseconds)
{
    growingClock();
    // Only the mode differs from the test before, so the wait comes from the clock not being in
    // Growing.
    clock->setAnimationMode(ClockView::Grown);
    window->moveTopLeft(at, true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frame(), Rect(300, 400, 52, 52));
    EXPECT_FALSE(window->isAnimatingFrame());
    EXPECT_TRUE(InfoWindow::isAnimating()) << "the delayed move waits";

    EXPECT_EQ(tick(49), 0);
    EXPECT_EQ(tick(1), 1);
    // Once the delay has fired, the waiting state ends and the frame animation takes over; the two
    // flags are not true together here.
    EXPECT_FALSE(InfoWindow::isAnimating());
    EXPECT_TRUE(window->isAnimatingFrame());
    tick(100);
    EXPECT_EQ(window->frame(), grown);

    // A second move while the first waits replaces it.
    window->moveTopLeft(Point(500, 300), true);
    window->moveTopLeft(Point(600, 300), true);
    // The first tick fires the waiting move and starts the growth, the second lets it finish. The
    // left edge ends at 600 - 49 = 551, so the move to 500 was dropped.
    tick(50);
    tick(500);
    EXPECT_EQ(window->frame(), Rect(551, 300, 101, 52));
}

TEST_F(InfoWindowTest, AFadeOutTakesFourteenStepsFromFullAlpha)
{
    window->moveTopLeft(at);
    window->fadeOutWindow();
    EXPECT_TRUE(InfoWindow::isAnimating());
    EXPECT_EQ(tick(99), 0) << "0.1 seconds before the fade starts";
    EXPECT_EQ(tick(1), 1);
    // The timer that ends the delay only starts the fade; the alpha falls from the next pass on.
    EXPECT_FLOAT_EQ(float(window->alphaValue()), 0.95f);

    int steps = 0;
    float expected = 0.95f;
    // The limit of 20 keeps a fade that doesn't end from hanging the test.
    while (window->isVisible() && steps < 20) {
        ASSERT_EQ(pass(), 1);
        ++steps;
        // 13 steps of 0.07 leave 0.95 - 0.91 = 0.04, and the 14th would go below zero, so it is
        // held at 0 and the window is hidden.
        expected = std::max(expected - 0.07f, 0.0f);
        EXPECT_NEAR(window->alphaValue(), expected, 1e-6) << "step " << steps;
        window->fadeOutWindow(); // ignored while the fade runs
    }
    EXPECT_EQ(steps, 14);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(InfoWindow::fadeOutAlpha(), 0.0f);
    EXPECT_FALSE(InfoWindow::isAnimating());
    // No timer is left behind by the finished fade.
    EXPECT_EQ(pass(), 0);

    // The next move shows it at full alpha again.
    window->moveTopLeft(at);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FLOAT_EQ(float(window->alphaValue()), 0.95f);
}

TEST_F(InfoWindowTest, AMoveCancelsAFadeAndRestoresFullAlpha)
{
    window->moveTopLeft(at);
    window->fadeOutWindow();
    tick(100);
    for (int i = 0; i < 3; ++i)
        pass();
    // Three steps down: 0.95 - 3 × 0.07 = 0.74.
    EXPECT_NEAR(window->alphaValue(), 0.74, 1e-6);

    window->moveTopLeft(Point(320, 380));
    EXPECT_FALSE(InfoWindow::isAnimating());
    EXPECT_FLOAT_EQ(float(window->alphaValue()), 0.95f);
    EXPECT_EQ(window->frame(), Rect(320, 380, 52, 52));
    // Neither the delay nor a step of the cancelled fade may still fire, or the window would
    // vanish after the move.
    EXPECT_EQ(tick(1000), 0);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(InfoWindowTest, AFadeOutOfAHiddenWindowOrWhileOneIsPendingDoesNothing)
{
    window->fadeOutWindow();
    EXPECT_FALSE(InfoWindow::isAnimating()) << "hidden";

    window->moveTopLeft(at);
    window->fadeOutWindow();
    // 60 and 40 make up the first request's 100 milliseconds; a restart at 60 would have put the
    // timer off until 160.
    EXPECT_EQ(tick(60), 0);
    window->fadeOutWindow(); // not restarted
    EXPECT_EQ(tick(40), 1) << "the first request's delay";
}

TEST_F(InfoWindowTest, TheApplicationTurningInactiveHidesItAtOnceWithoutHands)
{
    clock->setStart(time(9, 0), time(10, 30));
    window->moveTopLeft(at);
    clock->setDrawStartHandle(true);
    // A fade is left waiting on purpose: turning inactive has to cancel it as well as hide the
    // window.
    window->fadeOutWindow();

    platform::ApplicationActivation::setActive(false);
    EXPECT_FALSE(window->isVisible()) << "no fade";
    EXPECT_FALSE(clock->drawStartHandle());
    EXPECT_FALSE(InfoWindow::isAnimating());
    EXPECT_FLOAT_EQ(float(window->alphaValue()), 0.95f);

    platform::ApplicationActivation::setActive(true);
    EXPECT_FALSE(window->isVisible()) << "it comes back with the next move only";
}

TEST_F(InfoWindowTest, FadingIn)
{
    // At full alpha the fade ends on its first step.
    window->moveTopLeft(at);
    window->fadeInWindow();
    EXPECT_EQ(tick(100), 1);
    // The alpha already stands at its upper limit of 0.95, so the first step has nothing to add
    // and ends the fade.
    EXPECT_EQ(pass(), 1);
    EXPECT_FALSE(InfoWindow::isAnimating());
    EXPECT_FLOAT_EQ(float(window->alphaValue()), 0.95f);

    // After a fade-out it starts from 0 and takes 24 steps of 0.04.
    window->fadeOutWindow();
    tick(100);
    while (window->isVisible())
        pass();
    // The window is on screen at once but fully transparent, and the steps begin only after the
    // delay. 23 steps of 0.04 reach 0.92, and the 24th is held at 0.95.
    window->fadeInWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->alphaValue(), 0.0);
    tick(100);
    int steps = 0;
    while (InfoWindow::isAnimating() && steps < 30) {
        pass();
        ++steps;
    }
    EXPECT_EQ(steps, 24);
    EXPECT_FLOAT_EQ(float(window->alphaValue()), 0.95f);
}

TEST_F(InfoWindowTest, AMoveDuringALiveResizeLeavesTheFrame)
{
    growingClock();
    window->moveTopLeft(at, true);
    tick(17);
    const Rect during = window->frame();
    ASSERT_TRUE(clock->inLiveResize());

    // A plain move would place the window at once, but during a live resize it is dropped: the
    // growth ends at its own target and not at 100, 100.
    window->moveTopLeft(Point(100, 100));
    EXPECT_EQ(window->frame(), during);
    tick(200);
    EXPECT_EQ(window->frame(), grown) << "the animation went on";

    // A step that finds its timer gone reports it and hides the window.
    platform::LogCapture capture;
    // The step is called directly with no fade requested, using a timer that is still valid at the
    // call. Invalidating it afterwards only keeps it from staying scheduled.
    const platform::TimerRef stray = Timer::scheduledTimer(1000, [](Timer&) {});
    window->fadeOut(*stray);
    stray->invalidate();
    EXPECT_TRUE(capture.contains(QStringLiteral("fadeOut: timer is invalid")));
    EXPECT_FALSE(window->isVisible());
}

} // namespace
