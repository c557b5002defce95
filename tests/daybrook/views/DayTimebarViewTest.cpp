/*
 * Pins the layout, scrolling and redrawing of one day's time grid to exact point values. The tests
 * get a grid from gridOn for a day of March 2005, and where item frames matter they call display()
 * first, because the frames come from the layout pass. The usual scale is 40 points an hour, so an
 * expected y is the hour times 40, plus the top margin where the layout has one. Changes to a grid
 * that is already laid out are followed by setLayoutChanged(true) and another display(). The tests
 * of dirty areas display first, so that only the step under test is left in the dirty rectangle.
 */
#include "TimeGridFixture.h"

#include "daybrook/views/EventItemNode.h"
#include "platform/core/Timer.h"

using platform::Rect;
using platform::Size;

namespace {

class DayTimebarViewTest : public TimeGridFixture {
protected:
    // Finds an item by its summary and gives its frame. A summary that is not shown gives an empty
    // rectangle, so a missing item fails the comparison instead of crashing the test.
    static Rect frameOf(EventClientView& view, const QString& summary)
    {
        const auto item = itemNamedIn(view, summary);
        return item ? item->frame() : Rect();
    }
};

TEST_F(DayTimebarViewTest, TheGridBindsTheWindowsScaleAndScrollsToTheHourBeforeTheWorkingHours)
{
    const auto grid = gridOn(10);
    ASSERT_TRUE(grid->timebar());
    EXPECT_EQ(grid->timebar()->hourUnit(), 40);
    EXPECT_EQ(grid->timebar()->legendOffset(), 14);
    // The middle of 07:00-08:00 below the top margin: 7 × 40 + 20 + 5.
    EXPECT_EQ(clipOf(*grid)->documentVisibleRect(), Rect(0, 305, 200, 500));
    EXPECT_EQ(grid->visibleRect(), Rect(0, 305, 200, 500));
    // The strip lies over the top 30 points of the visible part: 305 + 30 = 335, and 500 - 30 =
    // 470 are left.
    EXPECT_EQ(grid->editableRect(), Rect(0, 335, 200, 470)) << "less the strip";
    EXPECT_EQ(grid->stripView(), cellOf(*grid)->strip.get());
    EXPECT_EQ(grid->timebarRect(), Rect(0, 5, 200, 960));
    EXPECT_EQ(grid->eventItemRect(), Rect(14, 5, 186, 960)) << "less the legend";

    // A second grid of the window keeps its own first scale.
    const auto first = grid->timebar();
    // Asking again for the window's scale must not replace the one the grid already holds.
    grid->timebarForWindow(grid->window());
    EXPECT_EQ(grid->timebar(), first);
}

TEST_F(DayTimebarViewTest, TheTimedItemsOfTheDayStandByTheirTimesAndOverlappingOnesSideBySide)
{
    const auto grid = gridOn(10);
    grid->display();
    EXPECT_EQ(summaries(*grid), QStringList({"Ideas", "Team meeting", "Design review", "Buy tickets",
                                             "Lunch with Carla", "Board meeting", "Call the bank", "Night shift"}))
        << "the grid shows no day-long items";

    const Rect team = frameOf(*grid, QStringLiteral("Team meeting"));
    const Rect review = frameOf(*grid, QStringLiteral("Design review"));
    // One hour from 09:00 gives y 365 and height 40. The review starts at 09:30, so y is 385, and
    // its 60 points are 90 minutes. The two share the points 385 to 405, which is why they must
    // split the width.
    EXPECT_EQ(team.y(), 9 * 40 + 5);
    EXPECT_EQ(team.height(), 40);
    EXPECT_EQ(review.y(), 9.5 * 40 + 5);
    EXPECT_EQ(review.height(), 60);
    EXPECT_EQ(team.x(), 14);
    EXPECT_LE(team.maxX(), review.x()) << "side by side";
    // The two columns fill the item area without a gap at the right: 200 less the legend of 14 is
    // 186.
    EXPECT_DOUBLE_EQ(team.width() + review.width(), 186);
    EXPECT_DOUBLE_EQ(review.maxX(), 200);
    // An item that overlaps nothing takes the whole item area.
    EXPECT_EQ(frameOf(*grid, QStringLiteral("Board meeting")), Rect(14, 14 * 40 + 5, 186, 40));
    EXPECT_EQ(frameOf(*grid, QStringLiteral("Night shift")).y(), 22 * 40 + 5);

    // A second layout pass places them the same, on a new tree after a new list.
    const auto tree = grid->itemTree();
    ASSERT_TRUE(tree);
    // Resetting the item list drops the tree at once. The next tree is built only by the layout
    // pass below, which the layout flag asks for.
    grid->setEventItems(std::nullopt);
    EXPECT_FALSE(grid->itemTree());
    grid->setLayoutChanged(true);
    grid->display();
    ASSERT_TRUE(grid->itemTree());
    EXPECT_NE(grid->itemTree(), tree) << "nodes of the old tree are never reused";
    EXPECT_EQ(frameOf(*grid, QStringLiteral("Team meeting")), team);
    EXPECT_EQ(frameOf(*grid, QStringLiteral("Design review")), review);

    // An item taken away leaves the tree with it (its node held it bare):
    // the one it stood beside takes the whole area at the next layout.
    grid->deleteEventItem(itemNamedIn(*grid, QStringLiteral("Design review")));
    // Team meeting has no neighbour any more, so this pass must widen it from its share back to
    // the full 186 points.
    grid->setLayoutChanged(true);
    grid->display();
    EXPECT_FALSE(summaries(*grid).contains(QStringLiteral("Design review")));
    EXPECT_EQ(frameOf(*grid, QStringLiteral("Team meeting")), Rect(14, 9 * 40 + 5, 186, 40));
}

TEST_F(DayTimebarViewTest, TheNextDayShowsTheNightShiftFromAboveTheFirstHourAndNoAllDayItem)
{
    const auto grid = gridOn(11);
    grid->display();
    EXPECT_EQ(summaries(*grid), QStringList({"Night shift", "Plan the trip"})) << "not the holiday";
    const Rect night = frameOf(*grid, QStringLiteral("Night shift"));
    // The shift starts at 22:00 the day before, two hours above this day's midnight: 5 - 2 × 40 =
    // -75. Its start is not cut to the day. Four hours are 160 points, so it ends at y 85, which
    // is 02:00.
    EXPECT_EQ(night.y(), 5 - 80) << "80 points above the first hour";
    EXPECT_EQ(night.height(), 160);
}

TEST_F(DayTimebarViewTest, AnItemWithoutEndNearMidnightIsCutAtTheScalesEnd)
{
    // The start moves before the grid is made. Ten minutes are left in the day, so the item runs
    // from 920 + 33.33 + 5 = 958.33 to 965 and is about 6.67 points high. The fraction is why the
    // comparisons are approximate.
    eventNamed(QStringLiteral("Call the bank"))->setStartTime(day(2005, 3, 10, 23, 50));
    const auto grid = gridOn(10);
    grid->display();
    const Rect bank = frameOf(*grid, QStringLiteral("Call the bank"));
    EXPECT_FLOAT_EQ(bank.y(), 23 * 40 + 50 * 40.0 / 60 + 5);
    EXPECT_FLOAT_EQ(bank.maxY(), 24 * 40 + 5);
}

TEST_F(DayTimebarViewTest, WhatTheGridAcceptsAndHowItGrows)
{
    const auto grid = gridOn(10);
    const auto item = eventNamed(QStringLiteral("Team meeting"));
    struct Case {
        const char* what;
        int minutes;
        bool accepted;
    };
    // The limit is exclusive: 1439 minutes still belong to the grid, 1440 do not. Starting at
    // 09:00, the second case ends at 08:59 the next day, so crossing midnight does not rule an
    // item out.
    const Case cases[] = {{"an hour", 60, true}, {"23 h 59 min", 23 * 60 + 59, true}, {"exactly a day", 24 * 60, false}};
    for (const Case& c : cases) {
        item->setEndTime(day(2005, 3, 10, 9).dateByAddingTimeInterval(c.minutes * 60.0));
        EXPECT_EQ(grid->acceptsEvent(*item), c.accepted) << c.what;
    }
    // Not on this day at all.
    EXPECT_FALSE(grid->acceptsEvent(*eventNamed(QStringLiteral("Dentist"))));

    // The second number is the count of focus hours plus one: 19 - 8 + 1 = 12. With the focus end
    // at 20 it becomes 13 on the same grid, so a changed setting counts without a new scale.
    EXPECT_EQ(grid->resizeIncrements(), Size(1, 12)) << "focus 8 to 19 and one hour";
    UserSetting focusEnd(Timebar::FocusEndKey, 20);
    EXPECT_EQ(grid->resizeIncrements(), Size(1, 13));
    EXPECT_EQ(grid->itemPaddingRect(), Rect(2, 2, 0, 0));
    EXPECT_EQ(grid->itemMarginRect(), Rect());
}

TEST_F(DayTimebarViewTest, TheItemAreaLeavesTheLegendAlongTheTimeAxis)
{
    // With fixed metrics of 1.8 points per point of font size, "23" is 36 wide.
    platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(1.8));
    const auto grid = gridOn(10, 120, 500, 0, gridLayout(0, 0), 1000);
    // The legend is 4 points wider than its widest text, 36 + 4, which leaves 120 - 40 = 80 for
    // the items.
    ASSERT_EQ(grid->timebar()->legendOffset(), 40);
    EXPECT_EQ(grid->eventItemRect(), Rect(40, 0, 80, 1000));
    grid->setOrientation(HorizontalOrientation);
    EXPECT_TRUE(grid->timebar()->isHorizontal()) << "the scale follows";
    // Read again after the turn, because the legend now takes its share from the height and need
    // not be 40 any more. The resize increments swap their axes in the same way.
    const int legend = grid->timebar()->legendOffset();
    EXPECT_EQ(grid->eventItemRect(), Rect(0, 0, 120, 1000 - legend));
    EXPECT_EQ(grid->resizeIncrements(), Size(12, 1));
}

