#include "TimeGridFixture.h"

#include "daybrook/views/DayMonthClientView.h"
#include "daybrook/views/DayMonthView.h"
#include "platform/ui/Beep.h"
#include "platform/ui/ScrollView.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// An item view that records the summary edits Return starts and the
// debugging requests it gets.
class NavigatingView : public StackingItemView {
public:
    using StackingItemView::StackingItemView;
    bool performSummaryAction(platform::Object* sender) override
    {
        calls << QStringLiteral("edit %1").arg(summaryOf(dynamic_cast<EventItem*>(sender)));
        return true;
    }
    void debugView(platform::Object* sender) override
    {
        calls << QStringLiteral("debug %1").arg(sender == this ? QStringLiteral("self") : QStringLiteral("other"));
        StackingItemView::debugView(sender);
    }
};

// A responder that will not give up the keyboard, as an editor whose text
// may not be committed.
class StubbornView : public uitest::FlippedView {
public:
    using FlippedView::FlippedView;
    bool acceptsFirstResponder() const override { return true; }
    bool resignFirstResponder() override { return false; }
};

// Item views in windows whose controller answers the day, week and page
// commands; keys and the wheel go through the window's queue.
class EventClientViewNavigationTest : public TimeGridFixture {
protected:
    ~EventClientViewNavigationTest() override { EventClientView::setHasDeltaX(false); }

    NavigatingControllerDouble& newWindow(const Size& size = Size(200, 400))
    {
        auto controller = std::make_shared<NavigatingControllerDouble>(size);
        controller->setDocument(m_document);
        m_controllers.push_back(controller);
        return *controller;
    }

    static NavigatingControllerDouble& navigatorOf(const EventClientView& view)
    {
        return *dynamic_cast<NavigatingControllerDouble*>(view.windowController());
    }

    // A navigating view of the day at the content's top-left corner, in a
    // new window, the day in focus; with a layout of the theme.
    std::shared_ptr<NavigatingView> navigatingViewOn(int dayOfMonth, const QString& theme = QStringLiteral("List"))
    {
        auto& controller = newWindow();
        auto view = CalendarClientView::create<NavigatingView>(Rect(0, 0, 200, 400), m_model->dayModelForDate(day(2005, 3, dayOfMonth)),
                                                               CalendarLayout::layoutForTheme(theme, QStringLiteral("Vertical")));
        view->setFocus(true);
        controller.window()->contentView()->addSubview(view);
        controller.window()->display();
        return view;
    }

    static void wheel(EventClientView& view, double dx, double dy)
    {
        platform::Window& window = *view.window();
        const Point at = view.convertPointToView(Point(view.bounds().midX(), view.bounds().midY()), nullptr);
        window.postEvent(platform::Event::scrollWheelEvent(at, 0, 0, window.windowNumber(), dx, dy));
        window.dispatchQueuedEvents();
    }

    // The view's item of that summary; nothing for none; "gone": an item of
    // another day, as one once selected here and since gone from the list.
    EventClientView::ItemRef pick(EventClientView& view, const char* summary)
    {
        if (!summary)
            return nullptr;
        if (QLatin1String(summary) == QLatin1String("gone")) {
            if (!m_gone)
                m_gone = itemNamed(QStringLiteral("Lunch with Carla"));
            return m_gone;
        }
        return itemNamedIn(view, QString::fromLatin1(summary));
    }
    static QString selectedIn(const EventClientView& view) { return StackingItemView::summaryOf(view.selectedItem().get()); }

    EventClientView::ItemRef m_gone;
};

constexpr char16_t kBackTab = platform::BackTabCharacter;

