// The agent as a program: a private session bus, private settings, and a
// recording stand-in installed as "daybrook" beside a copy of the agent.
#include "agent/DyChimer.h"

#include "platform/core/DesktopEntry.h"
#include "platform/core/DistributedNotificationCenter.h"
#include "platform/core/SessionBus.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"

#include "support/EventLoop.h"
#include "support/PrivateSessionBus.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Each test works in a temporary folder of its own: bin holds the copies, config holds the
// settings and the autostart entry, and Home.calendar is an empty folder that serves as a
// calendar. The agents run as real processes on the real clock, so the tests wait for effects with
// runUntil and a generous limit instead of counting on exact times.
class DyChimerProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath("bin"));
        ASSERT_TRUE(QDir(folder.path()).mkpath("Home.calendar"));
        agentPath = folder.filePath("bin/daybrookChimer");
        ASSERT_TRUE(QFile::copy(DY_AGENT_PROGRAM, agentPath));
        ASSERT_TRUE(QFile::copy(DY_STAND_IN_PROGRAM, folder.filePath("bin/daybrook")));
        record = folder.filePath("record");
        // The test's defaults lie in config/daybrook and the agents get config as XDG_CONFIG_HOME,
        // so both sides work on the same settings, apart from those of the user running the tests.
        defaults = std::make_unique<UserDefaults>("com.norwent.daybrook.programtest", folder.filePath("config/daybrook"));
    }
    void TearDown() override
    {
        // Agents must be gone before the members are destroyed, since they run from the folder and
        // use its files. One that has already ended makes waitForFinished return false, and the
        // kill that follows then does nothing.
        for (auto& agent : agents) {
            agent->terminate();
            if (!agent->waitForFinished(10000))
                agent->kill();
            agent->waitForFinished(10000);
        }
    }

    // Returns without waiting for the agent to be ready. The reference stays valid when a further
    // agent is started, because the vector holds pointers and only those move as it grows.
    QProcess& startAgent(const QString& busAddress)
    {
        auto agent = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        env.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        env.insert("DAYBROOK_STAND_IN_RECORD", record);
        agent->setProcessEnvironment(env);
        agent->start(agentPath, {});
        agents.push_back(std::move(agent));
        return *agents.back();
    }
    // A schedule whose alarm is due in one to two seconds (property lists
    // keep whole seconds).
    QVariantMap schedule(const QString& source, const QString& application = "daybrook") const
    {
        // At 10.7 s the whole second is 10, so the alarm is set for 12, which is 1.3 s ahead.
        // Adding just 1 could leave almost no time to store and announce the schedule before it is
        // due.
        const QDateTime soon = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 2, Qt::UTC);
        return {{"Application", application}, {"Source", source}, {"NextLaunch", soon}};
    }
    QString packageURL() const { return URLText::fileURLWithPath(folder.filePath("Home.calendar")).toString(); }
    // The argument lists the stand-in recorded.
    std::vector<QStringList> starts() const
    {
        std::vector<QStringList> runs;
        QStringList current;
        for (const QString& line : QString::fromUtf8(readTestFile(record)).split('\n', Qt::SkipEmptyParts)) {
            // The separator closes a run, so one without arguments still counts, as an empty list.
            // Lines after the last separator are left out: a run still being written is not
            // reported half complete.
            if (line == "---") {
                runs.push_back(current);
                current.clear();
            } else {
                current += line;
            }
        }
        return runs;
    }
    static bool waitForOutput(QProcess& process, QByteArray& collected, const QByteArray& fragment)
    {
        return runUntil([&] {
            // Each read empties the process's buffer, and a message can arrive in pieces.
            // Collecting them lets a fragment be found across two reads.
            collected += process.readAllStandardError();
            return collected.contains(fragment);
        }, 30000);
    }

    QTemporaryDir folder;
    QString agentPath;
    QString record;
    std::unique_ptr<UserDefaults> defaults;
    std::vector<std::unique_ptr<QProcess>> agents;
};

} // namespace