TEST_F(DayTimebarViewTest, TheNowMarkerStandsAtTheCurrentTimeInTheLegend)
{
    platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(1.8));
    const auto grid = gridOn(10, 200, 500, 30, gridLayout(0, 0), 960);
    ASSERT_EQ(grid->timebar()->hourUnit(), 40);
    ASSERT_EQ(grid->timebar()->legendOffset(), 40);
    setTime("10:30:00");
    EXPECT_EQ(grid->timerRect(), Rect()) << "no marker before the first tick";

    DayTimebarView::setTimerImages(nullptr, nullptr);
    grid->resetTimerRect();
    // 10:30 lies at 10.5 × 40 = 420. Without an image the marker is 10 points high around that
    // line, so it starts at 415.
    EXPECT_EQ(grid->timerRect(), Rect(0, 415, 40, 10)) << "a quarter hour high, the legend wide";

    DayTimebarView::setTimerImages(std::make_shared<platform::Image>(QImage(16, 12, QImage::Format_ARGB32)), nullptr);
    grid->resetTimerRect();
    // The image is centred both ways: (40 - 16) / 2 = 12 across the legend and 420 - 12 / 2 = 414
    // down.
    EXPECT_EQ(grid->timerRect(), Rect(12, 414, 16, 12)) << "the image's size, centred";

    // The tick moves it and redraws both places; on another day nothing.
    grid->displayIfNeeded();
    setTime("11:00:00");
    grid->timerFired(*m_tick);
    EXPECT_EQ(grid->timerRect(), Rect(12, 434, 16, 12));
    // The dirty rectangle spans the old and the new place: from 414 to 434 + 12 = 446, which is 32
    // high. Without the old place a stale marker would stay on screen.
    EXPECT_EQ(grid->dirtyRect(), Rect(12, 414, 16, 32));

    const auto other = gridOn(11);
    other->displayIfNeeded();
    other->timerFired(*m_tick);
    EXPECT_EQ(other->timerRect(), Rect());
    EXPECT_FALSE(other->needsDisplay());
}

