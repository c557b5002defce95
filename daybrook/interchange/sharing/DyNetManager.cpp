/*
 * Announces the user's calendar service on the network, sends notices to the services found there
 * and receives theirs. startService ties the announcement to the sharing condition through
 * followSharing; publishService reserves a port and publishes, and the publication's callbacks
 * start and stop the accepting of connections. Outgoing notices are serialised, resolved and
 * delivered, one connection per service. Each incoming connection becomes a DyCalendarStream in
 * m_streams, whose message passes noticeOfMessage before it is posted as CalendarNeedsRefetch. The
 * callbacks hold weak pointers from shared_from_this, so a shared_ptr must own the manager.
 */
#include "daybrook/interchange/sharing/DyNetManager.h"

#include "daybrook/interchange/sharing/DyCalendarStream.h"
#include "daybrook/model/DyCalendarController.h"

#include "platform/core/AvahiServiceDiscovery.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserAccount.h"

#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace Sharing {

using platform::ServiceDiscovery;

namespace {

// The service's name: "Calendars from" and the user's full name (English
// until there are string tables).
QString serviceNameFor(const QString& user) { return QStringLiteral("%1 %2").arg(QStringLiteral("Calendars from"), user); }

QString describe(const ServiceDiscovery::Service& service) { return service.name; }

} // namespace

std::shared_ptr<DyNetManager> DyNetManager::sharedManager()
{
    static const std::shared_ptr<DyNetManager> shared = [] {
        auto made =
            std::make_shared<DyNetManager>(std::make_shared<platform::AvahiServiceDiscovery>(), platform::UserAccount::fullUserName());
        // Only this shared instance gets the condition by itself; a manager made directly
        // publishes as soon as it is started, unless setSharingCondition is called first.
        made->setSharingCondition(&DyCalendarController::hasSharedCalendar);
        return made;
    }();
    return shared;
}

DyNetManager::DyNetManager(std::shared_ptr<ServiceDiscovery> discovery, const QString& userFullName)
    : m_discovery(std::move(discovery)), m_userName(userFullName)
{
}

DyNetManager::~DyNetManager() = default;

// The silence limit also sets the time for a whole message, three times as long: 10000 allows a
// peer 30000 in all. Streams already running keep their old limits.
void DyNetManager::setTimeLimits(int resolveMilliseconds, int sendMilliseconds, int silenceMilliseconds)
{
    m_resolveMilliseconds = resolveMilliseconds;
    m_sendMilliseconds = sendMilliseconds;
    m_silenceMilliseconds = silenceMilliseconds;
}

QString DyNetManager::publishedName() const { return m_publication ? m_publication->name() : QString(); }

// ---- The service

void DyNetManager::setSharingCondition(std::function<bool()> isSharing) { m_isSharing = std::move(isSharing); }

// Without a condition the service is published at once. With one, the manager watches for category
// changes and checks the condition right away, as no change may come for a long time. Calling it
// again adds no second observer.
void DyNetManager::startService()
{
    if (!m_isSharing) {
        publishService();
        return;
    }
    if (!m_sharingObserver) {
        // The value means nothing: the object serves as the observer's identity at the
        // notification centre, and its presence tells followSharing that the service is started.
        m_sharingObserver = std::make_shared<int>(0);
        const std::weak_ptr<DyNetManager> weakSelf = std::static_pointer_cast<DyNetManager>(shared_from_this());
        platform::NotificationCenter::defaultCenter().addObserver(m_sharingObserver, QStringLiteral("CategoriesChanged"), QVariant(),
                                                                   [weakSelf](const platform::Notification&) {
                                                                       if (const auto self = weakSelf.lock())
                                                                           self->followSharing();
                                                                   });
    }
    followSharing();
}

void DyNetManager::followSharing()
{
    // After stopService a notification still under way must not bring the service back.
    if (!m_sharingObserver)
        return;
    const bool sharing = m_isSharing();
    // The publication itself records the current state, so repeated notifications do nothing. If
    // publishing failed for want of a port, there is no publication and the next notification
    // tries again.
    if (sharing == bool(m_publication))
        return;
    platform::log(sharing ? QStringLiteral("DyNetManager: a calendar is shared; offering the service")
                          : QStringLiteral("DyNetManager: no calendar is shared; the service is withdrawn"));
    if (sharing)
        publishService();
    else
        withdrawService();
}

