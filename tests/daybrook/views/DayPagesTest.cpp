#include "DayCellFixture.h"

#include "Datefold/DyColorModel.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StringDrawing.h"

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// Week and day pages of the March 2005 calendar in a scroll view of a test
// window, drawn with the real font metrics (so that drawn text ends where
// it was measured to end).
class DayPagesTest : public DayCellFixture {
protected:
    void SetUp() override
    {
        platform::FontMetrics::setShared(nullptr);
        platform::UserDefaults::standard().registerDefaults({{DyColorModel::identifier(), DyColorModel::registeredDayColors()}});
    }

    // A page of the layout over the days from first to last (all in focus),
    // the selected day's cell selected.
    std::shared_ptr<DyCalContainer> showPage(const CalendarLayoutRef& layout, const CalendarDate& first, const CalendarDate& last,
                                             const CalendarDate& selected, const Size& size)
    {
        auto controller = std::make_shared<WindowControllerDouble>(size);
        controller->setDocument(m_document);
        m_controllers.push_back(controller);
        auto scroll = std::make_shared<platform::ScrollView>(Rect(Point(), size));
        auto page = std::make_shared<DyCalContainer>(Rect(Point(), size));
        page->setCalendarLayout(layout);
        page->setCalendarRange({first, last, selected});
        m_pageModels.push_back(modelOf(first, last, first, last));
        page->setCalendarModel(m_pageModels.back());
        scroll->setDocumentView(page);
        controller->window()->contentView()->addSubview(scroll);
        controller->page = nullptr;
        controller->window()->display();
        if (auto cell = cellOf(*page, selected.monthOfYear(), selected.dayOfMonth()))
            cell->setSelected(true);
        page->setLayoutChanged(true);
        controller->window()->display();
        controller->window()->display();
        return page;
    }

    static std::shared_ptr<DayView> cellOf(const DyCalContainer& page, int month, int dayOfMonth)
    {
        for (const auto& view : *page.dayViews())
            if (view->dayModel()->date().monthOfYear() == month && view->dayModel()->date().dayOfMonth() == dayOfMonth)
                return std::dynamic_pointer_cast<DayView>(view);
        ADD_FAILURE() << "no cell for " << month << "/" << dayOfMonth;
        return nullptr;
    }

    // The dark pixels (text ink) of the rect (page coordinates): their bounding box.
    static Rect inkIn(const QImage& image, const Rect& rect, int below = 150)
    {
        int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
        for (int y = std::max(0, int(rect.y())); y < std::min(image.height(), int(rect.maxY())); ++y)
            for (int x = std::max(0, int(rect.x())); x < std::min(image.width(), int(rect.maxX())); ++x)
                if (qGray(image.pixel(x, y)) < below) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        return x1 < 0 ? Rect() : Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }

    // A rect of a cell in page coordinates.
    static Rect inPage(const DayView& cell, const Rect& rect) { return rect.offsetBy(cell.frame().x(), cell.frame().y()); }

    std::vector<std::shared_ptr<CalendarModel>> m_pageModels;
};

TEST_F(DayPagesTest, AWeekPageOfSevenCollapsingColumns)
{
    auto layout = CalendarLayout::layoutForTheme("Week", "Vertical");
    layout->setAutoCollapseViews(true);
    // Sunday 13 to Saturday 19 March: the 13th and 19th have no items and
    // collapse; the 16th is selected.
    auto page = showPage(layout, day(2005, 3, 13), day(2005, 3, 19), day(2005, 3, 16), Size(1200, 700));
    ASSERT_EQ(page->dayViews()->size(), 7u);
    const auto sunday = cellOf(*page, 3, 13);
    const auto monday = cellOf(*page, 3, 14);
    const auto tuesday = cellOf(*page, 3, 15);
    const auto wednesday = cellOf(*page, 3, 16);
    const auto friday = cellOf(*page, 3, 18);
    EXPECT_LT(sunday->frame().width(), 100) << "an empty day collapses";
    EXPECT_GE(wednesday->frame().width(), 160) << "the selected day widens";
    const QImage image = page->renderToImage();
    uitest::savePNG(image, "week-page-collapsing");

    // Day numbers: 26 points in a small or medium header, 32 in a large one.
    const auto numberInk = [&](const DayView& cell) {
        return inkIn(image, inPage(cell, cell.label()->dayNumberRect().insetBy(-1, -1))).height();
    };
    const auto large = std::dynamic_pointer_cast<DayLabel>(wednesday->label());
    const auto small = std::dynamic_pointer_cast<DayLabel>(sunday->label());
    ASSERT_EQ(large->labelSize(), LargeSize);
    ASSERT_EQ(small->labelSize(), SmallSize);
    EXPECT_EQ(large->dayNumberRect().height(), 32);
    EXPECT_EQ(small->dayNumberRect().height(), 26);
    EXPECT_GT(numberInk(*wednesday), numberInk(*sunday) + 2) << "16 against 13: digits of 32 and 26 points";

    // The week on Monday (not on Tuesday), right-aligned on the first line.
    const auto weekBand = [&](const DayView& cell) {
        const Rect f = cell.label()->frame();
        return inPage(cell, Rect(f.maxX() - 40, 6, 38, 12));
    };
    EXPECT_FALSE(inkIn(image, weekBand(*monday)).isEmpty());
    EXPECT_TRUE(inkIn(image, weekBand(*tuesday)).isEmpty());

    // Friday the 18th: "Spring cleaning" in its strip, the time grid under it.
    const VerticalStripView* strip = friday->strip();
    ASSERT_EQ(friday->eventItems()->size(), 1u);
    const Rect stripInPage = strip->convertRectToView(strip->bounds(), page.get());
    const Rect itemInPage = strip->convertRectToView(friday->eventItems()->front()->frame(), page.get());
    EXPECT_EQ(stripInPage.y(), friday->frame().y() + 40);
    EXPECT_FALSE(inkIn(image, itemInPage).isEmpty()) << "the item's summary";
    const Rect below(stripInPage.x() + 2, stripInPage.maxY() + 2, stripInPage.width() - 4, 300);
    EXPECT_FALSE(inkIn(image, below, 200).isEmpty()) << "the grid's grey hours under the strip";

    // The expand image of the selected cell, at the top centre of its large header.
    const Rect expand = wednesday->expandImageRect();
    ASSERT_GT(expand.width(), 0);
    EXPECT_EQ(expand.y(), large->dayNumberRect().y());
    EXPECT_FALSE(inkIn(image, inPage(*wednesday, expand), 200).isEmpty());
    EXPECT_EQ(tuesday->expandImageRect(), Rect());
}

