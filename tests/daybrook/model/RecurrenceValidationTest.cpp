/*
 * Checks how repeating items are expanded into instances, how a single day is matched to an
 * occurrence, and that the two agree. Dates are written as text: at parses them, item and hourItem
 * turn them and a RuleSpec into an Event with a Recurrence, and text prints results back so that
 * lists compare as readable strings. Two settings are shared by the whole program, the default
 * time zone and the WeekStartsOnDay default; the fixture sets both before its tests, and a test
 * that needs other values changes them itself. Tables cover known rules, and seeded random tests
 * compare two ways of answering the same question.
 */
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

// Prints 16 characters, so the first 10 are the day form and a suffix such as ":00 UTC" makes it a
// document date; the random test at the end relies on both. Seconds do not show.
const QString kFormat = QStringLiteral("%Y-%m-%d %H:%M");

// "2026-03-02" (the day form), "2026-03-02 10:00" (a wall-clock time), or a
// document date with seconds and a zone ("1997-12-24 00:00:00 UTC").
CalendarDate at(const QString& text)
{
    // The forms are told apart by length: "2026-03-02 10:00" has 16 characters, so a longer text
    // carries seconds and a zone. Up to 10 characters is the day form, parsed without a time. That
    // difference matters for an until: in the day form it covers its whole day, while one at 00:00
    // ends the series at that midnight.
    if (text.size() > 16)
        return *CalendarDate::fromDocumentText(text);
    const QString format = text.size() <= 10 ? QStringLiteral("%Y-%m-%d") : kFormat;
    return *CalendarDate::dateWithString(text, format);
}

QString text(const CalendarDate& date) { return date.descriptionWithCalendarFormat(kFormat); }

// Weeks start on Monday in Berlin, across a daylight-saving change or two.
class RecurrenceTest : public ::testing::Test {
protected:
    // The zone scope is a member, so it is in place before the constructor body runs and ends
    // after the destructor body.
    RecurrenceTest() : m_zone("Europe/Berlin")
    {
        // 1 stands for Monday and 0 for Sunday, as the lists in
        // ARuleWithoutWeekStartFollowsTheUsersWeek show: 0 gives the dates of WKST=SU, 1 those of
        // WKST=MO.
        platform::UserDefaults::standard().setVolatileObject(1, QStringLiteral("WeekStartsOnDay"));
    }
    ~RecurrenceTest() override
    {
        // Some tests set another week start and leave it so; writing an empty value back here
        // keeps it from later tests.
        platform::UserDefaults::standard().setVolatileObject(QVariant(), QStringLiteral("WeekStartsOnDay"));
    }

    platform::DefaultTimeZoneScope m_zone;
};

// Describes a rule as plain values for the case tables. Zero or empty means not set for count,
// until and range values, and item then leaves them alone. An interval of 0 is passed on as it is,
// since a rule that does not repeat is one of the cases.
struct RuleSpec {
    // The defaults let a table entry stop at the last value it needs: {"daily", 2} is every second
    // day without an end. Entries are positional, so a new parameter belongs at the end, or the
    // existing lists shift their meaning.
    RuleSpec(const QString& frequence = QString(), int interval = 1, int count = 0, const QString& until = QString(),
             const QString& byDay = QString(), int rangeType = Recurrence::NoRange,
             const QString& rangeValues = QString(), const QStringList& exceptions = QStringList(),
             const QString& weekStart = QString())
        : frequence(frequence), interval(interval), count(count), until(until), byDay(byDay), rangeType(rangeType),
          rangeValues(rangeValues), exceptions(exceptions), weekStart(weekStart)
    {
    }
    QString frequence;
    int interval;
    int count;
    QString until;
    QString byDay;
    // One of the Recurrence range constants. It says how the numbers in rangeValues are read:
    // "6,3" with ByMonth is June and March, while "15,1" with ByMonthDay is the 15th and the 1st.
    int rangeType;
    QString rangeValues;
    QStringList exceptions;
    QString weekStart;
};

// An empty end leaves the item without an end time, which differs from an end equal to the start:
// durationDays gives 1 for the first and 0 for the second. Start and end carry their zones in
// their own texts, so an item in New York needs the suffix on both.
std::shared_ptr<Event> item(const QString& start, const QString& end, const RuleSpec& spec)
{
    auto event = std::make_shared<Event>();
    event->setStartTime(at(start));
    if (!end.isEmpty())
        event->setEndTime(at(end));
    auto rule = std::make_shared<Recurrence>();
    rule->setFrequence(spec.frequence);
    rule->setInterval(spec.interval);
    // Skipped for 0, so an unlimited rule is one whose count was not touched, not one with a count
    // of 0.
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
    rule->setWeekStart(spec.weekStart);
    event->setRecurrence(rule);
    return event;
}

// An hour-long item from the start, in the start's zone.
std::shared_ptr<Event> hourItem(const QString& start, const RuleSpec& spec)
{
    auto event = item(start, QString(), spec);
    // The arguments are years, months, days, hours, minutes and seconds, so this adds one hour.
    event->setEndTime(event->startTime().dateByAddingYears(0, 0, 0, 1, 0, 0));
    return event;
}

// The instances' starts, as one readable text.
std::string startsOnly(const std::optional<EventList>& list)
{
    // No list and an empty list both give an empty text here;
    // ExpansionGivesTheIcalendarOccurrences checks that difference by itself.
    QStringList result;
    if (list) {
        for (const auto& instance : *list)
            result << text(instance->startTime());
    }
    return result.join(u", ").toStdString();
}

// Joins like startsOnly, so the two sides of a comparison are equal texts when both starts and
// order agree.
std::string listed(const QStringList& starts) { return starts.join(u", ").toStdString(); }

// Gives start and end, so a wrong length shows as well as a wrong start. The order is kept as
// returned, since it is part of what is tested.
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
    // An occurrence counts when it touches the days from the first to the last, both included,
    // even if it starts earlier: the Friday to Sunday item asked for 21 and 22 March gives the
    // occurrence that began on 20 March.
    struct Case {
        const char* name;
        // An end at midnight is exclusive: all-day Friday to Sunday is written 2026-03-06 to
        // 2026-03-09.
        QString start, end;
        // With interval 2 and "mo,th" from Monday 2 March, the weeks in use begin on 2, 16 and 30
        // March. That gives 5, 16, 19 and 30 March once the item's own 2 March is left out.
        RuleSpec rule;
        QString from, to;
        // When false, an instance is listed once for each day it covers within the range. The
        // two-day item of 9 March covers the 9th and the 10th and so appears twice; when true, it
        // appears once.
        bool addOnce;
        // Order matters. Month days are taken as stored, so "15,1" gives 15 February before 1
        // February, and a week puts its Sunday first even where Monday starts it.
        QStringList expected;
    };
    // A count includes the item's own start: 6 with "mo,we,fr" covers 2, 4, 6, 9, 11 and 13 March,
    // of which five are listed. Dates that do not exist are skipped and not moved, so day 31 gives
    // March and May but nothing in February or April, and 29 February 2024 comes again in 2028.
    // Across the clock change of 29 March in Berlin the clock time stays at 10:00, so the step to
    // that day is 23 hours long.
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

