// The object store over a generated calendar: a fetch with a date qualifier
// over the items of a loaded and bound calendar, and the whole round of
// load + bind + commit + write of the package. Each run prints items per
// second; after the runs the time per item of the largest calendar is
// compared with that of the smallest (about 1 when time grows linearly).
// Domain objects are the test stand-ins, registered as the domain classes.

#include "EventsGenerator.h"
#include "TimeRecordingReporter.h"
#include "TestDomainObjects.h"

#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Log.h"
#include "SmokeArguments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

const QStringList kEntities = {QStringLiteral("events"), QStringLiteral("todos"), QStringLiteral("notes")};

DyXMLEditingContext& context() { return DyXMLEditingContext::defaultEditingContext(); }

// A calendar package of `count` generated appointments in a temporary
// folder, known by its URL text.
class Package {
public:
    explicit Package(int count)
    {
        const QString folder = m_folder.filePath(QStringLiteral("Bench.calendar"));
        writeCalendarPackage(folder, generateEventsDocument(count));
        path = DyDocumentLocation::withPath(folder).key();
    }
    ~Package() { context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(path), kEntities); }

    // Loads the events and binds every item; answers the items.
    DyXMLNodeList loadAndBind() const
    {
        const DyXMLNodeList items = context().loadElementsForDocumentPath(DyDocumentLocation::withSearchPath(path), QStringLiteral("events")).value_or(DyXMLNodeList());
        for (const DyXMLNodeRef& item : items)
            item->valueForKey(QStringLiteral("uid"));
        return items;
    }

    QString path;

private:
    QTemporaryDir m_folder;
};

void setItemsPerSecond(benchmark::State& state)
{
    state.counters["items/s"] = benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FetchWithDateQualifier(benchmark::State& state)
{
    Package package(int(state.range(0)));
    package.loadAndBind();
    // About the middle of the generated dates.
    const auto since = platform::CalendarDate::dateWithYear(2020, 1, 1, 0, 0, 0, QTimeZone::utc(),
                                                            platform::CalendarDate::DateTimeFormat)
                           .dateByAddingYears(0, 0, int(state.range(0)) / 6, 0, 0, 0);
    const auto qualifier = DyXMLQualifier::qualifierWithFormat(QStringLiteral("startTime >= %@"), QVariant::fromValue(since));
    size_t found = 0;
    for (auto _ : state) {
        const auto items = context().elementsForDocumentPath(DyDocumentLocation::withSearchPath(package.path), QStringLiteral("events"), qualifier);
        found = items ? items->size() : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
    setItemsPerSecond(state);
}

void BM_LoadBindCommitWrite(benchmark::State& state)
{
    Package package(int(state.range(0)));
    for (auto _ : state) {
        context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(package.path), kEntities);
        const DyXMLNodeList items = package.loadAndBind();
        context().updateObject(nullptr, DyDocumentLocation::withDocumentPath(package.path), QStringLiteral("events"));
        QString error;
        if (!context().commitDocumentsForPathToFile(DyDocumentLocation::withDocumentPath(package.path), kEntities, &error))
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(items.size());
    }
    setItemsPerSecond(state);
}

void printLinearity(const TimeRecordingReporter& reporter, const std::vector<int>& sizes)
{
    for (const char* name : {"BM_FetchWithDateQualifier", "BM_LoadBindCommitWrite"}) {
        const double small = reporter.time(name, sizes.front());
        const double large = reporter.time(name, sizes.back());
        if (small <= 0 || large <= 0)
            continue;
        const double perItemRatio = (large / sizes.back()) / (small / sizes.front());
        std::printf("%s: time per item N=%d / N=%d = %.2f (linear: about 1)\n", name, sizes.back(), sizes.front(),
                    perItemRatio);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::setLogSink([](const QString&) {});
    platform::CalendarDate::setDefaultTimeZone(QTimeZone::utc());
    TestDomainObject::registerClasses();
    DyXMLGenericRecord::installAsElementClass();

    std::vector<int> sizes = {5000, 10000, 20000};
    auto [args, smoke] = smokeArguments(argc, argv);
    if (smoke)
        sizes = {100, 200};
    for (int n : sizes) {
        benchmark::RegisterBenchmark("BM_FetchWithDateQualifier", BM_FetchWithDateQualifier)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_LoadBindCommitWrite", BM_LoadBindCommitWrite)->Arg(n)->Unit(benchmark::kMillisecond);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    TimeRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printLinearity(reporter, sizes);
    benchmark::Shutdown();
    return 0;
}
