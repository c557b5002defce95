/*
 * Drives calendar pages in their windows with clicks, notifications, font choices, frame
 * animations and resizes, and reads back cell frames, timers, flags and defaults. Many tests begin
 * with weekPage, which selects a date to build the cells and displays the window to place them.
 * Time passes only through advance, which moves the fixture's clock and then fires the due timers,
 * so animated positions can be stated exactly. Frame animations need the AnimateViews default,
 * which those tests turn on themselves. The notification center is shared by all windows, so the
 * tests on whose message it is open two pages.
 */
#include "CalendarPageFixture.h"

#include "Datefold/MonthView.h"
#include "DyFoundation/DayUtilities.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/ui/Beep.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/QtFont.h"

using platform::CalendarDate;
using platform::Rect;
using platform::Size;

namespace {

class CalendarViewTest : public CalendarPageFixture {
protected:
    // A week page of 7 × 100 by 500 points showing 6 to 12 March, the 10th
    // selected, its cells built and placed.
    Page weekPage(int cols = 7, const Size& size = Size(700, 500))
    {
        Page page = openPage(QStringLiteral("Week"), cols, 1, size);
        // This is set before the date is selected because the selection builds the cells. The
        // positions in the tests below count on columns of 100 points: 6 March at x 0, 12 March at
        // 600.
        page.view->calendarLayout()->setAutoCollapseViews(false);
        page.controller->setSelectedDate(day(2005, 3, 10));
        page.window().display();
        return page;
    }

    // Steps the running timers to the moment msecs after now.
    void advance(qint64 msecs)
    {
        // The whole time passes before the timers are fired, so an animation sees only the final
        // moment and not those between. Positions depend on the elapsed time, not on the number of
        // steps.
        m_clock.advance(msecs);
        platform::Timer::fireDueTimers();
    }