void DyNetManager::publishService()
{
    // The server has to exist first, because its reserved port goes into the announcement. An
    // existing publication is left as it is.
    if (!createService(m_userName) || !m_server || m_publication)
        return;
    const std::weak_ptr<DyNetManager> weakSelf = std::static_pointer_cast<DyNetManager>(shared_from_this());
    ServiceDiscovery::PublishCallbacks callbacks;
    callbacks.didPublish = [weakSelf](const QString&) {
        if (const auto self = weakSelf.lock())
            self->listen();
    };
    callbacks.didChangeInterfaces = [weakSelf](const QList<int>& interfaces) {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        // Kept even while not listening, as listen reads the interfaces when didPublish comes; a
        // server already listening is moved to the new addresses at once.
        self->m_interfaces = interfaces;
        if (self->m_server && self->m_server->isListening())
            self->listen();
    };
    callbacks.didRename = [](const QString& oldName, const QString& newName) {
        platform::log(QStringLiteral("netService: %1 is taken; published as %2").arg(oldName, newName));
    };
    callbacks.didWithdraw = [weakSelf] {
        if (const auto self = weakSelf.lock())
            self->stopAccepting(QStringLiteral("the service is off the network"));
    };
    callbacks.didNotPublish = [weakSelf](const QString& reason) {
        platform::log(QStringLiteral("netService: didNotPublish: %1").arg(reason));
        if (const auto self = weakSelf.lock())
            self->stopAccepting(QStringLiteral("the service is not published"));
    };
    const QMap<QString, QString> txt{{QStringLiteral("txtversion"), QStringLiteral("1")},
                                     {QStringLiteral("Version"), QStringLiteral("2000")},
                                     {QStringLiteral("UserName"), m_userName}};
    m_publication = m_discovery->publish({serviceNameFor(m_userName), kServiceType, QString()}, m_server->port(), txt, callbacks);
}

// Makes the server and the browsing once each; further calls only update the name. It returns
// false when no port can be reserved.
bool DyNetManager::createService(const QString& userName)
{
    m_userName = userName;
    if (!m_server) {
        // The port is held now and announced; connections are taken only
        // while the service is published.
        auto server = std::make_unique<TCPServer>();
        server->setDelegate(this);
        if (!server->reservePort())
            return false;
        // Stored only after the port is held, so a failed attempt leaves m_server null and the
        // next call starts afresh.
        m_server = std::move(server);
    }
    if (!m_browsing) {
        const std::weak_ptr<DyNetManager> weakSelf = std::static_pointer_cast<DyNetManager>(shared_from_this());
        ServiceDiscovery::BrowseCallbacks callbacks;
        callbacks.didFind = [weakSelf](const ServiceDiscovery::Service& service) {
            const auto self = weakSelf.lock();
            // A service reported again is kept once, so it gets each notice once.
            if (self && std::find(self->m_services.begin(), self->m_services.end(), service) == self->m_services.end())
                self->m_services.push_back(service);
        };
        callbacks.didRemove = [weakSelf](const ServiceDiscovery::Service& service) {
            if (const auto self = weakSelf.lock())
                std::erase(self->m_services, service);
        };
        m_browsing = m_discovery->browse(kServiceType, QString(), callbacks);
    }
    return true;
}

void DyNetManager::stopService()
{
    // The observer is removed by its address, so this must come before the reset.
    if (m_sharingObserver)
        platform::NotificationCenter::defaultCenter().removeObserver(m_sharingObserver.get());
    m_sharingObserver.reset();
    withdrawService();
}

void DyNetManager::withdrawService()
{
    // The publication goes before the server, so the service is not still announced with a port
    // already given up.
    m_publication.reset();
    stopListening();
    m_browsing.reset();
}

void DyNetManager::stopListening()
{
    // Gives up the server altogether, unlike stopAccepting, which keeps it so that listen can
    // start it again. A later publishService has to reserve a port anew.
    m_server.reset();
    m_interfaces.clear();
}

bool DyNetManager::isListening() const { return m_server && m_server->isListening(); }

// Loopback, and the addresses of the interfaces the service is announced on.
QList<QHostAddress> DyNetManager::listeningAddresses() const
{
    QList<QHostAddress> addresses{QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)};
    for (const int index : m_interfaces) {
        // An interface that has disappeared meanwhile yields no addresses and so adds nothing.
        const QNetworkInterface interface = QNetworkInterface::interfaceFromIndex(index);
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (!entry.ip().isLoopback() && !addresses.contains(entry.ip()))
                addresses.push_back(entry.ip());
    }
    return addresses;
}

