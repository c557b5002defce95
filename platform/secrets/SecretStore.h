#pragma once

#include <QString>
#include <optional>

namespace platform {

// Passwords kept for the user, each under a service text and an account
// (user name). They live in the Secret Service of the session (libsecret:
// GNOME Keyring, KWallet ...), in its default collection. Where there is
// none (no session bus, no provider, the collection locked) a password lives
// in this process's memory for the rest of the session only: never in a
// file, a log line or a message. Nothing here shows a prompt.
namespace SecretStore {

enum class Status {
    Success = 0,
    DuplicateItem, // addPassword: the service and account have a password already
    NotFound,
    Failed,
};

struct Secret {
    QString account;
    QString password;
};

// Adds a password; one already kept for the service and account is left
// as it is (DuplicateItem).
Status addPassword(const QString& service, const QString& account, const QString& password);
// Adds the password or replaces the one kept for the service and account.
Status setPassword(const QString& service, const QString& account, const QString& password);
// The password of the service and account; a null account matches any.
std::optional<Secret> findPassword(const QString& service, const QString& account = QString());
Status removePassword(const QString& service, const QString& account);

// Whether passwords reach the Secret Service now (false: memory only).
bool isPersistent();

} // namespace SecretStore
} // namespace platform
