/*
 * Checks the arithmetic between dates and points on an hour scale, in both directions, together
 * with its snapping, sizes and hour labels. The fixture makes Berlin the local zone and sizes a
 * vertical Timebar to 40 points an hour, so most expected values can be worked out as margin plus
 * hours times 40. Settings reach the scale through the process-wide user defaults, which tests
 * override for the length of a block. Some are read at each use and others are taken when the
 * layout or orientation is set, so several tests set the orientation again before they look. Zone,
 * locale and font metrics are shared state too and are put back after use.
 */
#include "daybrook/views/Timebar.h"

#include "tests/support/TestDates.h"

#include "DyFoundation/UserDefaultTimeUtilities.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/FixedFontMetrics.h"
#include "platform/ui/QtFont.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using platform::CalendarDate;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// A setting the user made, for one test.
struct UserSetting {
    // The value goes in as a volatile default and is taken out by the destructor, so the setting
    // lasts exactly as long as the enclosing block. Put a check that needs the registered value
    // outside that block.
    UserSetting(const QString& key, const QVariant& value) : key(key)
    {
        platform::UserDefaults::standard().setVolatileObject(value, key);
    }
    ~UserSetting() { platform::UserDefaults::standard().removeVolatileObjectForKey(key); }
    QString key;
};

// A window's own theme: margins top 5, bottom 5, left 2, right 3.
std::shared_ptr<CalendarLayout> gridLayout(const QString& orientation = QStringLiteral("Vertical"))
{
    // Margins are written as strings while Rows and Cols are numbers, so the layout has to read
    // numeric strings. Both orientations share one entry: a vertical scale loses 5 + 5 = 10 points
    // of height to the margins, a horizontal one 2 + 3 = 5 points of width.
    const QVariantMap margins{{"Top", "5"}, {"Bottom", "5"}, {"Left", "2"}, {"Right", "3"}};
    const QVariantMap entry{{"Rows", 1}, {"Cols", 1}, {"Margins", margins}};
    const QVariantMap own{{"Grid", QVariantMap{{"Vertical", entry}, {"Horizontal", entry}}}};
    return CalendarLayout::layoutWithDictionary(own, QStringLiteral("Grid"), orientation);
}

// Berlin is the local zone; the scale of a window 970 points high has hours
// of 40 points below a top margin of 5.
class TimebarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default zone is process-wide, so TearDown replaces it with a default-constructed one
        // and Berlin does not stay behind for other tests.
        CalendarDate::setDefaultTimeZone(QTimeZone("Europe/Berlin"));
        timebar = std::make_shared<Timebar>(gridLayout());
        // (970 - 5 - 5) / 24 = 40. The hour unit is 0 until the scale is first sized, so positions
        // mean nothing before this call. ASSERT stops the test here if the unit is wrong, as the
        // numbers in the tests build on it.
        ASSERT_EQ(timebar->updateUnitsForFrameSize(Size(100, 970)), 40);
    }
    void TearDown() override { CalendarDate::setDefaultTimeZone(QTimeZone()); }

    std::shared_ptr<Timebar> timebar;
};

