#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <functional>
#include <memory>

// A small HTTP/1.0 server on 127.0.0.1 (an ephemeral port) for tests: one
// thread, one connection at a time, answers from a handler. The connection is
// closed after each answer.
class LoopbackHTTPServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path; // with the query
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };
    struct Answer {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        int delayMilliseconds = 0; // before anything is sent
        // The body sent a byte at a time with this pause before each (0: at once).
        int trickleMilliseconds = 0;
    };
    using Handler = std::function<Answer(const Request&)>;

    explicit LoopbackHTTPServer(Handler handler);
    ~LoopbackHTTPServer();

    int port() const;
    QByteArray url(const QByteArray& path) const; // "http://127.0.0.1:<port><path>"
    int requestCount() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
