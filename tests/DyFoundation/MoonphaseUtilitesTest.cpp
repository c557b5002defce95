#include "DateFixture.h"

#include "DyFoundation/MoonphaseUtilites.h"

using namespace MoonphaseUtilites;

namespace {

using MoonphaseUtilitesTest = DateFixture;

TEST_F(MoonphaseUtilitesTest, JulianDatesOfTheCalendarFields)
{
    struct Case {
        const char* moment;
        const char* zoneId;
        double julian;
    };
    const Case cases[] = {
        {"2000-01-01T12:00:00Z", "UTC", 2451545.0},
        {"1980-01-01T00:00:00Z", "UTC", 2444239.5},
        {"1582-10-15T00:00:00Z", "UTC", 2299160.5},
        {"2005-03-10T18:00:00Z", "UTC", 2453440.25},
        // The fields count, in the date's own zone.
        {"2000-01-01T12:00:00+01:00", "Europe/Berlin", 2451545.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(julianDate(at(c.moment, c.zoneId)), c.julian) << c.moment;
}

TEST_F(MoonphaseUtilitesTest, PhasesAtKnownNewFullAndQuarterMoons)
{
    struct Case {
        const char* moment;
        double phase;
        double tolerance;
    };
    const Case cases[] = {
        {"2005-01-10T12:03:00Z", 0.0, 0.01},  // new moon
        {"2005-01-17T06:57:00Z", 0.5, 0.05},  // first quarter
        {"2005-01-25T10:32:00Z", 1.0, 0.01},  // full moon
        {"2005-02-02T07:27:00Z", 0.5, 0.05},  // last quarter
        {"2012-05-06T03:35:00Z", 1.0, 0.01},  // full moon
        {"2020-03-24T09:28:00Z", 0.0, 0.01},  // new moon
    };
    for (const Case& c : cases)
        EXPECT_NEAR(moonPhase(at(c.moment, "UTC")), c.phase, c.tolerance) << c.moment;
}

TEST_F(MoonphaseUtilitesTest, NowIsReadInUtcOtherDatesByTheirWallClock)
{
    // Now is 2005-03-10 11:00 UTC.
    const CalendarDate nowInBerlin = at("2005-03-10T12:00:00+01:00");
    EXPECT_DOUBLE_EQ(moonPhase(nowInBerlin), moonPhase(at("2005-03-10T11:00:00Z", "UTC")));
    const CalendarDate laterInBerlin = at("2005-03-10T18:00:00+01:00");
    EXPECT_DOUBLE_EQ(moonPhase(laterInBerlin), moonPhase(at("2005-03-10T18:00:00Z", "UTC")));
}

TEST_F(MoonphaseUtilitesTest, PositionsStayInRangeAndNeverHang)
{
    for (double days = -20000; days <= 20000; days += 997.3) {
        const double sun = sun_position(days);
        EXPECT_GT(sun, -360.0);
        EXPECT_LT(sun, 360.0);
        EXPECT_TRUE(std::isfinite(moon_position(days, sun)));
    }
    EXPECT_TRUE(std::isnan(sun_position(std::nan(""))));
}

} // namespace
