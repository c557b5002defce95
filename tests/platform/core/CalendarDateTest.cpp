/*
 * Pins a date type that joins a moment, a time zone and the format it is written in: its calendar
 * fields, its arithmetic, and its way into text and back. Many tests are tables of inputs and
 * expected results, run in a loop that names the failing row. Two process-wide settings steer the
 * outcome, the current locale and the default time zone. The fixture sets them to English and
 * Berlin and puts the locale back afterwards, while nested scopes change the zone for a few lines.
 * The last tests turn to the locale's own names, formats and field order.
 */
#include "platform/core/CalendarDate.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/Log.h"
#include "support/TestDates.h"

#include <gtest/gtest.h>

#include <random>

using platform::CalendarDate;
using platform::DefaultTimeZoneScope;
using platform::LocaleInfo;

namespace {

// Writes the offset beside the wall clock, so comparing texts in this format compares the moment
// too, to the second.
const char* const Full = "%Y-%m-%d %H:%M:%S %z";

// An id the zone database does not know gives an invalid zone, not an error.
QTimeZone zone(const char* id)
{
    return QTimeZone(QByteArray(id));
}

// The offset in the text fixes the moment, the zone decides how it is seen: 23:30 UTC on 31
// December is 00:30 on 1 January in Berlin.
CalendarDate at(const char* iso, const char* zoneId = "Europe/Berlin") { return momentIn(iso, zoneId); }

// Shows the moment free of the date's own zone and format, for checks that must depend on neither.
QString utc(const CalendarDate& date)
{
    return date.toUTC().toString(Qt::ISODate);
}

class CalendarDateTest : public ::testing::Test {
protected:
    // The expected texts hold English names and AM or PM, so the machine's own locale must not
    // show through.
    CalendarDateTest() { LocaleInfo::setCurrent(LocaleInfo::english()); }
    ~CalendarDateTest() override { LocaleInfo::resetCurrent(); }

