#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/model/Recurrence+RecurrenceExtensions.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrookLogic/DayRule.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/core/Exception.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

#include <QSet>
#include <random>

using platform::CalendarDate;
using namespace RecurrenceValidation;

namespace {

const QString kFormat = QStringLiteral("%Y-%m-%d %H:%M");

CalendarDate at(const QString& text)
{
    const QString format = text.size() <= 10 ? QStringLiteral("%Y-%m-%d") : kFormat;
    return *CalendarDate::dateWithString(text, format);
}

QString text(const CalendarDate& date) { return date.descriptionWithCalendarFormat(kFormat); }

// Weeks start on Monday in Berlin, across a daylight-saving change or two.
class RecurrenceTest : public ::testing::Test {
protected:
    RecurrenceTest() : m_zone("Europe/Berlin")
    {
        platform::UserDefaults::standard().setVolatileObject(1, QStringLiteral("WeekStartsOnDay"));
    }
    ~RecurrenceTest() override
    {
        platform::UserDefaults::standard().setVolatileObject(QVariant(), QStringLiteral("WeekStartsOnDay"));
    }

    platform::DefaultTimeZoneScope m_zone;
};

struct RuleSpec {
    RuleSpec(const QString& frequence = QString(), int interval = 1, int count = 0, const QString& until = QString(),
             const QString& byDay = QString(), int rangeType = Recurrence::NoRange,
             const QString& rangeValues = QString(), const QStringList& exceptions = QStringList())
        : frequence(frequence), interval(interval), count(count), until(until), byDay(byDay), rangeType(rangeType),
          rangeValues(rangeValues), exceptions(exceptions)
    {
    }
    QString frequence;
    int interval;
    int count;
    QString until;
    QString byDay;
    int rangeType;
    QString rangeValues;
    QStringList exceptions;
};

std::shared_ptr<Event> item(const QString& start, const QString& end, const RuleSpec& spec)
{
    auto event = std::make_shared<Event>();
    event->setStartTime(at(start));
    if (!end.isEmpty())
        event->setEndTime(at(end));
    auto rule = std::make_shared<Recurrence>();
    rule->setFrequence(spec.frequence);
    rule->setInterval(spec.interval);
    if (spec.count)
        rule->setCount(spec.count);
    if (!spec.until.isEmpty())
        rule->setUntil(at(spec.until));
    rule->setByDay(spec.byDay);
    rule->setRangeType(spec.rangeType);
    if (!spec.rangeValues.isEmpty())
        rule->setByRangeValue(spec.rangeValues);
    for (const QString& day : spec.exceptions)
        rule->addDayRuleForDate(at(day));
    event->setRecurrence(rule);
    return event;
}

QStringList starts(const std::optional<EventList>& list)
{
    QStringList result;
    if (list) {
        for (const auto& instance : *list)
            result << text(instance->startTime()) + u" - "_qs + text(instance->endTime());
    }
    return result;
}

} // namespace

