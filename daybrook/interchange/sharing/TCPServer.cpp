#include "daybrook/interchange/sharing/TCPServer.h"

#include "platform/core/Log.h"

#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>

TCPServer::TCPServer() = default;

TCPServer::~TCPServer() { stop(); }

bool TCPServer::isListeningOnIPv6() const { return m_ipv6 && m_ipv6->isListening(); }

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
    m_ipv4 = std::make_unique<QTcpServer>();
    m_ipv6 = std::make_unique<QTcpServer>();
    if (!m_ipv4->listen(QHostAddress::AnyIPv4, m_port))
        return fail(m_ipv4->serverError() == QAbstractSocket::UnsupportedSocketOperationError ? NoSocketsAvailable : IPv4BindFailed);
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
    if (!m_type.isEmpty()) {
        QString name = m_name;
        if (name.isEmpty()) {
            name = QHostInfo::localHostName();
            if (name.endsWith(QStringLiteral(".local")))
                name.chop(6);
        }
        m_service = platform::ServiceDiscovery::Service{name, m_type, m_domain};
    }
    return true;
}

bool TCPServer::stop()
{
    m_service.reset();
    m_ipv4.reset();
    m_ipv6.reset();
    return true;
}

void TCPServer::accept(QTcpServer& listener)
{
    while (QTcpSocket* socket = listener.nextPendingConnection()) {
        std::unique_ptr<QTcpSocket> connection(socket);
        connection->setParent(nullptr);
        auto* delegate = dynamic_cast<TCPServerConnectionDelegate*>(m_delegate);
        if (!delegate) {
            connection->abort();
            continue;
        }
        const QHostAddress peer = connection->peerAddress();
        delegate->TCPServerDidReceiveConnection(*this, peer, std::move(connection));
    }
}