    // Lasts for the whole test. A further scope inside a test takes over until it ends, and then
    // this zone is the default again.
    DefaultTimeZoneScope m_defaultZone{"Europe/Berlin"};
};

TEST_F(CalendarDateTest, CalendarFieldsInTheDatesZone)
{
    struct Case {
        const char* iso;
        const char* zoneId;
        // Weekdays have Monday as 1 and Saturday as 6. Days of the common era start with 1 on
        // 0001-01-01: the 2004 years before 2005 have 2004 * 365 days and 486 leap days, 731946
        // together, so 2005-01-01 is day 731947.
        int year, month, day, hour, weekday, dayOfYear, dayOfCommonEra;
    };
    // The Gregorian rules hold for early dates as well. 1582-10-15 is day 288 of its year, 273
    // days up to the end of September plus 15, with no days dropped in between.
    const Case cases[] = {
        {"2005-01-01T12:00:00Z", "UTC", 2005, 1, 1, 12, 6, 1, 731947},
        {"0001-01-01T00:00:00Z", "UTC", 1, 1, 1, 0, 1, 1, 1},
        {"2004-12-31T23:30:00Z", "UTC", 2004, 12, 31, 23, 5, 366, 731946},
        // The same moment is already the next day in Berlin.
        {"2004-12-31T23:30:00Z", "Europe/Berlin", 2005, 1, 1, 0, 6, 1, 731947},
        {"2000-02-29T08:00:00Z", "America/New_York", 2000, 2, 29, 3, 2, 60, 730179},
        {"1582-10-15T00:00:00Z", "UTC", 1582, 10, 15, 0, 5, 288, 577736},
        {"1969-12-31T23:59:59Z", "UTC", 1969, 12, 31, 23, 3, 365, 719162},
    };
    for (const Case& c : cases) {
        const CalendarDate date = at(c.iso, c.zoneId);
        SCOPED_TRACE(c.iso);
        EXPECT_EQ(date.yearOfCommonEra(), c.year);
        EXPECT_EQ(date.monthOfYear(), c.month);
        EXPECT_EQ(date.dayOfMonth(), c.day);
        EXPECT_EQ(date.hourOfDay(), c.hour);
        EXPECT_EQ(date.dayOfWeek(), c.weekday);
        EXPECT_EQ(date.dayOfYear(), c.dayOfYear);
        EXPECT_EQ(date.dayOfCommonEra(), c.dayOfCommonEra);
    }
}

TEST_F(CalendarDateTest, FieldsOutOfRangeAreNormalised)
{
    struct Case {
        int year, month, day, hour, minute, second;
        const char* expected;
    };
    // A field past its end carries into the next larger one, and zero or less borrows from it: 32
    // March is 1 April, month 0 is the December before, day 0 the last day of the month before.
    // The offset is that of the resulting day, hence +0200 in April.
    const Case cases[] = {
        {2005, 3, 32, 0, 0, 0, "2005-04-01 00:00:00 +0200"},
        {2005, 13, 1, 0, 0, 0, "2006-01-01 00:00:00 +0100"},
        {2005, 0, 1, 0, 0, 0, "2004-12-01 00:00:00 +0100"},
        {2005, 3, 0, 0, 0, 0, "2005-02-28 00:00:00 +0100"},
        {2005, 2, 29, 0, 0, 0, "2005-03-01 00:00:00 +0100"},
        {2005, 1, 1, 24, 0, 0, "2005-01-02 00:00:00 +0100"},
        {2005, 1, 1, 0, 0, -1, "2004-12-31 23:59:59 +0100"},
        {2005, 1, 1, 0, 90, 0, "2005-01-01 01:30:00 +0100"},
    };
    for (const Case& c : cases) {
        // No zone is passed, so the dates take the fixture's default, and the format they get by
        // default writes the offset.
        EXPECT_EQ(CalendarDate::dateWithYear(c.year, c.month, c.day, c.hour, c.minute, c.second).description(),
                  QString::fromLatin1(c.expected));
    }
}

TEST_F(CalendarDateTest, AddingCalendarUnitsRollsOverAndKeepsTheWallClock)
{
    struct Case {
        const char* start;
        const char* zoneId;
        int years, months, days, hours, minutes, seconds;
        const char* expected;
        qint64 elapsedSeconds; // -1: not checked
    };
    // Months and years change their own number and keep the day; a day the new month lacks then
    // runs over. 31 January 2005 plus a month is 31 February, three days past the 28th, so 3
    // March; in the leap year 2004 it is 2 March. 29 February plus a year becomes 1 March in the
    // same way.
    const Case cases[] = {
        {"2005-01-31T10:00:00+01:00", "Europe/Berlin", 0, 1, 0, 0, 0, 0, "2005-03-03 10:00:00 +0100", -1},
        {"2004-01-31T10:00:00+01:00", "Europe/Berlin", 0, 1, 0, 0, 0, 0, "2004-03-02 10:00:00 +0100", -1},
        {"2005-03-31T10:00:00+02:00", "Europe/Berlin", 0, -1, 0, 0, 0, 0, "2005-03-03 10:00:00 +0100", -1},
        {"2004-02-29T10:00:00+01:00", "Europe/Berlin", 1, 0, 0, 0, 0, 0, "2005-03-01 10:00:00 +0100", -1},
        {"2004-02-29T10:00:00+01:00", "Europe/Berlin", -1, 0, 0, 0, 0, 0, "2003-03-01 10:00:00 +0100", -1},
        {"2005-01-15T10:00:00+01:00", "Europe/Berlin", 0, 13, 0, 0, 0, 0, "2006-02-15 10:00:00 +0100", -1},
        {"2005-01-15T10:00:00+01:00", "Europe/Berlin", 0, -13, 0, 0, 0, 0, "2003-12-15 10:00:00 +0100", -1},
        {"2005-03-01T10:00:00+01:00", "Europe/Berlin", 0, 0, 31, 0, 0, 0, "2005-04-01 10:00:00 +0200", -1},
        {"2005-12-31T23:59:59+01:00", "Europe/Berlin", 0, 0, 0, 0, 0, 1, "2006-01-01 00:00:00 +0100", 1},
        {"2005-01-01T00:00:00+01:00", "Europe/Berlin", 0, 0, 0, 0, 0, -1, "2004-12-31 23:59:59 +0100", -1},
        {"2005-01-31T23:00:00+01:00", "Europe/Berlin", 0, 1, 0, 2, 0, 0, "2005-03-04 01:00:00 +0100", -1},
        // Whole days keep the wall-clock time across daylight-saving changes.
        {"2005-03-26T10:00:00+01:00", "Europe/Berlin", 0, 0, 1, 0, 0, 0, "2005-03-27 10:00:00 +0200", 23 * 3600},
        {"2005-10-29T10:00:00+02:00", "Europe/Berlin", 0, 0, 1, 0, 0, 0, "2005-10-30 10:00:00 +0100", 25 * 3600},
        {"2005-10-29T09:00:00-04:00", "America/New_York", 0, 0, 1, 0, 0, 0, "2005-10-30 09:00:00 -0500", 25 * 3600},
        // A wall-clock time the spring-forward change skips moves forward by the gap.
        {"2005-03-26T02:30:00+01:00", "Europe/Berlin", 0, 0, 1, 0, 0, 0, "2005-03-27 03:30:00 +0200", 24 * 3600},
        {"2005-03-27T01:30:00+01:00", "Europe/Berlin", 0, 0, 0, 1, 0, 0, "2005-03-27 03:30:00 +0200", 3600},
        {"2005-04-02T02:30:00-05:00", "America/New_York", 0, 0, 1, 0, 0, 0, "2005-04-03 03:30:00 -0400", 24 * 3600},
        // A repeated wall-clock time keeps the offset of the date it comes from.
        {"2005-10-30T02:30:00+02:00", "Europe/Berlin", 0, 0, 0, 0, 1, 0, "2005-10-30 02:31:00 +0200", 60},
        {"2005-10-30T02:30:00+01:00", "Europe/Berlin", 0, 0, 0, 0, 1, 0, "2005-10-30 02:31:00 +0100", 60},
        {"2005-10-30T01:30:00+02:00", "Europe/Berlin", 0, 0, 0, 1, 0, 0, "2005-10-30 02:30:00 +0200", 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const CalendarDate start = at(c.start, c.zoneId);
        // Calendar units come before the time of day: 31 January 23:00 plus one month and two
        // hours goes to 3 March 23:00 and then to 4 March 01:00. The hours first would lead to 1
        // March.
        const CalendarDate result = start.dateByAddingYears(c.years, c.months, c.days, c.hours, c.minutes, c.seconds);
        EXPECT_EQ(result.descriptionWithCalendarFormat(QString::fromLatin1(Full)), QString::fromLatin1(c.expected));
        EXPECT_EQ(result.timeZone(), start.timeZone());
        // The real time that passed tells what the wall clock hides: from 10:00 to 10:00 across
        // the spring change is 23 hours, and across the autumn one 25.
        if (c.elapsedSeconds >= 0) {
            EXPECT_EQ(result.timeIntervalSinceDate(start), double(c.elapsedSeconds));
        }
    }
}

TEST_F(CalendarDateTest, ArithmeticBeyondTheCalendarGivesNoDate)
{
    const CalendarDate date = CalendarDate::dateWithYear(2005, 1, 1, 0, 0, 0);
    EXPECT_FALSE(date.dateByAddingYears(INT_MAX, 0, 0, 0, 0, 0).isValid());
    EXPECT_FALSE(date.dateByAddingYears(0, INT_MIN, 0, 0, 0, 0).isValid());
    // The sum goes far beyond an int: INT_MAX hours alone are about 7.7 trillion seconds, or some
    // 245,000 years. It has to end as no date and not wrap round into a plausible one.
    EXPECT_FALSE(date.dateByAddingYears(0, 0, 0, INT_MAX, INT_MAX, INT_MAX).isValid());
    // A large count that stays within the calendar works: a hundred years of 365 days and 24 leap
    // days, as 2100 is not a leap year, make 36524 days.
    EXPECT_EQ(date.dateByAddingYears(0, 0, 36524, 0, 0, 0).description(), QStringLiteral("2105-01-01 00:00:00 +0100"));
    // An invalid date stays invalid, whatever is added to it.
    EXPECT_FALSE(CalendarDate().dateByAddingYears(0, 0, 1, 0, 0, 0).isValid());
}

TEST_F(CalendarDateTest, DifferenceInCalendarUnits)
{
    using D = CalendarDate::Difference;
    struct Case {
        const char* from;
        const char* to;
        // A unit left out passes its share to the smaller ones asked for: in minutes and seconds
        // an hour and a half is 90 minutes, and in days alone January and February 2005 are 31 +
        // 28 = 59.
        int units;
        D expected;
    };
    // Each unit, from the largest down, is taken as often as it fits without passing the later
    // date. From 31 January a month leads to 3 March, so up to 2 March there are 0 months and 30
    // days. From 29 February 2004 10:00 a year would reach 1 March 10:00, an hour too far; 11
    // months lead to 29 January, 30 days to 28 February, and 23 hours to 1 March 09:00.
    const Case cases[] = {
        {"2005-01-31T10:00:00+01:00", "2005-03-03T10:00:00+01:00", CalendarDate::AllUnits, {0, 1, 0, 0, 0, 0}},
        {"2005-01-31T10:00:00+01:00", "2005-03-02T10:00:00+01:00", CalendarDate::AllUnits, {0, 0, 30, 0, 0, 0}},
        {"2004-02-29T10:00:00+01:00", "2005-03-01T09:00:00+01:00", CalendarDate::AllUnits, {0, 11, 30, 23, 0, 0}},
        {"2005-03-01T09:00:00+01:00", "2004-02-29T10:00:00+01:00", CalendarDate::AllUnits, {0, -11, -30, -23, 0, 0}},
        {"2003-05-10T08:15:10+02:00", "2005-07-12T09:20:40+02:00", CalendarDate::AllUnits, {2, 2, 2, 1, 5, 30}},
        {"2005-03-26T12:00:00+01:00", "2005-03-27T12:00:00+02:00", CalendarDate::AllUnits, {0, 0, 1, 0, 0, 0}},
        {"2005-01-01T00:00:00+01:00", "2005-03-01T00:00:00+01:00", CalendarDate::Days, {0, 0, 59, 0, 0, 0}},
        {"2005-01-01T00:00:00+01:00", "2005-01-01T01:30:00+01:00", CalendarDate::Minutes | CalendarDate::Seconds,
         {0, 0, 0, 0, 90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // Swapping the dates turns the signs of the forward result. Counting back from the later
        // date would differ: 11 months before 1 March 2005 is 1 April 2004, and from there it is
        // 31 days and 23 hours, not 30 and 23.
        const D d = at(c.to).differenceSince(at(c.from), c.units);
        EXPECT_EQ(d, c.expected) << d.years << " " << d.months << " " << d.days << " " << d.hours << " "
                                 << d.minutes << " " << d.seconds;
    }
}

TEST_F(CalendarDateTest, EveryDirectiveIsWritten)
{
    // The month, day, hour, minute, second and milliseconds all begin with a zero, so padded and
    // unpadded directives give different texts. The day of the year is 31 + 28 + 7 = 66.
    const CalendarDate morning = at("2005-03-07T09:05:03.042+01:00");
    const LocaleInfo german = LocaleInfo::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* format;
        const char* expected;
    };
    // A letter that is no directive and a lone percent sign at the end are written as they stand,
    // while a doubled sign gives one.
    const Case cases[] = {
        {"%Y", "2005"}, {"%y", "05"}, {"%m", "03"}, {"%1m", "3"}, {"%d", "07"}, {"%1d", "7"}, {"%e", "7"},
        {"%j", "066"}, {"%w", "1"}, {"%H", "09"}, {"%1H", "9"}, {"%I", "09"}, {"%1I", "9"}, {"%M", "05"},
        {"%1M", "5"}, {"%S", "03"}, {"%F", "042"}, {"%p", "AM"}, {"%A", "Monday"}, {"%a", "Mon"},
        {"%B", "March"}, {"%b", "Mar"}, {"%Z", "Europe/Berlin"}, {"%z", "+0100"}, {"%%", "%"},
        {"%x", "Monday, March 7, 2005"}, {"%X", "09:05:03"}, {"%c", "09:05:03 Monday, March 7, 2005"},
        {"%q", "%q"}, {"100%", "100%"},
        {"%A, the %e. of %B %Y, at %H:%M:%S%p", "Monday, the 7. of March 2005, at 09:05:03AM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(morning.descriptionWithCalendarFormat(QString::fromLatin1(c.format)), QString::fromLatin1(c.expected))
            << c.format;

    // The locale passed in serves this call alone; the current one is still English.
    EXPECT_EQ(morning.descriptionWithCalendarFormat(QStringLiteral("%A %e. %B"), &german), QStringLiteral("Montag 7. März"));

    struct Hour {
        int hour;
        const char* expected;
    };
    // The twelve-hour clock has no zero: midnight is 12 AM and noon 12 PM, so the hour is not
    // simply the remainder by 12.
    for (const Hour& h : {Hour{0, "12 AM 00"}, Hour{11, "11 AM 11"}, Hour{12, "12 PM 12"}, Hour{23, "11 PM 23"}}) {
        const CalendarDate date = CalendarDate::dateWithYear(2005, 3, 7, h.hour, 0, 0);
        EXPECT_EQ(date.descriptionWithCalendarFormat(QStringLiteral("%I %p %H")), QString::fromLatin1(h.expected));
    }
}

TEST_F(CalendarDateTest, WrittenTextsReadBackToTheSameMoment)
{
    // Each format fixes a full day and time, if by different fields: the day of the year with the
    // year does what month and day do, and a twelve-hour time brings its AM or PM along.
    const char* const formats[] = {
        "%Y-%m-%d %H:%M:%S %Z",
        "%Y-%m-%d %H:%M:%S %z",
        "%Y%m%dT%H%M%S",
        "%A, %e. %B %Y %1I:%M:%S.%F %p",
        "%a %b %1d %y %1H.%1M.%1S %z",
        "%j %Y %H:%M:%S",
        "%c",
        "%d/%1m/%Y %I:%M:%S %p %Z",
        "%%%Y-%m-%d%%%H:%M:%S",
    };
    // The years lie between 1950 and 2049, the span two-digit years are read into, because one of
    // the formats writes the year with two digits.
    const CalendarDate dates[] = {
        at("2005-03-07T09:05:03+01:00"),
        at("2004-12-31T23:59:58+01:00"),
        at("2005-07-01T12:30:00.250-04:00", "America/New_York"),
        at("1999-01-01T00:00:00Z", "UTC"),
    };
    for (const char* format : formats) {
        for (const CalendarDate& date : dates) {
            const QString fmt = QString::fromLatin1(format);
            const QString text = date.descriptionWithCalendarFormat(fmt);
            SCOPED_TRACE((fmt + QStringLiteral(" -> ") + text).toStdString());
            // Texts without a zone are read in the date's own zone.
            const auto read = CalendarDate::dateWithString(text, fmt, date.timeZone());
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->descriptionWithCalendarFormat(fmt), text);
            EXPECT_EQ(read->calendarFormat(), fmt);
            // Formats without %F drop the milliseconds, such as the 250 of the New York date, so
            // both moments are then compared in whole seconds.
            const qint64 precision = fmt.contains(QLatin1String("%F")) ? 1 : 1000;
            EXPECT_EQ(read->toMSecsSinceEpoch() / precision, date.toMSecsSinceEpoch() / precision);
        }
    }
}

TEST_F(CalendarDateTest, ReadingNamesAndDesignationsIgnoresCase)
{
    const auto date = CalendarDate::dateWithString(QStringLiteral("monday, 7 MARCH 2005 9:05 pm"),
                                                   QStringLiteral("%A, %e %B %Y %1I:%M %p"));
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->descriptionWithCalendarFormat(QString::fromLatin1(Full)), QStringLiteral("2005-03-07 21:05:00 +0100"));

    // Two-digit years: 00-49 are this century, 50-99 the last.
    EXPECT_EQ(CalendarDate::dateWithString(QStringLiteral("01/02/49"), QStringLiteral("%m/%d/%y"))->yearOfCommonEra(), 2049);
    EXPECT_EQ(CalendarDate::dateWithString(QStringLiteral("01/02/50"), QStringLiteral("%m/%d/%y"))->yearOfCommonEra(), 1950);
    // Fields the format lacks come from 2001-01-01 00:00:00.
    EXPECT_EQ(CalendarDate::dateWithString(QStringLiteral("10:30"), QStringLiteral("%H:%M"))
                  ->descriptionWithCalendarFormat(QString::fromLatin1(Full)),
              QStringLiteral("2001-01-01 10:30:00 +0100"));
}

TEST_F(CalendarDateTest, DocumentTextFormsReadAndWriteBackUnchanged)
{
    struct Case {
        const char* text;
        const char* utc;
        QTimeZone zone;
    };
    // A text without a zone is read in the default one, with the offset of that very hour. The
    // clocks go forward during 27 March 2005, so its midnight is still at +0100, which is 23:00
    // UTC the day before, while 10:00 is at +0200 and so 08:00 UTC.
    const Case cases[] = {
        {"2005-03-27", "2005-03-26T23:00:00Z", zone("Europe/Berlin")},
        {"2005-03-27 10:00:00", "2005-03-27T08:00:00Z", zone("Europe/Berlin")},
        {"2005-03-27 10:00:00 UTC", "2005-03-27T10:00:00Z", QTimeZone::utc()},
        {"2005-03-27 10:00:00 GMT", "2005-03-27T10:00:00Z", QTimeZone::utc()},
        {"2005-03-27 10:00:00 +0130", "2005-03-27T08:30:00Z", QTimeZone(5400)},
        {"2005-03-27 10:00:00 -0500", "2005-03-27T15:00:00Z", QTimeZone(-18000)},
        {"2005-03-27 10:00:00 Europe/Berlin", "2005-03-27T08:00:00Z", zone("Europe/Berlin")},
        {"2005-03-27 10:00:00 America/New_York", "2005-03-27T15:00:00Z", zone("America/New_York")},
        {"2005-03-27 10:00:00 CEST", "2005-03-27T08:00:00Z", zone("Europe/Paris")},
        {"2005-03-27 10:00:00 EST", "2005-03-27T15:00:00Z", zone("America/New_York")},
        // An abbreviation names a region: its own rules decide the offset.
        {"2005-07-01 10:00:00 EST", "2005-07-01T14:00:00Z", zone("America/New_York")},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        SCOPED_TRACE(c.text);
        const auto date = CalendarDate::fromDocumentText(text);
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(utc(*date), QString::fromLatin1(c.utc));
        EXPECT_EQ(date->timeZone(), c.zone);
        // The zone is written back as it was spelled: CEST stays CEST, although the date now has
        // the zone Europe/Paris.
        EXPECT_EQ(date->description(), text);
        // Moved by whole days it keeps its form and zone.
        const auto moved = CalendarDate::fromDocumentText(date->dateByAddingYears(0, 0, 100, 0, 0, 0).description());
        ASSERT_TRUE(moved.has_value());
        EXPECT_EQ(moved->timeZone(), date->timeZone());
        // Days are counted by the calendar in the date's own zone, so a change of the clocks
        // within the 100 days must not shift the count by one.
        EXPECT_EQ(moved->dayOfCommonEra(), date->dayOfCommonEra() + 100);
    }
}

// An offset says when, not where. A document date stored with an offset that
// the user's zone has at that moment is read in the user's zone: it denotes
// the moment written and writes back as it was read; moved by whole days
// across a change of the clocks it keeps its wall-clock time and is written
// with its new day's offset, which reads back to the same moment and zone;
// moved back it is written as it was read. Other offsets and named zones
// stay as they were read.
TEST_F(CalendarDateTest, ADocumentDateWithTheUsersOffsetIsReadInTheUsersZone)
{
    struct Case {
        const char* user; // the default time zone
        const char* text;
        const char* utc;
        const char* zone; // the zone the date is read in
        int days;
        const char* moved;
    };
    // The days moved often cross a change of the clocks: 15 days from 12 March end on 27 March,
    // the first day at +0200 in Berlin, and 180 days from 1 July on 28 December, back at +0100.
    // With +0300, which Berlin does not have then, the date has no such rules and keeps its
    // offset.
    const Case cases[] = {
        {"Europe/Berlin", "2005-03-12 22:00:00 +0100", "2005-03-12T21:00:00Z", "Europe/Berlin", 15, "2005-03-27 22:00:00 +0200"},
        {"Europe/Berlin", "2005-07-01 09:30:00 +0200", "2005-07-01T07:30:00Z", "Europe/Berlin", 180, "2005-12-28 09:30:00 +0100"},
        {"Europe/Berlin", "2005-03-12 22:00:00 GMT+01:00", "2005-03-12T21:00:00Z", "Europe/Berlin", 15, "2005-03-27 22:00:00 +0200"},
        // The repeated hour of the autumn change, first and second time.
        {"Europe/Berlin", "2005-10-30 02:30:00 +0200", "2005-10-30T00:30:00Z", "Europe/Berlin", -1, "2005-10-29 02:30:00 +0200"},
        {"Europe/Berlin", "2005-10-30 02:30:00 +0100", "2005-10-30T01:30:00Z", "Europe/Berlin", 1, "2005-10-31 02:30:00 +0100"},
        {"America/New_York", "2005-03-12 22:00:00 -0500", "2005-03-13T03:00:00Z", "America/New_York", 30, "2005-04-11 22:00:00 -0400"},
        // Offsets the user's zone does not have then, and named zones, stay.
        {"Europe/Berlin", "2005-03-12 22:00:00 +0300", "2005-03-12T19:00:00Z", "UTC+03", 15, "2005-03-27 22:00:00 +0300"},
        {"Europe/Berlin", "2005-03-12 22:00:00 -0500", "2005-03-13T03:00:00Z", "UTC-05", 15, "2005-03-27 22:00:00 -0500"},
        {"UTC", "2005-03-12 22:00:00 +0100", "2005-03-12T21:00:00Z", "UTC+01", 15, "2005-03-27 22:00:00 +0100"},
        {"Europe/Berlin", "2005-03-12 22:00:00 UTC", "2005-03-12T22:00:00Z", "UTC", 15, "2005-03-27 22:00:00 UTC"},
        {"Europe/Berlin", "2005-03-12 22:00:00 America/New_York", "2005-03-13T03:00:00Z", "America/New_York", 30,
         "2005-04-11 22:00:00 America/New_York"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " for a user in " + c.user);
        // Takes over from the fixture's Berlin and must come before the text is read, since the
        // zone is chosen at reading.
        DefaultTimeZoneScope user(c.user);
        const QString text = QString::fromLatin1(c.text);
        const auto date = CalendarDate::fromDocumentText(text);
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(utc(*date), QString::fromLatin1(c.utc));
        EXPECT_EQ(QString::fromLatin1(date->timeZone().id()), QString::fromLatin1(c.zone));
        EXPECT_EQ(date->description(), text);

        const CalendarDate moved = date->dateByAddingYears(0, 0, c.days, 0, 0, 0);
        EXPECT_EQ(moved.description(), QString::fromLatin1(c.moved));
        // Compares minutes since midnight, so 22:00 is 1320 on both days whatever the offsets are.
        EXPECT_EQ(moved.hourOfDay() * 60 + moved.minuteOfHour(), date->hourOfDay() * 60 + date->minuteOfHour());
        const auto movedRead = CalendarDate::fromDocumentText(moved.description());
        ASSERT_TRUE(movedRead.has_value());
        EXPECT_EQ(movedRead->toMSecsSinceEpoch(), moved.toMSecsSinceEpoch());
        EXPECT_EQ(movedRead->timeZone(), date->timeZone());
        // The way back restores the spelling as well: a date read with GMT+01:00 is written with
        // +0200 after the move and with GMT+01:00 again on its old day.
        EXPECT_EQ(moved.dateByAddingYears(0, 0, -c.days, 0, 0, 0).description(), text);
    }
}

// Every date written with its offset reads back to the moment written, in
// the writer's zone, around both changes of the clocks and in between.
TEST_F(CalendarDateTest, DatesWrittenWithTheirOffsetReadBackToTheMomentWritten)
{
    // Lord Howe moves its clocks by half an hour, which would show up any reckoning in whole
    // hours.
    for (const char* user : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe"}) {
        DefaultTimeZoneScope scope(user);
        // Twenty hours from each, in quarters: the changes of all three zones.
        for (const char* from : {"2005-03-26T12:00:00Z", "2005-04-02T22:00:00Z", "2005-10-29T12:00:00Z"}) {
            // Eighty steps of 900 seconds. The autumn series runs from 12:00 UTC to 07:45 the next
            // day and so passes Berlin's change at 01:00 and New York's at 06:00.
            for (int quarter = 0; quarter < 20 * 4; ++quarter) {
                const CalendarDate written = at(from, user).dateByAddingTimeInterval(quarter * 900.0);
                const QString text = written.descriptionWithCalendarFormat(QString::fromLatin1(Full));
                const auto read = CalendarDate::fromDocumentText(text);
                ASSERT_TRUE(read.has_value()) << text.toStdString();
                // When the clocks go back, two moments share one wall-clock time and the offset in
                // the text is what keeps them apart; a reading that went by the zone alone could
                // land on the wrong one.
                EXPECT_EQ(read->toMSecsSinceEpoch(), written.toMSecsSinceEpoch()) << text.toStdString();
                EXPECT_EQ(read->timeZone(), written.timeZone()) << text.toStdString();
                EXPECT_EQ(read->description(), text);
            }
        }
    }
}

TEST_F(CalendarDateTest, ZonesNotReadFromTextAreWrittenSoTheyReadBack)
{
    struct Case {
        QTimeZone zone;
        const char* name;
    };
    // These zones are set by code and not read, so there is no earlier spelling to repeat. A zone
    // that is a mere offset is written as one: 19800 seconds are five and a half hours, +0530.
    const Case cases[] = {
        {QTimeZone::utc(), "UTC"},
        {zone("Europe/Berlin"), "Europe/Berlin"},
        {zone("America/New_York"), "America/New_York"},
        {QTimeZone(19800), "+0530"},
        {QTimeZone(-5 * 3600), "-0500"},
    };
    // (A region's repeated hour in the fall would read back as its first
    // occurrence: the zone's name alone cannot tell the two apart.)
    const CalendarDate moment = at("2005-10-30T03:30:00Z", "UTC");
    // In Berlin the moment is 04:30, past the hour that repeats from 02:00 to 03:00, so the
    // region's name is enough to find it again.
    for (const Case& c : cases) {
        const CalendarDate date = moment.withTimeZone(c.zone).withCalendarFormat(CalendarDate::ZonedDateTimeFormat);
        EXPECT_EQ(date.timeZoneName(), QString::fromLatin1(c.name));
        const auto read = CalendarDate::fromDocumentText(date.description());
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_EQ(read->toMSecsSinceEpoch(), date.toMSecsSinceEpoch()) << c.name;
        EXPECT_EQ(read->secondsFromGMT(), date.secondsFromGMT()) << c.name;
        EXPECT_EQ(read->timeZone().id(), c.zone.id()) << c.name;
    }
}

// The document formats are read from the places of their fields when a text
// is laid out as they write it; every text, laid out so or not, reads as the
// format's directives read it (a format with a trailing blank, which only
// skips blanks, takes the directives' way). Canonical texts, texts near
// them, and texts mutated from them with a fixed seed.
TEST_F(CalendarDateTest, DocumentFormatsReadAsTheirDirectivesReadThem)
{
    const char* const texts[] = {
        "2005-03-27", "0001-01-01", "9999-12-31", "2005-02-30", "2005-00-10", "2005-13-01", "2005-01-32",
        "2005-3-27", " 2005-03-27", "2005-03-27 ", "-005-03-27", "+2005-03-27",
        "2005-03-27 10:00:00", "2005-03-27 02:30:00", "2005-10-30 02:30:00", "2005-03-27 24:00:00",
        "2005-03-27 10:60:00", "2005-03-27 10:00:60", "2005-03-27 1:00:00", "2005-03-27  10:00:00",
        "2005-03-27T10:00:00", "2005-03-27 10:00:00 +0100", "2005-03-27 10:00:00 -0530", "2005-03-27 10:00:00 UTC",
        "2005-03-27 10:00:00 Europe/Berlin", "2005-03-27 10:00:00 CEST", "2005-03-27 10:00:00 GMT+01:00",
        "2005-03-27 10:00:00 Nowhere/Zone", "2005-03-27 10:00:00 +2500", "2005-03-27 10:00:00  +0100",
        "2005-03-27 10:00:00 +0100 ", "2005-03-27 10:00:00 +01 00", "2005-10-30 02:30:00 +0200",
        "2005-10-30 02:30:00 +0100",
    };
    QStringList samples;
    for (const char* text : texts)
        samples.append(QString::fromLatin1(text));
    std::mt19937 random(102);
    // Digits, separators and a few letters keep the edited texts close to valid ones. The last
    // character is the Arabic-Indic digit three, a digit to Unicode but not to ASCII, on which
    // both ways of reading must agree.
    const QString replacements = QStringLiteral("0123456789 -:+/_aZ\t") + QChar(0x0663);
    for (int i = 0; i < 3000; ++i) {
        // Picks from the texts written above, not from the whole list: it grows with each round,
        // and picking from all of it would pile edits upon edits.
        QString text = samples.at(qsizetype(random() % std::size(texts)));
        // One or two edits each. The loop ends on an empty text because the position is a
        // remainder by its length, which must not be zero.
        for (int edits = 1 + int(random() % 2); edits > 0 && !text.isEmpty(); --edits) {
            const qsizetype at = qsizetype(random() % quint32(text.size()));
            const QChar c = replacements.at(qsizetype(random() % quint32(replacements.size())));
            switch (random() % 3) {
            case 0: text[at] = c; break;
            case 1: text.remove(at, 1); break;
            default: text.insert(at, c); break;
            }
        }
        samples.append(text);
    }
    // Berlin has an offset of its own and hours that are skipped or repeated; UTC has none of
    // these, so texts with offsets take another course there.
    for (const char* user : {"Europe/Berlin", "UTC"}) {
        DefaultTimeZoneScope scope(user);
        for (const QString& format :
             {CalendarDate::DayFormat, CalendarDate::DateTimeFormat, CalendarDate::ZonedDateTimeFormat}) {
            for (const QString& text : samples) {
                SCOPED_TRACE((text + QStringLiteral(" read with ") + format + QStringLiteral(" in ") + QLatin1String(user)).toStdString());
                const auto read = CalendarDate::dateWithString(text, format);
                const auto general = CalendarDate::dateWithString(text, format + QLatin1Char(' '));
                // Both ways must also refuse the same texts; a date to compare exists only when
                // both accept.
                ASSERT_EQ(read.has_value(), general.has_value());
                if (!read)
                    continue;
                EXPECT_EQ(read->toMSecsSinceEpoch(), general->toMSecsSinceEpoch());
                EXPECT_EQ(read->timeZone(), general->timeZone());
                EXPECT_EQ(read->secondsFromGMT(), general->secondsFromGMT());
                // The second date carries the format with the extra blank, so it is written with
                // the plain one to make the texts comparable.
                EXPECT_EQ(read->description(), general->descriptionWithCalendarFormat(format));
            }
        }
    }
}

TEST_F(CalendarDateTest, TextsThatDoNotMatchGiveNoDate)
{
    // Reading is stricter than building from numbers: month 13 given to dateWithYear is the next
    // January, but in a text it gives no date. The text must also match from end to end, so
    // missing seconds or a word after the zone are refused as well.
    const char* const texts[] = {
        "",
        "garbage",
        "2005-13-01",
        "2005-02-3x",
        "2005-03-27 25:00:00",
        "2005-03-27 10:60:00",
        "2005-03-27 10:00",
        "2005-03-27 10:00:00 Nowhere/Zone",
        "2005-03-27 10:00:00 ../../etc/passwd",
        "2005-03-27 10:00:00 /etc/localtime",
        "2005-03-27 10:00:00 +2500",
        "2005-03-27 10:00:00 UTC trailing",
    };
    for (const char* text : texts)
        EXPECT_FALSE(CalendarDate::fromDocumentText(QString::fromLatin1(text)).has_value()) << text;
}

// Documents hold four-digit years. A date whose year lies outside 1-9999 was
// read but written in a form that did not read back (the date was lost at
// the next load): it is refused when read, with a log line naming the text.
TEST_F(CalendarDateTest, DocumentDatesOutsideTheYears1To9999AreRefused)
{
    for (const char* text : {"-1-01-01", "0000-01-01", "-001-01-01 10:00:00", "0000-12-31 23:00:00 UTC", "-999-06-01"}) {
        // A fresh capture for each text, so the comparison below demands exactly one line, the one
        // about this text.
        platform::LogCapture log;
        EXPECT_FALSE(CalendarDate::fromDocumentText(QString::fromLatin1(text)).has_value()) << text;
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("CalendarDate: \"%1\" has a year outside 1-9999; not read")
                                               .arg(QString::fromLatin1(text))});
    }
    // For five-digit years the refusal alone is checked, not what is logged.
    EXPECT_FALSE(CalendarDate::fromDocumentText(QStringLiteral("10000-01-01")).has_value());
    EXPECT_FALSE(CalendarDate::fromDocumentText(QStringLiteral("12345-01-01 00:00:00 +0100")).has_value());
    // The years at both ends read and write back; the year is the one in the
    // date's own zone.
    for (const char* text : {"0001-01-01", "0001-01-01 00:00:00 +0100", "9999-12-31 23:59:59", "9999-12-31 23:00:00 -0500"}) {
        // Going by the year in UTC would refuse two of these: 0001-01-01 00:00 at +0100 is still
        // in the year before there, and 9999-12-31 23:00 at -0500 is already 04:00 in the year
        // 10000.
        platform::LogCapture log;
        const auto date = CalendarDate::fromDocumentText(QString::fromLatin1(text));
        ASSERT_TRUE(date.has_value()) << text;
        EXPECT_EQ(date->description(), QString::fromLatin1(text));
        EXPECT_TRUE(log.lines().isEmpty()) << text;
    }
}

TEST_F(CalendarDateTest, SameWallClockInAnotherZone)
{
    const CalendarDate newYork = at("2005-06-01T10:00:00.500-04:00", "America/New_York")
                                     .withCalendarFormat(CalendarDate::ZonedDateTimeFormat);

    // Keeps the clock and gives up the moment: 10:00 in New York is 14:00 UTC, 10:00 in Berlin is
    // 08:00 UTC. The zone drops out of the written form too.
    const CalendarDate ignoring = newYork.ignoringTimeZone();
    EXPECT_EQ(ignoring.description(), QStringLiteral("2005-06-01 10:00:00"));
    EXPECT_EQ(ignoring.timeZone(), zone("Europe/Berlin"));
    EXPECT_EQ(utc(ignoring), QStringLiteral("2005-06-01T08:00:00Z"));

    // Given a zone by name, the date keeps its zoned format, and the half second survives although
    // the format does not write it.
    const CalendarDate tokyo = newYork.sameWallClockInTimeZone(zone("Asia/Tokyo"));
    EXPECT_EQ(tokyo.description(), QStringLiteral("2005-06-01 10:00:00 Asia/Tokyo"));
    EXPECT_EQ(tokyo.millisecondOfSecond(), 500);

    // A wall-clock time that does not exist in the new zone moves forward.
    const CalendarDate skipped = at("2005-03-27T02:30:00-05:00", "America/New_York").ignoringTimeZone();
    // Berlin's clocks jump from 02:00 to 03:00 that day, so 02:30 is moved on by the missing hour.
    EXPECT_EQ(skipped.descriptionWithCalendarFormat(QString::fromLatin1(Full)), QStringLiteral("2005-03-27 03:30:00 +0200"));
}

TEST_F(CalendarDateTest, DefaultTimeZoneServesDatesWithoutOne)
{
    EXPECT_EQ(CalendarDate::dateWithYear(2005, 1, 1, 0, 0, 0).timeZone(), zone("Europe/Berlin"));
    {
        DefaultTimeZoneScope inner("Asia/Tokyo");
        EXPECT_EQ(CalendarDate::defaultTimeZone(), zone("Asia/Tokyo"));
        // A document date without a zone takes the default that holds at the time of reading, here
        // Tokyo's nine hours and not Berlin's one.
        EXPECT_EQ(CalendarDate::fromDocumentText(QStringLiteral("2005-01-01"))->secondsFromGMT(), 9 * 3600);
    }
    EXPECT_EQ(CalendarDate::defaultTimeZone(), zone("Europe/Berlin"));
}

// Without a default zone of the program's own, dates take the system's
// zone, and a change of it shows within a second.
TEST(SystemTimeZone, DatesWithoutAZoneFollowTheSystemsZone)
{
    // This test does without the fixture, whose default zone would hide the system's. The variable
    // belongs to the whole process, so its value is kept for the end.
    const QByteArray before = qgetenv("TZ");
    // A change of TZ is seen at once, without waiting for the kept zone to age.
    const auto changeTo = [](const QByteArray& id) { qputenv("TZ", id); };
    const struct {
        const char* zone;
        int offset;
    } cases[] = {{"Asia/Tokyo", 9 * 3600}, {"America/New_York", -5 * 3600}};
    // The second round is the telling one: the zone kept from the first must give way at once.
    // Both offsets are winter ones, as the date is in January.
    for (const auto& c : cases) {
        changeTo(c.zone);
        EXPECT_EQ(CalendarDate::defaultTimeZone(), zone(c.zone));
        EXPECT_EQ(CalendarDate::fromDocumentText(QStringLiteral("2005-01-01"))->secondsFromGMT(), c.offset) << c.zone;
    }
    changeTo(before);
}

TEST_F(CalendarDateTest, ZoneOffsetsAndAbbreviations)
{
    const CalendarDate winter = at("2005-01-10T12:00:00+01:00");
    const CalendarDate summer = at("2005-07-10T12:00:00+02:00");
    EXPECT_EQ(winter.secondsFromGMT(), 3600);
    EXPECT_EQ(summer.secondsFromGMT(), 7200);
    EXPECT_FALSE(winter.isDaylightSavingTime());
    EXPECT_TRUE(summer.isDaylightSavingTime());
    EXPECT_EQ(winter.timeZoneAbbreviation(), QStringLiteral("CET"));
    EXPECT_EQ(summer.timeZoneAbbreviation(), QStringLiteral("CEST"));
    EXPECT_EQ(CalendarDate::timeZoneWithName(QStringLiteral("CEST")), zone("Europe/Paris"));
    // An offset name is fixed and not a region: asked about a July moment it still gives one hour,
    // where Berlin has two.
    EXPECT_EQ(CalendarDate::timeZoneWithName(QStringLiteral("GMT+01:00")).offsetFromUtc(summer.toUTC()), 3600);
    EXPECT_FALSE(CalendarDate::timeZoneWithName(QStringLiteral("XYZ")).isValid());
}

TEST_F(CalendarDateTest, OffsetsAgreeWithTheZoneDatabase)
{
    const char* const zones[] = {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kolkata",
                                 "America/Sao_Paulo", "Europe/Moscow", "Asia/Tokyo", "Etc/UTC"};
    for (const char* id : zones) {
        const QTimeZone tz = zone(id);
        // Moments from 1890 to 2110, a prime number of seconds apart, and the
        // seconds around each change.
        QList<qint64> moments;
        // The step is about 38 days and no whole number of hours, so the samples drift through the
        // seasons and the times of day, some 2100 for each zone. The product passes the range of a
        // 32-bit int, hence the wide type.
        for (qint64 ms = -2524521600000; ms < 4417977600000; ms += qint64(1000003) * 3307)
            moments << ms;
        // A change takes effect at its very millisecond, so the one before it must still have the
        // old offset.
        for (const auto& change : tz.transitions(QDateTime::fromMSecsSinceEpoch(-2524521600000, Qt::UTC),
                                                 QDateTime::fromMSecsSinceEpoch(4417977600000, Qt::UTC)))
            moments << change.atUtc.toMSecsSinceEpoch() - 1 << change.atUtc.toMSecsSinceEpoch();
        for (qint64 ms : moments) {
            const QDateTime moment = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
            ASSERT_EQ(CalendarDate::fromMSecsSinceEpoch(ms, tz).secondsFromGMT(), tz.offsetFromUtc(moment))
                << id << " " << moment.toString(Qt::ISODateWithMs).toStdString();
        }
    }
}

// Beyond 2037 the zone database lists no changes, only the rule that makes
// them: a year there reads the zone's offsets every few hours and on either
// side of the second each change happens at.
TEST_F(CalendarDateTest, OffsetsAfterTheListedChangesFollowTheZonesRule)
{
    for (const char* id : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe"}) {
        const QTimeZone tz = zone(id);
        const auto offset = [&](qint64 ms) { return tz.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)); };
        // The assertion leaves only this lambda when it fails, so a mismatch is reported and the
        // loops below go on.
        const auto expectOffset = [&](qint64 ms) {
            ASSERT_EQ(CalendarDate::fromMSecsSinceEpoch(ms, tz).secondsFromGMT(), offset(ms))
                << id << " " << QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate).toStdString();
        };
        for (int year : {2040, 2099}) {
            // In seconds, like the loop that uses it; the calls below take milliseconds. Six hours
            // make 1460 steps in 365 days.
            constexpr qint64 step = 6 * 3600;
            const qint64 start = QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
            int changes = 0;
            for (qint64 s = start; s < start + 365 * 86400; s += step) {
                expectOffset(s * 1000);
                // Equal offsets at both ends mean that no change lies between them, as changes are
                // months apart and not hours.
                if (offset(s * 1000) == offset((s + step) * 1000))
                    continue;
                ++changes;
                qint64 low = s, high = s + step;
                // Halves the span while low keeps the old offset and high has the new one. From
                // 21600 seconds it takes at most 15 rounds until they are neighbours, and high is
                // then the first second after the change.
                while (high - low > 1) {
                    const qint64 middle = (low + high) / 2;
                    (offset(middle * 1000) == offset(s * 1000) ? low : high) = middle;
                }
                // The last millisecond under the old offset, then the first under the new one.
                expectOffset(high * 1000 - 1);
                expectOffset(high * 1000);
            }
            // The count also makes sure that the search found something; without a change the
            // boundary checks above would not have run.
            EXPECT_EQ(changes, 2) << id << " " << year;
        }
    }
}

