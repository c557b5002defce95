/*
 * Looks up and updates dictionaries in one hash, with the encoded URL text as the key. The
 * updating calls treat an existing entry differently: one merges in typed values, one sets or
 * removes a single key, one swaps the whole map. The static readers turn the untyped values of
 * such a map back into their types, and sessionForURL chains a lookup with one of them.
 */
#include "DyDownload/SessionStore/DySessionStore.h"

namespace {

// Lookups and inserts both take their key from here, so they agree on the spelling; a blank in the
// path is keyed as %20.
QString keyFor(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

} // namespace

DySessionStore& DySessionStore::sharedSessionStore()
{
    static auto* store = new DySessionStore; // kept until the process ends
    return *store;
}

std::optional<QVariantMap> DySessionStore::sessionDictForURL(const QUrl& url) const
{
    const auto i = m_entries.constFind(keyFor(url));
    if (i == m_entries.cend())
        return std::nullopt;
    return *i;
}

DyServerSessionRef DySessionStore::sessionForURL(const QUrl& url) const
{
    const auto entry = sessionDictForURL(url);
    return entry ? session(*entry) : nullptr;
}

std::optional<QVariantMap> DySessionStore::sessionDictForURL(const QUrl& url, const DyServerSessionRef& session,
                                                             const std::optional<platform::URLCredential>& credential,
                                                             DyPlugInDelegate* delegate, bool create)
{
    const QString key = keyFor(url);
    QVariantMap entry;
    if (const auto i = m_entries.constFind(key); i != m_entries.cend())
        entry = *i;
    else if (create)
        entry.insert(DySessionStatusKey, QStringLiteral("Created"));
    else
        return std::nullopt;
    // A null argument leaves the stored value alone, so this call cannot clear one;
    // sessionDictForURLSetValue with an invalid value does that.
    if (session)
        entry.insert(DySessionKey, QVariant::fromValue(session));
    if (credential)
        entry.insert(DySessionCredentialKey, QVariant::fromValue(*credential));
    // Stored as a plain pointer: the entry does not keep the delegate alive, so the key has to be
    // taken out before the delegate goes away.
    if (delegate)
        entry.insert(DySessionDelegateKey, QVariant::fromValue(delegate));
    m_entries.insert(key, entry);
    return entry;
}

std::optional<QVariantMap> DySessionStore::sessionDictForURLSetValue(const QUrl& url, const QVariant& value, const QString& key)
{
    const auto i = m_entries.find(keyFor(url));
    if (i == m_entries.end())
        return std::nullopt;
    QVariantMap entry = *i;
    if (value.isValid())
        entry.insert(key, value);
    else
        entry.remove(key);
    *i = entry;
    return entry;
}

std::optional<QVariantMap> DySessionStore::sessionDictForURLUserInfo(const QUrl& url, const std::optional<QVariantMap>& userInfo, bool create)
{
    const QString key = keyFor(url);
    if (!m_entries.contains(key) && !create)
        return std::nullopt;
    // An existing entry is reset here even when userInfo is nothing: its session, credential and
    // delegate are dropped and only the status remains.
    const QVariantMap entry = userInfo ? *userInfo : QVariantMap{{DySessionStatusKey, QStringLiteral("Created")}};
    m_entries.insert(key, entry);
    return entry;
}

DyServerSessionRef DySessionStore::session(const QVariantMap& entry)
{
    return entry.value(DySessionKey).value<DyServerSessionRef>();
}

std::optional<platform::URLCredential> DySessionStore::credential(const QVariantMap& entry)
{
    const QVariant value = entry.value(DySessionCredentialKey);
    // A missing key gives an invalid variant, which does not convert; the test keeps "no
    // credential" apart from a default-constructed one.
    if (!value.canConvert<platform::URLCredential>())
        return std::nullopt;
    return value.value<platform::URLCredential>();
}

DyPlugInDelegate* DySessionStore::delegate(const QVariantMap& entry)
{
    return entry.value(DySessionDelegateKey).value<DyPlugInDelegate*>();
}
