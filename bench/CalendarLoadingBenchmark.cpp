// Loading a folder of calendar packages: the worker reads every package's
// documents, the main thread takes the results one at a time. Alongside the
// load a zero-interval timer ticks on the main thread; the longest gap
// between two ticks is the longest main-thread step, the time the interface
// would have stood still. It is printed with the number of hand-overs (one
// per entity document) against one frame at 60 Hz, beside the start of the
// load (working out the calendars and building the load list). Each gap is
// measured twice: on the wall clock, and in the main thread's own processor
// time, which leaves out the time a busy machine gives to other programs. The second
// run hands every document to a calendar model as a calendar document does:
// the worker parses each entity document, the main thread registers the
// finished tree with the model.

#include "EventsGenerator.h"

#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyCalendarURLLoading.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"
#include "SmokeArguments.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// A document that keeps what it was handed, as a calendar document keeps the
// bytes for its model.
class FolderDocument : public DyCalendarDocument, public DyCalendarURLLoading {
public:
    QString documentRepositoryName() const override { return QStringLiteral("Folder"); }
    DyCalendarRef calendar() const override { return m_calendar; }
    void setCalendar(const DyCalendarRef& calendar) override
    {
        m_calendar = calendar;
        DyCalendarManager::sharedCalendarManager().registerCalendar(calendar, sharedAs<DyCalendarDocument>());
    }
    DyCalendarList calendars() const override { return {m_calendar}; }
    void URLDidFinishLoadingData(const DyDocumentLocation& url, const QByteArray& data,
                                 const DyDocumentLocation& alternate) override
    {
        bytes += data.size();
        ++handedOver;
        if (model)
            model->setData(data, url, alternate);
    }
    void URLResourceDidCancelLoading(const DyDocumentLocation&, const DyDocumentLocation&) override { ++handedOver; }
    void URLResourceDidFailLoadingWithReason(const DyDocumentLocation&, const QString&, const DyDocumentLocation&) override
    {
        ++handedOver;
    }

    qint64 bytes = 0;
    int handedOver = 0;
    std::shared_ptr<CalendarModel> model; // none: the bytes are only kept

private:
    DyCalendarRef m_calendar;
};

// `count` calendar packages of `items` generated appointments each.
class Folder {
public:
    Folder(int count, int items)
    {
        for (int i = 0; i < count; ++i) {
            const QString package = m_folder.filePath(QStringLiteral("Calendar-%1.calendar").arg(i));
            writeCalendarPackage(package, generateEventsDocument(items, unsigned(i + 1)));
            hrefs.append(DyDocumentLocation::withPath(package).key());
        }
    }

    // The first package's node, with every other package as a shown child.
    std::shared_ptr<DyXMLElement> tree() const
    {
        std::shared_ptr<DyXMLElement> top;
        for (int i = 0; i < hrefs.size(); ++i) {
            auto node = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
            node->setStringValueForAttributeWithName(QStringLiteral("B-%1").arg(i), QStringLiteral("uid"));
            node->setStringValueForAttributeWithName(QStringLiteral("Calendar %1").arg(i), QStringLiteral("name"));
            node->setStringValueForAttributeWithName(QStringLiteral("true"), QStringLiteral("display"));
            node->setStringValueForAttributeWithName(hrefs[i], QStringLiteral("href"));
            if (top)
                top->appendChild(node);
            else
                top = node;
        }
        return top;
    }

    QStringList hrefs;

private:
    QTemporaryDir m_folder;
};

double startStepMs = 0;
double longestStepMs[2] = {0, 0}; // bytes kept, handed to a model
double longestStepCpuMs[2] = {0, 0};
int handOvers = 0;

// The calling thread's processor time in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void BM_LoadFolder(benchmark::State& state)
{
    const Folder folder(int(state.range(0)), int(state.range(1)));
    auto& manager = DyCalendarManager::sharedCalendarManager();
    double longest = 0;
    double longestCpu = 0;
    double start = 0;
    for (auto _ : state) {
        state.PauseTiming();
        manager.loader().resetLoading();
        manager.reset();
        auto document = std::make_shared<FolderDocument>();
        if (state.range(2))
            document->model = std::make_shared<CalendarModel>();
        document->setCalendar(DyCalendar::calendarWithCategory(folder.tree()));
        bool finished = false;
        auto token = std::make_shared<int>(0);
        platform::NotificationCenter::defaultCenter().addObserver(token, DyDocumentLoadedFinished, QVariant(),
                                                                  [&](const platform::Notification&) { finished = true; });
        QElapsedTimer sinceTick;
        double lastTickCpu = 0;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
            const double cpu = threadCpuMs();
            longestCpu = std::max(longestCpu, cpu - lastTickCpu);
            lastTickCpu = cpu;
        });
        state.ResumeTiming();

        QElapsedTimer startStep;
        startStep.start();
        manager.loader().startLoadForDocument(document); // builds the load list and starts the worker
        start = std::max(start, double(startStep.nsecsElapsed()) / 1e6);
        sinceTick.start();
        lastTickCpu = threadCpuMs();
        ticker.start();
        QDeadlineTimer deadline(120000);
        while (!(finished && manager.loader().isThreadLoadingDone()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        ticker.stop();

        state.PauseTiming();
        platform::NotificationCenter::defaultCenter().removeObserver(token.get());
        if (!finished)
            state.SkipWithError("the load did not end");
        handOvers = document->handedOver;
        benchmark::DoNotOptimize(document->bytes);
        manager.loader().removeLoadedDocument(document);
        state.ResumeTiming();
    }
    longestStepMs[state.range(2)] = std::max(longestStepMs[state.range(2)], longest);
    longestStepCpuMs[state.range(2)] = std::max(longestStepCpuMs[state.range(2)], longestCpu);
    startStepMs = std::max(startStepMs, start);
    state.counters["start_step_ms"] = start;
    state.counters["longest_step_ms"] = longest;
    state.counters["longest_step_cpu_ms"] = longestCpu;
    state.counters["hand_overs"] = handOvers;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::setLogSink([](const QString&) {});

    int calendars = 50;
    int items = 2000;
    auto [args, smoke] = smokeArguments(argc, argv);
    if (smoke) {
        calendars = 5;
        items = 200;
    }
    benchmark::RegisterBenchmark("BM_LoadFolder", BM_LoadFolder)
        ->Args({calendars, items, 0})
        ->Args({calendars, items, 1})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("longest main-thread step while loading: %.2f ms over %d hand-overs (%.2f ms with each document "
                "parsed into a calendar model); start of the load: %.2f ms (one frame at 60 Hz: 16.7 ms)\n",
                longestStepMs[0], handOvers, longestStepMs[1], startStepMs);
    std::printf("the same in the main thread's processor time: %.2f ms (%.2f ms with each document parsed into a "
                "calendar model)\n",
                longestStepCpuMs[0], longestStepCpuMs[1]);
    return 0;
}
