#include "daybrook/app/ApplicationDelegate.h"

#include "daybrook/app/ApplicationAlertPresenter.h"
#include "daybrook/app/ApplicationExceptionHandler.h"
#include "daybrook/app/ApplicationExtensions.h"
#include "daybrook/app/ApplicationInstance.h"
#include "daybrook/app/CalendarDocumentController.h"
#include "daybrook/app/DyAlarmWindowController.h"
#include "daybrook/app/DyPlatformScriptLoader.h"
#include "daybrook/views/DyInspectorSupport.h"
#include "daybrook/window/DyMessageWindowSupport.h"
#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/interchange/DyPlugInLoader.h"
#include "daybrook/interchange/DyPublishingController.h"
#include "daybrook/interchange/DySearchSupport.h"
#include "daybrook/interchange/DySync.h"
#include "daybrook/views/DyCustomColorExtensions.h"
#include "daybrook/views/DyPreferencesSupport.h"
#include "daybrook/app/PreferencesController.h"
#include "daybrook/app/DyScriptGetURLCommand.h"
#include "daybrook/interchange/DyUpdateCheckController.h"
#include "daybrook/window/DyLoadedCalendarsWindowController.h"
#include "daybrook/window/SubscribeWindowController.h"
#include "daybrook/window/DySyncController.h"
#include "daybrook/app/DyiCalendarURLHandle.h"
#include "daybrook/interchange/DyiCalendarConverter.h"
#include "daybrook/interchange/DyCalendarExporter.h"
#include "daybrook/interchange/DyEventHTMLSupport.h"
#include "daybrook/interchange/DyHTMLCalendarConverter.h"
#include "daybrook/interchange/EventHTMLWriter.h"
#include "daybrook/interchange/EventListExporter.h"
#include "daybrook/interchange/EventMailer.h"
#include "daybrook/interchange/EventSendMail.h"
#include "daybrook/interchange/sharing/DyNetManager.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryEditingExtensions.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyDocumentControllerSupport.h"
#include "daybrook/model/DyDownloadSupport.h"
#include "daybrook/model/DyNetManagerSupport.h"
#include "daybrook/printing/DyCalPrintController.h"
#include "daybrook/printing/DyViewPrinting.h"
#include "daybrook/views/ClockController.h"
#include "daybrook/views/DySharedTimebarSupport.h"
#include "daybrook/views/DyGoToDateSupport.h"
#include "daybrook/views/EncodingManager.h"
#include "daybrook/views/ExportManager.h"
#include "daybrook/views/GoToDateController.h"
#include "daybrook/inspector/InspectorController.h"
#include "daybrook/views/SharedTimebarExtensions.h"
#include "daybrook/window/CalendarWindowController.h"
#include "daybrook/window/MissingFilesController.h"
#include "daybrook/window/MessageWindowController.h"
#include "DyFoundation/DayUtilities.h"
#include "DyXMLInterface/ui/DyXMLDrawnAttachmentCell.h"
#include "DyFoundation/UserDefaultTimeUtilities.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/DesktopEntry.h"
#include "platform/core/Folders.h"
#include "platform/core/HelperProcess.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/PathText.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Resources.h"
#include "platform/core/SharedInstances.h"
#include "platform/core/StringsTable.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Workspace.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/ColorList.h"
#include "platform/ui/DocumentController.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using platform::PathText::stringByAppendingPathComponent;
using platform::StringsTable::localizedString;

namespace {

const QString kVersion = QStringLiteral("Version");
const QString kCheckedVersion = QStringLiteral("CheckedVersion");
const QString kCurrentFontSize = QStringLiteral("CurrentFontSize");
const QString kDisplayLoadMessage = QStringLiteral("DisplayLoadMessage");
const QString kDesktopFileName = QStringLiteral("com.norwent.daybrook.desktop");
// Helpers such as xdg-mime get this long to end.
constexpr int kHelperTimeLimitMilliseconds = 10000;

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// Writes the file unless it already holds exactly these bytes; false (and a
// log line) when it could not be written.
bool writeFileIfChanged(const QString& path, const QByteArray& bytes)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    QString error;
    if (platform::Folders::makePath(platform::PathText::stringByDeletingLastPathComponent(path), &error)
        && platform::AtomicFile::writeFileAtomically(path, bytes, &error))
        return true;
    platform::log(QStringLiteral("can't write %1: %2").arg(path, error));
    return false;
}

