/*
 * Pins down the English texts that describe an appointment's time, and the date rules beneath
 * them. The fixture fixes locale, time zone and current time, because the wording depends on them;
 * a test then builds appointments from date strings and compares results, mostly through tables of
 * named cases. The duration type comes first, since it separates all-day, same-day and longer
 * spans, which the description tests then show in their different wordings. Later tests cover
 * distances between two dates, single days of a repeating series, range intersection and a small
 * string helper.
 */
#include "daybrook/model/Event+EventItemExtensions.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/model/EventDisplayDateExtensions.h"
#include "daybrook/model/StringWrappingExtensions.h"

#include "DyFoundation/UserDefaultTimeUtilities.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/core/Clock.h"
#include "platform/core/LocaleInfo.h"
#include "support/TestDates.h"

#include <gtest/gtest.h>

using platform::CalendarDate;
using namespace EventItemExtensions;
using namespace EventDisplayDateExtensions;

namespace {

CalendarDate at(const QString& text) { return dateOf(text); }

// English, 24-hour times, Berlin, and "now" in the middle of March 2026.
class DescriptionTest : public ::testing::Test {
protected:
    // 11:00 UTC on March 18 is noon in Berlin, still an hour ahead of UTC as summer time starts on
    // March 29. The clock therefore stands well inside the day, and "today" does not depend on
    // which side of midnight a zone shift lands.
    DescriptionTest()
        : m_zone("Europe/Berlin"), m_clock(QDateTime(QDate(2026, 3, 18), QTime(11, 0), Qt::UTC))
    {
        platform::LocaleInfo::setCurrent(platform::LocaleInfo::english());
        // Needed after the change of locale, so that nothing cached under an earlier one gets into
        // the texts. The destructor does the same for the tests that follow.
        UserDefaultTimeUtilities::resetCaches();
    }
    ~DescriptionTest() override
    {
        platform::LocaleInfo::resetCurrent();
        UserDefaultTimeUtilities::resetCaches();
    }

    // An empty string leaves that time unset, which gives the "no end" cases and, with both empty,
    // an appointment without dates.
    static std::shared_ptr<Appointment> appointment(const QString& start, const QString& end)
    {
        auto item = std::make_shared<Appointment>();
        if (!start.isEmpty())
            item->setStartTime(at(start));
        if (!end.isEmpty())
            item->setEndTime(at(end));
        return item;
    }

    // Members are built in this order before the constructor's body runs and destroyed in reverse
    // after the destructor's body, so the zone is in force while the caches are reset.
    platform::DefaultTimeZoneScope m_zone;
    platform::FixedClock m_clock;
};

} // namespace

