// The calendar window over a generated calendar package of 20,000
// appointments (some repeated), offscreen:
// - start: the package opened through the document controller as the
//   program opens a calendar given on its command line, the calendar read,
//   the window made and shown and its first picture drawn with the items of
//   the day. Goal: 1 s or less. The first run pays the process's one-time
//   costs (fonts, images, strings tables) and is printed on its own.
// - switches: the page switched between Day, Week and Month and drawn.
//   Goal: 50 ms or less each.
// Prints the median and worst of each; "--smoke" runs a small calendar once.

#include "EventsGenerator.h"
#include "SampleTimes.h"

#include "DyXMLControl/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/app/ApplicationDelegate.h"
#include "daybrook/app/CalendarDocument.h"
#include "daybrook/app/CalendarDocumentController.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/CalendarViewController.h"
#include "daybrook/window/CalendarWindowController.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

// The open calendar and its first window.
struct Opened {
    std::shared_ptr<CalendarDocument> document;
    platform::Window* window = nullptr;
    CalendarViewController* page = nullptr;
};

// Opens the package and waits for its window's first picture; an empty
// result when the window did not come within the time limit.
Opened open(CalendarDocumentController& controller, const QString& path)
{
    Opened opened;
    opened.document = std::dynamic_pointer_cast<CalendarDocument>(controller.openDocumentWithContentsOfFile(path, true));
    if (!opened.document || opened.document->windowControllers().empty())
        return {};
    const auto& windowController = opened.document->windowControllers().front();
    QDeadlineTimer deadline(60000);
    while (!(opened.document->calendarModel() && opened.document->calendarModel()->hasData()
             && DyCalendarManager::sharedCalendarManager().isThreadLoadingDone())) {
        if (deadline.hasExpired())
            return {};
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
    opened.window = windowController->window();
    opened.window->display();
    if (auto* calendarWindow = dynamic_cast<DyCalendarWindowControllerSupport*>(windowController.get()))
        opened.page = dynamic_cast<CalendarViewController*>(calendarWindow->calendarViewController());
    return opened;
}

// Closes the document and forgets its calendar, so that the next start
// reads the package again.
void close(CalendarDocumentController& controller, Opened& opened, const QUrl& url)
{
    if (opened.document) {
        opened.document->calendarModel()->setChanged(false);
        opened.document->close();
        controller.removeDocument(opened.document.get());
    }
    opened = {};
    QCoreApplication::processEvents();
    DyCalendarManager::sharedCalendarManager().clearCache();
    DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::absoluteString(url),
                                                                       CalendarModel::entities());
}

} // namespace

int main(int argc, char** argv)
{
    // The user's settings and folders stay untouched.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setLogSink([](const QString&) {});
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const int count = smoke ? 300 : 20000;
    const int runs = smoke ? 1 : 7;

    // A day with items: the generated calendar starts in January 2020.
    platform::Clock::setFixed(QDateTime(QDate(2021, 3, 10), QTime(12, 0), QTimeZone::utc()));
    ApplicationDelegate::initialize();
    CalendarWindowController::registerClass();
    const auto controller = CalendarDocumentController::install();

    const QString path = home.filePath(QStringLiteral("Bench.calendar"));
    if (!writeCalendarPackage(path, generateEventsDocument(count)))
        return 1;
    const QUrl url = DyDocumentLocation::withPath(path).url();

    // ---- Start to the first drawn window.
    Times starts;
    double cold = 0;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        Opened opened = open(*controller, path);
        const double ms = elapsedMs(clock);
        if (!opened.window) {
            std::printf("the calendar's window did not come\n");
            return 1;
        }
        if (run == 0)
            cold = ms;
        else
            starts.ms.push_back(ms);
        close(*controller, opened, url);
    }
    std::printf("start of a %d-item calendar to its first drawn window: first %.0f ms; then median %.0f ms, worst %.0f ms "
                "(goal <= 1000 ms)\n",
                count, cold, starts.median(), starts.worst());

    // ---- Day, Week and Month switches.
    Opened opened = open(*controller, path);
    if (!opened.page) {
        std::printf("the window has no calendar page to switch\n");
        close(*controller, opened, url);
        return smoke ? 0 : 1;
    }
    const QStringList types{QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month")};
    std::map<QString, Times> switches;
    for (int run = 0; run < runs * 2; ++run) {
        for (const QString& type : types) {
            QElapsedTimer clock;
            clock.start();
            opened.page->setCalendarType(type);
            opened.window->display();
            switches[type].ms.push_back(elapsedMs(clock));
        }
    }
    for (const QString& type : types)
        std::printf("switch to %s and draw: median %.1f ms, worst %.1f ms (goal <= 50 ms)\n", qPrintable(type),
                    switches[type].median(), switches[type].worst());
    close(*controller, opened, url);
    CalendarDocumentController::uninstall();
    return 0;
}
