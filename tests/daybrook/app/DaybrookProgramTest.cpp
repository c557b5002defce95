// The built program under a private session bus, offscreen, with private
// settings and data folders, and a recording stand-in as its alarm agent.
#include "daybrook/app/ApplicationInstance.h"

#include "platform/core/ApplicationService.h"
#include "platform/core/PropertyList.h"
#include "platform/core/SessionBus.h"

#include "support/EventLoop.h"
#include "support/PrivateSessionBus.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

class DaybrookProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        ASSERT_TRUE(QDir(folder.path()).mkpath("bin"));
        ASSERT_TRUE(QDir(folder.path()).mkpath("config/daybrook"));
        ASSERT_TRUE(QFile::copy(DY_DAYBROOK_PROGRAM, folder.filePath("bin/daybrook")));
        ASSERT_TRUE(QFile::copy(DY_STAND_IN_PROGRAM, folder.filePath("bin/daybrookChimer")));
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        environment.insert("XDG_DATA_HOME", folder.filePath("data"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("DAYBROOK_STAND_IN_RECORD", folder.filePath("agent-starts"));
        connection.emplace(platform::SessionBus::connectToBus(bus.address(), "test"));
    }
    void TearDown() override
    {
        for (auto& program : programs) {
            if (program->state() != QProcess::NotRunning) {
                program->kill();
                program->waitForFinished(10000);
            }
        }
        connection.reset();
        QDBusConnection::disconnectFromBus("test");
    }

    QProcess& start(const QStringList& arguments = {})
    {
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment);
        program->start(folder.filePath("bin/daybrook"), arguments);
        programs.push_back(std::move(program));
        return *programs.back();
    }
    QString settingsFile() const { return folder.filePath("config/daybrook/com.norwent.daybrook.plist"); }
    QVariantMap settings() const { return platform::PropertyList::readFile(settingsFile()).toMap(); }
    bool owned() const { return platform::SessionBus::hasOwner(*connection, ApplicationInstance::kBusName); }
    // What `xdg-mime query default` answers in the program's session.
    QString defaultHandler(const QString& scheme) const
    {
        QProcess query;
        query.setProcessEnvironment(environment);
        query.start("xdg-mime", {"query", "default", "x-scheme-handler/" + scheme});
        query.waitForFinished(10000);
        return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    }
    static ::testing::AssertionResult endsWith(QProcess& program, int status)
    {
        if (!program.waitForFinished(30000))
            return ::testing::AssertionFailure() << "still running";
        if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != status)
            return ::testing::AssertionFailure() << "ended with " << program.exitCode() << (program.exitStatus() == QProcess::NormalExit ? "" : " (crashed)")
                                                 << ": " << program.readAllStandardError().toStdString();
        return ::testing::AssertionSuccess();
    }

    PrivateSessionBus bus;
    QTemporaryDir folder;
    QProcessEnvironment environment;
    std::optional<QDBusConnection> connection;
    std::vector<std::unique_ptr<QProcess>> programs;
};

} // namespace