// Rules as other calendars write them (RFC 5545's examples and the like).
// Every list was checked against python-dateutil and, where it accepts the
// rule and gives sound dates, libical; an until in the day form against the
// same rule with until at that day's last second. None depends on the user's
// week start. The lists are the instances (the item's own start left out) in
// result order: within a week Sunday comes first, whatever day starts it.
TEST_F(RecurrenceTest, RulesOtherCalendarsWriteGiveTheirOccurrences)
{
    struct Case {
        const char* name;
        QString start; // of an hour-long item
        // The week start, its last value, decides where weeks are cut. For "tu,su" every two weeks
        // from Tuesday 5 August 1997, weeks from Monday put Sunday 10 August into the first week;
        // weeks from Sunday put it into the skipped one, so 17 August comes instead.
        RuleSpec rule;
        QString from, to;
        // Nine dates stand for a count of ten in the rule of days 1, 100 and 200, as the own start
        // is the first. Day 100 is 10 April in 1997 but 9 April in the leap year 2000. Days from
        // the end follow the year's length too: -306 is day 365 - 306 + 1 = 60 in 1999 and day 366
        // - 306 + 1 = 61 in 2000, both 1 March.
        QStringList expected;
    };
    // Takes the until as text, because its form is what these cases test: the day form, a
    // wall-clock time or a moment in UTC.
    const auto daily = [](const QString& until) { return RuleSpec("daily", 1, 0, until); };
    // The days asked about begin on 20 December, so four starts are left in a series that ends on
    // the 23rd. Cases that gain the 24th or lose the 23rd build on these lists.
    const QStringList lastWeek = {"1997-12-20 09:00", "1997-12-21 09:00", "1997-12-22 09:00", "1997-12-23 09:00"};
    // The same series at 09:00 in UTC and in New York, on the user's clock in Berlin.
    const QStringList lastWeekUtc = {"1997-12-20 10:00", "1997-12-21 10:00", "1997-12-22 10:00", "1997-12-23 10:00"};
    // In December Berlin is an hour ahead of UTC and New York five behind, so 09:00 in New York is
    // 14:00 UTC and 15:00 here. That is why an until of 14:00:00 UTC on the 23rd keeps that day's
    // start and 13:59:59 loses it.
    const QStringList lastWeekNewYork = {"1997-12-20 15:00", "1997-12-21 15:00", "1997-12-22 15:00", "1997-12-23 15:00"};
    // Week 1 is the first with at least four days in its year. With weeks from Sunday, the one
    // beginning on 31 December 2000 has six days in 2001, so that Sunday belongs to the rule and
    // closes its list. With weeks from Monday, week 1 of 2001 begins on 1 January, and the last
    // date within the range is 9 January 2000.
    const std::vector<Case> cases = {
        // An until with a time bounds the starts to the second; only the day
        // form covers its whole day.
        {"UNTIL=19971224T000000Z ends on the 23rd", "1997-09-02 09:00:00 UTC", daily("1997-12-24 00:00:00 UTC"),
         "1997-12-20", "1997-12-31", lastWeekUtc},
        {"a floating until at midnight ends on the 23rd", "1997-09-02 09:00", daily("1997-12-24 00:00"), "1997-12-20",
         "1997-12-31", lastWeek},
        {"an until in the day form covers the 24th", "1997-09-02 09:00", daily("1997-12-24"), "1997-12-20",
         "1997-12-31", lastWeek + QStringList{"1997-12-24 09:00"}},
        // The rule's week start decides which weeks an interval skips.
        {"WEEKLY;INTERVAL=2;BYDAY=TU,SU;WKST=MO", "1997-08-05 09:00", {"weekly", 2, 4, "", "tu,su", 0, "", {}, "mo"},
         "1997-08-01", "1997-09-30", {"1997-08-10 09:00", "1997-08-24 09:00", "1997-08-19 09:00"}},
        {"WEEKLY;INTERVAL=2;BYDAY=TU,SU;WKST=SU", "1997-08-05 09:00", {"weekly", 2, 4, "", "tu,su", 0, "", {}, "su"},
         "1997-08-01", "1997-09-30", {"1997-08-17 09:00", "1997-08-19 09:00", "1997-08-31 09:00"}},
        // libical leaves set positions of weekly rules out and counts week
        // numbers with WKST=SU onto a Monday; dateutil for these three.
        {"WEEKLY;BYDAY=SU,MO;BYSETPOS=1;WKST=MO: Mondays", "1997-01-06 09:00",
         {"weekly", 1, 0, "", "su,mo", Recurrence::BySetPos, "1", {}, "mo"}, "1997-01-01", "1997-01-31",
         {"1997-01-13 09:00", "1997-01-20 09:00", "1997-01-27 09:00"}},
        {"WEEKLY;BYDAY=SU,MO;BYSETPOS=1;WKST=SU: Sundays", "1997-01-05 09:00",
         {"weekly", 1, 0, "", "su,mo", Recurrence::BySetPos, "1", {}, "su"}, "1997-01-01", "1997-01-31",
         {"1997-01-12 09:00", "1997-01-19 09:00", "1997-01-26 09:00"}},
        {"YEARLY;BYWEEKNO=1;BYDAY=SU;WKST=SU, week 1 reaching into December", "1997-01-05 09:00",
         {"yearly", 1, 0, "", "su", Recurrence::ByWeekNo, "1", {}, "su"}, "1997-01-01", "2000-12-31",
         {"1998-01-04 09:00", "1999-01-03 09:00", "2000-01-02 09:00", "2000-12-31 09:00"}},
        {"YEARLY;BYWEEKNO=1;BYDAY=SU;WKST=MO", "1997-01-05 09:00",
         {"yearly", 1, 0, "", "su", Recurrence::ByWeekNo, "1", {}, "mo"}, "1997-01-01", "2000-12-31",
         {"1998-01-04 09:00", "1999-01-10 09:00", "2000-01-09 09:00"}},
        // An until in UTC is the moment it names, in New York's winter time
        // here, while the series started in summer time.
        {"09:00 New York, UNTIL=19971224T000000Z", "1997-09-02 09:00:00 America/New_York",
         daily("1997-12-24 00:00:00 UTC"), "1997-12-20", "1997-12-31", lastWeekNewYork},
        {"09:00 New York, UNTIL=19971223T140000Z: 09:00 New York itself", "1997-09-02 09:00:00 America/New_York",
         daily("1997-12-23 14:00:00 UTC"), "1997-12-20", "1997-12-31", lastWeekNewYork},
        {"09:00 New York, UNTIL=19971223T135959Z: a second before", "1997-09-02 09:00:00 America/New_York",
         daily("1997-12-23 13:59:59 UTC"), "1997-12-20", "1997-12-31", lastWeekNewYork.mid(0, 3)},
        // Ordinals of two digits and with a sign.
        {"YEARLY;BYDAY=20MO", "1997-05-19 09:00", {"yearly", 1, 0, "", "20mo"}, "1997-01-01", "1999-12-31",
         {"1998-05-18 09:00", "1999-05-17 09:00"}},
        {"YEARLY;BYDAY=-10FR", "1997-10-24 09:00", {"yearly", 1, 0, "", "-10fr"}, "1997-01-01", "1999-12-31",
         {"1998-10-23 09:00", "1999-10-29 09:00"}},
        {"MONTHLY;BYDAY=+1MO,-1FR", "1997-09-05 09:00", {"monthly", 1, 0, "", "+1mo,-1fr"}, "1997-09-01",
         "1997-11-30",
         {"1997-09-26 09:00", "1997-10-06 09:00", "1997-10-31 09:00", "1997-11-03 09:00", "1997-11-28 09:00"}},
        // Set positions, week numbers and year days.
        {"the last workday of the month", "1997-09-30 09:00",
         {"monthly", 1, 0, "", "mo,tu,we,th,fr", Recurrence::BySetPos, "-1"}, "1997-09-01", "1998-03-31",
         {"1997-10-31 09:00", "1997-11-28 09:00", "1997-12-31 09:00", "1998-01-30 09:00", "1998-02-27 09:00",
          "1998-03-31 09:00"}},
        {"the third Tuesday, Wednesday or Thursday, three times", "1997-09-04 09:00",
         {"monthly", 1, 3, "", "tu,we,th", Recurrence::BySetPos, "3"}, "1997-09-01", "1998-03-31",
         {"1997-10-07 09:00", "1997-11-06 09:00"}},
        {"the second and the last Sunday of the year", "1997-01-12 09:00",
         {"yearly", 1, 0, "", "su", Recurrence::BySetPos, "2,-1"}, "1997-01-01", "1998-12-31",
         {"1997-12-28 09:00", "1998-01-11 09:00", "1998-12-27 09:00"}},
        {"the last of Monday, Wednesday and Friday each week (dateutil)", "1997-01-10 09:00",
         {"weekly", 1, 0, "", "mo,we,fr", Recurrence::BySetPos, "-1"}, "1997-01-01", "1997-01-31",
         {"1997-01-17 09:00", "1997-01-24 09:00", "1997-01-31 09:00"}},
        {"Monday of week 20", "1997-05-12 09:00", {"yearly", 1, 0, "", "mo", Recurrence::ByWeekNo, "20"},
         "1997-01-01", "2000-12-31", {"1998-05-11 09:00", "1999-05-17 09:00", "2000-05-15 09:00"}},
        {"week 20 without weekdays: all its days (dateutil; libical gives none)", "1997-05-12 09:00",
         {"yearly", 1, 0, "", "", Recurrence::ByWeekNo, "20"}, "1997-01-01", "1998-12-31",
         {"1997-05-13 09:00", "1997-05-14 09:00", "1997-05-15 09:00", "1997-05-16 09:00", "1997-05-17 09:00",
          "1997-05-18 09:00", "1998-05-11 09:00", "1998-05-12 09:00", "1998-05-13 09:00", "1998-05-14 09:00",
          "1998-05-15 09:00", "1998-05-16 09:00", "1998-05-17 09:00"}},
        {"week 1 takes the days of its year, also those of next year's week 1", "1997-01-01 09:00",
         {"yearly", 1, 0, "", "mo,tu,we,th,fr,sa,su", Recurrence::ByWeekNo, "1"}, "1997-01-01", "1998-01-10",
         {"1997-01-02 09:00", "1997-01-03 09:00", "1997-01-04 09:00", "1997-01-05 09:00", "1997-12-29 09:00",
          "1997-12-30 09:00", "1997-12-31 09:00", "1998-01-01 09:00", "1998-01-02 09:00", "1998-01-03 09:00",
          "1998-01-04 09:00"}},
        {"the last week, also its days in January", "1997-01-01 09:00",
         {"yearly", 1, 0, "", "mo,tu,we,th,fr,sa,su", Recurrence::ByWeekNo, "-1"}, "1998-12-01", "1999-01-10",
         {"1998-12-28 09:00", "1998-12-29 09:00", "1998-12-30 09:00", "1998-12-31 09:00", "1999-01-01 09:00",
          "1999-01-02 09:00", "1999-01-03 09:00"}},
        {"every third year on days 1, 100 and 200, ten times", "1997-01-01 09:00",
         {"yearly", 3, 10, "", "", Recurrence::ByYearDay, "1,100,200"}, "1997-01-01", "2010-12-31",
         {"1997-04-10 09:00", "1997-07-19 09:00", "2000-01-01 09:00", "2000-04-09 09:00", "2000-07-18 09:00",
          "2003-01-01 09:00", "2003-04-10 09:00", "2003-07-19 09:00", "2006-01-01 09:00"}},
        {"year days from the end, in stored order within a year", "1997-01-01 09:00",
         {"yearly", 1, 0, "", "", Recurrence::ByYearDay, "-1,-306"}, "1999-01-01", "2000-12-31",
         {"1999-12-31 09:00", "1999-03-01 09:00", "2000-12-31 09:00", "2000-03-01 09:00"}},
        {"year days narrow a daily rule (dateutil; libical refuses the rule)", "1997-01-01 09:00",
         {"daily", 1, 0, "", "", Recurrence::ByYearDay, "1,100,-1"}, "1997-01-01", "1998-04-30",
         {"1997-04-10 09:00", "1997-12-31 09:00", "1998-01-01 09:00", "1998-04-10 09:00"}},
    };
    // Week numbers without a week start of the rule's own are counted from Monday under both
    // settings. Counted from Sunday, week 20 of 1998 would begin on 17 May and its Monday would be
    // the 18th, not the 11th as listed. A change that let the user's week reach the week numbers
    // would fail here in the round with 0.
    for (const int userWeekStart : {0, 1}) {
        platform::UserDefaults::standard().setVolatileObject(userWeekStart, QStringLiteral("WeekStartsOnDay"));
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, weeks from %2").arg(QLatin1String(c.name)).arg(userWeekStart).toStdString());
            const auto event = hourItem(c.start, c.rule);
            EXPECT_EQ(startsOnly(recurrenciesFromDate(*event, at(c.from), at(c.to), nullptr, true)), listed(c.expected));
        }
    }
}