// The expected y is 5 + 40 * hour + 40 / 60 * minute, taken from the wall clock and not from the
// time elapsed since midnight. At 03:30 on the spring day only two and a half hours have passed,
// yet the date stands at 5 + 120 + 20 = 145. Both 02:30 moments of the autumn day share y 105.
TEST_F(TimebarTest, ADateStandsAtItsLocalWallClockTime)
{
    struct Case {
        const char* what;
        CalendarDate date;
        double y;
    };
    const std::vector<Case> cases = {
        {"midnight is the top margin", momentIn("2005-03-10T00:00:00+01:00"), 5},
        {"10:30", momentIn("2005-03-10T10:30:00+01:00"), 425},
        {"a summer date", momentIn("2005-07-01T10:30:00+02:00"), 425},
        {"23:59 is not rounded", momentIn("2005-03-10T23:59:00+01:00"), 23 * 40 + 59 * 40.0 / 60 + 5},
        {"after the clocks went forward", momentIn("2005-03-27T03:30:00+02:00"), 145},
        {"the first 02:30 of the day the clocks go back", momentIn("2005-10-30T02:30:00+02:00"), 105},
        {"the second 02:30", momentIn("2005-10-30T02:30:00+01:00"), 105},
        {"10:30 in New York is 16:30 here", momentIn("2005-03-10T10:30:00-05:00", "America/New_York"), 665},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Point p = timebar->positionForDate(c.date);
        // A vertical scale leaves x at 0; the left margin of 2 is not added.
        EXPECT_EQ(p.x, 0);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
}

// A date of any zone stands where the local zone's offset at its moment
// puts it, the offset as the zone itself gives it: moments around the
// changes of the local zone and of the date's, under several local zones.
TEST_F(TimebarTest, DatesOfOtherZonesStandAtTheLocalZonesOffsetAtTheirMoment)
{
    // Besides Berlin and New York, Lord Howe moves its clocks by half an hour, Kolkata has a
    // half-hour offset without clock changes in these years, and UTC never changes.
    const char* ids[] = {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kolkata", "UTC"};
    const qint64 from = 1104537600000; // 2005-01-01
    const qint64 to = 1167609600000;   // 2007-01-01
    for (const char* local : ids) {
        const QTimeZone localZone(local);
        CalendarDate::setDefaultTimeZone(localZone);
        QList<qint64> moments;
        // The step is about 91.7 days and not a whole number of days, so the eight samples fall at
        // different times of day. The product exceeds the range of a 32-bit int, hence the qint64
        // factor.
        for (qint64 ms = from; ms < to; ms += qint64(1000003) * 7919)
            moments << ms;
        // Each clock change adds two moments, its last millisecond before and its first after,
        // where a wrong choice of offset would show.
        for (const char* other : ids)
            for (const auto& change : QTimeZone(other).transitions(QDateTime::fromMSecsSinceEpoch(from, Qt::UTC),
                                                                   QDateTime::fromMSecsSinceEpoch(to, Qt::UTC)))
                moments << change.atUtc.toMSecsSinceEpoch() - 1 << change.atUtc.toMSecsSinceEpoch();
        for (const char* dateZone : ids)
            for (qint64 ms : moments) {
                const CalendarDate date = CalendarDate::fromMSecsSinceEpoch(ms, QTimeZone(dateZone));
                // The difference of the two offsets moves the date so that its own hour and minute
                // fields read as local ones. For 10:30 in New York on 10 March, seen from Berlin,
                // it is 3600 + 18000 = 21600 seconds, which gives 16:30.
                const int shift =
                    localZone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)) - date.secondsFromGMT();
                const CalendarDate wall = date.dateByAddingTimeInterval(shift);
                // Hours and minutes alone enter the sum, so seconds do not move a date: a moment
                // at 01:59:59.999 stands at 01:59.
                ASSERT_FLOAT_EQ(timebar->positionForDate(date).y,
                                float(wall.minuteOfHour()) * (40.0f / 60.0f) + float(wall.hourOfDay()) * 40.0f + 5.0f)
                    << local << " " << dateZone << " " << ms;
            }
    }
}

