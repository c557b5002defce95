// The built program as a user runs it: started with a calendar package on
// the command line (as scripts/run.sh passes its arguments on), on its own
// X server through the xcb platform, with its own session bus
// (dbus-run-session) and private home and XDG folders, driven by xdotool
// and seen through xwd. Nothing here reaches into the program: what it did
// is read from its window's pixels and from the package on disk.
#include "XSession.h"

#include "daybrook/app/ApplicationInstance.h"

#include "platform/core/ApplicationService.h"
#include "platform/core/SessionBus.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>

namespace {

const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE daybrookml PUBLIC \"-//NORWENT//DTD DAYBROOKML 1.0//EN\" "
                           "\"http://www.norwent.com/DTD/daybrookml_1.0.xml\">\n";

// The part of a window's capture around a point of the day page, tall
// enough for an hour's item with its edges: an item of a calendar without
// a colour is drawn without a fill unless it is selected, so its middle
// alone looks like an empty hour.
QImage aroundHour(const QImage& capture, const QPoint& point)
{
    return capture.isNull() ? QImage() : capture.copy(QRect(point.x() - 30, point.y() - 45, 60, 90));
}

// The window's frame once it has stopped changing for half a second (the
// drawer slides out after the window is shown and widens it); nothing when
// it did not settle.
std::optional<QRect> settledFrame(const XSession& x, unsigned long window)
{
    std::optional<QRect> last;
    QElapsedTimer still;
    const bool settled = runUntil([&] {
        const std::optional<QRect> now = x.windowGeometry(window);
        if (now != last || !still.isValid()) {
            last = now;
            still.restart();
            return false;
        }
        return now.has_value() && still.elapsed() >= 500;
    }, 20000);
    return settled ? last : std::nullopt;
}

// The lines of a file of the process file system, split at the separator.
QList<QByteArray> procEntries(const QString& path, char separator)
{
    return readTestFile(path).split(separator);
}

// One start of the program under dbus-run-session; the program itself is
// the session's child, found by its name among the children.
class RunningProgram {
public:
    RunningProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        m_session.setProcessEnvironment(environment);
        m_session.setProcessChannelMode(QProcess::MergedChannels);
        m_session.start(QStringLiteral("dbus-run-session"), QStringList{QStringLiteral("--"), program} + arguments);
    }
    ~RunningProgram() { stop(); }

    // The program's process id, waiting for it to start; 0 when it did not.
    qint64 pid()
    {
        QDeadlineTimer deadline(20000);
        while (m_pid == 0 && !deadline.hasExpired() && m_session.state() != QProcess::NotRunning) {
            const QString task = QStringLiteral("/proc/%1/task/%1/children").arg(m_session.processId());
            for (const QByteArray& child : procEntries(task, ' ')) {
                if (child.trimmed().isEmpty())
                    continue;
                if (readTestFile(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(child))).trimmed() == "daybrook")
                    m_pid = child.toLongLong();
            }
            if (m_pid == 0)
                QThread::msleep(50);
        }
        return m_pid;
    }
    // The address of the program's session bus, from its environment.
    QString busAddress()
    {
        if (pid() == 0)
            return QString();
        for (const QByteArray& entry : procEntries(QStringLiteral("/proc/%1/environ").arg(m_pid), '\0')) {
            if (entry.startsWith("DBUS_SESSION_BUS_ADDRESS="))
                return QString::fromUtf8(entry.mid(entry.indexOf('=') + 1));
        }
        return QString();
    }
    // Asks the running program to quit over its bus (the README's way).
    bool quitOverBus()
    {
        const QString address = busAddress();
        if (address.isEmpty())
            return false;
        std::optional<bool> answered;
        {
            QDBusConnection connection = platform::SessionBus::connectToBus(address, QStringLiteral("e2e"));
            platform::ApplicationService::activateAction(connection, ApplicationInstance::kBusName, ApplicationInstance::kObjectPath,
                                                         QStringLiteral("quit"), [&](bool ok, const QString&) { answered = ok; });
            runUntil([&] { return answered.has_value(); }, 20000);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("e2e"));
        return answered.value_or(false);
    }
    // Whether the program ended by itself with status 0 within the time
    // limit (dbus-run-session hands its child's status on).
    ::testing::AssertionResult endsCleanly(int milliseconds = 60000)
    {
        if (!m_session.waitForFinished(milliseconds))
            return ::testing::AssertionFailure() << "still running: " << output().toStdString();
        if (m_session.exitStatus() != QProcess::NormalExit || m_session.exitCode() != 0)
            return ::testing::AssertionFailure() << "ended with " << m_session.exitCode() << ": " << output().toStdString();
        return ::testing::AssertionSuccess();
    }
    // What the program and its bus wrote so far.
    QString output()
    {
        m_output += QString::fromLocal8Bit(m_session.readAll());
        return m_output;
    }
    // Ends the program and its bus, whatever state they are in.
    void stop()
    {
        if (m_session.state() == QProcess::NotRunning)
            return;
        // dbus-run-session ends its bus when its child ends.
        if (m_pid != 0)
            ::kill(pid_t(m_pid), SIGKILL);
        if (!m_session.waitForFinished(10000)) {
            for (const QByteArray& child :
                 procEntries(QStringLiteral("/proc/%1/task/%1/children").arg(m_session.processId()), ' ')) {
                if (!child.trimmed().isEmpty())
                    ::kill(pid_t(child.toLongLong()), SIGKILL);
            }
            m_session.kill();
            m_session.waitForFinished(5000);
        }
    }

