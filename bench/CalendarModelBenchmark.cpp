// The calendar model over a generated calendar package of N appointments, 200
// of them repeated (daily, weekly, monthly and yearly rules running through
// every generated year): opening the calendar, building a month, a week and
// a year (each build fetches again), a week with one item spanning up to two
// thousand years, and changing one item's times with the refiling of its days. For comparison, one fetch: a single pass over the
// calendar's elements that reads every item's start.
//
// After the runs a table per size shows each build beside that one pass, and
// the flatness of the month, week and year builds: their time on the largest
// calendar over their time on the smallest, which should stay about 1 however
// much the calendar grows.

#include "EventsGenerator.h"
#include "TimeRecordingReporter.h"

#include "DyFoundation/DayUtilities.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/model/CalendarItemEditor.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrookLogic/Event.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Log.h"
#include "SmokeArguments.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>

namespace {

using platform::CalendarDate;

constexpr int kRepeatedItems = 200;
// The calendar size of the long-item case (smaller in a smoke run).
int g_longItemCalendar = 1000;

DyXMLEditingContext& context() { return DyXMLEditingContext::defaultEditingContext(); }

CalendarDate day(int year, int month, int dayOfMonth, int hour = 0)
{
    return CalendarDate::dateWithYear(year, month, dayOfMonth, hour, 0, 0);
}

// The generated document without its own repetitions, then kRepeatedItems
// repeated appointments of our own, so that every size has the same ones.
QByteArray eventsWithRepeatedItems(int count)
{
    QString text = QString::fromUtf8(generateEventsDocument(count - kRepeatedItems));
    text.remove(QRegularExpression(QStringLiteral("\\n\\t<recurrence [^>]*/>")));
    text.remove(QRegularExpression(QStringLiteral("\\n\\t<recurrence [^>]*>.*?</recurrence>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    static const char* const rules[] = {
        "frequence=\"daily\" interval=\"%1\"",
        "frequence=\"weekly\" interval=\"%1\" byDay=\"mo,th\"",
        "frequence=\"monthly\" interval=\"%1\"",
        "frequence=\"yearly\" interval=\"%1\"",
    };
    QString repeated;
    for (int i = 0; i < kRepeatedItems; ++i) {
        const QString rule = QString::fromLatin1(rules[i % 4]).arg(1 + i % 5);
        repeated += QStringLiteral("\n    <Appointment startTime=\"2020-01-%1 %2:00:00\" endTime=\"2020-01-%1 %2:45:00\" "
                                   "uid=\"R-%3\" status=\"confirmed\">\n\t<summary>Repeated %3</summary>\n"
                                   "\t<recurrence %4 until=\"2045-12-31\"/>\n    </Appointment>")
                        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                        .arg(7 + i % 12, 2, 10, QLatin1Char('0'))
                        .arg(i)
                        .arg(rule);
    }
    text.replace(QStringLiteral("\n</events>"), repeated + QStringLiteral("\n</events>"));
    return text.toUtf8();
}

// A calendar package in a temporary folder and the calendar that names it.
class Package {
public:
    explicit Package(int count) : Package(eventsWithRepeatedItems(count)) {}
    explicit Package(const QByteArray& events)
    {
        const QString folder = m_folder.filePath(QStringLiteral("Bench.calendar"));
        writeCalendarPackage(folder, events);
        url = DyDocumentLocation::withPath(folder).url();
        path = DyDocumentLocation::absoluteString(url);
    }
    ~Package() { close(); }

    void close() const { context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(path), CalendarModel::entities()); }
    std::shared_ptr<CalendarModel> open() const
    {
        return CalendarModel::modelWithCalendar(DyCalendar::calendarWithURL(DyDocumentLocation::withURL(url)));
    }

    QUrl url;
    QString path;

private:
    QTemporaryDir m_folder;
};

// A day of the generated calendar (the generator fills 28 days a month with
// 3 items a day from 2020 on): day 550, 19 August 2021, or the middle of a
// smaller calendar. Every month there holds the same number of items.
CalendarDate buildDate(int count)
{
    const int index = std::min(550, (count - kRepeatedItems) / 6);
    return day(2020 + index / 336, 1 + (index / 28) % 12, 1 + index % 28, 12);
}

std::size_t itemsIn(const CalendarModel& model)
{
    std::size_t items = 0;
    for (const auto& dayModel : model.days())
        items += dayModel->events().size();
    return items;
}

void BM_OpenCalendar(benchmark::State& state)
{
    Package package(int(state.range(0)));
    for (auto _ : state) {
        package.close();
        const auto model = package.open();
        if (!model->hasData())
            state.SkipWithError("the calendar did not open");
        benchmark::DoNotOptimize(model.get());
    }
}

// One pass over every element of the calendar that reads the item's start;
// the number of items with one.
std::size_t fetchAll(const Package& package)
{
    std::size_t dated = 0;
    context().enumerateObjectsInDocumentPath(DyDocumentLocation::withDocumentPath(package.path), CalendarModel::entities(),
                                             [&](const DyXMLNodeRef& element) {
                                                 if (element->valueForKey(QStringLiteral("startTime")).isValid())
                                                     ++dated;
                                             });
    return dated;
}

// The reference: one pass over every element that reads the item's start,
// the items made (a page builds only the items it shows; the first fetch of
// a whole calendar makes the rest, which BM_FirstFetch times).
void BM_OneFetch(benchmark::State& state)
{
    Package package(int(state.range(0)));
    const auto model = package.open();
    model->buildMonthModelForDate(buildDate(int(state.range(0))));
    std::size_t dated = fetchAll(package);
    for (auto _ : state) {
        dated = fetchAll(package);
        benchmark::DoNotOptimize(dated);
    }
    state.counters["items"] = double(dated);
}

// The first fetch of the whole calendar after it opened and built its month,
// as the program's search and the event list's "All" make it: every item
// not yet made is made there. Each run opens the calendar anew, untimed.
void BM_FirstFetch(benchmark::State& state)
{
    Package package(int(state.range(0)));
    const CalendarDate date = buildDate(int(state.range(0)));
    std::shared_ptr<CalendarModel> model;
    std::size_t dated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.reset();
        package.close();
        model = package.open();
        model->buildMonthModelForDate(date);
        state.ResumeTiming();
        dated = fetchAll(package);
        benchmark::DoNotOptimize(dated);
    }
    state.counters["items"] = double(dated);
}

template <class Build> void runBuild(benchmark::State& state, Build build)
{
    Package package(int(state.range(0)));
    const auto model = package.open();
    const CalendarDate date = buildDate(int(state.range(0)));
    build(*model, date, false); // the first build binds the items
    for (auto _ : state)
        build(*model, date, true);
    state.counters["days"] = double(model->days().size());
    state.counters["filed"] = double(itemsIn(*model));
}

void BM_BuildMonth(benchmark::State& state)
{
    runBuild(state, [](CalendarModel& model, const CalendarDate& date, bool force) {
        model.buildMonthModelForDate(date, force);
    });
}

void BM_BuildWeek(benchmark::State& state)
{
    runBuild(state, [](CalendarModel& model, const CalendarDate& date, bool force) {
        model.buildWeekModelForDate(date, force);
    });
}

void BM_BuildYear(benchmark::State& state)
{
    runBuild(state, [](CalendarModel& model, const CalendarDate& date, bool force) {
        model.buildYearModelForDate(date, force);
    });
}

// A week build of a calendar of 1,000 items with one all-day item more that
// spans the given number of years up to 2030 (0: the built day alone); a
// long item should cost no more than a short one.
void BM_BuildWeekWithALongItem(benchmark::State& state)
{
    const int years = int(state.range(0));
    const CalendarDate date = buildDate(g_longItemCalendar);
    const QString start = years == 0 ? date.descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d"))
                                     : QStringLiteral("%1-01-01").arg(2030 - years, 4, 10, QLatin1Char('0'));
    const QString end = years == 0 ? date.dateByAddingYears(0, 0, 1, 0, 0, 0).descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d"))
                                   : QStringLiteral("2030-01-01");
    QByteArray events = eventsWithRepeatedItems(g_longItemCalendar);
    events.replace("\n</events>", QStringLiteral("\n    <Appointment startTime=\"%1\" endTime=\"%2\" uid=\"long\"/>\n</events>")
                                      .arg(start, end)
                                      .toUtf8());
    Package package(events);
    const auto model = package.open();
    model->buildWeekModelForDate(date);
    for (auto _ : state)
        model->buildWeekModelForDate(date, true);
    state.counters["filed"] = double(itemsIn(*model));
}

// Moves one appointment of the built month between two days and back, in
// the order the editing layer uses: the days it leaves and enters, the new
// times, the refiling and the store.
void BM_ChangeOneItemAndRefile(benchmark::State& state)
{
    Package package(int(state.range(0)));
    const auto model = package.open();
    const CalendarDate date = buildDate(int(state.range(0)));
    model->buildMonthModelForDate(date);
    CalendarModel::EventRef item;
    if (const auto dayModel = model->dayModelForDate(date))
        for (const auto& event : dayModel->events())
            if (!event->recurrence() && event->hasStartTime()) {
                item = event;
                break;
            }
    if (!item) {
        state.SkipWithError("no item on the day");
        return;
    }
    int shift = 1;
    for (auto _ : state) {
        const CalendarDate start = item->startTime().dateByAddingYears(0, 0, shift, 0, 0, 0);
        const CalendarDate end = item->endTime().dateByAddingYears(0, 0, shift, 0, 0, 0);
        QStringList keys;
        if (!CalendarItemEditor::modelsNeedsUpdateEvent(item.get(), start, end, &keys)) {
            state.SkipWithError("the change was not seen");
            break;
        }
        const auto entering = CalendarItemEditor(*model).modelsToInsertEvent(*item, start, end);
        const auto leaving = CalendarItemEditor(*model).modelsToDeleteEvent(*item, start, end);
        if (leaving && !leaving->empty())
            model->deleteEventModels(item, *leaving);
        CalendarItemEditor(*model).setEvent(item, start, end, keys);
        if (entering && !entering->empty())
            model->insertEventModels(item, *entering);
        CalendarItemEditor(*model).updateEvent(item);
        shift = -shift;
    }
    const auto filed = model->dayModelForDate(item->startTime());
    if (!filed || filed->indexOfEvent(*item) == DayModel::NotFound)
        state.SkipWithError("the item was not refiled");
}

void printSummary(const TimeRecordingReporter& reporter, const std::vector<int>& sizes)
{
    std::printf("\nCalendar model, times in ms (a build should not grow with N):\n");
    std::printf("%8s %10s %10s %12s %12s %10s %10s %14s\n", "N", "open", "one fetch", "build month", "month-fetch",
                "week", "year", "change+refile");
    for (int n : sizes) {
        const double month = reporter.time("BM_BuildMonth", n);
        const double fetch = reporter.time("BM_OneFetch", n);
        std::printf("%8d %10.2f %10.2f %12.2f %12.2f %10.2f %10.2f %14.4f\n", n, reporter.time("BM_OpenCalendar", n),
                    fetch, month, month - fetch, reporter.time("BM_BuildWeek", n), reporter.time("BM_BuildYear", n),
                    reporter.time("BM_ChangeOneItemAndRefile", n));
    }
    // Flatness: the build on the largest calendar against the smallest, as
    // it is and beyond one plain fetch of the largest (the allowance a build
    // may spend on reading the calendar once).
    const int small = sizes.front();
    const int large = sizes.back();
    std::printf("flatness, N=%d against N=%d (the calendar grew %.1fx; flat: about 1, goal at most 1.5):\n", large,
                small, double(large) / small);
    for (const char* build : {"BM_BuildMonth", "BM_BuildWeek", "BM_BuildYear"}) {
        const double before = reporter.time(build, small);
        const double after = reporter.time(build, large);
        const double allowance = reporter.time("BM_OneFetch", large);
        if (before > 0)
            std::printf("  %-14s %8.2f  (beyond one fetch: %.2f)\n", build + 3, after / before,
                        std::max(0.0, after - allowance) / before);
    }
    // A fetch of the whole calendar costs the same per item at every size,
    // whether it makes the items (first) or finds them made (again).
    std::printf("whole-calendar fetch, processor time per item in us (flat: the same at every N):\n");
    std::printf("%8s %10s %10s\n", "N", "first", "again");
    for (int n : sizes)
        std::printf("%8d %10.3f %10.3f\n", n, 1000.0 * reporter.cpuTime("BM_FirstFetch", n) / n,
                    1000.0 * reporter.cpuTime("BM_OneFetch", n) / n);
    for (const char* fetch : {"BM_FirstFetch", "BM_OneFetch"}) {
        const double before = reporter.cpuTime(fetch, small) / small;
        if (before > 0)
            std::printf("  %-14s per item N=%d / N=%d = %.2f\n", fetch + 3, large, small,
                        reporter.cpuTime(fetch, large) / large / before);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::setLogSink([](const QString&) {});
    CalendarDate::setDefaultTimeZone(QTimeZone::utc());

    std::vector<int> sizes = {5000, 20000, 100000};
    auto [args, smoke] = smokeArguments(argc, argv);
    // "--sizes=N,N,..." runs calendars of those sizes instead, to see how a
    // time grows with the calendar.
    for (auto it = args.begin(); it != args.end(); ++it)
        if (std::strncmp(*it, "--sizes=", 8) == 0) {
            sizes.clear();
            for (const QString& size : QString::fromLatin1(*it + 8).split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (const int n = size.toInt(); n > kRepeatedItems)
                    sizes.push_back(n);
            std::sort(sizes.begin(), sizes.end());
            args.erase(it);
            break;
        }
    if (sizes.empty())
        sizes = {5000, 20000, 100000};
    if (smoke) {
        sizes = {kRepeatedItems + 100, kRepeatedItems + 200};
        g_longItemCalendar = kRepeatedItems + 100;
    }
    for (int n : sizes) {
        benchmark::RegisterBenchmark("BM_OpenCalendar", BM_OpenCalendar)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_OneFetch", BM_OneFetch)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_FirstFetch", BM_FirstFetch)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_BuildMonth", BM_BuildMonth)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_BuildWeek", BM_BuildWeek)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_BuildYear", BM_BuildYear)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_ChangeOneItemAndRefile", BM_ChangeOneItemAndRefile)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
    }
    for (int years : {0, 10, 2000})
        benchmark::RegisterBenchmark("BM_BuildWeekWithALongItem", BM_BuildWeekWithALongItem)
            ->Arg(years)
            ->Unit(benchmark::kMillisecond);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    TimeRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter, sizes);
    benchmark::Shutdown();
    return 0;
}
