/*
 * Runs one check for a newer release from request to window. checkNow fetches the versions
 * document either through the download manager into a temporary file or directly into
 * m_dataFromLoad, and both ways meet in URLResourceDidFinishLoading, which hands the bytes to
 * setVersionData and then refreshes the window. Endings without a document go through
 * finishWithoutData instead. m_versionDict carries the offer from reading to display and to the
 * buttons, while m_backgroundCheck decides whether the user sees progress and errors. The version
 * and the address must be set before a check, and the window is built only when something needs
 * it.
 */
#include "daybrook/interchange/DyUpdateCheckController.h"

#include "daybrook/interchange/DyUpdateSchedule.h"
#include "daybrook/interchange/DyVersionsDocument.h"
#include "platform/core/Bundle.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/HTTPClient.h"
#include "platform/core/Log.h"
#include "platform/core/PrivateTemporaryDirectory.h"
#include "platform/core/SharedInstances.h"
#include "platform/core/StringsTable.h"
#include "platform/core/URLLoading.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/HTMLTextView.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TextField.h"
#include "platform/ui/URLOpener.h"

#include <QFile>
#include <QLineEdit>

using platform::StringsTable::localizedString;

namespace {

const QString kCheckedVersion = QStringLiteral("CheckedVersion");
const QString kLastCheckedForUpdate = QStringLiteral("LastCheckedForUpdate");

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

// An address as a log line shows it: without a login.
QString logged(const QUrl& url) { return url.toString(QUrl::RemoveUserInfo); }

} // namespace

std::shared_ptr<DyUpdateCheckController> DyUpdateCheckController::sharedUpdateCheckController()
{
    // The local static needs no capture in the release lambda. The lack of locking inside the if
    // rests on the rule that this class is used on the main thread only.
    static std::shared_ptr<DyUpdateCheckController> shared;
    if (!shared) {
        shared = std::make_shared<DyUpdateCheckController>();
        // Its window goes while the application object still lives.
        platform::SharedInstances::releaseAtEnd([] { shared.reset(); });
    }
    return shared;
}

DyUpdateCheckController::DyUpdateCheckController(platform::UserDefaults* defaults)
    : m_defaults(defaults),
      m_currentBuild(platform::Bundle::objectForInfoDictionaryKey(QStringLiteral("DyBuildVersion")).toString())
{
    // Buttons reach these lambdas by name, so each string passed to setAction in updateUI and
    // loadWindow must match one registered here, including the colon.
    registerAction(QStringLiteral("checkNow:"), [this](platform::Object*) { checkNow(); });
    registerAction(QStringLiteral("download:"), [this](platform::Object*) { download(); });
    registerAction(QStringLiteral("getInfo:"), [this](platform::Object*) { getInfo(); });
    registerAction(QStringLiteral("remindLater:"), [this](platform::Object*) { remindLater(); });
    registerAction(QStringLiteral("cancel:"), [this](platform::Object*) { cancel(); });
    registerAction(QStringLiteral("retry:"), [this](platform::Object*) { retry(); });
}

DyUpdateCheckController::~DyUpdateCheckController()
{
    // Either pointer is null if that kind of load never started. The temporary file is removed
    // here only if a download had not ended yet, because both endings clear m_downloadPath.
    for (const auto& loading : {m_loading, m_pageLoading}) {
        if (loading)
            loading->cancel();
    }
    if (!m_downloadPath.isEmpty())
        QFile::remove(m_downloadPath);
    if (m_window)
        m_window->close();
}

platform::UserDefaults& DyUpdateCheckController::defaults() const
{
    // The pointer given to the constructor is not owned, so the caller's defaults must outlive the
    // controller's use of them.
    return m_defaults ? *m_defaults : platform::UserDefaults::standard();
}

bool DyUpdateCheckController::isLoading() const
{
    // The plug-in download has no loading object here, so m_downloading stands in for it. A page
    // load counts too, which means that checkNow does nothing while a release page is still
    // arriving.
    return m_downloading || (m_loading && !m_loading->isDone()) || (m_pageLoading && !m_pageLoading->isDone());
}

