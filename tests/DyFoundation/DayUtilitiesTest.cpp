/*
 * Checks day arithmetic on CalendarDate: where a day starts and ends, how many days lie between
 * two dates, comparisons, overlap with ranges, and the wording for days near now. A day here is a
 * calendar day in a zone, not a block of 24 hours, so many cases sit on clock changes or one
 * second either side of midnight. The fixture fixes the default zone, the locale and the clock, on
 * which the expected texts depend. Tables feed ISO moments through at() and compare through
 * text(), which makes the UTC offset part of the result.
 */
#include "DateFixture.h"

#include "DyFoundation/DayUtilities.h"

using namespace DayUtilities;

namespace {

using DayUtilitiesTest = DateFixture;

TEST_F(DayUtilitiesTest, FirstAndLastOfDayFollowTheZonesDaylightSavingDays)
{
    struct Case {
        const char* moment;
        const char* zoneId;
        const char* first;
        const char* last;
        // Elapsed hours, which differ from 24 when the clocks change.
        int hours; // from firstOfDay to nextDay
    };
    // On 2005-03-27 Berlin moves from +0100 to +0200, so the day has 23 hours; on 2005-10-30 it
    // moves back and has 25. The moment 02:30 +01:00 is the second 02:30 of that night and must
    // still find the midnight at +0200.
    const Case cases[] = {
        {"2005-03-10T15:00:00+01:00", "Europe/Berlin", "2005-03-10 00:00:00 +0100", "2005-03-10 23:59:59 +0100", 24},
        {"2005-03-27T12:00:00+02:00", "Europe/Berlin", "2005-03-27 00:00:00 +0100", "2005-03-27 23:59:59 +0200", 23},
        {"2005-10-30T12:00:00+01:00", "Europe/Berlin", "2005-10-30 00:00:00 +0200", "2005-10-30 23:59:59 +0100", 25},
        {"2005-10-30T02:30:00+01:00", "Europe/Berlin", "2005-10-30 00:00:00 +0200", "2005-10-30 23:59:59 +0100", 25},
        {"2005-04-03T12:00:00-04:00", "America/New_York", "2005-04-03 00:00:00 -0500", "2005-04-03 23:59:59 -0400", 23},
        {"2005-10-30T12:00:00-05:00", "America/New_York", "2005-10-30 00:00:00 -0400", "2005-10-30 23:59:59 -0500", 25},
        // Where the change happens at midnight, the day starts at 01:00.
        {"2005-10-16T12:00:00-02:00", "America/Sao_Paulo", "2005-10-16 01:00:00 -0200", "2005-10-16 23:59:59 -0200", 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moment) + " " + c.zoneId);
        const CalendarDate date = at(c.moment, c.zoneId);
        EXPECT_EQ(text(firstOfDay(date)), QString::fromLatin1(c.first));
        EXPECT_EQ(text(lastOfDay(date)), QString::fromLatin1(c.last));
        EXPECT_EQ(nextDay(date).timeIntervalSinceDate(firstOfDay(date)), c.hours * 3600.0);
        // The last moment is one whole second before the next day starts, so a 23-hour day gives
        // 82800 - 1 = 82799.
        EXPECT_EQ(lastOfDay(date).timeIntervalSinceDate(firstOfDay(date)), c.hours * 3600.0 - 1);
        // One day apart whether 23, 24 or 25 hours have passed.
        EXPECT_EQ(daysSinceDate(nextDay(date), date), 1);
        // The result stays in the date's own zone and does not move to the default one.
        EXPECT_EQ(firstOfDay(date).timeZone(), date.timeZone());
    }
}

TEST_F(DayUtilitiesTest, NextAndPreviousDayAreMidnights)
{
    const CalendarDate date = at("2005-03-10T15:00:00+01:00");
    EXPECT_EQ(text(nextDay(date)), QStringLiteral("2005-03-11 00:00:00 +0100"));
    EXPECT_EQ(text(previousDay(date)), QStringLiteral("2005-03-09 00:00:00 +0100"));
    // From a midnight the step goes a full day back, here across the end of February.
    EXPECT_EQ(text(previousDay(at("2005-03-01T00:00:00+01:00"))), QStringLiteral("2005-02-28 00:00:00 +0100"));
    EXPECT_EQ(dayDuration(date), 86400.0);
    EXPECT_EQ(localDate(date).calendarFormat(), date.calendarFormat());
}

TEST_F(DayUtilitiesTest, DaysSinceCountsCalendarDays)
{
    struct Case {
        const char* date;
        const char* other;
        // Positive when date is the later of the two.
        int days;
    };
    // Time of day does not count: one second across midnight is a full day. From 2005-03-26 23:30
    // +01:00 to 2005-03-28 00:30 +02:00 only 24 hours pass, yet the answer is 2, so dividing
    // elapsed seconds by 86400 would fail.
    const Case cases[] = {
        {"2005-03-10T00:00:00+01:00", "2005-03-10T23:59:59+01:00", 0},
        {"2005-03-11T00:00:00+01:00", "2005-03-10T23:59:59+01:00", 1},
        {"2005-03-10T23:59:59+01:00", "2005-03-11T00:00:00+01:00", -1},
        {"2005-03-28T00:30:00+02:00", "2005-03-26T23:30:00+01:00", 2},
        {"2005-10-31T00:00:00+01:00", "2005-10-29T23:00:00+02:00", 2},
        {"2006-03-01T08:00:00+01:00", "2005-03-01T20:00:00+01:00", 365},
    };
    for (const Case& c : cases)
        EXPECT_EQ(daysSinceDate(at(c.date), at(c.other)), c.days) << c.date << " since " << c.other;
}

