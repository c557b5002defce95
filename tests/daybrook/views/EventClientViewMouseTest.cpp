/*
 * Plays scripted mouse events through a window's queue at an item view and checks what the view
 * selects, announces and records. A test lists its steps, play() posts the whole list and then
 * dispatches it, so the drags and the release already wait in the queue when the press is handled.
 * The results are read from the view's list of recorded calls, its selection and the notifications
 * captured by an observer. A press on a view without the keyboard takes a path of its own, so
 * tests of ordinary clicks make the view first responder beforehand.
 */
#include "ItemViewFixture.h"

using UIEvent = platform::Event;
using platform::EventType;
using platform::Notification;
using platform::Point;
using platform::Rect;

namespace {

// Scripted presses through the window's queue on the items of 10 March,
// stacked 20 points each: Ideas, Team meeting, Design review, Buy tickets,
// Lunch with Carla, Board meeting (locked), Call the bank (no end), Night shift.
class EventClientViewMouseTest : public ItemViewFixture {
protected:
    // One event of a script. For a Periodic step play() uses the type alone and ignores the point,
    // the flags and the click count.
    struct Step {
        EventType type;
        Point point;  // in the view
        quint32 flags = 0;
        int clicks = 1;
    };

    void SetUp() override
    {
        m_view = viewOn(10);
        m_window = m_view->window();
        // Displaying settles the pending layout, which the assertion below confirms. The row
        // points used by the tests only hit their items once the frames are in place.
        m_window->display();
        ASSERT_FALSE(m_view->layoutChanged());
        // This flag is static and outlives a test, so a value left by an earlier one must not
        // reach the first press here.
        EventClientView::setLastEventHandled(false);
    }

    void play(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            if (s.type == EventType::Periodic)
                m_window->postEvent(UIEvent::otherEvent(s.type, Point(), 0, 0, m_window->windowNumber(), 0, 0, 0));
            else
                m_window->postEvent(UIEvent::mouseEvent(s.type, m_view->convertPointToView(s.point, nullptr), s.flags, 0,
                                                      m_window->windowNumber(), s.clicks));
        }
        // Dispatching starts only after the last step is posted. A press handled without its
        // release in the queue would not be the gesture the script describes.
        m_window->dispatchQueuedEvents();
    }

    std::vector<Step> click(const Point& p, quint32 flags = 0, int clicks = 1)
    {
        // With clicks at 2 this is a single press and release carrying the count 2, with no single
        // click before it.
        return {{EventType::LeftMouseDown, p, flags, clicks}, {EventType::LeftMouseUp, p, flags, clicks}};
    }

    // The view as first responder, with the item of the row selected.
    void focusAndSelect(int row)
    {
        // The focus comes first so that the click below is an ordinary one. A failed assertion
        // leaves only this helper, not the test that called it, which is why callers may check the
        // selection again.
        ASSERT_TRUE(m_window->makeFirstResponder(m_view.get()));
        play(click(rowPoint(row)));
        m_view->calls.clear();
    }

    // The middle of a row: row 1 spans 20 to 40 and gives y 30. Row 15 gives 310, well below the
    // eight items, which end at 160.
    static Point rowPoint(int row, double x = 50) { return Point(x, 20.0 * row + 10); }

    // Yields "-" when nothing is selected.
    QString selected() const { return StackingItemView::summaryOf(m_view->selectedItem().get()); }

    std::shared_ptr<StackingItemView> m_view;
    platform::Window* m_window = nullptr;
};