// Each case lists every instance of the expansion (start - end), in result
// order; the item's own occurrence is never among them.
TEST_F(RecurrenceTest, ExpansionGivesTheIcalendarOccurrences)
{
    struct Case {
        const char* name;
        QString start, end;
        RuleSpec rule;
        QString from, to;
        bool addOnce;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"daily, every second day", "2026-03-02 10:00", "2026-03-02 11:00", {"daily", 2}, "2026-03-01", "2026-03-10",
         false,
         {"2026-03-04 10:00 - 2026-03-04 11:00", "2026-03-06 10:00 - 2026-03-06 11:00",
          "2026-03-08 10:00 - 2026-03-08 11:00", "2026-03-10 10:00 - 2026-03-10 11:00"}},
        {"fortnightly Monday and Thursday: the first Thursday counts", "2026-03-02 10:00", "2026-03-02 11:00",
         {"weekly", 2, 0, "", "mo,th"}, "2026-03-01", "2026-03-31", false,
         {"2026-03-05 10:00 - 2026-03-05 11:00", "2026-03-16 10:00 - 2026-03-16 11:00",
          "2026-03-19 10:00 - 2026-03-19 11:00", "2026-03-30 10:00 - 2026-03-30 11:00"}},
        {"count counts occurrences, the own one first", "2026-03-02 10:00", "2026-03-02 11:00",
         {"weekly", 1, 6, "", "mo,we,fr"}, "2026-03-01", "2026-03-31", false,
         {"2026-03-04 10:00 - 2026-03-04 11:00", "2026-03-06 10:00 - 2026-03-06 11:00",
          "2026-03-09 10:00 - 2026-03-09 11:00", "2026-03-11 10:00 - 2026-03-11 11:00",
          "2026-03-13 10:00 - 2026-03-13 11:00"}},
        {"count 2 leaves one repetition", "2026-03-02 10:00", "2026-03-02 11:00", {"weekly", 1, 2, "", "mo,we,fr"},
         "2026-03-01", "2026-03-31", false, {"2026-03-04 10:00 - 2026-03-04 11:00"}},
        {"weekly Sunday and Monday, weeks from Monday: Sunday first in each week", "2026-03-02 10:00",
         "2026-03-02 11:00", {"weekly", 1, 0, "", "su,mo"}, "2026-03-01", "2026-03-10", false,
         {"2026-03-08 10:00 - 2026-03-08 11:00", "2026-03-09 10:00 - 2026-03-09 11:00"}},
        {"month days 15,1 both used, stored order within a month", "2026-01-15 09:00", "2026-01-15 10:00",
         {"monthly", 1, 0, "", "", Recurrence::ByMonthDay, "15,1"}, "2026-01-01", "2026-04-10", false,
         {"2026-02-15 09:00 - 2026-02-15 10:00", "2026-02-01 09:00 - 2026-02-01 10:00",
          "2026-03-15 09:00 - 2026-03-15 10:00", "2026-03-01 09:00 - 2026-03-01 10:00",
          "2026-04-01 09:00 - 2026-04-01 10:00"}},
        {"last Friday of the month", "2026-01-30 18:00", "2026-01-30 19:00", {"monthly", 1, 0, "", "-1fr"},
         "2026-01-01", "2026-05-31", false,
         {"2026-02-27 18:00 - 2026-02-27 19:00", "2026-03-27 18:00 - 2026-03-27 19:00",
          "2026-04-24 18:00 - 2026-04-24 19:00", "2026-05-29 18:00 - 2026-05-29 19:00"}},
        {"second Wednesday and second Monday", "2026-01-12 08:00", "2026-01-12 09:00",
         {"monthly", 1, 0, "", "2we,2mo"}, "2026-01-01", "2026-03-31", false,
         {"2026-01-14 08:00 - 2026-01-14 09:00", "2026-02-09 08:00 - 2026-02-09 09:00",
          "2026-02-11 08:00 - 2026-02-11 09:00", "2026-03-09 08:00 - 2026-03-09 09:00",
          "2026-03-11 08:00 - 2026-03-11 09:00"}},
        {"monthly weekday without ordinal: every Friday", "2026-01-02 08:00", "2026-01-02 09:00",
         {"monthly", 1, 0, "", "fr"}, "2026-01-01", "2026-02-10", false,
         {"2026-01-09 08:00 - 2026-01-09 09:00", "2026-01-16 08:00 - 2026-01-16 09:00",
          "2026-01-23 08:00 - 2026-01-23 09:00", "2026-01-30 08:00 - 2026-01-30 09:00",
          "2026-02-06 08:00 - 2026-02-06 09:00"}},
        {"day 31 skips shorter months", "2026-01-31 08:00", "2026-01-31 09:00", {"monthly"}, "2026-01-01",
         "2026-06-30", false, {"2026-03-31 08:00 - 2026-03-31 09:00", "2026-05-31 08:00 - 2026-05-31 09:00"}},
        {"last day of the month", "2026-01-31 08:00", "2026-01-31 09:00",
         {"monthly", 1, 0, "", "", Recurrence::ByMonthDay, "-1"}, "2026-01-01", "2026-04-30", false,
         {"2026-02-28 08:00 - 2026-02-28 09:00", "2026-03-31 08:00 - 2026-03-31 09:00",
          "2026-04-30 08:00 - 2026-04-30 09:00"}},
        {"every other month on the 1st and 15th, four in all", "2026-01-01 08:00", "2026-01-01 09:00",
         {"monthly", 2, 4, "", "", Recurrence::ByMonthDay, "1,15"}, "2026-01-01", "2027-03-31", false,
         {"2026-01-15 08:00 - 2026-01-15 09:00", "2026-03-01 08:00 - 2026-03-01 09:00",
          "2026-03-15 08:00 - 2026-03-15 09:00"}},
        {"29 February only in leap years", "2024-02-29 08:00", "2024-02-29 09:00", {"yearly"}, "2024-01-01",
         "2029-06-30", false, {"2028-02-29 08:00 - 2028-02-29 09:00"}},
        {"yearly in listed months, stored order", "2026-03-10 08:00", "2026-03-10 09:00",
         {"yearly", 1, 0, "", "", Recurrence::ByMonth, "6,3"}, "2026-01-01", "2027-12-30", false,
         {"2026-06-10 08:00 - 2026-06-10 09:00", "2027-06-10 08:00 - 2027-06-10 09:00",
          "2027-03-10 08:00 - 2027-03-10 09:00"}},
        {"last Sunday of October keeps its clock time", "2026-10-25 10:00", "2026-10-25 11:00",
         {"yearly", 1, 0, "", "-1su", Recurrence::ByMonth, "10"}, "2026-01-01", "2028-12-30", false,
         {"2027-10-31 10:00 - 2027-10-31 11:00", "2028-10-29 10:00 - 2028-10-29 11:00"}},
        {"first Monday of the year", "2026-01-05 08:00", "2026-01-05 09:00", {"yearly", 1, 0, "", "1mo"},
         "2026-01-01", "2028-03-30", false,
         {"2027-01-04 08:00 - 2027-01-04 09:00", "2028-01-03 08:00 - 2028-01-03 09:00"}},
        {"until is inclusive", "2026-03-02 10:00", "2026-03-02 11:00", {"daily", 1, 0, "2026-03-06 10:00"},
         "2026-03-01", "2026-03-31", false,
         {"2026-03-03 10:00 - 2026-03-03 11:00", "2026-03-04 10:00 - 2026-03-04 11:00",
          "2026-03-05 10:00 - 2026-03-05 11:00", "2026-03-06 10:00 - 2026-03-06 11:00"}},
        {"an until without a time covers its day", "2026-03-02 10:00", "2026-03-02 11:00",
         {"daily", 1, 0, "2026-03-04"}, "2026-03-01", "2026-03-31", false,
         {"2026-03-03 10:00 - 2026-03-03 11:00", "2026-03-04 10:00 - 2026-03-04 11:00"}},
        {"across the spring change the clock time stays", "2026-03-27 10:00", "2026-03-27 11:00",
         {"daily", 1, 4}, "2026-03-01", "2026-03-31", false,
         {"2026-03-28 10:00 - 2026-03-28 11:00", "2026-03-29 10:00 - 2026-03-29 11:00",
          "2026-03-30 10:00 - 2026-03-30 11:00"}},
        {"exception days suppress only their own occurrence", "2026-03-02 10:00", "2026-03-02 11:00",
         {"weekly", 1, 0, "", "", 0, "", {"2026-03-09", "2026-03-02"}}, "2026-03-01", "2026-03-23", false,
         {"2026-03-16 10:00 - 2026-03-16 11:00", "2026-03-23 10:00 - 2026-03-23 11:00"}},
        {"all-day Friday to Sunday, range from a later Saturday", "2026-03-06", "2026-03-09", {"weekly"},
         "2026-03-21", "2026-03-22", false, {"2026-03-20 00:00 - 2026-03-23 00:00"}},
        {"across midnight every second day", "2026-03-02 23:30", "2026-03-03 00:30", {"daily", 2}, "2026-03-05",
         "2026-03-06", true, {"2026-03-04 23:30 - 2026-03-05 00:30", "2026-03-06 23:30 - 2026-03-07 00:30"}},
        {"two-day all-day item every 7 days: once per day it covers", "2026-03-02", "2026-03-04", {"daily", 7},
         "2026-03-09", "2026-03-17", false,
         {"2026-03-09 00:00 - 2026-03-11 00:00", "2026-03-09 00:00 - 2026-03-11 00:00",
          "2026-03-16 00:00 - 2026-03-18 00:00", "2026-03-16 00:00 - 2026-03-18 00:00"}},
        {"the same with addOnce: once", "2026-03-02", "2026-03-04", {"daily", 7}, "2026-03-09", "2026-03-17", true,
         {"2026-03-09 00:00 - 2026-03-11 00:00", "2026-03-16 00:00 - 2026-03-18 00:00"}},
        {"interval 0 never repeats", "2026-03-02 10:00", "2026-03-02 11:00", {"daily", 0}, "2026-03-01",
         "2026-03-31", false, {}},
        {"a range without occurrences", "2026-03-02 10:00", "2026-03-02 11:00", {"monthly"}, "2026-03-03",
         "2026-03-31", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = item(c.start, c.end, c.rule);
        const auto result = recurrenciesFromDate(*event, at(c.from), at(c.to), nullptr, c.addOnce);
        EXPECT_EQ(starts(result), c.expected);
        EXPECT_EQ(result.has_value(), !c.expected.isEmpty()) << "nothing is none, never an empty list";
    }
}

