/*
 * Puts a day view in a real window and checks when it asks for a new layout, when it asks to be
 * redrawn, and what it answers about selection, printing and size. The fixture draws once before a
 * test begins, so layoutChanged and needsDisplay both start lowered and a later true comes from
 * the step under test. A test that needs a second clean start calls settle() again. Fetch
 * notifications go through the shared default center, and the view compares the model they carry
 * with its own.
 */
#include "daybrook/views/CalendarClientView.h"

#include "tests/platform/ui/UITestSupport.h"

#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using platform::Rect;
using platform::Size;

namespace {

// A calendar view that holds the printing flag, as the page container does.
class PrintingContainer : public CalendarSubview {
public:
    using CalendarSubview::CalendarSubview;
    bool isPrinting() const override { return printing; }
    // Read at each isPrinting() call, so a change shows at once to the views that ask upwards.
    bool printing = false;
};

// A day view whose selection is not shown at once.
class QuietDay : public CalendarClientView {
public:
    using CalendarClientView::CalendarClientView;
    bool autoselectClientView() const override { return false; }
};

// GoogleTest makes a new fixture for each test, so a test may detach the view or take away its
// model without putting it back.
class CalendarClientViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = std::make_shared<platform::Window>(Rect(100, 100, 300, 300));
        m_day = std::make_shared<DayModel>(platform::CalendarDate::dateWithYear(2005, 3, 10, 0, 0, 0));
        m_view = CalendarClientView::create<CalendarClientView>(Rect(0, 0, 100, 100), m_day,
                                                                CalendarLayout::layoutForTheme("Week", "Vertical"));
        // The view must be in the window for display() to reach it, and size changes count only
        // there.
        m_window->contentView()->addSubview(m_view);
        settle();
    }

    // Draws what is marked and lowers the relayout flag.
    void settle()
    {
        m_window->display();
        // Lowered by hand as well, so that the starting state does not depend on whether display()
        // drew the view.
        m_view->setLayoutChanged(false);
    }

    std::shared_ptr<platform::Window> m_window;
    std::shared_ptr<DayModel> m_day;
    std::shared_ptr<CalendarClientView> m_view;
};

TEST_F(CalendarClientViewTest, ADayViewIsMadeFlippedAndSizedWithItsSuperview)
{
    EXPECT_TRUE(m_view->isFlipped());
    EXPECT_TRUE(m_view->autoresizesSubviews());
    EXPECT_EQ(m_view->autoresizingMask(), unsigned(platform::ViewWidthSizable | platform::ViewHeightSizable));
    EXPECT_EQ(m_view->dayModel(), m_day);
    EXPECT_FALSE(m_view->acceptsFirstResponder());
    EXPECT_FALSE(m_view->postDateSelectionNotification());
    EXPECT_EQ(m_view->clientView(), nullptr);
    EXPECT_EQ(m_view->containerView(), m_window->contentView().get());
    EXPECT_EQ(m_view->needsTimerInterval(), 0.0);
    EXPECT_DOUBLE_EQ(m_view->animationResizeTime(Rect()), 0.33);
    EXPECT_EQ(m_view->resizeIncrements(), Size(1, 1));
}

TEST_F(CalendarClientViewTest, ASizeChangeAsksForRelayoutOnlyInAWindow)
{
    m_view->setFrameSize(Size(100, 100));
    EXPECT_FALSE(m_view->layoutChanged()) << "the same size";
    m_view->setFrameSize(Size(120, 100));
    EXPECT_TRUE(m_view->layoutChanged());
    m_view->setLayoutChanged(false);
    // The origin moves too, but it is the height, going from 100 to 90, that counts here. This
    // says nothing about a pure move.
    m_view->setFrame(Rect(5, 5, 120, 90));
    EXPECT_TRUE(m_view->layoutChanged()) << "a frame change that alters the size";

    m_view->removeFromSuperview();
    // Lowered after the removal, so that whatever leaving the window does to the flag is not taken
    // for an effect of the resize.
    m_view->setLayoutChanged(false);
    m_view->setFrameSize(Size(10, 10));
    EXPECT_FALSE(m_view->layoutChanged()) << "in no window";

    // The flag is consumed by the next drawing.
    m_window->contentView()->addSubview(m_view);
    // Raised by hand, because the resize outside the window left it down. Here display() alone has
    // to lower it, without the help of settle().
    m_view->setLayoutChanged(true);
    m_window->display();
    EXPECT_FALSE(m_view->layoutChanged());
}

TEST_F(CalendarClientViewTest, OrientationChangesGoToTheLayout)
{
    // Held apart from the view, so that the checks on it show the view writing its orientation
    // through to the layout.
    const auto layout = m_view->calendarLayout();
    m_view->setOrientation(VerticalOrientation);
    EXPECT_FALSE(m_view->layoutChanged()) << "the current orientation asks for nothing";
    EXPECT_FALSE(m_view->needsDisplay());

    m_view->toggleOrientation();
    EXPECT_EQ(layout->orientation(), HorizontalOrientation);
    EXPECT_TRUE(m_view->layoutChanged());
    EXPECT_TRUE(m_view->needsDisplay());

    // Set on the layout directly, past the view. Toggling turns vertical into horizontal, but
    // unspecified into vertical.
    layout->setOrientation(UnspecifiedOrientation);
    m_view->toggleOrientation();
    EXPECT_EQ(layout->orientation(), VerticalOrientation) << "unspecified becomes vertical";

    // A new layout is kept and applied without a relayout of its own.
    settle();
    const auto other = CalendarLayout::layoutForTheme("Month", "Vertical");
    m_view->setCalendarLayout(other);
    EXPECT_EQ(m_view->calendarLayout(), other);
    EXPECT_FALSE(m_view->layoutChanged());

    // Without a layout: vertical, and a change cannot be stored.
    m_view->setCalendarLayout(nullptr);
    EXPECT_EQ(m_view->orientation(), VerticalOrientation);
    m_view->setOrientation(HorizontalOrientation);
    EXPECT_EQ(m_view->orientation(), VerticalOrientation);
}

