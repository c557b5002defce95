#include "ClockFixture.h"

#include "tests/platform/ui/UITestSupport.h"

#include <cmath>
#include <numbers>

using platform::Color;
using platform::Rect;
using uitest::pixelIs;

namespace {

// The 52-point clock: face (2, 2, 48, 48) around (26, 26), ticks 7 long, the
// night ring's stroke at radius 8 and the day ring's at 14, each 6 wide.
constexpr double NightRadius = 8;
constexpr double DayRadius = 14;

// Light theme over white.
const Color Face = Color::whiteColor();
const Color Night = Color::white(1 - 0.4 * 2 / 3.0);  // dark grey at 0.4
const Color Day = Color::white(1 - 0.4 / 3.0);        // light grey at 0.4
const Color Hand = Color::white(0.2);                 // black at 0.8
// Dark theme over white.
const Color DarkFace = Color::white(1 / 3.0);                      // black at 0.6666
const Color DarkNight = Color::white(1 / 3.0 + 0.8 * (0.5 - 1 / 3.0)); // grey at 0.8
const Color DarkDay = Color::white(1 / 3.0 + 0.6 * 2 / 3.0);       // white at 0.6
const Color DarkHand = Color::white(1 / 3.0 + 0.8 * 2 / 3.0);      // white at 0.8

class ClockViewDrawingTest : public ClockFixture {
protected:
    struct Probe {
        double minutes;  // the time on the 12-hour dial
        double radius;
        Color color;
    };

    std::shared_ptr<ClockView> clock(const CalendarDate& start, const CalendarDate& end, const Rect& bounds = Rect(0, 0, 52, 52))
    {
        auto view = std::make_shared<ClockView>(bounds);
        view->hideHandle(); // the hands at full opacity
        view->setStart(start, end);
        return view;
    }

    static QImage render(ClockView& view, const QString& name, const Color& background = Color::whiteColor())
    {
        const QImage image = view.renderToImage(view.bounds(), 1.0, background);
        uitest::savePNG(image, name);
        return image;
    }

    // The pixel under the point of the dial at the time and radius, around centre.
    static void expectRings(const QImage& image, const std::vector<Probe>& probes, double cx = 26, double cy = 26)
    {
        for (const Probe& p : probes) {
            const double a = (p.minutes * 0.5 - 90) * std::numbers::pi / 180;
            const int x = int(std::floor(cx + p.radius * std::cos(a)));
            const int y = int(std::floor(cy + p.radius * std::sin(a)));
            EXPECT_TRUE(pixelIs(image, x, y, p.color, 3)) << "at minute " << p.minutes << ", radius " << p.radius;
        }
    }

    // Pixels of a part of the image that are not of the colour.
    static int pixelsNotOf(const QImage& image, const QRect& area, const Color& color)
    {
        int other = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                other += !pixelIs(image, x, y, color, 1);
        return other;
    }