// ---- Starting.

bool DyUpdateCheckController::needCheckForUpdate() const { return DyUpdateSchedule::needCheckForUpdate(defaults()); }

void DyUpdateCheckController::checkForUpdateInBackground(bool background)
{
    const bool due = needCheckForUpdate();
    // The return comes before m_backgroundCheck is changed, so a background request that is not
    // due leaves the mode of an earlier foreground check as it was.
    if (background && !due)
        return;
    m_backgroundCheck = background;
    if (due)
        checkNow();
    else
        updateUI();
}

void DyUpdateCheckController::checkNow()
{
    if (isLoading())
        return;
    // The old offer goes before anything can fail. Otherwise a failed check would leave the
    // earlier offer in place and updateUI would still show it with its download button.
    m_versionDict.clear();
    m_dataFromLoad.clear();
    // No built-in site: without the setting's address nothing goes out.
    if (!m_versionsURL.isValid() || m_currentVersion <= 0) {
        // Reached also while the running version is still 0, its value until setCurrentVersion is
        // called; compared with 0, any positive version in the document would look newer.
        platform::log(QStringLiteral("no address to look for a newer version (the setting \"UpdateCheckHost\")"));
        if (!m_backgroundCheck || isWindowVisible()) {
            // The order matters: updateLoadFinished runs updateUI, which writes its own status
            // text, so the message has to be set after it.
            updateLoadFinished();
            setStatus(localizedString(QStringLiteral("No address is set to look for updates.")));
        }
        return;
    }
    if (!m_backgroundCheck) {
        showWindow();
        setStatus(localizedString(QStringLiteral("Checking for updates...")));
    }
    // startSpinner builds the window if there is none, so a background check without a visible
    // window must not call it.
    if (isWindowVisible())
        startSpinner();
    const auto download = DyDownloadSupport::sharedDownloadManager();
    if (!download) {
        loadDirectly(m_versionsURL);
        return;
    }
    QString error;
    m_downloadPath = platform::PrivateTemporaryDirectory::createUniqueFile(QStringLiteral("daybrook-version.xml"), &error);
    if (m_downloadPath.isEmpty()) {
        finishWithoutData(error);
        return;
    }
    // Set before the call, so that a delegate callback arriving during startDownloadURL can clear
    // the flag without having it set again afterwards.
    m_downloading = true;
    if (!download->startDownloadURL(m_versionsURL, m_downloadPath, this)) {
        m_downloading = false;
        QFile::remove(m_downloadPath);
        m_downloadPath.clear();
        finishWithoutData(QStringLiteral("the download could not be started"));
    }
}

void DyUpdateCheckController::loadDirectly(const QUrl& url)
{
    platform::HTTPClient::Request request;
    request.url = url;
    request.connectTimeoutSeconds = std::min(15, m_timeoutSeconds);
    // Connecting never gets more time than the whole load: with the default of 30 seconds it is
    // 15, with a limit of 10 it is 10.
    request.timeoutSeconds = m_timeoutSeconds;
    request.maxBodyBytes = DyVersionsDocument::kMaxBytes + 1;
    // The callbacks hold a bare this, so each first locks this weak pointer. m_alive is owned by
    // the controller alone, and once the controller is gone the lock yields null and the callback
    // does nothing.
    const std::weak_ptr<int> alive = m_alive;
    platform::URLLoading::Client client;
    client.dataDidBecomeAvailable = [this, alive](const QUrl& u, const QByteArray& bytes) {
        if (alive.lock())
            URLResourceDataDidBecomeAvailable(u, bytes);
    };
    // The empty destination tells URLResourceDidFinishLoading that there is no file and that the
    // document is in m_dataFromLoad.
    client.didFinishLoading = [this, alive](const QUrl& u) {
        if (alive.lock())
            URLResourceDidFinishLoading(u, QUrl());
    };
    client.didCancelLoading = [this, alive](const QUrl& u) {
        if (alive.lock())
            URLResourceDidCancelLoading(u);
    };
    client.didFailLoading = [this, alive](const QUrl& u, const QString& reason) {
        if (alive.lock())
            URLResourceDidFailLoadingWithReason(u, reason);
    };
    client.willRedirect = [this, alive](const QUrl& from, const QUrl& to) {
        if (alive.lock())
            URLWillRedirectToURL(from, to);
    };
    m_loading = platform::URLLoading::start(request, std::move(client));
}