TEST_F(DyChimerProgramTest, OverASessionBusTheAgentStartsDaybrookAndStaysAlone)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    {
        DistributedNotificationCenter application(SessionBus::connectToBus(bus.address(), "application"));
        QProcess& agent = startAgent(bus.address());
        const QDBusConnection connection("application");
        // The agent shows that it is up by owning this name. The bus does not keep signals for
        // later listeners, so an announcement posted too early would be lost.
        ASSERT_TRUE(runUntil([&] { return SessionBus::hasOwner(connection, DyAlarmOberserver); }, 30000));

        // It made itself a login item.
        const QString loginItem = folder.filePath("config/autostart/daybrookChimer.desktop");
        ASSERT_TRUE(runUntil([&] { return QFile::exists(loginItem); }, 30000));
        const auto entries = DesktopEntry::readFile(loginItem);
        ASSERT_TRUE(entries);
        EXPECT_EQ(DesktopEntry::execArguments(entries->value("Exec")), QStringList{agentPath});

        // The application writes the domain, then announces it.
        ASSERT_TRUE(defaults->setPersistentDomain(schedule(packageURL()), DyAlarmOberserver));
        ASSERT_TRUE(application.postNotificationName(DyAlarmNotification, DyAlarmOberserver));
        ASSERT_TRUE(runUntil([&] { return starts().size() == 1; }, 30000));
        // The file URL in the schedule reaches daybrook as a plain path.
        EXPECT_EQ(starts()[0], QStringList{folder.filePath("Home.calendar")});

        ASSERT_TRUE(defaults->setPersistentDomain(schedule("8F3A-22-UID"), DyAlarmOberserver));
        ASSERT_TRUE(application.postNotificationName(DyAlarmNotification, DyAlarmOberserver));
        ASSERT_TRUE(runUntil([&] { return starts().size() == 2; }, 30000));
        EXPECT_EQ(starts()[1], QStringList{"daybrook-calendar:8F3A-22-UID"});

        QByteArray log;
        ASSERT_TRUE(defaults->setPersistentDomain(schedule(packageURL(), folder.filePath("bin/daybrook")), DyAlarmOberserver));
        ASSERT_TRUE(application.postNotificationName(DyAlarmNotification, DyAlarmOberserver));
        // The count below means something only after this message. Before it, two starts could
        // simply mean that the third alarm was still pending.
        ASSERT_TRUE(waitForOutput(agent, log, "which is not daybrook: nothing started"));
        EXPECT_EQ(starts().size(), 2u);

        // A second agent in the same session ends at once.
        QProcess& second = startAgent(bus.address());
        // The second agent ends by itself with code 0, so finding another one is a normal outcome
        // and not an error.
        ASSERT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(second.readAllStandardError().contains("another agent runs in this session"));
        EXPECT_EQ(agent.state(), QProcess::Running);
    }
    // The inner block has ended by now, so the notification center and the local copy of the
    // connection no longer hold it open.
    QDBusConnection::disconnectFromBus("application");
}

// With nobody able to announce a schedule, it has to be in the domain before the agent starts.
// Should the start take longer than the two seconds, the alarm is overdue and comes a few seconds
// late, still well within the wait.
TEST_F(DyChimerProgramTest, WithoutASessionBusTheAgentReadsTheDomainAtStart)
{
    ASSERT_TRUE(defaults->setPersistentDomain(schedule(packageURL()), DyAlarmOberserver));
    // No socket exists at this address, so connecting fails, whatever bus the surrounding session
    // offers.
    QProcess& agent = startAgent("unix:path=" + folder.filePath("no-bus"));
    QByteArray log;
    ASSERT_TRUE(waitForOutput(agent, log, "no session bus: distributed notifications will not arrive"));
    ASSERT_TRUE(runUntil([&] { return starts().size() == 1; }, 30000));
    EXPECT_EQ(starts()[0], QStringList{folder.filePath("Home.calendar")});
    EXPECT_EQ(agent.state(), QProcess::Running);
}
