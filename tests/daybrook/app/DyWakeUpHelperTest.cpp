// Waking the machine: the helper's arguments for each schedule, run through
// a recording stand-in of the tool, and the tool itself run unprivileged on a
// file standing in for the real-time clock.
#include "daybrook/app/DyWakeUpHelper.h"

#include "platform/core/HelperProcess.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"

#include "support/EventLoop.h"
#include "support/NeededLibraries.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// 2026-03-11 09:00:00 UTC in seconds since 2001-01-01 00:00:00 GMT.
constexpr qint64 kNineTomorrow = 794912400;

class WakeUpHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool = folder.filePath("sleepwarden");
        ASSERT_TRUE(QFile::copy(DY_STAND_IN_PROGRAM, tool));
        qputenv("DAYBROOK_STAND_IN_RECORD", folder.filePath("runs").toLocal8Bit());
        environment.toolPath = tool;
        environment.consoleUser = [this] { return consoleUser; };
        environment.nextLaunch = [this] { return nextLaunch; };
        environment.authorizationProgram = QString();
    }
    void TearDown() override { qunsetenv("DAYBROOK_STAND_IN_RECORD"); }

    void mark(bool on)
    {
        struct stat info {};
        ::stat(QFile::encodeName(tool).constData(), &info);
        ::chmod(QFile::encodeName(tool).constData(), on ? (info.st_mode | S_ISUID) : (info.st_mode & ~S_ISUID));
    }
    QString runs() const { return QString::fromUtf8(readTestFile(folder.filePath("runs"))); }
    static bool helpersDone() { return runUntil([] { return platform::HelperProcess::runningCount() == 0; }, 10000); }

    QTemporaryDir folder;
    QString tool;
    QString consoleUser = QStringLiteral("bob");
    std::optional<QDateTime> nextLaunch = QDateTime(QDate(2026, 3, 11), QTime(9, 0), Qt::UTC);
    DyWakeUpHelper::Environment environment;
};

TEST_F(WakeUpHelperTest, TheToolGetsTheConsoleUserAndTheAlarmOnlyWhileTheFeatureIsOn)
{
    auto helper = std::make_shared<DyWakeUpHelper>(environment);
    EXPECT_FALSE(helper->isWakeUpActive());
    EXPECT_FALSE(helper->registerDates({kNineTomorrow}));
    helper->registerWakeUp();
    ASSERT_TRUE(helpersDone());
    EXPECT_EQ(runs(), "");

    mark(true);
    EXPECT_TRUE(helper->isWakeUpActive());
    struct Case {
        QString user;
        std::optional<QDateTime> next;
        QString arguments;
    };
    const Case cases[] = {
        {"bob", QDateTime(QDate(2026, 3, 11), QTime(9, 0), Qt::UTC), "-user\nbob\n794912400\n---\n"},
        {"bob", std::nullopt, "-user\nbob\n-1\n---\n"},
        {QString(), QDateTime(QDate(2026, 3, 11), QTime(9, 0, 59), Qt::UTC), "794912459\n---\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.toStdString());
        QFile::remove(folder.filePath("runs"));
        consoleUser = c.user;
        nextLaunch = c.next;
        helper->registerWakeUp();
        ASSERT_TRUE(helpersDone());
        EXPECT_EQ(runs(), c.arguments);
    }
    EXPECT_EQ(DyWakeUpHelper::secondsSinceReferenceDate(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)), 0);
}

// Requests while the tool runs: only the newest one waits and runs next.
TEST_F(WakeUpHelperTest, ANewerScheduleReplacesTheRequestWaitingForARunningTool)
{
    mark(true);
    auto helper = std::make_shared<DyWakeUpHelper>(environment);
    for (const qint64 seconds : {1, 2, 3})
        EXPECT_TRUE(helper->registerDates({seconds}));
    ASSERT_TRUE(helpersDone());
    ASSERT_TRUE(runUntil([&] { return runs().count("---") == 2; }));
    EXPECT_EQ(runs(), "-user\nbob\n1\n---\n-user\nbob\n3\n---\n");
}

