#pragma once

#include "platform/core/HTTPClient.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace platform {

// The WebDAV requests (RFC 4918) over HTTPClient, and the reading of their
// answers. Answers are read by namespace, so a server may use any prefix for
// "DAV:"; a body that is not well-formed reads as nothing.
namespace WebDAV {

// LOCK: an exclusive write lock for timeoutSeconds (Depth 0). With a token,
// the lock of that token is refreshed instead (no body; If header).
HTTPClient::Request lockRequest(const QUrl& url, int timeoutSeconds, const QString& token = QString());
// UNLOCK with the Lock-Token header.
HTTPClient::Request unlockRequest(const QUrl& url, const QString& token);
// PROPFIND of the resource itself (Depth 0).
HTTPClient::Request propfindRequest(const QUrl& url);
// MKCOL of one collection.
HTTPClient::Request mkcolRequest(const QUrl& url);
// GET.
HTTPClient::Request getRequest(const QUrl& url);
// PUT of the bytes; with a token, the If header names the lock it is sent under.
HTTPClient::Request putRequest(const QUrl& url, const QByteArray& data, const QString& contentType, const QString& token = QString());

// The "If" header naming a lock token: "(<token>)".
QByteArray ifHeader(const QString& token);

struct GrantedLock {
    QString token;           // "opaquelocktoken:…"
    std::optional<int> timeoutSeconds; // nothing for "Infinite" or none given
};
// The lock a LOCK answer grants: the Lock-Token header's token, else the
// first active lock's token in the body; nothing when neither names one.
// The token goes back to the server in If and Lock-Token headers, so only
// a coded URL's absolute URI is one (isLockToken); an answer naming
// another grants nothing, and `refused` (when given) tells why.
std::optional<GrantedLock> grantedLock(const HTTPClient::Response& response, QString* refused = nullptr);

// Whether the text is an absolute URI as a coded URL ("<" URI ">") holds
// it: a scheme, ":", and only the characters of a URI (no control
// character, no blank, none of < > " { } | \ ^ `).
bool isLockToken(QStringView text);

// "Second-600" -> 600; nothing for "Infinite" or text that is no timeout.
std::optional<int> parseTimeout(const QString& text);

} // namespace WebDAV
} // namespace platform
