#include "ClockFixture.h"

#include "Datefold/ClockDateExtensions.h"
#include "tests/platform/ui/UITestSupport.h"

using platform::Point;
using platform::Rect;

namespace {

class ClockViewTest : public ClockFixture {
protected:
    // 09:00 to 10:30 with the duration line: the box text "09:00\n10:30" is
    // 25 × 20, the duration "1h30m" 22.5 × 9, so the box is W 49 × H 35.
    std::shared_ptr<ClockView> clock(const Rect& bounds, int layout, int mode = ClockView::ClockAlone)
    {
        auto view = std::make_shared<ClockView>(bounds);
        view->setStart(time(9, 0), time(10, 30));
        view->setShouldDisplayTimeString(layout);
        view->setShouldDisplayDuration(true);
        view->setAnimationMode(mode + 4); // the low bits set the mode outright
        return view;
    }
};

TEST_F(ClockViewTest, ClockAndTimeBoxInEachLayout)
{
    struct Case {
        int layout;
        Rect bounds;
        Rect clock;
        Rect time;
    };
    const Case cases[] = {
        // Box left of the clock: the clock in the right 52, the box top-aligned at its own height.
        {1, Rect(0, 0, 101, 52), Rect(51, 2, 48, 48), Rect(2, 2, 45, 31)},
        // Box below: the clock in the top 52, the box in the rest.
        {2, Rect(0, 0, 52, 87), Rect(2, 2, 48, 48), Rect(2, 54, 48, 31)},
        // Box right of the clock.
        {3, Rect(0, 0, 101, 52), Rect(2, 2, 48, 48), Rect(54, 2, 45, 31)},
        // Box above: a 52-high strip at the bottom, the clock in the rest, 52 wide.
        {4, Rect(0, 0, 52, 87), Rect(2, 2, 48, 31), Rect(2, 37, 48, 48)},
        // Layout 0 with the duration bit: the box is measured (not drawn), the clock at the origin.
        {0, Rect(0, 0, 101, 52), Rect(2, 2, 48, 48), Rect(2, 2, 45, 31)},
        // Layouts beyond 4: the clock at the origin, the box as measured.
        {5, Rect(10, 10, 101, 52), Rect(12, 12, 48, 48), Rect(2, 2, 45, 31)},
        // The window has not grown yet: no room for the box.
        {1, Rect(0, 0, 52, 52), Rect(2, 2, 48, 48), Rect()},
    };
    for (const Case& c : cases) {
        const auto view = clock(Rect(platform::Point(), c.bounds.size), c.layout);
        view->setBoundsOrigin(c.bounds.origin);
        Rect clockRect, timeRect;
        view->clockRect(&clockRect, &timeRect, true);
        EXPECT_EQ(clockRect, c.clock) << "layout " << c.layout;
        EXPECT_EQ(timeRect, c.time) << "layout " << c.layout;
        EXPECT_EQ(view->clockRect(), c.clock);
        EXPECT_EQ(view->stringRect(), c.time);
    }

    // No box at all: the clock alone.
    auto view = clock(Rect(0, 0, 101, 52), 0);
    view->setShouldDisplayTimeString(0);
    EXPECT_EQ(view->stringRect(), Rect());
    EXPECT_EQ(view->clockRect(), Rect(2, 2, 48, 48));

    // Without the duration line the box is 26 high; with no end, one line of 10.
    view = clock(Rect(0, 0, 101, 52), 1);
    view->setShouldDisplayDuration(false);
    EXPECT_EQ(view->stringRect(), Rect(2, 2, 45, 22));
    view->setStart(time(9, 0), CalendarDate());
    view->setShouldDisplayDuration(true);
    EXPECT_EQ(view->stringRect(), Rect(2, 2, 45, 12)) << "the start alone, no duration";
}

TEST_F(ClockViewTest, WindowFrameFollowsTheAnimationMode)
{
    const Point at(300, 400);
    struct Case {
        int layout;
        int mode;
        Rect frame;
    };
    const Case cases[] = {
        // Box to the left: the window widens by the box and 4 while growing
        // or grown, the clock keeping its place; alone or shrinking it is the clock.
        {1, ClockView::ClockAlone, Rect(300, 400, 52, 52)},
        {1, ClockView::Growing, Rect(251, 400, 101, 52)},
        {1, ClockView::Grown, Rect(251, 400, 101, 52)},
        {1, ClockView::Shrinking, Rect(300, 400, 52, 52)},
        // Box to the right: the same widening, also to the left.
        {3, ClockView::Growing, Rect(251, 400, 101, 52)},
        // Box below: taller by the box's inner height; above: also moved down.
        {2, ClockView::Growing, Rect(300, 400, 52, 83)},
        {4, ClockView::Growing, Rect(300, 356, 52, 100)},
        {0, ClockView::Growing, Rect(300, 400, 52, 52)},
    };
    for (const Case& c : cases) {
        // The window's present size plays no part.
        const auto view = clock(Rect(0, 0, 52, 52), c.layout, c.mode);
        EXPECT_EQ(view->windowFrameForLocation(at), c.frame) << "layout " << c.layout << " mode " << c.mode;
    }
}

TEST_F(ClockViewTest, AnimationModeTransitions)
{
    struct Case {
        int current;
        int request;
        int result;
    };
    const Case cases[] = {
        {0, 1, 1}, {1, 1, 1}, {2, 1, 2}, {3, 1, 1},  // growing keeps grown
        {0, 3, 0}, {1, 3, 3}, {2, 3, 3}, {3, 3, 3},  // shrinking keeps alone
        {1, 0, 0}, {3, 2, 2}, {2, 5, 1}, {0, 7, 3}, {3, 4, 0},  // other values: their low 2 bits
    };
    ClockView view;
    for (const Case& c : cases) {
        view.setAnimationMode(c.current + 4);
        ASSERT_EQ(view.animationMode(), c.current);
        view.setAnimationMode(c.request);
        EXPECT_EQ(view.animationMode(), c.result) << c.current << " asked for " << c.request;
    }

    // The end of the window's animated resize: growing has grown, shrinking is alone.
    for (const auto& [before, after] : {std::pair{1, 2}, {3, 0}, {0, 0}, {2, 2}}) {
        view.setAnimationMode(before + 4);
        view.viewDidEndLiveResize();
        EXPECT_EQ(view.animationMode(), after) << before;
    }
}

TEST_F(ClockViewTest, TheDurationLineFollowsTheLayoutOnlyWhenSetAfterIt)
{
    ClockView view;
    view.setShouldDisplayTimeString(1);
    view.setShouldDisplayDuration(true);
    EXPECT_EQ(view.shouldDisplayTimeString(), 1);
    EXPECT_TRUE(view.shouldDisplayDuration());

    // The layout sets all four bits: set afterwards, it clears the duration line.
    view.setShouldDisplayTimeString(1);
    EXPECT_FALSE(view.shouldDisplayDuration());

    view.setShouldDisplayTimeString(9);
    EXPECT_EQ(view.shouldDisplayTimeString(), 1);
    EXPECT_TRUE(view.shouldDisplayDuration()) << "8 carries the duration line";
    view.setShouldDisplayDuration(false);
    EXPECT_EQ(view.shouldDisplayTimeString(), 1) << "the layout stays";
    view.setShouldDisplayTimeString(0);
    EXPECT_EQ(view.shouldDisplayTimeString(), 0);
}

TEST_F(ClockViewTest, ShortDurationTexts)
{
    struct Case {
        const char* what;
        CalendarDate from;
        CalendarDate to;
        QString text;
    };
    const Case cases[] = {
        {"hours and minutes", time(10, 0), time(12, 30), QStringLiteral("2h30m")},
        {"a day and hours", time(10, 0), time(13, 0, 11), QStringLiteral("1d3h")},
        {"a month and minutes", time(10, 0), CalendarDate::dateWithYear(2005, 4, 10, 10, 5, 0), QStringLiteral("1m5m")},
        {"a year and months", time(10, 0), CalendarDate::dateWithYear(2006, 5, 10, 10, 0, 0), QStringLiteral("1y2m")},
        {"the argument earlier", time(12, 30), time(10, 0), QStringLiteral("2h30m")},
        {"a calendar day of 23 hours", time(12, 0, 26), time(12, 0, 27), QStringLiteral("1d")},
        {"seconds are dropped", time(10, 0), CalendarDate::dateWithYear(2005, 3, 10, 10, 1, 59), QStringLiteral("1m")},
        {"under a minute", time(10, 0), CalendarDate::dateWithYear(2005, 3, 10, 10, 0, 59), QString()},
        {"equal dates", time(10, 0), time(10, 0), QString()},
        {"no other date", time(10, 0), CalendarDate(), QString()},
    };
    for (const Case& c : cases) {
        const QString text = ClockDateExtensions::shortDurationDescriptionForDate(c.from, c.to);
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(text.isNull(), c.text.isNull()) << c.what << ": nothing, not an empty text";
    }
}

TEST_F(ClockViewTest, HandsFadeInStepByStep)
{
    auto view = std::make_shared<ClockView>();
    view->setStart(time(9, 0), time(10, 30));
    view->setAnimationMode(ClockView::Growing);
    view->clearDirtyRect();
    view->animateStartHandle(true);
    EXPECT_TRUE(view->drawStartHandle());
    EXPECT_FALSE(view->drawEndHandle());
    EXPECT_EQ(ClockView::handleFraction(), 0.0f);

    for (float expected : {0.2f, 0.4f, 0.6f, 0.8f}) {
        view->clearDirtyRect();
        EXPECT_EQ(tick(99), 0) << "a step every 0.1 seconds";
        EXPECT_EQ(tick(1), 1);
        EXPECT_FLOAT_EQ(ClockView::handleFraction(), expected);
        EXPECT_EQ(view->dirtyRect(), view->clockRect()) << "a step redraws the face only";
    }
    // The fifth tick ends the fade, which clears the flags and the mode
    // (the hands stay on screen until the next redraw).
    view->clearDirtyRect();
    EXPECT_EQ(tick(100), 1);
    EXPECT_FLOAT_EQ(ClockView::handleFraction(), 0.8f);
    EXPECT_FALSE(view->drawStartHandle());
    EXPECT_EQ(view->animationMode(), ClockView::ClockAlone);
    EXPECT_FALSE(view->needsDisplay());
    EXPECT_EQ(tick(1000), 0) << "the fade has ended";
}

TEST_F(ClockViewTest, HandsFadeOutStepByStep)
{
    auto view = std::make_shared<ClockView>();
    view->setStart(time(9, 0), time(10, 30));
    view->animateEndHandle(false);
    EXPECT_TRUE(view->drawEndHandle());
    EXPECT_FALSE(view->drawStartHandle()) << "each flag clears the other";
    EXPECT_EQ(ClockView::handleFraction(), 0.8f) << "a fade-out starts where the hands are";

    for (float expected : {0.6f, 0.4f, 0.2f, 0.0f}) {
        EXPECT_EQ(tick(100), 1);
        EXPECT_NEAR(ClockView::handleFraction(), expected, 1e-6);
        EXPECT_TRUE(view->drawEndHandle());
    }
    EXPECT_GT(ClockView::handleFraction(), 0.0f) << "0.2 reached by subtraction lies just above it";
    EXPECT_EQ(tick(100), 1);
    EXPECT_EQ(ClockView::handleFraction(), 0.0f);
    EXPECT_FALSE(view->drawEndHandle()) << "the fifth tick hides the hands";
    EXPECT_EQ(tick(1000), 0);

    // Faded out already: nothing to fade.
    view->animateEndHandle(false);
    EXPECT_EQ(tick(1000), 0);
}

TEST_F(ClockViewTest, AFadeStartedWhileOneRunsClearsBothFlags)
{
    auto view = std::make_shared<ClockView>();
    view->setStart(time(9, 0), time(10, 30));
    view->animateStartHandle(true);
    EXPECT_EQ(tick(100), 1);
    view->setAnimationMode(ClockView::Growing);

    view->animateEndHandle(true);
    EXPECT_FALSE(view->drawEndHandle()) << "stopping the running fade cleared the flag just set";
    EXPECT_FALSE(view->drawStartHandle());
    EXPECT_EQ(view->animationMode(), ClockView::ClockAlone);
    EXPECT_EQ(ClockView::handleFraction(), 0.0f);
    EXPECT_EQ(tick(100), 1) << "the new fade runs";
    EXPECT_FLOAT_EQ(ClockView::handleFraction(), 0.2f);

    // A fade in one clock view is stopped by another.
    auto other = std::make_shared<ClockView>();
    other->hideHandle();
    EXPECT_EQ(tick(1000), 0);
    EXPECT_EQ(ClockView::handleFraction(), 0.8f);
}

TEST_F(ClockViewTest, SettingTheSameDatesDoesNotRedrawButResetsTheHands)
{
    auto view = std::make_shared<ClockView>();
    const CalendarDate start = time(9, 0), end = time(10, 30);
    view->setStart(start, end);
    view->animateStartHandle(true);
    EXPECT_EQ(tick(100), 1);
    view->clearDirtyRect();

    view->setStart(start, end);
    EXPECT_FALSE(view->needsDisplay());
    EXPECT_EQ(ClockView::handleFraction(), 0.8f);
    EXPECT_EQ(tick(1000), 0) << "the fade stopped";

    // The same moment in another zone is another date: the face shows other hours.
    view->setStart(start.withTimeZone(QTimeZone("America/New_York")), end);
    EXPECT_TRUE(view->needsDisplay());
    view->clearDirtyRect();
    view->setStart(CalendarDate(), CalendarDate());
    EXPECT_TRUE(view->needsDisplay());
    view->clearDirtyRect();
    view->setStart(CalendarDate(), CalendarDate());
    EXPECT_FALSE(view->needsDisplay()) << "no dates twice";

    // Hiding the hands redraws only when a flag was set.
    view->hideHandle();
    EXPECT_FALSE(view->needsDisplay());
    view->setDrawEndHandle(true);
    view->clearDirtyRect();
    view->hideHandle();
    EXPECT_TRUE(view->needsDisplay());
    EXPECT_FALSE(view->drawEndHandle());
}

TEST_F(ClockViewTest, RingArcsOfTheWorkedRows)
{
    using Arc = ClockView::Arc;
    struct Case {
        const char* what;
        CalendarDate start;
        CalendarDate end;
        ClockView::RingArcs arcs;
    };
    const Case cases[] = {
        {"09:00 to 10:30", time(9, 0), time(10, 30), {std::nullopt, std::nullopt, Arc{540, 630}}},
        {"02:15 to 08:00", time(2, 15), time(8, 0), {Arc{135, 360}, std::nullopt, Arc{360, 480}}},
        {"22:00 to 02:00 the next day", time(22, 0), time(2, 0, 11), {Arc{0, 120}, Arc{1320, 1440}, std::nullopt}},
        {"10:00 to 08:00 the next day", time(10, 0), time(8, 0, 11), {Arc{0, 360}, Arc{1080, 1440}, Arc{600, 480}}},
        {"0:00 to 0:00 the next day", time(0, 0), time(0, 0, 11), {Arc{0, 0}, Arc{360, 1440}, Arc{0, 1080}}},
        {"17:00 to 18:00", time(17, 0), time(18, 0), {std::nullopt, Arc{1080, 1080}, Arc{1020, 1080}}},
        {"19:30 to 23:15", time(19, 30), time(23, 15), {std::nullopt, Arc{1170, 1395}, std::nullopt}},
        {"05:00 to 23:00", time(5, 0), time(23, 0), {Arc{300, 360}, Arc{1080, 1380}, Arc{360, 1080}}},
    };
    for (const Case& c : cases) {
        const auto arcs = ClockView::ringArcs(c.start, c.end);
        EXPECT_EQ(arcs.morning, c.arcs.morning) << c.what;
        EXPECT_EQ(arcs.evening, c.arcs.evening) << c.what;
        EXPECT_EQ(arcs.day, c.arcs.day) << c.what;
    }
}

} // namespace
