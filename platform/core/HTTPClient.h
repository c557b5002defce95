#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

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
};

Response perform(const Request& request);

// GET with the given total timeout.
Response get(const QUrl& url, int timeoutSeconds = 60);

} // namespace HTTPClient
} // namespace platform
