/*
 * Checks a date formatter in both directions: dates written by a percent format, and text read
 * back by the same one. No zone or locale is passed to the formatter, so the test sets the process
 * defaults first. A table then tells apart text that gives a date, blank text that gives no value,
 * and text that is refused with an error.
 */
#include "platform/core/DateFormatter.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(DateFormatterTest, WritesAndReadsDatesByItsFormat)
{
    DefaultTimeZoneScope zone("Europe/Berlin");
    LocaleInfo::setCurrent(LocaleInfo::english());
    const DateFormatter formatter(QStringLiteral("%d.%m.%Y"), false);
    EXPECT_EQ(formatter.dateFormat(), QStringLiteral("%d.%m.%Y"));
    EXPECT_FALSE(formatter.allowsNaturalLanguage());

    const CalendarDate date = CalendarDate::dateWithYear(2005, 3, 10, 14, 30, 0);
    EXPECT_EQ(formatter.stringForObjectValue(QVariant::fromValue(date)), QStringLiteral("10.03.2005"));
    EXPECT_TRUE(formatter.stringForObjectValue(QVariant()).isNull());
    EXPECT_TRUE(formatter.stringForObjectValue(QStringLiteral("10.03.2005")).isNull()) << "not a date";

    struct Case {
        const char* text;
        bool reads;
        const char* date;  // in Berlin, or nothing
    };
    // Blank text succeeds with no value; a missing year, other separators or trailing text fail.
    // Day and month may lack the leading zero, and the time left out reads as midnight.
    const Case cases[] = {
        {"10.03.2005", true, "2005-03-10 00:00"},
        {"1.3.2005", true, "2005-03-01 00:00"},
        {"", true, nullptr},
        {"  ", true, nullptr},
        {"10.03.", false, nullptr},
        {"10/03/2005", false, nullptr},
        {"10.03.2005 x", false, nullptr},
    };
    for (const Case& c : cases) {
        // Starts as a valid value, so that blank text is seen to clear it.
        QVariant value = QStringLiteral("untouched");
        QString error;
        EXPECT_EQ(formatter.getObjectValue(&value, QString::fromLatin1(c.text), &error), c.reads) << c.text;
        if (!c.reads) {
            EXPECT_FALSE(error.isEmpty()) << c.text;
            continue;
        }
        if (!c.date) {
            EXPECT_FALSE(value.isValid()) << c.text;
            continue;
        }
        const CalendarDate read = value.value<CalendarDate>();
        EXPECT_EQ(read.descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d %H:%M")), QString::fromLatin1(c.date)) << c.text;
        EXPECT_EQ(read.calendarFormat(), QStringLiteral("%d.%m.%Y"));
    }

    // A time format reads the time of 1 January 2001.
    QVariant time;
    ASSERT_TRUE(DateFormatter(QStringLiteral("%I:%M %p"), false).getObjectValue(&time, QStringLiteral("02:30 PM"), nullptr));
    EXPECT_EQ(time.value<CalendarDate>().descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d %H:%M")),
              QStringLiteral("2001-01-01 14:30"));
    LocaleInfo::resetCurrent();
}

} // namespace