    // The time of day is dropped, so a range that ends with the last moment of the 19th reads as
    // 2005-03-19.
    static QString dayText(const CalendarDate& date) { return date.isValid() ? date.descriptionWithCalendarFormat("%Y-%m-%d") : "-"; }
};

// The test joins the control and the page only by putting them into one window. A click has to
// reach the page's controller, and the new range has to find its way back to the control.
TEST_F(CalendarViewTest, AClickInTheMonthControlSelectsTheDayAndMovesThePageWhenNeeded)
{
    Page page = weekPage();
    auto control = std::make_shared<MonthView>(Rect(0, 0, 150, 150));
    page.window().contentView()->addSubview(control);
    control->setCurrentDate(day(2005, 3, 10));
    page.window().makeKeyAndOrderFront();
    // Observing starts after the page is built, so the counts below hold one announcement for each
    // click and not the one of the first build.
    const auto ranges = PostedNotifications::observing(CalendarViewController::kSetDateRange);
    const auto clickOn = [&](const CalendarDate& date) {
        const Rect cell = control->rectForDate(date);
        // The middle of the day's cell is converted to window coordinates, which is what a null
        // target view means here, since the click is delivered to the window.
        uitest::click(page.window(), control->convertPointToView(platform::Point(cell.midX(), cell.midY()), nullptr));
    };

    // A day on the page: the selection moves, the range stays.
    clickOn(day(2005, 3, 11));
    EXPECT_EQ(page.controller->selectedDate(), day(2005, 3, 11));
    EXPECT_TRUE(cellOn(*page.view, 3, 11)->isSelected());
    EXPECT_FALSE(cellOn(*page.view, 3, 10)->isSelected());
    EXPECT_EQ(page.controller->calendarRange().start, day(2005, 3, 6));
    ASSERT_EQ(ranges->seen.size(), 1u);

    // A day of another week: the page moves there.
    clickOn(day(2005, 3, 23));
    EXPECT_EQ(page.controller->selectedDate(), day(2005, 3, 23));
    EXPECT_EQ(page.controller->calendarRange().start, day(2005, 3, 20));
    // The cells of the new week are built and placed by displaying the window; only then can the
    // cell of the 23rd be asked for its state.
    page.window().display();
    EXPECT_TRUE(cellOn(*page.view, 3, 23)->isSelected());
    ASSERT_EQ(ranges->seen.size(), 2u);
    EXPECT_EQ(control->startRange(), day(2005, 3, 20)) << "the control follows the page";
}

// Both pages stand over the same document and hear the same center, so the Window entry alone
// decides who reacts. The two messages carry it in different places: the date message has its map
// as the object, the range message as the user info beside an empty object.
TEST_F(CalendarViewTest, DatesSelectedInAnotherWindowAreIgnored)
{
    Page page = weekPage();
    Page other = weekPage();
    platform::NotificationCenter::defaultCenter().postNotificationName(
        CalendarViewController::kDateSelected,
        QVariantMap{{"Window", ref(&other.window())}, {"Date", platform::toVariant(day(2005, 3, 25))}});
    platform::NotificationCenter::defaultCenter().postNotificationName(
        CalendarViewController::kDateRangeSelected, QVariant(),
        QVariantMap{{"Window", ref(&other.window())}, {"Start", platform::toVariant(day(2005, 3, 1))}});
    EXPECT_EQ(page.controller->selectedDate(), day(2005, 3, 10));
    EXPECT_EQ(page.controller->calendarRange().start, day(2005, 3, 6));
    EXPECT_EQ(other.controller->selectedDate(), day(2005, 3, 25));
    EXPECT_EQ(other.controller->calendarRange().start, day(2005, 3, 1)) << "the range of the other window starts on the 1st";
}

// Each action moves the range by its seven days, 6 to 13 to 20 and back to 13 March, and posts
// once. The selected date stays at the 10th in each post, even though none of these weeks contains
// it.
TEST_F(CalendarViewTest, EarlierAndLaterAnnounceEachNewRange)
{
    Page page = weekPage();
    const auto ranges = PostedNotifications::observing(CalendarViewController::kSetDateRange);
    for (const char* action : {"later:", "later:", "earlier:"})
        ASSERT_TRUE(page.controller->performAction(QString::fromLatin1(action), nullptr));
    QStringList seen;
    for (const auto& n : ranges->seen) {
        const QVariantMap info = n.objectDictionary();
        EXPECT_EQ(platform::objectFromVariant(info.value("Window")).get(), &page.window());
        EXPECT_EQ(info.value("AllowDrag").toBool(), true) << "a week page";
        seen << QStringLiteral("%1..%2 %3")
                    .arg(dayText(platform::fromVariant<CalendarDate>(info.value("StartRange"))),
                         dayText(platform::fromVariant<CalendarDate>(info.value("EndRange"))),
                         dayText(platform::fromVariant<CalendarDate>(info.value("SelectedDate"))));
    }
    EXPECT_EQ(seen, (QStringList{"2005-03-13..2005-03-19 2005-03-10", "2005-03-20..2005-03-26 2005-03-10",
                                 "2005-03-13..2005-03-19 2005-03-10"}));
}

// A selection counts for a page only if it leads to the page's own window. The controller of that
// window gets the item, or null when the message has no Event entry.
TEST_F(CalendarViewTest, OnlyItemSelectionsOfItsOwnWindowReachTheWindowsController)
{
    Page page = weekPage();
    Page other = weekPage();
    const auto event = m_model->dayModelForDate(day(2005, 3, 10))->events().front();
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto post = [&](const QVariantMap& info) { center.postNotificationName(EventClientView::EventSelectedNotification, info); };

    // Two forms that lead to the other window: a sender that is a cell standing in it, and the
    // window itself given as sender and under Window.
    post({{"Sender", ref(cellOn(*other.view, 3, 10).get())}, {"Event", ref(event.get())}});
    post({{"Sender", ref(&other.window())}, {"Event", ref(event.get())}, {"Window", ref(&other.window())}});
    EXPECT_TRUE(page.windowController->eventsSelected.empty());
    EXPECT_EQ(other.windowController->eventsSelected.size(), 2u);

    post({{"Sender", ref(cellOn(*page.view, 3, 10).get())}, {"Event", ref(event.get())}});
    post({{"Sender", ref(cellOn(*page.view, 3, 10).get())}});
    post({{"Event", ref(event.get())}}); // no window at all
    // Three messages were posted but two arrive. The one with neither a sender nor a window
    // belongs to no page and is dropped.
    ASSERT_EQ(page.windowController->eventsSelected.size(), 2u);
    EXPECT_EQ(page.windowController->eventsSelected[0], event);
    EXPECT_EQ(page.windowController->eventsSelected[1], nullptr) << "a deselection";
}

TEST_F(CalendarViewTest, OneNowMarkerTimerOnAPageShowingToday)
{
    Page page = weekPage();
    ASSERT_TRUE(page.view->clockTimer());
    EXPECT_TRUE(page.view->clockTimer()->repeats());
    EXPECT_EQ(page.view->clockTimer()->timeInterval(), 1.0);
    const auto today = cellOn(*page.view, 3, 10);
    advance(1000);
    advance(1000);
    EXPECT_EQ(today->ticks, 2);
    EXPECT_EQ(cellOn(*page.view, 3, 11)->ticks, 0);

    // A page without today has none; the old one is stopped.
    const platform::TimerRef old = page.view->clockTimer();
    // The timer is stopped by the skip itself, before the new cells are placed. The test holds on
    // to it so that it can still be asked once the page has let go.
    page.controller->skip(1);
    EXPECT_FALSE(old->isValid());
    page.window().display();
    EXPECT_FALSE(page.view->clockTimer());

    // Back to today's week: the timer again, replaced after a frame animation.
    page.controller->skip(-1);
    page.window().display();
    ASSERT_TRUE(page.view->clockTimer());
    const platform::TimerRef before = page.view->clockTimer();
    const auto cell = cellOn(*page.view, 3, 10);
    // The change has the same frame as start and destination, so nothing moves. What counts is the
    // cleanup that ends a frame animation: it stops the running timer and puts a new one in its
    // place.
    page.view->cleanupAnimatedViews({{cell, cell->frame(), cell->frame(), nullptr}});
    ASSERT_TRUE(page.view->clockTimer());
    EXPECT_NE(page.view->clockTimer(), before);
    EXPECT_FALSE(before->isValid());
}

TEST_F(CalendarViewTest, AFontSizeChosenInTheFontPanelRefreshesEveryCell)
{
    Page page = weekPage();
    auto& defaults = platform::UserDefaults::standard();
    page.window().makeKeyAndOrderFront();
    const auto cell = cellOn(*page.view, 3, 12);
    // The focus is given to a cell of the page so that a font chosen in the panel has a way from
    // the first responder to the page.
    ASSERT_TRUE(page.window().makeFirstResponder(cell.get()) && page.window().firstResponder() == cell.get());
    page.window().display();
    const auto manager = platform::FontManager::sharedFontManager();
    // An installed family, so that the display font takes the sizes chosen.
    defaults.setObject(platform::QtFont::systemFontOfSize(12).familyName(), QStringLiteral("DefaultFontName"));
    defaults.setObject(12, QStringLiteral("DefaultFontSize"));
    // The display font is worked out from the defaults and kept, so it must be reset after they
    // are written or the old size would still be used.
    DyXMLUserDefaultAttributes::resetDefaultUserAttributes();
    const platform::Font display = DyXMLUserDefaultAttributes::displayUserFont();
    ASSERT_EQ(display.pointSize(), 12);
    manager->setSelectedFont(display, false);

    platform::BeepCapture beeps;
    manager->chooseFont(display.withSize(16));
    EXPECT_EQ(defaults.integerForKey(CalendarView::kCurrentFontSize), 16);
    EXPECT_EQ(DyXMLUserDefaultAttributes::displayUserFont().pointSize(), 16);
    // A new size needs both flags in each cell: drawing again is not enough, since the items take
    // another height and have to be laid out anew.
    for (const auto& view : *page.view->dayViews()) {
        EXPECT_TRUE(view->needsDisplay());
        EXPECT_TRUE(dynamic_cast<CalendarSubview*>(view->clientView())->layoutChanged());
    }
    EXPECT_EQ(beeps.count(), 0);

    // The same size again only beeps; sizes are held within 7 to 20.
    page.window().display();
    // The window was displayed just before, which cleared the flags of the cells. A cell that
    // needed display now would have been refreshed by this second choice.
    manager->chooseFont(display.withSize(16));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_FALSE(cellOn(*page.view, 3, 10)->needsDisplay()) << "nothing refreshed";
    manager->chooseFont(display.withSize(40));
    EXPECT_EQ(defaults.integerForKey(CalendarView::kCurrentFontSize), 20);
    page.window().makeFirstResponder(nullptr);
}

// ================= Frame animation

TEST_F(CalendarViewTest, AViewGlidesToItsFrameWithTheClock)
{
    Page page = weekPage();
    platform::UserDefaults::standard().setObject(true, QStringLiteral("AnimateViews"));
    const auto cell = cellOn(*page.view, 3, 6);
    const Rect src = cell->frame();
    const Rect dest = src.offsetBy(100, 0);
    // In each change the destination comes before the present frame. Swapping the two would let
    // the view run backwards.
    page.view->setFrameRectsForViews({{cell, dest, src, nullptr}}, true);
    ASSERT_TRUE(page.view->animationTimer());
    EXPECT_EQ(page.view->animationTimer()->timeInterval(), 1.0 / 30.0);
    EXPECT_EQ(cell->frame(), src) << "nothing moves before the first step";

    advance(150);
    EXPECT_EQ(cell->frame().x(), 70) << "sin(pi/4) of the way";
    EXPECT_TRUE(cell->autoFormatItems()) << "a moving view keeps laying out";
    advance(100);
    EXPECT_EQ(cell->frame().x(), 96);
    advance(50);
    EXPECT_EQ(cell->frame(), dest) << "there at 0.3 s";
    EXPECT_FALSE(page.view->animationTimer()) << "all views finished";
}

// Laying out items at each width would be wasted work, so a view that changes size has its layout
// switched off, together with that of its client view. Both must come on again at the end, or the
// cell would keep the layout of its old width.
TEST_F(CalendarViewTest, AGrowingViewLaysOutItsItemsOnceAtTheEnd)
{
    Page page = weekPage();
    platform::UserDefaults::standard().setObject(true, QStringLiteral("AnimateViews"));
    const auto cell = cellOn(*page.view, 3, 7);
    const Rect src = cell->frame();
    const Rect dest(src.x(), src.y(), 300, src.height());
    auto* client = dynamic_cast<CalendarSubview*>(cell->clientView());
    page.view->setFrameRectsForViews({{cell, dest, src, nullptr}}, true);
    // 34 ms is just past the first step at 1/30 s. The cell is then about 135 points wide on its
    // way from 100 to 300.
    advance(34);
    EXPECT_FALSE(cell->autoFormatItems()) << "no layout while the size changes";
    EXPECT_GT(cell->frame().width(), 100);
    EXPECT_LT(cell->frame().width(), 298);
    advance(100);
    EXPECT_FALSE(cell->autoFormatItems());
    EXPECT_FALSE(dynamic_cast<EventClientView*>(cell->clientView())->autoFormatItems()) << "nor in its client view";
    // The flag is lowered by hand while the view still grows, so finding it raised afterwards
    // proves that the end of the animation asked for the layout. The end is reached at 34 + 100 +
    // 200 = 334 ms, past the 300.
    client->setLayoutChanged(false);
    advance(200);
    EXPECT_EQ(cell->frame(), dest);
    EXPECT_TRUE(cell->autoFormatItems());
    EXPECT_TRUE(client->layoutChanged()) << "laid out once, at its size";
    EXPECT_FALSE(page.view->animationTimer());
}

TEST_F(CalendarViewTest, ViewsJumpWithoutAnimation)
{
    struct Case {
        const char* name;
        bool animateViews;
        bool liveResize;
        bool empty;
    };
    // In each row exactly one condition stands against the animation and the others would allow
    // it, so each is tested on its own.
    const Case cases[] = {{"AnimateViews off", false, false, false}, {"a live resize", true, true, false}, {"no frames", true, false, true}};
    for (const Case& c : cases) {
        Page page = weekPage();
        platform::UserDefaults::standard().setObject(c.animateViews, QStringLiteral("AnimateViews"));
        page.window().setInLiveResize(c.liveResize);
        const auto cell = cellOn(*page.view, 3, 8);
        const Rect dest = cell->frame().offsetBy(50, 0);
        DyViewFrameChanges changes;
        if (!c.empty)
            changes.push_back({cell, dest, cell->frame(), nullptr});
        page.view->setFrameRectsForViews(changes, true);
        EXPECT_FALSE(page.view->animationTimer()) << c.name;
        if (!c.empty) {
            EXPECT_EQ(cell->frame(), dest) << c.name;
        }
        // The fixture keeps the window controllers of earlier cases, so the window is taken out of
        // its live resize before the next page is opened.
        page.window().setInLiveResize(false);
    }
}

// There are three ways to the destination: arriving, running into the time limit, or being cut
// short by another layout pass. In the last two the frame is set in one jump, so that no cell is
// left halfway.
TEST_F(CalendarViewTest, EveryViewEndsAtItsDestination)
{
    Page page = weekPage();
    platform::UserDefaults::standard().setObject(true, QStringLiteral("AnimateViews"));
    // Beyond the visible part: the steps stop at its edge until the time limit.
    const auto far = cellOn(*page.view, 3, 12);
    // The last column ends at 700, the edge of the visible part, so 50 points more put the
    // destination at 750. The steps cannot reach it, and the animation goes on after its 0.3 s.
    const Rect farDest = far->frame().offsetBy(50, 0);
    const auto grower = cellOn(*page.view, 3, 9);
    // The change refers to this view by a plain pointer, so the test has to keep it alive as long
    // as the animation can run.
    auto suspended = std::make_shared<StackingItemView>(Rect(0, 0, 10, 10));
    page.view->setFrameRectsForViews({{far, farDest, far->frame(), nullptr}}, true);
    advance(1000);
    EXPECT_EQ(far->frame().maxX(), 700) << "held at the visible edge";
    ASSERT_TRUE(page.view->animationTimer());
    // 1000 + 2400 = 3400 ms, just over the limit of about 3333 ms.
    advance(2400);
    EXPECT_FALSE(page.view->animationTimer()) << "10/3 s at most";
    EXPECT_EQ(far->frame(), farDest);

    // A new layout pass ends a running animation: the views take their destinations.
    const Rect growerDest(grower->frame().x(), 0, 250, 500);
    page.view->setFrameRectsForViews({{grower, growerDest, grower->frame(), suspended.get()}}, true);
    advance(34);
    EXPECT_FALSE(grower->autoFormatItems());
    // An empty list starts nothing but still ends what is running. The grower, 34 ms into its way,
    // takes its 250 points at once and may lay out its items again.
    page.view->setFrameRectsForViews({}, true);
    EXPECT_FALSE(page.view->animationTimer());
    EXPECT_EQ(grower->frame(), growerDest);
    EXPECT_TRUE(grower->autoFormatItems());
}

TEST_F(CalendarViewTest, EachPageKeepsTheStartOfItsOwnAnimation)
{
    Page first = weekPage();
    Page second = weekPage();
    platform::UserDefaults::standard().setObject(true, QStringLiteral("AnimateViews"));
    const auto a = cellOn(*first.view, 3, 6);
    const auto b = cellOn(*second.view, 3, 6);
    first.view->setFrameRectsForViews({{a, a->frame().offsetBy(100, 0), a->frame(), nullptr}}, true);
    // The second page starts 0.1 s after the first. If the two shared one start time, both cells
    // would end up at the same x below, either 70 or 25.
    advance(100);
    second.view->setFrameRectsForViews({{b, b->frame().offsetBy(100, 0), b->frame(), nullptr}}, true);
    advance(50);
    EXPECT_EQ(a->frame().x(), 70) << "0.15 s into its own animation";
    EXPECT_EQ(b->frame().x(), 25) << "0.05 s into its own: floor(100 sin(pi/12))";
}

TEST_F(CalendarViewTest, TheSidewaysStripAndTheFrameLog)
{
    Page page = weekPage();
    const auto a = cellOn(*page.view, 3, 7);
    const auto b = cellOn(*page.view, 3, 8);
    const auto c = cellOn(*page.view, 3, 9);
    // The first view counts because its right edge moves from 200 to 250, the second because both
    // edges move. The third changes only in height and stays out. The result joins the old and new
    // frames of the first two, from x 100 to 250 + 80 = 330, hence a width of 230.
    const DyViewFrameChanges changes{{a, Rect(100, 0, 150, 500), Rect(100, 0, 100, 500), nullptr},
                                     {b, Rect(250, 0, 80, 500), Rect(200, 0, 100, 500), nullptr},
                                     {c, Rect(300, 10, 100, 490), Rect(300, 0, 100, 500), nullptr}};
    EXPECT_EQ(page.view->transitionRectForViews(changes), Rect(100, 0, 230, 500)) << "only the views moving sideways";
    platform::LogCapture log;
    // All changes go into a single log line, with one destRect for each view; an empty list writes
    // no line at all.
    page.view->dumpViewDict(changes);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().front().count("destRect: "), 3);
    page.view->dumpViewDict({});
    EXPECT_EQ(log.lines().size(), 1u) << "nothing to log";
}