TEST_F(RecurrenceTest, MatchingAnswersForTheOccurrenceThatTouchesTheDay)
{
    struct Case {
        const char* name;
        QString start, end;
        RuleSpec rule;
        QString day;
        QString expected; // "start - end" of the occurrence, empty for no
    };
    const std::vector<Case> cases = {
        {"a repetition", "2026-03-02 10:00", "2026-03-02 11:00", {"daily", 2}, "2026-03-06",
         "2026-03-06 10:00 - 2026-03-06 11:00"},
        {"between repetitions", "2026-03-02 10:00", "2026-03-02 11:00", {"daily", 2}, "2026-03-03", ""},
        {"the own occurrence", "2026-03-02 10:00", "2026-03-02 11:00", {"daily", 2}, "2026-03-02",
         "2026-03-02 10:00 - 2026-03-02 11:00"},
        {"before the series", "2026-03-02 10:00", "2026-03-02 11:00", {"daily"}, "2026-03-01", ""},
        {"the own day excluded", "2026-03-02 10:00", "2026-03-02 11:00", {"daily", 1, 0, "", "", 0, "", {"2026-03-02"}},
         "2026-03-02", ""},
        {"later days stay when the own day is excluded", "2026-03-02 10:00", "2026-03-02 11:00",
         {"daily", 1, 0, "", "", 0, "", {"2026-03-02"}}, "2026-03-03", "2026-03-03 10:00 - 2026-03-03 11:00"},
        {"the day after a midnight-crossing occurrence", "2026-03-02 23:30", "2026-03-03 00:30", {"daily", 2},
         "2026-03-05", "2026-03-04 23:30 - 2026-03-05 00:30"},
        {"an end at midnight does not reach the next day", "2026-03-02", "2026-03-03", {"weekly"}, "2026-03-10",
         ""},
        {"the last day of a multi-day occurrence", "2026-03-06", "2026-03-09", {"weekly"}, "2026-03-22",
         "2026-03-20 00:00 - 2026-03-23 00:00"},
        {"until day itself", "2026-03-02 10:00", "2026-03-02 11:00", {"daily", 1, 0, "2026-03-06 10:00"},
         "2026-03-06", "2026-03-06 10:00 - 2026-03-06 11:00"},
        {"after until", "2026-03-02 10:00", "2026-03-02 11:00", {"daily", 1, 0, "2026-03-06 10:00"}, "2026-03-07",
         ""},
        {"beyond count", "2026-03-02 10:00", "2026-03-02 11:00", {"daily", 1, 3}, "2026-03-05", ""},
        {"last within count", "2026-03-02 10:00", "2026-03-02 11:00", {"daily", 1, 3}, "2026-03-04",
         "2026-03-04 10:00 - 2026-03-04 11:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = item(c.start, c.end, c.rule);
        CalendarDate start, end;
        const bool found = isRepeatedOnDay(*event, at(c.day).dateByAddingYears(0, 0, 0, 15, 0, 0), &start, &end);
        EXPECT_EQ(found ? text(start) + u" - "_qs + text(end) : QString(), c.expected);
    }
}

TEST_F(RecurrenceTest, ReplacementsSuppressTheOccurrenceTheyStandFor)
{
    const auto event = item("2026-03-02 10:00", "2026-03-02 11:00", {"weekly"});
    auto exact = std::make_shared<Event>();
    exact->setRecurid(at("2026-03-09 10:00").sameWallClockInTimeZone(QTimeZone("America/New_York")));
    auto minuteOff = std::make_shared<Event>();
    minuteOff->setRecurid(at("2026-03-16 10:01"));
    const EventList replacements = {exact, minuteOff, std::make_shared<Event>()};
    const auto result = repeatedEventsFromDate(*event, at("2026-03-01"), at("2026-03-20"), &replacements);
    EXPECT_EQ(starts(result), QStringList{"2026-03-16 10:00 - 2026-03-16 11:00"});
    EXPECT_TRUE(isRepeatedOnDay(*event, at("2026-03-09"))) << "matching does not read replacements";
}

TEST_F(RecurrenceTest, InstancesAreCopiesSharingTheElement)
{
    const auto event = item("2026-03-02 10:00", "2026-03-02 11:00", {"daily"});
    event->setUid(QStringLiteral("series-1"));
    event->setLocation(QStringLiteral("Room 4"));
    const auto result = repeatedEventsFromDate(*event, at("2026-03-03"), at("2026-03-03"));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 1u);
    const auto& instance = result->front();
    EXPECT_NE(instance.get(), event.get());
    EXPECT_EQ(instance->uid(), u"series-1"_qs);
    EXPECT_EQ(instance->location(), u"Room 4"_qs);
    EXPECT_EQ(instance->recurrence(), event->recurrence());
    EXPECT_EQ(text(event->startTime()), u"2026-03-02 10:00"_qs) << "the item itself is unchanged";
}

