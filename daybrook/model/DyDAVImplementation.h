#pragma once

#include "daybrook/model/DyUploadDelegate.h"

#include "platform/core/URLCredential.h"

#include <QByteArray>
#include <QMetaType>
#include <QUrl>
#include <QVariantMap>
#include <memory>

class DySessionStore;

// A server session of a DAV implementation: what it needs to reach one
// server. It lives in the session store's entry of its URL.
class DyServerSession {
public:
    virtual ~DyServerSession() = default;
};
using DyServerSessionRef = std::shared_ptr<DyServerSession>;
Q_DECLARE_METATYPE(DyServerSessionRef)
Q_DECLARE_METATYPE(DyPlugInDelegate*)

// A WebDAV implementation behind the download plug-in: only the download
// plug-in calls it, always with the one session store. Asynchronous calls
// answer whether the transaction started and report its end to the delegate
// (requestCompletionNotification); synchronous ones answer on success and
// fill *result (untouched when there is no session).
class DyDAVImplementation {
public:
    virtual ~DyDAVImplementation() = default;

    virtual DyServerSessionRef sessionWithURL(const QUrl& url, DyPublishingType type, const platform::URLCredential& credential) = 0;
    virtual double totalBytesToMove() const = 0;
    virtual double bytesMovedSoFar() const = 0;
    virtual int transactionsInProgress() const = 0;
    virtual void beginSessionForURL(const QUrl& url, DySessionStore& store) = 0;
    virtual void endSessionForURL(const QUrl& url, DySessionStore& store) = 0;

    virtual bool lockURL(const QUrl& url, DySessionStore& store) = 0;
    virtual bool unlockURL(const QUrl& url, DySessionStore& store) = 0;
    virtual bool getDataFromURL(const QUrl& url, DySessionStore& store) = 0;
    virtual bool putData(const QByteArray& data, const QUrl& url, DySessionStore& store) = 0;

    virtual bool getResourceForURL(const QUrl& url, bool lock, DySessionStore& store, QVariantMap* result) = 0;
    virtual bool relockResourceForURL(const QUrl& url, DySessionStore& store, QVariantMap* result) = 0;
    virtual bool unlockURL(const QUrl& url, DySessionStore& store, QVariantMap* result) = 0;
    virtual bool putData(const QByteArray& data, const QUrl& url, bool unlock, DySessionStore& store, QVariantMap* result) = 0;
    virtual bool resourceExistsForURL(const QUrl& url, DySessionStore& store) = 0;

    // The delegate completions go to (not owned; nothing allowed).
    virtual void setDelegate(DyPlugInDelegate* delegate) = 0;
    virtual DyPlugInDelegate* delegate() const = 0;
    // The hosted member service's account (none on this system).
    virtual bool hasValidNetSpaceAccount() const { return false; }
    virtual QString netSpaceUsername() const { return QString(); }
    virtual QString netSpacePath() const { return QString(); }
};

// The WebDAV implementation whose presence turns shared editing (locking)
// on; the plug-in loader tells the plug-in kinds apart by it.
class DyNetSpaceSupport {
public:
    virtual ~DyNetSpaceSupport() = default;
};
