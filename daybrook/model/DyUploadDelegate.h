#pragma once

#include "platform/core/URLCredential.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

class DyDAVImplementation;

// How a calendar is published: to a WebDAV server named by its URL with the
// user's login, or to the hosted member service. Every value other than 0
// means the hosted service.
enum DyPublishingType : int { DyPublishDAV = 0, DyPublishNetSpace = 1 };
inline DyPublishingType publishingTypeFromInt(int type) { return type == DyPublishDAV ? DyPublishDAV : DyPublishNetSpace; }
// "WebDAV" or "NetSpace", as log lines name them.
inline QString publishingTypeName(DyPublishingType type) { return type == DyPublishDAV ? QStringLiteral("WebDAV") : QStringLiteral("NetSpace"); }

// Transaction types and the keys of the dictionaries that cross the network
// plug-ins and the application.
inline const QString DyDAVLock = QStringLiteral("DAVLock");
inline const QString DyDAVGet = QStringLiteral("DAVGet");
inline const QString DyDAVPut = QStringLiteral("DAVPut");
inline const QString DyDAVUnlock = QStringLiteral("DAVUnlock");
inline const QString DyUnknownTransactionType = QStringLiteral("UnknownTransactionType");
inline const QString DyHTTPStatusCodeKey = QStringLiteral("HTTPStatusCode");
inline const QString DyTransactionTypeKey = QStringLiteral("TransactionType");
inline const QString DyTransactionResultKey = QStringLiteral("TransactionResult");
inline const QString DyRequestContentLengthKey = QStringLiteral("RequestContentLength");
inline const QString DyRequestPutLengthKey = QStringLiteral("RequestPutLength");
inline const QString DyLockDurationKey = QStringLiteral("LockDuration");

// An object the network plug-ins call back: a download delegate, an upload
// delegate, or something else (which then hears nothing).
class DyPlugInDelegate {
public:
    virtual ~DyPlugInDelegate() = default;
};

// What an upload delegate is handed: the name "DyUploadNotification", the
// reporting DAV implementation and the user info. It is a direct call, never
// posted to a notification centre.
struct DyUploadNotification {
    QString name = QStringLiteral("DyUploadNotification");
    const DyDAVImplementation* sender = nullptr;
    QVariantMap userInfo;

    // A finished transaction: its status and type, and its result when it has
    // one (no "TransactionResult" key otherwise).
    static DyUploadNotification completion(const DyDAVImplementation* sender, int status, const QString& type,
                                           const QVariant& result = QVariant())
    {
        DyUploadNotification n;
        n.sender = sender;
        n.userInfo.insert(DyHTTPStatusCodeKey, status);
        n.userInfo.insert(DyTransactionTypeKey, type.isEmpty() ? DyUnknownTransactionType : type);
        if (result.isValid())
            n.userInfo.insert(DyTransactionResultKey, result);
        return n;
    }
};

// The publishing controller's side of an asynchronous publishing
// transaction; called on the main thread.
class DyUploadDelegate : public virtual DyPlugInDelegate {
public:
    virtual void requestCompletionNotification(const DyUploadNotification& notification) = 0;
    virtual void requestPutDataNotification(const DyUploadNotification&) {}
    virtual void acceptingHeadersNotification(const DyUploadNotification&) {}
    // The login for a server's challenge; nothing when there is none.
    virtual std::optional<platform::URLCredential> credentialForURL(const QUrl&, const QString& realm) { return std::nullopt; }
};