TEST_F(RecurrenceTest, ItemsWithoutRuleOrStartDoNotRepeat)
{
    auto plain = std::make_shared<Event>();
    plain->setStartTime(at("2026-03-02 10:00"));
    plain->setEndTime(at("2026-03-03 12:00"));
    EXPECT_FALSE(repeatedEventsFromDate(*plain, at("2026-03-01"), at("2026-03-31")));
    EXPECT_TRUE(isRepeatedOnDay(*plain, at("2026-03-03")));
    EXPECT_FALSE(isRepeatedOnDay(*plain, at("2026-03-04")));

    auto noStart = std::make_shared<Event>();
    noStart->setRecurrence(std::make_shared<Recurrence>());
    EXPECT_FALSE(repeatedEventsFromDate(*noStart, at("2026-03-01"), at("2026-03-31")));
    EXPECT_FALSE(isRepeatedOnDay(*noStart, at("2026-03-03")));
}

TEST_F(RecurrenceTest, DurationDaysAndTheAllDaySpanOfADailySeries)
{
    EXPECT_EQ(durationDays(*item("2026-03-02 10:00", "", {"daily"})), 1);
    EXPECT_EQ(durationDays(*item("2026-03-02 10:00", "2026-03-02 10:00", {"daily"})), 0);
    EXPECT_EQ(durationDays(*item("2026-03-02 10:00", "2026-03-03 10:00", {"daily"})), 1);
    EXPECT_EQ(durationDays(*item("2026-03-02 10:00", "2026-03-03 10:01", {"daily"})), 2);
    const auto allDay = item("2026-03-02", "2026-03-03", {"daily", 1, 0, "2026-03-06"});
    EXPECT_EQ(recurrenceDurationDaysSince(*allDay, at("2026-03-02")), 5);
    EXPECT_EQ(recurrenceDurationDaysSince(*allDay, at("2026-03-07")), 1);
    EXPECT_EQ(recurrenceDurationDaysSince(*item("2026-03-02", "2026-03-03", {"daily", 2, 0, "2026-03-06"}),
                                          at("2026-03-02")),
              1);
}

