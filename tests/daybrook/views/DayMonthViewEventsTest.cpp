/*
 * Drives a month cell in a test window with clicks, keys and a menu action, and checks what its
 * overflowing item list does with them: scrolling, taking the keyboard, selecting items, posting
 * notifications and recording commands. Each test starts from the cell the fixture has built and
 * drawn, with the list inside its clip view. Points are converted to window coordinates before
 * they go into an event. Several steps build on the scroll position or keyboard focus left by the
 * step before, so their order matters.
 */
#include "PageFixture.h"

#include "daybrook/views/DayMonthClientView.h"
#include "daybrook/views/DayMonthView.h"
#include "daybrook/views/DyClipMonthDayView.h"
#include "daybrook/views/DyHistoryManager.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/Invocation.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// A window controller that records the week steps it is asked for.
class WeekStepController : public WindowControllerDouble {
public:
    explicit WeekStepController(const Size& size) : WindowControllerDouble(size)
    {
        registerAction(QStringLiteral("selectLastWeek:"), [this](platform::Object*) { steps << QStringLiteral("last week"); });
        registerAction(QStringLiteral("selectNextWeek:"), [this](platform::Object*) { steps << QStringLiteral("next week"); });
    }
    // One entry per request in the order received; the key test empties it before each press so
    // that a row sees just its own steps.
    QStringList steps;
};

// A month cell of a day with six items in a window: 127 high, so its item
// list is 100 high and needs 108 (six rows of 18): it scrolls in its clip view.
class DayMonthViewEventsTest : public PageFixture {
protected:
    void SetUp() override
    {
        m_controller = std::make_shared<WeekStepController>(Size(300, 300));
        m_controller->setDocument(m_document);
        m_cell = CalendarClientView::create<DayMonthView>(Rect(0, 0, 100, 127), dayWithItems(9, 6),
                                                          CalendarLayout::layoutForTheme("Month", "Vertical"));
        m_cell->setFocus(true);
        m_window = m_controller->window();
        m_window->contentView()->addSubview(m_cell);
        // Drawing also lays the cell out, so this has to come before a test asks for arrow
        // rectangles or the list's superview.
        m_window->display();
        m_list = m_cell->itemList();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the list
        // without checking it again.
        ASSERT_TRUE(m_list);
    }

    // A null view stands for the window. The result depends on the current scroll position, so a
    // point has to be converted again after the list has scrolled.
    Point inWindow(const Point& point) const { return m_list->convertPointToView(point, nullptr); }
    // The top of the visible part in the list's own coordinates: 0 at the start, 108 − 100 = 8 at
    // the end.
    double scrolled() const { return m_list->visibleRect().y(); }
    static Point middle(const Rect& r) { return Point(r.midX(), r.midY()); }

    std::shared_ptr<WeekStepController> m_controller;
    std::shared_ptr<DayMonthView> m_cell;
    // The window and the list are plain pointers obtained from the controller and the cell, whose
    // shared pointers above keep them alive through the test.
    platform::Window* m_window = nullptr;
    DayMonthClientView* m_list = nullptr;
};