// Sets daybrook's desktop entry as the default handler of each scheme in
// turn, then calls done.
void setDefaultHandlers(QStringList schemes, std::function<void()> done)
{
    if (schemes.isEmpty()) {
        if (done)
            done();
        return;
    }
    const QString scheme = schemes.takeFirst();
    platform::HelperProcess::run(
        QStringLiteral("xdg-mime"), {QStringLiteral("default"), kDesktopFileName, QStringLiteral("x-scheme-handler/") + scheme},
        kHelperTimeLimitMilliseconds, [scheme, schemes, done](const platform::HelperProcess::Result& result) {
            if (!result.succeeded())
                platform::log(QStringLiteral("can't set default handler for URL scheme: %1 %2 (%3)")
                                  .arg(scheme, ApplicationDelegate::kBundleIdentifier,
                                       result.finished ? QStringLiteral("xdg-mime ended with %1").arg(result.exitCode)
                                                       : result.error));
            setDefaultHandlers(schemes, done);
        });
}

} // namespace

ApplicationDelegate::Environment ApplicationDelegate::programEnvironment()
{
    return {QCoreApplication::applicationFilePath(), &platform::Workspace::launchApplication};
}

void ApplicationDelegate::initialize()
{
    registerDefaults();
    ApplicationExceptionHandler::install();
    UserDefaultTimeUtilities::setLocalizedStringLookup(
        [](const QString& key) { return platform::StringsTable::localizedString(key); });
    // The form controls of item texts show as controls where the texts show.
    DyXMLDrawnAttachmentCell::drawFormControlsInText();
}