private:
    QProcess m_session;
    qint64 m_pid = 0;
    QString m_output;
};

class CalendarWindowEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.isRunning()) << x.error().toStdString();
        ASSERT_TRUE(folder.isValid());
        for (const char* made : {"home", "config", "data", "cache", "runtime", "bin"})
            ASSERT_TRUE(QDir(folder.path()).mkpath(QString::fromLatin1(made)));
        QFile::setPermissions(folder.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The built program, with a recording stand-in beside it as the
        // alarm agent it starts, so that nothing outlives the test.
        ASSERT_TRUE(QFile::copy(DY_DAYBROOK_PROGRAM, folder.filePath("bin/daybrook")));
        ASSERT_TRUE(QFile::copy(DY_STAND_IN_PROGRAM, folder.filePath("bin/daybrookChimer")));

        environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("HOME"), folder.filePath("home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath("config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath("data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder.filePath("cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath("runtime"));
        environment.insert(QStringLiteral("DISPLAY"), x.display());
        // This test alone shows real windows; every other stays offscreen.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DAYBROOK_STAND_IN_RECORD"), folder.filePath("agent-starts"));

        package = folder.filePath("home/Work.calendar");
        ASSERT_TRUE(QDir().mkpath(package));
        ASSERT_TRUE(writeTestFile(package + "/events.xml", kHeader + "<events>\n</events>\n"));
        ASSERT_TRUE(writeTestFile(package + "/todos.xml", kHeader + "<todos>\n</todos>\n"));
        ASSERT_TRUE(writeTestFile(package + "/notes.xml", kHeader + "<notes>\n</notes>\n"));
    }

    RunningProgram& start()
    {
        program = std::make_unique<RunningProgram>(folder.filePath("bin/daybrook"), QStringList{package}, environment);
        return *program;
    }
    // The window of the calendar, waited for.
    unsigned long calendarWindow() const { return x.waitForWindow(QStringLiteral("Work")); }
    // Saves a capture beside the test's files (or in $DAYBROOK_TEST_PNG_DIR
    // to look at it).
    void keep(const QImage& image, const QString& name) const
    {
        const QString dir = qEnvironmentVariable("DAYBROOK_TEST_PNG_DIR", folder.path());
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }

    XSession x;
    QTemporaryDir folder;
    QProcessEnvironment environment;
    QString package;
    std::unique_ptr<RunningProgram> program;
};

} // namespace

TEST_F(CalendarWindowEndToEndTest, TheCalendarOpensOnItsOwnDisplayAndBusAndTheProgramQuitsAndStartsAgain)
{
    RunningProgram& first = start();
    ASSERT_NE(first.pid(), 0) << first.output().toStdString();
    const unsigned long window = calendarWindow();
    ASSERT_NE(window, 0ul) << first.output().toStdString();
    EXPECT_TRUE(x.windowName(window).contains(QStringLiteral("Work")));

    // The window as a user sees it, whole: its frame is read again each time,
    // as the drawer sliding out widens it.
    std::optional<QRect> frame;
    QImage shown;
    ASSERT_TRUE(runUntil([&] {
        frame = x.windowGeometry(window);
        shown = x.capture(window);
        return frame && !shown.isNull() && shown.size() == frame->size();
    }, 20000));
    keep(shown, QStringLiteral("first-start"));

    // Its own bus: the program owns its name there and quits when asked.
    ASSERT_TRUE(first.quitOverBus()) << first.output().toStdString();
    EXPECT_TRUE(first.endsCleanly());
    EXPECT_TRUE(x.waitForNoWindow(QStringLiteral("Work")));
    // Once per version, at the first start, the program started its agent.
    EXPECT_EQ(readTestFile(folder.filePath("agent-starts")), "---\n");

    // The second start finds its settings in the private folders and opens
    // the same calendar again; the package is still whole.
    RunningProgram& second = start();
    ASSERT_NE(calendarWindow(), 0ul) << second.output().toStdString();
    EXPECT_TRUE(QFileInfo(folder.filePath("config/daybrook/com.norwent.daybrook.plist")).isFile());
    EXPECT_TRUE(readTestFile(package + "/events.xml").contains("<events>"));
    ASSERT_TRUE(second.quitOverBus()) << second.output().toStdString();
    EXPECT_TRUE(second.endsCleanly());
}