// The way back from points to seconds after midnight. The row gives a wall-clock time, which is
// then corrected to elapsed time: row 3 is 10800 seconds on a plain day, 7200 when an hour was
// skipped and 14400 when one was repeated.
TEST_F(TimebarTest, ThePointsTimeSnappedToTheStepAndCorrectedOnDaysOfAClockChange)
{
    const CalendarDate march10 = momentIn("2005-03-10T12:00:00+01:00");
    const CalendarDate forward = momentIn("2005-03-27T12:00:00+02:00");
    const CalendarDate back = momentIn("2005-10-30T12:00:00+01:00");
    const CalendarDate newYork = momentIn("2005-03-10T12:00:00-05:00", "America/New_York");
    struct Case {
        const char* what;
        double y;
        int step;
        CalendarDate date;
        double seconds;
    };
    // A step of 0 means whole minutes without snapping. At y 433 the point lies 428 / 40 = 10.7
    // hours down, minute 642; quarters cut that to 630 (37800 seconds) and fives to 640 (38400).
    // Above the first row, y 0 is minute -7.5, which becomes -8, so minutes round down. The step
    // then cuts toward zero: -8 becomes -5 on fives and 0 on quarters.
    const std::vector<Case> cases = {
        {"10:30", 425, 0, march10, 37800},
        {"10:30 on quarters", 425, 15, march10, 37800},
        {"10:30 on fives", 425, 5, march10, 37800},
        {"10:42", 433, 0, march10, 38520},
        {"10:42 on quarters", 433, 15, march10, 37800},
        {"10:42 on fives", 433, 5, march10, 38400},
        {"row 1 on the short day", 45, 0, forward, 3600},
        {"row 3 on the short day: two hours after midnight", 125, 0, forward, 7200},
        {"row 10 on the short day", 405, 0, forward, 32400},
        {"row 2 on the long day", 85, 0, back, 7200},
        {"row 3 on the long day: four hours after midnight", 125, 0, back, 14400},
        {"row 10 on the long day", 405, 0, back, 39600},
        {"a day of another zone loses the zone difference", 425, 0, newYork, 37800 - 6 * 3600},
        {"above the first row: a negative minute", 0, 0, march10, -480},
        {"above the first row on fives: toward zero", 0, 5, march10, -300},
        {"above the first row on quarters", 0, 15, march10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(timebar->timeIntervalForPoint(Point(7, c.y), c.step, c.date), c.seconds);
    }
    // The step of the current snapping, or none.
    timebar->setGranulationType(1);
    // Type 1 snaps to five minutes. The aligned call follows it, while timeIntervalForPoint
    // without a step ignores it and keeps 10:42.
    EXPECT_EQ(timebar->alignedTimeIntervalForPoint(Point(0, 433), march10), 38400);
    EXPECT_EQ(timebar->timeIntervalForPoint(Point(0, 433), march10), 38520);
    EXPECT_EQ(timebar->startTimeIntervalForRect(Rect(0, 425, 10, 40), march10), 37800);
    // The end is read at the rect's lower edge: 425 + 40 = 465 is 11.5 hours down, 41400 seconds.
    EXPECT_EQ(timebar->endTimeIntervalForRect(Rect(0, 425, 10, 40), march10), 37800 + 3600);
}

// The snapping type selects a step of 1, 5, 15 or 60 minutes for 0 to 3, and the types outside
// that range tried here, 7 and -1, fall back to quarters. The step in points follows the hour
// unit, so a quarter of a 40-point hour is 10 points.
TEST_F(TimebarTest, SnappingTypesStepsAndPositions)
{
    struct Case {
        int type;
        int minutes;
        float points;
    };
    const std::vector<Case> steps = {{0, 1, 40.0f / 60}, {1, 5, 40.0f / 60 * 5}, {2, 15, 10},
                                     {3, 60, 40},        {7, 15, 10},            {-1, 15, 10}};
    for (const Case& c : steps) {
        SCOPED_TRACE(c.type);
        timebar->setGranulationType(c.type);
        EXPECT_EQ(timebar->granulationValue(), c.minutes);
        EXPECT_FLOAT_EQ(timebar->granulationUnit(), c.points);
    }

    struct Position {
        int type;
        double y;
        double down;   // positionForPoint
        double mouse;  // positionForMouseLocation
    };
    // positionForPoint goes down to the step at or before the point, positionForMouseLocation to
    // the nearest step plus one point. On quarters, 433 is 42.8 steps below the margin: down gives
    // 5 + 420 = 425, nearest gives 5 + 430 + 1 = 436. Halves go up, which is why 429 and 430
    // differ. At y 2, above the margin, rounding down leads to the step at -5.
    const std::vector<Position> positions = {
        {2, 433, 425, 436}, {2, 425, 425, 426}, {2, 429, 425, 426}, {2, 430, 425, 436},
        {3, 433, 405, 446}, {7, 433, 425, 436}, {2, 2, -5, 6},
    };
    for (const Position& c : positions) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.y);
        timebar->setGranulationType(c.type);
        const Point down = timebar->positionForPoint(Point(3, c.y));
        EXPECT_EQ(down, Point(3, c.down));
        EXPECT_LE(down.y, c.y) << "never forward";
        EXPECT_EQ(timebar->positionForMouseLocation(Point(3, c.y)), Point(3, c.mouse));
    }

    // Setting the orientation snaps to quarters again, also without a change.
    timebar->setGranulationType(0);
    // The scale is vertical already, so this call shows that the reset to type 2 does not depend
    // on a change. A caller that wants another snapping has to set it after the orientation or
    // layout.
    timebar->setOrientation(VerticalOrientation);
    EXPECT_EQ(timebar->granulationType(), 2);
    timebar->setGranulationType(3);
    timebar->setCalendarLayout(gridLayout());
    EXPECT_EQ(timebar->granulationType(), 2);
}

