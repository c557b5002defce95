#include "MonthViewFixture.h"

#include "tests/platform/ui/UITestSupport.h"

using platform::Color;
using platform::Rect;
using uitest::pixelIs;

namespace {

// Today's tint (the fixed colour at a third) over a colour.
Color tinted(const Color& under)
{
    return under.blendedWithFraction(0.3333, Color(105 / 255.0, 90 / 255.0, 190 / 255.0));
}

const Color White = Color::whiteColor();
const Color Band = Color::white(0.8667);          // light grey highlighted to 0.6
const Color SelectedBand = Color::white(0.75);    // grey highlighted to 0.5

class MonthViewDrawingTest : public MonthViewFixture {
protected:
    struct Probe {
        const char* what;
        int x;
        int y;
        Color color;
    };

    static void expectPixels(const QImage& image, const std::vector<Probe>& probes)
    {
        for (const Probe& p : probes)
            EXPECT_TRUE(pixelIs(image, p.x, p.y, p.color, 3)) << p.what;
    }

    // March 2005 in a vertical grid of 280 × 210 (cells 40 × 30); today is Thursday the 10th.
    std::shared_ptr<MonthView> march(const CalendarDate& start, const CalendarDate& end, const CalendarDate& selected)
    {
        auto view = std::make_shared<MonthView>(Rect(0, 0, 280, 210));
        view->awakeFromNib();
        view->setCurrentDate(day(2005, 3, 1));
        view->setViewedRangeFrom(start, end, selected);
        return view;
    }
};

TEST_F(MonthViewDrawingTest, AMonthWithTodayAndAViewedWeek)
{
    // The week of Sunday 13th to Saturday 19th lies in row 3 (y 90 to 120), the 16th selected.
    auto view = march(day(2005, 3, 13), day(2005, 3, 19), day(2005, 3, 16));
    const QImage image = view->renderToImage();
    uitest::savePNG(image, QStringLiteral("monthview-march-week"));
    expectPixels(image, {
        {"band in the middle of the week (the 15th)", 84, 95, Band},
        {"band on the selected 16th", 124, 95, SelectedBand},
        {"the band is inset a point from the cell's top", 100, 90, White},
        {"the band's start (13th)", 20, 95, Band},
        {"the start's rounded corner", 0, 91, White},
        {"the end's rounded corner (19th)", 279, 91, White},
        {"below the shadow strip", 80, 7, White},
        {"today's tint on the 10th, inset", 166, 66, tinted(White)},
        {"nothing above today's inset mark", 166, 60, White},
        {"an empty cell before the 1st", 20, 45, White},
        {"a day outside the week (the 20th)", 5, 125, White},
    });
    EXPECT_LT(image.pixelColor(80, 0).lightness(), 230) << "the shadow along the top";
}

TEST_F(MonthViewDrawingTest, TodaySelectedInsideTheBandTintsTheWholeCell)
{
    // Sunday 6th to Saturday 12th, today (the 10th) selected: row 2, y 60 to 90.
    auto view = march(day(2005, 3, 6), day(2005, 3, 12), day(2005, 3, 10));
    const QImage image = view->renderToImage();
    uitest::savePNG(image, QStringLiteral("monthview-march-today-selected"));
    expectPixels(image, {
        {"the whole cell is tinted, its top row too", 166, 60, tinted(White)},
        {"the darker band under the tint", 166, 66, tinted(SelectedBand)},
        {"the band beside it", 124, 66, Band},
    });
}

TEST_F(MonthViewDrawingTest, TheHorizontalStripOfFebruary)
{
    // Cells 20 × 20; the 8th selected outside the viewed week of the 14th to the 20th.
    auto view = std::make_shared<MonthView>(Rect(0, 0, 620, 40));
    view->awakeFromNib();
    view->setCurrentDate(day(2005, 2, 1));
    view->setViewedRangeFrom(day(2005, 2, 14), day(2005, 2, 20), CalendarDate());
    view->setSelectedDate(day(2005, 2, 8), false);
    ASSERT_TRUE(view->isHorizontal());
    const QImage image = view->renderToImage();
    uitest::savePNG(image, QStringLiteral("monthview-february-strip"));
    expectPixels(image, {
        {"the rounded mark of the selected 8th", 143, 25, SelectedBand},
        {"the mark's rounded corner", 140, 21, White},
        {"the band on the 16th", 301, 22, Band},
        {"no band before the week (the 13th)", 243, 22, White},
        {"no band after the week (the 21st)", 403, 22, White},
    });
}

} // namespace
