#pragma once

#include "daybrook/model/DyDownloadSupport.h"

#include "platform/core/HTTPClient.h"
#include "platform/core/Object.h"
#include "platform/core/URLCredential.h"

#include <QUrl>
#include <map>
#include <memory>
#include <optional>

namespace platform {
class URLLoading;
}

// The download plug-in's principal class: the download engine (a URL into a
// file, over the platform's URL loading, with the logins the server asks
// for) and the front end of every publishing transaction, which it forwards
// to the DAV implementation with the URL's session from the session store.
// One shared instance per process; main thread only.
//
// Each download keeps its own URL, destination and delegate, so two at once
// each report their own. Without a local path a download goes into the
// calendars folder ("CalendarPath") under the server's suggested name made one
// safe component, under a new name when that one is taken; every file is
// written to a temporary file in its folder and renamed. Only http and https
// are fetched, redirects too (at most 10); a download gives up when the
// server cannot be reached within "DownloadConnectTimeout" seconds, sends
// nothing for "DownloadIdleTimeout" seconds or has not sent the whole answer
// within "DownloadTimeout" seconds (15, 60 and 600 when not set). A login
// goes only to the server that asked for it: the load that offers it starts
// at the URL whose answer asked, never at one that redirected there.
class DyDownload : public platform::Object, public DyDownloadSupport {
public:
    static std::shared_ptr<DyDownload> sharedDownloadManager();
    ~DyDownload() override;

    QString className() const override { return QStringLiteral("DyDownload"); }

    // The delegate of the latest call (not owned); setting it sets the DAV
    // implementation's too.
    DyPlugInDelegate* delegate() const { return m_delegate; }
    void setDelegate(DyPlugInDelegate* delegate);

    // ---- DyDownloadSupport
    bool startDownloadURL(const QUrl& url, const QString& localPath, DyDownloadDelegate* delegate) override;
    bool hasWebKit() const override { return true; }
    bool isSharedEditingEnabled() const override;
    bool hasNetSpaceAccount() const override;
    QString netSpaceUsername() const override;
    QString netSpacePath() const override;
    void setDAVImplementation(std::shared_ptr<DyDAVImplementation> implementation) override;

    DyServerSessionRef beginSessionForURL(const QUrl& url, int type, const platform::URLCredential& credential,
                                          DyPlugInDelegate* delegate) override;
    void endSessionForURL(const QUrl& url) override;
    bool lockResourceForURL(const QUrl& url, int type, const platform::URLCredential& credential, DyPlugInDelegate* delegate) override;
    bool unlockResourceForURL(const QUrl& url, int type, const platform::URLCredential& credential, DyPlugInDelegate* delegate) override;
    bool getDataAtURL(const QUrl& url, int type, const platform::URLCredential& credential, DyPlugInDelegate* delegate) override;
    bool sendData(const QByteArray& data, const QUrl& url, int type, const platform::URLCredential& credential,
                  DyPlugInDelegate* delegate) override;
    double totalBytesToMove() const override;
    double bytesMovedSoFar() const override;
    int transactionsInProgress() const override;

    bool fileExistAtURL(const QUrl& url, int type, const platform::URLCredential& credential) override;
    bool getResourceForURL(const QUrl& url, bool lock, int type, const platform::URLCredential& credential, QVariantMap* result) override;
    bool putData(const QByteArray& data, const QUrl& url, bool unlock, int type, const platform::URLCredential& credential,
                 QVariantMap* result) override;
    bool relockResourceForURL(const QUrl& url, int type, const platform::URLCredential& credential, QVariantMap* result) override;
    bool unlockURL(const QUrl& url, int type, const platform::URLCredential& credential, QVariantMap* result) override;

    // The URL's server session made by the DAV implementation; nothing (and a
    // log line) without one.
    DyServerSessionRef sessionWithURL(const QUrl& url, DyPublishingType type, const platform::URLCredential& credential);

private:
    struct Download;
    using DownloadRef = std::shared_ptr<Download>;

    DyDownload() = default;
    void load(const DownloadRef& download);
    void didRedirect(const DownloadRef& download, const QUrl& from, const QUrl& to);
    void didFinish(const DownloadRef& download);
    void didFail(const DownloadRef& download, const QString& reason);
    void askForLogin(const DownloadRef& download);
    QString writeDestination(const DownloadRef& download, QString* error);
    void end(const DownloadRef& download);

    DyPlugInDelegate* m_delegate = nullptr;
    std::shared_ptr<DyDAVImplementation> m_davImplementation;
    std::map<quint64, DownloadRef> m_downloads;
    quint64 m_nextDownload = 1;
};
