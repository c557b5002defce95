/*
 * Checks MonthView without drawing it: where days lie in the vertical grid and the horizontal
 * strip, which date a point hits, and how the shown month, the selection and the viewed range
 * affect each other. Day indexes count from 0 at the 1st of the shown month, so geometry needs a
 * current date first. Views placed in a window exchange notifications through the default centre,
 * and the window and sender in a message decide who acts on it. The last test reads archives in
 * several layouts, including ones that can't be used.
 */
#include "MonthViewFixture.h"

#include "platform/ui/Button.h"

#include <QIODevice>

using platform::Notification;
using platform::Point;
using platform::Rect;

namespace {

// Supplies a ready March grid and the user info of a range message, on top of the fixture's dates
// and windows.
class MonthViewTest : public MonthViewFixture {
protected:
    // The vertical grid of March 2005 (the 1st is a Tuesday), cells 20 × 20.
    std::shared_ptr<MonthView> marchGrid(const Rect& frame = Rect(0, 0, 140, 140))
    {
        // 140 points make 7 columns and 7 rows of 20: the weekday header and six weeks. The shown
        // date is the 10th and not the 1st, so a test can see whether the date itself was
        // replaced. The view is in no window until a test calls windowWith.
        auto view = std::make_shared<MonthView>(frame);
        view->setCurrentDate(day(2005, 3, 10));
        return view;
    }