TEST_F(DayUtilitiesTest, DayComparisons)
{
    const CalendarDate other = at("2005-03-10T10:00:00+01:00");
    // This comparison looks at the time as well as the day: 12:00 is not less than or equal to
    // 10:00 on the same date.
    EXPECT_FALSE(isLessOrEqualThanDay(at("2005-03-10T12:00:00+01:00"), other));
    EXPECT_TRUE(isLessOrEqualThanDay(at("2005-03-10T09:59:59+01:00"), other));
    EXPECT_TRUE(isLessOrEqualThanDay(at("2005-03-10T10:00:00.900+01:00"), other)); // to the second
    EXPECT_TRUE(isLessOrEqualThanDay(at("2005-03-10T23:59:59+01:00")));           // against its own last second

    EXPECT_TRUE(isLessThanDay(at("2005-03-09T23:59:59+01:00"), other));
    // Unlike the comparison above, this one looks at whole days: midnight is earlier than 10:00,
    // but it is the same day and so not less.
    EXPECT_FALSE(isLessThanDay(at("2005-03-10T00:00:00+01:00"), other));
    EXPECT_FALSE(isLessThanDay(at("2005-03-11T00:00:00+01:00"), other));

    EXPECT_TRUE(isSameDay(at("2005-03-10T00:00:00+01:00"), at("2005-03-10T23:59:59+01:00")));
    EXPECT_FALSE(isSameDay(at("2005-03-10T23:59:59+01:00"), at("2005-03-11T00:00:00+01:00")));
    // Each date's day is read in its own zone.
    EXPECT_TRUE(isSameDay(at("2005-03-10T23:30:00-05:00", "America/New_York"), at("2005-03-10T08:00:00+01:00")));
    // An invalid date shares its day with no valid one.
    EXPECT_FALSE(isSameDay(other, CalendarDate()));
}

// An interval's end is exclusive: one that ends at midnight last touched the day before.
TEST_F(DayUtilitiesTest, DayAlignmentAndTheDayAnIntervalEndsOn)
{
    struct Case {
        const char* date;
        bool aligned;
        const char* endsOn;
    };
    // An aligned end becomes the previous midnight, while another end comes back unchanged, time
    // included. In the last row the step back is 23 hours, from +0200 to +0100, so subtracting
    // 86400 seconds would miss the midnight.
    const Case cases[] = {
        {"2005-03-11T00:00:00+01:00", true, "2005-03-10 00:00:00 +0100"},
        {"2005-03-11T00:00:01+01:00", false, "2005-03-11 00:00:01 +0100"},
        {"2005-03-11T12:00:00+01:00", false, "2005-03-11 12:00:00 +0100"},
        {"2005-03-28T00:00:00+02:00", true, "2005-03-27 00:00:00 +0100"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isDayAligned(at(c.date)), c.aligned) << c.date;
        EXPECT_EQ(text(endsOnDate(at(c.date))), QString::fromLatin1(c.endsOn));
    }
}

