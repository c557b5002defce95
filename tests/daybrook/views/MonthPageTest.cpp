#include "PageFixture.h"

#include "Datefold/DyColorModel.h"
#include "daybrook/views/DayMonthClientView.h"
#include "daybrook/views/DayMonthView.h"
#include "daybrook/views/DyClipMonthDayView.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"

using platform::Color;
using platform::Rect;
using platform::Size;
using uitest::pixelIs;

namespace {

// A month page of the March 2005 calendar in a scroll view of a test
// window, drawn with the real font metrics (so that drawn text ends where
// it was measured to end). Cells are 100 wide and 127 high: a 26-point
// label and a 100-point item list between the month's margins.
class MonthPageTest : public PageFixture {
protected:
    void SetUp() override
    {
        platform::FontMetrics::setShared(nullptr);
        // The day colours the application registers at launch.
        platform::UserDefaults::standard().registerDefaults({{DyColorModel::identifier(), DyColorModel::registeredDayColors()}});
    }

    std::shared_ptr<DyCalContainer> showPage(bool align)
    {
        auto controller = std::make_shared<WindowControllerDouble>(Size(700, 635));
        controller->setDocument(m_document);
        m_controllers.push_back(controller);
        auto layout = CalendarLayout::layoutForTheme("Month", "Vertical");
        layout->setLayoutValue(align, QStringLiteral("AlignWeekday"));
        auto scroll = std::make_shared<platform::ScrollView>(Rect(0, 0, 700, 635));
        auto page = std::make_shared<DyCalContainer>(Rect(0, 0, 700, 635));
        page->setCalendarLayout(layout);
        // Aligned: five whole weeks from Sunday 27 February; else the 35
        // days from 1 March. The month is in focus.
        const CalendarDate first = align ? day(2005, 2, 27) : day(2005, 3, 1);
        const CalendarDate last = align ? day(2005, 4, 2) : day(2005, 4, 4);
        page->setCalendarRange({first, last, day(2005, 3, 10)});
        m_pageModel = modelOf(first, last, day(2005, 3, 1), day(2005, 3, 31));
        page->setCalendarModel(m_pageModel);
        scroll->setDocumentView(page);
        controller->window()->contentView()->addSubview(scroll);
        controller->page = nullptr;
        // The first drawing builds and places the cells, the next draws them laid out.
        controller->window()->display();
        controller->window()->display();
        return page;
    }

    static std::shared_ptr<DayMonthView> cellOf(const DyCalContainer& page, int month, int dayOfMonth)
    {
        for (const auto& view : *page.dayViews())
            if (view->dayModel()->date().monthOfYear() == month && view->dayModel()->date().dayOfMonth() == dayOfMonth)
                return std::dynamic_pointer_cast<DayMonthView>(view);
        ADD_FAILURE() << "no cell for " << month << "/" << dayOfMonth;
        return nullptr;
    }

    // Whether any pixel of the rect (page coordinates) is dark (text ink).
    static bool inkIn(const QImage& image, const Rect& rect)
    {
        for (int y = int(rect.y()); y < int(rect.maxY()); ++y)
            for (int x = int(rect.x()); x < int(rect.maxX()); ++x)
                if (qGray(image.pixel(x, y)) < 150)
                    return true;
        return false;
    }

