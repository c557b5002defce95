/*
 * Drives a calendar window through its menu commands and checks the selected date, the visible
 * range, the view type and the layout grid that result. The tests send an action name, sometimes
 * with a tag, through the fixture's choose() and then read the state back from m_controller, or
 * from the document's calendar model. Dates are compared as text down to the minute, so a command
 * that moves the day but loses the time of day fails too. Most steps start from the state the
 * previous one left, so their order within a test matters.
 */
#include "CalendarWindowFixture.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/CalendarLayout.h"

using platform::CalendarDate;

using CalendarWindowNavigationTest = CalendarWindowFixture;

TEST_F(CalendarWindowNavigationTest, DateCommandsCountFromTheSelectedDayOrFromToday)
{
    struct Case {
        CalendarDate from;
        int tag;  // of "setSelectedDateByTag:"
        const char* to;
    };
    // The tag's sign gives the direction and its size the unit: 2 is a day, 3 a week, 4 a month
    // and 5 a year, counted from the selection. Tags -1, 0 and 1 count days from the clock
    // instead, which is why those rows end at 15:45 and not at 10:30.
    const std::vector<Case> cases{
        {at(2027, 1, 31), 4, "2027-02-28 10:30"},   // next month stays in February
        {at(2028, 1, 31), 4, "2028-02-29 10:30"},   // a leap February
        {at(2027, 3, 31), -4, "2027-02-28 10:30"},  // last month
        {at(2028, 2, 29), -5, "2027-02-28 10:30"},  // last year from a leap day
        {at(2028, 2, 29), 5, "2029-02-28 10:30"},
        {at(2027, 1, 31), -2, "2027-01-30 10:30"},
        {at(2027, 2, 28), 2, "2027-03-01 10:30"},
        {at(2027, 1, 3), -3, "2026-12-27 10:30"},
        {at(2027, 12, 29), 3, "2028-01-05 10:30"},
        // From now (10 March 2027, 15:45), whatever is selected.
        {at(2020, 6, 1), -1, "2027-03-09 15:45"},
        {at(2020, 6, 1), 0, "2027-03-10 15:45"},
        {at(2020, 6, 1), 1, "2027-03-11 15:45"},
        // Other tags do nothing.
        {at(2027, 5, 5), 6, "2027-05-05 10:30"},
        {at(2027, 5, 5), -6, "2027-05-05 10:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.from).toStdString() + " tag " + std::to_string(c.tag));
        m_controller->setSelectedDate(c.from);
        // Selecting the day that is already selected keeps its old time, so a row starting on the
        // day where the previous row ended, but at another time, would stop here and not give a
        // misleading result below.
        ASSERT_EQ(selected(), text(c.from));
        choose("setSelectedDateByTag:", c.tag);
        EXPECT_EQ(selected(), QString::fromLatin1(c.to));
    }

    // The item views' commands by name, twice in a row.
    m_controller->setSelectedDate(at(2027, 1, 31));
    // Each command counts from the result of the one before: 31 January, 1 February, 2 February,
    // then a week back to 26 January.
    choose("selectNextDay:");
    choose("selectNextDay:");
    EXPECT_EQ(selected(), "2027-02-02 10:30");
    choose("selectLastWeek:");
    EXPECT_EQ(selected(), "2027-01-26 10:30");
}

TEST_F(CalendarWindowNavigationTest, SelectingADayAlreadyOnThePageChangesNothing)
{
    m_controller->setSelectedDate(at(2027, 5, 5));
    const DyCalendarViewRange before = m_controller->calendarViewRange();
    // The model alone is moved to 1 January as a marker: if the controller passed on the next
    // selection, the model would read 5 May.
    m_document->calendarModel()->setSelectedDate(at(2027, 1, 1));
    // Another time of the selected day: neither the page nor the model hears of it.
    m_controller->setSelectedDate(at(2027, 5, 5, 18));
    EXPECT_EQ(selected(), "2027-05-05 10:30");
    EXPECT_EQ(text(m_controller->calendarViewRange().start), text(before.start));
    EXPECT_EQ(text(m_document->calendarModel()->selectedDate()).left(10), "2027-01-01");
    // Another day: both follow.
    m_controller->setSelectedDate(at(2027, 5, 6, 18));
    EXPECT_EQ(selected(), "2027-05-06 18:30");
    EXPECT_EQ(text(m_document->calendarModel()->selectedDate()).left(10), "2027-05-06");
}

TEST_F(CalendarWindowNavigationTest, SkipsMoveThePageAndKeepTheSelectedDay)
{
    // The steps of seven days expected below hold only while a page is a week.
    choose("showWeek:");
    m_controller->setSelectedDate(at(2027, 5, 5));
    const DyCalendarViewRange week = m_controller->calendarViewRange();

    // A whole page, as the earlier and later commands.
    choose("laterPeriodByTag:", 0);
    const DyCalendarViewRange next = m_controller->calendarViewRange();
    EXPECT_EQ(text(next.start), text(week.start.dateByAddingYears(0, 0, 7, 0, 0, 0)));
    choose("earlier:");
    EXPECT_EQ(text(m_controller->calendarViewRange().start), text(week.start));

    // Tags 1 to 4 count from the page's edge and keep the selection.
    struct Case {
        const char* action;
        int tag;
        int years, months, days;  // of the edge the page moves to
    };
    for (const Case& c : std::vector<Case>{{"laterPeriodByTag:", 1, 0, 0, 1},
                                           {"laterPeriodByTag:", 3, 0, 1, 0},
                                           {"earlierPeriodByTag:", 2, 0, 0, -7},
                                           {"earlierPeriodByTag:", 4, -1, 0, 0}}) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.tag));
        m_controller->setSelectedDate(at(2027, 5, 5));
        const DyCalendarViewRange range = m_controller->calendarViewRange();
        choose(c.action, c.tag);
        const DyCalendarViewRange moved = m_controller->calendarViewRange();
        // Only one of the three fields is set in each row, so the sign of their sum is the
        // direction: 0, 1, 0 counts from the page's end, 0, 0, -7 from its start.
        const CalendarDate edge = c.days + c.months + c.years > 0 ? range.end : range.start;
        const CalendarDate target = edge.dateByAddingYears(c.years, c.months, c.days, 0, 0, 0);
        // The new page only has to contain the target day; it need not begin on it.
        EXPECT_TRUE(DayUtilities::isBetween(target, moved.start, moved.end)) << text(target).toStdString();
        EXPECT_EQ(selected(), "2027-05-05 10:30");
    }
    // Unknown and negative tags do nothing.
    const DyCalendarViewRange still = m_controller->calendarViewRange();
    choose("laterPeriodByTag:", 5);
    choose("earlierPeriodByTag:", -1);
    EXPECT_EQ(text(m_controller->calendarViewRange().start), text(still.start));

    // The back and forward items: -1 back, any other tag forward.
    for (const auto& [tag, days] : std::vector<std::pair<int, int>>{{-1, -7}, {0, 7}, {1, 7}}) {
        // The start is read afresh for each tag, so the steps add up: a week back, then two
        // forward, leaving the page one week later.
        const CalendarDate start = m_controller->calendarViewRange().start;
        choose("skipVisibleRangeByTag:", tag);
        EXPECT_EQ(text(m_controller->calendarViewRange().start), text(start.dateByAddingYears(0, 0, days, 0, 0, 0))) << tag;
    }
}

