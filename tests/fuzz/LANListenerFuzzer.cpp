// Any bytes from a peer on the local network, over a real connection to the
// change-notice listener on 127.0.0.1: the input is cut at form feeds into
// the messages of as many connections, all open at once, each written and
// closed. Every connection ends within the listener's time limits, at most
// one notice comes per connection, each with its names cut to length, and
// the listener holds nothing afterwards.
#include "FuzzApplication.h"

#include <daybrook/interchange/sharing/DyNetManager.h>
#include <platform/core/Log.h>
#include <platform/core/LoopbackServiceRegistry.h>
#include <platform/core/NotificationCenter.h>

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using Sharing::DyNetManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString&) {}), true);
    (void)quiet;
    fuzzApplication();
    static const std::shared_ptr<DyNetManager> manager = [] {
        auto made = std::make_shared<DyNetManager>(std::make_shared<platform::LoopbackServiceRegistry>(), QStringLiteral("Fuzz"));
        made->setTimeLimits(200, 200, 100);
        made->startService();
        return made;
    }();
    static int notices = 0;
    static std::vector<QVariantMap> received;
    static const bool observing = [] {
        static const auto observer = std::make_shared<int>(0);
        platform::NotificationCenter::defaultCenter().addObserver(observer, QStringLiteral("CalendarNeedsRefetch"), QVariant(),
                                                                   [](const platform::Notification& n) {
                                                                       ++notices;
                                                                       received.push_back(n.userInfo);
                                                                   });
        return true;
    }();
    (void)observing;
    QDeadlineTimer listening(5000);
    while (!manager->isListening() && !listening.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!manager->isListening()) {
        std::fprintf(stderr, "the listener did not start\n");
        std::abort();
    }

    notices = 0;
    received.clear();
    const QList<QByteArray> messages =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\f').mid(0, int(DyNetManager::kMaxConnections) + 4);
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    for (const QByteArray& message : messages) {
        auto peer = std::make_unique<QTcpSocket>();
        peer->connectToHost(QHostAddress::LocalHost, manager->port());
        QObject::connect(peer.get(), &QTcpSocket::connected, peer.get(), [socket = peer.get(), message] {
            socket->write(message);
            socket->disconnectFromHost();
        });
        peers.push_back(std::move(peer));
    }
    // The listener's own limits end every connection; this bound only
    // catches one that outlives them.
    QDeadlineTimer bound(10000);
    const auto settled = [&] {
        for (const auto& peer : peers)
            if (peer->state() != QAbstractSocket::UnconnectedState)
                return false;
        return manager->connectionCount() == 0;
    };
    while (!settled() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!settled()) {
        std::fprintf(stderr, "connections still open: %zu held by the listener\n", manager->connectionCount());
        std::abort();
    }
    if (notices > int(messages.size())) {
        std::fprintf(stderr, "%d notices from %lld connections\n", notices, (long long)messages.size());
        std::abort();
    }
    for (const QVariantMap& notice : received) {
        for (const char* key : {"publicName", "User"})
            if (notice.value(QString::fromLatin1(key)).toString().size() > DyNetManager::kMaxNameLength) {
                std::fprintf(stderr, "a notice's \"%s\" is longer than the limit\n", key);
                std::abort();
            }
    }
    return 0;
}