TEST_F(TimebarTest, LengthsAndFramesOfItems)
{
    const CalendarDate ten = momentIn("2005-03-10T10:00:00+01:00");
    const CalendarDate half = momentIn("2005-03-10T11:30:00+01:00");
    // With a second date the result is the length between the two and has no margin: 90 minutes
    // are 60 points.
    EXPECT_EQ(timebar->positionForDate(half, ten), Point(0, 60));
    EXPECT_EQ(timebar->positionForDate(ten, half), Point(0, -60)) << "minutes keep the sign";
    EXPECT_EQ(timebar->positionForDate(CalendarDate(), ten), Point(0, 0)) << "no date, no time";
    // The start gives y, 5 + 400, and the time between the dates gives the height. The scale
    // leaves x and width at 0, as it knows positions along its own axis alone.
    EXPECT_EQ(timebar->frameForStart(ten, half), Rect(0, 405, 0, 60));
    // 10:30 in New York is 16:30 here, for two hours.
    const CalendarDate nyStart = momentIn("2005-03-10T10:30:00-05:00", "America/New_York");
    EXPECT_EQ(timebar->frameForStart(nyStart, nyStart.dateByAddingTimeInterval(7200)), Rect(0, 665, 0, 80));
    // The night the clocks go forward: 01:00 to 04:00 lasts two hours.
    EXPECT_EQ(timebar->frameForStart(momentIn("2005-03-27T01:00:00+01:00"), momentIn("2005-03-27T04:00:00+02:00")),
              Rect(0, 45, 0, 80));

    // The rect starts at the left and top margins and runs over the shown hours, 24 * 40 = 960,
    // without the bottom margin.
    EXPECT_EQ(timebar->visibleRect(), Rect(2, 5, 0, 960));
}

TEST_F(TimebarTest, HorizontalScalesRunAlongX)
{
    Timebar across(gridLayout(QStringLiteral("Horizontal")));
    ASSERT_TRUE(across.isHorizontal());
    // Across, the left and right margins count: (725 - 5) / 24 = 30. The frame's height plays no
    // part.
    EXPECT_EQ(across.updateUnitsForFrameSize(Size(24 * 30 + 5, 50)), 30);
    const CalendarDate ten = momentIn("2005-03-10T10:00:00+01:00");
    const CalendarDate later = momentIn("2005-03-10T10:50:00+01:00");
    // 50 minutes of 30-point hours are 25 whole points, after a left margin of 2.
    EXPECT_EQ(across.positionForDate(later), Point(327, 0));
    // The length form includes the left margin here, 25 + 2 = 27, unlike the vertical one; the
    // width from frameForStart below is the bare 25.
    EXPECT_EQ(across.positionForDate(later, ten), Point(27, 0));
    EXPECT_EQ(across.frameForStart(ten, later), Rect(302, 0, 25, 0));
    // (302 - 2) / 30 is 10 hours. The y of 99 is ignored, as it lies across the scale.
    EXPECT_EQ(across.timeIntervalForPoint(Point(302, 99), ten), 36000);
    EXPECT_EQ(across.endTimeIntervalForRect(Rect(302, 0, 30, 0), ten), 39600);
    // A quarter is 7.5 points: 309 lies 40.9 steps after the margin, so it goes back to 2 + 300 =
    // 302 and keeps its y. The mouse variant neither takes the nearest step nor adds a point on a
    // horizontal scale.
    EXPECT_EQ(across.positionForPoint(Point(309, 4)), Point(302, 4));
    EXPECT_EQ(across.positionForMouseLocation(Point(309, 4)), Point(302, 4)) << "the same as positionForPoint";
}