TEST_F(EventClientViewMouseTest, AClickSelectsAndAnnouncesUpToTheFirstMissingValue)
{
    ASSERT_TRUE(m_window->makeFirstResponder(m_view.get()));
    const auto posted = PostedNotifications::observing(EventClientView::EventSelectedNotification);
    struct Case {
        const char* what;
        int row;
        QString selectedAfter;
        // Listed alphabetically, since QVariantMap returns its keys sorted.
        QStringList keys;
    };
    const std::vector<Case> cases = {
        {"an item with start and end", 1, "Team meeting", {"Date", "EndTime", "Event", "Sender", "StartTime"}},
        {"an item without end", 6, "Call the bank", {"Date", "Event", "Sender", "StartTime"}},
        {"empty space", 15, "-", {"Sender"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posted->seen.clear();
        play(click(rowPoint(c.row)));
        EXPECT_EQ(selected(), c.selectedAfter);
        // Asserted rather than expected, because front() on an empty list is undefined.
        ASSERT_EQ(posted->seen.size(), 1u);
        const QVariantMap info = posted->seen.front().objectDictionary();
        EXPECT_EQ(info.keys(), c.keys);
        EXPECT_EQ(info.value("Sender"), ref(m_view.get()));
        // With the sender alone there is no selected item, and the lines below would dereference
        // null.
        if (c.keys.size() > 1) {
            EXPECT_EQ(info.value("Event"), ref(m_view->selectedItem()->event().get()));
            EXPECT_EQ(info.value("Date").value<CalendarDate>(), day(2005, 3, 10));
            EXPECT_EQ(info.value("StartTime").value<CalendarDate>(), m_view->selectedItem()->startTime());
        }
    }
    EXPECT_TRUE(m_view->calls.filter("begin").isEmpty()) << "clicks start no movement";
}

TEST_F(EventClientViewMouseTest, ModifiersOnTheSelectedItem)
{
    struct Case {
        const char* what;
        quint32 flags;
        QString selectedAfter;
        // Five keys for an item with a start and an end, one (the sender) once nothing is
        // selected.
        int keysPosted;
    };
    const std::vector<Case> cases = {
        {"Command deselects", platform::CommandKeyMask, "-", 1},
        {"Shift deselects", platform::ShiftKeyMask, "-", 1},
        {"Shift-Option keeps and announces again", platform::ShiftKeyMask | platform::AlternateKeyMask, "Team meeting", 5},
        {"a plain click keeps and announces again", 0, "Team meeting", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two of the cases deselect the item, so each case selects it anew.
        focusAndSelect(1);
        ASSERT_EQ(selected(), "Team meeting");
        // Observing starts after the selecting click, whose own notification would otherwise be
        // counted.
        const auto posted = PostedNotifications::observing(EventClientView::EventSelectedNotification);
        play(click(rowPoint(1), c.flags));
        EXPECT_EQ(selected(), c.selectedAfter);
        ASSERT_EQ(posted->seen.size(), 1u);
        EXPECT_EQ(posted->seen.front().objectDictionary().size(), c.keysPosted);
    }
    // Shift on another item deselects too.
    focusAndSelect(1);
    play(click(rowPoint(2), platform::ShiftKeyMask));
    EXPECT_EQ(selected(), "-");
}

TEST_F(EventClientViewMouseTest, TheClickThatFocusesTheViewIsHandledOnce)
{
    const auto items = PostedNotifications::observing(EventClientView::EventSelectedNotification);
    const auto dates = PostedNotifications::observing(EventClientView::DateSelectedNotification);
    // The precondition of the whole test: the press below has to be the one that brings the focus.
    ASSERT_NE(m_window->firstResponder(), m_view.get());
    play({{EventType::LeftMouseDown, rowPoint(4)},
          {EventType::Periodic, Point()},
          {EventType::LeftMouseDragged, rowPoint(4, 52)},
          {EventType::LeftMouseUp, rowPoint(4, 52)}});
    EXPECT_EQ(m_window->firstResponder(), m_view.get());
    EXPECT_EQ(selected(), "Lunch with Carla");
    EXPECT_EQ(items->seen.size(), 1u);
    EXPECT_EQ(dates->seen.size(), 1u);
    EXPECT_TRUE(m_view->calls.filter("begin").isEmpty()) << "the focusing press is not tracked";
    EXPECT_FALSE(EventClientView::lastEventHandled()) << "consumed by the same press";

    // The next click is a click like any other.
    play(click(rowPoint(2)));
    EXPECT_EQ(selected(), "Design review");
    EXPECT_EQ(items->seen.size(), 2u);
}

TEST_F(EventClientViewMouseTest, APressHeldStillOnTheSelectedItemShowsItsFeedbackOnce)
{
    focusAndSelect(1);
    // Two periodic events, so that the second would show up as a repeated "begin" entry.
    play({{EventType::LeftMouseDown, rowPoint(1)},
          {EventType::Periodic, Point()},
          {EventType::Periodic, Point()},
          {EventType::LeftMouseUp, rowPoint(1)}});
    EXPECT_EQ(m_view->calls.filter("begin"), QStringList{"begin Team meeting 1 0"}) << "with the press event";
    EXPECT_FALSE(m_window->periodicEventsRunning());
}

TEST_F(EventClientViewMouseTest, ElevenPointsSidewaysAfterADragStartAnExternalDragTenDoNot)
{
    struct Case {
        const char* what;
        bool movable;
        std::vector<Point> drags;
        bool drags_out;
    };
    // The press is at (50, 30), so x 39 is 11 points away and x 40 is 10. The first drag event
    // never starts an external drag, however far it goes, hence the extra step at the press point.
    // In the last case the item has already moved down to 33, and 30 points sideways no longer
    // drag it out.
    const std::vector<Case> cases = {
        {"11 points", false, {rowPoint(1), rowPoint(1, 39)}, true},
        {"10 points", false, {rowPoint(1), rowPoint(1, 40)}, false},
        {"11 points on the first drag event", false, {rowPoint(1, 39)}, false},
        {"11 points down in a view that cannot move items", false, {rowPoint(1), Point(50, 41)}, true},
        {"after a move inside the view", true, {rowPoint(1), Point(50, 33), Point(20, 33)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_view->movable = c.movable;
        focusAndSelect(1);
        std::vector<Step> steps{{EventType::LeftMouseDown, rowPoint(1)}};
        for (const Point& p : c.drags)
            steps.push_back({EventType::LeftMouseDragged, p});
        steps.push_back({EventType::LeftMouseUp, c.drags.back()});
        play(steps);
        EXPECT_EQ(m_view->calls.contains("startDragging"), c.drags_out) << m_view->calls.join("; ").toStdString();
        m_view->movable = false;
        // Events left in the queue by one case would be dispatched along with the next case's
        // script.
        m_window->discardEventsMatchingMask(platform::AnyEventMask);
    }
}

TEST_F(EventClientViewMouseTest, AMoveIsCommittedAtTheRelease)
{
    m_view->movable = true;
    focusAndSelect(1);
    play({{EventType::LeftMouseDown, rowPoint(1)},
          {EventType::LeftMouseDragged, Point(50, 31)},
          {EventType::LeftMouseDragged, Point(50, 36)},
          {EventType::LeftMouseUp, Point(50, 36)}});
    // The drag to 36 only updates the item; the single "move" entry carries the y of the release.
    EXPECT_EQ(m_view->calls.filter("move"), QStringList{"move Team meeting 36"}) << "the first drag event never moves";
    EXPECT_TRUE(m_view->calls.contains("update Team meeting dragging"));
}

TEST_F(EventClientViewMouseTest, ALockedItemsPressIsConsumed)
{
    // Moving is allowed in the view, so only the item's lock can hold it back. The drags go 20
    // points down and then 40 sideways.
    m_view->movable = true;
    focusAndSelect(5);
    ASSERT_EQ(selected(), "Board meeting");
    play({{EventType::LeftMouseDown, rowPoint(5)},
          {EventType::LeftMouseDragged, Point(50, 111)},
          {EventType::LeftMouseDragged, Point(50, 130)},
          {EventType::LeftMouseDragged, Point(10, 130)},
          {EventType::LeftMouseUp, Point(10, 130)}});
    EXPECT_TRUE(m_view->calls.filter(QRegularExpression("begin|move|update|startDragging")).isEmpty())
        << m_view->calls.join("; ").toStdString();
}

TEST_F(EventClientViewMouseTest, EmptySpaceDrawsARubberBandAndADoubleClickActs)
{
    ASSERT_TRUE(m_window->makeFirstResponder(m_view.get()));
    // The press at y 200 lies below the last row, so it hits no item. Dragging to (60, 250) spans
    // 40 by 50 points.
    play({{EventType::LeftMouseDown, Point(20, 200)},
          {EventType::LeftMouseDragged, Point(30, 210)},
          {EventType::LeftMouseDragged, Point(60, 250)},
          {EventType::LeftMouseUp, Point(60, 250)}});
    ASSERT_FALSE(m_view->bands.empty());
    EXPECT_EQ(m_view->bands.back(), Rect(20, 200, 40, 50));
    EXPECT_TRUE(m_view->calls.contains("endRubberband {{20, 200}, {40, 50}}"));
    // The corners may come in any order: the smaller coordinates give the origin, the differences
    // the size.
    EXPECT_EQ(DyRectFromPoints(Point(10, 40), Point(30, 20)), Rect(10, 20, 20, 20));

    m_view->calls.clear();
    // The band is 10 points high on the way but ends at the y where it began, and the final height
    // decides.
    play({{EventType::LeftMouseDown, Point(20, 200)},
          {EventType::LeftMouseDragged, Point(30, 210)},
          {EventType::LeftMouseDragged, Point(60, 200)},
          {EventType::LeftMouseUp, Point(60, 200)}});
    EXPECT_TRUE(m_view->calls.filter("endRubberband").isEmpty()) << "a band of no height does nothing";

    m_view->calls.clear();
    play(click(Point(20, 300), 0, 2));
    EXPECT_EQ(m_view->calls.filter("doubleClick"), QStringList{"doubleClick"});
}

} // namespace
