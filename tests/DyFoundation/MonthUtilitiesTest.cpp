/*
 * Checks month and year arithmetic: the bounds and lengths of months and years, steps by months
 * and years, comparisons, and finding the nth weekday of a month. Two kinds of step are kept
 * apart: one rolls over into the next month when the day does not exist, the other stops at the
 * month's last day. The nth weekday is tested with a table for the edge cases and then against a
 * plain count of days over four years.
 */
#include "DateFixture.h"

#include "DyFoundation/MonthUtilities.h"
#include "DyFoundation/YearUtilities.h"

#include <QDate>

using namespace MonthUtilities;
using namespace YearUtilities;

namespace {

using MonthUtilitiesTest = DateFixture;

TEST_F(MonthUtilitiesTest, FirstAndLastOfMonthAndYear)
{
    struct Case {
        const char* date;
        const char* firstOfMonth;
        const char* lastOfMonth;
        int daysInMonth;
        const char* firstOfYear;
        const char* lastOfYear;
        int daysInYear;
    };
    // In March and October 2005 the first and last moments have different offsets, because the
    // clocks change in between. 2000 is a leap year and 1900 is not, which a plain division by 4
    // would get wrong.
    const Case cases[] = {
        {"2005-03-10T15:00:00+01:00", "2005-03-01 00:00:00 +0100", "2005-03-31 23:59:59 +0200", 31,
         "2005-01-01 00:00:00 +0100", "2005-12-31 23:59:59 +0100", 365},
        {"2004-02-29T23:59:59+01:00", "2004-02-01 00:00:00 +0100", "2004-02-29 23:59:59 +0100", 29,
         "2004-01-01 00:00:00 +0100", "2004-12-31 23:59:59 +0100", 366},
        {"2005-02-01T00:00:00+01:00", "2005-02-01 00:00:00 +0100", "2005-02-28 23:59:59 +0100", 28,
         "2005-01-01 00:00:00 +0100", "2005-12-31 23:59:59 +0100", 365},
        {"2005-10-31T12:00:00+01:00", "2005-10-01 00:00:00 +0200", "2005-10-31 23:59:59 +0100", 31,
         "2005-01-01 00:00:00 +0100", "2005-12-31 23:59:59 +0100", 365},
        {"2000-12-31T12:00:00+01:00", "2000-12-01 00:00:00 +0100", "2000-12-31 23:59:59 +0100", 31,
         "2000-01-01 00:00:00 +0100", "2000-12-31 23:59:59 +0100", 366},
        {"1900-02-15T12:00:00+01:00", "1900-02-01 00:00:00 +0100", "1900-02-28 23:59:59 +0100", 28,
         "1900-01-01 00:00:00 +0100", "1900-12-31 23:59:59 +0100", 365},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const CalendarDate date = at(c.date);
        EXPECT_EQ(text(firstOfMonth(date)), QString::fromLatin1(c.firstOfMonth));
        EXPECT_EQ(text(lastOfMonth(date)), QString::fromLatin1(c.lastOfMonth));
        EXPECT_EQ(daysInMonth(date), c.daysInMonth);
        EXPECT_EQ(text(firstOfYear(date)), QString::fromLatin1(c.firstOfYear));
        EXPECT_EQ(text(lastOfYear(date)), QString::fromLatin1(c.lastOfYear));
        EXPECT_EQ(daysInYear(date), c.daysInYear);
    }
}

TEST_F(MonthUtilitiesTest, StepsByMonthAndYearRollOver)
{
    // January 31 plus a month is February 31, three days past the 28th, hence March 3.
    EXPECT_EQ(text(nextMonth(at("2005-01-31T10:00:00+01:00"))), QStringLiteral("2005-03-03 10:00:00 +0100"));
    // The clock time is kept across the change of offset, not the number of elapsed hours.
    EXPECT_EQ(text(nextMonth(at("2005-03-15T10:00:00+01:00"))), QStringLiteral("2005-04-15 10:00:00 +0200"));
    EXPECT_EQ(text(nextYear(at("2004-02-29T10:00:00+01:00"))), QStringLiteral("2005-03-01 10:00:00 +0100"));
    EXPECT_EQ(text(lastYear(at("2004-02-29T10:00:00+01:00"))), QStringLiteral("2003-03-01 10:00:00 +0100"));
    // The day index starts at 0 and the time is cut to midnight. Index 31 in March is one past the
    // end and gives April 1.
    EXPECT_EQ(text(dateForDay(at("2005-03-10T10:00:00+01:00"), 0)), QStringLiteral("2005-03-01 00:00:00 +0100"));
    EXPECT_EQ(text(dateForDay(at("2005-03-10T10:00:00+01:00"), 30)), QStringLiteral("2005-03-31 00:00:00 +0200"));
    EXPECT_EQ(text(dateForDay(at("2005-03-10T10:00:00+01:00"), 31)), QStringLiteral("2005-04-01 00:00:00 +0200"));
}

// The counterpart to the rolling steps: a day that does not exist becomes the last day of the
// target month.
TEST_F(MonthUtilitiesTest, StepsByWholeMonthsStayInsideTheMonthTheyLandIn)
{
    struct Case {
        const char* from;
        int months;
        const char* to;
    };
    // The day is shortened only where it must be: February 29 plus 12 months gives the 28th, but
    // plus 48 months lands in a leap year and keeps the 29th. Minus 13 from January 2005 crosses
    // two year ends, to December 2003.
    for (const Case& c : std::vector<Case>{
             {"2005-01-31T10:00:00+01:00", 1, "2005-02-28 10:00:00 +0100"},
             {"2004-01-31T10:00:00+01:00", 1, "2004-02-29 10:00:00 +0100"},  // leap year
             {"2005-03-31T10:00:00+02:00", -1, "2005-02-28 10:00:00 +0100"},
             {"2004-02-29T10:00:00+01:00", 12, "2005-02-28 10:00:00 +0100"},
             {"2004-02-29T10:00:00+01:00", -12, "2003-02-28 10:00:00 +0100"},
             {"2004-02-29T10:00:00+01:00", 48, "2008-02-29 10:00:00 +0100"},
             {"2005-01-15T10:00:00+01:00", -1, "2004-12-15 10:00:00 +0100"},
             {"2005-01-15T10:00:00+01:00", -13, "2003-12-15 10:00:00 +0100"},
             {"2005-12-31T23:30:00+01:00", 2, "2006-02-28 23:30:00 +0100"},
             {"2005-03-15T10:00:00+01:00", 0, "2005-03-15 10:00:00 +0100"},
         })
        EXPECT_EQ(text(dateByAddingMonthsWithinMonth(at(c.from), c.months)), QString::fromLatin1(c.to))
            << c.from << " " << c.months;
    // An invalid date comes back invalid instead of being turned into some month.
    EXPECT_FALSE(dateByAddingMonthsWithinMonth(CalendarDate(), 1).isValid());
}

TEST_F(MonthUtilitiesTest, SameMonthAndYear)
{
    // Now is 2005-03-10.
    EXPECT_TRUE(isThisMonth(at("2005-03-31T23:59:59+02:00")));
    EXPECT_FALSE(isThisMonth(at("2005-04-01T00:00:00+02:00")));
    // The same month of another year is not the same month.
    EXPECT_FALSE(isSameMonthAs(at("2005-03-10T12:00:00+01:00"), at("2004-03-10T12:00:00+01:00")));
    EXPECT_TRUE(isSameYearAs(at("2005-01-01T00:00:00+01:00"), at("2005-12-31T23:59:59+01:00")));
    EXPECT_FALSE(isSameYearAs(at("2005-01-01T00:00:00+01:00"), at("2004-12-31T23:59:59+01:00")));
    // An invalid date matches no month.
    EXPECT_FALSE(isSameMonthAs(at("2005-01-01T00:00:00+01:00"), CalendarDate()));
}

TEST_F(MonthUtilitiesTest, NthWeekdayOfTheMonth)
{
    struct Case {
        const char* month;
        // A positive n counts from the start of the month, a negative one from its end; weekday
        // runs from 0 for Sunday to 6 for Saturday.
        int n, weekday;
        const char* expected;
    };
    // The Tuesdays of May 2005 are 3, 10, 17, 24 and 31, so n = -1 gives the 31st and n = -2 the
    // 24th. The Fridays end on the 27th; a fifth would be day 34, and 34 - 31 = 3 is June 3. n = 0
    // also lands there, one week after the last Friday.
    const Case cases[] = {
        // May 2005 has 31 days and ends on a Tuesday.
        {"2005-05-15", -1, 5, "2005-05-27 00:00:00 +0200"},
        {"2005-05-15", -1, 2, "2005-05-31 00:00:00 +0200"},
        {"2005-05-15", -2, 2, "2005-05-24 00:00:00 +0200"},
        {"2005-05-15", 1, 0, "2005-05-01 00:00:00 +0200"},
        {"2005-05-15", 1, 6, "2005-05-07 00:00:00 +0200"},
        {"2005-05-15", 2, 2, "2005-05-10 00:00:00 +0200"},
        {"2005-05-15", 5, 2, "2005-05-31 00:00:00 +0200"},
        // A fifth Friday does not exist in May 2005: it rolls into June.
        {"2005-05-15", 5, 5, "2005-06-03 00:00:00 +0200"},
        // n = 0 counts from the end: the first such weekday after the month.
        {"2005-05-15", 0, 5, "2005-06-03 00:00:00 +0200"},
        // The last Sunday of March 2005 is the day the clocks change.
        {"2005-03-10", -1, 0, "2005-03-27 00:00:00 +0100"},
    };
    for (const Case& c : cases) {
        // The result is dereferenced unchecked, so each month text in the table must parse.
        const CalendarDate date = *CalendarDate::fromDocumentText(QString::fromLatin1(c.month));
        EXPECT_EQ(text(dayOfMonthWith(date, c.n, c.weekday)), QString::fromLatin1(c.expected))
            << c.month << " n=" << c.n << " weekday=" << c.weekday;
    }
}

TEST_F(MonthUtilitiesTest, NthWeekdayAgreesWithCountingDays)
{
    // Covers the 48 months from 2003 to 2006, including the leap February of 2004.
    for (QDate month(2003, 1, 1); month < QDate(2007, 1, 1); month = month.addMonths(1)) {
        // The 17th at 09:00 is arbitrary: only the month may affect the result, and the time must
        // be gone from it.
        const CalendarDate date = CalendarDate::dateWithYear(month.year(), month.month(), 17, 9, 0, 0);
        for (int weekday = 0; weekday < 7; ++weekday) {
            QList<int> days;
            for (int day = 1; day <= month.daysInMonth(); ++day) {
                // QDate numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves
                // the others as they are.
                if (QDate(month.year(), month.month(), day).dayOfWeek() % 7 == weekday)
                    days << day;
            }
            // Stops at 4 because each weekday occurs at least four times even in a 28-day month,
            // so both list lookups stay in range.
            for (int n = 1; n <= 4; ++n) {
                const CalendarDate first = dayOfMonthWith(date, n, weekday);
                EXPECT_EQ(first.dayOfMonth(), days.at(n - 1));
                EXPECT_EQ(first.monthOfYear(), month.month());
                const CalendarDate last = dayOfMonthWith(date, -n, weekday);
                // Counts from the back: with five entries, n = 1 reads index 4 and n = 4 reads
                // index 1.
                EXPECT_EQ(last.dayOfMonth(), days.at(days.size() - n));
                EXPECT_TRUE(last.hourOfDay() == 0 && last.minuteOfHour() == 0);
            }
        }
    }
}

} // namespace
