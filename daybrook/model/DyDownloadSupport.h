#pragma once

#include "daybrook/model/DyDAVImplementation.h"
#include "daybrook/model/DyUploadDelegate.h"

#include "platform/core/InstalledService.h"
#include "platform/core/URLCredential.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>

namespace platform {
class Window;
}

// Callbacks of a download, made on the main thread. The delegate must
// outlive its downloads.
class DyDownloadDelegate : public virtual DyPlugInDelegate {
public:
    virtual void URLResourceDidFinishLoading(const QUrl& url, const QUrl& destination) = 0;
    virtual void URLResourceDidFailLoadingWithReason(const QUrl& url, const QString& reason) = 0;
    virtual void URLWillRedirectToURL(const QUrl&, const QUrl&) {}
    // The window over which a login sheet is shown when the server asks for a
    // login; nothing: the download fails instead.
    virtual platform::Window* downloadWindowForAuthenticationURL(const QUrl&) { return nullptr; }
};

// The download plug-in's principal object (`DyDownload`): the application's
// only door to the network plug-ins. It downloads URLs into files and runs
// every publishing transaction through the DAV implementation the plug-in
// loader hands it. The plug-in loader installs the loaded plug-in's
// instance; without one, sharedDownloadManager answers nothing and callers
// do without. All calls are made on the main thread.
class DyDownloadSupport {
public:
    virtual ~DyDownloadSupport() = default;

    static std::shared_ptr<DyDownloadSupport> sharedDownloadManager() { return platform::InstalledService<DyDownloadSupport>::get(); }
    static void setSharedDownloadManager(std::shared_ptr<DyDownloadSupport> service)
    {
        platform::InstalledService<DyDownloadSupport>::install(std::move(service));
    }

    // Starts an asynchronous download into localPath (overwritten), or, with
    // an empty path, into the calendars folder under the server's suggested
    // name; false when it could not be started.
    virtual bool startDownloadURL(const QUrl& url, const QString& localPath, DyDownloadDelegate* delegate) = 0;

    // ---- Environment.
    virtual bool hasWebKit() const { return false; }
    // Whether shared editing (locking) is possible.
    virtual bool isSharedEditingEnabled() const { return false; }
    virtual bool hasNetSpaceAccount() const { return false; }
    // The hosted member service's member name and folder, or nothing.
    virtual QString netSpaceUsername() const { return QString(); }
    virtual QString netSpacePath() const { return QString(); }
    virtual void setDAVImplementation(std::shared_ptr<DyDAVImplementation>) {}

    // ---- Publishing. Asynchronous: the answer says whether the transaction
    // started; the end reaches the delegate when it is an upload delegate.
    virtual DyServerSessionRef beginSessionForURL(const QUrl&, int type, const platform::URLCredential&, DyPlugInDelegate*) { return nullptr; }
    virtual void endSessionForURL(const QUrl&) {}
    virtual bool lockResourceForURL(const QUrl&, int type, const platform::URLCredential&, DyPlugInDelegate*) { return false; }
    virtual bool unlockResourceForURL(const QUrl&, int type, const platform::URLCredential&, DyPlugInDelegate*) { return false; }
    virtual bool getDataAtURL(const QUrl&, int type, const platform::URLCredential&, DyPlugInDelegate*) { return false; }
    virtual bool sendData(const QByteArray&, const QUrl&, int type, const platform::URLCredential&, DyPlugInDelegate*) { return false; }
    virtual double totalBytesToMove() const { return 0; }
    virtual double bytesMovedSoFar() const { return 0; }
    virtual int transactionsInProgress() const { return 0; }

    // Synchronous: true on success with *result filled ("HTTPStatusCode",
    // and "LockDuration", "TransactionResult" where they apply); *result is
    // left untouched when no session could be made.
    virtual bool fileExistAtURL(const QUrl&, int type, const platform::URLCredential&) { return false; }
    virtual bool getResourceForURL(const QUrl&, bool lock, int type, const platform::URLCredential&, QVariantMap* result) { return false; }
    virtual bool putData(const QByteArray&, const QUrl&, bool unlock, int type, const platform::URLCredential&, QVariantMap* result) { return false; }
    virtual bool relockResourceForURL(const QUrl&, int type, const platform::URLCredential&, QVariantMap* result) { return false; }
    virtual bool unlockURL(const QUrl&, int type, const platform::URLCredential&, QVariantMap* result) { return false; }
};