TEST_F(DescriptionTest, DurationTypesCountByTheClock)
{
    struct Case {
        const char* name;
        QString start, end;
        int type;
    };
    // Type 0 is a start with no end or no length, 1 a span within one day, 2 exactly one day, 3
    // several days from midnight to midnight, 4 other spans that reach into another day. One day
    // means the same clock time on the next date, not 24 hours: March 29 has 23 hours and October
    // 25 has 25, and both give 2. An appointment from 22:00 to 00:00 is 4, as its end already
    // belongs to the next date.
    const std::vector<Case> cases = {
        {"no end", "2026-04-07 10:00", "", 0},
        {"no length", "2026-04-07 10:00", "2026-04-07 10:00", 0},
        {"an hour", "2026-04-07 10:00", "2026-04-07 11:00", 1},
        {"24 hours from 10:00", "2026-04-07 10:00", "2026-04-08 10:00", 2},
        {"the spring-forward day (23 hours)", "2026-03-29", "2026-03-30", 2},
        {"the fall-back day (25 hours)", "2026-10-25", "2026-10-26", 2},
        {"whole days, midnight to midnight", "2026-04-03", "2026-04-05", 3},
        {"across midnight, under a day", "2026-04-07 23:00", "2026-04-08 01:00", 4},
        {"ends at midnight", "2026-04-07 22:00", "2026-04-08 00:00", 4},
        {"over a day, not at midnight", "2026-04-03 10:00", "2026-04-05 12:00", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto item = appointment(c.start, c.end);
        EXPECT_EQ(EventDateExtensions::durationType(*item), c.type);
        // Types 2 and 3 count as all-day, so 10:00 to 10:00 on the next day is all-day although it
        // does not start at midnight.
        EXPECT_EQ(EventDateExtensions::isAllDayEvent(*item), c.type == 2 || c.type == 3);
    }
    // With neither date set there is a value of its own instead of a failure.
    EXPECT_EQ(EventDateExtensions::durationType(Appointment()), EventDateExtensions::NoDates);
}

TEST_F(DescriptionTest, TimeSpanTextsByStyle)
{
    struct Case {
        const char* name;
        QString start, end;
        // The texts for styles 0, 1 and 2, in that order. The compact one may break into two
        // lines.
        QString compact, normal, exported;
    };
    // An end at midnight is treated in two ways. In a span under a day, 22:00 to 00:00, it is
    // shown as a time. In a longer span it names the day before: April 3 to April 5 at 00:00 reads
    // "until Apr 4", and the midnight itself is not printed.
    const std::vector<Case> cases = {
        {"24 hours: the banner form", "2026-04-07 10:00", "2026-04-08 10:00", "Appointment", "All-day Appointment",
         "Tue, 04/07/26"},
        {"all-day on the spring-forward day", "2026-03-29", "2026-03-30", "Appointment", "All-day Appointment",
         "Sun, 03/29/26"},
        {"an hour", "2026-04-07 10:00", "2026-04-07 11:00", "10:00\n11:00", "10:00 - 11:00", "10:00 - 11:00"},
        {"across midnight, under a day", "2026-04-07 23:00", "2026-04-08 01:00", "23:00\n01:00", "23:00 - 01:00",
         "23:00 - 01:00"},
        {"ends at midnight", "2026-04-07 22:00", "2026-04-08 00:00", "22:00\n00:00", "22:00 - 00:00",
         "22:00 - 00:00"},
        {"whole days: the end at midnight belongs to the day before", "2026-04-03", "2026-04-05", "Apr 4",
         "until Apr 4", "until Apr 4"},
        {"over two days", "2026-04-03 10:00", "2026-04-05 12:00", "10:00, Apr 512:00", "10:00, Apr 512:00",
         "10:00, Apr 512:00"},
        {"over a day, ending at midnight", "2026-04-03 10:00", "2026-04-05 00:00", "10:00, Apr 4", "10:00, Apr 4",
         "10:00, Apr 4"},
        {"no end", "2026-04-07 10:00", "", "10:00", "at 10:00", "at 10:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto item = appointment(c.start, c.end);
        EXPECT_EQ(eventDurationDescription(*item, 0), c.compact);
        EXPECT_EQ(eventDurationDescription(*item, 1), c.normal);
        EXPECT_EQ(eventDurationDescription(*item, 2), c.exported);
    }
    const auto item = appointment("2026-04-07 10:00", "2026-04-07 11:00");
    // The size is 60 wide in both calls. A rectangle 40 wide is too narrow for it and gets the
    // two-line form; one 80 wide gets the single line.
    EXPECT_EQ(eventDurationDescriptionForRect(*item, QRectF(0, 0, 40, 20), QSizeF(60, 10)), u"10:00\n11:00"_qs);
    EXPECT_EQ(eventDurationDescriptionForRect(*item, QRectF(0, 0, 80, 20), QSizeF(60, 10)), u"10:00 - 11:00"_qs);
    EXPECT_EQ(eventDurationDescription(*appointment("", "")), u""_qs);
}

TEST_F(DescriptionTest, DatesNearTodayGetTheirWords)
{
    // Looks unlike the built-in wordings, so a case that falls back to the caller's format is easy
    // to tell.
    const QString format = u"%Y-%m-%d"_qs;
    struct Case {
        const char* name;
        QString date;
        int type;
        QString expected;
    };
    // Measured from March 18. Type 0 is short and type 1 long, which adds weekday and date to
    // "Yesterday" but not to "Today". Dates in the current month get built-in wording, while April
    // 5 falls back to the format. Type 2 skips the words even for today.
    const std::vector<Case> cases = {
        {"today, long", "2026-03-18 09:00", 1, "Today"},
        {"yesterday, long", "2026-03-17 09:00", 1, "Yesterday, Tuesday, March 17"},
        {"tomorrow, short", "2026-03-19 09:00", 0, "Tomorrow"},
        {"this month, short", "2026-03-05 09:00", 0, "Mar 5"},
        {"this month, long", "2026-03-05 09:00", 1, "Thursday, March 5"},
        {"another month", "2026-04-05 09:00", 1, "2026-04-05"},
        {"type 2 always uses the format", "2026-03-18 09:00", 2, "2026-03-18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(descriptionForType(at(c.date), c.type, format), c.expected);
    }
    // Two days ahead has no word of its own. Qt compares a null string equal to an empty one, so
    // this accepts either.
    EXPECT_EQ(dayDesignation(at("2026-03-20 09:00")), QString());
    EXPECT_EQ(timeDescription(2, at("2026-04-07 10:00")), u"Tue, 04/07/26, at 10:00"_qs);
    EXPECT_EQ(timeDescriptionForDate(at("2026-04-07 10:00")), u"for Tuesday, April 7, 2026 at 10:00"_qs);
}

TEST_F(DescriptionTest, DurationTextsByGranulation)
{
    const CalendarDate start = at("2026-04-07 10:00");
    // The arguments run from years down to seconds, so this is 11:30:20 on the same day.
    const CalendarDate later = start.dateByAddingYears(0, 0, 0, 1, 30, 20);
    // The order of the two dates does not matter: here the later one comes first, in the next call
    // second. Without a third argument the text stops at minutes.
    EXPECT_EQ(durationDescriptionSinceDate(later, start), u"1 hour 30 minutes "_qs);
    EXPECT_EQ(durationDescriptionSinceDate(start, later, 0), u"1 hour 30 minutes 20 seconds "_qs);
    // The third argument names the smallest unit shown: 0 seconds, 2 hours, 3 days, 4 months.
    // Smaller units are cut off, not rounded, so 1:30:20 becomes "1 hour ". A text ends with a
    // space, which callers that join it must allow for.
    EXPECT_EQ(durationDescriptionSinceDate(start, later, 2), u"1 hour "_qs);
    const CalendarDate far = start.dateByAddingYears(1, 2, 3, 0, 0, 0);
    EXPECT_EQ(durationDescriptionSinceDate(far, start, 4), u"1 year 2 months "_qs);
    EXPECT_EQ(durationDescriptionSinceDate(far, start, 3), u"1 year 2 months 3 days "_qs);
    // A granulation outside the known ones gives an empty text, as do two equal dates.
    EXPECT_EQ(durationDescriptionSinceDate(far, start, 7), QString());
    EXPECT_EQ(durationDescriptionSinceDate(start, start), QString());
    EXPECT_EQ(durationDescriptionSinceDate(start, CalendarDate()), u"No end time"_qs);
}

TEST_F(DescriptionTest, LongTextsAndTheCreatedLine)
{
    struct Case {
        const char* name;
        QString start, end;
        QString expected;
    };
    // For several days the end at midnight on April 6 again names the day before, Sunday, April 5,
    // and the second date carries no year.
    const std::vector<Case> cases = {
        {"all-day", "2026-04-07", "2026-04-08", "All-day Appointment: Tuesday, April 7, 2026"},
        {"an hour", "2026-04-07 10:00", "2026-04-07 11:00", "Appointment: Tuesday, April 7, 2026, 10:00 - 11:00"},
        {"no end", "2026-04-07 10:00", "", "Appointment: Tuesday, April 7, 2026, at 10:00"},
        {"several days", "2026-04-03", "2026-04-06", "Appointment: Friday, April 3, 2026 to Sunday, April 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eventLongDurationDescription(*appointment(c.start, c.end)), c.expected);
    }
    // The created line appears only when the creation day differs from the day of the start.
    // Without a creation date there is none; 08:00 on April 7 is earlier than the start but on the
    // same day, so still none; April 1 brings it out.
    const auto item = appointment("2026-04-07 10:00", "2026-04-07 11:00");
    EXPECT_EQ(eventLongCreatedDescriptionForStart(*item, item->startTime(), item->endTime()), QString());
    item->setCreated(at("2026-04-07 08:00"));
    EXPECT_EQ(eventLongCreatedDescriptionForStart(*item, item->startTime(), item->endTime()), QString());
    item->setCreated(at("2026-04-01 08:00"));
    EXPECT_EQ(eventLongCreatedDescriptionForStart(*item, item->startTime(), item->endTime()),
              u"created on: Wednesday, April 1"_qs);
}

TEST_F(DescriptionTest, DayFormsDescribeThatDaysOccurrence)
{
    // April 6, 2026 is a Monday, so the weekly rule hits the 13th but not the 14th. A day without
    // an occurrence falls back to the item's own date.
    const auto item = appointment("2026-04-06 10:00", "2026-04-06 11:00");
    auto rule = std::make_shared<Recurrence>();
    rule->setFrequence(u"weekly"_qs);
    item->setRecurrence(rule);
    EXPECT_EQ(eventDateDescriptionForDay(*item, at("2026-04-13")), u"Apr 13, 2026"_qs);
    EXPECT_EQ(eventLongDurationDescriptionForDay(*item, at("2026-04-13")),
              u"Appointment: Monday, April 13, 2026, 10:00 - 11:00"_qs);
    EXPECT_EQ(eventDateDescriptionForDay(*item, at("2026-04-14")), u"Apr 6, 2026"_qs) << "no occurrence: its own";

    const auto daily = appointment("2026-04-06", "2026-04-07");
    auto untilRule = std::make_shared<Recurrence>();
    untilRule->setFrequence(u"daily"_qs);
    // The text runs to this date as it stands, April 9. Unlike an item's end at midnight, it is
    // not moved to the day before.
    untilRule->setUntil(at("2026-04-09"));
    daily->setRecurrence(untilRule);
    EXPECT_EQ(eventLongDurationDescriptionForDay(*daily, at("2026-04-06")),
              u"All-day Appointment: Monday, April 6, 2026 to Thursday, April 9"_qs);
}

TEST_F(DescriptionTest, RangeTestsAndFirstWords)
{
    const auto item = appointment("2026-04-07 10:00", "2026-04-07 11:00");
    struct Case {
        const char* name;
        DyDateRange range;
        bool expected;
    };
    // The ends are not treated alike: a range that ends exactly at the item's start, 10:00,
    // touches it, while one that starts exactly at its end, 11:00, does not. An invalid start
    // counts as a hit, here even with an end in January.
    const std::vector<Case> cases = {
        {"range holds the item", {at("2026-04-07"), at("2026-04-07 23:59")}, true},
        {"range ends as the item starts", {at("2026-04-07"), at("2026-04-07 10:00")}, true},
        {"range starts as the item ends", {at("2026-04-07 11:00"), at("2026-04-08")}, false},
        {"range without a start", {CalendarDate(), at("2026-01-01")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventDateExtensions::intersectsWithDateRange(*item, c.range), c.expected);
    }
    // An item without dates does not match even a range without bounds.
    EXPECT_FALSE(EventDateExtensions::intersectsWithDateRange(Appointment(), {CalendarDate(), CalendarDate()}));
    // Works on the whole day: 23:00 is twelve hours after the item's end, but on the same date.
    EXPECT_TRUE(EventDateExtensions::intersectsWithDate(*item, at("2026-04-07 23:00")));
    const QVariantMap dictionary = {{u"from"_qs, QVariant::fromValue(at("2026-04-07 10:30"))},
                                    {u"to"_qs, QVariant::fromValue(at("2026-04-08"))}};
    // The same test with the bounds packed under "from" and "to". It starts at 10:30, in the
    // middle of the item.
    EXPECT_TRUE(EventDateExtensions::intersectsWithDateRangeDictionary(*item, dictionary));
    EXPECT_FALSE(EventDateExtensions::intersectsWithDate(*item, at("2026-04-08 09:00")));

    // Drops the text up to and including the first space; a single word has nothing to drop and
    // stays.
    EXPECT_EQ(StringWrappingExtensions::trimFirstWord(u"until Apr 4"_qs), u"Apr 4"_qs);
    EXPECT_EQ(StringWrappingExtensions::trimFirstWord(u"Apr"_qs), u"Apr"_qs);
    EXPECT_EQ(StringWrappingExtensions::trimFirstWord(u""_qs), u""_qs);
}