// ================= Resizing

TEST_F(CalendarViewTest, ThePageHoldsTheLayoutsSizeAndFollowsALargerScrollView)
{
    // A week layout of 7 cells of 60 × 200: 420 × 200.
    Page page = openPage(QStringLiteral("Week"), 7, 1, Size(800, 700));
    ASSERT_EQ(page.view->calendarLayout()->width(), 420);
    ASSERT_EQ(page.view->calendarLayout()->height(), 200);
    // The page is woken by hand, as openPage wakes only the controller. It is already in its
    // scroll view by now, which it needs in order to turn on the frame notifications and compare
    // the sizes.
    page.view->awakeFromNib();
    EXPECT_EQ(page.view->resizeMode(), WidthAndHeightFixed);
    EXPECT_TRUE(page.scroll->postsFrameChangedNotifications());
    EXPECT_EQ(page.view->autoresizingMask(), unsigned(platform::ViewWidthSizable | platform::ViewHeightSizable))
        << "the scroll view is larger both ways";
    EXPECT_FALSE(page.scroll->hasHorizontalScroller());

    // Narrower than the layout, still taller: the width is held and scrolls.
    page.view->adjustAutoresizingForSize(Size(300, 600));
    // 300 is less than 420, so the width is held; 600 is more than 200, so the height follows. It
    // follows the visible part and not the 600 points, because the horizontal scroller may take
    // some of them.
    EXPECT_EQ(page.view->autoresizingMask(), unsigned(platform::ViewHeightSizable));
    EXPECT_TRUE(page.scroll->hasHorizontalScroller());
    EXPECT_FALSE(page.scroll->hasVerticalScroller());
    EXPECT_EQ(page.view->frame(), Rect(0, 0, 420, page.scroll->documentVisibleRect().height()));

    // The same size again changes nothing; a scroll view frame change outside a transition adapts.
    const Rect frame = page.view->frame();
    page.view->adjustAutoresizingForSize(Size(300, 600));
    EXPECT_EQ(page.view->frame(), frame);
    // The page is not called here: it hears of the new size through the frame notification of the
    // scroll view. 800 is above 420 and 150 below 200, so the two directions change places.
    page.scroll->setFrameSize(Size(800, 150));
    EXPECT_EQ(page.view->autoresizingMask(), unsigned(platform::ViewWidthSizable)) << "wider again, now lower";
    EXPECT_TRUE(page.scroll->hasVerticalScroller());
    EXPECT_FALSE(page.scroll->hasHorizontalScroller());
    EXPECT_EQ(page.view->frame(), Rect(0, 0, page.scroll->documentVisibleRect().width(), 200));
}