TEST_F(CalendarWindowNavigationTest, ViewTypeCommandsAndTheLayoutGrid)
{
    for (const auto& [action, type] : std::vector<std::pair<const char*, const char*>>{
             {"showMonth:", "Month"}, {"showYear:", "Year"}, {"showWeek:", "Week"}, {"showDay:", "Day"}}) {
        choose(action);
        EXPECT_EQ(m_controller->viewController()->calendarType(), type) << action;
    }
    // The loop above ended on Day and each type here differs from the one before it, so a tag that
    // did nothing would fail.
    for (const auto& [tag, type] : std::vector<std::pair<int, const char*>>{{2, "Month"}, {1, "Week"}, {7, "Day"}}) {
        choose("setCalendarViewTypeByTag:", tag);
        EXPECT_EQ(m_controller->viewController()->calendarType(), type) << tag;
    }

    choose("showWeek:");
    CalendarLayout* layout = m_controller->calendarLayout();
    ASSERT_TRUE(layout);
    const int rows = layout->rows();
    choose("addRowToLayout:");
    choose("addRowToLayout:");
    EXPECT_EQ(m_controller->calendarLayout()->rows(), rows + 2);
    choose("resetLayout:");
    // The reset is measured against the layout's default, since the count read at the start need
    // not equal it.
    EXPECT_EQ(m_controller->calendarLayout()->rows(), layout->defaultRows());
    // The last column stays.
    while (m_controller->calendarLayout()->cols() > 1)
        choose("removeColumnFromLayout:");
    // One column is left by now, so this command is the one that tests the limit.
    choose("removeColumnFromLayout:");
    EXPECT_EQ(m_controller->calendarLayout()->cols(), 1);
    choose("resetLayout:");
}