// Without a week start of its own a rule keeps the user's week, as rules
// made here always did; places of weekdays follow the rule's week start.
TEST_F(RecurrenceTest, ARuleWithoutWeekStartFollowsTheUsersWeek)
{
    const auto event = hourItem("1997-08-05 09:00", {"weekly", 2, 4, "", "tu,su"});
    // Weeks from Sunday make 3 to 9 August the first week and 17 to 23 August the next one in use,
    // so the four starts are 5, 17, 19 and 31 August. Weeks from Monday give 5, 10, 19 and 24
    // August, listed with Sunday the 24th before Tuesday the 19th. The own start uses up one of
    // the four and is not listed.
    const std::vector<std::pair<int, QStringList>> cases = {
        {0, {"1997-08-17 09:00", "1997-08-19 09:00", "1997-08-31 09:00"}},
        {1, {"1997-08-10 09:00", "1997-08-24 09:00", "1997-08-19 09:00"}},
    };
    for (const auto& [userWeekStart, expected] : cases) {
        platform::UserDefaults::standard().setVolatileObject(userWeekStart, QStringLiteral("WeekStartsOnDay"));
        EXPECT_EQ(startsOnly(recurrenciesFromDate(*event, at("1997-08-01"), at("1997-09-30"), nullptr, true)),
                  listed(expected));
    }

    // The places tested below are day numbers within the week, with 0 for the day that starts it.
    Recurrence rule;
    rule.setByDay(QStringLiteral("su,-10fr"));
    platform::UserDefaults::standard().setVolatileObject(1, QStringLiteral("WeekStartsOnDay"));
    // From Monday, Friday is at 4 and Sunday at 6. The ordinal in "-10fr" plays no part, and the
    // result is sorted by place, not by the order in the text.
    EXPECT_EQ(RecurrenceExtensions::localByDayArray(rule), (QList<int>{4, 6}));
    rule.setWeekStart(QStringLiteral("su"));
    EXPECT_EQ(RecurrenceExtensions::localByDayArray(rule), (QList<int>{0, 5}));
    EXPECT_EQ(RecurrenceExtensions::firstRecurrenceOnWeekDay(rule), 0);
    // From Wednesday, Friday is at 2 and Sunday at 4, so Sunday is the last weekday of the rule
    // although the user's week still begins on Monday.
    rule.setWeekStart(QStringLiteral("we"));
    EXPECT_EQ(RecurrenceExtensions::lastRecurrenceOnWeekDay(rule), 4);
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
    // An occurrence is on the days it covers, so one from 23:30 to 00:30 is also on the next day,
    // while an end at exactly 00:00 does not reach it. A count of 3 from 2 March ends on 4 March.
    // An until of 15:00:00 UTC on 6 March is 10:00 in New York and keeps that occurrence; a second
    // earlier drops it. February 2026 ends on a Saturday, which makes Friday the 27th its last
    // workday.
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
        {"a date-time until at midnight ends the day before", "2026-03-02 10:00", "2026-03-02 11:00",
         {"daily", 1, 0, "2026-03-06 00:00"}, "2026-03-06", ""},
        {"the day before it", "2026-03-02 10:00", "2026-03-02 11:00", {"daily", 1, 0, "2026-03-06 00:00"},
         "2026-03-05", "2026-03-05 10:00 - 2026-03-05 11:00"},
        {"an until in the day form covers its day", "2026-03-02 10:00", "2026-03-02 11:00",
         {"daily", 1, 0, "2026-03-06"}, "2026-03-06", "2026-03-06 10:00 - 2026-03-06 11:00"},
        {"an until in UTC before 10:00 New York", "2026-03-02 10:00:00 America/New_York",
         "2026-03-02 11:00:00 America/New_York", {"daily", 1, 0, "2026-03-06 14:59:59 UTC"}, "2026-03-06", ""},
        {"an until in UTC at 10:00 New York", "2026-03-02 10:00:00 America/New_York",
         "2026-03-02 11:00:00 America/New_York", {"daily", 1, 0, "2026-03-06 15:00:00 UTC"}, "2026-03-06",
         "2026-03-06 16:00 - 2026-03-06 17:00"},
        {"the last workday of the month", "2026-01-30 10:00", "2026-01-30 11:00",
         {"monthly", 1, 0, "", "mo,tu,we,th,fr", Recurrence::BySetPos, "-1"}, "2026-02-27",
         "2026-02-27 10:00 - 2026-02-27 11:00"},
        {"not the other workdays", "2026-01-30 10:00", "2026-01-30 11:00",
         {"monthly", 1, 0, "", "mo,tu,we,th,fr", Recurrence::BySetPos, "-1"}, "2026-02-26", ""},
        {"beyond count", "2026-03-02 10:00", "2026-03-02 11:00", {"daily", 1, 3}, "2026-03-05", ""},
        {"last within count", "2026-03-02 10:00", "2026-03-02 11:00", {"daily", 1, 3}, "2026-03-04",
         "2026-03-04 10:00 - 2026-03-04 11:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = item(c.start, c.end, c.rule);
        CalendarDate start, end;
        // The day is asked about at 15:00, after the 10:00 to 11:00 occurrences have ended, so a
        // match shows that the whole day is looked at and not the given moment. The own occurrence
        // counts here, unlike in the expansion, unless its day is excluded.
        const bool found = isRepeatedOnDay(*event, at(c.day).dateByAddingYears(0, 0, 0, 15, 0, 0), &start, &end);
        // A day without a match compares as an empty text; start and end are read only after a
        // yes.
        EXPECT_EQ(found ? text(start) + u" - "_qs + text(end) : QString(), c.expected);
    }
}

