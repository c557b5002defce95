#pragma once

#include "daybrook/interchange/DyUpdateCheckSupport.h"
#include "daybrook/model/DyDownloadSupport.h"

#include "platform/ui/Responder.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>

namespace platform {
class Button;
class HTMLTextView;
class ProgressIndicator;
class TextField;
class URLLoading;
class UserDefaults;
class Window;
}

// Looks for a newer version of the program: fetches the versions document
// (DyVersionsDocument) from the versions address, keeps the offer for this
// product, and shows the update window with it: the running version, the
// last check, a status line, a page about the offered release, and buttons
// to download it or be reminded later. The schedule is DyUpdateSchedule's.
//
// Nothing it fetches runs: the versions document is data read within a size
// limit, through the download plug-in into the process's private folder or
// else directly, always asynchronously within time limits; the page about a
// release is fetched over http(s) only and shown without scripts or remote
// loading; "Download" hands only an http(s) address to the desktop. Without
// a versions address nothing goes over the network. Main thread only.
class DyUpdateCheckController : public platform::Responder, public DyUpdateCheckSupport, public DyDownloadDelegate {
public:
    // The one controller of the program, made on first use and kept.
    static std::shared_ptr<DyUpdateCheckController> sharedUpdateCheckController();

    // defaults: nothing for the standard ones.
    explicit DyUpdateCheckController(platform::UserDefaults* defaults = nullptr);
    ~DyUpdateCheckController() override;

    QString className() const override { return QStringLiteral("DyUpdateCheckController"); }

    // ---- DyUpdateCheckSupport
    // The running version, major × 1000 + minor × 100 + patch.
    void setCurrentVersion(int version) override { m_currentVersion = version; }
    void setVersionsURL(const QUrl& url) override { m_versionsURL = url; }
    void showWindow() override;
    // A background request checks only when one is due and shows the window
    // only for a higher version; a foreground one checks when one is due and
    // otherwise refreshes the window, which then offers "Check now...".
    void checkForUpdateInBackground(bool background) override;

    int currentVersion() const { return m_currentVersion; }
    // The running build: the program's "DyBuildVersion" unless set.
    void setCurrentBuild(const QString& build) { m_currentBuild = build; }
    const QString& currentBuild() const { return m_currentBuild; }
    const QUrl& versionsURL() const { return m_versionsURL; }
    void setVersionDictionary(const QVariantMap& offer) { m_versionDict = offer; }
    // "DownloadURL", "Version", and where the document had them "Build",
    // "Lang" and "InfoURL"; empty without an offer.
    const QVariantMap& versionDictionary() const { return m_versionDict; }
    bool isBackgroundCheck() const { return m_backgroundCheck; }
    // Whether a load of the versions document or of a page runs.
    bool isLoading() const;

    bool needCheckForUpdate() const;
    void checkNow();
    // Reads a versions document: empty data changes nothing; a document with
    // releases stores today as "LastCheckedForUpdate"; a refused one leaves
    // no offer, logged.
    void setVersionData(const QByteArray& data);
    void updateLoadFinished();
    void updateUI();

    // ---- Button actions.
    // Opens the offered http(s) address with the desktop, stores the offered
    // version as "CheckedVersion" and closes the window; any other address
    // is not opened.
    void download();
    void getInfo();
    // Removes "CheckedVersion" (the next launch in "automatic" mode checks)
    // and closes the window.
    void remindLater();
    void cancel();
    void retry();

    // ---- DyDownloadDelegate (and the direct load's callbacks).
    void URLResourceDidFinishLoading(const QUrl& url, const QUrl& destination) override;
    void URLResourceDidFailLoadingWithReason(const QUrl& url, const QString& reason) override;
    void URLWillRedirectToURL(const QUrl& url, const QUrl& redirected) override;
    platform::Window* downloadWindowForAuthenticationURL(const QUrl& url) override;
    void URLResourceDataDidBecomeAvailable(const QUrl& url, const QByteArray& data);
    void URLResourceDidCancelLoading(const QUrl& url);

    // The window and its parts (made on first use).
    platform::Window* window();
    bool isWindowVisible() const;
    platform::TextField& statusField();
    platform::TextField& versionField();
    platform::TextField& lastCheckedField();
    platform::Button& downloadButton();
    platform::Button& getInfoButton();
    platform::HTMLTextView& infoTextView();
    platform::ProgressIndicator& progress();

    // The time limit of every load (30 s; connecting: at most 15 s of it).
    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }

private:
    platform::UserDefaults& defaults() const;
    void loadWindow();
    void setStatus(const QString& text);
    void startSpinner();
    void stopSpinner();
    void loadDirectly(const QUrl& url);
    void loadInformationPage(const QUrl& url);
    void finishWithoutData(const QString& status);
    bool offerIsNewer() const;

    platform::UserDefaults* m_defaults;
    int m_currentVersion = 0;
    QString m_currentBuild;
    QUrl m_versionsURL;
    QVariantMap m_versionDict;
    QByteArray m_dataFromLoad;
    bool m_backgroundCheck = true;
    int m_timeoutSeconds = 30;
    // The file the download plug-in writes the document into.
    QString m_downloadPath;
    bool m_downloading = false;
    std::shared_ptr<platform::URLLoading> m_loading;
    std::shared_ptr<platform::URLLoading> m_pageLoading;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    std::shared_ptr<platform::Window> m_window;
    std::shared_ptr<platform::TextField> m_statusField;
    std::shared_ptr<platform::TextField> m_versionField;
    std::shared_ptr<platform::TextField> m_lastCheckedField;
    std::shared_ptr<platform::Button> m_downloadButton;
    std::shared_ptr<platform::Button> m_getInfoButton;
    std::shared_ptr<platform::HTMLTextView> m_infoTextView;
    std::shared_ptr<platform::ProgressIndicator> m_progress;
};
