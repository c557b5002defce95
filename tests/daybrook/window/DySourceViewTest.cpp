/*
 * Exercises a side panel that starts closed and rebuilds the window's content the first time it
 * opens. It then moves the source view out of its old parent into the left pane of a split view,
 * with the former content on the right. From there on, opening and closing change the reported
 * state and leave the views in place.
 */
#include "daybrook/window/DySourceView.h"

#include "daybrook/window/DySplitView.h"
#include "platform/ui/Window.h"

#include "tests/platform/ui/UITestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A window whose content is the calendar area, and a source view that
// still lies in its drawer's content.
struct DySourceViewTest : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 600, 400));
    std::shared_ptr<View> calendarArea = std::make_shared<View>();
    std::shared_ptr<View> drawerContent = std::make_shared<View>(Rect(0, 0, 180, 300));
    std::shared_ptr<View> source = std::make_shared<View>(Rect(0, 0, 180, 300));
    std::shared_ptr<DySourceView> panel;

    void SetUp() override
    {
        window->setContentView(calendarArea);
        drawerContent->addSubview(source);
        // The panel is given plain pointers; the fixture's shared pointers keep the window and
        // views alive throughout the test.
        panel = std::make_shared<DySourceView>(Size(150, 300), 2, source.get(), calendarArea.get(), window.get());
    }
};

TEST_F(DySourceViewTest, TheFirstOpeningPutsTheSourceLeftOfTheCalendarAreaForGood)
{
    EXPECT_EQ(panel->state(), DySourceView::Closed);
    EXPECT_EQ(window->contentView(), calendarArea) << "nothing changes before the first opening";
    EXPECT_EQ(panel->contentSize(), Size(150, 300)) << "the stored size until the panel shows";

    panel->openOnEdge(2);
    ASSERT_NE(panel->splitView(), nullptr);
    EXPECT_EQ(window->contentView().get(), static_cast<View*>(panel->splitView()));
    EXPECT_TRUE(panel->splitView()->isVertical());
    const auto& panes = panel->splitView()->subviews();
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_EQ(panes[0], source) << "the source takes the left pane whatever the edge";
    EXPECT_EQ(panes[1], calendarArea);
    // A view has one parent, so the drawer's content is left empty by the move.
    EXPECT_TRUE(drawerContent->subviews().empty());
    EXPECT_EQ(panel->state(), DySourceView::Open);

    // The left pane's real size once shown: the divider moves it.
    window->displayIfNeeded();
    // The width is still the stored 150, but the height is now the window's 400 and no longer the
    // stored 300.
    EXPECT_EQ(panel->contentSize(), Size(150, 400));
    source->setFrameSize(Size(220, 400));
    EXPECT_EQ(panel->contentSize(), Size(220, 400));

    // Closing only marks it; the next opening only marks it again.
    const View* split = panel->splitView();
    panel->close();
    EXPECT_EQ(panel->state(), DySourceView::Closed);
    EXPECT_EQ(window->contentView().get(), split);
    panel->toggle(nullptr);
    EXPECT_EQ(panel->state(), DySourceView::Open);
    // The same pointer, and still two panes, show that opening again builds nothing new.
    EXPECT_EQ(panel->splitView(), split);
    EXPECT_EQ(panel->splitView()->subviews().size(), 2u);
    panel->toggle(nullptr);
    EXPECT_EQ(panel->state(), DySourceView::Closed);
}

TEST_F(DySourceViewTest, SizeLimitsAreIgnoredAndTheOtherValuesAreOnlyKept)
{
    panel->setMinContentSize(Size(100, 100));
    panel->setMaxContentSize(Size(300, 300));
    // Both limits read back as an empty size although 100 by 100 and 300 by 300 were set.
    EXPECT_EQ(panel->minContentSize(), Size());
    EXPECT_EQ(panel->maxContentSize(), Size());
    panel->setPreferredEdge(0);
    panel->setLeadingOffset(4);
    panel->setTrailingOffset(6);
    EXPECT_EQ(panel->edge(), 0);
    EXPECT_EQ(panel->leadingOffset(), 4);
    EXPECT_EQ(panel->trailingOffset(), 6);
    // Setting the edge and offsets must not bring on the rebuilding that the first opening does.
    EXPECT_EQ(window->contentView(), calendarArea);
}

} // namespace