TEST_F(WakeUpHelperTest, WithoutPkexecSwitchingIsRefusedWithALogLine)
{
    auto helper = std::make_shared<DyWakeUpHelper>(environment);
    EXPECT_FALSE(helper->canAuthorize());
    platform::LogCapture log;
    std::optional<bool> result;
    helper->authorize([&](bool succeeded) { result = succeeded; });
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_TRUE(log.contains("can't authorize"));
}

// Switching on runs the authorisation program with the tool; the mark comes
// a moment later, so the wake-up is registered by the retry a second later.
TEST_F(WakeUpHelperTest, AuthorizingRegistersTheWakeUpOnceTheMarkIsThere)
{
    platform::FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(8, 0), Qt::UTC));
    const QString pkexec = folder.filePath("pkexec");
    ASSERT_TRUE(QFile::copy(DY_STAND_IN_PROGRAM, pkexec));
    environment.authorizationProgram = pkexec;
    auto helper = std::make_shared<DyWakeUpHelper>(environment);
    EXPECT_TRUE(helper->canAuthorize());
    std::optional<bool> result;
    helper->authorize([&](bool succeeded) { result = succeeded; });
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_EQ(runs(), tool + "\n---\n");
    mark(true);
    clock.advance(1000);
    EXPECT_EQ(platform::Timer::fireDueTimers(), 1);
    ASSERT_TRUE(helpersDone());
    EXPECT_EQ(runs(), tool + "\n---\n-user\nbob\n794912400\n---\n");

    std::optional<bool> off;
    helper->deauthorize([&](bool succeeded) { off = succeeded; });
    ASSERT_TRUE(runUntil([&] { return off.has_value(); }));
    EXPECT_TRUE(runs().endsWith(tool + "\ndeauth\n---\n"));
}

// The tool itself, unprivileged, on a file standing in for the clock.
TEST(SleepwardenTool, SetsTheClockToTheEarliestFutureTimeAndRefusesAnythingElse)
{
    QTemporaryDir folder;
    const QString clockFile = folder.filePath("wakealarm");
    writeTestFile(clockFile, "0");
    const auto run = [&](const QStringList& arguments) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SLEEPWARDEN_RTC", clockFile);
        tool.setProcessEnvironment(environment);
        tool.start(DY_SLEEPWARDEN_PROGRAM, arguments);
        tool.waitForFinished(10000);
        return tool.exitCode();
    };
    const qint64 now = QDateTime::currentSecsSinceEpoch() - 978307200;
    const qint64 soon = now + 3600, later = now + 7200;
    EXPECT_EQ(run({"-user", "bob", QString::number(later), QString::number(soon), "-1", QString::number(now - 60)}), 0);
    EXPECT_EQ(readTestFile(clockFile), QByteArray::number(soon - 60 + 978307200));
    EXPECT_EQ(run({"-1"}), 0);
    EXPECT_EQ(readTestFile(clockFile), "0");

    writeTestFile(clockFile, "untouched");
    for (const QStringList& refused : {QStringList{"-user"}, QStringList{"-user", "bob"}, QStringList{"-user", "a/b", "1"},
                                       QStringList{"12x"}, QStringList{"99999999999"}, QStringList{"-5"}, QStringList{"1", "--help"},
                                       QStringList{"deauth", "1"}}) {
        SCOPED_TRACE(refused.join(' ').toStdString());
        EXPECT_EQ(run(refused), 2);
        EXPECT_EQ(readTestFile(clockFile), "untouched");
    }
}

} // namespace

// The program's console user comes from libsystemd, opened at that call
// rather than linked into every start: here, without a seat, nobody; with
// one, a user the system knows.
TEST(WakeUpHelperProgram, TheConsoleUserIsAskedOfLibsystemdOpenedWhenFirstNeeded)
{
    const QStringList needed = neededLibrariesOf(reinterpret_cast<const void*>(&DyWakeUpHelper::programEnvironment));
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Core.so.6"))) << needed.join(u' ').toStdString();
    EXPECT_FALSE(needed.join(u' ').contains(QStringLiteral("systemd"))) << needed.join(u' ').toStdString();
    const QString user = DyWakeUpHelper::programEnvironment().consoleUser();
    EXPECT_TRUE(user.isEmpty() || QProcess::execute(QStringLiteral("id"), {QStringLiteral("-u"), user}) == 0) << user.toStdString();
}

