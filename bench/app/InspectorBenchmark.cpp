// The inspector's Details page over a generated calendar package of N
// appointments: the inspected item switched among 1,000 of its items, as
// the window's selection moves ("EventSelected"), each switch with the full
// series of pane hooks and the refresh of the page. Prints the time per
// switch. Goal: under 16 ms per switch for a 20,000-item calendar.

#include "EventsGenerator.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "SmokeArguments.h"
#include "daybrook/app/CalendarDocument.h"
#include "daybrook/app/CalendarDocumentController.h"
#include "daybrook/inspector/InspectorController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// This is an upper limit: a calendar with fewer usable items is cycled through in full, and the
// "items" counter reports the number actually used.
constexpr std::size_t kSwitchedAmong = 1000;

// A calendar package open in a shown calendar document, and the inspector
// showing its Details page.
class InspectedCalendar {
public:
    explicit InspectedCalendar(int count)
    {
        const QString folder = m_folder.filePath(QStringLiteral("Bench.calendar"));
        writeCalendarPackage(folder, generateEventsDocument(count));
        m_url = DyDocumentLocation::withPath(folder).url();
        // The controller is installed before the document is created and added to it; the
        // destructor undoes this in reverse, removing the document before uninstalling.
        m_controller = CalendarDocumentController::install();
        document = std::make_shared<CalendarDocument>();
        document->initWithContentsOfURL(m_url, DyXMLCalendarDocumentType);
        m_controller->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        // Both conditions must hold before the items are collected: the model has data and the
        // shared loader has finished. Events are processed here by hand, up to 10 ms at a time,
        // because app.exec() is never called.
        while (!document->calendarModel()->hasData() || !DyCalendarManager::sharedCalendarManager().loader().isThreadLoadingDone())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (const DyXMLNodeRef& element : document->events().value_or(DyXMLNodeList())) {
            const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
            // Elements that are not records, and records bound to something other than an Event,
            // are passed over, so items holds no null pointers.
            if (auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr)
                items.push_back(std::move(event));
            if (items.size() == kSwitchedAmong)
                break;
        }
        inspector = std::make_shared<InspectorController>();
        inspector->showWindow(nullptr);
        inspector->showInspectorByIdentifier(QStringLiteral("Details"));
    }
    ~InspectedCalendar()
    {
        if (inspector->isWindowLoaded())
            inspector->window()->close();
        inspector.reset();
        document->calendarModel()->setChanged(false);
        m_controller->removeDocument(document.get());
        document.reset();
        CalendarDocumentController::uninstall();
        // The destructor body runs before the members are destroyed, so the package's documents
        // are closed while m_folder still keeps the directory on disk.
        DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withURL(m_url),
                                                                           CalendarModel::entities());
    }

    // The window's selection moves to the item: the inspector follows it.
    void select(const std::shared_ptr<Event>& event) const
    {
        platform::NotificationCenter::defaultCenter().postNotificationName(
            QStringLiteral("EventSelected"), QVariantMap{{QStringLiteral("Event"), platform::toVariant(event)}});
        // Called directly because select runs no event loop; this puts the page's refresh inside
        // the measured switch.
        inspector->windowDidUpdate(inspector->window());
    }

    std::shared_ptr<CalendarDocument> document;
    std::shared_ptr<InspectorController> inspector;
    std::vector<std::shared_ptr<Event>> items;

private:
    QTemporaryDir m_folder;
    QUrl m_url;
    std::shared_ptr<CalendarDocumentController> m_controller;
};

void BM_SwitchInspectedItem(benchmark::State& state)
{
    // Building and loading the calendar happens before the timing loop, so it does not count
    // towards the time per switch.
    InspectedCalendar calendar(int(state.range(0)));
    // Leaving here also protects the loop, which would otherwise index an empty vector and take a
    // remainder by zero.
    if (calendar.items.empty()) {
        state.SkipWithError("no items");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        calendar.select(calendar.items[next]);
        // Wraps round at the end: with 1,000 items, index 999 is followed by 0, so any number of
        // iterations can run.
        next = (next + 1) % calendar.items.size();
    }
    // Guards against a meaningless result: if the inspector did not follow the notifications, the
    // loop timed switches that showed nothing.
    if (calendar.inspector->event() == nullptr)
        state.SkipWithError("the inspector shows no item");
    state.counters["items"] = double(calendar.items.size());
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, since that is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setLogSink([](const QString&) {});

    std::vector<int> sizes = {5000, 20000};
    auto [args, smoke] = smokeArguments(argc, argv);
    if (smoke)
        sizes = {200};
    // Each size becomes state.range(0) and a separate result, such as BM_SwitchInspectedItem/5000.
    for (int n : sizes)
        benchmark::RegisterBenchmark("BM_SwitchInspectedItem", BM_SwitchInspectedItem)->Arg(n)->Unit(benchmark::kMillisecond);
    // Initialize takes the count by pointer and lowers it as it removes the flags it recognises,
    // so it needs a variable.
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
