// Repeated items: expansion of a daily rule over ten years, of 200 mixed
// rules over one year, of 100 rules as other calendars write them (set
// positions, week numbers, year days, week starts) over one year, and
// day-by-day matching of 200 rules over a month view (42 days). The daily
// rule is also enumerated without making instance items, which is what
// libical's iterator does. Each run prints occurrences (or matched days) per
// second. When libical is there, its recurrence iterator runs on the same
// rules over the same ranges as the reference.

#include "daybrook/model/Event+RecurrenceValidation.h"

#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "SmokeArguments.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>

#ifdef DAYBROOK_HAVE_LIBICAL
#include <libical/ical.h>
#endif

namespace {

using platform::CalendarDate;

// One rule in both forms: the model's fields and the iCalendar text.
struct BenchRule {
    std::shared_ptr<Event> item;
    QByteArray rrule;
    QByteArray dtstart;
};

BenchRule makeRule(const QString& frequence, int interval, const QString& byDay, int rangeType, const QString& values,
                   const CalendarDate& start, const QString& weekStart = QString())
{
    BenchRule rule;
    rule.item = std::make_shared<Event>();
    rule.item->setStartTime(start);
    rule.item->setEndTime(start.dateByAddingYears(0, 0, 0, 1, 0, 0));
    auto recurrence = std::make_shared<Recurrence>();
    recurrence->setFrequence(frequence);
    recurrence->setInterval(interval);
    recurrence->setByDay(byDay);
    recurrence->setRangeType(rangeType);
    if (!values.isEmpty())
        recurrence->setByRangeValue(values);
    recurrence->setWeekStart(weekStart);
    rule.item->setRecurrence(recurrence);

    QString text = u"FREQ="_qs + frequence.toUpper() + u";INTERVAL="_qs + QString::number(interval);
    if (!byDay.isEmpty())
        text += u";BYDAY="_qs + byDay.toUpper();
    if (rangeType == Recurrence::ByMonthDay)
        text += u";BYMONTHDAY="_qs + values;
    if (rangeType == Recurrence::ByMonth)
        text += u";BYMONTH="_qs + values;
    if (rangeType == Recurrence::ByWeekNo)
        text += u";BYWEEKNO="_qs + values;
    if (rangeType == Recurrence::ByYearDay)
        text += u";BYYEARDAY="_qs + values;
    if (rangeType == Recurrence::BySetPos)
        text += u";BYSETPOS="_qs + values;
    if (!weekStart.isEmpty())
        text += u";WKST="_qs + weekStart.toUpper();
    rule.rrule = text.toLatin1();
    rule.dtstart = start.descriptionWithCalendarFormat(u"%Y%m%dT%H%M%S"_qs).toLatin1();
    return rule;
}

const CalendarDate& firstDay()
{
    static const CalendarDate day = CalendarDate::dateWithYear(2026, 1, 1, 0, 0, 0);
    return day;
}

// The rules must be the same whatever the compiler and standard library:
// the generator's numbers are fixed by the standard, but the distributions'
// mapping is not, nor is the order in which several draws inside one
// argument list run. So every draw maps the number itself, and each stands
// in a statement of its own.
int draw(std::mt19937& random, int low, int high)
{
    return low + int(random() % std::uint32_t(high - low + 1));
}

template <class Pick> CalendarDate startDay(Pick& pick)
{
    const int day = pick(0, 27);
    const int hour = pick(7, 18);
    return firstDay().dateByAddingYears(0, 0, day, hour, 0, 0);
}

// "a,b" with a drawn first, then b.
template <class Pick> QString twoNumbers(Pick& pick, int low1, int high1, int low2, int high2)
{
    const int first = pick(low1, high1);
    const int second = pick(low2, high2);
    return QStringLiteral("%1,%2").arg(first).arg(second);
}

std::vector<BenchRule> mixedRules()
{
    std::mt19937 random(42);
    auto pick = [&](int low, int high) { return draw(random, low, high); };
    const QStringList codes = {u"su"_qs, u"mo"_qs, u"tu"_qs, u"we"_qs, u"th"_qs, u"fr"_qs, u"sa"_qs};
    std::vector<BenchRule> rules;
    for (int n = 0; n < 200; ++n) {
        const CalendarDate start = startDay(pick);
        switch (n % 5) {
        case 0:
            rules.push_back(makeRule(u"daily"_qs, pick(1, 3), QString(), 0, QString(), start));
            break;
        case 1: {
            const int interval = pick(1, 2);
            const QString first = codes[pick(1, 3)];
            const QString second = codes[pick(4, 6)];
            rules.push_back(makeRule(u"weekly"_qs, interval, first + u',' + second, 0, QString(), start));
            break;
        }
        case 2:
            rules.push_back(makeRule(u"monthly"_qs, 1, QString(), Recurrence::ByMonthDay, twoNumbers(pick, 1, 14, 15, 28), start));
            break;
        case 3: {
            const QString position = QString::number(pick(1, 3));
            rules.push_back(makeRule(u"monthly"_qs, 1, position + codes[pick(0, 6)], 0, QString(), start));
            break;
        }
        default:
            rules.push_back(makeRule(u"yearly"_qs, 1, QString(), Recurrence::ByMonth, twoNumbers(pick, 1, 6, 7, 12), start));
            break;
        }
    }
    return rules;
}

// Rules that other calendars write and that libical reads soundly: the n-th
// or last of some weekdays in a month, weekdays of numbered weeks, days of
// the year, and fortnightly rules with their own week start.
std::vector<BenchRule> icalendarRules()
{
    std::mt19937 random(17);
    auto pick = [&](int low, int high) { return draw(random, low, high); };
    const QStringList codes = {u"su"_qs, u"mo"_qs, u"tu"_qs, u"we"_qs, u"th"_qs, u"fr"_qs, u"sa"_qs};
    std::vector<BenchRule> rules;
    for (int n = 0; n < 100; ++n) {
        const CalendarDate start = startDay(pick);
        switch (n % 4) {
        case 0: {
            const int position = pick(0, 1) ? -pick(1, 2) : pick(1, 3);
            rules.push_back(makeRule(u"monthly"_qs, 1, u"mo,tu,we,th,fr"_qs, Recurrence::BySetPos,
                                     QString::number(position), start));
            break;
        }
        case 1: {
            const QString day = codes[pick(0, 6)];
            rules.push_back(makeRule(u"yearly"_qs, 1, day, Recurrence::ByWeekNo, twoNumbers(pick, 1, 26, -26, -1), start));
            break;
        }
        case 2:
            rules.push_back(makeRule(u"yearly"_qs, 1, QString(), Recurrence::ByYearDay, twoNumbers(pick, 1, 180, -180, -1), start));
            break;
        default: {
            const QString first = codes[pick(0, 2)];
            const QString second = codes[pick(3, 6)];
            const QString weekStart = pick(0, 1) ? u"su"_qs : u"mo"_qs;
            rules.push_back(makeRule(u"weekly"_qs, 2, first + u',' + second, 0, QString(), start, weekStart));
            break;
        }
        }
    }
    return rules;
}

void setRate(benchmark::State& state, int64_t total, const char* name)
{
    state.counters[name] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
}

void BM_ExpandDailyTenYears(benchmark::State& state)
{
    const BenchRule rule = makeRule(u"daily"_qs, 1, QString(), 0, QString(), firstDay().dateByAddingYears(0, 0, 0, 9, 0, 0));
    const CalendarDate end = firstDay().dateByAddingYears(10, 0, -1, 0, 0, 0);
    int64_t total = 0;
    for (auto _ : state) {
        const auto instances = RecurrenceValidation::repeatedEventsFromDate(*rule.item, firstDay(), end, nullptr, true);
        total += instances ? int64_t(instances->size()) : 0;
    }
    setRate(state, total, "occurrences/s");
}

// The occurrences alone, without making instance items (what libical's
// iterator gives).
void BM_EnumerateDailyTenYears(benchmark::State& state)
{
    const BenchRule rule = makeRule(u"daily"_qs, 1, QString(), 0, QString(), firstDay().dateByAddingYears(0, 0, 0, 9, 0, 0));
    const CalendarDate end = firstDay().dateByAddingYears(10, 0, -1, 0, 0, 0);
    int64_t total = 0;
    for (auto _ : state)
        total += int64_t(RecurrenceValidation::occurrencesTouchingDays(*rule.item, firstDay(), end).size());
    setRate(state, total, "occurrences/s");
}

// The repetitions of the rules over the year 2026.
void expandOneYear(benchmark::State& state, const std::vector<BenchRule>& rules)
{
    const CalendarDate end = firstDay().dateByAddingYears(1, 0, -1, 0, 0, 0);
    int64_t total = 0;
    for (auto _ : state) {
        for (const BenchRule& rule : rules) {
            const auto instances =
                RecurrenceValidation::repeatedEventsFromDate(*rule.item, firstDay(), end, nullptr, true);
            total += instances ? int64_t(instances->size()) : 0;
        }
    }
    setRate(state, total, "occurrences/s");
}

void BM_ExpandMixedRulesOneYear(benchmark::State& state) { expandOneYear(state, mixedRules()); }

void BM_ExpandIcalendarRulesOneYear(benchmark::State& state) { expandOneYear(state, icalendarRules()); }

void BM_MatchMixedRulesMonthView(benchmark::State& state)
{
    const std::vector<BenchRule> rules = mixedRules();
    const CalendarDate viewStart = firstDay().dateByAddingYears(0, 2, 0, 12, 0, 0);
    int64_t total = 0;
    for (auto _ : state) {
        for (const BenchRule& rule : rules) {
            for (int day = 0; day < 42; ++day)
                total += RecurrenceValidation::isRepeatedOnDay(*rule.item, viewStart.dateByAddingYears(0, 0, day, 0, 0, 0));
        }
    }
    setRate(state, total, "matched days/s");
}

#ifdef DAYBROOK_HAVE_LIBICAL
// The occurrences libical's iterator gives from the start up to the end
// (the start itself included, as iCalendar counts it); their starts go to
// `starts` when asked for.
int64_t libicalCount(const BenchRule& rule, const icaltimetype& end, bool withoutStart = false,
                     QStringList* starts = nullptr)
{
    const icaltimetype start = icaltime_from_string(rule.dtstart.constData());
    const icalrecurrencetype recurrence = icalrecurrencetype_from_string(rule.rrule.constData());
    icalrecur_iterator* iterator = icalrecur_iterator_new(recurrence, start);
    int64_t count = 0;
    if (!iterator)
        return 0;
    for (icaltimetype t = icalrecur_iterator_next(iterator); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(iterator)) {
        if (icaltime_compare(t, end) > 0)
            break;
        if (withoutStart && icaltime_compare(t, start) == 0)
            continue;
        ++count;
        if (starts)
            starts->append(QString::asprintf("%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute));
    }
    icalrecur_iterator_free(iterator);
    return count;
}

void BM_LibicalDailyTenYears(benchmark::State& state)
{
    const BenchRule rule = makeRule(u"daily"_qs, 1, QString(), 0, QString(), firstDay().dateByAddingYears(0, 0, 0, 9, 0, 0));
    const icaltimetype end = icaltime_from_string("20351231T235959");
    int64_t total = 0;
    for (auto _ : state)
        total += libicalCount(rule, end);
    setRate(state, total, "occurrences/s");
}

void libicalOneYear(benchmark::State& state, const std::vector<BenchRule>& rules)
{
    const icaltimetype end = icaltime_from_string("20261231T235959");
    int64_t total = 0;
    for (auto _ : state) {
        for (const BenchRule& rule : rules)
            total += libicalCount(rule, end);
    }
    setRate(state, total, "occurrences/s");
}

void BM_LibicalMixedRulesOneYear(benchmark::State& state) { libicalOneYear(state, mixedRules()); }

void BM_LibicalIcalendarRulesOneYear(benchmark::State& state) { libicalOneYear(state, icalendarRules()); }

// The rules on which both give the same repetitions over the year, to the
// minute, the start itself left out (libical leaves out a start that the
// rule does not select, where iCalendar counts it as the first occurrence).
void printAgreement(const char* name, const std::vector<BenchRule>& rules)
{
    const CalendarDate end = firstDay().dateByAddingYears(1, 0, -1, 0, 0, 0);
    const icaltimetype icalEnd = icaltime_from_string("20261231T235959");
    int same = 0;
    for (const BenchRule& rule : rules) {
        const auto instances = RecurrenceValidation::repeatedEventsFromDate(*rule.item, firstDay(), end, nullptr, true);
        QStringList ours;
        for (const auto& instance : instances.value_or(RecurrenceValidation::EventList()))
            ours.append(instance->startTime().descriptionWithCalendarFormat(u"%Y-%m-%d %H:%M"_qs));
        QStringList theirs;
        libicalCount(rule, icalEnd, true, &theirs);
        ours.sort();
        theirs.sort();
        if (ours == theirs)
            ++same;
        else
            std::printf("differs from libical: %s from %s\n", rule.rrule.constData(), rule.dtstart.constData());
    }
    std::printf("libical agreement: %d of %zu %s rules give the same repetitions in the year\n", same, rules.size(),
                name);
}
#endif

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::setLogSink([](const QString&) {});
    platform::CalendarDate::setDefaultTimeZone(QTimeZone("Europe/Berlin"));
    // Weeks start on Monday, as iCalendar's default week start.
    platform::UserDefaults::standard().setVolatileObject(1, QStringLiteral("WeekStartsOnDay"));

    auto [args, smoke] = smokeArguments(argc, argv);
    benchmark::RegisterBenchmark("BM_ExpandDailyTenYears", BM_ExpandDailyTenYears)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_EnumerateDailyTenYears", BM_EnumerateDailyTenYears)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ExpandMixedRulesOneYear", BM_ExpandMixedRulesOneYear)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ExpandIcalendarRulesOneYear", BM_ExpandIcalendarRulesOneYear)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MatchMixedRulesMonthView", BM_MatchMixedRulesMonthView)->Unit(benchmark::kMillisecond);
#ifdef DAYBROOK_HAVE_LIBICAL
    benchmark::RegisterBenchmark("BM_LibicalDailyTenYears", BM_LibicalDailyTenYears)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LibicalMixedRulesOneYear", BM_LibicalMixedRulesOneYear)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LibicalIcalendarRulesOneYear", BM_LibicalIcalendarRulesOneYear)->Unit(benchmark::kMillisecond);
#endif
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
#ifdef DAYBROOK_HAVE_LIBICAL
    printAgreement("mixed", mixedRules());
    printAgreement("iCalendar-style", icalendarRules());
#endif
    benchmark::Shutdown();
    return 0;
}