TEST_F(RecurrenceTest, OwnDaysAndUntil)
{
    const auto event = item("2026-03-02 22:00", "2026-03-03 02:00", {"daily", 1, 0, "2026-03-06 10:00"});
    EXPECT_TRUE(isOriginalForDate(*event, at("2026-03-03 12:00")));
    EXPECT_FALSE(isOriginalForDate(*event, at("2026-03-04 12:00")));
    EXPECT_TRUE(isLaterUntil(*event, at("2026-03-06 09:59")));
    EXPECT_FALSE(isLaterUntil(*event, at("2026-03-06 10:00")));
    EXPECT_TRUE(isLaterUntil(*item("2026-03-02 10:00", "", {"daily"}), at("2099-01-01")));
}

TEST_F(RecurrenceTest, WeekdayPlacesFollowTheUsersWeek)
{
    Recurrence rule;
    rule.setByDay(QStringLiteral("su,we"));
    EXPECT_EQ(RecurrenceExtensions::localByDayArray(rule), (QList<int>{2, 6}));
    EXPECT_EQ(RecurrenceExtensions::firstRecurrenceOnWeekDay(rule), 2);
    EXPECT_EQ(RecurrenceExtensions::lastRecurrenceOnWeekDay(rule), 6);
    Recurrence none;
    EXPECT_THROW(RecurrenceExtensions::firstRecurrenceOnWeekDay(none), platform::Exception);
}

