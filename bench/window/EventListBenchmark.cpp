// The event list of a calendar window over a generated calendar of 20,000
// appointments (some repeated), theme "*" (every date):
// - refetch: the fetch with its in-memory test of every record, the sort
//   and the reload of the table. Goal: 100 ms or less.
// - scrolling: the table scrolled through all rows a page per frame, each
//   frame drawn offscreen; frames per second, median and worst. Goal: 60 or more.
// - search as you type: per typed letter the document's search, the result
//   handed to the list (sorted, filtered, reloaded) and the table drawn;
//   once for a word whose first letter most items hold. Goal: 30 ms or less.
// Prints the median and worst of each; "--smoke" runs a small calendar once.

#include "EventsGenerator.h"
#include "SampleTimes.h"

#include "DyXMLControl/DyDocumentLocation.h"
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
#include <cstring>
#include <vector>

namespace {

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
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const int count = smoke ? 300 : 20000;
    const int runs = smoke ? 1 : 15;

    platform::UserDefaults::standard().setVolatileObject(
        QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("Theme0")}, {QStringLiteral("value"), QStringLiteral("*")}}},
        QStringLiteral("DurationThemes"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Bench.calendar"));
    if (!writeCalendarPackage(path, generateEventsDocument(count)))
        return 1;
    const QUrl url = DyDocumentLocation::withPath(path).url();
    DyXMLEditingContext::defaultEditingContext().documentsFromURL(url, CalendarModel::entities());
    auto model = std::make_shared<CalendarModel>();
    model->setCalendar(DyCalendar::calendarWithURL(url));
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
    Times refetch;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        list->updateViews(true);
        refetch.ms.push_back(elapsedMs(clock));
    }
    std::printf("refetch of %d rows (theme \"*\"): median %.1f ms, worst %.1f ms (goal <= 100 ms)\n", table->numberOfRows(),
                refetch.median(), refetch.worst());

    // ---- Scrolling a page per frame.
    const int pageRows = std::max(1, int(viewport->height() / table->rowHeight()));
    Times frames;
    for (int top = 0; top < table->numberOfRows(); top += pageRows) {
        QElapsedTimer clock;
        clock.start();
        table->scrollRowToVisible(std::min(table->numberOfRows() - 1, top + pageRows - 1));
        QCoreApplication::processEvents();
        viewport->render(&picture);
        frames.ms.push_back(elapsedMs(clock));
    }
    std::printf("scrolling %d rows a page (%d rows) per frame: median %.0f frames/s, worst %.0f frames/s over %zu frames "
                "(goal >= 60)\n",
                table->numberOfRows(), pageRows, 1000.0 / std::max(0.001, frames.median()),
                1000.0 / std::max(0.001, frames.worst()), frames.ms.size());

    // ---- Search as you type.
    for (const char* word : {"e", "review", "meeting"}) {
        Times letters;
        std::size_t found = 0;
        for (int run = 0; run < runs; ++run) {
            const QString text = QString::fromUtf8(word);
            for (qsizetype length = 1; length <= text.size(); ++length) {
                QElapsedTimer clock;
                clock.start();
                const auto items = EventFilterController::itemsOfRecords(document->itemsWithSearchString(text.left(length)));
                list->setSearchArray(items.value_or(EventController::EventList()));
                viewport->render(&picture);
                letters.ms.push_back(elapsedMs(clock));
                found = items ? items->size() : 0;
            }
            list->resetSearch(nullptr);
        }
        std::printf("search as you type \"%s\" (%zu found at the end): per letter median %.1f ms, worst %.1f ms (goal <= 30 ms)\n",
                    word, found, letters.median(), letters.worst());
    }

    list->didHide(window.get());
    window.reset();
    document.reset();
    DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::absoluteString(url),
                                                                       CalendarModel::entities());
    return 0;
}
