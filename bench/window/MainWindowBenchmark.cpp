// The calendar window over a generated calendar package of 20,000
// appointments (some repeated), offscreen:
// - start: the package opened through the document controller as the
//   program opens a calendar given on its command line, the calendar read,
//   the window made and shown and its first picture drawn with the items of
//   the day. Goal: 1 s or less. The first run pays the process's one-time
//   costs (fonts, images, strings tables) and is printed on its own.
// - switches: the page switched between Day, Week and Month and drawn.
//   Goal: 50 ms or less each.
// Prints the fastest, median and worst of each in wall time and in processor
// time of the whole process (the calendar is read on a second thread); on a
// busy machine the fastest wall time and the processor time are the fairer
// figures. "--smoke" runs a small calendar once.

#include "EventsGenerator.h"
#include "SampleTimes.h"

#include "DyXMLControl/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/app/ApplicationDelegate.h"
#include "daybrook/app/CalendarDocument.h"
#include "daybrook/app/CalendarDocumentController.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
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
#include <ctime>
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

// Times one run of a step.
class StepClock {
public:
    StepClock() : m_cpu(::cpuMs(CLOCK_PROCESS_CPUTIME_ID)) { m_wall.start(); }
    double wallMs() const { return elapsedMs(m_wall); }
    double cpuMs() const { return ::cpuMs(CLOCK_PROCESS_CPUTIME_ID) - m_cpu; }
    void addTo(StepTimes& times) const
    {
        times.wall.ms.push_back(wallMs());
        times.cpu.ms.push_back(cpuMs());
    }

private:
    QElapsedTimer m_wall;
    double m_cpu;
};

void print(const char* step, const StepTimes& times, int goalMs)
{
    std::printf("%s: wall fastest %.1f ms, median %.1f ms, worst %.1f ms; cpu fastest %.1f ms, median %.1f ms "
                "(goal <= %d ms)\n",
                step, times.wall.fastest(), times.wall.median(), times.wall.worst(), times.cpu.fastest(),
                times.cpu.median(), goalMs);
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
    StepTimes starts;
    for (int run = 0; run <= runs; ++run) {
        const StepClock clock;
        Opened opened = open(*controller, path);
        if (!opened.window) {
            std::printf("the calendar's window did not come\n");
            return 1;
        }
        if (run == 0)
            std::printf("first start of a %d-item calendar to its first drawn window: wall %.0f ms, cpu %.0f ms\n", count,
                        clock.wallMs(), clock.cpuMs());
        else
            clock.addTo(starts);
        close(*controller, opened, url);
    }
    print(qPrintable(QStringLiteral("later starts of a %1-item calendar to its first drawn window").arg(count)), starts,
          1000);

    // ---- Day, Week and Month switches.
    Opened opened = open(*controller, path);
    if (!opened.page) {
        std::printf("the window has no calendar page to switch\n");
        close(*controller, opened, url);
        return smoke ? 0 : 1;
    }
    const QStringList types{QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month")};
    // The window opens on one of them; starting from the last one makes every
    // timed step a real change of page.
    opened.page->setCalendarType(types.last());
    opened.window->display();
    std::map<QString, StepTimes> switches;
    for (int run = 0; run < runs * 2; ++run) {
        for (const QString& type : types) {
            const StepClock clock;
            opened.page->setCalendarType(type);
            opened.window->display();
            clock.addTo(switches[type]);
        }
    }
    for (const QString& type : types)
        print(qPrintable(QStringLiteral("switch to %1 and draw").arg(type)), switches[type], 50);
    close(*controller, opened, url);
    CalendarDocumentController::uninstall();
    return 0;
}