void ApplicationDelegate::installProgramServices()
{
    // Published at start-up, stopped at termination; without the Avahi
    // daemon it says so in one line and the program goes on alone.
    // Each goes again in the application's ordered end, the latest first,
    // while the application object still lives.
    using platform::SharedInstances::releaseAtEnd;
    // The calendar loader's alerts (a calendar that fails to load) show through it.
    DyAlertPresenter::setSharedPresenter(std::make_shared<ApplicationAlertPresenter>());
    releaseAtEnd([] { DyAlertPresenter::setSharedPresenter(nullptr); });
    DyNetManagerSupport::setSharedManager(Sharing::DyNetManager::sharedManager());
    releaseAtEnd([] { DyNetManagerSupport::setSharedManager(nullptr); });
    // Documents and the calendar model hand their items with reminders to it.
    DyAlarmControllerSupport::setSharedAlarmController(DyAlarmWindowController::sharedAlarmController());
    releaseAtEnd([] {
        if (const auto alarms = DyAlarmControllerSupport::sharedAlarmController())
            alarms->removeAllActiveTimers();
        DyAlarmControllerSupport::setSharedAlarmController(nullptr);
    });
    // A closed calendar window's hour scale and its editor go with it.
    DySharedTimebarSupport::setSharedService(SharedTimebarExtensions::sharedService());
    releaseAtEnd([] { DySharedTimebarSupport::setSharedService(nullptr); });
    // The floating clock beside a dragged item; the preferences window hides it.
    DyClockControllerSupport::install(ClockController::sharedClockController());
    releaseAtEnd([] { DyClockControllerSupport::install(nullptr); });
    // Calendar documents make their windows with it, by name.
    CalendarWindowController::registerClass();
    // Opens the calendars (launch files, links, the tree) as documents; the
    // documents and their windows go with it.
    CalendarDocumentController::install();
    releaseAtEnd(&CalendarDocumentController::uninstall);
    // The Preferences command opens it; it installs its durations pane as
    // the theme editor (DySelectionThemeEditorSupport) and takes it at the end.
    DyPreferencesSupport::install(PreferencesController::sharedPreferencesController());
    // The Go to Date command opens it.
    DyGoToDateSupport::install(GoToDateController::sharedController());
    releaseAtEnd([] { DyGoToDateSupport::install(nullptr); });
    // Event > Info…, the toolbar's Info, the item views and the event list open it.
    DyInspectorSupport::install(InspectorController::sharedInspectorController());
    releaseAtEnd([] { DyInspectorSupport::install(nullptr); });
    // The calendar page's "Print Page…" prints through it.
    DyViewPrintingSupport::install(std::make_shared<DyViewPrinting>());
    releaseAtEnd([] { DyViewPrintingSupport::install(nullptr); });
    // File > Print… and the bus's Print() open the print panel.
    DyCalendarPrintSupport::install(DyCalPrintController::sharedPrintController());
    releaseAtEnd([] { DyCalendarPrintSupport::install(nullptr); });
    // Loads the plug-in bundles at launch; what it installs goes at the end.
    DyPlugInLoaderSupport::install(std::make_shared<DyPlugInLoader>());
    releaseAtEnd([] {
        DyPlugInLoaderSupport::install(nullptr);
        DyDownloadSupport::setSharedDownloadManager(nullptr);
        DyABSupport::setSharedAddressBook(nullptr);
        DySync::setSharedSyncManager(nullptr);
        DySearchSupport::setSharedSearchManager(nullptr);
    });
    // The launch check and the "Check for Updates…" command run it.
    DyUpdateCheckSupport::install(DyUpdateCheckController::sharedUpdateCheckController());
    releaseAtEnd([] { DyUpdateCheckSupport::install(nullptr); });
    // File ▸ Publish… opens its sheet; shared calendars are fetched, put and
    // unlocked through it.
    DyAuthenticationController::setSharedController(DyPublishingController::sharedPublishingController());
    releaseAtEnd([] { DyAuthenticationController::setSharedController(nullptr); });
    // Remote calendar addresses the tree does not know open the subscription sheet.
    DySubscribeWindowSupport::setSharedController(SubscribeWindowController::sharedController());
    releaseAtEnd([] { DySubscribeWindowSupport::setSharedController(nullptr); });
    // View ▸ Loaded Calendars shows it; calendar windows refresh it.
    DyLoadedCalendarsSupport::install(DyLoadedCalendarsWindowController::sharedCalendarController());
    releaseAtEnd([] { DyLoadedCalendarsSupport::install(nullptr); });
    // Calendar models find it by name to open, save and export ".ics" and
    // ".vcs" files.
    DyiCalendarConverter::registerConverter();
    // Pages of items (exports, copies, day cells) through their templates.
    DyHTMLCalendarConverter::registerConverter();
    DyEventHTMLSupport::install(std::make_shared<EventHTMLWriter>());
    releaseAtEnd([] { DyEventHTMLSupport::install(nullptr); });
    // Copied items also go to other programs as text, RTF and HTML.
    platform::InstalledService<DyCalendarExporter>::install(std::make_shared<EventListExporter>());
    releaseAtEnd([] { platform::InstalledService<DyCalendarExporter>::install(nullptr); });
    // E-mail of items and e-mail reminders, through the scripts beside the program.
    EventSendMail::install(std::make_shared<EventMailer>(QCoreApplication::applicationDirPath()));
    releaseAtEnd([] { EventSendMail::install(nullptr); });
    // Script bundles by name: the "findmail:" attachments start one.
    DyScriptLoaderSupport::install(DyPlatformScriptLoader::sharedLoader());
    releaseAtEnd([] { DyScriptLoaderSupport::install(nullptr); });
    // The accessories of the save and export panels.
    DyEncodingManagerSupport::setSharedInstance(EncodingManager::sharedInstance());
    DyExportManagerSupport::setSharedInstance(ExportManager::sharedInstance());
    // Load messages and the link pages of the calendar windows.
    DyMessageWindowSupport::install(MessageWindowController::sharedMessageController());
    releaseAtEnd([] { DyMessageWindowSupport::install(nullptr); });
    // The window of the calendars that failed to load.
    DyMissingFilesSupport::install(MissingFilesController::sharedController());
    releaseAtEnd([] {
        DyEncodingManagerSupport::setSharedInstance(nullptr);
        DyExportManagerSupport::setSharedInstance(nullptr);
        DyMissingFilesSupport::install(nullptr);
    });
}

