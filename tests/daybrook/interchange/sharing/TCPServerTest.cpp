#include "daybrook/interchange/sharing/TCPServer.h"

#include "support/EventLoop.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

class Collector : public TCPServerConnectionDelegate {
public:
    std::vector<std::unique_ptr<QTcpSocket>> connections;
    std::vector<QHostAddress> peers;
    void TCPServerDidReceiveConnection(TCPServer&, const QHostAddress& peer, std::unique_ptr<QTcpSocket> connection) override
    {
        peers.push_back(peer);
        connections.push_back(std::move(connection));
    }
};

class Silent : public TCPServerDelegate {};

bool connectsTo(const QHostAddress& address, quint16 port, QTcpSocket& socket)
{
    socket.connectToHost(address, port);
    return runUntil([&] { return socket.state() == QAbstractSocket::ConnectedState || socket.state() == QAbstractSocket::UnconnectedState; })
           && socket.state() == QAbstractSocket::ConnectedState;
}

TEST(TCPServerTest, PortZeroGivesOneSystemChosenPortOnBothFamilies)
{
    TCPServer server;
    Collector collector;
    server.setDelegate(&collector);
    TCPServer::ErrorCode error = TCPServer::IPv4BindFailed;
    ASSERT_TRUE(server.start(&error));
    EXPECT_EQ(error, TCPServer::NoError);
    ASSERT_NE(server.port(), 0);
    EXPECT_FALSE(server.service()); // no type, no service

    QTcpSocket v4;
    ASSERT_TRUE(connectsTo(QHostAddress::LocalHost, server.port(), v4));
    ASSERT_TRUE(runUntil([&] { return collector.connections.size() == 1; }));
    EXPECT_EQ(collector.peers[0], QHostAddress(QHostAddress::LocalHost));
    if (server.isListeningOnIPv6()) {
        QTcpSocket v6;
        ASSERT_TRUE(connectsTo(QHostAddress::LocalHostIPv6, server.port(), v6));
        ASSERT_TRUE(runUntil([&] { return collector.connections.size() == 2; }));
        EXPECT_EQ(collector.peers[1], QHostAddress(QHostAddress::LocalHostIPv6));
    } else {
        std::cout << "[ NOTE ] no IPv6 on this system: the server listens on IPv4 alone\n";
    }

    // A second server cannot take the same port.
    TCPServer second;
    second.setPort(server.port());
    EXPECT_FALSE(second.start(&error));
    EXPECT_EQ(error, TCPServer::IPv4BindFailed);
    EXPECT_TRUE(server.stop());
}

TEST(TCPServerTest, ADelegateWithoutTheConnectionMethodLeavesTheConnectionClosed)
{
    TCPServer server;
    Silent silent;
    server.setDelegate(&silent);
    ASSERT_TRUE(server.start());
    QTcpSocket client;
    bool connected = false, closed = false;
    QObject::connect(&client, &QTcpSocket::connected, [&] { connected = true; });
    QObject::connect(&client, &QTcpSocket::disconnected, [&] { closed = true; });
    client.connectToHost(QHostAddress::LocalHost, server.port());
    EXPECT_TRUE(runUntil([&] { return closed; }));
    EXPECT_TRUE(connected);
}

TEST(TCPServerTest, ATypeMakesAnUnpublishedServiceNamedAfterTheHost)
{
    TCPServer server;
    server.setType(QStringLiteral("_test._tcp."));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(server.service());
    EXPECT_EQ(server.service()->type, QStringLiteral("_test._tcp."));
    EXPECT_FALSE(server.service()->name.isEmpty());
    EXPECT_FALSE(server.service()->name.endsWith(QStringLiteral(".local")));
    server.setName(QStringLiteral("Named"));
    ASSERT_TRUE(server.start());
    EXPECT_EQ(server.service()->name, QStringLiteral("Named"));
    server.stop();
    EXPECT_FALSE(server.service());
}

} // namespace
