/*
 * Checks when the shared clock window is on screen, which times it shows and where it stands
 * during presses, drags and rubber bands on a day grid. A recording grid notes the clock's
 * contents after each movement hook, so a test plays a scripted gesture and compares the noted
 * strings with the expected list. The clock window and the temporary-clock flag are reached
 * through static calls and outlive a single grid, so the fixture resets them before and after
 * every test. Fades and blinking are stepped by advancing the fixture's fixed clock and firing the
 * due timers by hand.
 */
#include "EditingGridFixture.h"

#include "Datefold/ClockView.h"
#include "Datefold/InfoWindow.h"
#include "platform/ui/DragSession.h"
#include "platform/ui/WindowOrdering.h"

#include <QFile>
#include <optional>

using platform::EventType;
using platform::Point;
using platform::Rect;

namespace {

QString shownTimes(const ClockView& clock)
{
    return QStringLiteral("%1-%2").arg(EditingDocumentDouble::hm(clock.startDate()), EditingDocumentDouble::hm(clock.endDate()));
}

// A grid that notes, after each step of a movement, what the clock window
// shows ("hidden" when it is not on screen).
class ClockRecordingGrid : public MoveRecordingGrid {
public:
    using MoveRecordingGrid::MoveRecordingGrid;
    // Runs for the steps of a gesture and not just its start: a drag through y 386, 396 and 406
    // leaves two entries before the one of the release. Rubber bands come through here as well.
    void beginItemMovement(EventItem* item, const platform::Event& event, ResizeType type) override
    {
        // The base class goes first, since the clock has to be brought up to date before record()
        // reads it; the other way round each entry would lag one step behind.
        MoveRecordingGrid::beginItemMovement(item, event, type);
        record();
    }
    // Adds the last entry of a gesture that ends in the grid: "hidden" if the release took the
    // clock away, otherwise the times it still shows. A drag that leaves the grid adds no such
    // entry.
    void endItemMovement(EventItem* item, const platform::Event& event, ResizeType type) override
    {
        MoveRecordingGrid::endItemMovement(item, event, type);
        record();
    }
    void record()
    {
        InfoWindow* info = InfoWindow::infoWindow();
        shown << (info->isVisible() ? shownTimes(*info->clockView()) : QStringLiteral("hidden"));
    }
    QStringList shown;
};

// The clock window of the grid of 10 March, where "Team meeting" stands
// from 9:00 to 10:00 at y 365 to 405. The window is the main window and
// the grid has the focus; the shared clock window starts hidden and closed.
class DayTimebarViewInfoWindowTest : public EditingGridFixture {
protected:
    void SetUp() override
    {
        EditingGridFixture::SetUp();
        resetClock();
        // The same grid is held under two types: m_clockGrid gives access to the recorded strings,
        // while m_grid and m_window must be switched over too because helpers such as move() go
        // through them.
        m_clockGrid = gridOn<ClockRecordingGrid>(10);
        m_grid = m_clockGrid;
        m_window = m_grid->window();
        m_window->makeKeyAndOrderFront();
        m_window->display();
        ASSERT_TRUE(m_window->makeFirstResponder(m_grid.get()));
        // A static flag, so a value left by an earlier test would otherwise carry over into this
        // one.
        EventClientView::setLastEventHandled(false);
        m_team = itemNamedIn(*m_grid, QStringLiteral("Team meeting"));
        ASSERT_EQ(m_team->frame().y(), 365);
    }
    void TearDown() override
    {
        // Done before the base class tears down, so that the next test does not inherit a visible
        // clock or a running timer.
        resetClock();
        EditingGridFixture::TearDown();
    }

    static void resetClock()
    {
        InfoWindow* info = InfoWindow::infoWindow();
        info->setFrame(info->frame(), false); // ends a glide left running
        info->orderOut();
        info->clockView()->releaseTimer();
        info->clockView()->setAnimationMode(ClockView::ClockAlone);
        info->clockView()->hideHandle();
        DayTimebarView::setTemporaryClock(false);
    }

    // Clicks the middle of the item, y 385 between 365 and 405, away from both edges. The entries
    // made by the click itself are dropped, so that a test's list holds just its own gesture. The
    // item must still stand at 9:00 to 10:00.
    void selectTeam()
    {
        click(Point(30, 385));
        ASSERT_EQ(m_grid->selectedItem(), m_team);
        m_clockGrid->shown.clear();
    }

    // Takes a point in the grid's coordinates and sends it through the window's queue as a pointer
    // move with no button down, which is what the edge zones react to.
    void move(const Point& point)
    {
        m_window->postEvent(platform::Event::mouseEvent(EventType::MouseMoved, m_grid->convertPointToView(point, nullptr), 0,
                                                        0, m_window->windowNumber(), 0));
        m_window->dispatchQueuedEvents();
    }