TEST_F(RecurrenceTest, ReplacementsSuppressTheOccurrenceTheyStandFor)
{
    const auto event = item("2026-03-02 10:00", "2026-03-02 11:00", {"weekly"});
    auto exact = std::make_shared<Event>();
    // The same clock reading, 10:00 on 9 March, but in New York's zone and so another moment. It
    // still stands for the Berlin occurrence, since the two are matched by wall clock.
    exact->setRecurid(at("2026-03-09 10:00").sameWallClockInTimeZone(QTimeZone("America/New_York")));
    auto minuteOff = std::make_shared<Event>();
    // One minute off is enough not to match, so the occurrence of 16 March stays.
    minuteOff->setRecurid(at("2026-03-16 10:01"));
    // The last entry has no recurrence id and must leave the result as it is.
    const EventList replacements = {exact, minuteOff, std::make_shared<Event>()};
    // The range holds 9 and 16 March as repetitions; 2 March is the item's own start and would be
    // left out anyway.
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
    // The same rule object and not just an equal one, so a change made to the rule through an
    // instance would change the series.
    EXPECT_EQ(instance->recurrence(), event->recurrence());
    EXPECT_EQ(text(event->startTime()), u"2026-03-02 10:00"_qs) << "the item itself is unchanged";
}

TEST_F(RecurrenceTest, ItemsWithoutRuleOrStartDoNotRepeat)
{
    // An item without a rule is still on the days it covers, here 2 and 3 March, but has no
    // repetitions to list.
    auto plain = std::make_shared<Event>();
    plain->setStartTime(at("2026-03-02 10:00"));
    plain->setEndTime(at("2026-03-03 12:00"));
    EXPECT_FALSE(repeatedEventsFromDate(*plain, at("2026-03-01"), at("2026-03-31")));
    EXPECT_TRUE(isRepeatedOnDay(*plain, at("2026-03-03")));
    EXPECT_FALSE(isRepeatedOnDay(*plain, at("2026-03-04")));

    // A rule alone is not enough: without a start there is nothing to count from, and both
    // expansion and matching must answer with nothing.
    auto noStart = std::make_shared<Event>();
    noStart->setRecurrence(std::make_shared<Recurrence>());
    EXPECT_FALSE(repeatedEventsFromDate(*noStart, at("2026-03-01"), at("2026-03-31")));
    EXPECT_FALSE(isRepeatedOnDay(*noStart, at("2026-03-03")));
}

