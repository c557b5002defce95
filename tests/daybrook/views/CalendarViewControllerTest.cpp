/*
 * Checks which dates a page controller can show without another page, which transition it picks,
 * and how its range and selection move. The range and transition tests use a controller from
 * detached, which stands in no window and has its range written directly, so only the date
 * arithmetic is at work. The tests that skip or select go through openPage, where a selected date
 * builds days from the document's model and posts notifications that the tests count. User
 * defaults are shared by all controllers, so a test sets AnimateMoves before it asks; the
 * fixture's destructor removes it again.
 */
#include "CalendarPageFixture.h"

#include "DyFoundation/DayUtilities.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Timer.h"

using platform::CalendarDate;

namespace {

class CalendarViewControllerTest : public CalendarPageFixture {
protected:
    // A controller over a page of the type that is in no window; its range is set directly.
    std::shared_ptr<CalendarViewController> detached(const QString& theme, int cols, int rows)
    {
        m_page = std::make_shared<ClockCalendarView>(platform::Rect(0, 0, 700, 500));
        auto layout = CalendarLayout::layoutForTheme(theme, QStringLiteral("Vertical"));
        layout->setCols(cols);
        layout->setRows(rows);
        m_page->setCalendarLayout(layout);
        auto controller = std::make_shared<CalendarViewController>();
        controller->setCalendarView(m_page.get());
        controller->setCalendarTypeValue(theme);
        return controller;
    }

    // The arguments swap places on the way to daysSinceDate, so the result is positive when to is
    // the later date: from 6 to 20 March gives 14.
    static int daysBetween(const CalendarDate& from, const CalendarDate& to) { return DayUtilities::daysSinceDate(to, from); }

