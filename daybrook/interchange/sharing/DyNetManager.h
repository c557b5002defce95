#pragma once

#include "daybrook/interchange/sharing/TCPServer.h"
#include "daybrook/model/DyNetManagerSupport.h"

#include "platform/core/Object.h"
#include "platform/core/ServiceDiscovery.h"

#include <QHostAddress>
#include <QList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <vector>

class DyCalendarStream;

namespace Sharing {

// The local-network change notices: every running copy publishes a service
// of the type "_daybrook._tcp." with a TCP listener (listening only while
// the service is on the network), browses for the others,
// and after storing a shared calendar sends each of them (itself included)
// one XML property-list dictionary per connection, closed by the sender. A
// received dictionary whose "publishingURL", "publicName" and "User" are
// texts posts "CalendarNeedsRefetch" (object the manager, the dictionary as
// user info); anything else posts nothing and logs one line. A message is at
// most 64 KiB; a silent peer is dropped after 10 s, and one that has not sent
// its message after three times that. At most kMaxConnections connections
// are held, at most kMaxConnectionsPerPeer of them from one address: any
// further one is closed as soon as it is accepted (one log line per peer
// until one of its connections ends), so no peer can use up the process's
// file descriptors. The names of a notice are cut to kMaxNameLength
// characters and a link longer than kMaxURLLength is refused, so a text
// from the network never costs more to show than a sane one. Sending never blocks: a
// service is resolved (5 s), connected and written within time limits, and
// a failing peer never stops the others. Main thread only.
class DyNetManager : public platform::Object, public ::DyNetManagerSupport, public TCPServerConnectionDelegate {
public:
    static inline const QString kServiceType = QStringLiteral("_daybrook._tcp.");
    static constexpr qint64 kMaxMessageBytes = 64 * 1024;
    static constexpr size_t kMaxConnections = 64;
    static constexpr size_t kMaxConnectionsPerPeer = 8;
    static constexpr qsizetype kMaxNameLength = 256;
    static constexpr qsizetype kMaxURLLength = 8192;

    // The program's manager: Avahi, the user's full name.
    static std::shared_ptr<DyNetManager> sharedManager();

    DyNetManager(std::shared_ptr<platform::ServiceDiscovery> discovery, const QString& userFullName);
    ~DyNetManager() override;
    QString className() const override { return QStringLiteral("DyNetManager"); }

    // Publishes and browses (creating what is missing). Connections are
    // accepted only while the service is published: on loopback and on the
    // addresses of the interfaces it is announced on. With a sharing
    // condition, it follows the condition instead: publishing and browsing
    // while it holds, nothing (no port held) while it does not.
    void startService();
    // What makes the service worth offering: asked at startService and again
    // each time the calendar tree changes ("CategoriesChanged"), so that no
    // port is open to the network while no calendar is shared. The program's
    // manager asks whether a calendar is published with shared editing.
    void setSharingCondition(std::function<bool()> isSharing);
    // Makes the listener (its port held, not yet listening), the service and
    // the browser, each when missing; false when no port can be held.
    bool createService(const QString& userName);
    // Stops publishing, listening and browsing (and following the sharing
    // condition); the list of found services stays.
    void stopService();
    // Gives up the listener and its port.
    void stopListening();
    bool isListening() const;
    // Where connections are taken while published.
    QList<QHostAddress> listeningAddresses() const;

    // ---- ::DyNetManagerSupport
    void sendDictionary(const QVariantMap& dictionary) override;
    void broadcastDictionary(const QVariantMap& dictionary, const platform::ServiceDiscovery::Service& service);

    // The services of the type found so far, this copy's own among them.
    const std::vector<platform::ServiceDiscovery::Service>& services() const { return m_services; }
    // The name this copy's service is published under; empty when it is not.
    QString publishedName() const;
    quint16 port() const { return m_server ? m_server->port() : 0; }
    const QString& userName() const { return m_userName; }

    // Time limits in milliseconds: resolving, connecting and writing one
    // message, and a silent peer.
    void setTimeLimits(int resolveMilliseconds, int sendMilliseconds, int silenceMilliseconds);

    // The connections held now (being read).
    size_t connectionCount() const { return m_streams.size(); }

    // The notice a received message holds: an XML property-list dictionary
    // whose "publishingURL", "publicName" and "User" are texts, the names cut
    // to kMaxNameLength; nothing for anything else (a link longer than
    // kMaxURLLength too), with the reason.
    static std::optional<QVariantMap> noticeOfMessage(const QByteArray& message, QString* reason = nullptr);

    // ---- TCPServerConnectionDelegate
    void TCPServerDidReceiveConnection(TCPServer& server, const QHostAddress& peer, std::unique_ptr<QTcpSocket> connection) override;

private:
    void publishService();
    void withdrawService();
    void followSharing();
    void listen();
    void stopAccepting(const QString& why);
    void deliver(const QByteArray& message, const platform::ServiceDiscovery::Address& address, const QString& serviceName);
    void calendarConnectionClosed(DyCalendarStream& stream, const QByteArray* message, const QString& failure);

    std::shared_ptr<platform::ServiceDiscovery> m_discovery;
    QString m_userName;
    std::unique_ptr<TCPServer> m_server;
    std::unique_ptr<platform::ServiceDiscovery::Publication> m_publication;
    // The interfaces the service is announced on (loopback aside).
    QList<int> m_interfaces;
    std::unique_ptr<platform::ServiceDiscovery::Browsing> m_browsing;
    std::vector<platform::ServiceDiscovery::Service> m_services;
    std::map<DyCalendarStream*, std::unique_ptr<DyCalendarStream>> m_streams;
    // Peers whose refused connection was logged; a peer leaves when one of
    // its connections ends.
    QList<QHostAddress> m_refusedPeers;
    std::function<bool()> m_isSharing;
    // Alive while the sharing condition is followed.
    std::shared_ptr<int> m_sharingObserver;
    int m_resolveMilliseconds = 5000;
    int m_sendMilliseconds = 5000;
    int m_silenceMilliseconds = 10000;
};

} // namespace Sharing
