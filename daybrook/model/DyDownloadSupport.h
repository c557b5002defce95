#pragma once

#include "platform/core/InstalledService.h"

#include <QString>
#include <QUrl>
#include <memory>

// Callbacks of a download, made on the main thread.
class DyDownloadDelegate {
public:
    virtual ~DyDownloadDelegate() = default;
    virtual void URLResourceDidFinishLoading(const QUrl& url, const QUrl& destination) = 0;
    virtual void URLResourceDidFailLoadingWithReason(const QUrl& url, const QString& reason) = 0;
    virtual void URLWillRedirectToURL(const QUrl&, const QUrl&) {}
};

// The download plug-in's principal object, as the calendar tree and the loader
// use it. The plug-in loader installs the loaded plug-in's instance; without
// one, sharedDownloadManager answers nothing and callers do without.
class DyDownloadSupport {
public:
    virtual ~DyDownloadSupport() = default;

    static std::shared_ptr<DyDownloadSupport> sharedDownloadManager() { return platform::InstalledService<DyDownloadSupport>::get(); }
    static void setSharedDownloadManager(std::shared_ptr<DyDownloadSupport> service)
    {
        platform::InstalledService<DyDownloadSupport>::install(std::move(service));
    }

    // Starts an asynchronous download; false when it could not be started.
    virtual bool startDownloadURL(const QUrl& url, const QString& localPath, DyDownloadDelegate* delegate) = 0;
    // The .Mac member name of the plug-in's DAV implementation, or nothing.
    virtual QString dotMacUsername() const = 0;
};
