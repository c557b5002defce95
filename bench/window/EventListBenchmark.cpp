// The event list of a calendar window over a generated calendar of 20,000
// appointments (some repeated), theme "*" (every date):
// - refetch: the fetch with its in-memory test of every record, the sort
//   and the reload of the table. Goal: 100 ms or less.
// - scrolling: the table scrolled through all rows a page per frame, each
//   frame drawn offscreen; frames per second, median, 99th percentile and
//   worst. Goal: every frame 60 or more.
// - search as you type: per typed letter the document's search, the result
//   handed to the list (sorted, filtered, reloaded) and the table drawn;
//   once for a word whose first letter most items hold. Goal: 30 ms or less.
// Prints the median and worst of each, in wall time and in the processor time
// of the main thread (which other programs on a busy machine disturb less);
// of the worst scrolling frame also how often the main thread waited (for
// another thread, a lock) and how often the system gave its processor to
// another program. "--smoke" runs a small calendar once, "--runs N" repeats
// each step N times, "--only STEP" (refetch, scrolling, search) runs one
// step, to profile it.

#include "EventsGenerator.h"
#include "SampleTimes.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/app/CalendarDocument.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/window/DyEventListTableView.h"
#include "daybrook/window/EventController.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

// Times one step into both records.
class StepClock {
public:
    explicit StepClock(StepTimes& times) : m_times(times), m_cpu(cpuMs(CLOCK_THREAD_CPUTIME_ID)) { m_wall.start(); }
    ~StepClock()
    {
        m_times.wall.ms.push_back(elapsedMs(m_wall));
        m_times.cpu.ms.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - m_cpu);
    }

private:
    StepTimes& m_times;
    QElapsedTimer m_wall;
    double m_cpu;
};

// The main thread's context switches so far: the times it waited of itself
// (for another thread, a lock, the disk) and the times the system took the
// processor from it for another thread.
struct Switches {
    long waited = 0;
    long preempted = 0;
    static Switches now()
    {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return {usage.ru_nvcsw, usage.ru_nivcsw};
    }
    Switches operator-(const Switches& other) const { return {waited - other.waited, preempted - other.preempted}; }
};

// The window of the list: its own document, no edits.
class BenchWindow : public platform::WindowController, public EventControllerDelegate {
public:
    platform::Window* eventListWindow() const override { return const_cast<BenchWindow*>(this)->window(); }
    DyCalendarDocument* calendarDocument() const override { return dynamic_cast<DyCalendarDocument*>(document()); }
    bool isDefaultWindowController() const override { return false; }
    CalendarLayout* calendarLayout() const override { return nullptr; }
    void setSelectedEvent(const EventRef&) override {}
    void search(platform::Object*) override {}
    bool canDeleteEvent(const EventRef&) override { return false; }
    void deleteEvent(const EventRef&) override {}
    void insertEvents(const EventList&) override {}

protected:
    std::shared_ptr<platform::Window> makeWindow() override
    {
        return std::make_shared<platform::Window>(platform::Rect(0, 0, 420, 820));
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setLogSink([](const QString&) {});
    bool smoke = false;
    int runs = 15;
    const char* only = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            smoke = true;
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
    }
    const auto runsStep = [only](const char* step) { return !only || std::strcmp(only, step) == 0; };
    const int count = smoke ? 300 : 20000;
    if (smoke)
        runs = 1;

