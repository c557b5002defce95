// Parse-into-tree and write of a generated events.xml, beside libxml2's and
// pugixml's DOM parsers and writers on the same bytes. After the runs, the
// ratios of our times (processor time of the measuring thread) to theirs are
// printed for each size, and the peak memory a parsed tree takes with each.
// Goals: parse at most 3x pugixml's time with the heap kept, peak memory at
// most 1.5x pugixml's, time linear in size.
//
// "--write N" writes the generated calendar of N items, parsed and written
// by the node tree, to standard output instead (to compare the bytes two
// builds write). "--write-file PATH" does the same with the bytes of a file.
//
// "--parse-once N" parses the calendar of N items once with the node tree
// and once with pugixml, each tree freed at once, in functions of their own
// (parseOnceOurs, parseOncePugixml): run under
// valgrind --tool=callgrind --toggle-collect='parseOnce*' and compare their
// instruction counts, which the load of the machine does not change.
//
// "--interleaved N PAIRS" parses the calendar of N items PAIRS times with
// the node tree and with pugixml, one right after the other, and prints the
// median of the pairs' time ratios (processor time of the thread): on a
// shared machine whose speed drifts, both sides of a pair see the same
// speed, where separate runs of each do not. The heap is kept. The medians
// of the parse alone and of the tree's release are printed apart.
//
// "--keep-heap" keeps freed memory in the process between iterations (no
// trimming, no separately mapped blocks), so the runs measure parsing rather
// than the kernel handing out fresh pages for each tree. Such a run ends
// with the interleaved pairs of each size: the ratio to judge the time goal
// by.

#include "EventsGenerator.h"
#include "GeneratedOnce.h"
#include "SampleTimes.h"
#include "TimeRecordingReporter.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "platform/core/Log.h"
#include "SmokeArguments.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#ifdef DAYBROOK_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray& eventsDocument(int count)
{
    return generatedOnce(count, [](int n) { return generateEventsDocument(n); });
}

std::shared_ptr<DyXMLDocument> ourParse(const QByteArray& bytes) { return DyXMLDocument::documentWithData(bytes); }

xmlDocPtr libxml2Parse(const QByteArray& bytes)
{
    return xmlReadMemory(bytes.constData(), int(bytes.size()), "events.xml", "UTF-8", XML_PARSE_NONET);
}

