// Parse-into-tree and write of a generated events.xml, beside libxml2's DOM
// parser on the same bytes. After the runs, the ratio of our parse time to
// libxml2's is printed for each size. Goal: ratio <= 1, time linear in size.

#include "EventsGenerator.h"
#include "GeneratedOnce.h"
#include "TimeRecordingReporter.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "platform/core/Log.h"
#include "SmokeArguments.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <map>

namespace {

const QByteArray& eventsDocument(int count)
{
    return generatedOnce(count, [](int n) { return generateEventsDocument(n); });
}

void BM_ParseIntoTree(benchmark::State& state)
{
    const QByteArray& bytes = eventsDocument(int(state.range(0)));
    DyXMLDocument::documentWithData(bytes); // warm-up: measure the steady state, as for libxml2
    for (auto _ : state) {
        auto document = DyXMLDocument::documentWithData(bytes);
        benchmark::DoNotOptimize(document.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["items/s"] = benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Write(benchmark::State& state)
{
    const QByteArray& bytes = eventsDocument(int(state.range(0)));
    auto document = DyXMLDocument::documentWithData(bytes);
    for (auto _ : state) {
        QByteArray written = document->description().toUtf8();
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_Libxml2Parse(benchmark::State& state)
{
    const QByteArray& bytes = eventsDocument(int(state.range(0)));
    xmlFreeDoc(xmlReadMemory(bytes.constData(), int(bytes.size()), "events.xml", "UTF-8", XML_PARSE_NONET));
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "events.xml", "UTF-8", XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void printRatios(const TimeRecordingReporter& reporter, const std::vector<int>& sizes)
{
    for (int n : sizes) {
        const double ours = reporter.time("BM_ParseIntoTree", n);
        const double theirs = reporter.time("BM_Libxml2Parse", n);
        if (ours > 0 && theirs > 0)
            std::printf("parse-into-tree N=%d: daybrook / libxml2 = %.2f\n", n, ours / theirs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::setLogSink([](const QString&) {}); // validation lines are not what is measured
    std::vector<int> sizes = {20000, 100000};
    auto [args, smoke] = smokeArguments(argc, argv);
    if (smoke)
        sizes = {200};
    for (int n : sizes) {
        benchmark::RegisterBenchmark("BM_ParseIntoTree", BM_ParseIntoTree)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Libxml2Parse", BM_Libxml2Parse)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Write", BM_Write)->Arg(n)->Unit(benchmark::kMillisecond);
    }
    // Several iterations per size, so one cold run does not decide the ratio.
    static char defaultMinTime[] = "--benchmark_min_time=2";
    if (sizes.size() == 2)
        args.insert(args.begin() + 1, defaultMinTime);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    TimeRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter, sizes);
    benchmark::Shutdown();
    xmlCleanupParser();
    return 0;
}