    // Pixels darker than grey 150 in a part of the image.
    static int darkPixels(const QImage& image, const QRect& area)
    {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 150;
        return dark;
    }
};

TEST_F(ClockViewDrawingTest, TheWorkedRowsOfTheRingArcs)
{
    struct Row {
        const char* name;
        CalendarDate start;
        CalendarDate end;
        std::vector<Probe> probes;
    };
    const Row rows[] = {
        // The day arc 540 to 630 alone.
        {"clock-0900-1030", time(9, 0), time(10, 30),
         {{585, DayRadius, Day}, {450, DayRadius, Face}, {660, DayRadius, Face}, {585, NightRadius, Face}, {100, NightRadius, Face}}},
        // The morning arc 135 to 360, the day arc 360 to 480.
        {"clock-0215-0800", time(2, 15), time(8, 0),
         {{240, NightRadius, Night}, {100, NightRadius, Face}, {420, NightRadius, Face},
          {420, DayRadius, Day}, {300, DayRadius, Face}, {520, DayRadius, Face}}},
        // The morning arc 0 to 120, the evening arc 1320 to 1440; no day arc.
        {"clock-2200-0200", time(22, 0), time(2, 0, 11),
         {{60, NightRadius, Night}, {1380, NightRadius, Night}, {200, NightRadius, Face}, {1260, NightRadius, Face},
          {60, DayRadius, Face}, {1380, DayRadius, Face}}},
        // The night ring closed (0 to 360 and 1080 to 1440); the day arc from
        // 10 o'clock round to 8 o'clock, a gap between 8 and 10.
        {"clock-1000-0800", time(10, 0), time(8, 0, 11),
         {{100, NightRadius, Night}, {500, NightRadius, Night}, {1000, NightRadius, Night}, {1250, NightRadius, Night},
          {700, DayRadius, Day}, {60, DayRadius, Day}, {400, DayRadius, Day}, {510, DayRadius, Face}, {570, DayRadius, Face}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto view = clock(row.start, row.end);
        expectRings(render(*view, QString::fromLatin1(row.name)), row.probes);
    }
}

TEST_F(ClockViewDrawingTest, TwentyFourHoursCloseBothRingsAndAnHourBeforeSixHasNoEveningArc)
{
    auto whole = clock(time(0, 0), time(0, 0, 11));
    expectRings(render(*whole, QStringLiteral("clock-0000-0000")),
                {{100, NightRadius, Night}, {500, NightRadius, Night}, {1000, NightRadius, Night},
                 {100, DayRadius, Day}, {500, DayRadius, Day}, {1000, DayRadius, Day}});

    // 17:00 to 18:00: the day arc from 5 to 6 o'clock; the evening arc has no length.
    auto hour = clock(time(17, 0), time(18, 0));
    expectRings(render(*hour, QStringLiteral("clock-1700-1800")),
                {{1050, DayRadius, Day}, {1000, DayRadius, Face}, {1100, DayRadius, Face},
                 {1050, NightRadius, Face}, {1100, NightRadius, Face}});
}

TEST_F(ClockViewDrawingTest, HandsWithoutDatesPointAtTwelve)
{
    auto view = clock(CalendarDate(), CalendarDate());
    QImage image = render(*view, QStringLiteral("clock-no-dates"));
    EXPECT_TRUE(pixelIs(image, 25, 18, Face, 3)) << "no flag, no hands";
    expectRings(image, {{100, NightRadius, Face}, {100, DayRadius, Face}});

    view->setDrawStartHandle(true);
    image = render(*view, QStringLiteral("clock-no-dates-hands"));
    EXPECT_TRUE(pixelIs(image, 25, 18, Color::white(0.04), 3)) << "both hands up from the centre, over each other";
    EXPECT_LT(qGray(image.pixel(25, 12)), 80) << "the minute hand is the longer";
    EXPECT_TRUE(pixelIs(image, 18, 25, Face, 3)) << "nothing towards 9 o'clock";
    expectRings(image, {{100, NightRadius, Face}, {100, DayRadius, Face}});
}

TEST_F(ClockViewDrawingTest, AStartAloneShowsItsHandsAndItsTimeWithoutRings)
{
    auto view = clock(time(9, 0), CalendarDate(), Rect(0, 0, 101, 52));
    view->setShouldDisplayTimeString(1);
    view->setShouldDisplayDuration(true);
    ASSERT_EQ(view->clockRect(), Rect(51, 2, 48, 48));
    ASSERT_EQ(view->stringRect(), Rect(2, 2, 45, 12));
    const QImage image = render(*view, QStringLiteral("clock-start-only"), Color::white(0.5));
    const Color face = Color::white(0.5 + 0.95 * 0.5);
    // 09:00: the hour hand towards 9 o'clock, the minute hand up.
    EXPECT_TRUE(pixelIs(image, 75 - 8, 25, Color::white(0.2 * face.redComponent()), 3)) << "hour hand";
    EXPECT_TRUE(pixelIs(image, 74, 26 - 12, Color::white(0.2 * face.redComponent()), 3)) << "minute hand";
    EXPECT_TRUE(pixelIs(image, 75 + 8, 25, face, 3)) << "no hand towards 3 o'clock";
    expectRings(image, {{100, NightRadius, face}, {585, DayRadius, face}}, 75, 26);
    EXPECT_GT(darkPixels(image, QRect(3, 3, 43, 10)), 10) << "the start time in the box";
    EXPECT_EQ(pixelsNotOf(image, QRect(0, 16, 48, 36), Color::white(0.5)), 0) << "nothing below the box";
}

TEST_F(ClockViewDrawingTest, TheDarkTheme)
{
    setDarkTheme(true);
    auto view = clock(time(9, 0), time(10, 30));
    view->setDrawStartHandle(true);
    const QImage image = render(*view, QStringLiteral("clock-0900-1030-dark"));
    expectRings(image, {{585, DayRadius, DarkDay}, {450, DayRadius, DarkFace}, {100, NightRadius, DarkFace}});
    // 09:00: the hour hand points at 9, the minute hand at 12.
    EXPECT_TRUE(pixelIs(image, 18, 25, DarkHand, 3));
    EXPECT_GT(qGray(image.pixel(25, 12)), 200);

    auto night = clock(time(22, 0), time(2, 0, 11));
    expectRings(render(*night, QStringLiteral("clock-2200-0200-dark")), {{60, NightRadius, DarkNight}, {60, DayRadius, DarkFace}});
}

TEST_F(ClockViewDrawingTest, TheTimeBoxWithItsDurationLine)
{
    auto view = clock(time(9, 0), time(10, 30), Rect(0, 0, 101, 52));
    view->setShouldDisplayTimeString(1);
    view->setShouldDisplayDuration(true);
    ASSERT_EQ(view->stringRect(), Rect(2, 2, 45, 31));
    const QImage image = render(*view, QStringLiteral("clock-time-box"), Color::white(0.5));
    const Color box = Color::white(0.5 + 0.85 * 0.5);

    EXPECT_TRUE(pixelIs(image, 4, 12, box, 3)) << "the box's fill";
    EXPECT_TRUE(pixelIs(image, 2, 40, Color::white(0.5), 3)) << "below the box";
    EXPECT_TRUE(pixelIs(image, 50, 40, Color::white(0.5), 3)) << "between box and clock";
    EXPECT_GT(darkPixels(image, QRect(3, 3, 43, 18)), 20) << "the two times";
    EXPECT_GT(darkPixels(image, QRect(3, 23, 43, 9)), 5) << "the duration under them";
    // The separator at y 22.5 from x 8 to 41, over the box's fill.
    EXPECT_LT(qGray(image.pixel(9, 22)), qGray(image.pixel(9, 18)) - 8) << "the separator";
    EXPECT_EQ(qGray(image.pixel(6, 22)), qGray(image.pixel(6, 18))) << "the separator starts 6 in";
    const double face = 0.5 + 0.95 * 0.5;
    expectRings(image, {{585, DayRadius, Color::white(face - 0.4 * (face - 2 / 3.0))}}, 75, 26);
}

TEST_F(ClockViewDrawingTest, ATimeTextWiderThanTheBoxIsLeftOut)
{
    // A view too narrow for the box: 14 wide inside, the text measures 25.
    auto view = clock(time(9, 0), time(10, 30), Rect(0, 0, 70, 52));
    view->setShouldDisplayTimeString(1);
    view->setShouldDisplayDuration(true);
    ASSERT_EQ(view->stringRect(), Rect(2, 2, 14, 31));
    const QImage image = render(*view, QStringLiteral("clock-narrow-box"), Color::white(0.5));
    const Color box = Color::white(0.5 + 0.85 * 0.5);
    EXPECT_TRUE(pixelIs(image, 5, 12, box, 3)) << "the box is drawn";
    EXPECT_EQ(darkPixels(image, QRect(3, 3, 12, 18)), 0) << "without the times";
    EXPECT_GT(darkPixels(image, QRect(3, 23, 12, 9)), 0) << "the duration still is";
    EXPECT_LT(qGray(image.pixel(9, 22)), qGray(image.pixel(9, 18)) - 8) << "and the separator";
}

} // namespace
