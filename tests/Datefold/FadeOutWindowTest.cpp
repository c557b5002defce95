/*
 * Checks a window that fades out step by step on a timer and then orders itself out. Tests call
 * fadeOutWindow and step the event loop by hand with pass, whose result, the number of timers
 * fired, tells whether a fade is still running. The first pass starts the fade and each later one
 * lowers the alpha.
 */
#include "Datefold/FadeOutWindow.h"

#include "platform/core/Clock.h"

#include <gtest/gtest.h>

using platform::Rect;
using platform::Timer;

namespace {

class FadeOutWindowTest : public ::testing::Test {
protected:
    FadeOutWindowTest() : window(std::make_shared<FadeOutWindow>(Rect(200, 200, 150, 120), platform::BorderlessWindowMask))
    {
        window->setAlphaValue(0.95);
    }
    // The timer is released through a static call, so a fade left running would otherwise reach
    // the next test.
    ~FadeOutWindowTest() override { FadeOutWindow::releaseTimer(); }

    // One pass of the event loop: the timers due now fire once.
    static int pass() { return Timer::fireDueTimers(); }

    platform::FixedClock clock{QDateTime::fromString(QStringLiteral("2005-03-10T12:00:00Z"), Qt::ISODate)};
    std::shared_ptr<FadeOutWindow> window;
};

TEST_F(FadeOutWindowTest, SevenStepsFromTheOwnersAlpha)
{
    window->orderFront();
    window->fadeOutWindow();
    window->fadeOutWindow(); // pending: ignored
    EXPECT_EQ(pass(), 1) << "the fade starts on the next pass";
    EXPECT_FLOAT_EQ(float(window->alphaValue()), 0.95f);

    std::vector<double> seen;
    // The limit of ten keeps a fade that does not end from looping forever.
    while (window->isVisible() && seen.size() < 10) {
        ASSERT_EQ(pass(), 1);
        seen.push_back(window->alphaValue());
        window->fadeOutWindow(); // running: ignored
    }
    // Each step takes 0.14 off: 0.95, 0.81 and so on to 0.11, where the next would be -0.03 and
    // stops at 0.
    const std::vector<double> expected = {0.81, 0.67, 0.53, 0.39, 0.25, 0.11, 0};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-6) << "step " << i + 1;
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(pass(), 0) << "the fade has ended";

    // The window does not restore its alpha: its owner does.
    window->orderFront();
    EXPECT_EQ(window->alphaValue(), 0.0);
}

TEST_F(FadeOutWindowTest, AHiddenWindowDoesNotFade)
{
    window->fadeOutWindow();
    // No timer is set up for a window that is not on show.
    EXPECT_EQ(pass(), 0);
    EXPECT_EQ(window->alphaValue(), 0.95);
}

TEST_F(FadeOutWindowTest, AWindowAtAlphaZeroIsOrderedOutAtTheFirstStep)
{
    window->setAlphaValue(0);
    window->orderFront();
    window->fadeOutWindow();
    // This pass starts the fade; the next is the first step.
    pass();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(pass(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(pass(), 0);
}

TEST_F(FadeOutWindowTest, AWindowHiddenDuringTheFadeStopsItWithoutAnotherStep)
{
    window->orderFront();
    window->fadeOutWindow();
    pass();
    pass();
    pass();
    EXPECT_NEAR(window->alphaValue(), 0.67, 1e-6);
    window->orderOut();
    // The timer fires once more, finds the window hidden and ends, leaving the alpha as it was.
    EXPECT_EQ(pass(), 1);
    EXPECT_NEAR(window->alphaValue(), 0.67, 1e-6);
    EXPECT_EQ(pass(), 0);

    // A window that goes stops its fade.
    window->orderFront();
    window->fadeOutWindow();
    pass();
    window.reset();
    EXPECT_EQ(pass(), 0);
}

} // namespace
