#include "MonthViewFixture.h"

using platform::Event;
using platform::EventType;
using platform::Notification;
using platform::Point;
using platform::Rect;

namespace {

// Clicks and drags on a shown window: events are queued in the window and
// worked off, the first one starting the view's tracking loop.
class MonthViewTrackingTest : public MonthViewFixture {
protected:
    struct Step {
        EventType type;
        Point point;  // in the view (flipped)
        int clicks = 1;
    };

    void play(MonthView& view, platform::Window& window, const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            if (s.type == EventType::Periodic)
                window.postEvent(Event::otherEvent(s.type, Point(), 0, 0, window.windowNumber(), 0, 0, 0));
            else
                window.postEvent(Event::mouseEvent(s.type, inWindow(view, s.point), 0, 0, window.windowNumber(), s.clicks));
        }
        window.dispatchQueuedEvents();
    }

    // A click (down and up) on a point.
    std::vector<Step> click(const Point& p, int clicks = 1)
    {
        return {{EventType::LeftMouseDown, p, clicks}, {EventType::LeftMouseUp, p, clicks}};
    }

    // The week of Monday 10th to Sunday 16th January 2005 shown in a calendar
    // window with the 12th selected; weeks start on Monday.
    std::shared_ptr<MonthView> weekInJanuary(std::shared_ptr<platform::Window>& window, bool allowDrag)
    {
        setWeekStart(1);
        auto view = std::make_shared<MonthView>(Rect(0, 0, 140, 140));
        view->setCurrentDate(day(2005, 1, 10));
        window = windowWith(view);
        window->orderFront();
        platform::NotificationCenter::defaultCenter().postNotificationName(
            MonthView::SetDateRangeNotification,
            QVariantMap{{"Window", ref(window.get())},
                        {"StartRange", QVariant::fromValue(day(2005, 1, 10))},
                        {"EndRange", QVariant::fromValue(day(2005, 1, 16))},
                        {"SelectedDate", QVariant::fromValue(day(2005, 1, 12))},
                        {"AllowDrag", allowDrag}});
        return view;
    }

    // Press on the 12th, drag through the 15th to the `to` day, release there.
    std::vector<Step> dragFrom12th(const MonthView& view, int to)
    {
        return {{EventType::LeftMouseDown, centreOf(view, day(2005, 1, 12))},
                {EventType::LeftMouseDragged, centreOf(view, day(2005, 1, 15))},
                {EventType::Periodic, Point()},
                {EventType::LeftMouseDragged, centreOf(view, day(2005, 1, to))},
                {EventType::LeftMouseDragged, centreOf(view, day(2005, 1, to))},
                {EventType::LeftMouseUp, centreOf(view, day(2005, 1, to))}};
    }
};

TEST_F(MonthViewTrackingTest, DraggingTheWeekPostsTheNewRange)
{
    std::shared_ptr<platform::Window> window;
    auto view = weekInJanuary(window, true);
    ASSERT_TRUE(view->canDragSelection());
    const auto ranges = NotificationRecorder::observing(MonthView::DateRangeSelectedNotification);
    const auto selections = NotificationRecorder::observing(MonthView::DateSelectedNotification);

    play(*view, *window, dragFrom12th(*view, 19));

    ASSERT_EQ(ranges->seen.size(), 1u);
    const Notification& n = ranges->seen.front();
    EXPECT_EQ(n.objectRef().get(), view.get());
    const QVariantMap& info = n.userInfo;
    EXPECT_EQ(info.value("Sender"), ref(view.get()));
    EXPECT_EQ(info.value("Window"), ref(window.get()));
    EXPECT_EQ(info.value("Start").value<CalendarDate>(), day(2005, 1, 17));
    EXPECT_EQ(info.value("End").value<CalendarDate>(), day(2005, 1, 23));
    EXPECT_EQ(info.value("Selected").value<CalendarDate>(), day(2005, 1, 12));
    EXPECT_EQ(info.value("Date").value<CalendarDate>(), day(2005, 1, 19));
    EXPECT_EQ(view->startRange(), day(2005, 1, 17)) << "the band moves at release";
    EXPECT_EQ(view->endRange(), day(2005, 1, 23));
    EXPECT_EQ(view->selectedDate(), day(2005, 1, 12)) << "the selection stays";
    EXPECT_TRUE(selections->seen.empty());
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->draggingRange().start.isValid());
    EXPECT_FALSE(window->periodicEventsRunning());
}