TEST_F(DayMonthViewEventsTest, TheOverflowingListScrollsRowByRow)
{
    ASSERT_TRUE(dynamic_cast<DyClipMonthDayView*>(m_list->superview()));
    // The cell is 100 by 127. One point on each side leaves 98, and 26 above plus 1 below leaves
    // 100.
    EXPECT_EQ(m_list->superview()->frame().size, Size(98, 100));
    EXPECT_EQ(m_list->frame().size, Size(98, 108));
    EXPECT_EQ(m_list->maxEventRectSize().height, 108);
    // An arrow has an empty rectangle when nothing is hidden on its side, which is how the checks
    // below tell both ends of the list.
    EXPECT_EQ(m_list->topMoreRect(), Rect());
    ASSERT_GT(m_list->bottomMoreRect().width(), 0);

    // A click on the lower arrow scrolls to the end (8, not a whole row of 18).
    uitest::click(*m_window, inWindow(middle(m_list->bottomMoreRect())));
    EXPECT_EQ(scrolled(), 8);
    // The key presses at the end of this test rely on this: they reach the list because the click
    // made it first responder.
    EXPECT_EQ(m_window->firstResponder(), m_list);
    EXPECT_FALSE(m_list->selectedItem()) << "a click on an arrow selects nothing";
    EXPECT_EQ(m_list->bottomMoreRect(), Rect());
    ASSERT_GT(m_list->topMoreRect().width(), 0);
    uitest::click(*m_window, inWindow(middle(m_list->topMoreRect())));
    EXPECT_EQ(scrolled(), 0);

    // A press on an arrow released elsewhere scrolls nothing.
    const Point arrow = inWindow(middle(m_list->bottomMoreRect()));
    // Press and release are both queued before anything is dispatched, so the release is already
    // waiting when the press is handled.
    m_window->postEvent(platform::Event::mouseEvent(platform::EventType::LeftMouseDown, arrow, 0, 0, m_window->windowNumber(), 1));
    m_window->postEvent(platform::Event::mouseEvent(platform::EventType::LeftMouseUp, inWindow(Point(10, 10)), 0, 0,
                                                    m_window->windowNumber(), 1));
    m_window->dispatchQueuedEvents();
    EXPECT_EQ(scrolled(), 0);

    // The up and down keys scroll while there is more that way, else step a week.
    struct Step {
        char16_t key;
        double scrolledAfter;
        QStringList steps;
    };
    // The rows run in order, each from where the last one ended. Up at 0 has nothing above and
    // asks for last week, down moves to 8, down again is at the end and asks for next week, and up
    // returns to 0.
    const std::vector<Step> steps = {
        {platform::UpArrowFunctionKey, 0, {"last week"}},
        {platform::DownArrowFunctionKey, 8, {}},
        {platform::DownArrowFunctionKey, 8, {"next week"}},
        {platform::UpArrowFunctionKey, 0, {}},
    };
    for (const Step& s : steps) {
        m_controller->steps.clear();
        uitest::pressKey(*m_window, s.key);
        EXPECT_EQ(scrolled(), s.scrolledAfter);
        EXPECT_EQ(m_controller->steps, s.steps);
    }
}

TEST_F(DayMonthViewEventsTest, ItemsThatFitAgainLeaveTheClipView)
{
    // Taken as a copy, so that the deleted item stays valid while the list changes its own items.
    const auto items = *m_list->eventItems();
    m_list->deleteEventItem(items.back());
    EXPECT_FALSE(dynamic_cast<DyClipMonthDayView*>(m_list->superview())) << "five rows fit in 100";
    EXPECT_EQ(m_list->superview(), m_cell.get());
    EXPECT_EQ(m_list->frame(), Rect(1, 26, 98, 100));
    // Five rows need 5 × 18 = 90. The list has already moved back into the cell, but its items
    // keep their old places until the next display.
    EXPECT_TRUE(m_list->layoutChanged());
    m_window->display();
    // The rows share the height that is now free: 100 / 5 = 20 each, so the fifth starts at 80.
    EXPECT_EQ(m_list->eventItems()->back()->frame(), Rect(0, 80, 98, 20));
}