TEST_F(EventClientViewNavigationTest, TabAndShiftTabWalkAMonthCellsItemsAndStepADayPastEitherEnd)
{
    auto& controller = newWindow(Size(300, 300));
    auto cell = CalendarClientView::create<DayMonthView>(Rect(0, 0, 100, 127), dayWithItems(9, 3),
                                                         CalendarLayout::layoutForTheme("Month", "Vertical"));
    cell->setFocus(true);
    platform::Window& window = *controller.window();
    window.contentView()->addSubview(cell);
    window.display();
    DayMonthClientView* list = cell->itemList();
    ASSERT_TRUE(list);
    ASSERT_EQ(summaries(*list), QStringList({"Item 1", "Item 2", "Item 3"}));
    const auto selections = PostedNotifications::observing(EventClientView::EventSelectedNotification);

    struct Case {
        const char* selected;  // nullptr: none
        char16_t key;
        const char* expected;  // "-": none
        const char* command;
    };
    const Case cases[] = {
        {"Item 2", platform::TabCharacter, "Item 3", nullptr},
        {"Item 3", platform::TabCharacter, "-", "selectNextDay:"},
        {"Item 2", kBackTab, "Item 1", nullptr},
        {"Item 1", kBackTab, "-", "selectPreviousDay:"},
        {nullptr, kBackTab, "Item 1", nullptr},
        {nullptr, platform::TabCharacter, "Item 1", nullptr},
        {"gone", platform::TabCharacter, "-", "selectNextDay:"},
        {"gone", kBackTab, "-", "selectNextDay:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << (c.selected ? c.selected : "none") << " key " << int(c.key));
        list->setSelectedItem(pick(*list, c.selected), false);
        ASSERT_TRUE(window.makeFirstResponder(list));
        controller.takeCommands();
        selections->seen.clear();
        uitest::pressKey(window, c.key, c.key == kBackTab ? quint32(platform::ShiftKeyMask) : 0u);
        EXPECT_EQ(selectedIn(*list), QLatin1String(c.expected));
        EXPECT_EQ(controller.commands, c.command ? QStringList{c.command} : QStringList());
        if (c.command) {
            EXPECT_EQ(controller.senders.front(), list) << "the view is the command's sender";
        }
        ASSERT_EQ(selections->seen.size(), 1u) << "every change of the selection is announced";
        EXPECT_EQ(selections->seen.front().objectDictionary().contains("Event"), QLatin1String(c.expected) != QLatin1String("-"));
    }

    // A cell without items steps to the next day itself.
    auto empty = CalendarClientView::create<DayMonthView>(Rect(100, 0, 100, 127), std::make_shared<DayModel>(day(2005, 3, 10)),
                                                          CalendarLayout::layoutForTheme("Month", "Vertical"));
    empty->setFocus(true);
    window.contentView()->addSubview(empty);
    window.display();
    ASSERT_TRUE(window.makeFirstResponder(empty.get()));
    controller.takeCommands();
    uitest::pressKey(window, platform::TabCharacter);
    EXPECT_EQ(controller.commands, QStringList{"selectNextDay:"});
}

TEST_F(EventClientViewNavigationTest, TabInTheTimeGridDeselectsPastTheEndsAndStaysOnTheDay)
{
    auto& controller = newWindow(Size(200, 500));
    auto grid = CalendarClientView::create<RecordingGrid>(Rect(0, 0, 200, 970), m_model->dayModelForDate(day(2005, 3, 17)),
                                                          gridLayout());
    grid->setFocus(true);
    auto cell = std::make_shared<DayCellDouble>(Rect(0, 0, 200, 500), 30);
    cell->clip->setDocumentView(grid);
    platform::Window& window = *controller.window();
    window.contentView()->addSubview(cell);
    window.display();
    ASSERT_TRUE(grid->canMoveItems());
    ASSERT_EQ(summaries(*grid), QStringList({"Dentist", "Renew passport"}));

    struct Case {
        const char* selected;  // nullptr: none
        char16_t key;
        const char* expected;  // "-": none
    };
    const Case cases[] = {
        {nullptr, platform::TabCharacter, "Dentist"},
        {nullptr, kBackTab, "Dentist"},
        {"Dentist", platform::TabCharacter, "Renew passport"},
        {"Renew passport", platform::TabCharacter, "-"},
        {"Dentist", kBackTab, "-"},
        {"gone", platform::TabCharacter, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << (c.selected ? c.selected : "none") << " key " << int(c.key));
        grid->setSelectedItem(pick(*grid, c.selected), false);
        ASSERT_TRUE(window.makeFirstResponder(grid.get()));
        uitest::pressKey(window, c.key, c.key == kBackTab ? quint32(platform::ShiftKeyMask) : 0u);
        EXPECT_EQ(selectedIn(*grid), QLatin1String(c.expected));
        EXPECT_TRUE(controller.takeCommands().isEmpty()) << "the day stays";
    }
}

TEST_F(EventClientViewNavigationTest, ArrowsReturnAndUnansweredKeysInAnItemView)
{
    const auto view = navigatingViewOn(10);
    platform::Window& window = *view->window();
    NavigatingControllerDouble& controller = navigatorOf(*view);
    ASSERT_TRUE(window.makeFirstResponder(view.get()));
    platform::BeepCapture beeps;

    struct Case {
        char16_t key;
        quint32 flags;
        const char* command;
    };
    const Case cases[] = {
        {platform::LeftArrowFunctionKey, 0, "selectPreviousDay:"},
        {platform::RightArrowFunctionKey, 0, "selectNextDay:"},
        {platform::LeftArrowFunctionKey, platform::AlternateKeyMask, "selectLastWeek:"},
        {platform::RightArrowFunctionKey, platform::AlternateKeyMask, "selectNextWeek:"},
        // Commands the view does not answer, and a key without a binding.
        {platform::EscapeCharacter, 0, nullptr},
        {platform::HomeFunctionKey, 0, nullptr},
        {platform::UpArrowFunctionKey, platform::CommandKeyMask | platform::AlternateKeyMask, nullptr},
    };
    for (const Case& c : cases) {
        uitest::pressKey(window, c.key, c.flags);
        EXPECT_EQ(controller.takeCommands(), c.command ? QStringList{c.command} : QStringList()) << int(c.key);
    }
    EXPECT_EQ(beeps.count(), 0) << "unanswered commands are dropped silently";
    EXPECT_EQ(window.firstResponder(), view.get());

    // Return edits the selected item's summary; without a selection nothing happens.
    uitest::pressKey(window, platform::CarriageReturnCharacter);
    view->setSelectedItem(itemNamedIn(*view, QStringLiteral("Lunch with Carla")), false);
    uitest::pressKey(window, platform::CarriageReturnCharacter);
    EXPECT_EQ(view->calls, QStringList{"edit Lunch with Carla"});

    // A controller that answers no command leaves the keys without effect.
    auto plain = viewOn(10);
    ASSERT_TRUE(plain->window()->makeFirstResponder(plain.get()));
    uitest::pressKey(*plain->window(), platform::RightArrowFunctionKey);
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(EventClientViewNavigationTest, PageKeysScrollInsideAVerticalScrollerAndTurnThePageWithoutOne)
{
    // Without a scroll view around it the view turns the page.
    const auto view = navigatingViewOn(10);
    platform::Window& window = *view->window();
    NavigatingControllerDouble& controller = navigatorOf(*view);
    ASSERT_TRUE(window.makeFirstResponder(view.get()));
    uitest::pressKey(window, platform::PageDownFunctionKey);
    uitest::pressKey(window, platform::PageUpFunctionKey);
    EXPECT_EQ(controller.takeCommands(), QStringList({"later:", "earlier:"}));

    // In a scroll view of 200 × 100 with a vertical scroller the view scrolls.
    auto scroll = std::make_shared<platform::ScrollView>(Rect(0, 0, 200, 100));
    scroll->setHasVerticalScroller(true);
    scroll->setPageScroll(10);
    view->removeFromSuperview();
    scroll->setDocumentView(view);
    window.contentView()->addSubview(scroll);
    ASSERT_TRUE(window.makeFirstResponder(view.get()));
    uitest::pressKey(window, platform::PageDownFunctionKey);
    EXPECT_EQ(scroll->contentView()->bounds().origin, Point(0, 90));
    uitest::pressKey(window, platform::PageUpFunctionKey);
    EXPECT_EQ(scroll->contentView()->bounds().origin, Point(0, 0));
    view->skipView(true);
    EXPECT_TRUE(controller.takeCommands().isEmpty()) << "a view that scrolls never turns the page";

    // A scroll view without a vertical scroller leaves the page keys to the page.
    scroll->setHasVerticalScroller(false);
    uitest::pressKey(window, platform::PageDownFunctionKey);
    EXPECT_EQ(controller.takeCommands(), QStringList{"later:"});
    EXPECT_EQ(scroll->contentView()->bounds().origin, Point(0, 0));
}

TEST_F(EventClientViewNavigationTest, ControlOptionShiftDReachesDebugView)
{
    const auto view = navigatingViewOn(10);
    platform::Window& window = *view->window();
    ASSERT_TRUE(window.makeFirstResponder(view.get()));
    const quint32 chord = platform::ControlKeyMask | platform::AlternateKeyMask;
    uitest::pressKey(window, QStringLiteral("D"), chord | platform::ShiftKeyMask);
    uitest::pressKey(window, QStringLiteral("d"), chord);
    EXPECT_EQ(view->calls, QStringList{"debug self"}) << "only with Shift; the view is first responder: it goes no further";

    // Another view passes the request on to the first responder, with itself as sender.
    auto other = std::make_shared<StackingItemView>(Rect(0, 0, 10, 10));
    window.contentView()->addSubview(other);
    view->calls.clear();
    other->debugView(other.get());
    EXPECT_EQ(view->calls, QStringList{"debug other"});
}

TEST_F(EventClientViewNavigationTest, TheWheelStepsDaysAndWeeksByLayoutAndAxis)
{
    struct Case {
        const char* theme;
        bool sidewaysSeen;
        double dx;
        double dy;
        const char* command;
        bool sidewaysAfter;
    };
    const Case cases[] = {
        // Movements of 0.1 or less are nothing, also for the sideways axis.
        {"Month", false, 0.08, -0.05, nullptr, false},
        {"Week", true, -0.1, 0.1, nullptr, true},
        // A wheel without a sideways axis: a day per notch, down the next day.
        {"Month", false, 0, -1, "selectNextDay:", false},
        {"Month", false, 0, 1, "selectPreviousDay:", false},
        {"Week", false, 0, -1, "selectNextDay:", false},
        {"Week", false, 0, 3, "selectPreviousDay:", false},
        {"Year", false, 0, -1, "selectNextDay:", false},
        // The first sideways movement already counts.
        {"Month", false, -2, 0.5, "selectNextDay:", true},
        {"Week", false, 2, 0.5, "selectLastWeek:", true},
        // Once seen: the month and year pages step days sideways, weeks upright ...
        {"Month", true, -2, 0.5, "selectNextDay:", true},
        {"Month", true, 0.5, -2, "selectNextWeek:", true},
        {"Year", true, 0.5, 2, "selectLastWeek:", true},
        // ... the other pages days upright, weeks sideways.
        {"Week", true, -2, 0.5, "selectNextWeek:", true},
        {"Week", true, 0.5, -2, "selectNextDay:", true},
        {"Day", true, 2, 0, "selectLastWeek:", true},
        {"List", true, 0, 2, "selectPreviousDay:", true},
        // Equal movements choose no axis: backwards, by week in a month, by day in a week.
        {"Month", true, 1, 1, "selectLastWeek:", true},
        {"Week", true, -1, -1, "selectPreviousDay:", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.theme << " seen " << c.sidewaysSeen << " dx " << c.dx << " dy " << c.dy);
        const auto view = navigatingViewOn(10, QString::fromLatin1(c.theme));
        EventClientView::setHasDeltaX(c.sidewaysSeen);
        wheel(*view, c.dx, c.dy);
        EXPECT_EQ(navigatorOf(*view).takeCommands(), c.command ? QStringList{c.command} : QStringList());
        EXPECT_EQ(EventClientView::hasDeltaX(), c.sidewaysAfter);
    }
}

TEST_F(EventClientViewNavigationTest, TheWindowsEditingEndsBeforeAWheelStep)
{
    const auto view = navigatingViewOn(10, QStringLiteral("Month"));
    platform::Window& window = *view->window();
    NavigatingControllerDouble& controller = navigatorOf(*view);

    // The item view's own focus goes to the window, then the day steps.
    ASSERT_TRUE(window.makeFirstResponder(view.get()));
    wheel(*view, 0, -1);
    EXPECT_EQ(window.firstResponder(), &window);
    EXPECT_EQ(controller.takeCommands(), QStringList{"selectNextDay:"});

    // An editor that keeps its text keeps the step from happening.
    auto editor = std::make_shared<StubbornView>(Rect(0, 0, 10, 10));
    window.contentView()->addSubview(editor);
    ASSERT_TRUE(window.makeFirstResponder(editor.get()));
    wheel(*view, 0, -1);
    EXPECT_TRUE(controller.takeCommands().isEmpty());
    EXPECT_EQ(window.firstResponder(), editor.get());
}

} // namespace