ApplicationDelegate::ApplicationDelegate(Environment environment) : m_environment(std::move(environment))
{
    registerAction(QStringLiteral("showInspectorPanelAction:"), [this](platform::Object*) { showInspectorPanelAction(); });
    registerAction(QStringLiteral("showPreferences:"), [this](platform::Object*) { showPreferences(); });
    registerAction(QStringLiteral("showGoToDate:"), [this](platform::Object*) { showGoToDate(); });
    registerAction(QStringLiteral("checkForUpdates:"), [this](platform::Object*) { checkForUpdates(); });
    registerAction(QStringLiteral("orderFrontStandardAboutPanel:"),
                   [](platform::Object*) { ApplicationExtensions::orderFrontStandardAboutPanel(); });
    registerAction(QStringLiteral("orderFrontCustomColorPanel:"),
                   [](platform::Object*) { DyCustomColorExtensions::orderFrontCustomColorPanel(); });
    registerAction(QStringLiteral("terminate:"), [](platform::Object*) { platform::ApplicationMain::requestTermination(0); });
    platform::Application::setDelegateResponder(this);
}

ApplicationDelegate::~ApplicationDelegate()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (platform::Application::delegateResponder() == this)
        platform::Application::setDelegateResponder(nullptr);
    if (m_midnightTimer)
        m_midnightTimer->invalidate();
}

// ---- Launch.

std::shared_ptr<platform::Menu> ApplicationDelegate::makeMainMenu()
{
    QString error;
    const QVariant description = platform::PropertyList::propertyListFromData(
        platform::Resources::dataForResource(QStringLiteral("MainMenu"), QStringLiteral("menu")), &error);
    if (description.typeId() != QMetaType::QVariantMap)
        platform::log(QStringLiteral("can't read the menu bar: %1").arg(error));
    return platform::Menu::menuWithDescription(description.toMap());
}

void ApplicationDelegate::applicationWillFinishLaunching()
{
    platform::Application::setMainMenu(makeMainMenu());
    for (const char* key : {"CurrentFontSize", "AlarmURL", "AlarmURLType", "AlarmURLAction", "AlarmURLValue"})
        defaults().removeObjectForKey(QString::fromLatin1(key));
    if (const auto loader = DyPlugInLoaderSupport::sharedLoader())
        loader->loadAllBundles();
    installSyncWindow();
    // Without a download plug-in, subscriptions load through the
    // application's own handle.
    if (!DyDownloadSupport::sharedDownloadManager())
        DyiCalendarURLHandle::registerURLHandleClass();
    takeCurrentDate();
    migrateDefaultsForVersion();
    createFolders();
    if (const auto network = DyNetManagerSupport::sharedManager())
        network->startService();
}

void ApplicationDelegate::installSyncWindow()
{
    if (!DySync::sharedSyncManager() || DySyncWindowSupport::sharedController())
        return;
    DySyncWindowSupport::install(DySyncController::sharedController());
    platform::SharedInstances::releaseAtEnd([] { DySyncWindowSupport::install(nullptr); });
    // With an engine at hand, View > Synchronize… is on unless the user
    // turned it off.
    platform::UserDefaults::standard().registerDefaults({{QStringLiteral("EnabledSync"), true}});
}

void ApplicationDelegate::takeCurrentDate()
{
    m_currentDate = platform::CalendarDate::now(platform::CalendarDate::defaultTimeZone());
    scheduleMidnightTimer();
}

