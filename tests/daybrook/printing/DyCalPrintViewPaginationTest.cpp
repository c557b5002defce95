/*
 * Checks how a print view divides its content into pages and what each page holds. The tests set a
 * page count or a print range and then call rectForPage, which answers the page's rectangle and
 * also loads that page, so the container's dates and the title are checked after that call. A
 * calendar container moves by the dates its grid covers, an event list turns its own pages, and
 * another view prints the count it was given. The last test covers margins and scale.
 */
#include "PrintFixture.h"

#include "DyFoundation/MonthUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "daybrook/model/CalendarRanges.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/printing/DyEventListView.h"
#include "daybrook/printing/DyPrintTitleView.h"

#include "support/QtPrinters.h"
#include "support/TestDates.h"

using platform::Point;
using platform::PrintInfo;

namespace {

// Adds nothing to PrintFixture; gtest takes the suite name from this class.
class DyCalPrintViewPaginationTest : public PrintFixture {};

} // namespace

// Pages for n views of the theme's default size, and where page p starts.
TEST_F(DyCalPrintViewPaginationTest, PagesFollowTheGridAndEachPageLoadsItsOwnRange)
{
    // One page holds cols x rows views of the theme, and the page count is n divided by that,
    // rounded up. Seven days at 3 x 1 make 3 pages, and page 2 starts 3 days in. Asking for 0
    // still gives one page.
    struct Case {
        const char* name;
        const char* theme;
        int cols, rows;
        unsigned n;
        unsigned pages;
        int page;           // the page loaded
        int daysAfterStart; // where that page's range starts, from the print range's start
    };
    const std::vector<Case> cases = {
        {"week, default grid", "Week", 7, 1, 3, 3, 3, 2 * 7},
        {"day, 3 x 1 against 1 x 1", "Day", 3, 1, 7, 3, 2, 3},
        {"nothing asked", "Week", 7, 1, 0, 1, 1, 0},
        {"two days", "Day", 1, 1, 2, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = pageOf(QString::fromLatin1(c.theme), c.cols, c.rows, day(2005, 3, 7));
        const auto view = printViewOf(*page, letter());
        view->setPagesToPrint(c.n);
        EXPECT_EQ(view->pagesToPrint(), c.pages);
        EXPECT_EQ(view->knowsPageRange(), std::make_pair(1, int(c.pages)));
        // Taken before rectForPage loads a page, so the expected date counts from the print range.
        const CalendarDate start = view->printRange().start;
        EXPECT_EQ(view->rectForPage(c.page), view->bounds()) << "every page is the whole view";
        auto* container = dynamic_cast<DyCalContainer*>(view->printContainer());
        ASSERT_TRUE(container);
        EXPECT_EQ(textOf(container->calendarRange().start), textOf(start.dateByAddingYears(0, 0, c.daysAfterStart, 0, 0, 0)));
        EXPECT_EQ(textOf(container->calendarModel()->days().front()->date()), textOf(container->calendarRange().start))
            << "the model holds the page's days";
        // Loading a page only swaps the days; the container still has to be laid out for them.
        EXPECT_TRUE(container->needsRelayout());
        EXPECT_EQ(view->titleView()->stringValue(),
                  CalendarRanges::descriptionForCalendarType(QString::fromLatin1(c.theme), container->calendarModel()->calendarRange()));
    }
}

// A month without weekday alignment loads whole weeks but shows the month;
// a year's second page is the next year.
TEST_F(DyCalPrintViewPaginationTest, MonthsLoadWholeWeeksAndYearsMoveByYears)
{
    const auto month = pageOf(QStringLiteral("Month"), 7, 6, day(2005, 3, 10));
    month->calendarLayout()->setLayoutValue(false, QStringLiteral("AlignWeekday"));
    const auto monthView = printViewOf(*month, letter());
    // Pages count from this range and not from the page's own date in March, so page 2 is March.
    monthView->setPrintRange({day(2005, 2, 1), day(2005, 2, 28), day(2005, 2, 1)});
    monthView->setPagesToPrint(2);
    monthView->rectForPage(2);
    auto* container = dynamic_cast<DyCalContainer*>(monthView->printContainer());
    const auto& days = container->calendarModel()->days();
    // March 1, 2005 is a Tuesday and March 31 a Thursday, so the whole weeks reach into February
    // and April while the ranges below stay within March.
    EXPECT_EQ(textOf(days.front()->date()), textOf(WeekUtilities::firstOfWeek(day(2005, 3, 1))));
    EXPECT_EQ(textOf(days.back()->date()), textOf(DayUtilities::firstOfDay(WeekUtilities::lastOfWeek(day(2005, 3, 31)))));
    EXPECT_EQ(textOf(container->calendarModel()->calendarRange().start), textOf(day(2005, 3, 1)));
    EXPECT_EQ(textOf(container->calendarRange().start), textOf(day(2005, 3, 1)));
    EXPECT_EQ(textOf(container->calendarRange().end), textOf(MonthUtilities::lastOfMonth(day(2005, 3, 1))));

    const auto year = pageOf(QStringLiteral("Year"), 3, 4, day(2005, 3, 10));
    const auto yearView = printViewOf(*year, letter());
    yearView->setPrintRange({day(2005, 1, 1), day(2005, 12, 31), day(2005, 1, 1)});
    yearView->rectForPage(2);
    EXPECT_EQ(dynamic_cast<DyCalContainer*>(yearView->printContainer())->calendarRange().start.yearOfCommonEra(), 2006);
}

// A printed list only turns its own pages; the page is kept in range.
TEST_F(DyCalPrintViewPaginationTest, ListPagesOnlyMoveTheList)
{
    DyCalPrintView view(Rect(0, 0, 400, 300));
    auto list = std::make_shared<DyEventListView>(Rect(0, 0, 400, 300));
    view.addSubview(list);
    view.setPrintContainer(list.get());
    view.setPagesToPrint(5);
    EXPECT_EQ(view.pagesToPrint(), 1u) << "the list's own count";
    // Page 7 of a one-page list is brought back to page 1.
    view.rectForPage(7);
    EXPECT_EQ(list->currentPage(), 1u);

    DyCalPrintView plain(Rect(0, 0, 100, 100));
    auto other = std::make_shared<platform::View>(Rect(0, 0, 100, 100));
    plain.addSubview(other);
    plain.setPrintContainer(other.get());
    plain.setPagesToPrint(4);
    EXPECT_EQ(plain.pagesToPrint(), 4u) << "any other container prints the count set";
    EXPECT_EQ(plain.rectForPage(2), plain.bounds());
}

// Four different margins show which one each coordinate comes from: left and bottom (10, 40) in
// portrait, top and left (30, 10) in landscape.
TEST_F(DyCalPrintViewPaginationTest, PagesLieAtTheMarginsTurnedInLandscape)
{
    struct Case {
        PrintInfo::Orientation orientation;
        Point location;
    };
    for (const Case& c : {Case{PrintInfo::PortraitOrientation, Point(10, 40)}, Case{PrintInfo::LandscapeOrientation, Point(30, 10)}}) {
        PrintInfo info = letter(c.orientation);
        ASSERT_TRUE(info.setLeftMargin(10) && info.setRightMargin(20) && info.setTopMargin(30) && info.setBottomMargin(40));
        DyCalPrintView view(Rect(0, 0, 100, 100));
        EXPECT_EQ(view.locationOfPrintRect(view.bounds(), info), c.location);
    }
    DyCalPrintView view;
    // A scale of zero reads back as 1.
    view.setScaleValue(0);
    EXPECT_EQ(view.scaleValue(), 1.0f);
}