    // The controller is handed a plain pointer to this page, so the fixture has to hold it. A
    // second call of detached replaces the page, which is why the tests that loop let go of one
    // controller before they ask for the next.
    std::shared_ptr<ClockCalendarView> m_page;
};

// A date inside the stored range normally needs no other page. The exception is a week page of one
// row with fewer than seven columns, which wants the date in its middle column: with five columns
// from 8 March that is the 10th, so the 11th asks for a rebuild although it is in the range. A
// second row or a day page lifts that rule.
TEST_F(CalendarViewControllerTest, WhetherADateNeedsAnotherPage)
{
    struct Case {
        const char* name;
        const char* theme;
        int cols;
        int rows;
        CalendarDate start;  // the stored range
        CalendarDate end;
        CalendarDate date;
        bool rebuild;
    };
    // The end of a range is the last moment of its last day, not its midnight. That is what keeps
    // 12 March 23:30 on the page while 13 March 0:00 is already off it.
    const CalendarDate endOf12 = DayUtilities::lastOfDay(day(2005, 3, 12));
    const Case cases[] = {
        {"no range yet", "Week", 7, 1, CalendarDate(), CalendarDate(), day(2005, 3, 10), true},
        {"a day of the week page", "Week", 7, 1, day(2005, 3, 6), endOf12, day(2005, 3, 12, 23, 30), false},
        {"the day after it", "Week", 7, 1, day(2005, 3, 6), endOf12, day(2005, 3, 13), true},
        {"the day before it", "Week", 7, 1, day(2005, 3, 6), endOf12, day(2005, 3, 5, 23, 59), true},
        {"a narrow week keeps the date in the middle", "Week", 5, 1, day(2005, 3, 8), endOf12, day(2005, 3, 10, 9), false},
        {"another day of a narrow week", "Week", 5, 1, day(2005, 3, 8), endOf12, day(2005, 3, 11), true},
        {"a narrow week of two rows", "Week", 5, 2, day(2005, 3, 8), endOf12, day(2005, 3, 11), false},
        {"a day page of three days", "Day", 3, 1, day(2005, 3, 10), endOf12, day(2005, 3, 11), false},
        {"the month's last day", "Month", 7, 6, day(2005, 3, 1), DayUtilities::lastOfDay(day(2005, 3, 31)), day(2005, 3, 31, 18), false},
        {"the next month", "Month", 7, 6, day(2005, 3, 1), DayUtilities::lastOfDay(day(2005, 3, 31)), day(2005, 4, 1), true},
    };
    for (const Case& c : cases) {
        const auto controller = detached(QString::fromLatin1(c.theme), c.cols, c.rows);
        // Writing the range directly builds no page, so the range need not agree with the columns
        // and rows of the layout. An empty start and end stand for a controller that has shown
        // nothing yet.
        controller->setDateRangeFrom(c.start, c.end);
        EXPECT_EQ(controller->needsRebuildForDate(c.date), c.rebuild) << c.name;
    }
}

// The answer depends on where the date lies. Inside the page it is the stored mode, or 0 on month
// pages and day pages of one column. Outside, the date is compared with a reference: 1 for earlier
// and 2 for later on a page of one row, 3 and 4 on pages of several rows. With compareSelection
// the reference is the selected 20 March, else the start of the range, so 15 March gives 1 against
// the selection and 2 against 6 March.
TEST_F(CalendarViewControllerTest, TheTransitionForADate)
{
    struct Case {
        const char* name;
        const char* theme;
        int cols;
        int rows;
        bool animateMoves;
        int storedMode;
        bool running;
        CalendarDate date;
        bool compareSelection;
        int mode;
        bool suspends;
    };
    // The page shows 6 to 12 March; the 20th is selected (outside, to tell the references apart).
    const Case cases[] = {
        {"transitions off keep the stored mode", "Week", 7, 1, false, 2, false, day(2005, 3, 15), true, 2, false},
        {"no stored mode", "Week", 7, 1, true, 0, false, day(2005, 3, 15), true, 0, false},
        {"a transition runs", "Week", 7, 1, true, 6, true, day(2005, 3, 15), true, 6, false},
        {"inside a week page", "Week", 7, 1, true, 6, false, day(2005, 3, 8), true, 6, false},
        {"inside a day page of one column", "Day", 1, 1, true, 6, false, day(2005, 3, 10), true, 0, false},
        {"inside a day page of three columns", "Day", 3, 1, true, 6, false, day(2005, 3, 10), true, 6, false},
        {"inside a month page", "Month", 7, 6, true, 6, false, day(2005, 3, 8), true, 0, false},
        {"earlier than the selection", "Week", 7, 1, true, 6, false, day(2005, 3, 15), true, 1, false},
        {"later than the start", "Week", 7, 1, true, 6, false, day(2005, 3, 15), false, 2, false},
        {"earlier than the start", "Week", 7, 1, true, 6, false, day(2005, 3, 1), false, 1, false},
        {"the same moment counts as earlier", "Week", 7, 1, true, 6, false, day(2005, 3, 20), true, 1, false},
        {"later on a page of two rows", "Week", 7, 2, true, 6, false, day(2005, 3, 25), false, 4, false},
        {"earlier on a month page", "Month", 7, 6, true, 6, false, day(2005, 2, 25), false, 3, false},
        {"later on a year page", "Year", 4, 3, true, 6, false, day(2006, 2, 1), false, 4, false},
        {"another page of a narrow week inside the range", "Week", 5, 1, true, 2, false, day(2005, 3, 11), false, 6, true},
    };
    for (const Case& c : cases) {
        setAnimateMoves(c.animateMoves);
        // The controller raises this flag as a side effect of answering, for the narrow week only.
        // It is removed before each case so that a value left by one case is not taken for the
        // result of the next.
        platform::UserDefaults::standard().removeVolatileObjectForKey(CalendarViewController::kSuspendViewAnimation);
        const auto controller = detached(QString::fromLatin1(c.theme), c.cols, c.rows);
        const bool narrow = c.cols == 5;
        // Five columns from the 8th put the 10th in the middle, so the 11th is inside the range
        // and yet needs another page. That case stores mode 2 and expects 6, which shows that the
        // answer is not just the stored mode.
        controller->setDateRangeFrom(narrow ? day(2005, 3, 8) : day(2005, 3, 6), DayUtilities::lastOfDay(day(2005, 3, 12)));
        // With true only the selection moves. The range stays at 6 to 12 March, so the two
        // references lie on different sides of 15 March.
        controller->setRangeForDate(day(2005, 3, 20), true);
        // The second argument stores the mode even while AnimateMoves is off. Without it the first
        // case would find no stored mode to keep.
        controller->setAnimationMode(c.storedMode, true);
        m_page->setTransisionState(c.running ? RunningTransition : NoTransition);
        EXPECT_EQ(controller->animationModeForDate(c.date, c.compareSelection), c.mode) << c.name;
        EXPECT_EQ(platform::UserDefaults::standard().boolForKey(CalendarViewController::kSuspendViewAnimation), c.suspends)
            << c.name;
        EXPECT_EQ(controller->animationMode(), c.storedMode) << c.name << ": asking changes no mode";
    }
}

// Nothing has turned AnimateMoves on when the test begins, so a plain call stores DyNoAnimation
// instead of the mode asked for. Passing true overrides the setting, and once the setting is on
// the plain call stores its mode too.
TEST_F(CalendarViewControllerTest, StoredModesFollowAnimateMoves)
{
    const auto controller = detached(QStringLiteral("Week"), 7, 1);
    controller->setAnimationMode(DyMoveRight);
    EXPECT_EQ(controller->animationMode(), DyNoAnimation);
    controller->setAnimationMode(DyMoveRight, true);
    EXPECT_EQ(controller->animationMode(), DyMoveRight);
    setAnimateMoves(true);
    controller->setAnimationMode(DyFadeView);
    EXPECT_EQ(controller->animationMode(), DyFadeView);
}

// Both ends must differ by less than one second, in either direction; a shift of exactly 1.0 at
// one end already makes the ranges unequal. A range with an empty end, or a controller with
// nothing stored, is equal to no range tried here.
TEST_F(CalendarViewControllerTest, RangesAreEqualWithinASecond)
{
    const auto controller = detached(QStringLiteral("Week"), 7, 1);
    const CalendarDate start = day(2005, 3, 6);
    const CalendarDate end = DayUtilities::lastOfDay(day(2005, 3, 12));
    EXPECT_FALSE(controller->isEqualToRange({start, end, {}})) << "nothing stored";
    controller->setDateRangeFrom(start, end);
    struct Case {
        double startShift;
        double endShift;
        bool equal;
    };
    // The third member of the compared range is a date in January in all these cases, far from the
    // range, and the equal ones still hold: it takes no part in the comparison.
    const Case cases[] = {{0, 0, true}, {0.999, -0.999, true}, {-0.5, 0.5, true}, {1.0, 0, false}, {0, -1.0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(controller->isEqualToRange({start.dateByAddingTimeInterval(c.startShift), end.dateByAddingTimeInterval(c.endShift),
                                              day(2005, 1, 1)}),
                  c.equal)
            << c.startShift << " " << c.endShift;
    EXPECT_FALSE(controller->isEqualToRange({start, CalendarDate(), {}}));
}

// The flag of setRangeForDate chooses what moves: true sets the selected date, with its time of
// day, and false moves the range. Neither touches the other, so the selection may lie outside the
// range afterwards.
TEST_F(CalendarViewControllerTest, MovingTheRangeKeepsItsNumberOfDays)
{
    const auto controller = detached(QStringLiteral("Week"), 7, 1);
    controller->setDateRangeFrom(day(2005, 3, 6), DayUtilities::lastOfDay(day(2005, 3, 12)));
    controller->setRangeForDate(day(2005, 3, 9, 15), true);
    EXPECT_EQ(controller->selectedDate(), day(2005, 3, 9, 15));
    EXPECT_EQ(controller->calendarRange().start, day(2005, 3, 6)) << "a selection leaves the range";

    // The new end comes from the old length: 6 to 12 March are seven days, so a start on the 20th
    // ends with the last moment of the 26th.
    controller->setRangeForDate(day(2005, 3, 20), false);
    EXPECT_EQ(controller->calendarRange().start, day(2005, 3, 20));
    EXPECT_EQ(controller->calendarRange().end, DayUtilities::lastOfDay(day(2005, 3, 26)));
    EXPECT_EQ(controller->selectedDate(), day(2005, 3, 9, 15));

    // A range of a single day does not move.
    controller->setDateRangeFrom(day(2005, 3, 10), DayUtilities::lastOfDay(day(2005, 3, 10)));
    controller->setRangeForDate(day(2005, 3, 20), false);
    EXPECT_EQ(controller->calendarRange().start, day(2005, 3, 10));
    EXPECT_EQ(controller->calendarRange().end, DayUtilities::lastOfDay(day(2005, 3, 10)));
}

// Forwards a day or week page moves by all its cells, backwards by one row for each step. A week
// page of two rows goes on by 7 × 2 = 14 days but back by 7, so that one row stays in view. Month
// and year pages move by calendar months in both directions, 1 or 12 for each step.
TEST_F(CalendarViewControllerTest, SkippingMovesWholePagesForwardsAndRowsBackwards)
{
    struct Case {
        const char* theme;
        int cols;
        int rows;
        int pages;
        int days;    // from the old start to the new one
        int months;  // the same in months, for month and year pages
    };
    const Case cases[] = {
        {"Week", 7, 2, 1, 14, 0},  {"Week", 7, 2, -1, -7, 0}, {"Week", 7, 1, 2, 14, 0}, {"Day", 3, 1, 1, 3, 0},
        {"Day", 3, 2, -1, -3, 0},  {"Month", 7, 6, 1, 0, 1},  {"Month", 7, 6, -2, 0, -2}, {"Year", 4, 3, 1, 0, 12},
    };
    for (const Case& c : cases) {
        const QString theme = QString::fromLatin1(c.theme);
        Page page = openPage(theme, c.cols, c.rows);
        // Selecting a date builds the first page; until then there is no range to skip from.
        page.controller->setSelectedDate(day(2005, 3, 20));
        const DyCalendarViewRange before = page.controller->calendarRange();
        page.controller->skip(c.pages);
        const DyCalendarViewRange after = page.controller->calendarRange();
        const std::string name = std::string(c.theme) + " " + std::to_string(c.cols) + "x" + std::to_string(c.rows) + " by "
                                 + std::to_string(c.pages);
        // Months differ in length, so these pages are compared by month numbers. From March back
        // to January 2005 that is 0 × 12 + 1 - 3 = -2.
        if (c.months) {
            EXPECT_EQ((after.start.yearOfCommonEra() - before.start.yearOfCommonEra()) * 12 + after.start.monthOfYear()
                          - before.start.monthOfYear(),
                      c.months)
                << name;
            EXPECT_EQ(after.start.dayOfMonth(), 1) << name;
        } else {
            EXPECT_EQ(daysBetween(before.start, after.start), c.days) << name;
        }
        EXPECT_EQ(page.controller->selectedDate(), day(2005, 3, 20)) << name << ": skipping keeps the selection";
        // Month pages are left out because they are filled up to whole weeks: their first day
        // model can lie before the start of the range.
        if (!c.months) {
            EXPECT_EQ(page.view->calendarModel()->days().front()->date(), after.start) << name << ": the page shows the new range";
        }
    }
}

// Each case takes the same step twice and counts DyStartProgress posts as the sign that the
// calendar is read. The first step queues reading ahead, firing the due timers stands for idle
// time, and the second step must then find its page ready. The last case leaves the idle time out,
// so there the second step has to read for itself.
TEST_F(CalendarViewControllerTest, TheNextPageIsReadWhenTheLoopIsIdle)
{
    // The uids are joined in the order of the model, so items in another order count as a
    // difference, not only missing ones.
    const auto uidsOf = [](const DayModel& dayModel) {
        QStringList uids;
        for (const auto& item : dayModel.events())
            uids.append(item->uid());
        return uids.join(QLatin1Char(','));
    };
    struct Case {
        const char* theme;
        CalendarDate from; // selected; the second step shows March's items
        int pages;         // the step, taken twice
        bool idle;         // whether the loop turns between the steps
    };
    // The start is chosen two steps away from March 2005. The week of 3 March begins on 27
    // February, so two steps forward end at 13 to 19 March; May goes back to March, and the year
    // 2003 on to 2005.
    const Case cases[] = {
        {"Week", day(2005, 3, 3), 1, true},   {"Week", day(2005, 3, 24), -1, true}, {"Month", day(2005, 1, 15), 1, true},
        {"Month", day(2005, 5, 10), -1, true}, {"Year", day(2003, 6, 1), 1, true},  {"Day", day(2005, 3, 8), 1, true},
        {"Month", day(2005, 1, 15), 1, false},
    };
    bool anyItems = false;
    for (const Case& c : cases) {
        const std::string name = std::string(c.theme) + " by " + std::to_string(c.pages) + (c.idle ? "" : " without idle time");
        // The model is shared by all cases. Without an empty cache, days read for an earlier case
        // could be shown without reading and make a step look prepared.
        m_model->clearCache();
        Page page = openPage(QString::fromLatin1(c.theme));
        page.controller->setSelectedDate(c.from);
        const auto reads = PostedNotifications::observing(QStringLiteral("DyStartProgress"));
        platform::Timer::fireDueTimers();
        EXPECT_TRUE(reads->seen.empty()) << name << ": nothing is read ahead before the first step";
        page.controller->skip(c.pages);
        const DyCalendarViewRange shown = page.controller->calendarRange();
        // The days are noted to show that reading ahead leaves the model's current page alone,
        // although it loads other days through the same model.
        const auto shownDays = m_model->days();
        reads->seen.clear();

        if (c.idle)
            EXPECT_GE(platform::Timer::fireDueTimers(), 1) << name;
        EXPECT_EQ(reads->seen.empty(), !c.idle) << name << ": pages are read ahead in idle time only";
        EXPECT_TRUE(page.controller->isEqualToRange(shown)) << name << ": the page shown stays";
        EXPECT_EQ(m_model->days(), shownDays) << name;

        reads->seen.clear();
        page.controller->skip(c.pages);
        EXPECT_EQ(reads->seen.empty(), c.idle) << name << ": a page read ahead is shown without reading";

        // Each day read again from the calendar on its own holds the same
        // items as the page read ahead.
        std::vector<std::pair<CalendarDate, QString>> prepared;
        // Dates and uids are copied out first, because the loop below builds the model anew for
        // one day at a time and so replaces the list walked here.
        for (const auto& dayModel : m_model->days()) {
            prepared.emplace_back(dayModel->date(), uidsOf(*dayModel));
            anyItems = anyItems || !dayModel->events().empty();
        }
        ASSERT_FALSE(prepared.empty()) << name;
        // What the second step queued runs now, before the cache is emptied, so that it cannot
        // show up among the reads of the next case.
        platform::Timer::fireDueTimers();
        m_model->clearCache();
        for (const auto& [date, uids] : prepared) {
            m_model->buildDayModelsFromDate(date, date, true);
            ASSERT_EQ(m_model->days().size(), 1u) << name;
            EXPECT_EQ(uidsOf(*m_model->days().front()), uids) << name << " " << qPrintable(date.description());
        }
    }
    // Two empty days compare as equal, so the comparison would prove nothing if no page held an
    // item.
    EXPECT_TRUE(anyItems) << "the pages read ahead hold items";
}

// The range is the bare month, while the days of the model run on to whole weeks. 1 March 2005 is
// a Tuesday and the 31st a Thursday, so days of February and April must be on the page although
// they are not in the range.
TEST_F(CalendarViewControllerTest, AMonthPageHoldsWholeWeeksAndStoresItsMonth)
{
    Page page = openPage(QStringLiteral("Month"));
    page.controller->setSelectedDate(day(2005, 3, 10, 9));
    const DyCalendarViewRange range = page.controller->calendarRange();
    EXPECT_EQ(range.start, day(2005, 3, 1));
    EXPECT_EQ(range.end, DayUtilities::lastOfDay(day(2005, 3, 31)));
    EXPECT_EQ(page.view->calendarModel()->calendarRange().start, day(2005, 3, 1));
    EXPECT_EQ(page.view->calendarModel()->calendarRange().end, DayUtilities::lastOfDay(day(2005, 3, 31)));
    const auto& days = page.view->calendarModel()->days();
    EXPECT_LT(days.front()->date(), day(2005, 3, 1)) << "the page begins with the week of the 1st";
    EXPECT_GT(days.back()->date(), day(2005, 3, 31));
    EXPECT_EQ(days.size() % 7, 0u);
    EXPECT_EQ(page.view->calendarRange().start, day(2005, 3, 1)) << "the page gets the stored range";
    EXPECT_EQ(page.view->selectedDate(), day(2005, 3, 10, 9));
}

// Three outcomes are told apart by the number of range announcements: none for the same day, one
// without a build for another day of the page, and one with a build for a day outside it.
TEST_F(CalendarViewControllerTest, SelectingDatesBuildsOnlyForAnotherPage)
{
    Page page = openPage(QStringLiteral("Week"));
    const auto posts = PostedNotifications::observing(CalendarViewController::kSetDateRange);
    const auto selections = PostedNotifications::observing(EventClientView::EventSelectedNotification);
    page.controller->setSelectedDate(day(2005, 3, 10, 9));
    ASSERT_EQ(posts->seen.size(), 1u) << "the first page is built and announced once";
    const DyCalendarViewRange first = page.controller->calendarRange();
    const int titles = page.windowController->titleRefreshes;
    EXPECT_GE(titles, 1);
    // A copy of the list of pointers. Comparing it later shows that the page still has the very
    // same day models, not just the same dates.
    const auto days = page.view->calendarModel()->days();

    // Another time of the selected day: nothing.
    page.controller->setSelectedDate(day(2005, 3, 10, 15));
    EXPECT_EQ(posts->seen.size(), 1u);
    EXPECT_EQ(page.windowController->titleRefreshes, titles);
    // The selection keeps its first time of day: choosing 15:00 on the day already selected does
    // not replace 9:00.
    EXPECT_EQ(page.controller->selectedDate(), day(2005, 3, 10, 9));

    // Another day of the page: announced with the same range, nothing built.
    page.controller->setSelectedDate(day(2005, 3, 11));
    ASSERT_EQ(posts->seen.size(), 2u);
    const QVariantMap inside = posts->seen.back().objectDictionary();
    EXPECT_EQ(platform::fromVariant<CalendarDate>(inside.value("SelectedDate")), day(2005, 3, 11));
    EXPECT_EQ(platform::fromVariant<CalendarDate>(inside.value("StartRange")), first.start);
    EXPECT_TRUE(page.controller->isEqualToRange(first));
    EXPECT_EQ(page.view->calendarModel()->days(), days) << "no rebuild";
    EXPECT_EQ(page.windowController->titleRefreshes, titles + 1);

    // Outside the page, with a selected item: rebuilt, announced once by the build, the item selected again.
    const auto anyEvent = m_model->dayModelForDate(day(2005, 3, 10))->events().front();
    // The selected item lives in the model, not on the page, so it outlasts the change of week.
    // The new page has to announce it again, with the window's controller as sender.
    m_model->setSelectedEvent(anyEvent);
    selections->seen.clear();
    page.controller->setSelectedDate(day(2005, 3, 17));
    ASSERT_EQ(posts->seen.size(), 3u);
    EXPECT_FALSE(page.controller->isEqualToRange(first));
    EXPECT_TRUE(page.controller->containsInRangeForDate(day(2005, 3, 17)));
    ASSERT_EQ(selections->seen.size(), 1u);
    const QVariantMap selected = selections->seen.front().objectDictionary();
    EXPECT_EQ(platform::objectFromVariant(selected.value("Event")), anyEvent);
    EXPECT_EQ(platform::objectFromVariant(selected.value("Sender")).get(), page.windowController.get());
    m_model->setSelectedEvent(nullptr);
}

// The start is the selected date less two columns: 10 - 2 = 8, then 11 - 2 = 9, with the end four
// days after the start. The page therefore moves even for a date it already shows.
TEST_F(CalendarViewControllerTest, ANarrowWeekPageMovesWithItsSelection)
{
    Page page = openPage(QStringLiteral("Week"), 5, 1);
    page.controller->setSelectedDate(day(2005, 3, 10));
    EXPECT_EQ(page.controller->calendarRange().start, day(2005, 3, 8));
    page.controller->setSelectedDate(day(2005, 3, 11));
    EXPECT_EQ(page.controller->calendarRange().start, day(2005, 3, 9)) << "the date stays in the middle column";
    EXPECT_EQ(page.controller->calendarRange().end, DayUtilities::lastOfDay(day(2005, 3, 13)));
}

// With no model no days can be built, so the stored range stays empty. The view still receives the
// selected date, and both the selection and the attempt to move the start are announced.
TEST_F(CalendarViewControllerTest, WithoutAModelTheRangeStillMovesAndIsAnnounced)
{
    Page page = openPage(QStringLiteral("Week"));
    m_document->model = nullptr;
    const auto posts = PostedNotifications::observing(CalendarViewController::kSetDateRange);
    page.controller->setSelectedDate(day(2005, 3, 10));
    ASSERT_EQ(posts->seen.size(), 1u);
    EXPECT_EQ(page.view->selectedDate(), day(2005, 3, 10));
    EXPECT_FALSE(page.view->calendarModel());
    page.controller->setStartViewDate(day(2005, 3, 14));
    EXPECT_EQ(page.controller->calendarRange().start, CalendarDate()) << "an empty range has no days to move";
    EXPECT_EQ(posts->seen.size(), 2u);
}

} // namespace