TEST_F(DayUtilitiesTest, OverlapOfASpanWithARange)
{
    struct Case {
        const char* description;
        const char* spanStart;
        const char* spanEnd;
        const char* rangeStart;
        const char* rangeEnd; // nullptr: no end
        bool overlaps;
    };
    // The two ends are not treated alike: a span that ends exactly at the range's start overlaps,
    // one that starts exactly at the range's end does not. A range without an end does not run on
    // forever: from 10:00, a span starting at 10:00:01 is already outside.
    const Case cases[] = {
        {"inside", "2005-03-10T10:30:00+01:00", "2005-03-10T10:45:00+01:00", "2005-03-10T10:00:00+01:00", "2005-03-10T11:00:00+01:00", true},
        {"touching the start", "2005-03-10T09:00:00+01:00", "2005-03-10T10:00:00+01:00", "2005-03-10T10:00:00+01:00", "2005-03-10T11:00:00+01:00", true},
        {"touching the end", "2005-03-10T11:00:00+01:00", "2005-03-10T12:00:00+01:00", "2005-03-10T10:00:00+01:00", "2005-03-10T11:00:00+01:00", false},
        {"before", "2005-03-10T08:00:00+01:00", "2005-03-10T09:59:59+01:00", "2005-03-10T10:00:00+01:00", "2005-03-10T11:00:00+01:00", false},
        {"around", "2005-03-10T08:00:00+01:00", "2005-03-10T12:00:00+01:00", "2005-03-10T10:00:00+01:00", "2005-03-10T11:00:00+01:00", true},
        {"zero-length range at the span's start", "2005-03-10T10:00:00+01:00", "2005-03-10T10:00:00+01:00", "2005-03-10T10:00:00+01:00", "2005-03-10T10:00:00+01:00", true},
        {"zero-length range after the span", "2005-03-10T09:00:00+01:00", "2005-03-10T09:59:59+01:00", "2005-03-10T10:00:00+01:00", "2005-03-10T10:00:00+01:00", false},
        {"no end, span starts there", "2005-03-10T10:00:00+01:00", "2005-03-10T10:30:00+01:00", "2005-03-10T10:00:00+01:00", nullptr, true},
        {"no end, span starts a second later", "2005-03-10T10:00:01+01:00", "2005-03-10T10:30:00+01:00", "2005-03-10T10:00:00+01:00", nullptr, false},
    };
    for (const Case& c : cases) {
        // An invalid date stands for a missing end.
        const CalendarDate end = c.rangeEnd ? at(c.rangeEnd) : CalendarDate();
        // Mind the argument order: span start, range start, range end, span end.
        EXPECT_EQ(isBetween(at(c.spanStart), at(c.rangeStart), end, at(c.spanEnd)), c.overlaps) << c.description;
    }

    // A span in another zone is compared by its wall-clock time in the range's zone.
    const CalendarDate utcStart = at("2005-03-10T10:30:00Z", "UTC");
    const CalendarDate utcEnd = at("2005-03-10T10:45:00Z", "UTC");
    // As a moment, 10:30 UTC is 11:30 in Berlin and past the range; it overlaps only because its
    // clock reading, 10:30, lies between 10:00 and 11:00.
    EXPECT_TRUE(isBetween(utcStart, at("2005-03-10T10:00:00+01:00"), at("2005-03-10T11:00:00+01:00"), utcEnd));
}

TEST_F(DayUtilitiesTest, DayAgainstARange)
{
    // The 15:00 plays no part: the form without a span end tests the whole day.
    const CalendarDate day = at("2005-03-10T15:00:00+01:00");
    struct Case {
        const char* start;
        const char* end;
        bool overlaps;
    };
    // A range that ends at the day's midnight stays outside and one second more brings it in; a
    // range that starts at 23:59:59 still counts.
    const Case cases[] = {
        {"2005-03-10T23:00:00+01:00", "2005-03-11T01:00:00+01:00", true},
        {"2005-03-09T00:00:00+01:00", "2005-03-10T00:00:00+01:00", false},
        {"2005-03-09T00:00:00+01:00", "2005-03-10T00:00:01+01:00", true},
        {"2005-03-10T23:59:59+01:00", "2005-03-12T00:00:00+01:00", true},
        {"2005-03-11T00:00:00+01:00", "2005-03-12T00:00:00+01:00", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isBetween(day, at(c.start), at(c.end)), c.overlaps) << c.start;
        // The overload taking a DyDateRange must agree with the one taking two dates.
        EXPECT_EQ(isBetweenDateRange(day, DyDateRange{at(c.start), at(c.end)}), c.overlaps) << c.start;
    }
}

TEST_F(DayUtilitiesTest, TodayYesterdayTomorrowAndTheirDescriptions)
{
    // Now is Thursday 2005-03-10 12:00 in Berlin.
    struct Case {
        const char* date;
        bool yesterday, today, tomorrow;
        const char* description;
    };
    // The days change at midnight, not 24 hours from now: 23:59:59 on March 9 is about twelve
    // hours before the fixed noon and already yesterday. Two days ahead there is no prefix.
    const Case cases[] = {
        {"2005-03-09T23:59:59+01:00", true, false, false, "Yesterday: Wednesday, March 9"},
        {"2005-03-10T00:00:00+01:00", false, true, false, "Today: Thursday, March 10"},
        {"2005-03-10T23:59:59+01:00", false, true, false, "Today: Thursday, March 10"},
        {"2005-03-11T00:00:00+01:00", false, false, true, "Tomorrow: Friday, March 11"},
        {"2005-03-12T00:00:00+01:00", false, false, false, "Saturday, March 12"},
    };
    for (const Case& c : cases) {
        const CalendarDate date = at(c.date);
        EXPECT_EQ(isYesterday(date), c.yesterday) << c.date;
        EXPECT_EQ(isToday(date), c.today) << c.date;
        EXPECT_EQ(isTomorrow(date), c.tomorrow) << c.date;
        EXPECT_EQ(dayDescriptionWithFormat(date, QStringLiteral("%A, %B %e")), QString::fromLatin1(c.description));
    }

    platform::LocaleInfo locale = platform::LocaleInfo::english();
    // Mixed case shows how the word is rewritten: the first letter stays a capital, the rest turns
    // lower case, and the second word is not capitalised. The fixture resets the locale
    // afterwards.
    locale.thisDayDesignations = {QStringLiteral("HEUTE abend")};
    platform::LocaleInfo::setCurrent(locale);
    EXPECT_EQ(dayDescriptionWithFormat(at("2005-03-10T18:00:00+01:00"), QStringLiteral("%H:%M")),
              QStringLiteral("Heute abend: 18:00"));
}

} // namespace
