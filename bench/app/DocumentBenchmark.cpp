// The calendar document over a generated calendar package of N appointments:
// searching all its items for a word (a word that many summaries hold, and
// one that no item holds, which reads every summary, note and attachment).
// Goal: a search of a 20,000-item calendar under 20 ms.

#include "EventsGenerator.h"

#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyXMLControl/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/app/CalendarDocument.h"
#include "platform/core/Log.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A calendar package in a temporary folder, open in a calendar document.
class OpenCalendar {
public:
    explicit OpenCalendar(int count)
    {
        const QString folder = m_folder.filePath(QStringLiteral("Bench.calendar"));
        writeCalendarPackage(folder, generateEventsDocument(count));
        m_url = DyDocumentLocation::withPath(folder).url();
        document = std::make_shared<CalendarDocument>();
        document->initWithContentsOfURL(m_url, DyXMLCalendarDocumentType);
    }
    ~OpenCalendar()
    {
        document.reset();
        DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::absoluteString(m_url),
                                                                           CalendarModel::entities());
    }

    std::shared_ptr<CalendarDocument> document;

private:
    QTemporaryDir m_folder;
    QUrl m_url;
};

void search(benchmark::State& state, const QString& word)
{
    OpenCalendar calendar(int(state.range(0)));
    // Items bind to their elements on first use: once before timing.
    calendar.document->itemsWithSearchString(word);
    std::size_t found = 0;
    for (auto _ : state) {
        const auto items = calendar.document->itemsWithSearchString(word);
        found = items ? items->size() : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

void BM_ItemLists(benchmark::State& state)
{
    OpenCalendar calendar(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(calendar.document->events());
        benchmark::DoNotOptimize(calendar.document->todos());
        benchmark::DoNotOptimize(calendar.document->notes());
    }
}

void BM_SearchCommonWord(benchmark::State& state) { search(state, QStringLiteral("MEETING")); }
void BM_SearchMissingWord(benchmark::State& state) { search(state, QStringLiteral("no such word")); }

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setLogSink([](const QString&) {});

    std::vector<int> sizes = {5000, 20000};
    std::vector<char*> args(argv, argv + argc);
    static char minTime[] = "--benchmark_min_time=0.01";
    for (auto it = args.begin(); it != args.end(); ++it)
        if (std::strcmp(*it, "--smoke") == 0) {
            sizes = {200};
            *it = minTime;
            break;
        }
    for (int n : sizes) {
        benchmark::RegisterBenchmark("BM_ItemLists", BM_ItemLists)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_SearchCommonWord", BM_SearchCommonWord)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_SearchMissingWord", BM_SearchMissingWord)->Arg(n)->Unit(benchmark::kMillisecond);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