// Whether the day's occurrence starts on the day, against the start
// isRepeatedOnDay gives: items with and without rule, end or start, in the
// default zone and in others, near midnight and the clock changes, under a
// default zone whose clocks skip an hour at midnight, under one that skipped
// a whole day and under Berlin's.
TEST(OccurrenceStartsOnDayTest, AgreesWithTheStartOfTheDaysOccurrence)
{
    // The seed is fixed, so one build draws the same cases in each run. How the distribution maps
    // the numbers is left to the standard library, so another library may draw others.
    std::mt19937 random(20181104);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Each serves in turn as the default zone for 1500 random items. In Sao Paulo the clocks went
    // from 00:00 to 01:00 on 4 November 2018, so that day has no midnight there, and Apia had no
    // 30 December in 2011.
    const char* defaults[] = {"Europe/Berlin", "America/Sao_Paulo", "Pacific/Apia"};
    // The empty entry becomes a default-made QTimeZone below, for items that name no zone.
    const char* zones[] = {"", "UTC", "America/New_York", "America/Sao_Paulo", "Europe/Berlin", "Pacific/Apia"};
    // Days of clock changes in the zones above.
    const CalendarDate changes[] = {CalendarDate::dateWithYear(2018, 11, 4, 0, 0, 0, QTimeZone("UTC")),
                                    CalendarDate::dateWithYear(2018, 2, 18, 0, 0, 0, QTimeZone("UTC")),
                                    CalendarDate::dateWithYear(2018, 3, 25, 0, 0, 0, QTimeZone("UTC")),
                                    CalendarDate::dateWithYear(2018, 10, 28, 0, 0, 0, QTimeZone("UTC")),
                                    CalendarDate::dateWithYear(2018, 3, 11, 0, 0, 0, QTimeZone("UTC")),
                                    CalendarDate::dateWithYear(2011, 12, 30, 0, 0, 0, QTimeZone("UTC"))};
    for (const char* defaultZone : defaults) {
        platform::DefaultTimeZoneScope scope(defaultZone);
        for (int n = 0; n < 1500; ++n) {
            const CalendarDate around = changes[pick(0, 5)];
            const QByteArray zoneId = zones[pick(0, 5)];
            const QTimeZone zone = zoneId.isEmpty() ? QTimeZone() : QTimeZone(zoneId);
            // The start lies within a day of a clock change, on a quarter hour. Three draws in
            // four put it at 0 or 23 o'clock, where a change of zone easily moves it to another
            // day; the rest take an hour from the whole day.
            const CalendarDate start = CalendarDate::dateWithYear(around.yearOfCommonEra(), around.monthOfYear(),
                                                                  around.dayOfMonth() + pick(-1, 1), pick(0, 3) ? pick(0, 1) * 23 : pick(0, 23),
                                                                  pick(0, 3) * 15, 0, zone);
            auto event = std::make_shared<Event>();
            // One item in ten is meant to have no start, one in four no end, and one in five a
            // rule of up to four occurrences. Lengths go from zero to 200 quarter hours, which is
            // 50 hours, so an item can cover several days.
            if (pick(0, 9))
                event->setStartTime(start);
            if (pick(0, 3))
                event->setEndTime(start.dateByAddingTimeInterval(60.0 * 15 * pick(0, 200)));
            if (pick(0, 4) == 0) {
                auto rule = std::make_shared<Recurrence>();
                rule->setFrequence(pick(0, 1) ? QStringLiteral("daily") : QStringLiteral("weekly"));
                rule->setCount(pick(1, 4));
                event->setRecurrence(rule);
            }
            // One draw in three gives the day a named zone, since the day asked about need not be
            // in the item's zone or the default one.
            const QTimeZone dayZone = pick(0, 2) ? QTimeZone() : QTimeZone(zones[pick(1, 5)]);
            const CalendarDate day = CalendarDate::dateWithYear(start.yearOfCommonEra(), start.monthOfYear(),
                                                                start.dayOfMonth() + pick(-2, 2), pick(0, 1) * pick(0, 23), 0, 0, dayZone);
            // Preset with the item's own start, so that where isRepeatedOnDay writes no start the
            // own one is compared. Its answer is not used: on a day without an occurrence the
            // question becomes whether the item itself starts on that day.
            CalendarDate starts = event->startTime();
            isRepeatedOnDay(*event, day, &starts);
            // Stops the test at the first difference, with the item and the day written out in
            // full so that the case can be rebuilt.
            ASSERT_EQ(occurrenceStartsOnDay(*event, day), DayUtilities::isSameDay(starts, day))
                << defaultZone << ": " << event->startTime().description().toStdString() << " to "
                << event->endTime().description().toStdString() << (event->recurrence() ? " repeated" : "")
                << ", day " << day.description().toStdString();
        }
    }
}