TEST_F(DayMonthViewEventsTest, ADoubleClickOnTheExpandImageTogglesTheExpandMode)
{
    ASSERT_TRUE(m_window->makeFirstResponder(m_cell.get()));
    m_cell->setSelected(true);
    // Read after the cell has become first responder and selected. The check that follows stops
    // the test if there is no image to click.
    const Rect expand = m_cell->expandImageRect();
    ASSERT_GT(expand.width(), 0);
    const auto posted = PostedNotifications::observing(DayMonthView::ToggleExpandModeNotification);
    const Point on = m_cell->convertPointToView(middle(expand), nullptr);
    const Point off = m_cell->convertPointToView(Point(50, 60), nullptr);
    struct Case {
        const char* what;
        int clicks;
        Point release;
        size_t posts;
    };
    // The press lands on the image in all three rows. A post needs both a click count of 2 and a
    // release over the image, and the last two rows take away one condition each.
    const std::vector<Case> cases = {
        {"released over the image", 2, on, 1},
        {"released elsewhere", 2, off, 0},
        {"a single click", 1, on, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posted->seen.clear();
        m_window->postEvent(platform::Event::mouseEvent(platform::EventType::LeftMouseDown, on, 0, 0, m_window->windowNumber(), c.clicks));
        m_window->postEvent(platform::Event::mouseEvent(platform::EventType::LeftMouseUp, c.release, 0, 0, m_window->windowNumber(), c.clicks));
        m_window->dispatchQueuedEvents();
        // Fatal, so that the first notification is not read from an empty list.
        ASSERT_EQ(posted->seen.size(), c.posts);
        if (c.posts)
            EXPECT_EQ(posted->seen.front().objectDictionary().value("Sender"), ref(m_cell.get()));
    }

    // A double click on the day number asks for the day's view.
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("ToggleViewOnDate"));
    const auto sheet = PostedNotifications::observing(SimpleClientView::ToggleSheetForDateNotification);
    uitest::click(*m_window, m_cell->convertPointToView(middle(m_cell->label()->toggleRect()), nullptr), 2);
    // Cleared directly after the click and ahead of the checks, so that a failing one cannot leave
    // the setting on for other tests.
    platform::UserDefaults::standard().setVolatileObject(QVariant(), QStringLiteral("ToggleViewOnDate"));
    ASSERT_EQ(sheet->seen.size(), 1u);
    EXPECT_EQ(sheet->seen.front().objectDictionary().value("Date").value<CalendarDate>(), day(2005, 3, 9));
}

TEST_F(DayMonthViewEventsTest, TabReachesTheListInsideTheClipView)
{
    ASSERT_TRUE(m_window->makeFirstResponder(m_cell.get()));
    uitest::pressKey(*m_window, platform::TabCharacter);
    EXPECT_EQ(m_window->firstResponder(), m_list);
    ASSERT_TRUE(m_list->selectedItem());
    EXPECT_EQ(m_list->selectedItem(), m_list->eventItems()->front());
    uitest::pressKey(*m_window, platform::TabCharacter);
    // The first Tab moved the keyboard into the list and took the first item; from there Tab walks
    // through the items.
    EXPECT_EQ(m_list->selectedItem(), (*m_list->eventItems())[1]) << "the next item";

    // Only the selected item shows its attachment line.
    EXPECT_TRUE(m_list->selectedItem()->displayAttachments());
    EXPECT_FALSE(m_list->eventItems()->front()->displayAttachments());
    // Unlike the attachment line, the reminder does not depend on the selection.
    EXPECT_TRUE(m_list->eventItems()->front()->displayReminder());

    // A cell without items keeps the keyboard: Tab asks for the next day
    // (which this window's controller does not answer).
    auto empty = CalendarClientView::create<DayMonthView>(Rect(100, 0, 100, 127), dayWithItems(10, 0),
                                                          CalendarLayout::layoutForTheme("Month", "Vertical"));
    empty->setFocus(true);
    m_window->contentView()->addSubview(empty);
    m_window->display();
    ASSERT_TRUE(m_window->makeFirstResponder(empty.get()));
    uitest::pressKey(*m_window, platform::TabCharacter);
    EXPECT_NE(m_window->firstResponder(), empty->itemList());
    EXPECT_EQ(m_window->firstResponder(), empty.get());
}

} // namespace

// "New" sent to the cell (its label's menu, the Event menu while the cell
// has the keys) is the item list's command: the list records it, so that
// the History menu repeats it on the list.
TEST_F(DayMonthViewEventsTest, ANewItemSentToTheCellIsTheItemListsCommand)
{
    DyHistoryManager& history = DyHistoryManager::historyManager();
    // The history is one object shared by the process, so entries left by earlier tests would
    // spoil the count below.
    history.clearHistory();
    platform::MenuItem note(QStringLiteral("Note"), QStringLiteral("newItem:"));
    note.setTag(2);
    ASSERT_TRUE(m_cell->tryToPerform(note.action(), &note));
    ASSERT_EQ(history.historyCount(), 1);
    const platform::InvocationRef recorded = history.invocationAtIndex(0);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->action(), "newItem:");
    // Cast to the responder base so that both sides compare as the same kind of pointer. The
    // action was sent to the cell, yet the recorded target is the list.
    EXPECT_EQ(recorded->target().get(), static_cast<platform::Responder*>(m_list));
    // The recorded command targets this test's list, so it is dropped before the fixture and its
    // cell go away.
    history.clearHistory();
}
