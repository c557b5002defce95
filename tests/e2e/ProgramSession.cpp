/*
 * Runs the built program in a throwaway folder with its own display and session bus, drives it
 * with mouse and keys, and judges it by window captures, bus replies, files and exit status.
 * ProgramTest::SetUp must come first, because it fills the folder and the environment that later
 * starts are given. A RunningProgram then leans on a chain: quitOverBus needs busAddress, which
 * needs pid, which searches /proc when the program runs beneath dbus-run-session. Quitting only
 * asks, so endsCleanly follows to wait for the end and search the collected output for fault
 * reports. The free functions wait for windows to settle before their coordinates are used.
 */
#include "ProgramSession.h"

#include "daybrook/app/ApplicationInstance.h"

#include "platform/core/ApplicationService.h"
#include "platform/core/DesktopEntry.h"
#include "platform/core/SessionBus.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDate>
#include <QDir>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <csignal>

namespace {

// The lines of a file of the process file system, split at the separator.
QList<QByteArray> procEntries(const QString& path, char separator)
{
    // A separator at the end of the file leaves an empty last entry ("812 " gives "812" and ""),
    // so callers that read process ids skip blank entries.
    return readTestFile(path).split(separator);
}

// What the sanitizers of the test build print when they find a fault, and
// what Qt prints when an object outlives the application (a widget torn down
// by a static's destructor starts a timer without an event loop).
bool hasFaultReport(const QString& output)
{
    return output.contains(QLatin1String("Sanitizer")) || output.contains(QLatin1String("runtime error:"))
        || output.contains(QLatin1String("QBasicTimer can only be used with threads started with QThread"));
}

} // namespace

std::optional<QRect> settledFrame(const XSession& x, unsigned long window)
{
    std::optional<QRect> last;
    QElapsedTimer still;
    const bool settled = runUntil([&] {
        const std::optional<QRect> now = x.windowGeometry(window);
        // The first poll has to start the clock even when no frame is found, since an empty answer
        // equals the empty `last`. Later, each change restarts it: a frame that widens after 300
        // ms is answered at 800 ms at the earliest.
        if (now != last || !still.isValid()) {
            last = now;
            still.restart();
            return false;
        }
        // A window that stays missing is also unchanging, so stillness counts only with a frame in
        // hand.
        return now.has_value() && still.elapsed() >= 500;
    }, 20000);
    // After a timeout `last` may hold a frame still in motion, so it is not handed on.
    return settled ? last : std::nullopt;
}

QImage drawnCapture(const XSession& x, unsigned long window, const QPoint& point)
{
    QImage capture;
    runUntil([&] {
        capture = x.capture(window);
        // The point is in the window's coordinates and must lie inside the capture before its
        // pixel is read. A point that is truly black in the finished page uses up the whole 20
        // seconds.
        return !capture.isNull() && capture.rect().contains(point) && capture.pixelColor(point) != QColor(Qt::black);
    }, 20000);
    return capture;
}

QImage aroundHour(const QImage& capture, const QPoint& point)
{
    // The point is relative to the capture, not the screen. For (100, 200) the piece starts at
    // (70, 155) and is 60 wide and 90 tall. A null capture gives a null image, so callers can pass
    // on a failed capture unchecked.
    return capture.isNull() ? QImage() : capture.copy(QRect(point.x() - 30, point.y() - 45, 60, 90));
}

std::optional<std::pair<unsigned long, QRect>> openInspectorPanel(const XSession& x)
{
    const auto shown = openInspectorAt(x, QStringLiteral("^Appointment - Details$"), QPoint(660, 540));
    if (!shown)
        return std::nullopt;
    return std::make_pair(shown->window, shown->frame);
}

std::optional<SelectedDayItem> selectDayFillingItem(const XSession& x)
{
    SelectedDayItem shown;
    shown.window = x.waitForWindow(QStringLiteral("Work"));
    const auto frame = shown.window ? settledFrame(x, shown.window) : std::nullopt;
    // The keys sent later, such as Ctrl+I, go to the focused window, so focus belongs to the
    // selection.
    if (!frame || !x.focus(shown.window))
        return std::nullopt;
    shown.frame = *frame;
    // A point inside the day page in proportion to the frame: a frame of 1000 x 800 gives an
    // offset of (350, 480). The top left is added because the mouse moves in screen coordinates.
    shown.item = frame->topLeft() + QPoint(frame->width() * 35 / 100, frame->height() * 6 / 10);
    // Called for its wait alone: a click before the item is drawn could miss it. The capture is in
    // window coordinates, so the frame's corner is taken off again.
    drawnCapture(x, shown.window, shown.item - frame->topLeft());
    if (!x.moveMouse(shown.item.x(), shown.item.y()) || !x.click())
        return std::nullopt;
    QThread::msleep(500);
    return shown;
}

