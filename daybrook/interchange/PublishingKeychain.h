#pragma once

#include "platform/secrets/SecretStore.h"

#include <QString>

// Logins of publishing folders in the Secret Service: one entry per folder
// address and user name, whose service is "daybrook DAV Access : <folder
// address>" (percent escapes removed) and whose account is the user name.
// Where no Secret Service keeps them, they last for the session in memory
// only (SecretStore). Passwords go nowhere else: no log line, no message,
// no setting.
namespace PublishingKeychain {

using Status = platform::SecretStore::Status;

// The service text of a folder address (its percent escapes are removed).
QString serviceName(const QString& folderAddress);

// Stores the password for the service and account. An entry already kept
// for them is replaced, so a password changed in the publishing sheet is
// the one used from then on.
Status AddPasswordKeychain(const QString& serviceName, const QString& account, const QString& password);
// Looks the password up; *password is a null text unless it was found.
Status GetPasswordKeychain(const QString& serviceName, const QString& account, QString* password);

} // namespace PublishingKeychain