void BM_ParseIntoTree(benchmark::State& state)
{
    const QByteArray& bytes = eventsDocument(int(state.range(0)));
    ourParse(bytes); // warm-up: the shared document type is read once per process
    for (auto _ : state) {
        auto document = ourParse(bytes);
        benchmark::DoNotOptimize(document.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["items/s"] = benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Write(benchmark::State& state)
{
    const QByteArray& bytes = eventsDocument(int(state.range(0)));
    auto document = ourParse(bytes);
    for (auto _ : state) {
        QByteArray written = document->description().toUtf8();
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_Libxml2Parse(benchmark::State& state)
{
    const QByteArray& bytes = eventsDocument(int(state.range(0)));
    xmlFreeDoc(libxml2Parse(bytes));
    for (auto _ : state) {
        xmlDocPtr doc = libxml2Parse(bytes);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_Libxml2Write(benchmark::State& state)
{
    const QByteArray& bytes = eventsDocument(int(state.range(0)));
    xmlDocPtr doc = libxml2Parse(bytes);
    for (auto _ : state) {
        xmlChar* written = nullptr;
        int size = 0;
        xmlDocDumpMemory(doc, &written, &size);
        benchmark::DoNotOptimize(written);
        xmlFree(written);
    }
    xmlFreeDoc(doc);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

#ifdef DAYBROOK_HAVE_PUGIXML
// The bytes are copied into the document, as a reader of a file's data does.
void pugixmlParse(pugi::xml_document& document, const QByteArray& bytes)
{
    document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
}

// A pugixml tree of the bytes on the heap, so that its release can be timed
// or its memory kept apart from the parse.
std::unique_ptr<pugi::xml_document> pugixmlTree(const QByteArray& bytes)
{
    auto document = std::make_unique<pugi::xml_document>();
    pugixmlParse(*document, bytes);
    return document;
}

void BM_PugixmlParse(benchmark::State& state)
{
    const QByteArray& bytes = eventsDocument(int(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document document;
        pugixmlParse(document, bytes);
        benchmark::DoNotOptimize(document.first_child().internal_object());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

void BM_PugixmlWrite(benchmark::State& state)
{
    const QByteArray& bytes = eventsDocument(int(state.range(0)));
    pugi::xml_document document;
    pugixmlParse(document, bytes);
    for (auto _ : state) {
        StringWriter writer;
        document.save(writer);
        benchmark::DoNotOptimize(writer.text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
#endif

long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::stol(line.substr(length));
    return -1;
}

// How much the process's peak resident size grows while `build` makes a tree
// that is then kept. Measured in a child process with the free memory of the
// heap handed back first, so that neither the timed runs' leftovers nor the
// parent's pages count. Answers KiB, or -1 when it cannot be measured.
template <class Build> long peakGrowthKiB(Build build)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        malloc_trim(0);
        long growth = -1;
        // "5" resets the peak to the present size.
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5" << std::flush;
        if (reset) {
            const long before = statusKiB("VmRSS:");
            auto kept = build();
            benchmark::DoNotOptimize(kept);
            growth = statusKiB("VmHWM:") - before;
        }
        const bool written = write(channel[1], &growth, sizeof growth) == sizeof growth;
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    long growth = -1;
    if (child < 0 || read(channel[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    close(channel[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return growth;
}

void printRatio(const char* what, int n, const char* theirName, double ours, double theirs)
{
    if (ours > 0 && theirs > 0)
        std::printf("%s N=%d: daybrook / %s = %.2f\n", what, n, theirName, ours / theirs);
}

void printResults(const TimeRecordingReporter& reporter, const std::vector<int>& sizes)
{
    for (int n : sizes) {
        const double parse = reporter.cpuTime("BM_ParseIntoTree", n);
        const double write = reporter.cpuTime("BM_Write", n);
        printRatio("parse-into-tree (cpu, separate runs)", n, "libxml2", parse, reporter.cpuTime("BM_Libxml2Parse", n));
        printRatio("write (cpu, separate runs)", n, "libxml2", write, reporter.cpuTime("BM_Libxml2Write", n));
#ifdef DAYBROOK_HAVE_PUGIXML
        printRatio("parse-into-tree (cpu, separate runs)", n, "pugixml", parse, reporter.cpuTime("BM_PugixmlParse", n));
        printRatio("write (cpu, separate runs)", n, "pugixml", write, reporter.cpuTime("BM_PugixmlWrite", n));
#endif
    }
    for (int n : sizes) {
        if (reporter.cpuTime("BM_ParseIntoTree", n) <= 0)
            continue; // filtered out
        const QByteArray& bytes = eventsDocument(n);
        const long ours = peakGrowthKiB([&] { return ourParse(bytes); });
        const long libxml2 = peakGrowthKiB([&] { return libxml2Parse(bytes); });
        std::printf("peak memory N=%d (%.1f MB of XML): daybrook %.1f MB, libxml2 %.1f MB", n, bytes.size() / 1e6,
                    ours / 1024.0, libxml2 / 1024.0);
#ifdef DAYBROOK_HAVE_PUGIXML
        const long pugixml = peakGrowthKiB([&] { return pugixmlTree(bytes); });
        std::printf(", pugixml %.1f MB; daybrook / pugixml = %.2f", pugixml / 1024.0,
                    pugixml > 0 ? double(ours) / double(pugixml) : 0.0);
#endif
        std::printf("; daybrook / libxml2 = %.2f\n", libxml2 > 0 ? double(ours) / double(libxml2) : 0.0);
    }
}

} // namespace

// The bytes as the node tree reads and writes them.
int writeParsed(const QByteArray& bytes)
{
    const auto document = ourParse(bytes);
    if (!document)
        return 1;
    const QByteArray written = document->description().toUtf8();
    return std::fwrite(written.constData(), 1, size_t(written.size()), stdout) == size_t(written.size()) ? 0 : 1;
}

// Kept out of line, so that callgrind can count each on its own.
__attribute__((noinline)) void parseOnceOurs(const QByteArray& bytes)
{
    auto document = ourParse(bytes);
    benchmark::DoNotOptimize(document.get());
}

#ifdef DAYBROOK_HAVE_PUGIXML
__attribute__((noinline)) void parseOncePugixml(const QByteArray& bytes)
{
    pugi::xml_document document;
    pugixmlParse(document, bytes);
    benchmark::DoNotOptimize(document.first_child().internal_object());
}
#endif

int parseOnce(int n)
{
    const QByteArray& bytes = eventsDocument(n);
    ourParse(bytes); // the shared document type is read once per process
    parseOnceOurs(bytes);
#ifdef DAYBROOK_HAVE_PUGIXML
    parseOncePugixml(bytes);
#endif
    return 0;
}

// Freed memory stays in the process (no trimming, no separately mapped
// blocks), so that iterations measure parsing, not fresh pages.
void keepFreedMemory()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
}

#ifdef DAYBROOK_HAVE_PUGIXML
// The processor time of the thread a parse takes, and then the release of
// what it made, in milliseconds.
struct PhaseMs {
    double parse = 0;
    double release = 0;
};
template <class Parse> PhaseMs timedPhases(Parse parse)
{
    const double start = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    auto made = parse();
    const double parsed = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    made.reset();
    return {parsed - start, cpuMs(CLOCK_THREAD_CPUTIME_ID) - parsed};
}

int parseInterleaved(int n, int pairs)
{
    keepFreedMemory();
    const QByteArray& bytes = eventsDocument(n);
    for (int i = 0; i < 3; ++i) { // the shared document type is read once; the heap grows to its size
        parseOnceOurs(bytes);
        parseOncePugixml(bytes);
    }
    const auto parseOurs = [&] { return ourParse(bytes); };
    const auto parsePugixml = [&] { return pugixmlTree(bytes); };
    Times ours, theirs, ratios, oursParse, oursRelease, theirsParse, theirsRelease;
    for (int i = 0; i < pairs; ++i) {
        const PhaseMs a = timedPhases(parseOurs);
        const PhaseMs b = timedPhases(parsePugixml);
        ours.ms.push_back(a.parse + a.release);
        theirs.ms.push_back(b.parse + b.release);
        ratios.ms.push_back(ours.ms.back() / theirs.ms.back());
        oursParse.ms.push_back(a.parse);
        oursRelease.ms.push_back(a.release);
        theirsParse.ms.push_back(b.parse);
        theirsRelease.ms.push_back(b.release);
    }
    std::printf("interleaved parse-into-tree (cpu) N=%d, %d pairs: daybrook %.1f ms, pugixml %.1f ms (medians); "
                "median of the pairs' ratios daybrook / pugixml = %.2f\n",
                n, pairs, ours.median(), theirs.median(), ratios.median());
    std::printf("  of which (medians) parse: daybrook %.1f ms, pugixml %.1f ms; release of the tree: daybrook %.1f ms, pugixml %.1f ms\n",
                oursParse.median(), theirsParse.median(), oursRelease.median(), theirsRelease.median());
    return 0;
}
#endif

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::setLogSink([](const QString&) {}); // validation lines are not what is measured
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0)
        return writeParsed(eventsDocument(std::atoi(argv[2])));
    if (argc == 3 && std::strcmp(argv[1], "--write-file") == 0) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        return file.open(QIODevice::ReadOnly) ? writeParsed(file.readAll()) : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--parse-once") == 0)
        return parseOnce(std::atoi(argv[2]));
#ifdef DAYBROOK_HAVE_PUGIXML
    if (argc == 4 && std::strcmp(argv[1], "--interleaved") == 0)
        return parseInterleaved(std::atoi(argv[2]), std::max(1, std::atoi(argv[3])));
#endif
    std::vector<int> sizes = {20000, 100000};
    auto [args, smoke] = smokeArguments(argc, argv);
    const bool keepHeap = std::erase_if(args, [](char* arg) { return std::strcmp(arg, "--keep-heap") == 0; }) > 0;
    if (keepHeap)
        keepFreedMemory();
    if (smoke)
        sizes = {200};
    for (int n : sizes) {
        benchmark::RegisterBenchmark("BM_ParseIntoTree", BM_ParseIntoTree)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Libxml2Parse", BM_Libxml2Parse)->Arg(n)->Unit(benchmark::kMillisecond);
#ifdef DAYBROOK_HAVE_PUGIXML
        benchmark::RegisterBenchmark("BM_PugixmlParse", BM_PugixmlParse)->Arg(n)->Unit(benchmark::kMillisecond);
#endif
        benchmark::RegisterBenchmark("BM_Write", BM_Write)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Libxml2Write", BM_Libxml2Write)->Arg(n)->Unit(benchmark::kMillisecond);
#ifdef DAYBROOK_HAVE_PUGIXML
        benchmark::RegisterBenchmark("BM_PugixmlWrite", BM_PugixmlWrite)->Arg(n)->Unit(benchmark::kMillisecond);
#endif
    }
    // Several iterations per size, so one cold run does not decide the ratio.
    static char defaultMinTime[] = "--benchmark_min_time=2";
    if (sizes.size() == 2)
        args.insert(args.begin() + 1, defaultMinTime);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    std::printf("heap %s between iterations\n", keepHeap ? "kept" : "handed back");
    TimeRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printResults(reporter, sizes);
#ifdef DAYBROOK_HAVE_PUGIXML
    if (keepHeap)
        for (int n : sizes)
            if (reporter.cpuTime("BM_ParseIntoTree", n) > 0 && reporter.cpuTime("BM_PugixmlParse", n) > 0)
                parseInterleaved(n, n >= 100000 ? 9 : 15);
#endif
    benchmark::Shutdown();
    xmlCleanupParser();
    return 0;
}