TEST_F(CalendarDateTest, OffsetsStayRightWhenTheZoneChangesBetweenDates)
{
    // Each date is built in another zone than the one before it, so no offset
    // may come from the zone asked last: two zones with changes, a second
    // zone object of the same name, zones without changes, and moments before
    // and after the years whose offsets are kept.
    const QTimeZone zones[] = {zone("Europe/Berlin"), zone("America/New_York"), QTimeZone(19800),
                               zone("Europe/Berlin"), QTimeZone::utc(),       zone("Australia/Lord_Howe")};
    // From the start of 1850 and the last millisecond of 1899, over July 2005 and the start of
    // 2006, to the starts of 2100 and 2150.
    const qint64 moments[] = {-3786825600000, -2208988800001, 1121000000000, 1136073600000,
                              4102444800000,  5680281600000};
    // The zones form the innermost loop, so two dates in a row never share one, not even where a
    // round ends with Lord Howe and the next begins with Berlin. The second round asks for the
    // same offsets once they may have been kept.
    for (qint64 ms : moments)
        for (int round = 0; round < 2; ++round)
            for (const QTimeZone& tz : zones) {
                const QDateTime moment = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
                ASSERT_EQ(CalendarDate::fromMSecsSinceEpoch(ms, tz).secondsFromGMT(), tz.offsetFromUtc(moment))
                    << tz.id().toStdString() << " " << moment.toString(Qt::ISODate).toStdString();
            }

    // Dates without a zone of their own follow the default zone as it changes.
    const struct {
        QTimeZone defaultZone;
        int offset;
    } defaults[] = {{zone("Europe/Berlin"), 7200}, {zone("America/New_York"), -14400}, {QTimeZone(-3600), -3600},
                    {zone("Asia/Tokyo"), 32400},   {zone("Europe/Berlin"), 7200}};
    // Berlin comes first and last, so a default zone that returns after others is covered too.
    for (const auto& with : defaults) {
        DefaultTimeZoneScope scope(with.defaultZone);
        EXPECT_EQ(CalendarDate::dateWithYear(2005, 7, 10, 12, 0, 0).secondsFromGMT(), with.offset)
            << with.defaultZone.id().toStdString();
        // The same summer day, now given as a moment and not as calendar fields, must take the
        // default zone in the same way.
        EXPECT_EQ(CalendarDate::fromMSecsSinceEpoch(1121000000000).secondsFromGMT(), with.offset);
    }
}