void ApplicationDelegate::migrateDefaultsForVersion()
{
    platform::UserDefaults& d = defaults();
    const qlonglong version = d.integerForKey(kVersion);
    d.setObject(false, QStringLiteral("UseThreadFetching"));
    // The helper programs this start runs (xdg-mime, the agent) and the
    // update check wait until the launch's windows are drawn: a process
    // started before them delays the first picture by its fork.
    const std::weak_ptr<ApplicationDelegate> weak = sharedAs<ApplicationDelegate>();
    const auto later = [weak](std::function<void(ApplicationDelegate&)> work) {
        platform::ApplicationMain::afterLaunchWindows([weak, work] {
            if (const auto self = weak.lock())
                work(*self);
        });
    };
    later([](ApplicationDelegate& self) { self.registerApplication(); });
    if (version < ApplicationExtensions::kAppVersion) {
        if (version < 2000) {
            int removed = 0;
            const QVariantMap all = d.dictionaryRepresentation();
            for (auto it = all.cbegin(); it != all.cend(); ++it) {
                if (it.key().startsWith(u"Layout ") || it.key().startsWith(u"NSWindow Frame ")) {
                    d.removeObjectForKey(it.key());
                    ++removed;
                }
            }
            for (const char* key : {"NSToolbar Configuration CalendarToolbar", "NSToolbar Configuration InspectorToolbar",
                                    "DefaultFontName", "DefaultFontSize"})
                d.removeObjectForKey(QString::fromLatin1(key));
            if (removed > 0)
                platform::log(QStringLiteral("removed %1 entries from user defaults").arg(removed));
        }
        d.setObject(qlonglong(ApplicationExtensions::kAppVersion), kVersion);
        d.setObject(qlonglong(ApplicationExtensions::kAppVersion), kCheckedVersion);
        later([](ApplicationDelegate& self) { self.startUpChimer(); });
    }
    later([](ApplicationDelegate& self) { self.checkForUpdateInBackground(true, false); });
    // Another program (the agent, a second start) sees the settings now.
    d.synchronize();
}

void ApplicationDelegate::registerApplication(std::function<void()> done)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString program = m_environment.programPath;
    const QByteArray desktopEntry = platform::DesktopEntry::fileText({
        {QStringLiteral("Type"), QStringLiteral("Application")},
        {QStringLiteral("Name"), QStringLiteral("daybrook")},
        {QStringLiteral("GenericName"), QStringLiteral("Calendar")},
        {QStringLiteral("Comment"), QStringLiteral("Calendars, to-dos and notes")},
        {QStringLiteral("Exec"), platform::DesktopEntry::execValue({program}, QStringLiteral("%U"))},
        {QStringLiteral("Terminal"), QStringLiteral("false")},
        {QStringLiteral("Categories"), QStringLiteral("Office;Calendar;")},
        {QStringLiteral("MimeType"),
         QStringLiteral("x-scheme-handler/webcal;x-scheme-handler/ical;text/calendar;text/x-vcalendar;")},
        {QStringLiteral("DBusActivatable"), QStringLiteral("true")},
    });
    const QByteArray service = QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2\n")
                                   .arg(kBundleIdentifier, platform::DesktopEntry::quotedExecArgument(program))
                                   .toUtf8();
    writeFileIfChanged(dataHome + QStringLiteral("/applications/") + kDesktopFileName, desktopEntry);
    writeFileIfChanged(dataHome + QStringLiteral("/dbus-1/services/") + kBundleIdentifier + QStringLiteral(".service"),
                       service);
    setDefaultHandlers({QStringLiteral("webcal"), QStringLiteral("ical")}, std::move(done));
}

void ApplicationDelegate::startUpChimer()
{
    const QString agent = stringByAppendingPathComponent(
        platform::PathText::stringByDeletingLastPathComponent(m_environment.programPath), QStringLiteral("daybrookChimer"));
    if (!QFileInfo(agent).isExecutable())
        return;
    QString error;
    if (m_environment.launchApplication && !m_environment.launchApplication(agent, {}, &error))
        platform::log(error);
}