    std::shared_ptr<CalendarModel> m_pageModel;
};

TEST_F(MonthPageTest, AnAlignedMonthFromTheCalendarModel)
{
    auto page = showPage(true);
    ASSERT_EQ(page->dayViews()->size(), 35u);
    EXPECT_EQ(page->effectiveRows(), 5);
    const auto march10 = cellOf(*page, 3, 10);
    EXPECT_EQ(march10->frame(), Rect(400, 127, 100, 127));
    const QImage image = page->renderToImage();
    uitest::savePNG(image, "month-page-aligned");

    const auto cellPoint = [&](int month, int dayOfMonth, double x, double y) {
        const Rect f = cellOf(*page, month, dayOfMonth)->frame();
        return std::pair<int, int>{int(f.x() + x), int(f.y() + y)};
    };
    // Out of focus, the page's grey; a Sunday in focus, the Sunday colour;
    // a weekday white (in the empty part of the item lists).
    auto [gx, gy] = cellPoint(2, 27, 50, 110);
    EXPECT_TRUE(pixelIs(image, gx, gy, Color::lightGrayColor().highlightWithLevel(0.85), 3));
    auto [sx, sy] = cellPoint(3, 13, 50, 110);
    EXPECT_TRUE(pixelIs(image, sx, sy, DyColorModel::sundayBackgroundColor(), 3));
    auto [wx, wy] = cellPoint(3, 24, 50, 110);
    EXPECT_TRUE(pixelIs(image, wx, wy, Color::whiteColor(), 3));

    // Today's label band is tinted with the colour of today.
    const Color current = DyColorModel::currentDayColor();
    const Color tint = Color::whiteColor().blendedWithFraction(0.3333, current.withAlphaComponent(1));
    auto [tx, ty] = cellPoint(3, 10, 70, 23);
    EXPECT_TRUE(pixelIs(image, tx, ty, tint, 4));
    auto [ux, uy] = cellPoint(3, 24, 70, 23);
    EXPECT_TRUE(pixelIs(image, ux, uy, Color::whiteColor().blendedWithFraction(0.2, Color::whiteColor()), 4));

    // Day numbers end at the day position (32 in a medium label).
    const Rect f24 = cellOf(*page, 3, 24)->frame();
    EXPECT_TRUE(inkIn(image, Rect(f24.x() + 26, f24.y() + 2, 6, 18)));
    EXPECT_FALSE(inkIn(image, Rect(f24.x() + 33, f24.y() + 1, 60, 22))) << "nothing else on a plain Thursday";
    // The week on Mondays, at the right edge; not on other days.
    const Rect f21 = cellOf(*page, 3, 21)->frame();
    EXPECT_TRUE(inkIn(image, Rect(f21.x() + 70, f21.y() + 2, 28, 12)));
    EXPECT_FALSE(inkIn(image, Rect(f24.x() + 70, f24.y() + 2, 28, 12)));
    // The month on the 1st, beside the day position on the second line (the
    // first row shows the day names on the first).
    const Rect f1 = cellOf(*page, 3, 1)->frame();
    EXPECT_TRUE(inkIn(image, Rect(f1.x() + 32, f1.y() + 13, 40, 12)));
    const Rect f2 = cellOf(*page, 3, 2)->frame();
    EXPECT_FALSE(inkIn(image, Rect(f2.x() + 32, f2.y() + 14, 60, 11)));
    EXPECT_TRUE(inkIn(image, Rect(f2.x() + 32, f2.y() + 2, 20, 10))) << "the day name";

    // The overflowing 10th lies in its clip view with the "MoreDown" arrow.
    ASSERT_TRUE(march10->itemList());
    EXPECT_TRUE(dynamic_cast<DyClipMonthDayView*>(march10->itemList()->superview()));
    const Rect down = march10->itemList()->bottomMoreRect();
    EXPECT_EQ(march10->itemList()->topMoreRect(), Rect());
    const auto arrow = platform::Image::imageNamed("MoreDown");
    ASSERT_TRUE(arrow);
    EXPECT_EQ(down.size, arrow->size());
    const Rect downInPage = march10->itemList()->convertRectToView(down, page.get());
    EXPECT_EQ(downInPage.maxX(), march10->frame().x() + 99);
    EXPECT_EQ(downInPage.maxY(), march10->frame().y() + 126);
    EXPECT_TRUE(inkIn(image, downInPage)) << "the arrow is drawn";
    EXPECT_FALSE(dynamic_cast<DyClipMonthDayView*>(cellOf(*page, 3, 24)->itemList()->superview()));
}

TEST_F(MonthPageTest, ItemRowsOfAMonthCell)
{
    // Rows of a 100-high list: regular items share it, ghosts take 18.
    auto page = showPage(false);
    EXPECT_EQ(page->effectiveRows(), 5);
    EXPECT_EQ(page->dayViews()->front()->frame(), Rect(0, 0, 100, 127)) << "no alignment: the 1st in the first column";
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<DayModel>> days;
        std::vector<Rect> frames;
    };
    const auto three = dayWithItems(24, 3);
    // The 15th: the conference's ghost (a day in between) and the later yoga.
    const auto fifteenth = m_pageModel->dayModelForDate(day(2005, 3, 15));
    const std::vector<Case> cases = {
        {"three regular items", {three}, {Rect(0, 0, 98, 100.0 / 3), Rect(0, 100.0 / 3, 98, 100.0 / 3), Rect(0, 200.0 / 3, 98, 100.0 / 3)}},
        {"a ghost and a regular item", {fifteenth}, {Rect(0, 0, 98, 18), Rect(0, 18, 98, 82)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cell = cellOf(*page, 3, c.days.front()->date().dayOfMonth());
        cell->setDayModel(c.days.front());
        page->window()->display();
        const auto items = cell->itemList()->eventItems();
        ASSERT_TRUE(items);
        ASSERT_EQ(items->size(), c.frames.size());
        for (size_t i = 0; i < items->size(); ++i) {
            EXPECT_NEAR((*items)[i]->frame().y(), c.frames[i].y(), 1e-4) << i;
            EXPECT_NEAR((*items)[i]->frame().height(), c.frames[i].height(), 1e-4) << i;
            EXPECT_EQ((*items)[i]->frame().width(), c.frames[i].width());
        }
    }
    // The ghost is drawn as a bordered row without content, 18 high.
    const QImage image = page->renderToImage();
    uitest::savePNG(image, "month-page-rows");
    const Rect f15 = cellOf(*page, 3, 15)->frame();
    const QColor ghost = image.pixelColor(int(f15.x() + 50), int(f15.y() + 26 + 9));
    EXPECT_NEAR(ghost.red(), ghost.blue(), 8) << "the conference's purple in its ghost row";
    EXPECT_LT(ghost.green(), ghost.red() - 40);
    const QColor below = image.pixelColor(int(f15.x() + 50), int(f15.y() + 26 + 30));
    EXPECT_FALSE(std::abs(below.red() - below.blue()) <= 8 && below.green() < below.red() - 40) << "the yoga row is not purple";
}

} // namespace
