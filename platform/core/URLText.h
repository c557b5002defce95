#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace platform {

// URLs from text, in one form. "Nothing" is an invalid (empty) QUrl: test
// with isValid().
namespace URLText {

// A URL from text, strictly: text that is not a well-formed URL with a
// scheme gives nothing (no trimming, no guessing; "http://" without a host is
// not a URL). File URLs come back in the normal form of normalizedFileURL.
QUrl urlWithString(const QString& text);
// A reference (absolute, or relative such as "../b.ics" or "?x=1") resolved
// against base; nothing when the reference is malformed or base is not a URL.
QUrl urlWithString(const QString& text, const QUrl& base);

// The file URL of a path: made absolute against the current folder, with
// "." and ".." taken out, repeated and trailing slashes dropped:
// "file:///path", "file:///" for the root. Nothing for an empty path.
QUrl fileURLWithPath(const QString& path);
// A "file:" URL in the normal form of fileURLWithPath ("file://localhost/x/"
// becomes "file:///x"); any other URL unchanged.
QUrl normalizedFileURL(const QUrl& url);

// The URL as text without its user name and password, for logs and messages.
QString stringWithoutUserInfo(const QUrl& url);
// The same for text that may not even parse as a URL, and for every URL
// in a longer text (a log line, a message).
QString stringWithoutUserInfo(const QString& text);
// An editable field shows a URL without its user information; its edited
// text gets back the user name and password of the URL it was shown for
// while it still names the same server (scheme, host and port) and gives
// none of its own. Anything else is kept as typed.
QString stringRestoringUserInfo(const QString& edited, const QString& shownFor);

// One query value (or name) percent-escaped on its own: everything but
// letters, digits and "-._~" is escaped, "&", "=", "+" and "#" included.
QString percentEscapedQueryValue(const QString& value);
// "name=value&name=value", each part escaped on its own.
using QueryItems = QList<QPair<QString, QString>>;
QString queryString(const QueryItems& items);
// The URL with its query replaced by the items.
QUrl urlWithQueryItems(const QUrl& url, const QueryItems& items);

} // namespace URLText
} // namespace platform