void ApplicationDelegate::checkForUpdateInBackground(bool background, bool showWindow)
{
    const auto controller = DyUpdateCheckSupport::sharedUpdateCheckController();
    if (!controller)
        return;
    controller->setCurrentVersion(ApplicationExtensions::kAppVersion);
    // The product's site is a setting; without it the check has no address.
    const QString host = defaults().stringForKey(QStringLiteral("UpdateCheckHost"));
    controller->setVersionsURL(host.isEmpty() ? QUrl()
                                              : platform::URLText::urlWithString(QStringLiteral("http://%1/files/versions.xml").arg(host)));
    if (!background || showWindow)
        controller->showWindow();
    controller->checkForUpdateInBackground(background);
}

void ApplicationDelegate::createFolders()
{
    QStringList failed;
    // A setting's folder: "~" expanded, links resolved; anything already
    // there counts as existing.
    const auto make = [&failed](const QString& text) {
        QString path = platform::PathText::stringByExpandingTildeInPath(text);
        const QFileInfo info(path);
        if (info.exists())
            return;
        if (!platform::Folders::makePath(path))
            failed += path;
    };
    platform::UserDefaults& d = defaults();
    make(d.stringForKey(QStringLiteral("LibraryPath")));
    if (const QString calendars = d.stringForKey(QStringLiteral("CalendarPath")); !calendars.isEmpty())
        make(calendars);
    const QString documents = d.stringForKey(QStringLiteral("DocumentPath"));
    make(documents);
    make(stringByAppendingPathComponent(documents, QStringLiteral("VCard")));
    make(stringByAppendingPathComponent(documents, QStringLiteral("PrintTemplates")));
    if (failed.isEmpty())
        return;
    platform::Alert::beginSheetModalForWindow({platform::Alert::Style::Critical,
                                               localizedString(QStringLiteral("Can't create directories")),
                                               failed.join(u'\n'),
                                               {localizedString(QStringLiteral("Ok"))}},
                                              nullptr);
}

void ApplicationDelegate::readAheadCalendarsToOpen(const QStringList& uris)
{
    for (const QString& uri : uris)
        if (uri.size() <= kLongestURIToOpen)
            CalendarModel::readAheadDocumentsAt(DyDocumentLocation::withURL(platform::URLText::urlWithString(uri)));
}

void ApplicationDelegate::applicationOpenURLs(const QStringList& urls)
{
    QStringList refused;
    for (const QString& given : urls) {
        if (given.size() > kLongestURIToOpen) {
            // No file or link is this long; laying it out in a title or a
            // message would cost far more than it could be worth.
            platform::log(QStringLiteral("can't open a link of %1 characters starting %2")
                              .arg(given.size())
                              .arg(given.left(80)));
            continue;
        }
        const QString text = calendarLocationForURI(given);
        if (text.isNull())
            continue;
        const QUrl url = platform::URLText::urlWithString(text);
        if (!url.isValid()) {
            platform::log(QStringLiteral("can't open %1: not a URL").arg(platform::URLText::stringWithoutUserInfo(text)));
        } else if (!url.isLocalFile()) {
            DyScriptGetURLCommand(text).performDefaultImplementation();
        } else if (const auto controller = DyDocumentControllerSupport::sharedDocumentController()) {
            // A calendar of the tree whose file is missing is made from the
            // template; any other file must be there and be one to read.
            const auto documents = platform::DocumentController::sharedDocumentController();
            const QString reason = text != given || !documents ? QString() : documents->reasonFileCannotBeOpened(url.toLocalFile());
            if (reason.isNull()) {
                controller->openDocumentWithContentsOfFile(url.toLocalFile(), true);
            } else {
                platform::log(QStringLiteral("can't open %1: %2").arg(url.toLocalFile(), reason));
                refused += QStringLiteral("%1: %2").arg(url.fileName(), reason);
            }
        } else {
            platform::log(QStringLiteral("no document controller: %1 not opened").arg(url.toLocalFile()));
        }
    }
    // What a start read ahead for a file it then did not open goes.
    DyXMLDocumentManager::sharedDocumentManager().dropReadsAhead();
    platform::DocumentController::alertFilesNotOpened(refused);
}

