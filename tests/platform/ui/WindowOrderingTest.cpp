/*
 * Orders one borderless window above others by window number and reads back after each call which
 * window it belongs to. The steps share the same three windows, so each expectation depends on
 * what the call before it left behind.
 */
#include "platform/ui/Window.h"
#include "platform/ui/WindowOrdering.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(WindowOrderingTest, AWindowOrderedAboveAnotherBelongsToIt)
{
    auto owner = std::make_shared<Window>(Rect(100, 100, 300, 200));
    auto other = std::make_shared<Window>(Rect(500, 100, 300, 200));
    auto floating = std::make_shared<Window>(Rect(120, 120, 60, 40), BorderlessWindowMask);
    owner->orderFront();
    other->orderFront();

    orderWindow(*floating, WindowOrderingMode::Above, owner->windowNumber());
    EXPECT_TRUE(floating->isVisible());
    EXPECT_EQ(windowOrderedAbove(*floating), owner->windowNumber());
    orderWindow(*floating, WindowOrderingMode::Above, other->windowNumber());
    EXPECT_EQ(windowOrderedAbove(*floating), other->windowNumber()) << "it follows the last window it was ordered above";

    // Zero names no window, so the tie to other made in the step before is dropped.
    orderWindow(*floating, WindowOrderingMode::Above, 0);
    EXPECT_EQ(windowOrderedAbove(*floating), 0) << "above its level, belonging to none";
    orderWindow(*floating, WindowOrderingMode::Above, floating->windowNumber());
    EXPECT_EQ(windowOrderedAbove(*floating), 0) << "never above itself";
    // Out hides the window even though a valid window number is passed along.
    orderWindow(*floating, WindowOrderingMode::Out, owner->windowNumber());
    EXPECT_FALSE(floating->isVisible());
}

} // namespace
