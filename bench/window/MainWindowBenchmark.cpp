// The calendar window over a generated calendar package of 20,000
// appointments (some repeated, many with reminders), started as the program
// starts: its services installed, the alarm scheduler among them.
// - first drawn window, in a process of its own: this program started again
//   as a child that does what the program does at its start (the services
//   installed, the package opened, the window drawn) and ends at its first
//   picture, in turns with bench_minimal_window, a Qt program that only
//   shows a window of 2,000 texts. Goals: the 20,000-item start within 1.5
//   times the minimal program's, the 100,000-item start within 2.5 times
//   the 20,000-item one, and the 100,000-item peak memory at most 250 MiB.
// - later starts: the package opened again in this process to its first
//   drawn window. The first run pays the process's one-time costs (fonts,
//   images, strings tables) and is printed on its own.
// - switches and steps: the page switched between Day, Week, Month and Year
//   and drawn, and each page stepped a page forward and back and drawn.
//   Goal: 50 ms or less in the worst of 20 runs.
// Prints the fastest, median and worst of each in wall time and in processor
// time of the whole process (the calendar is read on a second thread); on a
// busy machine the fastest wall time and the processor time are the fairer
// figures. "--smoke" runs a small calendar once; "--start PACKAGE" is the
// child's start; "--steps [TYPE...]" only the switches and steps (of the page
// types named). Between two timed runs the event loop turns untimed, as
// between a user's clicks (BENCH_NO_IDLE=1 keeps it still). With
// BENCH_OTHER_BUILD=FOLDER (another build's folder, its bin/ and lib/), that
// build's starts take their turns beside this one's.

#include "EventsGenerator.h"
#include "PeakMemory.h"
#include "SampleTimes.h"

#include "DyDOMModel/DyDocumentLocation.h"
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
#include "platform/ui/ApplicationMain.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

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
             && DyCalendarManager::sharedCalendarManager().loader().isThreadLoadingDone())) {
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
    DyCalendarManager::sharedCalendarManager().loader().clearCache();
    DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withURL(url),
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
    std::printf("%s: wall fastest %.1f ms, median %.1f ms, worst %.1f ms; cpu fastest %.1f ms, median %.1f ms, "
                "worst %.1f ms (goal <= %d ms)\n",
                step, times.wall.fastest(), times.wall.median(), times.wall.worst(), times.cpu.fastest(),
                times.cpu.median(), times.cpu.worst(), goalMs);
}

// One start of a program in a process of its own, to its end: the wall
// time, the processor time of the process (which other programs on the
// machine disturb less) and its peak resident memory.
struct ProcessRun {
    bool succeeded = false;
    double wallMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
};