// The content is made so long that the focus hours and one more fill the frame, and the rest is
// reached by scrolling. The hour is cut to whole points: 600 / 13 is 46. The margins are added to
// the content and not taken from the frame first.
TEST_F(TimebarTest, ContentSizesFitTheFocusHoursAndOneMore)
{
    const auto layout = gridLayout();
    // Registered: 0 to 24, focus 8 to 19: twelve hours fill the frame.
    EXPECT_EQ(Timebar::contentSizeForFrameSize(Size(300.7, 600), layout.get()), Size(300, 50 * 24 + 10));
    {
        UserSetting focusEnd(Timebar::FocusEndKey, 20);
        EXPECT_EQ(Timebar::contentSizeForFrameSize(Size(300, 600), layout.get()), Size(300, 46 * 24 + 10));
        EXPECT_EQ(timebar->focusEnd(), 20) << "read at every use";
    }
    {
        UserSetting focusStart(Timebar::FocusStartKey, 0);
        UserSetting focusEnd(Timebar::FocusEndKey, 24);
        // With the whole day in focus there is nothing to scroll to, so the frame comes back
        // unchanged, its fraction included.
        EXPECT_EQ(Timebar::contentSizeForFrameSize(Size(300.7, 600), layout.get()), Size(300.7, 600));
    }
    {
        // Start 21 lies after the registered end 19. Such a range yields no usable number of
        // hours, and the frame size is returned as it is.
        UserSetting reversed(Timebar::FocusStartKey, 21);
        EXPECT_EQ(Timebar::contentSizeForFrameSize(Size(300, 600), layout.get()), Size(300, 600));
    }
    const auto across = gridLayout(QStringLiteral("Horizontal"));
    EXPECT_EQ(Timebar::contentSizeForFrameSize(Size(600, 80), across.get()), Size(50 * 24 + 5, 80));
    // Unlike the content size, the hour unit takes the margins off the frame and divides by all
    // shown hours: 960 / 24 and 720 / 24.
    EXPECT_EQ(Timebar::hourUnitForFrameSize(Size(600, 970), layout.get()), 40);
    EXPECT_EQ(Timebar::hourUnitForFrameSize(Size(24 * 30 + 5, 970), across.get()), 30);
}

TEST_F(TimebarTest, MinimumSizesWithFixedFontMetrics)
{
    // The metrics are shared by the whole process, so the previous ones are kept and put back in
    // the last line. The checks between are EXPECTs, since a failing ASSERT would leave the
    // function before that line.
    const auto previous = platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(0.5));
    // "23" at 10 points is 10 wide and a line 10 high; "23:56 " at the
    // display size of 12 points is 36 wide.
    EXPECT_EQ(Timebar::minSizeForLayout(gridLayout().get()), Size(2 + 3 + 18 + 14 + 38, 5 + 5 + 8 * 24));
    EXPECT_EQ(Timebar::minSizeForLayout(gridLayout(QStringLiteral("Horizontal")).get()), Size(23, 12));
    {
        UserSetting start(Timebar::StartHourKey, 6);
        // The least height is 8 points for each shown hour plus the margins, so starting at 6
        // leaves 18 hours and 154 points. The static function reads the setting itself and needs
        // no Timebar.
        EXPECT_EQ(Timebar::minSizeForLayout(gridLayout().get()).height, 10 + 8 * 18);
    }
    Timebar vertical(gridLayout());
    EXPECT_EQ(vertical.legendOffset(), 14);
    Timebar across(gridLayout(QStringLiteral("Horizontal")));
    EXPECT_EQ(across.legendOffset(), 12);
    EXPECT_EQ(*vertical.legendAttributes().font, platform::QtFont::systemFontOfSize(10));
    platform::FontMetrics::setShared(previous);
}