TEST_F(DaybrookProgramTest, StartsOncePerSessionAndQuitsThroughItsBusService)
{
    ASSERT_TRUE(platform::PropertyList::writeFile(QVariantMap{{"CurrentFontSize", 14}}, settingsFile()));
    QProcess& first = start();
    ASSERT_TRUE(runUntil([&] { return owned(); }, 30000));
    ASSERT_TRUE(runUntil([&] { return settings().value("Version") == QVariant(qlonglong(2008)); }, 30000));

    // Folders and settings of the first start; the agent opened.
    ASSERT_TRUE(runUntil([&] { return QFileInfo(folder.filePath("data/daybrook/PrintTemplates")).isDir(); }, 30000));
    for (const char* made : {"data/daybrook", "data/daybrook/Calendars", "data/daybrook/VCard", "data/daybrook/PrintTemplates"})
        EXPECT_TRUE(QFileInfo(folder.filePath(made)).isDir()) << made;
    EXPECT_EQ(settings().value("CheckedVersion"), QVariant(qlonglong(2008)));
    EXPECT_FALSE(settings().contains("CurrentFontSize"));
    ASSERT_TRUE(runUntil([&] { return readTestFile(folder.filePath("agent-starts")) == "---\n"; }, 30000));
    EXPECT_TRUE(QFile::exists(folder.filePath("data/applications/com.norwent.daybrook.desktop")));
    EXPECT_TRUE(QFile::exists(folder.filePath("data/dbus-1/services/com.norwent.daybrook.service")));
    ASSERT_TRUE(runUntil([&] { return defaultHandler("webcal") == "com.norwent.daybrook.desktop"; }, 30000));
    EXPECT_EQ(defaultHandler("ical"), "com.norwent.daybrook.desktop");

    // A second start hands its link over and ends; the first gets it.
    QProcess& second = start({"webcal://127.0.0.1:1/team.ics"});
    EXPECT_TRUE(endsWith(second, 0));
    QByteArray firstLog;
    EXPECT_TRUE(runUntil([&] {
        firstLog += first.readAllStandardError();
        // Not a calendar of the tree: the subscription sheet loads it (here
        // from a port nobody listens on).
        return firstLog.contains("SubscribeWindowController: URLDidFailedLoading: ")
               && firstLog.contains("127.0.0.1:1/team.ics");
    }, 30000)) << firstLog.toStdString();

    // Quit over the bus.
    std::optional<bool> answered;
    platform::ApplicationService::activateAction(*connection, ApplicationInstance::kBusName, ApplicationInstance::kObjectPath,
                                                 "quit", [&](bool ok, const QString&) { answered = ok; });
    ASSERT_TRUE(runUntil([&] { return answered.has_value(); }));
    EXPECT_TRUE(*answered);
    EXPECT_TRUE(endsWith(first, 0));
    EXPECT_EQ(settings().value("Version"), QVariant(qlonglong(2008)));

    // The local-network manager was started, but with no calendar shared it
    // publishes nothing: service discovery never reached for Avahi (its
    // libraries and the bus), so it has nothing to say.
    firstLog += first.readAllStandardError();
    EXPECT_EQ(firstLog.count("service discovery: "), 0) << firstLog.toStdString();
    EXPECT_FALSE(firstLog.contains("Avahi")) << firstLog.toStdString();
}

TEST_F(DaybrookProgramTest, SIGTERMTakesTheSameQuitPath)
{
    QProcess& program = start();
    ASSERT_TRUE(runUntil([&] { return owned(); }, 30000));
    // A setting the running program holds, to be removed on the way out.
    ASSERT_TRUE(runUntil([&] { return settings().value("Version") == QVariant(qlonglong(2008)); }, 30000));
    // The preferences window open: it goes with the program.
    std::optional<bool> answered;
    platform::ApplicationService::activateAction(*connection, ApplicationInstance::kBusName, ApplicationInstance::kObjectPath,
                                                 "preferences", [&](bool ok, const QString&) { answered = ok; });
    ASSERT_TRUE(runUntil([&] { return answered.has_value(); }));
    EXPECT_TRUE(*answered);
    program.terminate();
    EXPECT_TRUE(endsWith(program, 0));
    EXPECT_FALSE(settings().contains("CurrentFontSize"));
    EXPECT_FALSE(owned());
}

TEST_F(DaybrookProgramTest, OpensTheCalendarItIsStartedWithOnce)
{
    // A calendar whose item rings in a quarter of an hour: once it is open,
    // the program hands that alarm to the agent's schedule.
    // The program runs in a zone where it is about midday, so the alarm
    // falls on the program's today whatever the hour here.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const int hoursBehind = now.time().hour() - 12;
    environment.insert("TZ", QString("ZZZ%1%2").arg(hoursBehind < 0 ? "-" : "+").arg(std::abs(hoursBehind)));
    const QString package = folder.filePath("Work.calendar");
    ASSERT_TRUE(QDir().mkpath(package));
    const QString begins = now.addSecs(30 * 60).toString("yyyy-MM-dd HH:mm:ss") + " +0000";
    const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE daybrookml PUBLIC \"-//NORWENT//DTD DAYBROOKML 1.0//EN\" "
                              "\"http://www.norwent.com/DTD/daybrookml_1.0.xml\">\n";
    ASSERT_TRUE(writeTestFile(package + "/events.xml",
                              header + "<events>\n<Appointment startTime=\"" + begins.toUtf8() + "\" uid=\"P-1\">"
                                       "<summary>Call</summary><reminders><Reminder unit=\"minutes\" value=\"15\" "
                                       "action=\"display\"/></reminders></Appointment>\n</events>\n"));
    ASSERT_TRUE(writeTestFile(package + "/todos.xml", header + "<todos>\n</todos>\n"));
    ASSERT_TRUE(writeTestFile(package + "/notes.xml", header + "<notes>\n</notes>\n"));
    const QString schedule = folder.filePath("config/daybrook/com.norwent.daybrook.Chimer.plist");

    QProcess& first = start({package + "/events.xml"});
    ASSERT_TRUE(runUntil([&] {
        return platform::PropertyList::readFile(schedule).toMap().value("Event") == QVariant("P-1");
    }, 30000)) << first.readAllStandardError().toStdString();
    EXPECT_EQ(platform::PropertyList::readFile(schedule).toMap().value("Source").toString(),
              QUrl::fromLocalFile(QFileInfo(package).canonicalFilePath()).toString(QUrl::FullyEncoded));

    // A second start with the same calendar hands it over and ends; the
    // first brings its open document forward and goes on.
    QProcess& second = start({package});
    EXPECT_TRUE(endsWith(second, 0));
    EXPECT_EQ(first.state(), QProcess::Running);

    std::optional<bool> answered;
    platform::ApplicationService::activateAction(*connection, ApplicationInstance::kBusName, ApplicationInstance::kObjectPath,
                                                 "quit", [&](bool ok, const QString&) { answered = ok; });
    ASSERT_TRUE(runUntil([&] { return answered.has_value(); }));
    EXPECT_TRUE(endsWith(first, 0)) << "nothing was changed: no question";
}

