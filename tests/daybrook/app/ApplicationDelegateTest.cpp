/*
 * Checks what the application delegate does at start, at quit and on menu actions. A test fills
 * the user settings, calls one step of the delegate and compares the settings, folders, alerts,
 * log and recorded service calls with what it expects. Programs the delegate would launch through
 * its environment are only noted down. Settings, open alerts, the URL handle class and the
 * installed doubles are shared by the whole process, so they are cleared between tests, and
 * between cases where a test runs several.
 */
#include "daybrook/app/ApplicationDelegate.h"

#include "AppDoubles.h"

#include "daybrook/app/DyiCalendarURLHandle.h"
#include "platform/core/HelperProcess.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/URLHandle.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"

#include "support/Alerts.h"
#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

using platform::UserDefaults;

namespace {

// The delegate with every service a double, the programs it starts recorded
// instead of started, and the application's settings emptied before each test.
class ApplicationDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test, so initialize has to bear being called repeatedly in one process.
        ApplicationDelegate::initialize();
        clearSettings();
        // The agent beside the program: something executable to find.
        ASSERT_TRUE(QDir(folder.path()).mkpath("bin"));
        ASSERT_TRUE(writeTestFile(folder.filePath("bin/daybrookChimer"), "#!/bin/sh\n"));
        ASSERT_TRUE(QFile::setPermissions(folder.filePath("bin/daybrookChimer"), QFile::ReadOwner | QFile::ExeOwner));
        ApplicationDelegate::Environment environment;
        // No file of this name is created. The path tells the delegate which folder to search for
        // the agent.
        environment.programPath = folder.filePath("bin/daybrook");
        environment.launchApplication = [this](const QString& program, const QStringList& arguments, QString*) {
            // Each launch adds one list, with the program first and its arguments after it.
            launched += QStringList(program) + arguments;
            return true;
        };
        delegate = std::make_shared<ApplicationDelegate>(environment);
    }
    void TearDown() override
    {
        // xdg-mime runs from the version step: let it end.
        runUntil([] { return platform::HelperProcess::runningCount() == 0; }, 30000);
        delegate.reset();
        closeAlerts();
        // The class is registered for the whole process. Left in place, it would still answer for
        // webcal addresses in the next test.
        platform::URLHandle::unregisterURLHandleClass(DyiCalendarURLHandle::kClassName);
    }
    static void clearSettings()
    {
        UserDefaults& d = UserDefaults::standard();
        // Walks over a copy, so removing keys from the settings does not disturb the loop.
        const QVariantMap all = d.dictionaryRepresentation();
        for (auto it = all.begin(); it != all.end(); ++it)
            d.removeObjectForKey(it.key());
    }

    QTemporaryDir folder;
    // Must stay above doubles: members are destroyed in reverse order, so the doubles go while the
    // list they refer to still exists.
    AppCalls calls;
    std::unique_ptr<InstalledDoubles> doubles = std::make_unique<InstalledDoubles>(calls);
    QList<QStringList> launched;
    std::shared_ptr<ApplicationDelegate> delegate;
};

} // namespace

TEST_F(ApplicationDelegateTest, TheVersionStepRunsTheUpgradeOncePerVersion)
{
    struct Case {
        const char* what;
        // No value means the key is left unset, which is not the same as a stored version 0.
        std::optional<qlonglong> version;
        // Kept apart from upgrades because version 2005 is upgraded and yet keeps its layouts.
        bool removesOldLayouts;
        bool upgrades; // Version set, agent started
    };
    // Layouts go at the first start and from 1999 but stay from 2005. Versions 2008 and 2010 are
    // left as they are, so a later version is not set back.
    const std::vector<Case> cases = {
        {"the first start", std::nullopt, true, true},
        {"from 1999", 1999, true, true},
        {"from 2005", 2005, false, true},
        {"the same version", 2008, false, false},
        {"a later version", 2010, false, false},
    };
    const QStringList versionKeys = {"Layout Home", "NSWindow Frame Calendar"};
    // These go in the same cases as the two keys above but are not part of the logged count, which
    // is 2 and not 6.
    const QStringList fixedKeys = {"NSToolbar Configuration CalendarToolbar", "NSToolbar Configuration InspectorToolbar",
                                   "DefaultFontName", "DefaultFontSize"};
    UserDefaults& d = UserDefaults::standard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearSettings();
        calls.calls.clear();
        launched.clear();
        if (c.version)
            d.setObject(*c.version, "Version");
        for (const QString& key : versionKeys + fixedKeys + QStringList{"Layout"})
            d.setObject("kept?", key);
        // Set to true first, so that finding it false afterwards proves the step turned it off,
        // which is expected for all versions.
        d.setObject(true, "UseThreadFetching");
        platform::LogCapture log;

        delegate->migrateDefaultsForVersion();

        EXPECT_FALSE(d.boolForKey("UseThreadFetching"));
        // A key counts as kept only if it is still there with its old value; that must be the
        // opposite of removesOldLayouts.
        for (const QString& key : versionKeys + fixedKeys)
            EXPECT_EQ(d.objectForKey(key).isValid() && d.objectForKey(key) == QVariant("kept?"), !c.removesOldLayouts) << key.toStdString();
        EXPECT_EQ(d.stringForKey("Layout"), "kept?"); // "Layout" without the blank is no window layout
        EXPECT_EQ(log.contains("removed 2 entries from user defaults"), c.removesOldLayouts);
        // The first start ends at 2008 although no version was stored, while 2010 remains 2010.
        const qlonglong expected = c.upgrades ? 2008 : c.version.value_or(0);
        EXPECT_EQ(d.integerForKey("Version"), expected);
        EXPECT_EQ(d.objectForKey("CheckedVersion").isValid(), c.upgrades);
        // The inner list has one entry, so the agent is expected to be started once and without
        // arguments.
        EXPECT_EQ(launched, c.upgrades ? QList<QStringList>{{folder.filePath("bin/daybrookChimer")}} : QList<QStringList>{});
        // The background update check runs every time, without its window.
        EXPECT_EQ(calls.calls, QStringList({"update version 2008", "update url ", "update check background"}));
    }
}