TEST_F(CalendarWindowEndToEndTest, AnItemMadeOnTheDayViewIsTypedUndoneRedoneSavedAndThereAfterARestart)
{
    RunningProgram& first = start();
    const unsigned long window = calendarWindow();
    ASSERT_NE(window, 0ul) << first.output().toStdString();
    const auto frame = settledFrame(x, window);
    ASSERT_TRUE(frame.has_value());
    ASSERT_TRUE(x.focus(window));

    // The first window shows the day of today beside the open drawer; the
    // calendar is empty, so a point low on the page lies on an empty hour.
    const QPoint hour(frame->width() * 35 / 100, frame->height() * 6 / 10);
    QImage empty;
    // The first captures can come before the page is drawn (all black).
    ASSERT_TRUE(runUntil([&] {
        empty = x.capture(window);
        return !empty.isNull() && empty.pixelColor(hour) != QColor(Qt::black);
    }, 20000));
    keep(empty, QStringLiteral("day-empty"));
    const QImage emptyHour = aroundHour(empty, hour);
    // What the window shows on the hour once its page is drawn and the hour
    // is no longer empty; nothing when that did not come.
    const auto shownOnHour = [&](unsigned long shown, const char* name) {
        QImage capture;
        const bool drawn = runUntil([&] {
            capture = x.capture(shown);
            return !capture.isNull() && capture.pixelColor(hour) != QColor(Qt::black)
                && aroundHour(capture, hour) != emptyHour;
        }, 20000);
        keep(capture, QString::fromLatin1(name));
        return drawn ? aroundHour(capture, hour) : QImage();
    };

    // A double click there offers the new items; the first is an appointment,
    // which opens its summary for typing.
    ASSERT_TRUE(x.moveMouse(frame->x() + hour.x(), frame->y() + hour.y()));
    ASSERT_TRUE(x.click(1, 2));
    QThread::msleep(500);
    ASSERT_TRUE(x.key(QStringLiteral("Down")));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    QThread::msleep(500);
    ASSERT_TRUE(x.type(QStringLiteral("Lunch with Mia")));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    // The pointer leaves the page, so that no tip covers the hour.
    ASSERT_TRUE(x.moveMouse(frame->x() + frame->width() + 40, frame->y() + 10));

    // The item covers the hour now.
    EXPECT_FALSE(shownOnHour(window, "day-edited").isNull()) << first.output().toStdString();

    // Undo takes back the typed summary: the item stays, its text goes, as
    // a save right after it shows.
    const int emptySize = readTestFile(package + "/events.xml").size();
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+z")));
    QThread::msleep(500);
    keep(x.capture(window), QStringLiteral("day-undone"));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    EXPECT_TRUE(runUntil([&] {
        const QByteArray saved = readTestFile(package + "/events.xml");
        return saved.size() > emptySize && !saved.contains("Lunch with Mia");
    }, 20000)) << readTestFile(package + "/events.xml").toStdString();

    // A second Undo takes back the item itself: the hour is empty again.
    // Redo puts the item back on its hour, the next Redo its summary.
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+z")));
    QImage undone;
    EXPECT_TRUE(runUntil([&] {
        undone = x.capture(window);
        return !undone.isNull() && aroundHour(undone, hour) == emptyHour;
    }, 20000));
    keep(undone, QStringLiteral("day-item-undone"));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+shift+z")));
    const QImage redone = shownOnHour(window, "day-item-redone");
    EXPECT_FALSE(redone.isNull()) << first.output().toStdString();
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+shift+z")));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    EXPECT_TRUE(runUntil([&] { return readTestFile(package + "/events.xml").contains("Lunch with Mia"); }, 20000))
        << readTestFile(package + "/events.xml").toStdString();

    // Quitting asks nothing: everything is saved.
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+q")));
    EXPECT_TRUE(first.endsCleanly());

    // The next start shows the item where it was made, once.
    RunningProgram& second = start();
    const unsigned long again = calendarWindow();
    ASSERT_NE(again, 0ul) << second.output().toStdString();
    ASSERT_TRUE(settledFrame(x, again).has_value());
    EXPECT_EQ(shownOnHour(again, "day-restarted"), redone) << "the item as it was drawn after the redo";
    EXPECT_EQ(readTestFile(package + "/events.xml").count("Lunch with Mia"), 1);
    ASSERT_TRUE(second.quitOverBus());
    EXPECT_TRUE(second.endsCleanly());
}