// Starts accepting on the current addresses. It is called on publishing and on each change of
// interfaces, so it returns early when the server already listens on exactly these.
void DyNetManager::listen()
{
    if (!m_server)
        return;
    const QList<QHostAddress> addresses = listeningAddresses();
    if (m_server->isListening() && m_server->addresses() == addresses)
        return;
    m_server->setAddresses(addresses);
    TCPServer::ErrorCode error = TCPServer::NoError;
    if (!m_server->start(&error)) {
        platform::log(QStringLiteral("DyNetManager: cannot listen (%1 %2)").arg(TCPServer::ErrorDomain).arg(int(error)));
        return;
    }
    QStringList shown;
    for (const QHostAddress& address : addresses)
        shown << address.toString();
    platform::log(QStringLiteral("DyNetManager: listening on port %1 of %2").arg(m_server->port()).arg(shown.join(QStringLiteral(", "))));
}

void DyNetManager::stopAccepting(const QString& why)
{
    if (!m_server || !m_server->isListening())
        return;
    m_server->stop();
    platform::log(QStringLiteral("DyNetManager: not listening: %1").arg(why));
}

// ---- Sending

void DyNetManager::sendDictionary(const QVariantMap& dictionary)
{
    // Loops over a copy, so a service found or lost during the sending cannot upset the iteration.
    for (const ServiceDiscovery::Service& service : std::vector(m_services))
        broadcastDictionary(dictionary, service);
}

void DyNetManager::broadcastDictionary(const QVariantMap& dictionary, const ServiceDiscovery::Service& service)
{
    QVariantMap message = dictionary;
    // Replaces any "User" the caller put in; the receiving side refuses a notice without this
    // text.
    message.insert(QStringLiteral("User"), m_userName);
    QString error;
    const QByteArray bytes = platform::PropertyList::dataFromPropertyList(message, &error);
    if (bytes.isEmpty()) {
        platform::log(QStringLiteral("DyNetManager: cannot write the notice: %1").arg(error));
        return;
    }
    const std::weak_ptr<DyNetManager> weakSelf = std::static_pointer_cast<DyNetManager>(shared_from_this());
    // The answer may come after this call has returned, so the callback owns copies of the bytes
    // and the service, and does nothing once the manager is gone.
    m_discovery->resolve(service, m_resolveMilliseconds, [weakSelf, bytes, service](std::optional<ServiceDiscovery::Address> address) {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        if (!address) {
            platform::log(QStringLiteral("DyNetManager: %1 could not be resolved").arg(describe(service)));
            return;
        }
        self->deliver(bytes, *address, service.name);
    });
}

