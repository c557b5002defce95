#include "TimeGridFixture.h"

#include "Datefold/DyColorModel.h"
#include "platform/core/Timer.h"

using platform::Color;
using platform::Point;
using platform::Rect;
using uitest::pixelIs;

namespace {

class DayTimebarViewDrawingTest : public TimeGridFixture {
protected:
    // What the window shows of the grid's rect.
    static QImage shown(DayTimebarView& grid, const Rect& rect)
    {
        return grid.window()->pixelsInRect(grid.convertRectToView(rect, nullptr));
    }

    // The grid's visible part drawn whole, saved as name.
    static QImage picture(DayTimebarView& grid, const QString& name)
    {
        grid.window()->display();
        const QImage image = shown(grid, grid.visibleRect());
        uitest::savePNG(image, name);
        return image;
    }
};

TEST_F(DayTimebarViewDrawingTest, ADayColumnWithItsItemsBarsAndScale)
{
    const auto grid = gridOn(10);
    const QImage image = picture(*grid, QStringLiteral("timegrid-column"));
    // Visible from y 305: 9:00 is at image y 60, 9:30 at 80.
    const Rect team = itemNamedIn(*grid, QStringLiteral("Team meeting"))->frame();
    const Rect review = itemNamedIn(*grid, QStringLiteral("Design review"))->frame();
    // Side by side at 9:45: the blue meeting left, the review (the
    // calendar's dark red) right.
    const int y = 5 + 9 * 40 + 30 - 305;
    const QColor left = image.pixelColor(int(team.midX()), y);
    const QColor right = image.pixelColor(int(review.midX()), y);
    EXPECT_GT(left.blue(), left.red()) << "the meeting";
    EXPECT_GT(right.red(), right.blue()) << "the review";
    // The legend holds the items' colour bars in the timebar colour.
    const Color bar = Color::whiteColor().blendedWithFraction(0.25, DyColorModel::timebarColor());
    EXPECT_TRUE(pixelIs(image, 6, 5 + 14 * 40 + 20 - 305, bar, 12)) << "the board meeting's bar";
    EXPECT_TRUE(pixelIs(image, 6, 5 + 13 * 40 + 20 - 305, Color::whiteColor(), 2)) << "no item at 13:30";
    // Shading after the working hours, under no item.
    EXPECT_TRUE(pixelIs(image, 100, 5 + 19 * 40 + 20 - 305, Color::gridColor().highlightWithLevel(0.7), 3));
}

TEST_F(DayTimebarViewDrawingTest, QuarterTicksOnlyWhileTheGridHasTheFocus)
{
    const auto grid = gridOn(10);
    // A quarter past 13:00, from the legend's edge (no item there).
    const Rect tickArea(15, 5 + 13 * 40 + 10 - 1, 4, 3);
    auto inked = [&](const QImage& image) {
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 240)
                    return true;
        return false;
    };
    picture(*grid, QStringLiteral("timegrid-nofocus"));
    EXPECT_FALSE(inked(shown(*grid, tickArea)));
    ASSERT_TRUE(grid->window()->makeFirstResponder(grid.get()));
    picture(*grid, QStringLiteral("timegrid-focus"));
    EXPECT_TRUE(inked(shown(*grid, tickArea)));
}

