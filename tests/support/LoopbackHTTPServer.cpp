/*
 * Serves HTTP on a loopback port, answering with whatever the handler returns. The constructor
 * opens the listener and starts one thread, where serve() accepts a connection, lets answer() read
 * one request and reply, and closes it. Connections are therefore handled one after another, and a
 * slow answer holds up the next. The handler runs on that thread, so data it shares with the test
 * needs its own protection.
 */
#include "LoopbackHTTPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

// The handler, listener and port are set before the thread starts and not changed while it runs;
// the two atomics are what both threads touch during that time.
struct LoopbackHTTPServer::Private {
    Handler handler;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    std::thread thread;

    void serve();
    void answer(int connection);
};

namespace {

// Appends what the peer sends next; false when it is silent for 5 s, closes, or sends too much.
bool readMore(int connection, QByteArray& data)
{
    char buffer[4096];
    pollfd p{connection, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0)
        return false;
    const ssize_t n = ::read(connection, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    data.append(buffer, n);
    // 1 << 24 is 16777216 bytes, the most that one buffer may hold.
    return data.size() <= 1 << 24;
}

// Collects bytes up to the blank line, then as much body as Content-Length announces; without that
// header it waits for no body. On false the connection is closed without an answer and not
// counted.
bool readRequest(int connection, LoopbackHTTPServer::Request& request)
{
    QByteArray data;
    qsizetype headerEnd = -1;
    while (headerEnd < 0) {
        if (!readMore(connection, data))
            return false;
        headerEnd = data.indexOf("\r\n\r\n");
    }
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed(), value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // Skips the four bytes of the blank line; the last read may already have brought part of the
    // body.
    request.body = data.mid(headerEnd + 4);
    while (request.body.size() < length)
        if (!readMore(connection, request.body))
            return false;
    return true;
}

// Loops because send() may take only part of the bytes. MSG_NOSIGNAL turns a peer that has gone
// into an error, where SIGPIPE would end the test process.
void writeAll(int connection, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(connection, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

} // namespace

void LoopbackHTTPServer::Private::answer(int connection)
{
    Request request;
    if (!readRequest(connection, request))
        return;
    // Counted before the handler runs, so requestCount() includes a request whose answer is still
    // delayed.
    ++requests;
    const Answer a = handler(request);
    if (a.delayMilliseconds > 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(a.delayMilliseconds);
        // Sleeps in 10 ms slices so that the destructor need not sit out a long delay.
        while (!stopping && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QByteArray out = "HTTP/1.0 " + QByteArray::number(a.status) + " Status\r\n";
    bool hasLength = false;
    for (const auto& h : a.headers) {
        out += h.first + ": " + h.second + "\r\n";
        hasLength = hasLength || h.first.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    // A length given by the handler stands, even when it differs from the body's size.
    if (!hasLength)
        out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (a.trickleMilliseconds <= 0) {
        writeAll(connection, out + a.body);
        return;
    }
    writeAll(connection, out);
    // Sends one byte per interval after the headers went out at once: 100 bytes at 20 ms take
    // about 2 s.
    for (qsizetype i = 0; i < a.body.size() && !stopping; ++i) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(a.trickleMilliseconds);
        while (!stopping && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (::send(connection, a.body.constData() + i, 1, MSG_NOSIGNAL) != 1)
            return;
    }
}

void LoopbackHTTPServer::Private::serve()
{
    while (!stopping) {
        pollfd p{listener, POLLIN, 0};
        // The 50 ms limit brings the loop back to check stopping when nobody connects.
        if (poll(&p, 1, 50) <= 0)
            continue;
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        answer(connection);
        ::shutdown(connection, SHUT_RDWR);
        ::close(connection);
    }
}

LoopbackHTTPServer::LoopbackHTTPServer(Handler handler) : d(std::make_unique<Private>())
{
    d->handler = std::move(handler);
    d->listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(d->listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname() then tells which one. If bind or listen fails,
    // port() stays 0.
    address.sin_port = 0;
    if (::bind(d->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(d->listener, 16) == 0) {
        socklen_t size = sizeof address;
        ::getsockname(d->listener, reinterpret_cast<sockaddr*>(&address), &size);
        d->port = ntohs(address.sin_port);
    }
    // Started last, since serve() uses the listener and the handler at once.
    d->thread = std::thread([this] { d->serve(); });
}

LoopbackHTTPServer::~LoopbackHTTPServer()
{
    // The order matters: the flag ends the loop, join waits for the answer in progress, and only
    // then is the listener closed, which the thread polls until it ends.
    d->stopping = true;
    d->thread.join();
    ::close(d->listener);
}

int LoopbackHTTPServer::port() const { return d->port; }

QByteArray LoopbackHTTPServer::url(const QByteArray& path) const
{
    return "http://127.0.0.1:" + QByteArray::number(d->port) + path;
}

int LoopbackHTTPServer::requestCount() const { return d->requests; }