    // Builds the message without a Sender, as if it came from outside the view; a test that wants
    // the view's own post adds the key itself.
    static QVariantMap dateRange(const QVariant& window, const CalendarDate& start, const CalendarDate& end,
                                 const CalendarDate& selected, bool allowDrag)
    {
        return {{"Window", window},
                {"StartRange", QVariant::fromValue(start)},
                {"EndRange", QVariant::fromValue(end)},
                {"SelectedDate", QVariant::fromValue(selected)},
                {"AllowDrag", allowDrag}};
    }
};

TEST_F(MonthViewTest, LayoutAndFlagsFollowTheFrameAndTheSetters)
{
    // The heights 60 and 59 lie on either side of the point where a new view turns from the grid
    // to the strip.
    EXPECT_TRUE(MonthView(Rect(0, 0, 140, 60)).isVertical());
    MonthView strip(Rect(0, 0, 310, 59));
    EXPECT_TRUE(strip.isHorizontal());
    // One column for each possible day, with the weekday letters in the first row and the days in
    // the second.
    EXPECT_EQ(strip.cols(), 31);
    EXPECT_EQ(strip.rows(), 2);
    EXPECT_TRUE(strip.synchronizeWithDateRange());
    EXPECT_TRUE(strip.useNotifications());
    EXPECT_FALSE(strip.useDelegate() || strip.drawRowDevider() || strip.canDragSelection() || strip.canSelectRange());
    EXPECT_FALSE(strip.currentDate().isValid() || strip.selectedDate().isValid() || strip.startRange().isValid());

    // The action reads the state of its sender, so a switch that is on makes the strip vertical.
    platform::Button box(Rect(), platform::Button::Type::Switch);
    box.setState(1);
    EXPECT_TRUE(strip.performAction(QStringLiteral("toggleOrientation:"), &box));
    EXPECT_TRUE(strip.isVertical()) << "the switch's state";
    strip.setHorizontal(false);
    EXPECT_TRUE(strip.isVertical());
    strip.setHorizontal(true);
    EXPECT_FALSE(strip.isVertical());

    // Both settings are changed in turn because each must survive a change to the other; in the
    // archives further down they share one integer.
    strip.setCanSelectRange(true);
    strip.setSelectionAlignment(3);
    EXPECT_EQ(strip.selectionAlignment(), 3);
    EXPECT_TRUE(strip.canSelectRange()) << "the alignment leaves the range flag alone";
    strip.setCanSelectRange(false);
    EXPECT_FALSE(strip.canSelectRange());
    EXPECT_EQ(strip.selectionAlignment(), 3);
}

TEST_F(MonthViewTest, CellsOfTheVerticalGrid)
{
    // January 2005 starts on a Saturday (w = 6) and has 31 days.
    auto view = std::make_shared<MonthView>(Rect(0, 0, 140, 140));
    view->setCurrentDate(day(2005, 1, 15));
    struct Case {
        // Counted from 0, so 30 is the 31st. Indexes outside the month are tried too.
        int day;
        int column;
        int row;
        Rect rect;
    };
    // With w = 6 the column is (6 + day) % 7 and the row 1 + (6 + day) / 7, row 0 being the
    // header. Day 30 gives 36, so column 1 and row 6. Day -7 gives -1, and as C++ division rounds
    // towards zero the column is -1 and the row stays 1.
    const std::vector<Case> cases = {
        {0, 6, 1, Rect(120, 20, 20, 20)},
        {1, 0, 2, Rect(0, 40, 20, 20)},
        {30, 1, 6, Rect(20, 120, 20, 20)},
        {37, 1, 7, Rect(20, 140, 20, 20)},  // a week after the 31st: just below the view
        {44, 1, 8, Rect()},                 // two weeks after: nothing
        {-7, -1, 1, Rect()},                // before the grid: a negative column
    };
    for (const Case& c : cases) {
        int column = 0, row = 0;
        view->column(column, row, c.day);
        EXPECT_EQ(column, c.column) << c.day;
        EXPECT_EQ(row, c.row) << c.day;
        // Row 7 still has a rectangle although it lies below the bounds, while row 8 and a
        // negative column give an empty one. Callers can therefore meet a cell that isn't visible.
        EXPECT_EQ(view->rectForDay(c.day), c.rect) << c.day;
    }
    EXPECT_EQ(view->rectForDate(day(2005, 1, 31)), Rect(20, 120, 20, 20));
    EXPECT_EQ(view->dateForDay(30), day(2005, 1, 31));
}

TEST_F(MonthViewTest, CellsOfTheHorizontalStrip)
{
    auto view = std::make_shared<MonthView>(Rect(0, 0, 310, 30));
    view->setCurrentDate(day(2005, 4, 20));
    // Cells are 310 / 31 = 10 wide and 30 / 2 = 15 high. The row is 1 + index / 31: 30 is in row
    // 1, 40 in row 2 and 70 in row 3, which has no rectangle.
    const std::vector<std::pair<int, Rect>> cases = {
        {0, Rect(0, 15, 10, 15)},
        {30, Rect(300, 15, 10, 15)},
        {31, Rect(310, 30, 10, 15)},  // column 31, row 2: just outside
        {-2, Rect(0, 15, 10, 15)},    // raised to the first column
        {40, Rect(300, 30, 10, 15)},  // lowered to the last column, row 2
        {70, Rect()},                 // row 3
    };
    for (const auto& [dayIndex, rect] : cases)
        EXPECT_EQ(view->rectForDay(dayIndex), rect) << dayIndex;
}

TEST_F(MonthViewTest, HitTestOfBothLayouts)
{
    // In March the 1st is in column 2, so a hit gives the index column - 2 + 7 × (row - 1). Point
    // (90, 110) is column 4 in row 5, index 30, the 31st.
    auto march = marchGrid();
    // 145 points: cells of 20.71, not whole numbers.
    auto uneven = marchGrid(Rect(0, 0, 145, 145));
    // April has 30 days but the strip keeps 31 cells, so the last cell stands for 1 May; the grid
    // gives no date for its empty cells.
    auto april = std::make_shared<MonthView>(Rect(0, 0, 310, 30));
    april->setCurrentDate(day(2005, 4, 20));
    // The views are plain pointers here; the shared pointers above keep them alive for the whole
    // loop.
    struct Case {
        const char* what;
        MonthView* view;
        Point point;
        CalendarDate expected;
    };
    // A row takes in its lower edge but not its upper one: y 40 is still the first week and 40.5
    // the second. In the uneven grid the first week ends at 2 × 20.71 = 41.43, so 41 belongs to
    // the 5th and 42 to the 6th. With cells rounded down to 20, x 144 would fall outside the last
    // column.
    const std::vector<Case> cases = {
        {"the 1st", march.get(), Point(50, 30), day(2005, 3, 1)},
        {"an empty cell before the 1st", march.get(), Point(10, 30), CalendarDate()},
        {"the header", march.get(), Point(50, 10), CalendarDate()},
        {"the header's lower edge", march.get(), Point(50, 20), CalendarDate()},
        {"a row's lower edge belongs to it", march.get(), Point(50, 40), day(2005, 3, 1)},
        {"just below a row", march.get(), Point(50, 40.5), day(2005, 3, 8)},
        {"the last column", march.get(), Point(139.9, 30), day(2005, 3, 5)},
        {"the 31st", march.get(), Point(90, 110), day(2005, 3, 31)},
        {"after the 31st", march.get(), Point(110, 110), CalendarDate()},
        {"below the last week", march.get(), Point(10, 130), CalendarDate()},
        {"the right edge of Saturday 5th", uneven.get(), Point(144, 30), day(2005, 3, 5)},
        {"the bottom edge of Saturday 5th", uneven.get(), Point(130, 41), day(2005, 3, 5)},
        {"the top of Sunday 6th", uneven.get(), Point(5, 42), day(2005, 3, 6)},
        {"the strip's 1st", april.get(), Point(5, 20), day(2005, 4, 1)},
        {"a weekday letter hits the day below", april.get(), Point(5, 5), day(2005, 4, 1)},
        {"the 31st cell of April", april.get(), Point(305, 20), day(2005, 5, 1)},
        {"the strip's right edge", april.get(), Point(309.9, 20), day(2005, 5, 1)},
        {"below the strip", april.get(), Point(5, 31), CalendarDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.view->dateAtLocation(c.point), c.expected) << c.what;

    MonthView unset(Rect(0, 0, 140, 140));
    EXPECT_FALSE(unset.dateAtLocation(Point(50, 30)).isValid()) << "no shown month";
    // With an empty frame the cells have no size, so a point can't be turned into a column or row
    // and no date may come back.
    MonthView empty(Rect(0, 0, 0, 0));
    empty.setCurrentDate(day(2005, 3, 1));
    EXPECT_FALSE(empty.dateAtLocation(Point(0, 0)).isValid()) << "no cells";
}

TEST_F(MonthViewTest, TheViewedRangeRect)
{
    auto strip = std::make_shared<MonthView>(Rect(0, 0, 310, 30));
    strip->setCurrentDate(day(2005, 4, 20));
    strip->setViewedRangeFrom(day(2005, 4, 1), day(2005, 4, 30), CalendarDate());
    EXPECT_EQ(strip->viewedRangeRect(), Rect()) << "the whole month shows no band";
    // The 11th and the 17th have indexes 10 and 16, so the union runs from x 100 to 170.
    strip->setViewedRangeFrom(day(2005, 4, 11), day(2005, 4, 17), CalendarDate());
    EXPECT_EQ(strip->viewedRangeRect(), Rect(100, 15, 70, 15)) << "the union of the week's end cells";

    auto grid = marchGrid();
    // In the grid a visible week gives the whole bounds and not the week's own row.
    grid->setViewedRangeFrom(day(2005, 3, 13), day(2005, 3, 19), CalendarDate());
    EXPECT_EQ(grid->viewedRangeRect(), grid->bounds());
    // 30 April has index 60 counted from 1 March. (2 + 60) / 7 + 1 is row 9, beyond the last row
    // with a rectangle, so the range has no usable end.
    grid->setViewedRangeFrom(day(2005, 3, 27), day(2005, 4, 30), CalendarDate());
    EXPECT_EQ(grid->viewedRangeRect(), Rect()) << "an end outside the grid";
    grid->setSynchronizeWithDateRange(false);
    EXPECT_EQ(grid->viewedRangeRect(), Rect());
}

TEST_F(MonthViewTest, SelectingADate)
{
    // Each case starts from the 12th selected in March. The selection and the delegate always get
    // the new date, even an invalid one; the shown month and the notification depend on the case.
    struct Case {
        const char* what;
        bool synchronize;
        CalendarDate date;
        CalendarDate shownMonthAfter;
        bool posted;
    };
    const std::vector<Case> cases = {
        {"a day of the shown month", true, day(2005, 3, 20), day(2005, 3, 10), true},
        {"another month moves the shown month", true, day(2005, 5, 2), day(2005, 5, 2), true},
        {"another month while not following", false, day(2005, 5, 2), day(2005, 3, 10), false},
        {"nil", true, CalendarDate(), day(2005, 3, 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = marchGrid();
        // Without a window the notification would carry only its sender. The fixture keeps the
        // window, so views of earlier cases live on, but messages from another window don't
        // concern them.
        windowWith(view);
        RecordingDelegate delegate;
        view->setDelegate(&delegate);
        view->setUseDelegate(true);
        view->setSynchronizeWithDateRange(c.synchronize);
        view->setSelectedDate(day(2005, 3, 12), false);
        // Recording starts after the preparing selection, so only the call under test is counted.
        const auto posted = NotificationRecorder::observing(MonthView::DateSelectedNotification);

        view->setSelectedDate(c.date);
        EXPECT_EQ(view->selectedDate(), c.date);
        EXPECT_EQ(view->currentDate(), c.shownMonthAfter);
        // Two, because the preparing call with false has told the delegate as well.
        ASSERT_EQ(delegate.told.size(), 2u);
        EXPECT_EQ(delegate.told.back(), c.date);
        EXPECT_EQ(posted->seen.size(), c.posted ? 1u : 0u);
    }
}

TEST_F(MonthViewTest, DateSelectedCarriesTheSenderWindowAndDate)
{
    auto view = marchGrid();
    const auto window = windowWith(view);
    const auto posted = NotificationRecorder::observing(MonthView::DateSelectedNotification);
    view->setSelectedDate(day(2005, 3, 20));
    view->setSelectedDate(day(2005, 3, 20), true);  // the same day again: posted again
    ASSERT_EQ(posted->seen.size(), 2u);
    for (const Notification& n : posted->seen) {
        const QVariantMap info = n.objectDictionary();
        // A QVariantMap lists its keys in sorted order, which makes this comparison independent of
        // how the view filled it.
        EXPECT_EQ(info.keys(), (QStringList{"Date", "Sender", "Window"})) << "no ClickCount outside a click";
        EXPECT_EQ(info.value("Sender"), ref(view.get()));
        EXPECT_EQ(info.value("Window"), ref(window.get()));
        EXPECT_EQ(info.value("Date").value<CalendarDate>(), day(2005, 3, 20));
    }

    // Outside a window both the Window and the Date are left out, and the post itself still
    // happens.
    auto alone = marchGrid();
    alone->setSelectedDate(day(2005, 3, 21));
    ASSERT_EQ(posted->seen.size(), 3u);
    EXPECT_EQ(posted->seen.back().objectDictionary().keys(), QStringList{"Sender"}) << "without a window";
}

TEST_F(MonthViewTest, DateSelectedFromTheSameWindowIsEchoedOthersAreIgnored)
{
    auto view = marchGrid();
    const auto window = windowWith(view);
    auto otherView = marchGrid();
    const auto otherWindow = windowWith(otherView);
    view->setSelectedDate(day(2005, 3, 12), false);
    const auto posted = NotificationRecorder::observing(MonthView::DateSelectedNotification);
    auto& center = platform::NotificationCenter::defaultCenter();
    // Leaves the Sender key out altogether when none is given, whereas an invalid date is still
    // put in under its key.
    auto post = [&](const QVariant& window, const QVariant& sender, const QVariant& date) {
        QVariantMap info{{"Window", window}, {"Date", date}};
        if (sender.isValid())
            info.insert("Sender", sender);
        center.postNotificationName(MonthView::DateSelectedNotification, info);
    };

    // Every post reaches both views, since they observe the same centre. The Window value picks
    // the one that acts, and a view skips messages that name it as Sender, so it doesn't answer
    // itself.
    post(ref(otherWindow.get()), QVariant(), QVariant::fromValue(day(2005, 3, 25)));
    EXPECT_EQ(view->selectedDate(), day(2005, 3, 12)) << "another window";
    EXPECT_EQ(otherView->selectedDate(), day(2005, 3, 25)) << "that window's own view";
    post(ref(window.get()), ref(view.get()), QVariant::fromValue(day(2005, 3, 25)));
    EXPECT_EQ(view->selectedDate(), day(2005, 3, 12)) << "its own post";
    post(ref(window.get()), QVariant(), QVariant());
    EXPECT_EQ(view->selectedDate(), day(2005, 3, 12)) << "no date";

    post(ref(window.get()), QVariant(), QVariant::fromValue(day(2005, 3, 25)));
    EXPECT_EQ(view->selectedDate(), day(2005, 3, 25)) << "a date chosen in the same window";
    // The four are the posts made by this test. An echo that posted again would raise the count,
    // and two views in one window could keep answering each other.
    EXPECT_EQ(posted->seen.size(), 4u) << "the echo posts nothing of its own";
}

TEST_F(MonthViewTest, SetDateRangeFromTheSameWindowMovesTheRange)
{
    auto view = marchGrid();
    const auto window = windowWith(view);
    auto otherView = marchGrid();
    const auto otherWindow = windowWith(otherView);
    auto& center = platform::NotificationCenter::defaultCenter();

    center.postNotificationName(MonthView::SetDateRangeNotification,
                                dateRange(ref(window.get()), day(2005, 4, 3), day(2005, 4, 9), day(2005, 4, 6), true));
    EXPECT_EQ(view->startRange(), day(2005, 4, 3));
    EXPECT_EQ(view->endRange(), day(2005, 4, 9));
    EXPECT_EQ(view->selectedDate(), day(2005, 4, 6));
    EXPECT_EQ(view->currentDate(), day(2005, 4, 3)) << "the shown month follows the range's first day";
    EXPECT_TRUE(view->canDragSelection());
    EXPECT_FALSE(otherView->startRange().isValid()) << "another window's range";

    // Window and range would both be acceptable here, so the Sender alone makes the view ignore
    // the message.
    QVariantMap own = dateRange(ref(window.get()), day(2005, 5, 1), day(2005, 5, 7), day(2005, 5, 2), false);
    own.insert("Sender", ref(view.get()));
    center.postNotificationName(MonthView::SetDateRangeNotification, own);
    EXPECT_EQ(view->startRange(), day(2005, 4, 3)) << "its own post";

    // AllowDrag is false in this message and the flag was true before, so a flag that stays true
    // shows that the whole message was skipped and not just the range.
    view->setSynchronizeWithDateRange(false);
    center.postNotificationName(MonthView::SetDateRangeNotification,
                                dateRange(ref(window.get()), day(2005, 5, 1), day(2005, 5, 7), day(2005, 5, 2), false));
    EXPECT_EQ(view->startRange(), day(2005, 4, 3)) << "not following the range";
    EXPECT_TRUE(view->canDragSelection()) << "AllowDrag is ignored too";

    view->removeFromSuperview();
    // Following is switched on again before the post; otherwise the unchanged range could be put
    // down to that setting instead of the lost window.
    view->setSynchronizeWithDateRange(true);
    center.postNotificationName(MonthView::SetDateRangeNotification,
                                dateRange(QVariant(), day(2005, 5, 1), day(2005, 5, 7), day(2005, 5, 2), false));
    EXPECT_EQ(view->startRange(), day(2005, 4, 3)) << "out of its window it observes nothing";
    EXPECT_FALSE(platform::NotificationCenter::defaultCenter().hasObserver(view.get()));
}

TEST_F(MonthViewTest, TheViewedRangeMovesTheShownMonthOnlyWhenItsFirstDayMoves)
{
    auto view = marchGrid();
    // The range starts in March and the selection lies in April. Selecting alone would turn to
    // April, but here the range's first day decides what is shown.
    view->setViewedRangeFrom(day(2005, 3, 27), day(2005, 4, 2), day(2005, 4, 1));
    EXPECT_EQ(view->currentDate(), day(2005, 3, 27));
    EXPECT_EQ(view->selectedDate(), day(2005, 4, 1)) << "selected without moving the month away";

    // Same range, a selection outside it: the month moves to the range's start when that lies elsewhere.
    view->setCurrentDate(day(2005, 5, 15));
    view->setViewedRangeFrom(day(2005, 3, 27), day(2005, 4, 2), day(2005, 5, 20));
    EXPECT_EQ(view->currentDate(), day(2005, 3, 27));

    view->setSynchronizeWithDateRange(false);
    view->setViewedRangeFrom(day(2005, 6, 5), day(2005, 6, 11), CalendarDate());
    EXPECT_EQ(view->startRange(), day(2005, 3, 27)) << "ignored while not following";

    view->setSynchronizeWithDateRange(true);
    // Start, end and selected date in this order, with the same effect as setViewedRangeFrom when
    // the view follows.
    view->setSelectionRange({day(2005, 6, 5), day(2005, 6, 11), day(2005, 6, 7)});
    EXPECT_EQ(view->selectionRange().start, day(2005, 6, 5));
    EXPECT_EQ(view->startRange(), day(2005, 6, 5));
    EXPECT_EQ(view->selectedDate(), day(2005, 6, 7));
}

TEST_F(MonthViewTest, DeselectingClearsTheSelection)
{
    auto view = marchGrid();
    view->setSelectedDate(day(2005, 3, 12), false);
    // Turning selected on leaves the date alone; only turning it off clears it.
    view->setSelected(true);
    EXPECT_EQ(view->selectedDate(), day(2005, 3, 12));
    view->setSelected(false);
    EXPECT_FALSE(view->selectedDate().isValid());
}

TEST_F(MonthViewTest, ArchivesOfEachVersion)
{
    // A frame 40 points high would make a new view horizontal, so a decoded view that is vertical
    // did not get that from its frame.
    auto decode = [](const QByteArray& data) {
        QDataStream in(data);
        return std::make_shared<MonthView>(Rect(0, 0, 140, 40), in);
    };
    // The flags are set against the values a new view starts with, so one lost on the way through
    // the archive would show.
    auto original = std::make_shared<MonthView>(Rect(0, 0, 140, 140));
    original->setSelectionAlignment(2);
    original->setCanSelectRange(true);
    original->setDrawRowDevider(true);
    original->setSynchronizeWithDateRange(false);
    original->setUseDelegate(true);
    original->setUseNotifications(false);
    original->setCanDragSelection(true);
    QByteArray current;
    {
        QDataStream out(&current, QIODevice::WriteOnly);
        original->encodeWithCoder(out);
    }
    auto copy = decode(current);
    EXPECT_EQ(copy->selectionAlignment(), 2);
    EXPECT_TRUE(copy->canSelectRange());
    EXPECT_TRUE(copy->drawRowDevider());
    EXPECT_FALSE(copy->synchronizeWithDateRange());
    EXPECT_TRUE(copy->useDelegate());
    EXPECT_FALSE(copy->useNotifications());
    EXPECT_TRUE(copy->isVertical()) << "from the archive, not from the 40-point frame";
    EXPECT_FALSE(copy->canDragSelection()) << "not archived";

    // Writes a layout by hand: the version as a 32-bit integer, then the integers, then one byte
    // for each flag. Version 1 has a single byte, version 2 five bytes, and version 3 an integer
    // in front of the five.
    auto archive = [](qint32 version, const std::vector<qint32>& ints, const std::vector<qint8>& chars) {
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        out << version;
        for (qint32 i : ints)
            out << i;
        for (qint8 c : chars)
            out << c;
        return data;
    };
    // What the old layout doesn't hold keeps its default, here following the range and posting
    // notifications.
    auto v1 = decode(archive(1, {}, {0}));
    EXPECT_FALSE(v1->isVertical());
    EXPECT_TRUE(v1->synchronizeWithDateRange());
    EXPECT_TRUE(v1->useNotifications());
    auto v2 = decode(archive(2, {}, {1, 0, 1, 0, 0}));
    EXPECT_TRUE(v2->drawRowDevider());
    EXPECT_FALSE(v2->synchronizeWithDateRange());
    EXPECT_TRUE(v2->useDelegate());
    EXPECT_EQ(v2->selectionAlignment(), 0);
    // The low four bits of 0x35 are 5. The expected values fit a range flag in the lowest bit (5 &
    // 1 = 1) and the alignment above it (5 >> 1 = 2); without the mask the alignment would come
    // out as 0x35 >> 1 = 26.
    auto v3 = decode(archive(3, {0x35}, {0, 1, 0, 1, 1}));
    EXPECT_EQ(v3->selectionAlignment(), 2) << "only the low four bits";
    EXPECT_TRUE(v3->canSelectRange());
    // An unknown version and a version 3 that ends after one byte both give a complete set of
    // defaults. The short one does carry the integer 1, yet canSelectRange stays false, so nothing
    // is kept from an archive that could be read only in part.
    for (const QByteArray& other : {archive(7, {}, {0, 0, 0, 0, 0}), archive(3, {1}, {0})}) {
        auto defaults = decode(other);
        EXPECT_TRUE(defaults->isVertical() && defaults->synchronizeWithDateRange() && defaults->useNotifications());
        EXPECT_FALSE(defaults->drawRowDevider() || defaults->useDelegate() || defaults->canSelectRange());
    }
}

} // namespace