QString ApplicationDelegate::calendarLocationForURI(const QString& uri)
{
    const QUrl url = platform::URLText::urlWithString(uri);
    if (url.scheme() != ApplicationInstance::kCalendarScheme)
        return uri;
    const QString identifier = url.path(QUrl::FullyDecoded);
    const DyXMLNodeRef node =
        identifier.isEmpty() ? nullptr : DyCalendarController::sharedController().categoryMatchingID(nullptr, identifier);
    // A missing local calendar file is made from the template, as the
    // source list opens it.
    const QString location = node ? CategoryEditingExtensions::verifyPath(*node) : QString();
    if (location.isEmpty()) {
        // The calendar went since the URI was made (an alarm of a removed
        // calendar): the user's default calendar stands in for it.
        platform::log(QStringLiteral("can't open the calendar %1: the calendar tree has no such calendar").arg(identifier));
        openDefaultCalendarWindow();
        return QString();
    }
    const QUrl found = platform::URLText::urlWithString(location);
    // A path stands for its file.
    return found.scheme().isEmpty() ? platform::URLText::fileURLWithPath(location).toString(QUrl::FullyEncoded) : location;
}

void ApplicationDelegate::applicationDidFinishLaunching()
{
    const std::weak_ptr<ApplicationDelegate> weak = sharedAs<ApplicationDelegate>();
    platform::NotificationCenter::defaultCenter().addObserver(sharedAs<ApplicationDelegate>(), kDisplayLoadMessage,
                                                              QVariant(), [weak](const platform::Notification& n) {
                                                                  if (const auto self = weak.lock())
                                                                      self->displayLoadMessage(n);
                                                              });
    // The list the user edited last becomes the list of the "Colors" menus.
    platform::NotificationCenter::defaultCenter().addObserver(
        sharedAs<ApplicationDelegate>(), platform::ColorList::kDidChangeNotification, QVariant(), [](const platform::Notification& n) {
            if (auto* list = dynamic_cast<platform::ColorList*>(n.objectRef().get()))
                DyCustomColorExtensions::customColorListChanged(*list);
        });
}

void ApplicationDelegate::applicationOpenUntitledFile() { openDefaultCalendarWindow(); }

void ApplicationDelegate::displayLoadMessage(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    const QUrl url = info.value(QStringLiteral("url")).toUrl();
    const QString message = info.value(QStringLiteral("message")).toString();
    platform::log(QStringLiteral("load message: %1\n%2").arg(platform::URLText::stringWithoutUserInfo(url), message));
    // It may come from the loading thread; the window is shown on the main thread.
    platform::performOnMainThread([url, message] {
        if (const auto window = DyMessageWindowSupport::sharedMessageController())
            window->showMessage(message, url);
    });
}

// ---- The change of day.

void ApplicationDelegate::applicationWillUpdate()
{
    if (!m_currentDate.isValid())
        return;
    const platform::CalendarDate now = platform::CalendarDate::now(platform::CalendarDate::defaultTimeZone());
    if (DayUtilities::isSameDay(now, m_currentDate))
        return;
    const auto controller = DyDocumentControllerSupport::sharedDocumentController();
    // The day that has ended, then the new one.
    if (controller)
        controller->updateModelsForDate(m_currentDate);
    m_currentDate = now;
    if (controller)
        controller->updateModelsForDate(m_currentDate);
    scheduleMidnightTimer();
}

void ApplicationDelegate::scheduleMidnightTimer()
{
    if (m_midnightTimer)
        m_midnightTimer->invalidate();
    // A program that is idle over night still moves to the new day on time.
    const platform::CalendarDate now = platform::CalendarDate::now(platform::CalendarDate::defaultTimeZone());
    const double seconds = double(platform::Clock::now().msecsTo(DayUtilities::nextDay(now).toUTC())) / 1000.0;
    const std::weak_ptr<ApplicationDelegate> weak = std::dynamic_pointer_cast<ApplicationDelegate>(weak_from_this().lock());
    m_midnightTimer = platform::Timer::scheduledTimer(seconds, [weak](platform::Timer& timer) {
        const auto self = weak.lock();
        if (!self)
            return;
        self->applicationWillUpdate();
        if (self->m_midnightTimer.get() == &timer) // the day did not change after all
            self->scheduleMidnightTimer();
    });
}

