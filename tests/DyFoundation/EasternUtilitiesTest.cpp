/*
 * Checks the computed date of Easter Sunday in two ways: against a short table of years, and year
 * by year against two separate formulas, the Gregorian one for 1900 to 2100 and the Julian one for
 * 1000 to 1582. A last test covers which year and which zone are used when a date is given instead
 * of a year.
 */
#include "DateFixture.h"

#include "DyFoundation/EasternUtilities.h"

using namespace EasternUtilities;

namespace {

using EasternUtilitiesTest = DateFixture;

struct MonthDay {
    int month;
    int day;
};

// Reference: the anonymous Gregorian computation (Meeus, Jones, Butcher).
MonthDay gregorianEaster(int year)
{
    // For 2005: a = 10, b = 20, c = 5, h = 4, l = 1, m = 0, so the sum is 119; 119 / 31 = 3 and
    // 119 % 31 + 1 = 27, March 27.
    const int a = year % 19, b = year / 100, c = year % 100;
    const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    return {(h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1};
}

// Reference: Meeus's Julian computation.
MonthDay julianEaster(int year)
{
    // For 1500: d = 27 and e = 1, so the sum is 142, which gives month 4 and day 19.
    const int a = year % 4, b = year % 7, c = year % 19;
    const int d = (19 * c + 15) % 30;
    const int e = (2 * a + 4 * b - d + 34) % 7;
    return {(d + e + 114) / 31, (d + e + 114) % 31 + 1};
}

TEST_F(EasternUtilitiesTest, KnownEasterSundays)
{
    struct Case {
        int year;
        const char* easter;
    };
    // March 22 and April 25 are the earliest and latest dates Easter can fall on in the Gregorian
    // calendar.
    const Case cases[] = {
        {2004, "2004-04-11 00:00:00"}, {2005, "2005-03-27 00:00:00"},
        {2008, "2008-03-23 00:00:00"}, {2011, "2011-04-24 00:00:00"},
        {1818, "1818-03-22 00:00:00"}, {2285, "2285-03-22 00:00:00"},
        {1943, "1943-04-25 00:00:00"}, {2038, "2038-04-25 00:00:00"},
        // Before 1583 the Julian rule, its day numbers taken as they are.
        {1500, "1500-04-19 00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(easternSundayForYear(c.year).descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d %H:%M:%S")),
                  QString::fromLatin1(c.easter))
            << c.year;
}

TEST_F(EasternUtilitiesTest, AgreesWithIndependentComputations)
{
    for (int year = 1900; year <= 2100; ++year) {
        const CalendarDate easter = easternSundayForYear(year);
        const MonthDay expected = gregorianEaster(year);
        ASSERT_EQ(easter.monthOfYear(), expected.month) << year;
        ASSERT_EQ(easter.dayOfMonth(), expected.day) << year;
        ASSERT_EQ(easter.dayOfWeek(), 0) << year;
    }
    // The weekday is left out here, as these day numbers belong to the Julian calendar.
    for (int year = 1000; year <= 1582; ++year) {
        const CalendarDate easter = easternSundayForYear(year);
        const MonthDay expected = julianEaster(year);
        ASSERT_EQ(easter.monthOfYear(), expected.month) << year;
        ASSERT_EQ(easter.dayOfMonth(), expected.day) << year;
    }
}

TEST_F(EasternUtilitiesTest, EasterOfADatesYearInTheDefaultZone)
{
    // In Berlin it is already 2006 at this moment, so the year must be read in the date's own
    // zone; only the result is in the default zone.
    const CalendarDate newYork = at("2005-12-31T23:00:00-05:00", "America/New_York");
    const CalendarDate easter = easternSunday(newYork);
    EXPECT_EQ(text(easter), QStringLiteral("2005-03-27 00:00:00 +0100"));
    EXPECT_EQ(easter.timeZone(), CalendarDate::defaultTimeZone());
}

} // namespace
