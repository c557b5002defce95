// Import (iCalendar bytes into the three calendar documents) and export
// (documents back to bytes) of a generated calendar of 20,000 events, beside
// libical's parse and serialise of the same bytes. After the runs the ratio
// is printed. Goal: import + export <= 0.5 x libical's parse + serialise.

#include "GeneratedOnce.h"
#include "ICalendarGenerator.h"
#include "TimeRecordingReporter.h"
#include "SmokeArguments.h"

#include <daybrook/interchange/DyiCalendarConverter.h>

#include <DyXMLControl/DyCalendarDocumentTypes.h>
#include <platform/core/CalendarDate.h>
#include <platform/core/Log.h>

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

extern "C" {
#include <libical/ical.h>
}

namespace {

const QByteArray& calendarBytes(int count)
{
    // The lambda's own type selects the cache, and std::map never moves its entries, so the
    // returned reference stays valid while other counts are added.
    return generatedOnce(count, [](int n) { return generateICalendar(n); });
}

// Runs one complete import with a fresh converter, so nothing held in a converter carries over
// between iterations. A failed conversion gives an empty list.
DyXMLDocumentConverter::DocumentList imported(const QByteArray& bytes)
{
    DyiCalendarConverter converter;
    converter.initWithData(bytes, QUrl());
    const auto converted = converter.convertedDocumentsByEntity();
    DyXMLDocumentConverter::DocumentList documents;
    if (converted)
        for (const auto& document : converted->documents)
            documents.push_back(document);
    return documents;
}

void BM_Import(benchmark::State& state)
{
    const QByteArray& bytes = calendarBytes(int(state.range(0)));
    imported(bytes); // warm-up: zones and document type read once
    for (auto _ : state) {
        auto documents = imported(bytes);
        benchmark::DoNotOptimize(documents.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    // The total over all iterations is divided by the measured time: 10 iterations of 20,000
    // events count as 200,000 items.
    state.counters["items/s"] = benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Export(benchmark::State& state)
{
    // The import stands before the timed loop, so only the export is measured.
    const auto documents = imported(calendarBytes(int(state.range(0))));
    for (auto _ : state) {
        auto data = DyiCalendarConverter().dataForDocuments(documents, DyiCalendarDocumentType, {});
        benchmark::DoNotOptimize(data->data());
    }
    state.counters["items/s"] = benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LibicalParse(benchmark::State& state)
{
    const QByteArray& bytes = calendarBytes(int(state.range(0)));
    // One untimed parse, matching the warm-up in BM_Import.
    icalcomponent_free(icalparser_parse_string(bytes.constData()));
    for (auto _ : state) {
        icalcomponent* calendar = icalparser_parse_string(bytes.constData());
        benchmark::DoNotOptimize(calendar);
        // The caller owns the parsed tree. Freeing it inside the loop counts as parse time, just
        // as BM_Import destroys its documents within each iteration.
        icalcomponent_free(calendar);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_LibicalSerialise(benchmark::State& state)
{
    icalcomponent* calendar = icalparser_parse_string(calendarBytes(int(state.range(0))).constData());
    for (auto _ : state) {
        // The _r variant returns a buffer that the caller must free, unlike the plain one, which
        // hands out libical's own ring buffer.
        char* text = icalcomponent_as_ical_string_r(calendar);
        benchmark::DoNotOptimize(text);
        std::free(text);
    }
    icalcomponent_free(calendar);
}

void printRatios(const TimeRecordingReporter& reporter, const std::vector<int>& sizes)
{
    for (int n : sizes) {
        const double import = reporter.time("BM_Import", n), exportTime = reporter.time("BM_Export", n);
        const double parse = reporter.time("BM_LibicalParse", n), serialise = reporter.time("BM_LibicalSerialise", n);
        // Without positive libical times no line is printed, which keeps the divisors above zero.
        // With import 30, export 20, parse 60 and serialise 40 the last ratio is 50 / 100 = 0.50.
        if (parse > 0 && serialise > 0)
            std::printf("N=%d: import / libical parse = %.2f, export / libical serialise = %.2f, "
                        "(import + export) / (parse + serialise) = %.2f (goal <= 0.5)\n",
                        n, import / parse, exportTime / serialise, (import + exportTime) / (parse + serialise));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::setLogSink([](const QString&) {});
    platform::CalendarDate::setDefaultTimeZone(QTimeZone("Europe/Berlin"));
    std::vector<int> sizes = {20000};
    auto [args, smoke] = smokeArguments(argc, argv);
    if (smoke)
        sizes = {200};
    using Function = void (*)(benchmark::State&);
    // These names must match the ones printRatios looks up in the reporter.
    const std::pair<const char*, Function> functions[] = {
        {"BM_Import", BM_Import}, {"BM_Export", BM_Export}, {"BM_LibicalParse", BM_LibicalParse}, {"BM_LibicalSerialise", BM_LibicalSerialise}};
    for (int n : sizes)
        for (const auto& [name, function] : functions)
            benchmark::RegisterBenchmark(name, function)->Arg(n)->Unit(benchmark::kMillisecond);
    // Static and writable, because the argument list holds plain char pointers that must outlive
    // this statement.
    static char defaultMinTime[] = "--benchmark_min_time=2";
    // Inserted right after the program name, so that the same option given on the command line
    // comes later and wins. A smoke run, with size 200, goes without it.
    if (sizes.front() == 20000)
        args.insert(args.begin() + 1, defaultMinTime);
    // Initialize takes the options it recognises out of the list and lowers the count, so it must
    // come before the benchmarks run.
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    TimeRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter, sizes);
    benchmark::Shutdown();
    return 0;
}
