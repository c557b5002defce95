/*
 * Looks up and keeps logins under one text key built from the server and realm. A lookup tries the
 * in-memory map first and turns to the secret store only on a miss. Storing writes the map every
 * time and the secret store only for permanent credentials.
 */
#include "DyDownload/DownloadPlugIn/DyDownloadLogins.h"

#include "platform/secrets/SecretStore.h"

#include <QHash>

namespace DyDownloadLogins {

namespace {

// The Secret Service item's service text: "daybrook Web Access : <server> (<realm>)".
QString serviceFor(const QUrl& url, const QString& realm)
{
    const QString server = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                               .toString(QUrl::FullyEncoded);
    const int port = url.port(url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80);
    QUrl origin(server);
    origin.setPort(port);
    return QStringLiteral("daybrook Web Access : %1 (%2)").arg(origin.toString(QUrl::FullyEncoded), realm);
}

QHash<QString, platform::URLCredential>& sessionLogins()
{
    static auto* logins = new QHash<QString, platform::URLCredential>; // kept for the session
    return *logins;
}

} // namespace

std::optional<platform::URLCredential> loginFor(const QUrl& url, const QString& realm)
{
    const QString service = serviceFor(url, realm);
    if (const auto i = sessionLogins().constFind(service); i != sessionLogins().cend())
        return *i;
    // The user name comes back from the item's account, since the key holds only server and realm.
    // The result is not copied into the session map.
    if (const auto secret = platform::SecretStore::findPassword(service))
        return platform::URLCredential(secret->account, secret->password, platform::URLCredential::Permanent);
    return std::nullopt;
}

void rememberLogin(const QUrl& url, const QString& realm, const platform::URLCredential& credential)
{
    const QString service = serviceFor(url, realm);
    // An insert replaces an earlier login under the same key, so a corrected password takes effect
    // at once.
    sessionLogins().insert(service, credential);
    if (credential.persistence() == platform::URLCredential::Permanent)
        platform::SecretStore::setPassword(service, credential.user(), credential.password());
}

} // namespace DyDownloadLogins