QByteArray dayFillingAppointment(const QDate& day)
{
    // One arg() call fills both places of %1, so the start and the end fall on the same day, the
    // one passed in.
    const QString today = day.toString(Qt::ISODate);
    return QStringLiteral("<Appointment startTime=\"%1 08:30:00\" endTime=\"%1 23:30:00\" uid=\"A-1\" sequence=\"0\">"
                          "<summary>Planning</summary></Appointment>\n")
        .arg(today)
        .toUtf8();
}

std::optional<ShownPanel> openInspectorAt(const XSession& x, const QString& titlePattern, const QPoint& at)
{
    ShownPanel shown;
    // An item must be selected in the focused window beforehand. The assignment inside the
    // condition keeps the window's id, and 0 means that no title matched in time.
    if (!x.key(QStringLiteral("ctrl+i")) || !(shown.window = x.waitForWindow(titlePattern)))
        return std::nullopt;
    // The move comes before the settling, so that the frame returned is the one at the new place;
    // measured earlier, it would send later clicks to the old position.
    if (!x.xdotool({QStringLiteral("windowmove"), QString::number(shown.window), QString::number(at.x()), QString::number(at.y())}))
        return std::nullopt;
    const auto frame = settledFrame(x, shown.window);
    if (!frame)
        return std::nullopt;
    shown.frame = *frame;
    return shown;
}

bool writeCalendarPackage(const QString& package, const QByteArray& events, const QByteArray& todos, const QByteArray& notes)
{
    const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE daybrookml PUBLIC \"-//NORWENT//DTD DAYBROOKML 1.0//EN\" "
                              "\"http://www.norwent.com/DTD/daybrookml_1.0.xml\">\n";
    // The name serves as both file name and root element: "events" gives events.xml holding
    // <events>…</events>. Items are inserted as they are, so they must be well-formed XML already;
    // none at all leaves an empty root element.
    const auto entity = [&](const char* name, const QByteArray& items) {
        return writeTestFile(package + "/" + name + ".xml",
                             header + "<" + name + ">\n" + items + "</" + name + ">\n");
    };
    // The folder has to exist before the files, and the first failure stops the rest.
    return QDir().mkpath(package) && entity("events", events) && entity("todos", todos) && entity("notes", notes);
}

bool makeAppointment(const XSession& x, const QPoint& at, const QString& summary, const QRect& frame)
{
    if (!x.moveMouse(at.x(), at.y()) || !x.click(1, 2))
        return false;
    // The offered items must be up before the keys arrive, and likewise the summary field before
    // the text is typed below.
    QThread::msleep(500);
    if (!x.key(QStringLiteral("Down")) || !x.key(QStringLiteral("Return")))
        return false;
    QThread::msleep(500);
    // The pointer goes 40 pixels past the right edge: a frame at x 100 and 800 wide puts it at
    // 940.
    return x.type(summary) && x.key(QStringLiteral("Return"))
        && x.moveMouse(frame.x() + frame.width() + 40, frame.y() + 10);
}

RunningProgram::RunningProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                               const QString& busAddress)
    : m_name(QFileInfo(program).fileName())
{
    // Sanitizers report on standard error; merged, their reports reach output() along with
    // everything else.
    m_session.setProcessChannelMode(QProcess::MergedChannels);
    if (busAddress.isEmpty()) {
        m_session.setProcessEnvironment(environment);
        // The "--" ends the options of dbus-run-session, so the program's own arguments are not
        // taken for them. The process started here is the wrapper, so m_pid stays 0 until pid()
        // finds the child.
        m_session.start(QStringLiteral("dbus-run-session"), QStringList{QStringLiteral("--"), program} + arguments);
        return;
    }
    QProcessEnvironment onBus = environment;
    onBus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    m_session.setProcessEnvironment(onBus);
    m_session.start(program, arguments);
    // Without the wrapper the process started is the program itself, and its id is known at once.
    // After a failed start m_pid stays 0.
    if (m_session.waitForStarted(20000))
        m_pid = m_session.processId();
}

