/*
 * Checks how a calendar page places its day cells, keeps or rebuilds them when its model changes,
 * and writes itself as an HTML table. Layout tests build a page from day models, run
 * layoutSubviews and compare the frames. A pass places cells just when layoutChanged is raised,
 * taking a stored frame list if there is one and calculating otherwise. In the model tests
 * setCalendarModel either reuses the present views or asks for a relayout, which prepareDrawRect
 * then carries out.
 */
#include "PageFixture.h"

#include "Datefold/DyColorModel.h"
#include "platform/core/Exception.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ScrollView.h"

using platform::Rect;
using platform::Size;

namespace {

class DyCalContainerTest : public PageFixture {
protected:
    // A page of the size and layout holding one cell per day, placed by one layout pass.
    std::shared_ptr<DyCalContainer> pageOf(const std::vector<std::shared_ptr<DayModel>>& days, const CalendarLayoutRef& layout,
                                           const Size& size)
    {
        auto page = std::make_shared<DyCalContainer>(Rect(0, 0, size.width, size.height));
        page->setCalendarLayout(layout);
        page->setDateRangeFrom(days.front()->date(), days.back()->date());
        DyCalContainer::DayViewList views;
        // Each cell starts with the frame of the whole page. The caller runs layoutSubviews to
        // place the cells, and can first select a day or put the page into a scroll view.
        for (const auto& model : days)
            views.push_back(CalendarClientView::create<NarrowDay>(page->frame(), model, layout));
        page->setDayViews(views);
        return page;
    }