TEST_F(MonthViewTrackingTest, ADragThatEndsWhereItStartedOrMayNotMoveTheRangeIsAClick)
{
    struct Case {
        const char* what;
        bool allowDrag;
        int releasedOn;
        CalendarDate selectedAfter;
        size_t selectionsPosted;
    };
    const std::vector<Case> cases = {
        {"released back on the 12th", true, 12, day(2005, 1, 12), 0},
        {"no AllowDrag: selects the day at release", false, 19, day(2005, 1, 19), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<platform::Window> window;
        auto view = weekInJanuary(window, c.allowDrag);
        const auto ranges = NotificationRecorder::observing(MonthView::DateRangeSelectedNotification);
        const auto selections = NotificationRecorder::observing(MonthView::DateSelectedNotification);
        play(*view, *window, dragFrom12th(*view, c.releasedOn));
        EXPECT_TRUE(ranges->seen.empty());
        EXPECT_EQ(view->startRange(), day(2005, 1, 10));
        EXPECT_EQ(view->selectedDate(), c.selectedAfter);
        ASSERT_EQ(selections->seen.size(), c.selectionsPosted);
        if (c.selectionsPosted) {
            EXPECT_EQ(selections->seen.back().objectDictionary().value("ClickCount").toInt(), 1);
        }
    }
}

TEST_F(MonthViewTrackingTest, ClicksSelectTheDayUnderThePointer)
{
    struct Case {
        const char* what;
        Rect frame;
        CalendarDate shown;
        std::vector<Point> clicks;  // single clicks, the last one with clickCount of its own
        int lastClickCount;
        CalendarDate selectedAfter;
        CalendarDate shownAfter;
        std::vector<int> clickCountsPosted;
        std::vector<CalendarDate> delegateTold;
    };
    // March 2005 in a grid of 145 points (cells of 20.71); the Saturday column ends at 145.
    const std::vector<Case> cases = {
        {"a plain click", Rect(0, 0, 145, 145), day(2005, 3, 10), {Point(60, 30)}, 1, day(2005, 3, 1), day(2005, 3, 10), {1},
         {day(2005, 3, 1)}},
        {"clicking the selected day again posts nothing", Rect(0, 0, 145, 145), day(2005, 3, 10),
         {Point(60, 30), Point(60, 30)}, 1, day(2005, 3, 1), day(2005, 3, 10), {1}, {day(2005, 3, 1), day(2005, 3, 1)}},
        {"a double click always posts", Rect(0, 0, 145, 145), day(2005, 3, 10), {Point(60, 30), Point(60, 30)}, 2,
         day(2005, 3, 1), day(2005, 3, 10), {1, 2}, {day(2005, 3, 1), day(2005, 3, 1)}},
        {"the right edge of a cell selects its day", Rect(0, 0, 145, 145), day(2005, 3, 10), {Point(144.5, 30)}, 1,
         day(2005, 3, 5), day(2005, 3, 10), {1}, {day(2005, 3, 5)}},
        {"an empty cell clears the selection", Rect(0, 0, 145, 145), day(2005, 3, 10), {Point(60, 30), Point(5, 30)}, 1,
         CalendarDate(), day(2005, 3, 10), {1}, {day(2005, 3, 1), CalendarDate()}},
        {"the 31st cell of April's strip", Rect(0, 0, 310, 30), day(2005, 4, 20), {Point(305, 20)}, 1, day(2005, 5, 1),
         day(2005, 5, 1), {1}, {day(2005, 5, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = std::make_shared<MonthView>(c.frame);
        view->setCurrentDate(c.shown);
        RecordingDelegate delegate;
        view->setDelegate(&delegate);
        view->setUseDelegate(true);
        auto window = windowWith(view);
        window->orderFront();
        const auto selections = NotificationRecorder::observing(MonthView::DateSelectedNotification);
        for (size_t i = 0; i < c.clicks.size(); ++i)
            play(*view, *window, click(c.clicks[i], i + 1 == c.clicks.size() ? c.lastClickCount : 1));
        EXPECT_EQ(view->selectedDate(), c.selectedAfter);
        EXPECT_EQ(view->currentDate(), c.shownAfter);
        std::vector<int> counts;
        for (const Notification& n : selections->seen)
            counts.push_back(n.objectDictionary().value("ClickCount").toInt());
        EXPECT_EQ(counts, c.clickCountsPosted);
        EXPECT_EQ(delegate.told, c.delegateTold);
    }
}

TEST_F(MonthViewTrackingTest, ClicksInAWindowThatIsNotShownAreIgnored)
{
    auto view = std::make_shared<MonthView>(Rect(0, 0, 140, 140));
    view->setCurrentDate(day(2005, 3, 10));
    auto window = windowWith(view);
    play(*view, *window, click(Point(60, 30)));
    EXPECT_FALSE(view->selectedDate().isValid());
}

} // namespace