TEST_F(DaybrookProgramTest, OpensAnICalendarFile)
{
    // An iCalendar file whose item rings in a quarter of an hour: read by
    // the program's iCalendar converter, its alarm reaches the agent's
    // schedule. The program runs where it is about midday, as above.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const int hoursBehind = now.time().hour() - 12;
    environment.insert("TZ", QString("ZZZ%1%2").arg(hoursBehind < 0 ? "-" : "+").arg(std::abs(hoursBehind)));
    const QString file = folder.filePath("Team.ics");
    ASSERT_TRUE(writeTestFile(file, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:I-1\r\nDTSTART:"
                                        + now.addSecs(30 * 60).toString("yyyyMMdd'T'HHmmss'Z'").toUtf8()
                                        + "\r\nSUMMARY:Call\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\n"
                                          "END:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
    const QString schedule = folder.filePath("config/daybrook/com.norwent.daybrook.Chimer.plist");
    QProcess& program = start({file});
    ASSERT_TRUE(runUntil([&] {
        return platform::PropertyList::readFile(schedule).toMap().value("Event") == QVariant("I-1");
    }, 30000)) << program.readAllStandardError().toStdString();
    program.terminate();
    EXPECT_TRUE(endsWith(program, 0));
}

TEST_F(DaybrookProgramTest, LoadsThePlugInBundlesOfTheUsersDataFolderAtLaunch)
{
    struct Case {
        const char* name;
        QStringList modules;
        int withoutDAV; // "no DAV implementation available" lines
    };
    const std::vector<Case> cases = {
        {"the download plug-in alone", {"DownloadPlugIn"}, 1},
        {"the download plug-in and its WebDAV implementation", {"DownloadPlugIn", "NetSpacePlugIn"}, 0},
    };
    const QString plugIns = folder.filePath("data/daybrook/PlugIns");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(plugIns).removeRecursively() && QDir().mkpath(plugIns + "/Broken.bundle"));
        // A module that is none: passed over with a line, the others loaded.
        ASSERT_TRUE(writeTestFile(plugIns + "/Broken.bundle/Broken.so", "not a module"));
        for (const QString& module : c.modules) {
            const QString bundle = plugIns + "/" + module + ".bundle";
            ASSERT_TRUE(QDir().mkpath(bundle));
            ASSERT_TRUE(QFile::copy(QStringLiteral(DY_PLUGIN_DIR "/%1.bundle/%1.so").arg(module), bundle + "/" + module + ".so"));
        }
        QProcess& program = start();
        ASSERT_TRUE(runUntil([&] { return owned(); }, 30000));
        std::optional<bool> answered;
        platform::ApplicationService::activateAction(*connection, ApplicationInstance::kBusName, ApplicationInstance::kObjectPath,
                                                     "quit", [&](bool ok, const QString&) { answered = ok; });
        ASSERT_TRUE(runUntil([&] { return answered.has_value(); }));
        EXPECT_TRUE(endsWith(program, 0));
        const QByteArray log = program.readAllStandardError();
        EXPECT_EQ(log.count("DyPlugInLoader: can't open " + plugIns.toUtf8() + "/Broken.bundle/Broken.so"), 1) << log.toStdString();
        EXPECT_EQ(log.count("no DAV implementation available"), c.withoutDAV) << log.toStdString();
    }
}