RunningProgram::~RunningProgram()
{
    // QProcess's own destructor would kill just its direct child, which can be the wrapper, and
    // leave the program running.
    stop();
}

qint64 RunningProgram::pid()
{
    QDeadlineTimer deadline(20000);
    // An id once found is kept, so later calls return at once. The search also ends early when the
    // session is over.
    while (m_pid == 0 && !deadline.hasExpired() && m_session.state() != QProcess::NotRunning) {
        const QString task = QStringLiteral("/proc/%1/task/%1/children").arg(m_session.processId());
        // The bus daemon is a child of the wrapper too, hence the comparison by name. A child that
        // has not yet become the program still carries another name and is met again on a later
        // round.
        for (const QByteArray& child : procEntries(task, ' ')) {
            if (child.trimmed().isEmpty())
                continue;
            // The process's name is cut to 15 characters.
            if (readTestFile(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(child))).trimmed() == m_name.left(15).toUtf8())
                m_pid = child.toLongLong();
        }
        if (m_pid == 0)
            QThread::msleep(50);
    }
    return m_pid;
}

QString RunningProgram::busAddress()
{
    if (pid() == 0)
        return QString();
    // The process's environment is a list of entries ended by NUL. The cut is at the first '=',
    // because an address has its own: "DBUS_SESSION_BUS_ADDRESS=unix:path=/tmp/b" gives
    // "unix:path=/tmp/b".
    for (const QByteArray& entry : procEntries(QStringLiteral("/proc/%1/environ").arg(m_pid), '\0')) {
        if (entry.startsWith("DBUS_SESSION_BUS_ADDRESS="))
            return QString::fromUtf8(entry.mid(entry.indexOf('=') + 1));
    }
    return QString();
}

bool RunningProgram::quitOverBus()
{
    const QString address = busAddress();
    // True means that the request was answered, not that the program has ended; endsCleanly waits
    // for that.
    return !address.isEmpty() && quitProgramOnBus(address);
}

bool quitProgramOnBus(const QString& address)
{
    // Empty until a reply comes, so that the wait can tell no answer from a refusal; both are
    // returned as false.
    std::optional<bool> answered;
    {
        QDBusConnection connection = platform::SessionBus::connectToBus(address, QStringLiteral("e2e"));
        platform::ApplicationService::activateAction(connection, ApplicationInstance::kBusName, ApplicationInstance::kObjectPath,
                                                     QStringLiteral("quit"), [&](bool ok, const QString&) { answered = ok; });
        runUntil([&] { return answered.has_value(); }, 20000);
    }
    // The inner block has dropped its connection object by now; Qt keeps a connection open while
    // one still refers to it. Giving up the name leaves it free for the next call.
    QDBusConnection::disconnectFromBus(QStringLiteral("e2e"));
    return answered.value_or(false);
}