// Connects, writes the message and closes, all within the send limit; the
// socket goes when it is done, whatever happened.
void DyNetManager::deliver(const QByteArray& message, const ServiceDiscovery::Address& address, const QString& serviceName)
{
    // The socket has no parent and outlives this call; end is what disposes of it, and the timer
    // goes with it as its child.
    auto* socket = new QTcpSocket;
    auto* limit = new QTimer(socket);
    limit->setSingleShot(true);
    auto end = [socket, limit](const QString& failure) {
        if (!failure.isEmpty())
            platform::log(failure);
        limit->stop();
        // Disconnected before abort, whose disconnected signal would otherwise run end a second
        // time.
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        socket->abort();
        socket->deleteLater();
    };
    QObject::connect(limit, &QTimer::timeout, socket, [end, serviceName] {
        end(QStringLiteral("DyNetManager: sending to %1 took too long; given up").arg(serviceName));
    });
    QObject::connect(socket, &QTcpSocket::connected, socket, [socket, message] {
        socket->write(message);
        socket->disconnectFromHost(); // closes once every byte is written
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [end] { end(QString()); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [end, socket, serviceName](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return; // the peer closed after reading; disconnected follows
        end(QStringLiteral("DyNetManager: cannot send to %1: %2").arg(serviceName, socket->errorString()));
    });
    // Started before connecting, so the limit covers the connecting as well as the writing.
    limit->start(m_sendMilliseconds);
    socket->connectToHost(address.host, address.port);
}

// ---- Receiving

void DyNetManager::TCPServerDidReceiveConnection(TCPServer&, const QHostAddress& peer, std::unique_ptr<QTcpSocket> connection)
{
    // isEqual treats an IPv4 address and its IPv6-mapped form as one peer, so using both does not
    // double a peer's share.
    const size_t fromPeer = size_t(std::count_if(m_streams.begin(), m_streams.end(),
                                                 [&](const auto& entry) { return entry.first->peer().isEqual(peer); }));
    if (m_streams.size() >= kMaxConnections || fromPeer >= kMaxConnectionsPerPeer) {
        // Closed at once: a flood holds no descriptor and starves no one else.
        connection->abort();
        // Logged once per peer, until one of its connections ends and calendarConnectionClosed
        // clears the entry; a flood therefore does not fill the log.
        if (!m_refusedPeers.contains(peer)) {
            m_refusedPeers.push_back(peer);
            platform::log(QStringLiteral("DyNetManager: refusing connections from %1: too many connections").arg(peer.toString()));
        }
        return;
    }
    const std::weak_ptr<DyNetManager> weakSelf = std::static_pointer_cast<DyNetManager>(shared_from_this());
    auto stream = std::make_unique<DyCalendarStream>(
        std::move(connection), kMaxMessageBytes, m_silenceMilliseconds, 3 * m_silenceMilliseconds,
        [weakSelf](DyCalendarStream& s, const QByteArray* message, const QString& failure) {
            if (const auto self = weakSelf.lock())
                self->calendarConnectionClosed(s, message, failure);
        });
    DyCalendarStream* key = stream.get();
    // Entered in the map before reading starts, because readAndParse can finish at once and call
    // calendarConnectionClosed. The erasing there is put off, so key stays valid until
    // readAndParse returns.
    m_streams.emplace(key, std::move(stream));
    key->readAndParse();
}

void DyNetManager::calendarConnectionClosed(DyCalendarStream& stream, const QByteArray* message, const QString& failure)
{
    const QString peer = stream.peer().toString();
    m_refusedPeers.removeAll(stream.peer());
    // The stream goes on the next pass of the loop: it may be inside a
    // signal of its connection now.
    const std::weak_ptr<DyNetManager> weakSelf = std::static_pointer_cast<DyNetManager>(shared_from_this());
    DyCalendarStream* key = &stream;
    // Until this runs, the ended stream still counts against both connection limits. The message
    // belongs to the stream, so it is read below, before control returns to the loop.
    QTimer::singleShot(0, [weakSelf, key] {
        if (const auto self = weakSelf.lock())
            self->m_streams.erase(key);
    });

    QString reason = failure;
    // On failure message is null and reason keeps the stream's own text; otherwise noticeOfMessage
    // fills it in when it refuses.
    const std::optional<QVariantMap> notice = message ? noticeOfMessage(*message, &reason) : std::nullopt;
    if (!notice) {
        platform::log(QStringLiteral("DyNetManager: ignored a notice from %1: %2").arg(peer, reason));
        return;
    }
    platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("CalendarNeedsRefetch"),
                                                                       platform::toVariant(shared_from_this()), *notice);
}

// Turns received bytes into a notice, or gives nothing and the reason, if the caller wants one.
// The three texts must be present; an overlong link is refused, since a shortened one would name
// something else, while overlong names are merely cut.
std::optional<QVariantMap> DyNetManager::noticeOfMessage(const QByteArray& message, QString* reason)
{
    const auto refused = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (message.isEmpty())
        return refused(QStringLiteral("the message is empty"));
    QString error;
    const QVariant plist = platform::PropertyList::propertyListFromData(message, &error);
    if (plist.typeId() != QMetaType::QVariantMap)
        return refused(error.isEmpty() ? QStringLiteral("the message is no dictionary") : error);
    QVariantMap dictionary = plist.toMap();
    // A missing key gives an invalid QVariant, whose type is not QString either, so absence and a
    // wrong type are refused alike.
    for (const char* key : {"publishingURL", "publicName", "User"})
        if (dictionary.value(QString::fromLatin1(key)).typeId() != QMetaType::QString)
            return refused(QStringLiteral("\"%1\" is no text").arg(QString::fromLatin1(key)));
    if (dictionary.value(QStringLiteral("publishingURL")).toString().size() > kMaxURLLength)
        return refused(QStringLiteral("the link is longer than %1 characters").arg(kMaxURLLength));
    for (const QString& key : {QStringLiteral("publicName"), QStringLiteral("User")}) {
        const QString text = dictionary.value(key).toString();
        if (text.size() > kMaxNameLength) {
            // Never between the halves of a surrogate pair.
            qsizetype length = kMaxNameLength;
            // With a limit of 10, a high surrogate at index 9 would lose its other half, so only 9
            // units are kept.
            if (text.at(length - 1).isHighSurrogate())
                --length;
            dictionary.insert(key, text.left(length));
        }
    }
    // Keys other than the three checked ones are passed on as they came.
    return dictionary;
}

} // namespace Sharing