TEST_F(DayTimebarViewDrawingTest, TheNowMarkerBlinksWithTheSecondsAndItsTickRedrawsOnlyIt)
{
    const auto grid = gridOn(10);
    setTime("10:30:00");
    grid->window()->display();
    grid->steps.clear();

    struct Case {
        const char* time;
        double fraction;
        bool strong;
    };
    const Case cases[] = {{"10:30:14", 1.0, true}, {"10:30:15", 0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        setTime(c.time);
        grid->timerFired(*m_tick);
        // Centred across the 14-point legend at 10:30 (y 425): the 16 × 12 image.
        EXPECT_EQ(grid->timerRect(), Rect(-1, 419, 16, 12));
        grid->steps.clear();
        grid->window()->displayIfNeeded();
        EXPECT_EQ(grid->stepsBesideItems(), QStringList({QStringLiteral("timer %1").arg(c.fraction)}))
            << "no tips, rubber band or side lines";
        const QColor middle = shown(*grid, Rect(7, 425, 1, 1)).pixelColor(0, 0);
        EXPECT_GT(middle.red(), 200);
        if (c.strong)
            EXPECT_LT(middle.green(), 80) << "\"Timer\"";
        else
            EXPECT_GT(middle.green(), 110) << "\"TimerH\" at 0.9";
    }

    // A whole redraw goes through every step.
    grid->steps.clear();
    grid->window()->display();
    EXPECT_EQ(grid->stepsBesideItems(), QStringList({"timer 0.5", "tips 1", "rubberband", "sidelines"}));

    // Without images: a triangle in the marker rect less 2 points on the left.
    DayTimebarView::setTimerImages(nullptr, nullptr);
    setTime("10:30:00");
    grid->timerFired(*m_tick);
    EXPECT_EQ(grid->timerRect(), Rect(0, 420, 14, 10));
    const QImage triangle = picture(*grid, QStringLiteral("timegrid-marker-triangle"));
    // Over the design review's bar.
    const Color bar = Color::whiteColor().blendedWithFraction(0.25, DyColorModel::timebarColor());
    const Color fill = bar.blendedWithFraction(0.7, Color::selectedControlColor().highlightWithLevel(0.8));
    EXPECT_TRUE(pixelIs(triangle, 5, 425 - 305, fill, 16)) << "inside";
    EXPECT_FALSE(pixelIs(triangle, 12, 421 - 305, fill, 16)) << "beside the tip";
}

TEST_F(DayTimebarViewDrawingTest, ItemsOutOfSightStandAsTipsAlongTheEdges)
{
    eventNamed(QStringLiteral("Call the bank"))->setStartTime(day(2005, 3, 10, 23, 50));
    const auto grid = gridOn(10);
    picture(*grid, QStringLiteral("timegrid-tips-below"));
    // Below the visible part (305 to 805): from the right end leftwards.
    auto tipOf = [&](const char* summary) { return itemNamedIn(*grid, QString::fromLatin1(summary))->tipRect(); };
    const double tip = itemNamedIn(*grid, QStringLiteral("Night shift"))->tipRectSize().width;
    ASSERT_EQ(tip, 19);
    EXPECT_EQ(tipOf("Call the bank"), Rect(200 - 19, 805 - 19, 19, 19));
    EXPECT_EQ(tipOf("Night shift"), Rect(200 - 38, 805 - 19, 19, 19));
    EXPECT_EQ(tipOf("Board meeting"), itemNamedIn(*grid, QStringLiteral("Board meeting"))->frame()) << "in sight";

    // Scrolled to 500: five items end above the strip's handle line (530 -
    // 8 - 3); their row starts at 200 - (2 + 4) × 19 and ends at 200.
    grid->steps.clear();
    grid->scrollTimebarToRect(Rect(0, 500, 200, 500));
    picture(*grid, QStringLiteral("timegrid-tips-above"));
    const char* above[] = {"Ideas", "Team meeting", "Design review", "Buy tickets", "Lunch with Carla"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tipOf(above[i]), Rect(86 + 19 * (i + 1), 519, 19, 19)) << above[i];
    // What shows ends with the grid at 970, so the last item is still a tip below.
    EXPECT_EQ(tipOf("Call the bank"), Rect(200 - 19, 970 - 19, 19, 19));
    EXPECT_TRUE(grid->steps.contains(QStringLiteral("tips 6"))) << grid->steps.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(grid->steps.contains(QStringLiteral("item Lunch with Carla"))) << "it still shows under the strip";
    EXPECT_FALSE(grid->steps.contains(QStringLiteral("item Ideas"))) << "wholly above";
}

TEST_F(DayTimebarViewDrawingTest, TheSelectedItemIsDrawnLastAndBarsFollowTheTimes)
{
    const auto grid = gridOn(10);
    grid->display();
    const auto team = itemNamedIn(*grid, QStringLiteral("Team meeting"));
    grid->setSelectedItem(team, false);
    grid->steps.clear();
    grid->window()->display();
    const QStringList items = grid->steps.filter(QRegularExpression(QStringLiteral("^item ")));
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.last(), QStringLiteral("item Team meeting"));
    EXPECT_EQ(items.count(QStringLiteral("item Team meeting")), 1);

    // A bar spans the times; an item without end has the bar of its frame.
    EXPECT_EQ(grid->barRectForItem(*team), Rect(0, 9 * 40 + 5, 14, 40));
    const auto bank = itemNamedIn(*grid, QStringLiteral("Call the bank"));
    ASSERT_FALSE(bank->hasEndTime());
    EXPECT_EQ(grid->barRectForItem(*bank), Rect(0, bank->frame().y(), 14, bank->frame().height()));
    // Its bar fades under the shadow image.
    const QImage image = picture(*grid, QStringLiteral("timegrid-bars"));
    const int top = int(bank->frame().y()) - 305;
    EXPECT_LT(qGray(image.pixel(6, top)), qGray(image.pixel(6, top + 6))) << "darker at its top";
}

TEST_F(DayTimebarViewDrawingTest, TheRubberBandOfANewItem)
{
    const auto grid = gridOn(10);
    grid->setRubberband(Rect(20, 5 + 13 * 40, 100, 40));
    const QImage image = picture(*grid, QStringLiteral("timegrid-rubberband"));
    const Color tint = Color::colorForControlTint(Color::currentControlTint());
    EXPECT_TRUE(pixelIs(image, 70, 5 + 13 * 40 + 20 - 305, Color::whiteColor().blendedWithFraction(0.25, tint), 6));
    // Its frame, 1.5 wide inside the band less a point at top and bottom.
    EXPECT_TRUE(pixelIs(image, 70, 5 + 13 * 40 + 1 - 305, Color::whiteColor().blendedWithFraction(0.8, tint), 30));
}

TEST_F(DayTimebarViewDrawingTest, PrintedWithoutBarsAndShadowsInAnOpenFrame)
{
    const auto grid = gridOn(10);
    cellOf(*grid)->printing = true;
    const QImage image = picture(*grid, QStringLiteral("timegrid-print"));
    // No colour bar beside the board meeting.
    EXPECT_TRUE(pixelIs(image, 6, 5 + 14 * 40 + 20 - 305, Color::whiteColor(), 2));
    // The frame: left, bottom and right edges light gray, the top open.
    const Color frame = Color::lightGrayColor();
    EXPECT_TRUE(pixelIs(image, 0, 300, frame, 12));
    EXPECT_TRUE(pixelIs(image, 199, 300, frame, 12));
    EXPECT_TRUE(pixelIs(image, 100, 499, frame, 12));
    EXPECT_TRUE(pixelIs(image, 100, 0, Color::whiteColor(), 2)) << "open at the top";
}

} // namespace
