/*
 * Keeps logins in SecretStore under a service text and an account. Storing and looking up must use
 * the same service text, which serviceName builds from the folder address.
 */
#include "daybrook/interchange/PublishingKeychain.h"

#include "DyXMLParser/StringDyXMLURLStringExtensions.h"

namespace PublishingKeychain {

QString serviceName(const QString& folderAddress)
{
    const QString address = StringDyXMLURLStringExtensions::unpercentEscapeString(folderAddress);
    // An address whose escapes do not read stays as it is written.
    return QStringLiteral("daybrook DAV Access : %1").arg(address.isNull() ? folderAddress : address);
}

Status AddPasswordKeychain(const QString& serviceName, const QString& account, const QString& password)
{
    return platform::SecretStore::setPassword(serviceName, account, password);
}

Status GetPasswordKeychain(const QString& serviceName, const QString& account, QString* password)
{
    const auto secret = platform::SecretStore::findPassword(serviceName, account);
    // Written on a miss too, so no earlier text in *password passes for a result; a null pointer
    // just asks whether an entry exists.
    if (password)
        *password = secret ? secret->password : QString();
    return secret ? Status::Success : Status::NotFound;
}

} // namespace PublishingKeychain
