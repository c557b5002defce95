#pragma once

#include "platform/core/CalendarDate.h"
#include "platform/core/Font.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/ui/ApplicationMain.h"
#include "platform/ui/Responder.h"

#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace platform {
class Menu;
class UserDefaults;
} // namespace platform

// The spine of the application: the start-up steps in their fixed order
// (obsolete settings, plug-ins, the URL loader of subscriptions, the version
// step, the folders, the network service), the change of day, and the end
// (transient settings, the network service). Also the interface actions that
// open the shared panels, and the actions of the application's bus service.
class ApplicationDelegate : public platform::Responder, public platform::ApplicationDelegate {
public:
    struct Environment {
        // This program; the alarm agent is looked for beside it.
        QString programPath;
        // Starts a program detached (platform::Workspace::launchApplication).
        std::function<bool(const QString& program, const QStringList& arguments, QString* error)> launchApplication;
    };
    static Environment programEnvironment();

    // Class initialisation, before the delegate is first used: the
    // registered defaults, then the assertion handler; the lower layers'
    // texts go to the strings tables.
    static void initialize();
    // The first thing a start that will open the files and links does: the
    // local calendar packages among them start being read and parsed on
    // other threads, while the program sets itself up and makes their
    // windows. What no window took is forgotten at the end.
    static void readAheadCalendarsToOpen(const QStringList& uris);
    // Every service interface the program implements, installed in one
    // place where the lower layers and the delegate find them (tests
    // install doubles instead), each taken again in the application's
    // ordered end. The services that plug-ins provide come with the plug-in
    // loader at launch; those of subsystems not built yet are listed in
    // docs/architecture.md.
    static void installProgramServices();
    // The synchronisation window, installed when the plug-in loader has
    // loaded a sync engine (nothing otherwise); gone at the end.
    static void installSyncWindow();

    // The program's menu bar, from its resource "MainMenu.menu"; the
    // windows' controllers fill in the Event menu's submenus as the
    // selection changes. Installed as the main menu at launch.
    static std::shared_ptr<platform::Menu> makeMainMenu();

    explicit ApplicationDelegate(Environment environment = programEnvironment());
    ~ApplicationDelegate() override;
    QString className() const override { return QStringLiteral("ApplicationDelegate"); }

    // ---- Launch, update and termination.
    void applicationWillFinishLaunching() override;
    // Files and links: a local file opens as its calendar (reminders
    // registered), any other link through the URL command; a calendar of
    // the tree named by its identifier (ApplicationInstance::kCalendarScheme)
    // opens as its location does.
    // A file that is missing or no regular file or package is not opened:
    // one alert names all such files. A link longer than kLongestURIToOpen
    // is refused with a log line.
    void applicationOpenURLs(const QStringList& urls) override;
    static constexpr qsizetype kLongestURIToOpen = 8192;
    // The location of the calendar a calendar URI names (the URI itself when
    // it names none by identifier); null when the tree has no such
    // calendar, whose place the default calendar's window takes.
    QString calendarLocationForURI(const QString& uri);
    void applicationDidFinishLaunching() override;
    // A start that opened nothing shows the default calendar's window.
    void applicationOpenUntitledFile() override;
    // The program ends with its last window (after each document's review);
    // the alarm agent raises the reminders meanwhile.
    bool applicationShouldTerminateAfterLastWindowClosed() override { return true; }
    void applicationWillUpdate() override;
    // Quit and a logout ask every edited document as closing does.
    void applicationShouldTerminate(std::function<void(bool mayTerminate)> reply) override;
    bool applicationHasUnsavedChanges() override;
    // An end without a user saves the edited documents that can be saved.
    void applicationWillTerminateWithoutUser() override;
    void applicationWillTerminate() override;

    // Start-up step 5: the current date (and the timer at the next
    // midnight), then the version step.
    void takeCurrentDate();
    void migrateDefaultsForVersion();
    // Makes daybrook the session's handler of webcal and ical links: its
    // desktop entry and D-Bus service file in the user's data folder, then
    // `xdg-mime default` for both schemes (done runs when that has ended).
    void registerApplication(std::function<void()> done = {});
    // Starts the alarm agent installed beside the program (none: nothing).
    void startUpChimer();
    void checkForUpdateInBackground(bool background, bool showWindow);
    void displayLoadMessage(const platform::Notification& notification);

    // ---- Actions.
    void checkForUpdates();
    void showInspectorPanelAction();
    void showPreferences();
    void showGoToDate();
    // The bus service's Activate (a second start without arguments, the
    // desktop entry): brings the key or main window forward, and opens the
    // default calendar's window when no calendar is open.
    void activate();
    // The document controller's untitled document when no document is
    // open: the calendar tree's default calendar, shown.
    void openDefaultCalendarWindow();
    // The bus service's actions: "about", "preferences", "quit".
    static QStringList busActions();
    // Script commands without an effect: each writes its line.
    static void newcalendarCommand(const QString& command);
    static void newcalendarCommandWithName(const QString& command);
    static void newgroupCommand();
    void activateAction(const QString& action);

    const platform::CalendarDate& currentDate() const { return m_currentDate; }

    // ---- Registered defaults.
    // The dictionary registered at class initialisation: built once from the
    // settings and fonts of that moment and kept.
    static QVariantMap registrationDictionary();
    static QVariantMap buildRegistrationDictionary(const platform::UserDefaults& defaults,
                                                   const platform::Font& defaultUserFont);
    static void registerDefaults();

    static inline const QString kBundleIdentifier = QStringLiteral("com.norwent.daybrook");

private:
    void createFolders();
    void scheduleMidnightTimer();

    Environment m_environment;
    platform::CalendarDate m_currentDate;
    platform::TimerRef m_midnightTimer;
};