TEST_F(CalendarDateTest, DatesCompareByMoment)
{
    const CalendarDate berlin = at("2005-03-07T10:00:00+01:00");
    // The zone and the format both differ from the first date's while the moment is the same, so
    // neither may count in the comparison.
    const CalendarDate utcDate = berlin.withTimeZone(QTimeZone::utc()).withCalendarFormat(CalendarDate::DayFormat);
    EXPECT_EQ(berlin, utcDate);
    // One millisecond is enough to put one date after the other.
    EXPECT_LT(berlin, berlin.dateByAddingTimeInterval(0.001));
    EXPECT_NE(berlin, CalendarDate());
    // Equality by moment must also hold for dates wrapped in a QVariant, where Qt calls the type's
    // own comparison.
    EXPECT_EQ(QVariant::fromValue(berlin), QVariant::fromValue(utcDate));
}

TEST(LocaleInfoTest, QtPatternsBecomeCalendarFormats)
{
    struct Case {
        const char* pattern;
        const char* format;
    };
    // A doubled letter is a padded field and a single one takes the unpadded %1 form. The zone
    // letter t has no counterpart and goes together with the blank before it. Quoted text is
    // copied without its quotes, and two quotes inside it stand for one.
    const Case cases[] = {
        {"h:mm:ss AP", "%1I:%M:%S %p"},
        {"h:mm:ss AP t", "%1I:%M:%S %p"},
        {"HH:mm:ss t", "%H:%M:%S"},
        {"H:mm", "%1H:%M"},
        {"hh:mm ap", "%I:%M %p"},
        {"dd.MM.yy", "%d.%m.%y"},
        {"M/d/yy", "%1m/%1d/%y"},
        {"dddd, MMMM d, yyyy", "%A, %B %1d, %Y"},
        {"ddd d MMM yyyy", "%a %1d %b %Y"},
        {"d 'de' MMMM 'de' yyyy", "%1d de %B de %Y"},
        {"HH 'h' mm", "%H h %M"},
        {"h 'o''clock' AP", "%1I o'clock %p"},
        {"HH:mm:ss.zzz", "%H:%M:%S.%F"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocaleInfo::calendarFormatFromPattern(QString::fromLatin1(c.pattern)), QString::fromLatin1(c.format))
            << c.pattern;
}

TEST(LocaleInfoTest, TheOrderOfTheDateFields)
{
    struct Case {
        const char* format;
        const char* ordering;
    };
    // Each field is listed once, at its first place, and a missing one is left out, so two days
    // and a year give DYH. The H for the time comes last even in formats that have no time. A
    // doubled percent sign is text and adds nothing.
    const Case cases[] = {
        {"%d.%m.%Y", "DMYH"}, {"%1m/%1d/%y", "MDYH"}, {"%Y-%m-%d", "YMDH"}, {"%e %B %Y", "DMYH"},
        {"%A, %B %e, %Y", "MDYH"}, {"%d/%d/%Y", "DYH"}, {"%m/%Y", "MYH"}, {"100%% %Y", "YH"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocaleInfo::orderingOfFormat(QString::fromLatin1(c.format)), QString::fromLatin1(c.ordering)) << c.format;
    EXPECT_EQ(LocaleInfo::fromLocale(QLocale(QLocale::German, QLocale::Germany)).dateTimeOrdering, QStringLiteral("DMYH"));
    EXPECT_EQ(LocaleInfo::english().dateTimeOrdering, QStringLiteral("MDYH"));
}

TEST(LocaleInfoTest, NamesComeFromTheLocaleAndCanBeReplaced)
{
    const LocaleInfo german = LocaleInfo::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    // The lists start at 0 with Sunday and with January, so index 2 is March.
    EXPECT_EQ(german.weekdayNames.value(0), QStringLiteral("Sonntag"));
    EXPECT_EQ(german.monthNames.value(2), QStringLiteral("März"));
    EXPECT_EQ(german.timeFormat, QStringLiteral("%H:%M:%S"));
    const LocaleInfo american = LocaleInfo::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(american.amPmDesignations, QStringList({QStringLiteral("AM"), QStringLiteral("PM")}));
    // The American time has twelve hours and needs its AM or PM, unlike the German one above.
    EXPECT_TRUE(american.timeFormat.contains(QLatin1String("%p")));

    LocaleInfo custom = LocaleInfo::english();
    custom.monthNames[0] = QStringLiteral("Janvier");
    // The date below is given no locale, so its month name has to come from the current one,
    // replacement included.
    LocaleInfo::setCurrent(custom);
    EXPECT_EQ(CalendarDate::dateWithYear(2005, 1, 5, 0, 0, 0, QTimeZone::utc()).descriptionWithCalendarFormat(QStringLiteral("%B")),
              QStringLiteral("Janvier"));
    // Without the fixture the test must put the locale back itself, or later tests would see the
    // replaced name.
    LocaleInfo::resetCurrent();
    EXPECT_EQ(LocaleInfo::current().monthNames.size(), 12);
}

} // namespace