// Runs the program with the arguments; `libraries` (when given) is searched
// first for its shared libraries.
// With `settled`, the peak of the program as it runs on (see startOnce)
// instead of the first picture's.
ProcessRun runProcess(const QStringList& arguments, const QString& libraries = QString(), bool settled = false)
{
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> environment;
    for (char** variable = environ; *variable; ++variable)
        if (libraries.isEmpty() || std::strncmp(*variable, "LD_LIBRARY_PATH=", 16) != 0)
            environment.emplace_back(*variable);
    if (!libraries.isEmpty())
        environment.push_back("LD_LIBRARY_PATH=" + libraries.toLocal8Bit());
    QTemporaryDir peakFolder;
    const QString peakFile = peakFolder.filePath(QStringLiteral("peak"));
    environment.push_back("BENCH_PEAK_FILE=" + peakFile.toLocal8Bit());
    const QString settledFile = peakFolder.filePath(QStringLiteral("settled"));
    if (settled)
        environment.push_back(QByteArray(kSettledPeakVariable) + '=' + settledFile.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    ProcessRun run;
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv.front(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.wallMs = elapsedMs(wall);
    const auto ms = [](const timeval& time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    QFile peak(settled ? settledFile : peakFile);
    const double peakKiB = peak.open(QIODevice::ReadOnly) ? peak.readAll().trimmed().toDouble() : 0;
    run.peakMiB = peakKiB / 1024.0;
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0 && peakKiB > 0;
    return run;
}

struct ProcessTimes {
    Times wall;
    Times cpu;
    Times peakMiB;
    void add(const ProcessRun& run)
    {
        wall.ms.push_back(run.wallMs);
        cpu.ms.push_back(run.cpuMs);
        peakMiB.ms.push_back(run.peakMiB);
    }
};

void printProcess(const QString& what, const ProcessTimes& times)
{
    std::printf("  %-34s wall fastest %5.0f ms, median %5.0f ms, worst %5.0f ms; cpu fastest %5.0f ms, median %5.0f ms; "
                "peak memory %4.0f MiB\n",
                qPrintable(what), times.wall.fastest(), times.wall.median(), times.wall.worst(), times.cpu.fastest(),
                times.cpu.median(), times.peakMiB.worst());
}

// One program whose starts are timed: this one, or the same benchmark of
// another build (its folder of programs, its libraries beside it in lib/).
struct Contender {
    QString name;
    QString program;
    QString libraries;
    ProcessTimes small, large;
    // The large package's peak once its reminders are registered.
    Times settledMiB;
};

// The minimal Qt program and the program's start over the small and the
// large package, in turns, so that the runs of one turn meet the same machine
// speed; with another build given, its starts take their turns as well.
bool compareStarts(const QString& smallPackage, int smallCount, const QString& largePackage, int largeCount, int runs,
                   const QString& otherBuild)
{
    const QString peer = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_minimal_window");
    std::vector<Contender> contenders;
    if (!otherBuild.isEmpty())
        contenders.push_back({QStringLiteral("other build"), otherBuild + QStringLiteral("/bin/bench_main_window"),
                              otherBuild + QStringLiteral("/lib"), {}, {}});
    contenders.push_back({QStringLiteral("this build"), QCoreApplication::applicationFilePath(), QString(), {}, {}});
    ProcessTimes minimal;
    for (int run = 0; run < runs; ++run) {
        const ProcessRun peerRun = runProcess({peer});
        if (!peerRun.succeeded)
            return false;
        minimal.add(peerRun);
        for (Contender& contender : contenders)
            for (const auto& [package, times] : {std::pair{smallPackage, &contender.small},
                                                 std::pair{largePackage, &contender.large}}) {
                if (package.isEmpty())
                    continue;
                const ProcessRun one = runProcess({contender.program, QStringLiteral("--start"), package},
                                                  contender.libraries);
                if (!one.succeeded) {
                    std::printf("a start of %s in a process of its own failed\n", qPrintable(contender.name));
                    return false;
                }
                times->add(one);
            }
    }
    // The program as it runs on past its first picture: one more process
    // per contender, its memory only.
    for (Contender& contender : contenders) {
        if (largePackage.isEmpty())
            break;
        const ProcessRun one = runProcess({contender.program, QStringLiteral("--start"), largePackage}, contender.libraries, true);
        // A build whose benchmark does not know the request tells nothing.
        contender.settledMiB.ms.push_back(one.succeeded ? one.peakMiB : 0);
    }
    std::printf("start to the first drawn window, each in a process of its own (%d turns):\n", runs);
    printProcess(QStringLiteral("minimal Qt program, 2,000 texts"), minimal);
    for (const Contender& contender : contenders) {
        printProcess(QStringLiteral("%1, %2 items").arg(contender.name).arg(smallCount), contender.small);
        std::printf("    fastest start %.2fx the minimal program's in wall time, %.2fx in processor time (goal <= 1.5x)\n",
                    contender.small.wall.fastest() / minimal.wall.fastest(),
                    contender.small.cpu.fastest() / minimal.cpu.fastest());
        if (largePackage.isEmpty())
            continue;
        printProcess(QStringLiteral("%1, %2 items").arg(contender.name).arg(largeCount), contender.large);
        std::printf("    fastest start %.2fx its %d-item start in wall time, %.2fx in processor time (goal <= 2.5x); "
                    "peak memory goal <= 250 MiB\n",
                    contender.large.wall.fastest() / contender.small.wall.fastest(), smallCount,
                    contender.large.cpu.fastest() / contender.small.cpu.fastest());
        std::printf("    peak memory with its reminders registered (the program running on), %d items: %.0f MiB\n",
                    largeCount, contender.settledMiB.worst());
    }
    return true;
}

// What the program does at its start, to its first drawn window; the child
// ends there at once, as the minimal program does.
int startOnce(CalendarDocumentController& controller, const QString& path)
{
    const Opened opened = open(controller, path);
    writePeakMemory();
    // Asked for the program as it runs on: its reminders registered (what
    // the loop's passes after the first picture do), then the peak again.
    if (opened.document && qEnvironmentVariableIsSet(kSettledPeakVariable)) {
        opened.document->updateTimers();
        writePeakMemory(kSettledPeakVariable);
    }
    std::fflush(stdout);
    std::_Exit(opened.window ? 0 : 1);
}

// Between two runs the event loop turns, untimed, as it does between a
// user's clicks: what the program leaves for idle time runs there.
// BENCH_NO_IDLE=1 keeps the loop still, for a figure without that work.
void idle()
{
    static const bool still = qEnvironmentVariableIntValue("BENCH_NO_IDLE") == 1;
    if (!still)
        QCoreApplication::processEvents();
}

// Times the steps of one page kind, after one untimed run.
void timeStep(std::map<QString, StepTimes>& times, const QString& name, int runs, const std::function<void()>& step)
{
    step();
    for (int run = 0; run < runs; ++run) {
        idle();
        const StepClock clock;
        step();
        clock.addTo(times[name]);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool child = argc > 2 && std::strcmp(argv[1], "--start") == 0;
    // The user's settings and folders stay untouched; a child uses its parent's.
    QTemporaryDir home;
    if (!child) {
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("daybrook"));
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setLogSink([](const QString&) {});
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    // Only the switches and steps (of the page types named after it, all
    // when none is), for looking into one of them.
    const bool stepsOnly = argc > 1 && std::strcmp(argv[1], "--steps") == 0;
    const int count = smoke ? 300 : 20000;
    const int largeCount = 100000;
    const int runs = smoke ? 1 : 20;

    // A day with items: the generated calendar starts in January 2020.
    platform::Clock::setFixed(QDateTime(QDate(2021, 3, 10), QTime(12, 0), QTimeZone::utc()));
    // The program's start: the calendar it opens read ahead, its settings
    // and every service it installs.
    if (child)
        ApplicationDelegate::readAheadCalendarsToOpen({QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2])).toString()});
    ApplicationDelegate::initialize();
    ApplicationDelegate::installProgramServices();
    const auto controller = CalendarDocumentController::sharedCalendarDocumentController();
    if (!controller)
        return 1;
    if (child)
        return startOnce(*controller, QString::fromLocal8Bit(argv[2]));

    const QString path = home.filePath(QStringLiteral("Bench.calendar"));
    if (!writeCalendarPackage(path, generateEventsDocument(count)))
        return 1;
    const QUrl url = DyDocumentLocation::withPath(path).url();
    const QString largePath = smoke || stepsOnly ? QString() : home.filePath(QStringLiteral("Large.calendar"));
    if (!largePath.isEmpty() && !writeCalendarPackage(largePath, generateEventsDocument(largeCount)))
        return 1;

    // ---- Start to the first drawn window in processes of their own.
    // BENCH_OTHER_BUILD names another build's folder (bin/, lib/) whose
    // starts take turns with this one's, to compare two builds in one run.
    if (!stepsOnly
        && !compareStarts(path, count, largePath, largeCount, smoke ? 1 : 5, qEnvironmentVariable("BENCH_OTHER_BUILD")))
        return 1;

    // ---- Later starts in this process.
    StepTimes starts;
    const int startRuns = smoke || stepsOnly ? 1 : 7;
    for (int run = 0; run <= startRuns; ++run) {
        const StepClock clock;
        Opened opened = open(*controller, path);
        if (!opened.window) {
            std::printf("the calendar's window did not come\n");
            return 1;
        }
        if (run == 0)
            std::printf("first start in this process of a %d-item calendar to its first drawn window: wall %.0f ms, "
                        "cpu %.0f ms\n",
                        count, clock.wallMs(), clock.cpuMs());
        else
            clock.addTo(starts);
        close(*controller, opened, url);
    }
    print(qPrintable(QStringLiteral("later starts of a %1-item calendar to its first drawn window").arg(count)), starts,
          1000);

    // ---- Day, Week, Month and Year switches, and steps forward and back.
    Opened opened = open(*controller, path);
    if (!opened.page) {
        std::printf("the window has no calendar page to switch\n");
        close(*controller, opened, url);
        return smoke ? 0 : 1;
    }
    QStringList types{QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month"), QStringLiteral("Year")};
    if (stepsOnly && argc > 2) {
        types.clear();
        for (int i = 2; i < argc; ++i)
            types.push_back(QString::fromLocal8Bit(argv[i]));
    }
    const auto draw = [&] {
        if (opened.page->isAnimating())
            opened.page->stopAnimation();
        opened.window->display();
    };
    // The window opens on one of them; starting from the last one makes every
    // timed step a real change of page.
    opened.page->setCalendarType(types.last());
    draw();
    std::map<QString, StepTimes> switches;
    for (int run = 0; run < runs; ++run) {
        for (const QString& type : types) {
            idle();
            const StepClock clock;
            opened.page->setCalendarType(type);
            draw();
            clock.addTo(switches[type]);
        }
    }
    for (const QString& type : types)
        print(qPrintable(QStringLiteral("switch to %1 and draw").arg(type)), switches[type], 50);
    std::map<QString, StepTimes> steps;
    for (const QString& type : types) {
        opened.page->setCalendarType(type);
        draw();
        timeStep(steps, type + QStringLiteral(" forward"), runs, [&] {
            opened.page->skip(1);
            draw();
        });
        timeStep(steps, type + QStringLiteral(" back"), runs, [&] {
            opened.page->skip(-1);
            draw();
        });
    }
    for (const QString& type : types)
        for (const char* direction : {" forward", " back"})
            print(qPrintable(QStringLiteral("%1 page a page%2 and draw").arg(type, QLatin1String(direction))),
                  steps[type + QLatin1String(direction)], 50);
    close(*controller, opened, url);
    platform::ApplicationMain::releaseAll();
    return 0;
}
