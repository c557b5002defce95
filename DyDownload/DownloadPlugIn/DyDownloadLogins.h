#pragma once

#include "platform/core/URLCredential.h"

#include <QString>
#include <QUrl>
#include <optional>

// The logins downloads use, per server (scheme, host and port) and realm:
// those given in this session live in memory; those the user chose to
// remember also go to the Secret Service (or stay in memory where there is
// none). Never written to a file or a log.
namespace DyDownloadLogins {

std::optional<platform::URLCredential> loginFor(const QUrl& url, const QString& realm);
void rememberLogin(const QUrl& url, const QString& realm, const platform::URLCredential& credential);

} // namespace DyDownloadLogins