// A proposed size is cut down to whole increments of the cell. The 45 points above 700 do not make
// another 100, so 745 becomes 700, while an increment of 1 lets 333 through.
TEST_F(CalendarViewTest, TheWindowGrowsInWholeCells)
{
    struct Case {
        Size cellIncrements;
        Size proposed;
        Size answer;
    };
    const Case cases[] = {
        {Size(100, 1), Size(745, 500), Size(700, 500)},
        {Size(100, 1), Size(700, 333), Size(700, 333)},
        {Size(0.5, 0), Size(745, 333), Size(745, 333)}, // below one point counts as one
    };
    for (const Case& c : cases) {
        // One cell, no scrollers across: the increments are the cell's.
        Page page = openPage(QStringLiteral("Day"), 1, 1, Size(700, 500));
        page.scroll->setHasVerticalScroller(true);
        page.controller->setSelectedDate(day(2005, 3, 10));
        page.window().display();
        // The increments belong to a cell, so they can be set only after the date is selected and
        // the window displayed.
        cellOn(*page.view, 3, 10)->increments = c.cellIncrements;
        EXPECT_EQ(page.view->windowFrameSize(c.proposed), c.answer) << platform::toString(c.proposed).toStdString();
        // The window is given the width just as the cell states it, even 0.5, with a height of 1.
        // Raising small values to one point concerns only the size answered above.
        EXPECT_EQ(page.window().resizeIncrements(), Size(c.cellIncrements.width, 1));
    }
}

// What counts is the whole number of points for each cell. 703 points over seven columns still
// give 100 each, while 770 give 110 and call for a new layout. A page in no window answers no,
// even for that size.
TEST_F(CalendarViewTest, ARelayoutOnlyForAnotherWholeCellSize)
{
    Page page = weekPage();
    EXPECT_FALSE(page.view->needRelayoutForSize(page.view->frame().size));
    EXPECT_FALSE(page.view->needRelayoutForSize(Size(703, 500))) << "the same cells";
    EXPECT_TRUE(page.view->needRelayoutForSize(Size(770, 500)));
    auto loose = std::make_shared<ClockCalendarView>(Rect(0, 0, 700, 500));
    EXPECT_FALSE(loose->needRelayoutForSize(Size(770, 500))) << "in no window";
}

} // namespace
