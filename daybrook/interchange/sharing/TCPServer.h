#pragma once

#include "platform/core/Object.h"
#include "platform/core/ServiceDiscovery.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class TCPServer;

// The object a TCP server hands its connections to. Only a delegate that is
// also a TCPServerConnectionDelegate receives them; otherwise each accepted
// connection is closed at once.
class TCPServerDelegate {
public:
    virtual ~TCPServerDelegate() = default;
};

class TCPServerConnectionDelegate : public virtual TCPServerDelegate {
public:
    // Takes the accepted connection (a socket on the main loop).
    virtual void TCPServerDidReceiveConnection(TCPServer& server, const QHostAddress& peer, std::unique_ptr<QTcpSocket> connection) = 0;
};

// A TCP listening server on one port over IPv4 and IPv6 (the IPv6 socket
// IPv6-only, so both bind on Linux), on the main loop. Without IPv6 on the
// system it listens on IPv4 alone and logs. Given addresses, it listens on
// those alone. The port can be reserved before listening (bound, nobody
// accepted), so that it can be announced first. With a type it also makes,
// but does not publish, the service-discovery record of itself.
class TCPServer : public platform::Object {
public:
    // Error domain "TCPServerErrorDomain" and its codes.
    static inline const QString ErrorDomain = QStringLiteral("TCPServerErrorDomain");
    enum ErrorCode { NoError = 0, IPv4BindFailed = 1, IPv6BindFailed = 2, NoSocketsAvailable = 3 };

    TCPServer();
    ~TCPServer() override;
    QString className() const override { return QStringLiteral("TCPServer"); }

    TCPServerDelegate* delegate() const { return m_delegate; }
    // Not owned; must outlive the server's use of it.
    void setDelegate(TCPServerDelegate* delegate) { m_delegate = delegate; }
    const QString& domain() const { return m_domain; }
    void setDomain(const QString& domain) { m_domain = domain; }
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    // The port to listen on; 0 lets the system choose, and after a start it is
    // the port in use.
    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    // The record made by the last start (with a type), or nothing.
    const std::optional<platform::ServiceDiscovery::Service>& service() const { return m_service; }
    bool isListeningOnIPv6() const;
    bool isListening() const;
    // The addresses to listen on; none: every address of both families.
    const QList<QHostAddress>& addresses() const { return m_addresses; }
    void setAddresses(const QList<QHostAddress>& addresses) { m_addresses = addresses; }

    // Binds the port (a system-chosen one for 0) without listening, until
    // the server goes; true when it is held. Starting later listens on it.
    bool reservePort();

    // True when listening; else *error (when given) holds the code and the
    // server has no sockets.
    bool start(ErrorCode* error = nullptr);
    bool stop();

private:
    void accept(QTcpServer& listener);
    bool listenOnAddresses(ErrorCode* error);
    void makeService();

    TCPServerDelegate* m_delegate = nullptr;
    QString m_domain, m_name, m_type;
    quint16 m_port = 0;
    QList<QHostAddress> m_addresses;
    std::unique_ptr<QTcpServer> m_ipv4, m_ipv6;
    // The listeners given addresses.
    std::vector<std::unique_ptr<QTcpServer>> m_listeners;
    int m_reservation = -1;
    std::optional<platform::ServiceDiscovery::Service> m_service;
};
