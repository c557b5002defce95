#include "DateFixture.h"

#include "DyFoundation/WeekUtilities.h"

#include <QDate>

using namespace WeekUtilities;

namespace {

using WeekUtilitiesTest = DateFixture;

TEST_F(WeekUtilitiesTest, IsoWeekNumbersAcrossYearEnds)
{
    struct Case {
        const char* day;
        int week;
    };
    const Case cases[] = {
        {"2004-12-31", 53}, {"2005-01-01", 53}, {"2005-01-02", 53}, {"2005-01-03", 1},
        {"2007-12-31", 1},  {"2008-12-29", 1},  {"2009-12-31", 53}, {"2010-01-03", 53},
        {"2010-01-04", 1},  {"2015-12-31", 53}, {"2016-01-03", 53}, {"2016-01-04", 1},
        {"2020-12-31", 53}, {"2021-01-03", 53}, {"2026-01-01", 1},  {"2027-01-01", 53},
    };
    for (const Case& c : cases) {
        const auto date = CalendarDate::fromDocumentText(QString::fromLatin1(c.day));
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(weekOfYear(*date), c.week) << c.day;
    }
}

TEST_F(WeekUtilitiesTest, WeekNumbersAgreeWithIsoForEveryDay)
{
    // Whatever the first day of the user's week, the numbering is ISO 8601.
    setWeekStart(3);
    for (QDate day(1995, 1, 1); day <= QDate(2030, 12, 31); day = day.addDays(1)) {
        const CalendarDate date = CalendarDate::dateWithYear(day.year(), day.month(), day.day(), 12, 0, 0);
        ASSERT_EQ(weekOfYear(date), day.weekNumber()) << day.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(WeekUtilitiesTest, FirstAndLastOfWeekForBothWeekStarts)
{
    struct Case {
        const char* date;
        int weekStart;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        // Sunday 2005-03-13.
        {"2005-03-13T15:00:00+01:00", 0, "2005-03-13 00:00:00 +0100", "2005-03-19 23:59:59 +0100"},
        {"2005-03-13T15:00:00+01:00", 1, "2005-03-07 00:00:00 +0100", "2005-03-13 23:59:59 +0100"},
        // Saturday 2005-03-12.
        {"2005-03-12T15:00:00+01:00", 0, "2005-03-06 00:00:00 +0100", "2005-03-12 23:59:59 +0100"},
        {"2005-03-12T15:00:00+01:00", 1, "2005-03-07 00:00:00 +0100", "2005-03-13 23:59:59 +0100"},
        // Monday 2005-03-14 00:00.
        {"2005-03-14T00:00:00+01:00", 0, "2005-03-13 00:00:00 +0100", "2005-03-19 23:59:59 +0100"},
        {"2005-03-14T00:00:00+01:00", 1, "2005-03-14 00:00:00 +0100", "2005-03-20 23:59:59 +0100"},
        // Across a year end and across the spring-forward change.
        {"2005-01-01T10:00:00+01:00", 1, "2004-12-27 00:00:00 +0100", "2005-01-02 23:59:59 +0100"},
        {"2005-03-30T10:00:00+02:00", 1, "2005-03-28 00:00:00 +0200", "2005-04-03 23:59:59 +0200"},
        {"2005-03-25T10:00:00+01:00", 1, "2005-03-21 00:00:00 +0100", "2005-03-27 23:59:59 +0200"},
        {"2005-03-25T10:00:00+01:00", 6, "2005-03-19 00:00:00 +0100", "2005-03-25 23:59:59 +0100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " week start " + std::to_string(c.weekStart));
        setWeekStart(c.weekStart);
        EXPECT_EQ(text(firstOfWeek(at(c.date))), QString::fromLatin1(c.first));
        EXPECT_EQ(text(lastOfWeek(at(c.date))), QString::fromLatin1(c.last));
    }
}

TEST_F(WeekUtilitiesTest, PositionInTheUsersWeek)
{
    struct Case {
        int weekStart, weekday, local;
    };
    const Case cases[] = {{0, 0, 0}, {0, 6, 6}, {1, 0, 6}, {1, 1, 0}, {1, 6, 5}, {6, 5, 6}, {6, 6, 0}};
    for (const Case& c : cases) {
        setWeekStart(c.weekStart);
        EXPECT_EQ(WeekStartsOnDay(), c.weekStart);
        EXPECT_EQ(localDayOfWeekDay(c.weekday), c.local) << c.weekStart << " " << c.weekday;
    }
    // Thursday 2005-03-10 with weeks from Monday.
    setWeekStart(1);
    EXPECT_EQ(localDayOfWeek(at("2005-03-10T12:00:00+01:00")), 3);
    // A stored day outside 0-6 is taken modulo 7.
    setWeekStart(9);
    EXPECT_EQ(WeekStartsOnDay(), 2);
    setWeekStart(-1);
    EXPECT_EQ(WeekStartsOnDay(), 6);
    EXPECT_EQ(localDayOfWeekDay(0), 1);
}

TEST_F(WeekUtilitiesTest, WeeksWithinMonths)
{
    struct Case {
        const char* day;
        int weekdayOfMonth;
        bool lastWeekOfMonth;
    };
    const Case cases[] = {
        {"2005-03-01", 1, false}, {"2005-03-07", 1, false}, {"2005-03-08", 2, false},
        {"2005-03-24", 4, false}, {"2005-03-25", 4, true},  {"2005-03-29", 5, true},
        {"2005-03-31", 5, true},  {"2005-02-22", 4, true},  {"2005-02-21", 3, false},
    };
    for (const Case& c : cases) {
        const CalendarDate date = *CalendarDate::fromDocumentText(QString::fromLatin1(c.day));
        EXPECT_EQ(weekdayOfMonth(date), c.weekdayOfMonth) << c.day;
        EXPECT_EQ(isLastWeekOfMonth(date), c.lastWeekOfMonth) << c.day;
    }
}

TEST_F(WeekUtilitiesTest, SameWeek)
{
    // Now is Thursday 2005-03-10.
    EXPECT_TRUE(isThisWeek(at("2005-03-07T00:00:00+01:00")));
    EXPECT_TRUE(isThisWeek(at("2005-03-13T23:59:59+01:00")));
    EXPECT_FALSE(isThisWeek(at("2005-03-14T00:00:00+01:00")));
    // Same ISO week but another month or year does not count.
    EXPECT_FALSE(isSameWeekAs(at("2005-03-31T12:00:00+02:00"), at("2005-04-01T12:00:00+02:00")));
    EXPECT_FALSE(isSameWeekAs(at("2004-12-31T12:00:00+01:00"), at("2005-01-01T12:00:00+01:00")));
    EXPECT_FALSE(isSameWeekAs(at("2005-03-10T12:00:00+01:00"), CalendarDate()));
}

} // namespace