TEST_F(CalendarClientViewTest, OnlyItsOwnDayModelsFetchRedrawsTheView)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // This model has the same date as the view's own, so the check would fail if the view matched
    // by date and not by model.
    center.postNotificationName(CalendarClientView::DayModelFetchedNotification,
                                platform::toVariant(std::make_shared<DayModel>(m_day->date())));
    EXPECT_FALSE(m_view->layoutChanged()) << "another model of the same day";
    EXPECT_FALSE(m_view->needsDisplay());
    center.postNotificationName(CalendarClientView::DayModelFetchedNotification, platform::toVariant(m_day));
    EXPECT_TRUE(m_view->layoutChanged());
    EXPECT_TRUE(m_view->needsDisplay());

    // Without a model nothing matches.
    settle();
    // The test still holds the old model, so the post carries a real one, and a view without a
    // model must not take it for its own.
    m_view->setDayModel(nullptr);
    center.postNotificationName(CalendarClientView::DayModelFetchedNotification, platform::toVariant(m_day));
    EXPECT_FALSE(m_view->layoutChanged());
}

TEST_F(CalendarClientViewTest, SelectionIsStoredWhenItChangesAndShownWhenTheViewSaysSo)
{
    m_view->setSelected(false);
    EXPECT_FALSE(m_view->needsDisplay()) << "the state it has";
    m_view->setSelected(true);
    EXPECT_TRUE(m_view->isSelected());
    EXPECT_TRUE(m_view->needsDisplay());

    auto quiet = CalendarClientView::create<QuietDay>(Rect(0, 0, 50, 50), m_day, nullptr);
    m_window->contentView()->addSubview(quiet);
    // Draws the added view first, since a view not yet drawn could need display whatever
    // setSelected() does.
    m_window->display();
    quiet->setSelected(true);
    EXPECT_TRUE(quiet->isSelected()) << "stored all the same";
    EXPECT_FALSE(quiet->needsDisplay());
}

TEST_F(CalendarClientViewTest, PrintingIsAskedOfTheNearestCalendarView)
{
    EXPECT_FALSE(m_view->isPrinting()) << "plain ancestors";
    auto container = std::make_shared<PrintingContainer>(Rect(0, 0, 200, 200));
    auto middle = std::make_shared<CalendarSubview>(Rect(0, 0, 150, 150));
    auto plain = std::make_shared<platform::View>(Rect(0, 0, 120, 120));
    m_window->contentView()->addSubview(container);
    container->addSubview(middle);
    middle->addSubview(plain);
    // The chain upwards is now plain, middle, container. The plain view has no printing state to
    // ask, and middle does not override isPrinting(), so the answer has to come from the
    // container.
    plain->addSubview(m_view);
    EXPECT_FALSE(m_view->isPrinting());
    container->printing = true;
    EXPECT_TRUE(m_view->isPrinting()) << "through a calendar view and a plain view";
}

TEST_F(CalendarClientViewTest, MinimumAndCollapsedSizes)
{
    const QVariantMap own{{"Framed", QVariantMap{{"Vertical", QVariantMap{{"Margins", QVariantMap{{"Left", "10"}, {"Right", "10"}, {"Top", "30"}, {"Bottom", "5"}}}}}}}};
    const auto framed = CalendarLayout::layoutWithDictionary(own, "Framed", "Vertical");
    // The margins are added to a base of 20 by 20, which is also the answer without a layout: 10 +
    // 10 + 20 = 40 wide and 30 + 5 + 20 = 55 high.
    EXPECT_EQ(CalendarSubview::minSizeForLayout(framed.get()), Size(40, 55));
    EXPECT_EQ(CalendarSubview::minSizeForLayout(nullptr), Size(20, 20));
    m_view->setCalendarLayout(framed);
    EXPECT_EQ(m_view->minSize(), Size(40, 55));

    const auto vertical = CalendarLayout::layoutForTheme("Week", "Vertical");
    const auto horizontal = CalendarLayout::layoutForTheme("Week", "Horizontal");
    // Only one side collapses. A vertical layout takes the width from 300 to 37 and keeps the
    // height of 400; a horizontal one takes the height from 400 to 50 and keeps the width of 300.
    EXPECT_EQ(CalendarClientView::collapsedSizeForFrameSize(Size(300, 400), vertical.get()), Size(37, 400));
    EXPECT_EQ(CalendarClientView::collapsedSizeForFrameSize(Size(300, 400), horizontal.get()), Size(300, 50));
}

TEST_F(CalendarClientViewTest, TheTestTimerLogsItsTimer)
{
    platform::LogCapture log;
    // The timer serves only as an argument: its block is empty, testTimer() is called directly,
    // and invalidate() keeps it from staying scheduled after the test.
    const auto timer = platform::Timer::scheduledTimer(1000, [](platform::Timer&) {});
    m_view->testTimer(*timer);
    timer->invalidate();
    EXPECT_TRUE(log.contains(QStringLiteral("test timer: ")));
}

} // namespace