TEST_F(DayTimebarViewTest, CentringScrollsToTheWorkingHoursUnlessASelectedItemShows)
{
    const auto grid = gridOn(10, 200, 500, 30, gridLayout(0, 0), 960);
    grid->display();
    EXPECT_EQ(grid->visibleRect().y(), 300) << "(8 - 1) × 40 + 40 / 2";

    struct Case {
        const char* what;
        const char* selected;  // nothing: no selection
        double scrolledTo;
        bool updating;
        double expected;
    };
    // The target is 300, which shows the points 300 to 800. The night shift starts at 22 × 40 =
    // 880, outside that range, so scrolling there would not bring it into view and the grid stays
    // at 0.
    const Case cases[] = {
        {"scrolled away", nullptr, 0, false, 300},
        {"while updating", nullptr, 0, true, 0},
        {"a selected item in sight", "Ideas", 280, false, 280},
        {"a selected item out of sight that the target shows", "Ideas", 600, false, 300},
        {"a selected item out of sight that the target would not show", "Night shift", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one grid, so each sets selection, position and updating flag anew;
        // otherwise the state of the case before would leak in.
        grid->setSelectedItem(c.selected ? itemNamedIn(*grid, QString::fromLatin1(c.selected)) : nullptr, false);
        grid->scrollTimebarToRect(Rect(0, c.scrolledTo, 200, 500));
        grid->setIsUpdating(c.updating);
        grid->centerInSuperview();
        EXPECT_EQ(grid->visibleRect().y(), c.expected);
    }
}

TEST_F(DayTimebarViewTest, AScrollRedrawsTheBandsOfTheTipsAndTheStrip)
{
    // The visible part 500 high under a strip of 20.
    const Rect editable(0, 320, 200, 480);
    struct Case {
        const char* what;
        double from, to;
        Rect first, second;
    };
    // Going from 400 to 300, the first band runs from 320 to 440, which is 20 points past the old
    // lower edge of the strip at 420; the second is the last 20 points above 800. Going from 200
    // to 300, the first band is the 20 points above the old bottom edge at 700, and the second the
    // 20 points just under the strip.
    const Case cases[] = {
        {"towards earlier hours", 400, 300, Rect(0, 320, 200, 120), Rect(0, 780, 200, 20)},
        {"towards later hours", 200, 300, Rect(0, 680, 200, 20), Rect(0, 320, 200, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bands = DayTimebarView::bandsForScroll(Rect(0, c.from, 200, 500), Rect(0, c.to, 200, 500), editable);
        EXPECT_EQ(bands.first, c.first);
        EXPECT_EQ(bands.second, c.second);
    }

    // In the window: scrolling by the clip view marks both bands and the strip.
    const auto grid = gridOn(10, 200, 500, 20, gridLayout(0, 0), 960);
    grid->display();
    clipOf(*grid)->scrollToPoint(platform::Point(0, 400));
    // Clears what the scroll to 400 marked, so the next check sees the scroll to 300 alone. The
    // dirty rectangle encloses both bands, 320 to 440 and 780 to 800, and so spans 480 points.
    grid->window()->displayIfNeeded();
    clipOf(*grid)->scrollToPoint(platform::Point(0, 300));
    EXPECT_EQ(grid->dirtyRect(), Rect(0, 320, 200, 480)) << "the band at the top and the one at the bottom";
    EXPECT_TRUE(cellOf(*grid)->strip->needsDisplay());
    grid->window()->displayIfNeeded();
    grid->viewBoundsChangedToBounds(Rect(0, 300, 200, 500));
    EXPECT_FALSE(grid->needsDisplay()) << "no vertical move, nothing";
}

} // namespace