TEST_F(RecurrenceTest, DurationDaysAndTheAllDaySpanOfADailySeries)
{
    // Without an end the item counts as one day, with an end at its start as none. Otherwise a
    // begun day counts in full: 24 hours are 1, and one minute more makes 2.
    EXPECT_EQ(durationDays(*item("2026-03-02 10:00", "", {"daily"})), 1);
    EXPECT_EQ(durationDays(*item("2026-03-02 10:00", "2026-03-02 10:00", {"daily"})), 0);
    EXPECT_EQ(durationDays(*item("2026-03-02 10:00", "2026-03-03 10:00", {"daily"})), 1);
    EXPECT_EQ(durationDays(*item("2026-03-02 10:00", "2026-03-03 10:01", {"daily"})), 2);
    const auto allDay = item("2026-03-02", "2026-03-03", {"daily", 1, 0, "2026-03-06"});
    // A daily all-day series counts as one unbroken span: 2 to 6 March, both included, is 5 days.
    EXPECT_EQ(recurrenceDurationDaysSince(*allDay, at("2026-03-02")), 5);
    // On the day after the until nothing of that span is left, and the length of a single
    // occurrence is given.
    EXPECT_EQ(recurrenceDurationDaysSince(*allDay, at("2026-03-07")), 1);
    // With a free day between the occurrences there is no unbroken span, so again the answer is
    // the one day of a single occurrence.
    EXPECT_EQ(recurrenceDurationDaysSince(*item("2026-03-02", "2026-03-03", {"daily", 2, 0, "2026-03-06"}),
                                          at("2026-03-02")),
              1);
}

// An item that lasts more than 68 years does not fit 32-bit seconds: its
// length is carried as 64-bit whole seconds through matching and expansion.
TEST_F(RecurrenceTest, ItemsLongerThan68YearsRepeatWithTheirWholeLength)
{
    const auto event = item("2006-01-01 10:00", "2100-01-01 11:00", {"daily", 1, 3});
    // 94 years with 23 leap days are 94 * 365 + 23 = 34333 days, and the extra hour begins one
    // more. In seconds that is about 2.97 billion, beyond the 2147483647 that a signed 32-bit
    // number holds.
    EXPECT_EQ(durationDays(*event), 34334);
    EXPECT_EQ(starts(repeatedEventsFromDate(*event, at("2006-01-01"), at("2006-01-05"), nullptr, true)),
              QStringList({"2006-01-02 10:00 - 2100-01-02 11:00", "2006-01-03 10:00 - 2100-01-03 11:00"}));
    CalendarDate start, end;
    // All three occurrences cover this day; the one that starts last is the answer.
    ASSERT_TRUE(isRepeatedOnDay(*event, at("2050-06-01"), &start, &end));
    EXPECT_EQ(text(start) + u" - "_qs + text(end), QStringLiteral("2006-01-03 10:00 - 2100-01-03 11:00"));
    // The third and last occurrence ends on 3 January 2100 at 11:00, so the next day is free.
    EXPECT_FALSE(isRepeatedOnDay(*event, at("2100-01-04")));
}

// A daily item lasting a hundred years overlaps some 36,500 of its own
// occurrences on every day. A day shows the latest starting of them, at most
// kMostOverlappingOccurrences, the same whether it is asked about alone or
// within a month; each is listed with its whole length.
TEST_F(RecurrenceTest, ADayShowsTheLatestOfOneItemsOverlappingOccurrences)
{
    const auto event = item("1926-12-16 10:00", "2026-12-16 10:00", {"daily"});
    // The expected sizes below are worked out from this limit. It has to stay at 8 or more, as the
    // week-long item at the end expects 8 occurrences on one day, and below the 36525 days of the
    // long item.
    const int most = kMostOverlappingOccurrences;
    // 10:00 on the day so many days later.
    const auto tenOClock = [](const CalendarDate& day, int days) {
        // Just the day is taken from the shifted date and the hour is written in, so the result
        // reads 10:00 whatever time the given day has.
        return text(day.dateByAddingYears(0, 0, days, 0, 0, 0)).left(10) + u" 10:00"_qs;
    };
    // 100 * 365 days plus the 25 leap days from 1928 to 2024.
    const int length = 36525; // days from 1926-12-16 to 2026-12-16
    // The starts of the occurrences a day shows: that day's and the days' before it.
    const auto latestFor = [&](const CalendarDate& day) {
        QStringList starts;
        // Counts down so that the earliest start comes first, which is the order the instances are
        // expected in.
        for (int back = most - 1; back >= 0; --back)
            starts << tenOClock(day, -back);
        return starts;
    };
    const CalendarDate first = at("2026-03-01"), last = at("2026-03-31");
    const std::optional<EventList> month = repeatedEventsFromDate(*event, first, last);
    ASSERT_TRUE(month);
    // Without addOnce the month lists its instances day by day: 31 blocks, with as many instances
    // in each as the limit allows. This must hold before the loop cuts the list into those blocks
    // by index, hence the assertion.
    ASSERT_EQ(month->size(), size_t(31 * most));
    int index = 0;
    for (CalendarDate day = first; day <= last; day = day.dateByAddingYears(0, 0, 1, 0, 0, 0), ++index) {
        SCOPED_TRACE(text(day).toStdString());
        // Block 0 holds what 1 March shows, block 1 what 2 March shows, and so on. Neighbouring
        // blocks share all but one of their occurrences, since the oldest drops out as the new
        // day's one comes in.
        const EventList inMonth(month->begin() + index * most, month->begin() + (index + 1) * most);
        const std::optional<EventList> alone = repeatedEventsFromDate(*event, day, day);
        EXPECT_EQ(startsOnly(inMonth), listed(latestFor(day)));
        EXPECT_EQ(startsOnly(alone), listed(latestFor(day)));
        EXPECT_EQ(occurrencesTouchingDays(*event, day, day).size(), size_t(most));
        CalendarDate start, end;
        ASSERT_TRUE(isRepeatedOnDay(*event, day, &start, &end));
        // Of the overlapping occurrences matching gives the latest: it starts on the day itself
        // and ends 36525 days later.
        EXPECT_EQ((text(start) + u" - "_qs + text(end)).toStdString(),
                  (tenOClock(day, 0) + u" - "_qs + tenOClock(day, length)).toStdString());
    }
    // Listed once each, the month gives its own days' occurrences and the
    // ones before it that its first day shows.
    EXPECT_EQ(repeatedEventsFromDate(*event, first, last, nullptr, true)->size(), size_t(31 + most - 1));
    // An item that overlaps fewer of its own occurrences shows them all.
    const auto week = item("2026-01-01 10:00", "2026-01-08 09:00", {"daily"});
    // These are the ones starting on 3 to 10 March: the first still ends at 09:00 on the 10th, the
    // last begins at 10:00 that day, and the one of 2 March is over on the 9th.
    EXPECT_EQ(occurrencesTouchingDays(*week, at("2026-03-10"), at("2026-03-10")).size(), size_t(8));
}