// ---- Termination.

void ApplicationDelegate::applicationShouldTerminate(std::function<void(bool mayTerminate)> reply)
{
    platform::DocumentController::sharedDocumentController()->reviewUnsavedDocuments(std::move(reply));
}

bool ApplicationDelegate::applicationHasUnsavedChanges()
{
    return platform::DocumentController::sharedDocumentController()->hasEditedDocuments();
}

void ApplicationDelegate::applicationWillTerminateWithoutUser()
{
    platform::DocumentController::sharedDocumentController()->saveEditedDocumentsWithoutUser();
}

void ApplicationDelegate::applicationWillTerminate()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::UserDefaults& d = defaults();
    d.removeObjectForKey(kCurrentFontSize);
    const QString metal = QStringLiteral("SetMetalicWhileTerminating");
    if (d.boolForKey(metal)) {
        d.removeObjectForKey(metal);
        d.setObject(true, QStringLiteral("UseMetalicWindows"));
        platform::log(QStringLiteral("setting user defaults UseMetalicWindows while terminating."));
    }
    if (const auto network = DyNetManagerSupport::sharedManager())
        network->stopService();
    // No alarm notice outlives the program.
    if (const auto alarms = DyAlarmControllerSupport::sharedAlarmController())
        alarms->closeNotices();
    if (m_midnightTimer)
        m_midnightTimer->invalidate();
    // A worker still reading calendars stops after its document, before the
    // process's globals go.
    DyCalendarManager::sharedCalendarManager().loader().resetLoading();
    DyXMLDocumentManager::sharedDocumentManager().dropReadsAhead();
    d.synchronize();
}

// ---- Actions.

void ApplicationDelegate::checkForUpdates() { checkForUpdateInBackground(false, true); }

void ApplicationDelegate::showInspectorPanelAction()
{
    if (const auto inspector = DyInspectorSupport::sharedInspectorController())
        inspector->showWindow();
}

void ApplicationDelegate::showPreferences()
{
    if (const auto preferences = DyPreferencesSupport::sharedPreferencesController())
        preferences->showWindow();
}

void ApplicationDelegate::showGoToDate()
{
    if (const auto goToDate = DyGoToDateSupport::sharedController())
        goToDate->showWindow();
}

void ApplicationDelegate::activate()
{
    platform::Window* window = platform::Application::keyWindow();
    if (!window)
        window = platform::Application::mainWindow();
    if (window)
        window->makeKeyAndOrderFront();
    openDefaultCalendarWindow();
}

void ApplicationDelegate::openDefaultCalendarWindow()
{
    const auto controller = platform::DocumentController::sharedDocumentController();
    if (controller && controller->documents().empty())
        controller->openUntitledDocumentOfType(controller->defaultType(), true);
}

QStringList ApplicationDelegate::busActions()
{
    return {QStringLiteral("about"), QStringLiteral("preferences"), QStringLiteral("quit")};
}

void ApplicationDelegate::newcalendarCommand(const QString& command)
{
    platform::log(QStringLiteral("newcalendarCommand: %1").arg(command));
}

void ApplicationDelegate::newcalendarCommandWithName(const QString& command)
{
    platform::log(QStringLiteral("newcalendarCommandWithName: %1").arg(command));
}

void ApplicationDelegate::newgroupCommand() { platform::log(QStringLiteral("newgroupCommand:")); }

void ApplicationDelegate::activateAction(const QString& action)
{
    if (action == u"about")
        ApplicationExtensions::orderFrontStandardAboutPanel();
    else if (action == u"preferences")
        showPreferences();
    else if (action == u"quit")
        platform::ApplicationMain::requestTermination(0);
}