    platform::UserDefaults::standard().setVolatileObject(
        QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("Theme0")}, {QStringLiteral("value"), QStringLiteral("*")}}},
        QStringLiteral("DurationThemes"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Bench.calendar"));
    if (!writeCalendarPackage(path, generateEventsDocument(count)))
        return 1;
    const QUrl url = DyDocumentLocation::withPath(path).url();
    DyXMLEditingContext::defaultEditingContext().documentsFromPath(DyDocumentLocation::withURL(url), CalendarModel::entities());
    auto model = std::make_shared<CalendarModel>();
    model->setCalendar(DyCalendar::calendarWithURL(DyDocumentLocation::withURL(url)));
    model->setCalendarsToDisplay(DyCalendarList{model->calendar()});
    model->buildMonthModelForDate(platform::CalendarDate::dateWithYear(2021, 3, 10, 0, 0, 0));
    auto document = std::make_shared<CalendarDocument>();
    document->setCalendarModel(model);
    document->setFileName(path);

    auto window = std::make_shared<BenchWindow>();
    window->setDocument(document);
    auto list = std::make_shared<EventController>();
    window->window()->contentView()->addSubview(list->loadView(platform::Rect(0, 0, 420, 820)));
    window->window()->orderFront();
    list->didDisplay(window.get());
    list->updateViews(true);  // items bound to their records once before timing
    DyEventListTableView* table = list->tableView();
    window->window()->updateHostedViews();
    QCoreApplication::processEvents();
    QWidget* viewport = table->tableWidget()->viewport();
    QImage picture(viewport->size(), QImage::Format_ARGB32_Premultiplied);

    // ---- Refetch.
    StepTimes refetch;
    for (int i = 0; i < (runsStep("refetch") ? runs : 0); ++i) {
        StepClock clock(refetch);
        list->updateViews(true);
    }
    if (runsStep("refetch"))
        std::printf("refetch of %d rows (theme \"*\"): median %.1f ms, worst %.1f ms; cpu median %.1f ms, worst %.1f ms "
                "(goal <= 100 ms)\n",
                table->numberOfRows(), refetch.wall.median(), refetch.wall.worst(), refetch.cpu.median(), refetch.cpu.worst());

    // ---- Scrolling a page per frame.
    const int pageRows = std::max(1, int(viewport->height() / table->rowHeight()));
    StepTimes frames;
    std::vector<Switches> frameSwitches;
    for (int top = 0; runsStep("scrolling") && top < table->numberOfRows(); top += pageRows) {
        const Switches before = Switches::now();
        {
            StepClock clock(frames);
            table->scrollRowToVisible(std::min(table->numberOfRows() - 1, top + pageRows - 1));
            QCoreApplication::processEvents();
            viewport->render(&picture);
        }
        frameSwitches.push_back(Switches::now() - before);
    }
    const auto perSecond = [](double ms) { return 1000.0 / std::max(0.001, ms); };
    if (!frames.wall.ms.empty()) {
        std::printf("scrolling %d rows a page (%d rows) per frame: median %.0f frames/s, 99th percentile %.0f frames/s, "
                    "worst %.0f frames/s over %zu frames; cpu median %.0f frames/s, 99th percentile %.0f frames/s, worst "
                    "%.0f frames/s (goal: every frame >= 60)\n",
                    table->numberOfRows(), pageRows, perSecond(frames.wall.median()), perSecond(frames.wall.percentile(99)),
                    perSecond(frames.wall.worst()), frames.wall.ms.size(), perSecond(frames.cpu.median()),
                    perSecond(frames.cpu.percentile(99)), perSecond(frames.cpu.worst()));
        // Whether the worst frame was the program's work or the machine's: a
        // frame whose processor time is short waited or was put aside.
        const size_t worst = size_t(std::max_element(frames.wall.ms.begin(), frames.wall.ms.end()) - frames.wall.ms.begin());
        const auto waitedFrames = std::count_if(frameSwitches.begin(), frameSwitches.end(),
                                                [](const Switches& frame) { return frame.waited > 0; });
        std::printf("  worst frame #%zu: %.1f ms, of it %.1f ms cpu, waited %ld times, put aside %ld times; frames that "
                    "waited: %td of %zu\n",
                    worst, frames.wall.ms[worst], frames.cpu.ms[worst], frameSwitches[worst].waited,
                    frameSwitches[worst].preempted, waitedFrames, frameSwitches.size());
    }

    // ---- Search as you type.
    for (const char* word : {"e", "review", "meeting"}) {
        if (!runsStep("search"))
            break;
        StepTimes letters;
        std::size_t found = 0;
        for (int run = 0; run < runs; ++run) {
            const QString text = QString::fromUtf8(word);
            for (qsizetype length = 1; length <= text.size(); ++length) {
                StepClock clock(letters);
                auto items = EventFilterController::itemsOfRecords(document->itemsWithSearchString(text.left(length)));
                found = items ? items->size() : 0;
                list->setSearchArray(items ? std::move(*items) : EventController::EventList());
                viewport->render(&picture);
            }
            list->resetSearch(nullptr);
        }
        std::printf("search as you type \"%s\" (%zu found at the end): per letter median %.1f ms, worst %.1f ms; "
                    "cpu median %.1f ms, worst %.1f ms (goal <= 30 ms)\n",
                    word, found, letters.wall.median(), letters.wall.worst(), letters.cpu.median(), letters.cpu.worst());
    }

    list->didHide(window.get());
    window.reset();
    document.reset();
    DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withURL(url),
                                                                       CalendarModel::entities());
    return 0;
}