TEST_F(DayPagesTest, DayPagesOfOneAndThreeColumns)
{
    // One wide column on 2 February: its place in the year.
    auto single = showPage(CalendarLayout::layoutForTheme("Day", "Vertical"), day(2005, 2, 2), day(2005, 2, 2), day(2005, 2, 2),
                           Size(500, 600));
    ASSERT_EQ(single->dayViews()->size(), 1u);
    const auto february = cellOf(*single, 2, 2);
    const auto label = std::dynamic_pointer_cast<DayLabel>(february->label());
    const DayLabel::Texts texts = label->textsForView(february.get());
    EXPECT_EQ(texts.info, "33 day - 332 remaining");
    const QImage one = single->renderToImage();
    uitest::savePNG(one, "day-page-one-column");
    const double infoWidth = platform::StringDrawing::sizeWithAttributes(texts.info, DayLabel::greyAttributes()).width;
    EXPECT_FALSE(inkIn(one, inPage(*february, Rect(texts.infoPoint.x, 22, infoWidth, 12))).isEmpty());
    EXPECT_TRUE(inkIn(one, inPage(*february, Rect(texts.infoPoint.x - 40, 22, 36, 12))).isEmpty());

    // Three columns from 28 February, the first selected (and showing the
    // details): the month name on the 1st, not on the 2nd.
    auto layout = CalendarLayout::layoutForTheme("Day", "Vertical");
    layout->setCols(3);
    auto three = showPage(layout, day(2005, 2, 28), day(2005, 3, 2), day(2005, 2, 28), Size(600, 600));
    ASSERT_EQ(three->dayViews()->size(), 3u);
    const QImage image = three->renderToImage();
    uitest::savePNG(image, "day-page-three-columns");
    const auto first = cellOf(*three, 3, 1);
    const auto after = cellOf(*three, 3, 2);
    const DayLabel::Texts firstTexts = std::dynamic_pointer_cast<DayLabel>(first->label())->textsForView(first.get());
    EXPECT_EQ(firstTexts.month, "March 2005");
    EXPECT_TRUE(firstTexts.monthInBlack);
    EXPECT_FALSE(inkIn(image, inPage(*first, firstTexts.monthRect)).isEmpty());
    const Rect monthStart(firstTexts.monthRect.x(), 22, 40, 10);
    EXPECT_FALSE(inkIn(image, inPage(*first, monthStart)).isEmpty());
    EXPECT_TRUE(inkIn(image, inPage(*after, monthStart)).isEmpty());

    // Three banner items in the 2nd's strip, 210 high while it has the focus: rows of 66, then 38, 122 and 38 with the second selected.
    const auto column = cellOf(*three, 3, 2);
    column->setDayModel(bannerDay(2, 3));
    three->window()->display();
    VerticalStripView* strip = column->strip();
    three->window()->makeFirstResponder(strip);
    strip->setFrame(Rect(strip->frame().origin, Size(strip->frame().width(), 210)));
    strip->setLayoutChanged(true);
    three->window()->display();
    const auto rowsDrawn = [&](const std::vector<double>& heights) {
        const QImage drawn = three->renderToImage();
        const auto items = *column->eventItems();
        double y = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->frame().y(), y) << i;
            EXPECT_EQ(items[i]->frame().height(), heights[i]) << i;
            const Rect row = strip->convertRectToView(items[i]->frame(), three.get());
            EXPECT_FALSE(inkIn(drawn, row.insetBy(2, 2)).isEmpty()) << "the summary of row " << i;
            y += heights[i];
        }
        return drawn;
    };
    uitest::savePNG(rowsDrawn({66, 66, 66}), "day-page-strip-rows");
    strip->setSelectedItem((*column->eventItems())[1], false);
    three->window()->display();
    uitest::savePNG(rowsDrawn({38, 122, 38}), "day-page-strip-selected");
    // In 60 points the others keep the smallest row, 18, and the selected one takes the rest.
    strip->setFrame(Rect(strip->frame().origin, Size(strip->frame().width(), 72)));
    strip->setLayoutChanged(true);
    three->window()->display();
    uitest::savePNG(rowsDrawn({18, 24, 18}), "day-page-strip-small");
}

} // namespace