TEST_F(RecurrenceTest, OwnDaysAndUntil)
{
    const auto event = item("2026-03-02 22:00", "2026-03-03 02:00", {"daily", 1, 0, "2026-03-06 10:00"});
    // The own occurrence runs past midnight, so 3 March is still one of its days. On 4 March there
    // are repetitions alone, and those do not count as the original.
    EXPECT_TRUE(isOriginalForDate(*event, at("2026-03-03 12:00")));
    EXPECT_FALSE(isOriginalForDate(*event, at("2026-03-04 12:00")));
    EXPECT_TRUE(isLaterUntil(*event, at("2026-03-06 09:59")));
    // The comparison is strict: at the until itself the answer is no, although an occurrence
    // starting exactly then still belongs to the series.
    EXPECT_FALSE(isLaterUntil(*event, at("2026-03-06 10:00")));
    // A rule without an until has no last moment, so even a date in 2099 is answered with yes.
    EXPECT_TRUE(isLaterUntil(*item("2026-03-02 10:00", "", {"daily"}), at("2099-01-01")));
    // An until with a zone is a moment: 15:00 UTC is 10:00 in New York.
    const auto zoned = item("2026-03-02 10:00:00 America/New_York", "", {"daily", 1, 0, "2026-03-06 15:00:00 UTC"});
    EXPECT_TRUE(isLaterUntil(*zoned, at("2026-03-06 09:59:59 America/New_York")));
    EXPECT_FALSE(isLaterUntil(*zoned, at("2026-03-06 10:00:00 America/New_York")));
}

// The quick check spares expanding items that surely end before the days or
// start after them, and answers true whenever it can't be sure.
TEST_F(RecurrenceTest, ItemsSurelyOutsideTheDaysAreToldWithoutExpanding)
{
    const CalendarDate from = at("2026-02-01 00:00"), to = at("2026-02-07 23:59");
    const struct {
        std::shared_ptr<Event> event;
        // False promises that no occurrence falls on the days; true means that expanding has to
        // decide. The fortnightly rule shows why: its three starts are 1, 15 and 29 January, so
        // none is in February, yet true is the expected answer.
        bool mayTouch;
    } cases[] = {
        {hourItem("2026-01-01 10:00", {"daily", 1, 5}), false},                  // ends 5 January
        {hourItem("2026-01-01 10:00", {"weekly", 1, 2}), false},                 // ends 8 January
        {hourItem("2026-01-01 10:00", {"weekly", 2, 3}), true},                  // reaches 29 January and more
        {hourItem("2026-01-01 10:00", {"daily", 1, 0, "2026-01-20 10:00"}), false},
        {hourItem("2026-01-01 10:00", {"daily", 1, 0, "2026-01-30 10:00"}), true}, // too close to tell
        {hourItem("2026-03-01 10:00", {"daily"}), false},                        // starts after the days
        {hourItem("2026-01-01 10:00", {"daily", 1, 3, "", "mo"}), true},         // Mondays only: unsure
        {hourItem("2025-01-31 10:00", {"monthly", 1, 3}), true},                 // months may give none
        {item("1926-12-16 10:00", "2026-12-16 10:00", {"daily"}), true},         // lasts a hundred years
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mayTouchDays(*c.event, from, to), c.mayTouch) << text(c.event->startTime()).toStdString();
        // A wrong no would make occurrences vanish without a sign, while a wrong yes costs an
        // expansion and nothing else. So the noes are the answers held against the expansion.
        if (!c.mayTouch)
            EXPECT_EQ(occurrencesTouchingDays(*c.event, from, to).size(), 0u);
    }
}

TEST_F(RecurrenceTest, WeekdayPlacesFollowTheUsersWeek)
{
    Recurrence rule;
    rule.setByDay(QStringLiteral("su,we"));
    // The week begins on Monday here, so Wednesday is at 2 and Sunday at 6, and the places come
    // sorted although the text names Sunday first.
    EXPECT_EQ(RecurrenceExtensions::localByDayArray(rule), (QList<int>{2, 6}));
    EXPECT_EQ(RecurrenceExtensions::firstRecurrenceOnWeekDay(rule), 2);
    EXPECT_EQ(RecurrenceExtensions::lastRecurrenceOnWeekDay(rule), 6);
    Recurrence none;
    // A rule without weekdays has no first one, and 0 would be read as a real place. Callers have
    // to make sure of a weekday first or expect the exception.
    EXPECT_THROW(RecurrenceExtensions::firstRecurrenceOnWeekDay(none), platform::Exception);
}

