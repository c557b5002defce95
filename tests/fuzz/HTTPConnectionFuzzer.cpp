// Any bytes as a server's whole answer over a real connection on
// 127.0.0.1, the way a download or a publishing transaction reads it: the
// server answers every request (redirects lead back to it) with the input as
// it stands, then closes. The transfer ends within its time limits, with an
// answer or an error, never holding more body than its limit.
#include <platform/core/HTTPClient.h>
#include <platform/core/Log.h>

#include <QByteArray>

#include <arpa/inet.h>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

constexpr qint64 kBodyLimit = 64 * 1024;

// One listening socket on 127.0.0.1 and a thread answering each connection
// with the current answer.
class RawServer {
public:
    RawServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listener, 16) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            std::fprintf(stderr, "no listening socket on 127.0.0.1\n");
            std::abort();
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    int port() const { return m_port; }
    void setAnswer(const QByteArray& answer)
    {
        std::lock_guard lock(m_mutex);
        m_answer = answer;
    }

private:
    void serve()
    {
        for (;;) {
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            QByteArray request;
            char buffer[4096];
            // The request's head, within a moment.
            while (!request.contains("\r\n\r\n") && request.size() < 65536) {
                pollfd p{connection, POLLIN, 0};
                if (::poll(&p, 1, 1000) <= 0)
                    break;
                const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, n);
            }
            QByteArray answer;
            {
                std::lock_guard lock(m_mutex);
                answer = m_answer;
            }
            qsizetype sent = 0;
            while (sent < answer.size()) {
                const ssize_t n = ::send(connection, answer.constData() + sent, size_t(answer.size() - sent), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
            ::shutdown(connection, SHUT_RDWR);
            ::close(connection);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    QByteArray m_answer;
    std::thread m_thread; // serves until the process ends
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (setLogSink([](const QString&) {}), true);
    (void)quiet;
    static RawServer* server = new RawServer; // lives as long as the process
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    server->setAnswer(input);

    // Without and with a login, so that the answer's requests for one are
    // read both ways.
    for (const bool withLogin : {false, true}) {
        HTTPClient::Request request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/calendar.ics").arg(server->port()));
        request.connectTimeoutSeconds = 2;
        request.timeoutSeconds = 3;
        request.idleTimeoutSeconds = 2;
        request.maxRedirects = 3;
        request.maxBodyBytes = kBodyLimit;
        if (withLogin) {
            request.user = QStringLiteral("ann");
            request.password = QStringLiteral("secret");
        }
        const auto started = std::chrono::steady_clock::now();
        const HTTPClient::Response response = HTTPClient::perform(request);
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(15)) {
            std::fprintf(stderr, "a transfer outlived its time limit\n");
            std::abort();
        }
        if (response.body.size() > kBodyLimit) {
            std::fprintf(stderr, "a body of %lld bytes past the limit\n", (long long)response.body.size());
            std::abort();
        }
        if (!response.completed() && response.error.isEmpty()) {
            std::fprintf(stderr, "a failed transfer without a reason\n");
            std::abort();
        }
        response.realm();
    }
    return 0;
}