::testing::AssertionResult RunningProgram::endsCleanly(int milliseconds)
{
    // (A process that has ended already answers no to a wait.)
    if (m_session.state() != QProcess::NotRunning && !m_session.waitForFinished(milliseconds))
        return ::testing::AssertionFailure() << "still running: " << output().toStdString();
    // The output is searched even after status 0, since some sanitizer findings are printed
    // without changing the exit status.
    if (m_session.exitStatus() != QProcess::NormalExit || m_session.exitCode() != 0 || hasFaultReport(output()))
        return ::testing::AssertionFailure() << "ended with " << m_session.exitCode() << ": " << output().toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RunningProgram::runsCleanly()
{
    // Without an event loop QProcess learns of the program's output and end
    // only when asked to wait: a program that died a moment ago ends here,
    // its last words (a sanitizer's report) read.
    if (m_session.waitForFinished(0) || m_session.state() == QProcess::NotRunning)
        return ::testing::AssertionFailure() << "ended with " << m_session.exitCode() << ": " << output().toStdString();
    // The output is gathered from the start, so a fault reported long ago still fails the check
    // now.
    if (hasFaultReport(output()))
        return ::testing::AssertionFailure() << output().toStdString();
    return ::testing::AssertionSuccess();
}

QString RunningProgram::output()
{
    // Each wait of 0 ms fetches what has already arrived without blocking, and the loop ends when
    // nothing new comes.
    while (m_session.state() != QProcess::NotRunning && m_session.waitForReadyRead(0)) {
    }
    // readAll empties the buffer, so the pieces are collected in m_output and each call returns
    // the whole text so far.
    m_output += QString::fromLocal8Bit(m_session.readAll());
    return m_output;
}

void RunningProgram::stop()
{
    // Makes a second call harmless, and keeps a recorded id from being signalled once the process
    // is known to have ended.
    if (m_session.state() == QProcess::NotRunning)
        return;
    // dbus-run-session ends its bus when its child ends.
    if (m_pid != 0)
        ::kill(pid_t(m_pid), SIGKILL);
    // If pid() never found the program, nothing was killed above, and this wait may run its full
    // 10 seconds before the children are ended one by one.
    if (!m_session.waitForFinished(10000)) {
        // The children are listed before the wrapper is killed, because afterwards they would no
        // longer be found under its id.
        for (const QByteArray& child : procEntries(QStringLiteral("/proc/%1/task/%1/children").arg(m_session.processId()), ' ')) {
            if (!child.trimmed().isEmpty())
                ::kill(pid_t(child.toLongLong()), SIGKILL);
        }
        m_session.kill();
        m_session.waitForFinished(5000);
    }
}

qint64 busNameOwnerPid(const QString& busAddress, const QString& name)
{
    const QString connectionName = QStringLiteral("e2e-owner");
    qint64 pid = 0;
    {
        QDBusConnection connection = platform::SessionBus::connectToBus(busAddress, connectionName);
        // Without a connection there is no bus to ask. A name without an owner gives an invalid
        // reply, and the answer stays 0 in both cases.
        if (connection.isConnected()) {
            const QDBusReply<uint> reply = connection.interface()->servicePid(name);
            if (reply.isValid())
                pid = reply.value();
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return pid;
}

bool waitForProcessEnd(qint64 pid, int milliseconds)
{
    // A child of another process (started detached) is a zombie only until
    // that process collects it: gone is what /proc no longer lists or
    // lists as a zombie.
    const auto gone = [pid] {
        // The state letter follows the name in parentheses, and the name may itself contain
        // parentheses, so the last one counts: in "77 (a) b) Z 1" it is at 8 and the letter at 10.
        // An id of 0 has no entry and counts as gone.
        const QByteArray stat = readTestFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const int close = stat.lastIndexOf(')');
        return stat.isEmpty() || (close > 0 && stat.mid(close + 2, 1) == "Z");
    };
    QDeadlineTimer deadline(milliseconds);
    while (!gone() && !deadline.hasExpired())
        QThread::msleep(50);
    // Asked once more, so that an end during the last pause still counts.
    return gone();
}

void ProgramTest::SetUp()
{
    // A failed ASSERT here leaves SetUp, and googletest then skips the test's body.
    ASSERT_TRUE(x.isRunning()) << x.error().toStdString();
    ASSERT_TRUE(folder.isValid());
    for (const char* made : {"home", "config", "data", "cache", "runtime", "bin"})
        ASSERT_TRUE(QDir(folder.path()).mkpath(QString::fromLatin1(made)));
    // The XDG base directory specification demands that the runtime folder be open to its owner
    // alone.
    QFile::setPermissions(folder.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The built program, with a recording stand-in beside it as the alarm
    // agent it starts, so that nothing outlives the test.
    ASSERT_TRUE(QFile::copy(DY_DAYBROOK_PROGRAM, folder.filePath("bin/daybrook")));
    ASSERT_TRUE(QFile::copy(DY_STAND_IN_PROGRAM, folder.filePath("bin/daybrookChimer")));
    // The mail scripts the program runs from its own folder.
    for (const char* script : {"mailScript", "mailScriptWithAttachment"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(DY_PROGRAM_FOLDER "/") + QLatin1String(script),
                                folder.filePath(QStringLiteral("bin/") + QLatin1String(script))));

    environment = QProcessEnvironment::systemEnvironment();
    // Keeps the program off the bus of the desktop the tests are run from. The wrapper sets a new
    // address, and starts on an existing bus insert theirs.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("HOME"), folder.filePath("home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath("config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath("data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder.filePath("cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath("runtime"));
    environment.insert(QStringLiteral("DISPLAY"), x.display());
    // These tests alone show real windows; every other stays offscreen.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DAYBROOK_STAND_IN_RECORD"), folder.filePath("agent-starts"));
    package = folder.filePath("home/Work.calendar");
}

QPoint inspectorChooserCell(const QRect& panelFrame, int tag)
{
    // The chooser's cells from the toolbar's left end, in its middle.
    constexpr int toolbarMiddle = 14, chooserLeft = 4, chooserCell = 79;
    // The middle of the cell: tag 0 lies 43 pixels from the left (4 + 39), tag 5 lies 438 (4 + 395
    // + 39).
    return panelFrame.topLeft() + QPoint(chooserLeft + tag * chooserCell + chooserCell / 2, toolbarMiddle);
}

void PackageProgramTest::SetUp()
{
    ProgramTest::SetUp();
    // A fatal failure in the base leaves just that function, so without this check the package
    // would be written into a folder that may not be set up.
    if (HasFatalFailure())
        return;
    package = makeCalendarPackage(QStringLiteral("Work"));
    ASSERT_FALSE(package.isEmpty());
}

QString ProgramTest::makeCalendarPackage(const QString& name) const
{
    const QString package = folder.filePath(QStringLiteral("home/%1.calendar").arg(name));
    // No items are passed, so all three entity files are written with empty root elements.
    return writeCalendarPackage(package) ? package : QString();
}

RunningProgram& ProgramTest::start(const QStringList& arguments)
{
    // The new program is started before the assignment destroys the previous one, whose destructor
    // stops it. References from an earlier start() are invalid from then on.
    program = std::make_unique<RunningProgram>(folder.filePath("bin/daybrook"), arguments, environment);
    return *program;
}

std::unique_ptr<RunningProgram> ProgramTest::startBeside(const QString& name, const QStringList& arguments,
                                                         const QString& busAddress) const
{
    // The caller owns the result, and letting go of it kills the program.
    return std::make_unique<RunningProgram>(folder.filePath(QStringLiteral("bin/") + name), arguments, environment, busAddress);
}

bool ProgramTest::useRealAgent() const
{
    const QString agent = folder.filePath("bin/daybrookChimer");
    return QFile::remove(agent) && QFile::copy(DY_AGENT_PROGRAM, agent);
}

::testing::AssertionResult ProgramTest::startAgain(const QStringList& arguments)
{
    // Asking for the address also waits for the first program to come up, so this may follow
    // start() directly.
    const QString address = program ? program->busAddress() : QString();
    if (address.isEmpty())
        return ::testing::AssertionFailure() << "no running program"
                                             << (program ? ": " + program->output().toStdString() : std::string());
    QProcessEnvironment second = environment;
    second.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    QProcess process;
    process.setProcessEnvironment(second);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(folder.filePath("bin/daybrook"), arguments);
    // A second start that stays open instead of handing over its arguments runs into this limit
    // and is killed, so that it does not outlive the test.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return ::testing::AssertionFailure() << "the second start did not end";
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || hasFaultReport(output))
        return ::testing::AssertionFailure() << "the second start ended with " << process.exitCode() << ": " << output.toStdString();
    return ::testing::AssertionSuccess();
}

QString ProgramTest::recordURLsOfScheme(const QString& scheme) const
{
    return recordOpenings(scheme, QStringLiteral("x-scheme-handler/") + scheme);
}

QString ProgramTest::recordFilesOfType(const QString& mimeType) const
{
    // The name becomes part of file names, where a slash would mean a subfolder: "text/plain"
    // becomes "text-plain".
    return recordOpenings(QString(mimeType).replace(u'/', u'-'), mimeType);
}

QString ProgramTest::recordOpenings(const QString& scheme, const QString& mimeType) const
{
    const QString handler = folder.filePath(QStringLiteral("bin/open-") + scheme);
    const QString record = folder.filePath(QStringLiteral("opened-") + scheme);
    const QString entryName = QStringLiteral("daybrook-test-") + scheme + QStringLiteral(".desktop");
    // Through env the handler gets a record file of its own, in place of the "agent-starts" it
    // would inherit from the program. The %u stands for the URL or file being opened.
    const QByteArray entry = platform::DesktopEntry::fileText({
        {QStringLiteral("Type"), QStringLiteral("Application")},
        {QStringLiteral("Name"), QStringLiteral("Recording ") + scheme},
        {QStringLiteral("Exec"), platform::DesktopEntry::execValue({QStringLiteral("env"), QStringLiteral("DAYBROOK_STAND_IN_RECORD=") + record, handler},
                                                                   QStringLiteral("%u"))},
        {QStringLiteral("MimeType"), mimeType + u';'},
    });
    // The entry must be in place before xdg-mime names it as the default. Since the copy does not
    // overwrite, a second call with the same name in one test returns a null path.
    if (!QFile::copy(DY_STAND_IN_PROGRAM, handler) || !QDir().mkpath(folder.filePath("data/applications"))
        || !writeTestFile(folder.filePath(QStringLiteral("data/applications/")) + entryName, entry))
        return QString();
    QProcess mime;
    // With the private XDG folders the default is set for this test and not for the user who runs
    // it.
    mime.setProcessEnvironment(environment);
    mime.start(QStringLiteral("xdg-mime"), {QStringLiteral("default"), entryName, mimeType});
    if (!mime.waitForFinished(30000) || mime.exitCode() != 0)
        return QString();
    // The path alone: nothing here creates the file, so a test waits for it to appear.
    return record;
}

std::optional<std::pair<unsigned long, QRect>> ProgramTest::settledFocusedWindow(const QString& title) const
{
    const unsigned long window = x.waitForWindow(title);
    const auto frame = window ? settledFrame(x, window) : std::nullopt;
    if (!frame || !x.focus(window))
        return std::nullopt;
    return std::pair(window, *frame);
}

std::optional<std::pair<unsigned long, QRect>> ProgramTest::openPrintPanel() const
{
    if (!x.key(QStringLiteral("ctrl+p")))
        return std::nullopt;
    auto panel = settledFocusedWindow(QStringLiteral("^Print Calendar$"));
    if (panel)
        QThread::msleep(800); // the preview is drawn after the panel settles
    return panel;
}

bool ProgramTest::printToFileInDialog(const QString& path) const
{
    // The output file field, from the dialog's top left corner.
    const QPoint outputFileFromTopLeft(210, 118);
    // The print panel, "Print Calendar", can still be open behind the dialog; the anchors keep it
    // from matching.
    const auto dialog = settledFocusedWindow(QStringLiteral("^Print$"));
    if (!dialog)
        return false;
    keep(x.capture(dialog->first), QStringLiteral("print-dialog"));
    const QPoint field = dialog->second.topLeft() + outputFileFromTopLeft;
    if (!x.moveMouse(field.x(), field.y()) || !x.click())
        return false;
    QThread::msleep(300);
    // Selecting everything first makes the path replace the name the dialog suggests.
    if (!x.key(QStringLiteral("ctrl+a")) || !x.type(path))
        return false;
    QThread::msleep(300);
    // True means that the keys were sent. The file is written afterwards, so the caller waits for
    // it to have content.
    return x.key(QStringLiteral("Return"));
}

bool ProgramTest::writeRecordingProgram(const QString& path, const QString& record) const
{
    // The record and the input reading are the stand-in's own settings, so
    // that the program's other stand-ins keep theirs.
    const QString text = QStringLiteral("#!/bin/sh\nDAYBROOK_STAND_IN_RECORD='%1' DAYBROOK_STAND_IN_READS_INPUT=1 exec '%2' \"$@\"\n")
                             .arg(record, QStringLiteral(DY_STAND_IN_PROGRAM));
    QFile program(path);
    // A short write counts as failure, and the execute permission is needed for the script to be
    // started by its path.
    return program.open(QIODevice::WriteOnly | QIODevice::Truncate) && program.write(text.toUtf8()) == text.toUtf8().size()
        && program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool ProgramTest::installPlugIn(const QString& name) const
{
    const QString bundle = name + QStringLiteral(".bundle");
    const QString target = folder.filePath(QStringLiteral("bin/PlugIns/") + bundle);
    const QDir source(QStringLiteral(DY_PROGRAM_FOLDER "/PlugIns/") + bundle);
    if (!source.exists() || !QDir().mkpath(target))
        return false;
    // Takes the files directly in the bundle, not subfolders. A file already there makes the copy
    // fail, so a plug-in is installed once per test.
    for (const QString& file : source.entryList(QDir::Files))
        if (!QFile::copy(source.filePath(file), target + u'/' + file))
            return false;
    return true;
}

void ProgramTest::keep(const QImage& image, const QString& name) const
{
    // The test's folder is temporary, so captures outlast the test only when the variable names
    // another place. There, a capture of the same name is replaced.
    const QString dir = qEnvironmentVariable("DAYBROOK_TEST_PNG_DIR", folder.path());
    // The result is not looked at, so a capture that cannot be saved does not fail the test.
    image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