// Matching a day and expanding a range are two views of one series: over two
// years, the days matching answers yes for are exactly the days touched by
// the expansion's instances and the item's own occurrence, also for rules
// with week starts, week numbers, year days and set positions, and with
// untils and starts in other zones.
TEST_F(RecurrenceTest, MatchingDayByDayAgreesWithExpansion)
{
    // The same rules come up in each run of one build, so a failure can be repeated. Adding,
    // removing or moving a pick changes the rules that follow it.
    std::mt19937 random(20260314);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const QStringList frequencies = {"daily", "weekly", "monthly", "yearly"};
    const QStringList codes = {"su", "mo", "tu", "we", "th", "fr", "sa"};
    const CalendarDate first = at("2026-01-01");
    const CalendarDate last = at("2027-12-31");

    const QString newYork = QStringLiteral(":00 America/New_York");
    for (int n = 0; n < 200; ++n) {
        RuleSpec spec;
        spec.frequence = frequencies[pick(0, 3)];
        spec.interval = pick(1, 3);
        // One draw in three gives a count, of at most 15; 0 leaves the rule without one.
        spec.count = pick(0, 2) == 0 ? pick(1, 15) : 0;
        spec.weekStart = QStringList{"", "mo", "su", "we"}[pick(0, 3)];
        QStringList days;
        for (int d = pick(0, 2); d > 0; --d) {
            int ordinal = 0;
            // Ordinals go with months and years, where "2mo" picks one Monday out of several;
            // daily and weekly rules get plain weekdays. One draw in four goes wide, up to 20
            // either way, the others stay between -2 and 3, and a 0 leaves the weekday bare.
            if (spec.frequence == u"monthly"_qs || spec.frequence == u"yearly"_qs)
                ordinal = pick(0, 3) == 0 ? pick(-20, 20) : pick(-2, 3);
            // A plus sign is added at random, since "+2mo" and "2mo" have to be read alike.
            const QString sign = ordinal > 0 && pick(0, 1) ? QStringLiteral("+") : QString();
            days << (ordinal ? sign + QString::number(ordinal) : QString()) + codes[pick(0, 6)];
        }
        spec.byDay = days.join(u',');
        if (pick(0, 2) == 0) {
            const bool yearly = spec.frequence == u"yearly"_qs;
            // The first kind depends on the frequency: months for yearly rules, month days for the
            // others. The remaining three are tried with all four frequencies.
            const int kinds[] = {yearly ? Recurrence::ByMonth : Recurrence::ByMonthDay, Recurrence::ByWeekNo,
                                 Recurrence::ByYearDay, Recurrence::BySetPos};
            spec.rangeType = kinds[pick(0, 3)];
            // Indexed by the number of the range type, so the pairs have to stay in the order of
            // the Recurrence constants.
            const std::pair<int, int> values[] = {{1, 12}, {-53, 53}, {-3, 31}, {1, 12}, {-366, 366}, {-3, 5}};
            const auto [low, high] = values[spec.rangeType];
            // The first value may be zero or negative where the pair allows it, the second is at
            // least 1. The pair -3 to 31 can give "-2,17", for instance.
            spec.rangeValues = QStringLiteral("%1,%2").arg(pick(low, high)).arg(pick(std::max(low, 1), high));
        }
        // Midnight of a day at most 200 days after 1 January 2026, which leaves well over a year
        // of the range for repetitions.
        const CalendarDate start = first.dateByAddingYears(0, 0, pick(0, 200), 0, 0, 0);
        // Untils on the wall clock, in the day form, in UTC and in New York.
        const CalendarDate until = start.dateByAddingYears(0, 0, pick(10, 400), pick(0, 23), 0, 0);
        // Draws of 4 to 7 fall to the default, so about half of the rules have no until.
        switch (pick(0, 7)) {
        case 0:
            spec.until = text(until);
            break;
        case 1:
            spec.until = text(until).left(10);
            break;
        case 2:
            // The same moment as in case 0, read off a UTC clock before the suffix is added.
            spec.until = until.withTimeZone(QTimeZone::utc()).descriptionWithCalendarFormat(kFormat) + u":00 UTC"_qs;
            break;
        case 3:
            // Here the clock reading is kept and the zone changed, so the until names a later
            // moment than the same reading in Berlin.
            spec.until = text(until) + newYork;
            break;
        default:
            break;
        }
        // An exception may fall on the own start, when its offset is 0, or on a day without an
        // occurrence. Expansion and matching have to agree in both cases.
        for (int e = pick(0, 2); e > 0; --e)
            spec.exceptions << text(start.dateByAddingYears(0, 0, pick(0, 60), 0, 0, 0));

        // Shapes 0 to 2 start at half past some hour: without an end, one hour long, and 90 * 60 *
        // 24 = 129600 seconds or 36 hours long, which crosses midnight. Shapes 3 and 4 start at
        // midnight and last one and two days, like all-day items.
        const int shape = pick(0, 4);
        const CalendarDate itemStart = shape >= 3 ? start : start.dateByAddingYears(0, 0, 0, pick(0, 23), 30, 0);
        const int lengths[] = {0, 3600, 90 * 60 * 24, 86400, 2 * 86400};
        const CalendarDate itemEnd = itemStart.dateByAddingYears(0, 0, 0, 0, 0, lengths[shape]);
        // Some items start in New York, on the same wall clock.
        const QString zone = pick(0, 3) == 0 ? newYork : QString();
        // Shape 0 passes no end text, so its length of 0 seconds does not turn into an end equal
        // to the start.
        const auto event = item(text(itemStart) + zone, shape == 0 ? QString() : text(itemEnd) + zone, spec);
        SCOPED_TRACE(QStringLiteral("%1 every %2 count %3 until %4 byDay %5 range %6:%7 from %8 shape %9 week %10")
                         .arg(spec.frequence)
                         .arg(spec.interval)
                         .arg(spec.count)
                         .arg(spec.until, spec.byDay)
                         .arg(spec.rangeType)
                         .arg(spec.rangeValues, text(itemStart) + zone)
                         .arg(shape)
                         .arg(spec.weekStart)
                         .toStdString());

        QSet<QString> expanded;
        std::vector<std::pair<CalendarDate, CalendarDate>> spans;
        // With addOnce an occurrence gives one span, and the days it covers are worked out below
        // instead of being taken from the expansion. No list means no repetitions, which is a
        // valid result. An instance without an end becomes a span of no length.
        if (const auto instances = repeatedEventsFromDate(*event, first, last, nullptr, true)) {
            for (const auto& instance : *instances)
                spans.emplace_back(instance->startTime(), instance->endTime().isValid() ? instance->endTime()
                                                                                         : instance->startTime());
        }
        // The expansion leaves the own occurrence out while matching counts it, so it is added by
        // hand, unless its day is excluded.
        if (!event->recurrence()->isExcludedForDate(event->startTime()))
            spans.emplace_back(event->startTime(), event->endTime().isValid() ? event->endTime() : event->startTime());
        for (const auto& [spanStart, spanEnd] : spans) {
            // Steps through the midnights from the first day of the span, so that days compare
            // with the end as moments. Spans may run past the last day asked about, and the walk
            // stops there.
            for (CalendarDate day = DayUtilities::firstOfDay(spanStart); day <= spanEnd && day <= last;
                 day = DayUtilities::nextDay(day)) {
                // An end at midnight does not take in its day: 2 March 00:00 to 4 March 00:00
                // gives 2 and 3 March, since 4 March is not before the end. By that rule alone a
                // span of no length at midnight would have no day, so equal start and end are let
                // through.
                if (day < spanEnd || spanStart == spanEnd)
                    expanded.insert(text(day).left(10));
            }
        }
        QSet<QString> matched;
        // Goes through the days without an occurrence as well, so that a wrong yes is found and
        // not just a missing one. Asking at noon keeps the question clear of midnight and the
        // clock changes.
        for (CalendarDate day = first; day <= last; day = DayUtilities::nextDay(day)) {
            const CalendarDate noon = day.dateByAddingYears(0, 0, 0, 12, 0, 0);
            if (isRepeatedOnDay(*event, noon)) {
                matched.insert(text(day).left(10));
                // The quick check before expanding never passes over a day the item is on.
                EXPECT_TRUE(mayTouchDays(*event, noon, noon)) << text(day).toStdString();
            }
        }
        // Days in both sets are taken out of the two lists. What remains are the days one side has
        // and the other lacks, so both lists empty means that the sets are equal, and a failure
        // names the days in dispute.
        QStringList onlyExpanded = QStringList(expanded.begin(), expanded.end());
        QStringList onlyMatched;
        for (const QString& day : matched) {
            if (!expanded.contains(day))
                onlyMatched << day;
        }
        onlyExpanded.erase(std::remove_if(onlyExpanded.begin(), onlyExpanded.end(),
                                          [&](const QString& day) { return matched.contains(day); }),
                           onlyExpanded.end());
        // A QSet has no fixed order; sorted, the dates of a failure read in sequence.
        onlyExpanded.sort();
        onlyMatched.sort();
        EXPECT_EQ(onlyExpanded, QStringList());
        EXPECT_EQ(onlyMatched, QStringList());
        // The checks above do not stop the test themselves. Leaving at the first rule that
        // disagrees keeps its trace from being buried under those of later rules.
        if (HasFailure())
            return;
    }
}