// ---- Receiving.

void DyUpdateCheckController::URLResourceDataDidBecomeAvailable(const QUrl&, const QByteArray& data)
{
    m_dataFromLoad += data;
    if (!m_backgroundCheck || isWindowVisible())
        setStatus(localizedString(QStringLiteral("%1 bytes received")).arg(data.size()));
}

// Bytes already collected win over the file, which is read only when the buffer is empty. At most
// kMaxBytes + 1 bytes are read, so a file that is too long still yields more than kMaxBytes rather
// than being cut to a permitted length. If the file cannot be opened, the data stays empty and the
// check ends without an offer.
void DyUpdateCheckController::URLResourceDidFinishLoading(const QUrl&, const QUrl& destination)
{
    m_downloading = false;
    if (m_dataFromLoad.isEmpty() && destination.isLocalFile()) {
        QFile file(destination.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            platform::log(QStringLiteral("Can't load data from file: %1").arg(file.fileName()));
        else
            m_dataFromLoad = file.read(DyVersionsDocument::kMaxBytes + 1);
        file.close();
        if (file.exists() && !file.remove())
            platform::log(QStringLiteral("Can't delete file: %1").arg(file.fileName()));
    }
    // The file has been dealt with above, so its path is forgotten and neither finishWithoutData
    // nor the destructor tries to remove it again.
    if (destination.isLocalFile() && destination.toLocalFile() == m_downloadPath)
        m_downloadPath.clear();
    // Taking the bytes out empties the buffer in the same step, so the next load, which appends,
    // starts from nothing.
    const QByteArray data = std::exchange(m_dataFromLoad, QByteArray());
    setVersionData(data);
    updateLoadFinished();
}

void DyUpdateCheckController::URLResourceDidCancelLoading(const QUrl&)
{
    finishWithoutData(localizedString(QStringLiteral("Loading canceled.")));
}

void DyUpdateCheckController::URLResourceDidFailLoadingWithReason(const QUrl& url, const QString& reason)
{
    platform::log(QStringLiteral("looking for a newer version at %1 failed: %2").arg(logged(url), reason));
    finishWithoutData(QStringLiteral("%1 %2").arg(
        localizedString(QStringLiteral("Attempting to check for updates failed due to the following error:")), reason));
}

// Common end for a canceled, failed or never started load. The empty data makes setVersionData
// return at once, so the stored date of the last check stays as it was.
void DyUpdateCheckController::finishWithoutData(const QString& status)
{
    m_downloading = false;
    if (!m_downloadPath.isEmpty()) {
        QFile::remove(m_downloadPath);
        m_downloadPath.clear();
    }
    m_dataFromLoad.clear();
    setVersionData(QByteArray());
    updateLoadFinished();
    // The reason stays on the status line the window's refresh wrote.
    if (!m_backgroundCheck || isWindowVisible())
        setStatus(status);
}

void DyUpdateCheckController::URLWillRedirectToURL(const QUrl& url, const QUrl& redirected)
{
    platform::log(QStringLiteral("update check: %1 redirects to %2").arg(logged(url), logged(redirected)));
}

// Gives the login dialog a window to belong to, building the panel if a background check has not
// needed it so far.
platform::Window* DyUpdateCheckController::downloadWindowForAuthenticationURL(const QUrl& url)
{
    platform::log(QStringLiteral("update check: %1 asks for a login").arg(logged(url)));
    return window();
}

// ---- Reading.

void DyUpdateCheckController::setVersionData(const QByteArray& data)
{
    if (data.isEmpty())
        return;
    // The strings table itself names the language: its entry for "Language" is passed to the
    // reader along with the running version and build.
    const QString language = localizedString(QStringLiteral("Language"));
    const DyVersionsDocument::Reading reading = DyVersionsDocument::read(data, m_currentVersion, m_currentBuild, language);
    // A refused document leaves m_versionDict alone. After checkNow that means empty, since it was
    // cleared at the start.
    if (!reading.error.isEmpty()) {
        platform::log(QStringLiteral("the versions document of %1 is refused: %2").arg(logged(m_versionsURL), reading.error));
        return;
    }
    // The date depends on the document having releases, not on an offer being found, so a check
    // that finds nothing for this product still counts as done.
    if (reading.hasReleases)
        defaults().setObject(platform::CalendarDate::now().descriptionWithCalendarFormat(
                                 QString::fromLatin1(DyUpdateSchedule::kLastCheckedFormat)),
                             kLastCheckedForUpdate);
    setVersionDictionary(reading.offer);
}

// In the background only the version number counts. With 2100 running, an offer of 2101 opens the
// window, but 2100 with a higher build does not, although offerIsNewer accepts it. Without an
// offer the missing "Version" reads as 0 and the window stays closed.
void DyUpdateCheckController::updateLoadFinished()
{
    stopSpinner();
    if (!m_backgroundCheck || m_versionDict.value(QStringLiteral("Version")).toInt() > m_currentVersion)
        showWindow();
    if (isWindowVisible())
        updateUI();
}

// A higher version or a higher build is enough. An offer without "Build" is given the running
// build, so the build comparison comes out equal and the version alone decides.
bool DyUpdateCheckController::offerIsNewer() const
{
    const QString build = m_versionDict.contains(QStringLiteral("Build")) ? m_versionDict.value(QStringLiteral("Build")).toString()
                                                                         : m_currentBuild;
    return m_versionDict.value(QStringLiteral("Version")).toInt() > m_currentVersion ||
           DyVersionsDocument::buildNumber(build) > DyVersionsDocument::buildNumber(m_currentBuild);
}

void DyUpdateCheckController::updateUI()
{
    // The field accessors below would build the window, so a hidden or unbuilt one is left alone
    // here.
    if (!isWindowVisible())
        return;
    const QString stored = defaults().stringForKey(kLastCheckedForUpdate);
    // A stored text that yields no date is shown the same way as no stored text, as "not yet
    // checked".
    const auto last = stored.isEmpty() ? std::nullopt
                                       : platform::CalendarDate::dateWithString(
                                             stored, QString::fromLatin1(DyUpdateSchedule::kLastCheckedFormat));
    lastCheckedField().setStringValue(
        last ? last->descriptionWithCalendarFormat(defaults().stringForKey(QStringLiteral("NSShortDateFormatString")))
             : localizedString(QStringLiteral("not yet checked")));
    // Button and status are first put back to the state without an offer, because an earlier call
    // may have turned the button into "Download". The offer then overrides what it needs to.
    downloadButton().setEnabled(true);
    downloadButton().setTitle(localizedString(QStringLiteral("Check now...")));
    downloadButton().setAction(QStringLiteral("checkNow:"), this);
    setStatus(localizedString(QStringLiteral("Please check for the latest version")));
    const bool newer = !m_versionDict.isEmpty() && offerIsNewer();
    if (!m_versionDict.isEmpty()) {
        const int version = m_versionDict.value(QStringLiteral("Version")).toInt();
        const QString build = m_versionDict.value(QStringLiteral("Build"), m_currentBuild).toString();
        if (newer)
            setStatus(QStringLiteral("%1 (%2)").arg(localizedString(QStringLiteral("A new version of daybrook is available.")),
                                                    DyVersionsDocument::versionText(version, build)));
        else if (version == m_currentVersion)
            setStatus(localizedString(QStringLiteral("This copy of daybrook is up-to-date")));
        else
            setStatus(localizedString(QStringLiteral("Wow, this copy of daybrook is more than up-to-date")));
    }
    versionField().setStringValue(DyVersionsDocument::versionText(m_currentVersion, m_currentBuild));
    getInfoButton().setEnabled(isWebAddress(QUrl(m_versionDict.value(QStringLiteral("InfoURL")).toString())));
    // A newer offer without a usable address still gets its status text, but the button keeps
    // offering another check.
    if (newer && isWebAddress(QUrl(m_versionDict.value(QStringLiteral("DownloadURL")).toString()))) {
        downloadButton().setTitle(localizedString(QStringLiteral("Download")));
        downloadButton().setAction(QStringLiteral("download:"), this);
    }
}

// ---- Buttons.

void DyUpdateCheckController::download()
{
    if (m_versionDict.isEmpty())
        return;
    const QUrl url(m_versionDict.value(QStringLiteral("DownloadURL")).toString());
    // Only a web address goes to the desktop: a file or program link in
    // the document would run something on this machine.
    if (!isWebAddress(url)) {
        platform::log(QStringLiteral("the offered download %1 is not a web address; not opened").arg(logged(url)));
        return;
    }
    if (!platform::URLOpener::openURL(url))
        platform::log(QStringLiteral("nothing opened the download %1").arg(logged(url)));
    // Stored as a number, and read from m_versionDict rather than from the running version, so it
    // names the release the user went to fetch.
    defaults().setObject(qlonglong(m_versionDict.value(QStringLiteral("Version")).toInt()), kCheckedVersion);
    cancel();
}

void DyUpdateCheckController::getInfo()
{
    if (m_versionDict.isEmpty())
        return;
    m_backgroundCheck = false;
    const QUrl url(m_versionDict.value(QStringLiteral("InfoURL")).toString());
    if (isWebAddress(url))
        loadInformationPage(url);
}

void DyUpdateCheckController::loadInformationPage(const QUrl& url)
{
    // An older page still loading is stopped first, so that its text does not land in the view
    // after the new page's.
    if (m_pageLoading)
        m_pageLoading->cancel();
    platform::HTTPClient::Request request;
    request.url = url;
    request.connectTimeoutSeconds = std::min(15, m_timeoutSeconds);
    request.timeoutSeconds = m_timeoutSeconds;
    // 1024 * 1024 is 1,048,576 bytes; the page has its own limit, separate from that of the
    // versions document.
    request.maxBodyBytes = 1024 * 1024;
    const std::weak_ptr<int> alive = m_alive;
    platform::URLLoading::Client client;
    client.dataDidBecomeAvailable = [this, alive](const QUrl&, const QByteArray& bytes) {
        if (alive.lock())
            infoTextView().setHTML(QString::fromUtf8(bytes));
    };
    client.didFailLoading = [this, alive](const QUrl& u, const QString& reason) {
        if (!alive.lock())
            return;
        platform::log(QStringLiteral("the page about the new version at %1 failed to load: %2").arg(logged(u), reason));
        setStatus(QStringLiteral("%1 %2").arg(
            localizedString(QStringLiteral("Attempting to check for updates failed due to the following error:")), reason));
    };
    m_pageLoading = platform::URLLoading::start(request, std::move(client));
}

void DyUpdateCheckController::remindLater()
{
    defaults().removeObjectForKey(kCheckedVersion);
    cancel();
}

// Only hides the window. The offer, the widgets and a running load stay, so showWindow can bring
// the same window back.
void DyUpdateCheckController::cancel()
{
    if (m_window)
        m_window->orderOut();
}

// With the window open this is a foreground request, which reports its progress; with it hidden it
// is a background one, which ends at once if no check is due.
void DyUpdateCheckController::retry() { checkForUpdateInBackground(!isWindowVisible()); }

// ---- The window.

void DyUpdateCheckController::showWindow()
{
    window()->makeKeyAndOrderFront();
}

// Tests m_window directly instead of calling window(), so asking never builds the panel.
bool DyUpdateCheckController::isWindowVisible() const { return m_window && m_window->isVisible(); }

void DyUpdateCheckController::setStatus(const QString& text) { statusField().setStringValue(text); }

void DyUpdateCheckController::startSpinner()
{
    // Calling progress() builds the window if needed, which is what makes the direct uses of
    // m_progress below valid. The spinner is a subview only while it runs, so it is added just
    // once per run.
    if (!progress().superview())
        window()->contentView()->addSubview(m_progress);
    m_progress->startAnimation();
}

void DyUpdateCheckController::stopSpinner()
{
    // Without a window there is no spinner, and a background check that ends must not create one.
    // The member pointer keeps the spinner alive after its removal, ready for the next run.
    if (!m_progress)
        return;
    m_progress->stopAnimation();
    m_progress->removeFromSuperview();
}

platform::Window* DyUpdateCheckController::window()
{
    if (!m_window)
        loadWindow();
    return m_window.get();
}

// In these accessors the comma operator calls window() first for its effect: it creates the parts,
// and only then is the member dereferenced. Without that call the pointer could still be null.
platform::TextField& DyUpdateCheckController::statusField() { return (window(), *m_statusField); }
platform::TextField& DyUpdateCheckController::versionField() { return (window(), *m_versionField); }
platform::TextField& DyUpdateCheckController::lastCheckedField() { return (window(), *m_lastCheckedField); }
platform::Button& DyUpdateCheckController::downloadButton() { return (window(), *m_downloadButton); }
platform::Button& DyUpdateCheckController::getInfoButton() { return (window(), *m_getInfoButton); }
platform::HTMLTextView& DyUpdateCheckController::infoTextView() { return (window(), *m_infoTextView); }
platform::ProgressIndicator& DyUpdateCheckController::progress() { return (window(), *m_progress); }

void DyUpdateCheckController::loadWindow()
{
    using platform::Rect;
    // m_window is set before the parts exist, so code in this method must use the members
    // directly; an accessor would find the window present and dereference a part not yet made.
    m_window = std::make_shared<platform::Panel>(Rect(0, 0, 460, 300), platform::TitledWindowMask | platform::ClosableWindowMask);
    m_window->setTitle(localizedString(QStringLiteral("Check for Updates")));
    const auto label = [](const Rect& frame) {
        auto field = std::make_shared<platform::TextField>(frame);
        field->setEditable(false);
        field->lineEdit()->setFrame(false);
        field->setDrawsBackground(false);
        return field;
    };
    m_versionField = label(Rect(20, 262, 420, 22));
    m_lastCheckedField = label(Rect(20, 236, 420, 22));
    // 20 narrower than the lines above it to leave room for the spinner, which starts at 20 + 400
    // + 4 = 424 and ends at 440, the right edge of the other fields.
    m_statusField = label(Rect(20, 210, 400, 22));
    m_infoTextView = std::make_shared<platform::HTMLTextView>(Rect(20, 60, 420, 140));
    m_getInfoButton = std::make_shared<platform::Button>(Rect(20, 16, 100, 30));
    m_getInfoButton->setTitle(localizedString(QStringLiteral("More Info")));
    m_getInfoButton->setAction(QStringLiteral("getInfo:"), this);
    // This button and the next have no member, since their title and action stay fixed, unlike
    // those of the download button.
    auto remind = std::make_shared<platform::Button>(Rect(128, 16, 120, 30));
    remind->setTitle(localizedString(QStringLiteral("Remind later")));
    remind->setAction(QStringLiteral("remindLater:"), this);
    auto close = std::make_shared<platform::Button>(Rect(256, 16, 80, 30));
    close->setTitle(localizedString(QStringLiteral("Cancel")));
    close->setAction(QStringLiteral("cancel:"), this);
    m_downloadButton = std::make_shared<platform::Button>(Rect(344, 16, 96, 30));
    // The spinner sits at the right end of the status line while a check runs.
    m_progress = std::make_shared<platform::ProgressIndicator>(Rect(20 + 400 + 4, 213, 16, 16));
    const auto& content = m_window->contentView();
    for (const std::shared_ptr<platform::View>& view :
         std::initializer_list<std::shared_ptr<platform::View>>{m_versionField, m_lastCheckedField, m_statusField, m_infoTextView,
                                                                m_getInfoButton, remind, close, m_downloadButton})
        content->addSubview(view);
    // The panel starts in the state updateUI shows without an offer, so it is usable even if it is
    // shown before the first refresh.
    m_getInfoButton->setEnabled(false);
    m_downloadButton->setTitle(localizedString(QStringLiteral("Check now...")));
    m_downloadButton->setAction(QStringLiteral("checkNow:"), this);
}
