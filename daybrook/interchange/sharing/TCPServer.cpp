/*
 * Listens for TCP connections over IPv4 and IPv6 on one port number and hands each accepted socket
 * to the delegate. A start drops the previous listeners, then opens either the two wildcard
 * listeners or one listener per given address, and ends by making the service record. The paths
 * share m_port: a reservation or a first successful listen writes the system's choice back into
 * it, so later binds ask for the same number. A reservation, when wanted, has to come before the
 * start, and it survives stop().
 */
#include "daybrook/interchange/sharing/TCPServer.h"

#include "platform/core/Log.h"

#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

TCPServer::TCPServer() = default;

TCPServer::~TCPServer()
{
    stop();
    if (m_reservation >= 0)
        ::close(m_reservation);
}

bool TCPServer::isListeningOnIPv6() const
{
    if (m_ipv6 && m_ipv6->isListening())
        return true;
    return std::any_of(m_listeners.begin(), m_listeners.end(), [](const auto& listener) {
        return listener->serverAddress().protocol() == QAbstractSocket::IPv6Protocol;
    });
}

// m_ipv4 is set only after a successful wildcard start, because a failed one resets it;
// m_listeners covers the start on given addresses.
bool TCPServer::isListening() const { return m_ipv4 || !m_listeners.empty(); }

bool TCPServer::reservePort()
{
    if (m_reservation >= 0)
        return true;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Reusable, as the listeners are, so that they can bind beside it.
    const int on = 1;
    // Zeroed, so the bind takes the IPv4 wildcard address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    socklen_t size = sizeof address;
    // The order matters: the reuse option must be set before the bind, and only a bound socket can
    // tell its port. With m_port 0 the system might pick 40123, which getsockname writes into
    // address.
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        // Logged before the close, which could overwrite errno.
        platform::log(QStringLiteral("TCPServer: cannot reserve a port: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        ::close(fd);
        return false;
    }
    m_reservation = fd;
    m_port = ntohs(address.sin_port);
    return true;
}

bool TCPServer::start(ErrorCode* error)
{
    stop();
    auto fail = [&](ErrorCode code) {
        m_ipv4.reset();
        m_ipv6.reset();
        if (error)
            *error = code;
        return false;
    };
    if (!m_addresses.isEmpty())
        return listenOnAddresses(error);
    m_ipv4 = std::make_unique<QTcpServer>();
    m_ipv6 = std::make_unique<QTcpServer>();
    if (!m_ipv4->listen(QHostAddress::AnyIPv4, m_port))
        return fail(m_ipv4->serverError() == QAbstractSocket::UnsupportedSocketOperationError ? NoSocketsAvailable : IPv4BindFailed);
    // Stored before the IPv6 listen, so that a port chosen for 0 is requested there too instead of
    // a second, different one.
    m_port = m_ipv4->serverPort();
    if (!m_ipv6->listen(QHostAddress::AnyIPv6, m_port)) {
        const auto reason = m_ipv6->serverError();
        if (reason != QAbstractSocket::UnsupportedSocketOperationError && reason != QAbstractSocket::SocketAddressNotAvailableError)
            return fail(IPv6BindFailed);
        platform::log(QStringLiteral("TCPServer: no IPv6 here (%1); listening on IPv4 port %2 alone").arg(m_ipv6->errorString()).arg(m_port));
        m_ipv6.reset();
    }
    for (QTcpServer* listener : {m_ipv4.get(), m_ipv6.get()})
        if (listener)
            QObject::connect(listener, &QTcpServer::newConnection, listener, [this, listener] { accept(*listener); });
    if (error)
        *error = NoError;
    makeService();
    return true;
}

// Every given address on one port; an address the system does not have
// (IPv6 loopback without IPv6, an address just gone) is left out with a log
// line. Any other failure, or no address at all, fails the start.
bool TCPServer::listenOnAddresses(ErrorCode* error)
{
    ErrorCode code = NoError;
    for (const QHostAddress& address : m_addresses) {
        auto listener = std::make_unique<QTcpServer>();
        if (listener->listen(address, m_port)) {
            m_port = listener->serverPort();
            QTcpServer* raw = listener.get();
            QObject::connect(raw, &QTcpServer::newConnection, raw, [this, raw] { accept(*raw); });
            m_listeners.push_back(std::move(listener));
            continue;
        }
        // Provisional: the break below keeps this code and fails the start, while an address the
        // system lacks sets it back to NoError.
        code = address.protocol() == QAbstractSocket::IPv6Protocol ? IPv6BindFailed : IPv4BindFailed;
        const auto reason = listener->serverError();
        if (reason != QAbstractSocket::UnsupportedSocketOperationError && reason != QAbstractSocket::SocketAddressNotAvailableError)
            break;
        platform::log(QStringLiteral("TCPServer: not listening on %1: %2").arg(address.toString(), listener->errorString()));
        code = NoError;
    }
    if (code == NoError && m_listeners.empty())
        code = NoSocketsAvailable;
    if (error)
        *error = code;
    if (code != NoError) {
        m_listeners.clear();
        return false;
    }
    makeService();
    return true;
}

void TCPServer::makeService()
{
    if (!m_type.isEmpty()) {
        QString name = m_name;
        if (name.isEmpty()) {
            name = QHostInfo::localHostName();
            // "desk.local" becomes "desk"; the suffix is six characters long.
            if (name.endsWith(QStringLiteral(".local")))
                name.chop(6);
        }
        m_service = platform::ServiceDiscovery::Service{name, m_type, m_domain};
    }
}

bool TCPServer::stop()
{
    // The reservation and m_port stay, so the next start asks for the same port.
    m_service.reset();
    m_ipv4.reset();
    m_ipv6.reset();
    m_listeners.clear();
    return true;
}

void TCPServer::accept(QTcpServer& listener)
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = listener.nextPendingConnection()) {
        std::unique_ptr<QTcpSocket> connection(socket);
        // The listener is the socket's parent and would delete it too; from here the unique_ptr
        // alone owns it.
        connection->setParent(nullptr);
        auto* delegate = dynamic_cast<TCPServerConnectionDelegate*>(m_delegate);
        if (!delegate) {
            connection->abort();
            continue;
        }
        // Read before the call, since the order in which arguments are evaluated is unspecified
        // and the move could empty the pointer first.
        const QHostAddress peer = connection->peerAddress();
        delegate->TCPServerDidReceiveConnection(*this, peer, std::move(connection));
    }
}