    // Moves the fixed clock on in steps of 0.1 s, firing the timers, until
    // the condition holds (at most 3 seconds).
    template <class Condition> bool tickUntil(Condition condition)
    {
        // The condition is tested before every step, so one that already holds costs no time, and
        // once more after the last tick. It may run up to 31 times and should have no side
        // effects.
        for (int step = 0; step < 30 && !condition(); ++step) {
            m_clock.advance(100);
            platform::Timer::fireDueTimers();
        }
        return condition();
    }

    static QByteArray settingsFile()
    {
        auto& defaults = platform::UserDefaults::standard();
        // Pending values are written out first; otherwise a changed setting could still be in
        // memory and the comparison of the file would miss it.
        defaults.synchronize();
        QFile file(defaults.folder() + QLatin1Char('/') + defaults.applicationDomain() + QStringLiteral(".plist"));
        // A file that cannot be opened gives a marker of its own, so "no file" before and after
        // compares equal yet differs from an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    std::shared_ptr<ClockRecordingGrid> m_clockGrid;
    std::shared_ptr<EventItem> m_team;
};

TEST_F(DayTimebarViewInfoWindowTest, WithTheClockOffAMovementShowsItOnlyWhileTheMouseIsDown)
{
    selectTeam();
    const QByteArray before = settingsFile();
    ASSERT_FALSE(platform::UserDefaults::standard().boolForKey("ShowClock"));

    // Each case starts from 9:00-10:00; the clock shows the moving times of
    // the gesture at every step and is gone at the mouse-up.
    struct Case {
        const char* name;
        Point press;
        std::vector<double> ys;
        QStringList shown;
    };
    // An hour is 40 points, so a quarter is 10. From a press at 385, y 396 is 11 points down and
    // gives 9:15, and y 406 is 21 points down and gives 9:30. The opening step of one point adds
    // no entry.
    const Case cases[] = {
        {"dragged: the item's start and its duration", Point(30, 385), {386, 396, 406},
         {"9:15-10:15", "9:30-10:30", "hidden"}},
        {"bottom edge: the stored start, the moving end", Point(30, 404), {405, 396}, {"9:00-9:45", "hidden"}},
        {"top edge: the moving start, the stored end", Point(30, 366), {367, 377}, {"9:15-10:00", "hidden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = m_team->event();
        event->setStartTime(event->startTime().withFields(2005, 3, 10, 9, 0, 0));
        event->setEndTime(event->startTime().withFields(2005, 3, 10, 10, 0, 0));
        m_team = itemNamedIn(*m_grid, QStringLiteral("Team meeting"));
        // Puts the item back at y 365 to 405 after the previous case changed its times. Left at
        // 9:30 it would stand at 385 to 425, and the press at 404 meant for the bottom edge would
        // land in its middle.
        m_team->synchronize();
        m_clockGrid->shown.clear();
        drag(c.press, c.ys);
        EXPECT_EQ(m_clockGrid->shown, c.shown);
        EXPECT_FALSE(InfoWindow::infoWindow()->isVisible());
        EXPECT_FALSE(DayTimebarView::temporaryClock());
        EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("ShowClock"));
        EXPECT_FALSE(m_grid->infoWindow()) << "no clock without the setting";
    }
    EXPECT_EQ(settingsFile(), before) << "the user's settings were never written";
}

TEST_F(DayTimebarViewInfoWindowTest, WithTheClockOnTheMouseUpShowsTheFinalTimesWhileTheClockCloses)
{
    // Set before the selection, because with the setting on, selecting an item already brings the
    // clock to the screen.
    UserSetting showClock("ShowClock", true);
    selectTeam();
    ClockView* clock = InfoWindow::infoWindow()->clockView();
    drag(Point(30, 385), {386, 396});
    EXPECT_EQ(m_clockGrid->shown, (QStringList{"9:15-10:15", "9:15-10:15"}));
    EXPECT_TRUE(InfoWindow::infoWindow()->isVisible()) << "the clock stays with the setting on";
    EXPECT_EQ(platform::windowOrderedAbove(*InfoWindow::infoWindow()), m_window->windowNumber()) << "directly above its window";
    EXPECT_EQ(clock->animationMode(), ClockView::Shrinking);
    // Waiting for the shrinking to finish also matters for the second half: the mode is back at
    // ClockAlone, so finding Shrinking again there must come from the second release.
    EXPECT_TRUE(tickUntil([clock] { return clock->animationMode() == ClockView::ClockAlone; }));

    // A press held still on the end edge shows the stored times with the
    // end hand; nothing changed, so the release shows them again.
    m_team = itemNamedIn(*m_grid, QStringLiteral("Team meeting"));
    m_team->event()->setStartTime(m_team->event()->startTime().withFields(2005, 3, 10, 9, 0, 0));
    m_team->event()->setEndTime(m_team->event()->startTime().withFields(2005, 3, 10, 10, 0, 0));
    m_team->synchronize();
    m_clockGrid->shown.clear();
    const Point edge = m_grid->convertPointToView(Point(30, 404), nullptr);
    const int number = m_window->windowNumber();
    m_window->postEvent(platform::Event::mouseEvent(EventType::LeftMouseDown, edge, 0, 0, number, 1));
    // Stands for the time the button is held. No drag event is queued, so the pointer stays at y
    // 404, one point inside the bottom edge, and the two entries come from the hold and the
    // release.
    m_window->postEvent(platform::Event::otherEvent(EventType::Periodic, edge, 0, 0, number, 0, 0, 0));
    m_window->postEvent(platform::Event::mouseEvent(EventType::LeftMouseUp, edge, 0, 0, number, 1));
    m_window->dispatchQueuedEvents();
    EXPECT_EQ(m_clockGrid->shown, (QStringList{"9:00-10:00", "9:00-10:00"}));
    EXPECT_EQ(clock->animationMode(), ClockView::Shrinking);
}

TEST_F(DayTimebarViewInfoWindowTest, ARubberBandShowsTheClockOnlyWhenWiderThanFortyPoints)
{
    // Empty hours before the first item; the band starts at x 20.
    clipOf(*m_grid)->scrollToPoint(Point(0, 0));
    struct Case {
        double toX;
        bool shows;
    };
    // The band starts at x 20, so 60 makes it exactly 40 points wide, which is not enough, and 61
    // makes it 41. Down the grid, y 85 is 5 + 2 * 40, thus 2:00; 125 is 3:00, and 166 falls just
    // past 4:00.
    for (const Case& c : {Case{60, false}, Case{61, true}}) {
        SCOPED_TRACE(c.toX);
        m_clockGrid->shown.clear();
        play({{EventType::LeftMouseDown, Point(20, 85)},
              {EventType::LeftMouseDragged, Point(c.toX, 125)},
              {EventType::LeftMouseDragged, Point(c.toX, 166)},
              {EventType::LeftMouseUp, Point(c.toX, 166)}});
        // The bands are not cleared between the cases, unlike the clock's entries, so the count
        // runs on from 1 to 2.
        ASSERT_EQ(m_grid->bands.size(), c.shows ? 2 : 1) << "each band ends";
        if (c.shows)
            EXPECT_EQ(m_clockGrid->shown, (QStringList{"2:00-3:00", "2:00-4:00", "hidden"}))
                << "the band's times while it grows";
        else
            EXPECT_EQ(m_clockGrid->shown, (QStringList{"hidden", "hidden", "hidden"}));
        EXPECT_FALSE(DayTimebarView::temporaryClock());
    }
}

TEST_F(DayTimebarViewInfoWindowTest, TheEndEdgeOfTheSelectedItemBlinksItsHandWhileThePointerRests)
{
    UserSetting showClock("ShowClock", true);
    selectTeam();
    ASSERT_TRUE(InfoWindow::infoWindow()->isVisible());
    ClockView* clock = InfoWindow::infoWindow()->clockView();
    // The selection may have left a hand showing; hiding it makes sure that the one seen next
    // comes from the pointer entering the zone.
    clock->hideHandle();

    move(Point(30, 402));
    EXPECT_TRUE(clock->drawEndHandle()) << "entering the end-edge zone";
    EXPECT_TRUE(tickUntil([] { return ClockView::handleFraction() >= ClockView::HandFraction; }))
        << "the hand fades in";
    move(Point(30, 385));
    // Both parts are needed: the flag belongs to this clock, while the fraction is static and
    // tells that the fade has run down to zero.
    EXPECT_TRUE(tickUntil([clock] { return !clock->drawEndHandle() && ClockView::handleFraction() == 0; }))
        << "leaving fades the hand out and the blinking stops";

    // Without an end time the edges carry nothing to blink.
    m_team->event()->setEndTime(platform::CalendarDate());
    m_grid->update();
    m_window->display();
    // The item is looked up and selected again after the update, so that the pointer is tested
    // against the selected item as it now stands.
    m_team = itemNamedIn(*m_grid, QStringLiteral("Team meeting"));
    m_grid->setSelectedItem(m_team, false);
    clock->hideHandle();
    // The zone is asked of the grid, as an item without an end time need not reach down to y 405.
    // Pointing 2 points into it shows that the missing end time, not a missed zone, keeps the hand
    // away.
    const Rect end = m_grid->endCursorRectForItem(*m_team);
    move(Point(30, end.y() + 2));
    EXPECT_FALSE(clock->drawEndHandle());
}

TEST_F(DayTimebarViewInfoWindowTest, TheAnchorIsPinnedToTheVisiblePart)
{
    clipOf(*m_grid)->scrollToPoint(Point(0, 300));
    const Rect visible = m_grid->visibleRect();
    ASSERT_EQ(visible.y(), 300);
    const double clockHeight = 52;
    struct Case {
        const char* name;
        Rect item;
        Point anchor;
    };
    // The anchor is the right edge and the top plus the clock's height, rounded down: 14.5 + 100.2
    // gives 114 and 400.7 + 52 gives 452. The top is pinned before the height is added, so 270
    // becomes 300 and then 352, not 322. An item at 820 would give 872, which is held at the
    // visible bottom.
    const Case cases[] = {
        {"inside: the top right corner, a clock lower", Rect(14.5, 400.7, 100.2, 40), Point(114, 452)},
        {"top 30 points above: the top of what shows", Rect(14, 270, 100, 60), Point(114, 352)},
        {"below: the bottom of what shows", Rect(14, 820, 100, 40), Point(114, visible.maxY())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_grid->infoAnchorForRect(c.item, clockHeight), c.anchor);
    }

    // The window goes to the screen point of the anchor, at the size its clock asks for.
    UserSetting showClock("ShowClock", true);
    ClockView* clock = InfoWindow::infoWindow()->clockView();
    const double height = clock->frame().height();
    selectTeam();
    // The anchor goes from the grid to the window and then to the screen, and is rounded down only
    // there, before the clock works out its frame from it.
    const Point screen = m_window->convertBaseToScreen(
        m_grid->convertPointToView(m_grid->infoAnchorForRect(m_team->frame(), height), nullptr));
    EXPECT_EQ(InfoWindow::infoWindow()->frame(), clock->windowFrameForLocation(Point(std::floor(screen.x), std::floor(screen.y))));
}

// A press held still on the selected item shows the clock; pulled sideways
// the item leaves the grid in a drag, and the clock goes as the drag
// begins, before the pointer reaches another view or program: with
// "ShowClock" on it fades out; the temporary clock of the press goes at
// once and the setting reads NO again, though no mouse-up reaches the grid.
TEST_F(DayTimebarViewInfoWindowTest, AnItemDraggedOutOfTheGridTakesTheClockAway)
{
    struct Case {
        const char* name;
        bool showClock;
    };
    for (const Case c : {Case{"clock on", true}, Case{"clock off", false}}) {
        SCOPED_TRACE(c.name);
        UserSetting showClock("ShowClock", c.showClock);
        resetClock();
        selectTeam();
        // Optionals tell "the handler did not run" from "it ran and saw false"; the has_value()
        // check below must pass before either is read.
        std::optional<bool> visibleAtHandOver;
        std::optional<bool> temporaryAtHandOver;
        // The handler is called as the drag passes outside the program and takes down the clock's
        // state at that moment. It captures locals of this pass by reference, so it has to be
        // unset before they go out of scope. Answering with no operation refuses the drop.
        platform::DragSession::setOutsideDragHandler(
            [&](const std::shared_ptr<platform::Pasteboard>&, const QImage&, const Point&, unsigned) {
                visibleAtHandOver = InfoWindow::infoWindow()->isVisible();
                temporaryAtHandOver = DayTimebarView::temporaryClock();
                return unsigned(platform::DragOperationNone);
            });
        // The periodic event brings up the clock, the move from x 30 to 45 pulls the item out
        // sideways, and x -300 lies outside the window.
        play({{EventType::LeftMouseDown, Point(30, 385)},
              {EventType::Periodic, Point(30, 385)},
              {EventType::LeftMouseDragged, Point(30, 386)},
              {EventType::LeftMouseDragged, Point(45, 386)},
              {EventType::LeftMouseDragged, Point(-300, 386)},
              {EventType::LeftMouseUp, Point(-300, 386)}});
        platform::DragSession::setOutsideDragHandler(nullptr);
        EXPECT_EQ(m_clockGrid->shown, QStringList{"9:00-10:00"}) << "the clock showed the held item";
        ASSERT_TRUE(visibleAtHandOver.has_value()) << "the drag went out to another program";
        EXPECT_FALSE(*temporaryAtHandOver);
        EXPECT_EQ(platform::UserDefaults::standard().boolForKey("ShowClock"), c.showClock);
        // Checked for the temporary clock alone: with the setting on, the clock fades and may
        // still be visible at the hand-over.
        if (!c.showClock)
            EXPECT_FALSE(*visibleAtHandOver) << "the temporary clock goes at once";
        EXPECT_TRUE(tickUntil([] { return !InfoWindow::infoWindow()->isVisible(); })) << "the clock fades out";
        EXPECT_EQ(m_grid->selectedItem(), m_team) << "the item stays where it was";
    }
}

} // namespace