TEST_F(ApplicationDelegateTest, TheFoldersOfTheSettingsAreMadeAndFailuresListedInOneAlert)
{
    UserDefaults& d = UserDefaults::standard();
    const QString library = folder.filePath("support/daybrook");
    const QString calendars = folder.filePath("home/Calendars");
    const QString documents = folder.filePath("documents");
    struct Case {
        const char* what;
        QString calendarPath;
        bool documentsIsAFile;
        QStringList made;
        QStringList reported;
    };
    // In the last case a plain file has the name of the documents folder. Its two subfolders are
    // reported, but not the path itself, while library and calendars are still made.
    const std::vector<Case> cases = {
        {"everything missing", calendars, false, {library, calendars, documents, documents + "/VCard", documents + "/PrintTemplates"}, {}},
        {"no calendar folder set", "", false, {library, documents, documents + "/VCard", documents + "/PrintTemplates"}, {}},
        {"a file where the documents go", calendars, true, {library, calendars}, {documents + "/VCard", documents + "/PrintTemplates"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both removals are needed: an earlier case may have left a folder or, under "documents",
        // a plain file.
        for (const char* top : {"support", "home", "documents"}) {
            QDir(folder.filePath(top)).removeRecursively();
            QFile::remove(folder.filePath(top));
        }
        if (c.documentsIsAFile) {
            ASSERT_TRUE(writeTestFile(documents, "not a folder"));
        }
        d.setObject(library, "LibraryPath");
        d.setObject(c.calendarPath, "CalendarPath");
        d.setObject(documents, "DocumentPath");

        delegate->applicationWillFinishLaunching();

        for (const QString& path : c.made) {
            EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
            // In Qt's permission flags 0x0070 stands for the group and 0x0007 for others, so no
            // one but the owner may have access.
            EXPECT_EQ(int(QFileInfo(path).permissions() & 0x0077), 0) << path.toStdString(); // the user's only
        }
        // With an empty setting nothing may appear under "home", not even the parent folder.
        if (c.calendarPath.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(folder.filePath("home")));
        }
        const auto alerts = openAlerts();
        if (c.reported.isEmpty()) {
            EXPECT_TRUE(alerts.isEmpty());
        } else {
            // Stops the test if there is no alert, as the lines below read the first one. Two
            // failures must still give a single alert, with one path to a line.
            ASSERT_EQ(alerts.size(), 1);
            EXPECT_EQ(alerts[0]->text(), "Can't create directories");
            EXPECT_EQ(alerts[0]->informativeText(), c.reported.join('\n'));
            EXPECT_EQ(alerts[0]->icon(), QMessageBox::Critical);
        }
        // Closed here so that the next case counts only its own alerts.
        closeAlerts();
        // Expected in all cases: a folder that cannot be made does not keep the service from
        // starting.
        EXPECT_TRUE(calls.calls.contains("start service"));
        calls.calls.clear();
    }
}

TEST_F(ApplicationDelegateTest, SubscriptionsLoadThroughTheApplicationsHandleOnlyWithoutADownloadPlugIn)
{
    const QUrl webcal("webcal://example.org/team.ics");
    delegate->applicationWillFinishLaunching();
    // Has to be an assertion that ends the test, because the next line follows the pointer.
    ASSERT_TRUE(platform::URLHandle::URLHandleClassForURL(webcal));
    EXPECT_EQ(platform::URLHandle::URLHandleClassForURL(webcal)->name, "DyiCalendarURLHandle");
    // Loading comes first since a plug-in may bring a download manager, and that decides whether
    // the handle class is registered. value(0) gives an empty string if nothing was recorded.
    EXPECT_EQ(calls.calls.value(0), "load plug-ins");
    EXPECT_FALSE(UserDefaults::standard().objectForKey("CurrentFontSize").isValid());

    // Undoes the first start; otherwise the final check would find the class registered there.
    platform::URLHandle::unregisterURLHandleClass(DyiCalendarURLHandle::kClassName);
    // The old set must be gone before the new one is made. With the assignment alone, the old
    // destructor would run last and uninstall the new doubles.
    doubles.reset();
    doubles = std::make_unique<InstalledDoubles>(calls, std::make_shared<DownloadDouble>());
    delegate->applicationWillFinishLaunching();
    EXPECT_FALSE(platform::URLHandle::URLHandleClassForURL(webcal));
}

// Quitting also closes the alarms' desktop notices.
TEST_F(ApplicationDelegateTest, QuittingRemovesTransientSettingsAndSwitchesTheWindowStyle)
{
    UserDefaults& d = UserDefaults::standard();
    for (const bool metal : {true, false}) {
        SCOPED_TRACE(metal ? "with the window style switch" : "without");
        clearSettings();
        calls.calls.clear();
        d.setObject(14, "CurrentFontSize");
        // The key works for one quit: it turns UseMetalicWindows on and is itself removed. Without
        // it UseMetalicWindows stays unset and reads as false.
        if (metal)
            d.setObject(true, "SetMetalicWhileTerminating");
        platform::LogCapture log;
        delegate->applicationWillTerminate();
        EXPECT_FALSE(d.objectForKey("CurrentFontSize").isValid());
        EXPECT_FALSE(d.objectForKey("SetMetalicWhileTerminating").isValid());
        EXPECT_EQ(d.boolForKey("UseMetalicWindows"), metal);
        EXPECT_EQ(log.contains("setting user defaults UseMetalicWindows while terminating."), metal);
        EXPECT_EQ(calls.calls, (QStringList{"stop service", "close notices"}));
    }
}

TEST_F(ApplicationDelegateTest, LoadMessagesReachTheMessageWindowOnTheMainThread)
{
    delegate->applicationDidFinishLaunching();
    platform::LogCapture log;
    // Posts from a second thread. join waits only for the posting; the message itself reaches the
    // window later, through the main thread's event loop, hence the wait below.
    std::thread([] {
        platform::NotificationCenter::defaultCenter().postNotificationName(
            "DisplayLoadMessage", QVariantMap{{"url", QUrl("http://user:pw@example.org/team.ics")}, {"message", "<b>Moved</b> 100% %1"}});
    }).join();
    ASSERT_TRUE(runUntil([&] { return !calls.calls.isEmpty(); }));
    // The window gets the address complete with its user name and password, and "%1" in the
    // message is kept as plain text.
    EXPECT_EQ(calls.calls, QStringList{"message <b>Moved</b> 100% %1 http://user:pw@example.org/team.ics"});
    EXPECT_FALSE(calls.offMainThread);
    // The log shows the same address without the user name and password, and the next check makes
    // sure that no other line holds them either.
    EXPECT_TRUE(log.contains("load message: http://example.org/team.ics\n<b>Moved</b> 100% %1"));
    EXPECT_FALSE(log.lines().join('\n').contains("pw@"));
}

TEST_F(ApplicationDelegateTest, ActionsOpenTheSharedPanels)
{
    // With neither target nor sender given, sendAction must find a handler by the action's name
    // alone.
    for (const char* action : {"showInspectorPanelAction:", "showPreferences:", "showGoToDate:", "checkForUpdates:"})
        EXPECT_TRUE(platform::Application::sendAction(action, nullptr, nullptr)) << action;
    // Reaches the preferences by the short name instead, which accounts for the second "show
    // preferences" at the end. The update action adds four entries and the other four actions one
    // each, eight in all.
    delegate->activateAction("preferences");
    EXPECT_EQ(calls.calls, QStringList({"show inspector", "show preferences", "show go to date", "update version 2008",
                                        "update url ", "update window", "update check foreground", "show preferences"}));
    EXPECT_EQ(ApplicationDelegate::busActions(), QStringList({"about", "preferences", "quit"}));
}