    // Entry i is the number of items on day 6 + i, so seven counts end on Saturday 12 March.
    static std::vector<std::shared_ptr<DayModel>> weekWithItems(const std::vector<int>& counts)
    {
        std::vector<std::shared_ptr<DayModel>> days;
        for (size_t i = 0; i < counts.size(); ++i)
            days.push_back(dayWithItems(6 + int(i), counts[i])); // Sunday 6 March onwards
        return days;
    }
};

TEST_F(DyCalContainerTest, WeekPagesPlainAndCollapsing)
{
    struct Case {
        const char* what;
        bool collapse;
        double width;
        std::vector<int> items;
        int selected;  // -1: none
        std::vector<double> widths;
        std::vector<double> xs;
    };
    // Each x is the sum of the widths to its left. Plain: 703 / 7 gives 100, and the last column
    // gets 703 - 600 = 103. Third day only: beside its 267 the other 433 points are 5 × 72 + 73.
    // Third selected: 350 + 165 + 5 × 37 = 700, with nothing left over. The uniform case leaves 3
    // of the 703 points free at the right.
    const std::vector<Case> cases = {
        {"plain: the last column takes the remainder", false, 703, {0, 0, 0, 0, 0, 0, 0}, -1,
         {100, 100, 100, 100, 100, 100, 103}, {0, 100, 200, 300, 400, 500, 600}},
        {"items on the third day only", true, 700, {0, 0, 3, 0, 0, 0, 0}, -1,
         {72, 72, 267, 72, 72, 72, 73}, {0, 72, 144, 411, 483, 555, 627}},
        {"the third selected with 2 items, the fifth with 1", true, 700, {0, 0, 2, 0, 1, 0, 0}, 2,
         {37, 37, 350, 37, 165, 37, 37}, {0, 37, 74, 424, 461, 626, 663}},
        {"no items, nothing selected: uniform, no remainder", true, 703, {0, 0, 0, 0, 0, 0, 0}, -1,
         {100, 100, 100, 100, 100, 100, 100}, {0, 100, 200, 300, 400, 500, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto layout = CalendarLayout::layoutForTheme("Week", "Vertical");
        ASSERT_TRUE(layout->canCollapseViews());
        layout->setAutoCollapseViews(c.collapse);
        auto page = pageOf(weekWithItems(c.items), layout, Size(c.width, 400));
        // Selection counts in the widths, so it is set before the pass. The index starts at 0: 2
        // is the third day.
        if (c.selected >= 0)
            (*page->dayViews())[size_t(c.selected)]->setSelected(true);
        page->layoutSubviews();
        EXPECT_EQ(widths(*page), c.widths);
        EXPECT_EQ(xs(*page), c.xs);
        for (const auto& view : *page->dayViews()) {
            EXPECT_EQ(view->frame().height(), 400);
            EXPECT_EQ(view->superview(), page.get()) << "placed views become subviews";
        }
        EXPECT_FALSE(page->layoutChanged());
    }
}

TEST_F(DyCalContainerTest, RowsOfGridPages)
{
    struct Case {
        const char* what;
        const char* theme;
        int cols;  // 0: the layout's
        bool align;
        int firstDay;  // day of March 2005 the page starts on
        int days;
        Size size;
        int rows;
        Rect firstFrame;
        Rect lastFrame;
    };
    // Leading blanks count when the rows are worked out. The aligned month has 2 blanks + 31 days
    // = 33 places, so 5 rows of 7; its last day has index 32, which is row 4, column 4, at (400,
    // 400). 12 cells in 5 columns make 3 rows; 301 / 3 gives 100 and the last row takes 101. 10
    // cells in 7 columns make 2 rows, with index 9 in row 1, column 2.
    const std::vector<Case> cases = {
        {"an aligned month starting on a Tuesday", "Month", 0, true, 1, 31, Size(700, 500), 5, Rect(200, 0, 100, 100),
         Rect(400, 400, 100, 100)},
        {"12 cells in 5 columns without alignment", "Year", 5, false, 1, 12, Size(500, 301), 3, Rect(0, 0, 100, 100),
         Rect(100, 200, 100, 101)},
        {"10 cells in 7 columns: the last row is not dropped", "Year", 7, false, 1, 10, Size(700, 200), 2,
         Rect(0, 0, 100, 100), Rect(200, 100, 100, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto layout = CalendarLayout::layoutForTheme(c.theme, "Vertical");
        if (c.cols)
            layout->setCols(c.cols);
        layout->setLayoutValue(c.align, QStringLiteral("AlignWeekday"));
        std::vector<std::shared_ptr<DayModel>> days;
        for (int d = 0; d < c.days; ++d)
            days.push_back(dayWithItems(c.firstDay + d, 0));
        auto page = pageOf(days, layout, c.size);
        page->layoutSubviews();
        EXPECT_EQ(page->effectiveRows(), c.rows);
        EXPECT_EQ(page->dayViews()->front()->frame(), c.firstFrame);
        EXPECT_EQ(page->dayViews()->back()->frame(), c.lastFrame);
        // The blanks before an aligned first day are mere gaps without a subview: 31 here, not 33.
        EXPECT_EQ(page->subviews().size(), size_t(c.days)) << "every day gets a cell";
    }
}

TEST_F(DyCalContainerTest, ModelChangesKeepTheViewsOrRebuildThem)
{
    // The number of days decides whether views are kept: March and May have 31, April has 30.
    auto march = modelOf(day(2005, 3, 1), day(2005, 3, 31), day(2005, 3, 1), day(2005, 3, 31));
    auto may = modelOf(day(2005, 5, 1), day(2005, 5, 31), day(2005, 5, 1), day(2005, 5, 31));
    auto april = modelOf(day(2005, 4, 1), day(2005, 4, 30), day(2005, 4, 1), day(2005, 4, 30));
    auto page = std::make_shared<PlainCellPage>(Rect(0, 0, 700, 600));
    page->setCalendarLayout(CalendarLayout::layoutForTheme("Month", "Vertical"));
    page->setDateRangeFrom(day(2005, 3, 1), day(2005, 3, 31));

    page->setCalendarModel(march);
    EXPECT_TRUE(page->needsRelayout()) << "no views yet";
    page->prepareDrawRect(page->bounds());
    EXPECT_FALSE(page->needsRelayout());
    // A copy of the list. It keeps the March views alive, so a rebuilt view cannot turn up at an
    // old address and pass for the same one.
    const auto built = *page->dayViews();
    ASSERT_EQ(built.size(), 31u);
    EXPECT_EQ(built[1]->previousView(), built[0].get());
    EXPECT_EQ(built[0]->nextView(), built[1].get());
    EXPECT_EQ(built[0]->previousView(), nullptr);

    page->setCalendarModel(may);
    EXPECT_FALSE(page->needsRelayout()) << "as many days: the same views";
    // The kept views now stand for other days, so their model, focus and background must follow at
    // once, before any drawing; the frames wait for the next layout pass.
    EXPECT_TRUE(page->layoutChanged());
    EXPECT_EQ(*page->dayViews(), built);
    EXPECT_EQ(built[0]->dayModel(), may->days()[0]);
    EXPECT_TRUE(built[0]->isInFocus());
    EXPECT_EQ(built[0]->backgroundColor(), DyColorModel::sundayBackgroundColor()) << "1 May 2005 is a Sunday";
    EXPECT_EQ(built[1]->backgroundColor(), platform::Color::whiteColor());

    page->setCalendarModel(april);
    EXPECT_TRUE(page->needsRelayout()) << "another number of days";
    EXPECT_EQ(*page->dayViews(), built) << "rebuilt only at the next drawing";
    page->prepareDrawRect(page->bounds());
    EXPECT_EQ(page->dayViews()->size(), 30u);
    EXPECT_NE(page->dayViews()->front(), built.front());

    // A page whose range leaves days out shows them out of focus.
    auto wider = modelOf(day(2005, 3, 30), day(2005, 5, 1), day(2005, 4, 1), day(2005, 4, 30));
    // 2 days of March, 30 of April and 1 of May make 33 cells instead of 30, so the views are
    // rebuilt. Index 2 is 1 April, the first day in focus.
    page->setCalendarModel(wider);
    page->prepareDrawRect(page->bounds());
    const auto& views = *page->dayViews();
    EXPECT_FALSE(views.front()->isInFocus());
    EXPECT_EQ(views.front()->backgroundColor(), platform::Color::lightGrayColor().highlightWithLevel(0.85));
    EXPECT_TRUE(views[2]->isInFocus());
}

TEST_F(DyCalContainerTest, MissingModelOrDaysAndInconsistentCountsAreProgrammingErrors)
{
    auto page = std::make_shared<PlainCellPage>(Rect(0, 0, 700, 600));
    page->setCalendarLayout(CalendarLayout::layoutForTheme("Month", "Vertical"));
    EXPECT_THROW(page->rebuildViews(), platform::Exception);
    page->setCalendarModel(std::make_shared<CalendarModel>());
    EXPECT_THROW(page->rebuildViews(), platform::Exception);
    EXPECT_FALSE(page->dayViews());

    page->setCalendarModel(modelOf(day(2005, 3, 1), day(2005, 3, 31), day(2005, 3, 1), day(2005, 3, 31)));
    page->rebuildViews();
    // The setter accepts 30 days for 31 views and leaves the rebuilding to the next drawing.
    // Calling assignDayModelsToViews directly skips that rebuild, so the counts clash and it
    // throws.
    page->setCalendarModel(modelOf(day(2005, 4, 1), day(2005, 4, 30), day(2005, 4, 1), day(2005, 4, 30)));
    EXPECT_THROW(page->assignDayModelsToViews(), platform::Exception);
    EXPECT_EQ(page->dayViews()->size(), 31u) << "the previous views stay";
}

TEST_F(DyCalContainerTest, AFrameListStoredBeforehandIsAppliedOnceAndForgotten)
{
    auto layout = CalendarLayout::layoutForTheme("Week", "Vertical");
    auto page = pageOf(weekWithItems({0, 0, 0, 0, 0, 0, 0}), layout, Size(700, 400));
    page->layoutSubviews();
    const auto first = page->dayViews()->front();
    ASSERT_EQ(first->frame(), Rect(0, 0, 100, 400));
    EXPECT_EQ(page->calculateViewFrames()->size(), 0u) << "an unchanged page moves nothing";

    // An entry names the view, its new frame and the frame it comes from. Storing the list does
    // not raise the flag; without setLayoutChanged the next pass would drop the list unused.
    page->setViewFrames(DyViewFrameChanges{{first, Rect(5, 6, 50, 60), first->frame(), nullptr}});
    page->setLayoutChanged(true);
    page->layoutSubviews();
    EXPECT_EQ(first->frame(), Rect(5, 6, 50, 60)) << "the stored list, not a calculation";
    EXPECT_EQ((*page->dayViews())[1]->frame(), Rect(100, 0, 100, 400));
    EXPECT_FALSE(page->viewFrames());

    page->setLayoutChanged(true);
    page->layoutSubviews();
    EXPECT_EQ(first->frame(), Rect(0, 0, 100, 400)) << "the next pass calculates";

    // A pass without a raised flag places nothing but consumes the one-shot switch.
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("SuspendViewAnimation"));
    // The flag is not raised this time: the list is thrown away unapplied and the switch falls
    // back to false, so neither reaches a later pass.
    page->setViewFrames(DyViewFrameChanges{{first, Rect(1, 1, 1, 1), first->frame(), nullptr}});
    page->layoutSubviews();
    EXPECT_EQ(first->frame(), Rect(0, 0, 100, 400));
    EXPECT_FALSE(page->viewFrames());
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(QStringLiteral("SuspendViewAnimation")));
}

TEST_F(DyCalContainerTest, ChangedFramesAreReportedWithTheirOldFrames)
{
    auto layout = CalendarLayout::layoutForTheme("Week", "Vertical");
    layout->setAutoCollapseViews(true);
    auto page = pageOf(weekWithItems({0, 0, 3, 0, 0, 0, 0}), layout, Size(700, 400));
    page->layoutSubviews();
    (*page->dayViews())[4]->setSelected(true);
    bool animate = false;
    // Calculates without applying, so srcRect still equals the present frame. animate starts as
    // false, so a true must come from the call.
    const auto changes = page->calculateViewFramesWillAnimate(&animate);
    ASSERT_TRUE(changes);
    EXPECT_TRUE(animate) << "the selected view moves";
    ASSERT_FALSE(changes->empty());
    for (const auto& change : *changes)
        EXPECT_EQ(change.srcRect, change.view->frame()) << "nothing moved yet";
    EXPECT_EQ(changes->back().view, (*page->dayViews())[6]);
}

TEST_F(DyCalContainerTest, LineScrollOfTheEnclosingScrollView)
{
    auto layout = CalendarLayout::layoutForTheme("Week", "Vertical");
    auto page = pageOf(weekWithItems({0, 0, 0, 0, 0, 0, 0}), layout, Size(703, 401));
    auto scroll = std::make_shared<platform::ScrollView>(Rect(0, 0, 300, 200));
    scroll->setHasHorizontalScroller(true);
    scroll->setHasVerticalScroller(true);
    scroll->setDocumentView(page);
    page->layoutSubviews();
    // A horizontal line is the exact seventh of the width, about 100.43, not the whole-number
    // column width of 100. A week is a single row, so a vertical line is the full height.
    EXPECT_DOUBLE_EQ(scroll->horizontalLineScroll(), 703.0 / 7);
    EXPECT_EQ(scroll->verticalLineScroll(), 401);
}

TEST_F(DyCalContainerTest, HTMLOfAnAlignedMonthWithAndWithoutTitle)
{
    auto layout = CalendarLayout::layoutForTheme("Month", "Vertical");
    layout->setLayoutValue(true, QStringLiteral("AlignWeekday"));
    std::vector<std::shared_ptr<DayModel>> days;
    for (int d = 1; d <= 31; ++d)
        days.push_back(dayWithItems(d, 0));
    auto page = pageOf(days, layout, Size(700, 500));
    page->layoutSubviews();
    EXPECT_FALSE(page->canExportHTML()) << "plain cells write no HTML";

    // Cells measure 700 / 7 by 500 / 5. Two fillers stand for Sunday and Monday before Tuesday 1
    // March, then 5 + 3 × 7 + 5 = 31 day cells follow; the last row ends with the last day,
    // without fillers.
    const QString html = page->HTMLRepresentation();
    const QString cell = QStringLiteral("<td width=\"100\" height=\"100\" class=\"tblc\">\n</td>\n");
    const QString filler = QStringLiteral("<td width=\"100\" height=\"100\" class=\"tblce\">\n");
    QString expected = QStringLiteral("\t<table align=\"center\" cellspacing=\"0\" cellpadding=\"0\" class=\"month-container\">\n");
    expected += QStringLiteral("<tr valign=\"top\" class=\"tblr\">\n") + filler + filler + cell.repeated(5) + "</tr>\n";
    for (int row = 1; row < 4; ++row)
        expected += QStringLiteral("<tr valign=\"top\" class=\"tblr\">\n") + cell.repeated(7) + "</tr>\n";
    expected += QStringLiteral("<tr valign=\"top\" class=\"tblr\">\n") + cell.repeated(5) + "</tr>\n";
    expected += QStringLiteral("\t</table>\n");
    EXPECT_EQ(html, expected);

    // The title gets a row across all 7 columns ahead of the first week, with its &, < and >
    // escaped. The comparison stops where the first week's row begins.
    const QString titled = page->HTMLRepresentationWithDictionary(QVariantMap{{"Title", "March & <April>"}});
    EXPECT_TRUE(titled.startsWith(
        QStringLiteral("\t<table align=\"center\" cellspacing=\"0\" cellpadding=\"0\" class=\"month-container\">\n"
                       "\t<tr><th colspan=\"7\" class=\"calendar-title\" align=\"left\">March &amp; &lt;April&gt;</th></tr>"
                       "<tr valign=\"top\" class=\"tblr\">\n")))
        << titled.left(300).toStdString();
}

} // namespace
