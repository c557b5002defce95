// The calendar document over a generated calendar package of N appointments:
// searching all its items for a word (a word that many summaries hold, and
// one that no item holds, which reads every summary, note and attachment).
// Goal: a search of a 20,000-item calendar under 20 ms.
// Editing through the document while a second document shows the same
// calendar: an insertion, a move by a day and a deletion, each undone,
// redone and undone again. Goal: the time of an edit does not grow with the calendar (20,000
// items within 1.5 times of 5,000).

#include "EventsGenerator.h"

#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/app/CalendarDocument.h"
#include "daybrook/app/CalendarDocumentController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrookLogic/Appointment.h"
#include "platform/core/UndoManager.h"
#include "platform/core/Log.h"
#include "SmokeArguments.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#include <functional>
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
        DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withURL(m_url),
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

// Two documents of one calendar package, through the document controller,
// each with a month of days built.
class TwoDocuments {
public:
    explicit TwoDocuments(int count)
    {
        const QString folder = m_folder.filePath(QStringLiteral("Bench.calendar"));
        writeCalendarPackage(folder, generateEventsDocument(count));
        m_url = DyDocumentLocation::withPath(folder).url();
        m_controller = CalendarDocumentController::install();
        for (auto* document : {&first, &second}) {
            *document = std::make_shared<CalendarDocument>();
            (*document)->initWithContentsOfURL(m_url, DyXMLCalendarDocumentType);
            m_controller->addDocument(*document);
            // Shown, so each binds the calendar and knows the other shows its items.
            (*document)->makeWindowControllers();
            (*document)->showWindows();
            while (!(*document)->calendarModel()->hasData()
                   || !DyCalendarManager::sharedCalendarManager().loader().isThreadLoadingDone())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // The second shows the first one's calendar object, as a group's window does.
            if (document == &second)
                second->setCalendar(first->calendar());
            (*document)->calendarModel()->dayModelsFromDate(day(1), day(31));
        }
    }
    ~TwoDocuments()
    {
        for (auto* document : {&first, &second}) {
            (*document)->calendarModel()->setChanged(false);
            m_controller->removeDocument(document->get());
            document->reset();
        }
        CalendarDocumentController::uninstall();
        DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withURL(m_url),
                                                                           CalendarModel::entities());
    }
    static platform::CalendarDate day(int day, int hour = 0)
    {
        return platform::CalendarDate::dateWithYear(2020, 1, day, hour, 0, 0, QTimeZone::systemTimeZone());
    }

    std::shared_ptr<CalendarDocument> first;
    std::shared_ptr<CalendarDocument> second;

private:
    QTemporaryDir m_folder;
    QUrl m_url;
    std::shared_ptr<CalendarDocumentController> m_controller;
};

// One edit of a new appointment, undone, redone and undone again, so each
// iteration starts where the last one did.
void editUndoRedo(benchmark::State& state, const std::function<void(CalendarDocument&, const std::shared_ptr<Event>&)>& edit,
                  bool inserted)
{
    TwoDocuments calendar(int(state.range(0)));
    CalendarDocument& document = *calendar.first;
    platform::UndoManager& undo = *document.undoManager();
    auto item = std::make_shared<Appointment>();
    item->setStartTime(TwoDocuments::day(14, 7));
    item->setEndTime(TwoDocuments::day(14, 8));
    if (inserted) {
        document.insertEvent(item);
        undo.endAutomaticGroup();
        if (!document.calendarModel()->containsEvent(*item) || !calendar.second->calendarModel()->containsEvent(*item))
            state.SkipWithError("the item is not shown by both documents");
    }
    auto pass = [&] {
        edit(document, item);
        // Each edit is its own undo step, as one pass of the loop makes it.
        undo.endAutomaticGroup();
        undo.undo();
        undo.redo();
        undo.undo();
    };
    // The first uid check builds the store's index of the calendar's uids,
    // which later edits keep in step: once before timing.
    pass();
    for (auto _ : state)
        pass();
    document.calendarModel()->setChanged(false);
}

void BM_InsertUndoRedo(benchmark::State& state)
{
    editUndoRedo(state, [](CalendarDocument& document, const std::shared_ptr<Event>& item) { document.insertEvent(item); },
                 false);
}
void BM_MoveByADayUndoRedo(benchmark::State& state)
{
    editUndoRedo(state, [](CalendarDocument& document, const std::shared_ptr<Event>& item) {
        document.moveEventByInterval(item, 86400, nullptr);
    }, true);
}
void BM_DeleteUndoRedo(benchmark::State& state)
{
    editUndoRedo(state, [](CalendarDocument& document, const std::shared_ptr<Event>& item) { document.deleteEvent(item); },
                 true);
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
    auto [args, smoke] = smokeArguments(argc, argv);
    if (smoke)
        sizes = {200};
    for (int n : sizes) {
        benchmark::RegisterBenchmark("BM_ItemLists", BM_ItemLists)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_SearchCommonWord", BM_SearchCommonWord)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_SearchMissingWord", BM_SearchMissingWord)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_InsertUndoRedo", BM_InsertUndoRedo)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_MoveByADayUndoRedo", BM_MoveByADayUndoRedo)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_DeleteUndoRedo", BM_DeleteUndoRedo)->Arg(n)->Unit(benchmark::kMillisecond);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