// Matching a day and expanding a range are two views of one series: over two
// years, the days matching answers yes for are exactly the days touched by
// the expansion's instances and the item's own occurrence.
TEST_F(RecurrenceTest, MatchingDayByDayAgreesWithExpansion)
{
    std::mt19937 random(20260314);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const QStringList frequencies = {"daily", "weekly", "monthly", "yearly"};
    const QStringList codes = {"su", "mo", "tu", "we", "th", "fr", "sa"};
    const CalendarDate first = at("2026-01-01");
    const CalendarDate last = at("2027-12-31");

    for (int n = 0; n < 200; ++n) {
        RuleSpec spec;
        spec.frequence = frequencies[pick(0, 3)];
        spec.interval = pick(1, 3);
        spec.count = pick(0, 2) == 0 ? pick(1, 15) : 0;
        QStringList days;
        for (int d = pick(0, 2); d > 0; --d) {
            const int ordinal = spec.frequence == u"monthly"_qs || spec.frequence == u"yearly"_qs ? pick(-2, 3) : 0;
            days << (ordinal ? QString::number(ordinal) : QString()) + codes[pick(0, 6)];
        }
        spec.byDay = days.join(u',');
        if (pick(0, 2) == 0) {
            spec.rangeType = spec.frequence == u"yearly"_qs ? Recurrence::ByMonth : Recurrence::ByMonthDay;
            spec.rangeValues = spec.rangeType == Recurrence::ByMonth
                ? QStringLiteral("%1,%2").arg(pick(1, 12)).arg(pick(1, 12))
                : QStringLiteral("%1,%2").arg(pick(-3, 31)).arg(pick(1, 31));
        }
        const CalendarDate start = first.dateByAddingYears(0, 0, pick(0, 200), 0, 0, 0);
        if (pick(0, 3) == 0)
            spec.until = text(start.dateByAddingYears(0, 0, pick(10, 400), pick(0, 23), 0, 0));
        for (int e = pick(0, 2); e > 0; --e)
            spec.exceptions << text(start.dateByAddingYears(0, 0, pick(0, 60), 0, 0, 0));

        const int shape = pick(0, 4);
        const CalendarDate itemStart = shape >= 3 ? start : start.dateByAddingYears(0, 0, 0, pick(0, 23), 30, 0);
        const int lengths[] = {0, 3600, 90 * 60 * 24, 86400, 2 * 86400};
        const CalendarDate itemEnd = itemStart.dateByAddingYears(0, 0, 0, 0, 0, lengths[shape]);
        const auto event = item(text(itemStart), shape == 0 ? QString() : text(itemEnd), spec);
        SCOPED_TRACE(QStringLiteral("%1 every %2 count %3 until %4 byDay %5 range %6:%7 from %8 shape %9")
                         .arg(spec.frequence)
                         .arg(spec.interval)
                         .arg(spec.count)
                         .arg(spec.until, spec.byDay)
                         .arg(spec.rangeType)
                         .arg(spec.rangeValues, text(itemStart))
                         .arg(shape)
                         .toStdString());

        QSet<QString> expanded;
        std::vector<std::pair<CalendarDate, CalendarDate>> spans;
        if (const auto instances = repeatedEventsFromDate(*event, first, last, nullptr, true)) {
            for (const auto& instance : *instances)
                spans.emplace_back(instance->startTime(), instance->endTime().isValid() ? instance->endTime()
                                                                                         : instance->startTime());
        }
        if (!event->recurrence()->isExcludedForDate(event->startTime()))
            spans.emplace_back(event->startTime(), event->endTime().isValid() ? event->endTime() : event->startTime());
        for (const auto& [spanStart, spanEnd] : spans) {
            for (CalendarDate day = DayUtilities::firstOfDay(spanStart); day <= spanEnd && day <= last;
                 day = DayUtilities::nextDay(day)) {
                if (day < spanEnd || spanStart == spanEnd)
                    expanded.insert(text(day).left(10));
            }
        }
        QSet<QString> matched;
        for (CalendarDate day = first; day <= last; day = DayUtilities::nextDay(day)) {
            if (isRepeatedOnDay(*event, day.dateByAddingYears(0, 0, 0, 12, 0, 0)))
                matched.insert(text(day).left(10));
        }
        QStringList onlyExpanded = QStringList(expanded.begin(), expanded.end());
        QStringList onlyMatched;
        for (const QString& day : matched) {
            if (!expanded.contains(day))
                onlyMatched << day;
        }
        onlyExpanded.erase(std::remove_if(onlyExpanded.begin(), onlyExpanded.end(),
                                          [&](const QString& day) { return matched.contains(day); }),
                           onlyExpanded.end());
        onlyExpanded.sort();
        onlyMatched.sort();
        EXPECT_EQ(onlyExpanded, QStringList());
        EXPECT_EQ(onlyMatched, QStringList());
        if (HasFailure())
            return;
    }
}