TEST_F(TimebarTest, SettingsAreReadWhenTheLayoutIsSetAndAnEmptyScaleDividesByNothing)
{
    EXPECT_EQ(timebar->startHour(), 0);
    EXPECT_EQ(timebar->endHour(), 24);
    EXPECT_EQ(timebar->tickThickness(), 10);
    EXPECT_EQ(timebar->focusStart(), 8);
    EXPECT_EQ(timebar->focusEnd(), 19);
    {
        UserSetting start(Timebar::StartHourKey, 6);
        UserSetting end(Timebar::EndHourKey, 22);
        EXPECT_EQ(timebar->startHour(), 0) << "taken when the layout or orientation is set";
        timebar->setOrientation(VerticalOrientation);
        EXPECT_EQ(timebar->startHour(), 6);
        // Hours 6 to 22 are 16 rows: (650 - 10) / 16 = 40. The unit is not refreshed by the
        // settings alone, so the scale is sized again.
        EXPECT_EQ(timebar->updateUnitsForFrameSize(Size(100, 650)), 40);
        EXPECT_EQ(timebar->positionForDate(momentIn("2005-03-10T07:30:00+01:00")).y, 65) << "rows count from 06:00";
        EXPECT_EQ(timebar->timeIntervalForPoint(Point(0, 65), momentIn("2005-03-10T12:00:00+01:00")), 5400)
            << "seconds after the first row's start";
    }
    {
        // The start is back at its registered 0, so start and end coincide and the scale has no
        // rows. The unit becomes 0, and the conversions below must answer with 0 or the margin
        // instead of dividing by it.
        UserSetting end(Timebar::EndHourKey, 0);
        timebar->setOrientation(VerticalOrientation);
        EXPECT_EQ(timebar->updateUnitsForFrameSize(Size(100, 650)), 0) << "no hours shown";
        const CalendarDate noon = momentIn("2005-03-10T12:00:00+01:00");
        EXPECT_EQ(timebar->timeIntervalForPoint(Point(0, 300), noon), 0);
        EXPECT_EQ(timebar->positionForPoint(Point(4, 300)), Point(4, 5)) << "the margin position";
        EXPECT_EQ(timebar->positionForMouseLocation(Point(4, 300)), Point(4, 6));
        EXPECT_EQ(timebar->positionForDate(noon).y, 5);
        EXPECT_EQ(Timebar::hourUnitForFrameSize(Size(100, 650), gridLayout().get()), 0);
    }
    // Without a layout: a vertical scale without margins.
    Timebar bare;
    // A default-constructed scale shows the registered 24 hours, so 480 points give 20 an hour
    // with no margin taken off.
    EXPECT_TRUE(bare.isVertical());
    EXPECT_EQ(bare.topMargin(), 0);
    EXPECT_EQ(bare.hourUnit(), 0) << "until first sized";
    EXPECT_EQ(bare.updateUnitsForFrameSize(Size(10, 480)), 20);
}

TEST_F(TimebarTest, LegendLabelsReadTheHoursAlsoOnDaysOfAClockChange)
{
    platform::LocaleInfo::setCurrent(platform::LocaleInfo::english());
    // The format strings are cached, so the cache is emptied after the locale changes; otherwise a
    // format of the earlier locale could still be used. The end of the test does the same for the
    // next one.
    UserDefaultTimeUtilities::resetCaches();
    ASSERT_EQ(UserDefaultTimeUtilities::shortHourFormatString(), QStringLiteral("%H"));
    // A plain day, the 23-hour day and the 25-hour day. Labels built by adding hours to midnight
    // would skip or repeat one on the last two; the rows must still read 00 to 23, including 02 on
    // the day that has no 02:00.
    for (const char* today : {"2005-03-10T12:00:00+01:00", "2005-03-27T12:00:00+02:00", "2005-10-30T12:00:00+01:00"}) {
        SCOPED_TRACE(today);
        QStringList labels;
        for (int row = 0; row < 24; ++row)
            labels << timebar->labelForRow(row, momentIn(today));
        QStringList hours;
        // Pads to two digits, so 6 becomes "06" as %H writes it.
        for (int hour = 0; hour < 24; ++hour)
            hours << QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(labels, hours);
    }
    {
        UserSetting start(Timebar::StartHourKey, 6);
        timebar->setOrientation(VerticalOrientation);
        EXPECT_EQ(timebar->labelForRow(0, momentIn("2005-03-10T12:00:00+01:00")), QStringLiteral("06"));
    }
    platform::LocaleInfo::resetCurrent();
    UserDefaultTimeUtilities::resetCaches();
}

} // namespace
