#pragma once

#include "daybrook/model/DyDAVImplementation.h"

#include "platform/core/URLCredential.h"

#include <QHash>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

// Entry keys of the session store.
inline const QString DySessionStatusKey = QStringLiteral("Status");
inline const QString DySessionKey = QStringLiteral("Session");
inline const QString DySessionCredentialKey = QStringLiteral("Credential");
inline const QString DySessionDelegateKey = QStringLiteral("Delegate");
inline const QString DySendNotificationKey = QStringLiteral("SendNotification");
inline const QString DyLockTokenKey = QStringLiteral("LockToken");

// One entry per server URL the application has talked to: the URL's server
// session, the credential and upload delegate last used for it, and the state
// of its last transaction. Keyed by the URL's whole text, so two spellings
// of one resource are two entries. Entries are replaced, never changed in
// place: a dictionary handed out earlier is a snapshot later updates do not
// touch. One store per process (the network plug-ins link this library);
// entries live as long as the process. Main thread only.
class DySessionStore {
public:
    static DySessionStore& sharedSessionStore();

    // The URL's entry, or nothing.
    std::optional<QVariantMap> sessionDictForURL(const QUrl& url) const;
    // The entry's "Session", or nothing.
    DyServerSessionRef sessionForURL(const QUrl& url) const;
    // With an entry: a copy in which each given value (not nothing) replaces
    // "Session", "Credential" or "Delegate", stored and answered. Without
    // one and with create: a new entry of "Status" = "Created" and the given
    // values. Otherwise nothing, and nothing is stored.
    std::optional<QVariantMap> sessionDictForURL(const QUrl& url, const DyServerSessionRef& session,
                                                 const std::optional<platform::URLCredential>& credential,
                                                 DyPlugInDelegate* delegate, bool create = true);
    // With an entry: a copy with the key set to the value (an invalid value
    // removes the key) replaces it. Without one nothing happens.
    std::optional<QVariantMap> sessionDictForURLSetValue(const QUrl& url, const QVariant& value, const QString& key);
    // With an entry: a copy of userInfo replaces it. Without one and with
    // create: a copy of userInfo, or {"Status": "Created"} for nothing.
    std::optional<QVariantMap> sessionDictForURLUserInfo(const QUrl& url, const std::optional<QVariantMap>& userInfo, bool create);

    int count() const { return int(m_entries.size()); }

    // Typed readers of an entry's values.
    static DyServerSessionRef session(const QVariantMap& entry);
    static std::optional<platform::URLCredential> credential(const QVariantMap& entry);
    static DyPlugInDelegate* delegate(const QVariantMap& entry);

private:
    DySessionStore() = default;
    QHash<QString, QVariantMap> m_entries;
};
