#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

// Blocking HTTP(S) transfers over libcurl. Every transfer has a connect and a
// total timeout, so a call never waits without bound (callers on the main
// thread keep them short or hand the call to a worker). Only http and https
// are spoken, redirects included; the body is capped so a peer cannot fill
// the memory.
namespace HTTPClient {

struct Request {
    QUrl url;
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int connectTimeoutSeconds = 15;
    int timeoutSeconds = 60;
    int maxRedirects = 5;
    qint64 maxBodyBytes = qint64(256) * 1024 * 1024;
    QString userAgent; // empty: "daybrook"
    // Ends a transfer that receives nothing for this long (0: no such limit).
    int idleTimeoutSeconds = 0;
    // A login, offered when the server asks for one (Basic or Digest) and
    // only to the request's own host; it never appears in a log line.
    QString user;
    QString password;
    // Called on the transfer's thread for each redirect that is followed.
    std::function<void(const QUrl& from, const QUrl& to)> willRedirect;
    // Called on the transfer's thread while the body is sent: bytes sent so
    // far of the whole body.
    std::function<void(qint64 sent, qint64 total)> didSendBodyData;
};

struct Response {
    int status = 0;          // HTTP status; 0 when no answer came
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QUrl finalURL;           // after redirects
    QString error;           // empty when the transfer completed

    bool completed() const { return error.isEmpty(); }
    bool succeeded() const { return completed() && status >= 200 && status < 300; }
    QByteArray header(const QByteArray& name) const;
    // The realm of the server's login request ("WWW-Authenticate"); a null
    // QString when it asked for none.
    QString realm() const;
};

// Whether the text may stand in a request's header line as it is: no
// control character but the tab (a carriage return or a line feed would
// end the line and begin a header of their own).
bool isHeaderText(QByteArrayView text);

// Whether a URI taken from an answer (a redirect's location, a lock token)
// may go back into a request as it stands: header text without a blank, and
// none of the characters a URI never holds unescaped (< > " { } | \ ^ `),
// so that it can neither end its header nor leave the "<...>" a coded URL
// puts it in. Characters past ASCII pass (a server may send an IRI).
bool isURIText(QByteArrayView text);

// A request whose header names or values are no header text, or whose user
// agent is none, is not sent: its answer carries the error.
Response perform(const Request& request);

// GET with the given total timeout.
Response get(const QUrl& url, int timeoutSeconds = 60);

} // namespace HTTPClient
} // namespace platform
