/*
 * Exercises DyNetManager over real loopback sockets, with an in-process registry in place of
 * network discovery. Most tests share a fixture in which two managers, Ann and Bob, find each
 * other before the body runs; whatever either receives arrives as a notification and is collected
 * in one list, while refusals and drops are read from the captured log. Managers and test sockets
 * live on one event loop, so results are awaited with runUntil() rather than read straight after a
 * call. The listening tests build their own manager, because they need control over when it is
 * published or shared.
 */
#include "daybrook/interchange/sharing/DyNetManager.h"

#include "support/EventLoop.h"

#include "platform/core/LoopbackServiceRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"

#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using platform::ServiceDiscovery;
using Sharing::DyNetManager;

// One received notice. The sender is the manager that received and posted it, not the user who
// wrote it; that user is in the "User" entry.
struct Notice {
    platform::ObjectRef sender;
    QVariantMap userInfo;
};

class DyNetManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The observer is registered before the managers start, so no notice can be missed. The
        // empty QVariant sets no filter on the sender: notices of both managers land in the same
        // list.
        platform::NotificationCenter::defaultCenter().addObserver(observer, QStringLiteral("CalendarNeedsRefetch"), QVariant(),
                                                                   [this](const platform::Notification& n) {
                                                                       notices.push_back({n.objectRef(), n.userInfo});
                                                                   });
        for (const auto& manager : {ann, bob}) {
            // The last limit, 300 ms, is how long a connected peer may stay silent. The limits are
            // short so that tests which wait for a drop end quickly.
            manager->setTimeLimits(1000, 1000, 300);
            manager->startService();
        }
        // Each manager also sees its own service, hence two and not one. Later tests count from
        // this base, and a failure here keeps the test body from running.
        ASSERT_TRUE(runUntil([&] { return ann->services().size() == 2 && bob->services().size() == 2; }));
    }
    void TearDown() override
    {
        ann->stopService();
        bob->stopService();
    }
    // Counts over the whole log of the test, so callers compare with a count taken beforehand.
    int ignoredLines() const
    {
        return int(std::count_if(log.lines().begin(), log.lines().end(),
                                 [](const QString& l) { return l.contains(QStringLiteral("ignored a notice")); }));
    }

    // Declared before the managers, so it captures from before they exist until after they are
    // destroyed.
    platform::LogCapture log;
    // Both managers must share this one registry, or they would not find each other; it is
    // declared first because their initializers use it.
    std::shared_ptr<ServiceDiscovery> registry = std::make_shared<platform::LoopbackServiceRegistry>();
    std::shared_ptr<DyNetManager> ann = std::make_shared<DyNetManager>(registry, QStringLiteral("Ann Example"));
    std::shared_ptr<DyNetManager> bob = std::make_shared<DyNetManager>(registry, QStringLiteral("Bob Example"));
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    // Grows through the whole test; a test that runs several rounds has to clear it between them.
    std::vector<Notice> notices;
    // Has no "User" entry, since sendDictionary() adds the sending manager's user name.
    const QVariantMap change{{"publishingURL", "http://dav.test/cal/home.ics"}, {"publicName", "Home%20Team"}};
};

// Ann sends to each service she has found, her own included, so one call yields two notices: one
// posted by Bob's manager and one by her own. Both carry "User" as "Ann Example", and the
// percent-encoded name arrives unchanged.
TEST_F(DyNetManagerTest, ANoticeReachesThePeerAndComesBackToItsSender)
{
    EXPECT_EQ(ann->publishedName(), QStringLiteral("Calendars from Ann Example"));
    ann->sendDictionary(change);
    ASSERT_TRUE(runUntil([&] { return notices.size() == 2; }));
    const QVariantMap expected{{"publishingURL", "http://dav.test/cal/home.ics"}, {"publicName", "Home%20Team"}, {"User", "Ann Example"}};
    int fromBob = 0, fromAnn = 0;
    for (const Notice& n : notices) {
        EXPECT_EQ(n.userInfo, expected);
        // Each comparison adds 0 or 1, so the two sums show that the notices came from different
        // managers and not twice from the same one.
        fromBob += n.sender == bob;
        fromAnn += n.sender == ann;
    }
    EXPECT_EQ(fromBob, 1);
    EXPECT_EQ(fromAnn, 1); // its own, which its windows ignore by "User"
}

TEST_F(DyNetManagerTest, ServicesRemovedInOneBatchAllLeaveTheList)
{
    // A service stays in the registry as long as its Publication lives, so this vector decides
    // when the peers are there. Nothing is sent in this test, so port 9 is never contacted.
    std::vector<std::unique_ptr<ServiceDiscovery::Publication>> peers;
    for (int i = 0; i < 3; ++i)
        peers.push_back(registry->publish({QStringLiteral("Calendars from Peer %1").arg(i), DyNetManager::kServiceType, QString()}, 9,
                                          {}, {}));
    ASSERT_TRUE(runUntil([&] { return ann->services().size() == 5; }));
    // Destroys all three publications before the event loop runs again, so the removals reach the
    // managers together. The list must fall from 5 to 2; a loop that skips entries while erasing
    // would leave some behind.
    peers.clear();
    ASSERT_TRUE(runUntil([&] { return ann->services().size() == 2; }));
    EXPECT_EQ(bob->services().size(), 2u);
}

TEST_F(DyNetManagerTest, ANameTakenOnTheNetworkIsPublishedUnderAnotherOne)
{
    auto twin = std::make_shared<DyNetManager>(registry, QStringLiteral("Ann Example"));
    twin->startService();
    ASSERT_TRUE(runUntil([&] { return ann->services().size() == 3; }));
    // The registry may grant another name than the one asked for, and publishedName() must report
    // the granted one.
    EXPECT_EQ(twin->publishedName(), QStringLiteral("Calendars from Ann Example (2)"));
    // TearDown() stops only Ann and Bob, so the extra manager is stopped here.
    twin->stopService();
}

// A registry that publishes when the test says so, and withdraws too.
class HeldRegistry : public platform::LoopbackServiceRegistry {
public:
    class HeldPublication : public ServiceDiscovery::Publication {
    public:
        explicit HeldPublication(QString name) : m_name(std::move(name)) {}
        QString name() const override { return m_name; }

    private:
        QString m_name;
    };
    // Calls none of the callbacks; the service stays pending until the test invokes them through
    // held, which makes each state of the manager observable on its own.
    std::unique_ptr<Publication> publish(const Service& service, quint16 port, const QMap<QString, QString>&,
                                         PublishCallbacks callbacks) override
    {
        held = std::move(callbacks);
        heldPort = port;
        return std::make_unique<HeldPublication>(service.name);
    }
    PublishCallbacks held;
    quint16 heldPort = 0;
};

// Tries a real connection over IPv4 loopback. The wait blocks without running the event loop,
// which works because the system completes the handshake for a listening socket before the program
// accepts it. The socket closes on return.
bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

// Nothing listens until the service is on the network, nor while it is off
// it; the announced port is the one that listens, on loopback alone while
// no other interface carries the service.
TEST(DyNetManagerListeningTest, ListensOnlyWhilePublished)
{
    auto registry = std::make_shared<HeldRegistry>();
    auto manager = std::make_shared<DyNetManager>(registry, QStringLiteral("Ann Example"));
    manager->startService();
    // The port is already fixed before publication, since it has to be announced, yet the first
    // step below shows that it accepts no connection.
    ASSERT_NE(manager->port(), 0);
    EXPECT_EQ(registry->heldPort, manager->port());
    const quint16 port = manager->port();
    // The steps run in order on one manager, each starting from the state the one before left
    // behind; reordering them changes what is tested.
    const struct {
        const char* step;
        std::function<void()> happen;
        bool listening;
    } steps[] = {
        {"waiting for the registry", [] {}, false},
        {"published", [&] { registry->held.didPublish(QStringLiteral("Calendars from Ann Example")); }, true},
        {"announced on loopback alone", [&] { registry->held.didChangeInterfaces({}); }, true},
        {"withdrawn", [&] { registry->held.didWithdraw(); }, false},
        {"published again", [&] { registry->held.didPublish(QStringLiteral("Calendars from Ann Example")); }, true},
        {"not published", [&] { registry->held.didNotPublish(QStringLiteral("failure")); }, false},
    };
    // The port must stay the same through withdrawal and failure, as it is the announced one. The
    // real connection attempt checks that isListening() matches what a peer would experience.
    for (const auto& s : steps) {
        s.happen();
        EXPECT_EQ(manager->isListening(), s.listening) << s.step;
        EXPECT_EQ(manager->port(), port) << s.step;
        EXPECT_EQ(accepts(port), s.listening) << s.step;
    }
    // The last step left the manager not listening, and both loopback addresses are still
    // expected, so a filled list does not mean that the port is open. The comparison also fixes
    // the order, IPv4 first.
    EXPECT_EQ(manager->listeningAddresses(),
              (QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}));
    manager->stopService();
    EXPECT_FALSE(manager->isListening());
}

// The program's manager opens no port while no calendar is shared: the
// real listener on 127.0.0.1 comes when the tree first holds a shared
// calendar and goes, port and all, when it holds none.
TEST(DyNetManagerListeningTest, ListensOnlyWhileACalendarIsShared)
{
    platform::LogCapture log;
    auto registry = std::make_shared<platform::LoopbackServiceRegistry>();
    auto manager = std::make_shared<DyNetManager>(registry, QStringLiteral("Ann Example"));
    bool shared = false;
    // The lambda reads the flag when it is called, so the test sets the flag first and then posts
    // the change that makes the manager ask.
    manager->setSharingCondition([&] { return shared; });
    const auto treeChanged = [] { platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("CategoriesChanged")); };

    manager->startService();
    EXPECT_EQ(manager->port(), 0) << "no port is held at start while nothing is shared";
    EXPECT_TRUE(manager->publishedName().isEmpty());

    quint16 lastPort = 0;
    // The second round shows that sharing can start again after everything, the port included, was
    // given up.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        shared = true;
        treeChanged();
        // Starting has to be awaited because publishing goes through the registry; stopping,
        // further down, is checked straight after the notification and so must be complete by
        // then.
        ASSERT_TRUE(runUntil([&] { return manager->isListening(); }));
        lastPort = manager->port();
        EXPECT_TRUE(accepts(lastPort));
        EXPECT_EQ(manager->publishedName(), QStringLiteral("Calendars from Ann Example"));

        treeChanged(); // still shared: the same listener goes on
        EXPECT_EQ(manager->port(), lastPort);

        shared = false;
        treeChanged();
        EXPECT_FALSE(manager->isListening());
        EXPECT_EQ(manager->port(), 0);
        EXPECT_TRUE(manager->publishedName().isEmpty());
        EXPECT_FALSE(accepts(lastPort));
    }
    EXPECT_EQ(log.lines().filter(QStringLiteral("no calendar is shared")).size(), 2);

    // Once stopped, the tree's changes no longer start it.
    manager->stopService();
    shared = true;
    treeChanged();
    EXPECT_EQ(manager->port(), 0);
}

QByteArray message(const QVariantMap& dictionary) { return platform::PropertyList::dataFromPropertyList(dictionary); }

// Each case sends one faulty message and then a good one from a new connection, so a case passes
// only if the fault is logged once, posts nothing and leaves the listener working.
TEST_F(DyNetManagerTest, BadPeersAreIgnoredWithOneLineEachAndTheNextPeerIsServed)
{
    const QByteArray good = message({{"publishingURL", "http://dav.test/a.ics"}, {"publicName", "A"}, {"User", "Peer"}});
    const struct {
        const char* name;
        QByteArray bytes;
        // When true the socket stays open after the write, so it is the silence limit and not the
        // peer's closing that ends the wait for the rest of the message.
        bool keepOpen;
    } cases[] = {
        {"connect and close", QByteArray(), false},
        {"text that is no property list", "hello, this is not a property list", false},
        {"1 MB of data", QByteArray(1 << 20, 'x'), false},
        {"half a message then silence", good.left(good.size() / 2), true},
        {"a value that is no text", message({{"publishingURL", 42}, {"publicName", "A"}, {"User", "Peer"}}), false},
        {"a list instead of a dictionary", platform::PropertyList::dataFromPropertyList(QVariantList{"a"}), false},
    };
    for (const auto& c : cases) {
        const int before = ignoredLines();
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, bob->port());
        ASSERT_TRUE(peer.waitForConnected(5000)) << c.name;
        peer.write(c.bytes);
        if (!c.keepOpen)
            peer.disconnectFromHost();
        ASSERT_TRUE(runUntil([&] { return ignoredLines() > before; })) << c.name;
        // The condition never holds, so the loop runs for the full 50 ms; a second line or a late
        // notice would show up in the checks that follow.
        runUntil([] { return false; }, 50);
        EXPECT_EQ(ignoredLines(), before + 1) << c.name;
        EXPECT_TRUE(notices.empty()) << c.name;

        // In the half-message case the first socket is still open on the peer's side here, so the
        // good notice must get through beside it.
        QTcpSocket next;
        next.connectToHost(QHostAddress::LocalHost, bob->port());
        ASSERT_TRUE(next.waitForConnected(5000));
        next.write(good);
        next.disconnectFromHost();
        ASSERT_TRUE(runUntil([&] { return notices.size() == 1; })) << c.name;
        EXPECT_EQ(notices[0].userInfo.value("User").toString(), QStringLiteral("Peer"));
        // Without this the next case would fail its check for an empty list, and waiting for
        // exactly one notice would no longer work.
        notices.clear();
    }
}

// Ann sends to Bob, to herself and to a service whose connection never completes. Bob must get his
// notice all the same, and the stuck peer must be given up with a log line.
TEST_F(DyNetManagerTest, APeerThatNeverAcceptsDoesNotHoldUpTheSender)
{
    // A listener whose backlog is full: further connections are not taken.
    const int stuck = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname() reads it back for
    // the announcement.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(stuck, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(stuck, 0), 0);
    ::getsockname(stuck, reinterpret_cast<sockaddr*>(&address), &size);
    const quint16 stuckPort = ntohs(address.sin_port);
    // The fillers take the places in the queue, and nothing calls accept(), so the places stay
    // taken for as long as these sockets live. Linux then leaves a further connection attempt
    // unanswered instead of refusing it, which is the case wanted here.
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    for (int i = 0; i < 4; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QHostAddress::LocalHost, stuckPort);
    }
    // The returned publication must be kept, as destroying it would withdraw the service before
    // Ann finds it.
    auto stuckService = registry->publish({QStringLiteral("Calendars from Stuck"), DyNetManager::kServiceType, QString()}, stuckPort, {}, {});
    ASSERT_TRUE(runUntil([&] { return ann->services().size() == 3; }));

    // Counts turns of the event loop. A sender that blocked while connecting would stop the timer
    // too, so further ticks after Bob's notice show that the loop kept running.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    ann->sendDictionary(change);
    ASSERT_TRUE(runUntil([&] {
        // Waits for Bob's notice in particular, since Ann's own copy may arrive first.
        return std::any_of(notices.begin(), notices.end(), [&](const Notice& n) { return n.sender == bob; });
    }));
    const int ticksWhenBobHeard = ticks;
    // The stuck peer is given up within the send limit while the loop runs on.
    EXPECT_TRUE(runUntil([&] { return log.contains(QStringLiteral("Calendars from Stuck")); }, 10000));
    EXPECT_GT(ticks, ticksWhenBobHeard);
    ::close(stuck);
}

} // namespace

// A flood of connections that send nothing: the listener holds no more than
// one peer's share, closes the rest at once with one line, and serves the
// next notice once the flood is gone.
TEST_F(DyNetManagerTest, AConnectionFloodHoldsABoundedNumberOfConnections)
{
    // In waves as large as the listening backlog, so that the system takes
    // each connection at once and the listener alone decides about it.
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    size_t mostHeld = 0;
    // A socket counts as closed once it is back in the unconnected state. New sockets do not count
    // by mistake, because connectToHost() is called as soon as each is made.
    const auto closed = [&] {
        return std::count_if(flood.begin(), flood.end(), [](const auto& s) { return s->state() == QAbstractSocket::UnconnectedState; });
    };
    // Six waves of 50 make 300 connections. After each wave, all opened so far except one peer's
    // share must be closed.
    for (int wave = 0; wave < 6; ++wave) {
        for (int i = 0; i < 50; ++i) {
            flood.push_back(std::make_unique<QTcpSocket>());
            flood.back()->connectToHost(QHostAddress::LocalHost, bob->port());
        }
        ASSERT_TRUE(runUntil([&] {
            // The peak is sampled each time the condition is checked, because the count at the end
            // of a wave would hide a brief excess.
            mostHeld = std::max(mostHeld, bob->connectionCount());
            // Both sides are made signed first: with fewer sockets than the share, an unsigned
            // difference would wrap to a huge number and the wait could not succeed.
            return closed() >= qsizetype(flood.size()) - qsizetype(DyNetManager::kMaxConnectionsPerPeer);
        })) << "every connection past the peer's share is closed by the listener; closed: " << closed() << " of "
            << flood.size() << ", held: " << bob->connectionCount();
    }
    // An upper bound and not an exact number: these peers send nothing, so the 300 ms silence
    // limit can drop held connections during the test and free places for later ones.
    EXPECT_LE(mostHeld, DyNetManager::kMaxConnectionsPerPeer);
    const qsizetype refusals = log.lines().filter(QStringLiteral("refusing connections from 127.0.0.1")).size();
    EXPECT_GE(refusals, 1);
    EXPECT_LT(refusals, 30) << "a line when refusing starts, not one per connection";

    // Destroys the sockets, which closes them on this side; the listener learns of it only as the
    // loop runs, hence the wait for zero before the next peer connects.
    flood.clear();
    ASSERT_TRUE(runUntil([&] { return bob->connectionCount() == 0; }));
    QTcpSocket next;
    next.connectToHost(QHostAddress::LocalHost, bob->port());
    ASSERT_TRUE(next.waitForConnected(5000));
    next.write(message({{"publishingURL", "http://dav.test/a.ics"}, {"publicName", "A"}, {"User", "Peer"}}));
    next.disconnectFromHost();
    EXPECT_TRUE(runUntil([&] { return notices.size() == 1; }));
}

// Peers at many addresses together are held to the listener's whole cap:
// no crowd uses up the process's descriptors, and each peer past it is
// refused with one line.
TEST_F(DyNetManagerTest, ACrowdOfPeersIsHeldToTheWholeCap)
{
    bob->setTimeLimits(1000, 1000, 30000); // nobody is dropped for silence meanwhile
    constexpr int kPeers = 10;
    // Keeps the test meaningful if the limits change: without more connections than the whole cap,
    // nothing would be refused.
    static_assert(kPeers * DyNetManager::kMaxConnectionsPerPeer > DyNetManager::kMaxConnections);
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    const auto closed = [&] {
        return std::count_if(crowd.begin(), crowd.end(), [](const auto& s) { return s->state() == QAbstractSocket::UnconnectedState; });
    };
    size_t mostHeld = 0;
    for (int peer = 0; peer < kPeers; ++peer) {
        for (size_t i = 0; i < DyNetManager::kMaxConnectionsPerPeer; ++i) {
            crowd.push_back(std::make_unique<QTcpSocket>());
            ASSERT_TRUE(crowd.back()->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(peer + 2))));
            crowd.back()->connectToHost(QHostAddress::LocalHost, bob->port());
        }
        ASSERT_TRUE(runUntil([&] {
            mostHeld = std::max(mostHeld, bob->connectionCount());
            // Each socket must be either held or closed before the next peer starts. Peers are
            // thus admitted strictly in turn, which makes the exact totals below possible.
            return bob->connectionCount() + size_t(closed()) == crowd.size();
        })) << "held " << bob->connectionCount() << ", closed " << closed() << " of " << crowd.size();
    }
    // Exact here, unlike in the flood test, because the raised silence limit keeps held
    // connections from being dropped.
    EXPECT_EQ(mostHeld, DyNetManager::kMaxConnections);
    EXPECT_EQ(size_t(closed()), kPeers * DyNetManager::kMaxConnectionsPerPeer - DyNetManager::kMaxConnections);
    const qsizetype refusals = log.lines().filter(QStringLiteral("refusing connections from 127.0.0.")).size();
    // The division gives the number of peers that fit whole, and each peer after them logs one
    // line. If the cap were 20 with 8 for each peer, two would fit; the third, held in part, would
    // count among the 8 refused. The trailing dot in the filter matches every peer's address.
    EXPECT_EQ(refusals, qsizetype(kPeers) - qsizetype(DyNetManager::kMaxConnections / DyNetManager::kMaxConnectionsPerPeer));
}

// A peer trickling its message a byte at a time is never silent for long,
// yet it is dropped when the whole message takes too long.
TEST_F(DyNetManagerTest, ATricklingPeerIsDroppedAtTheMessageTimeLimit)
{
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, bob->port());
    ASSERT_TRUE(peer.waitForConnected(5000));
    QTimer trickle;
    // One byte every 100 ms keeps restarting the 300 ms silence limit, and a run of "<" never
    // becomes a complete property list, so only the limit on the whole message can end this
    // connection.
    QObject::connect(&trickle, &QTimer::timeout, [&] { peer.write("<"); });
    trickle.start(100); // well within the silence limit of 300 ms
    EXPECT_TRUE(runUntil([&] { return log.contains(QStringLiteral("did not send its message within")); }, 5000));
    EXPECT_TRUE(notices.empty());
}

// The names of a notice are cut where they come in, and a link no one would
// send is refused.
TEST_F(DyNetManagerTest, LongTextsOfANoticeAreCutOrRefused)
{
    const QString longName(30000, u'n');
    // The character lies outside the basic plane and takes two UTF-16 units, so 200 of them make
    // 400. The "x" put in front below shifts each pair to start at an odd index, so a cut at an
    // even length would keep only the first half of a pair.
    const QString paired = QString::fromUcs4(U"\U0001F600", 1).repeated(200);
    struct Case {
        const char* what;
        QVariantMap dictionary;
        qsizetype publicName; // -1: refused
        qsizetype user;
    };
    const Case cases[] = {
        {"a long name", {{"publishingURL", "http://dav.test/a.ics"}, {"publicName", longName}, {"User", "Peer"}},
         DyNetManager::kMaxNameLength, 4},
        // The cut would fall between the halves of a pair: the pair goes whole.
        {"a long user of pairs", {{"publishingURL", "http://dav.test/a.ics"}, {"publicName", "A"}, {"User", "x" + paired}}, 1,
         DyNetManager::kMaxNameLength - 1},
        {"a long link", {{"publishingURL", "http://dav.test/" + QString(20000, u'a')}, {"publicName", "A"}, {"User", "Peer"}}, -1, -1},
    };
    // Checks the parsing alone, without a socket; the lengths are in UTF-16 units, as QString
    // counts them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString reason;
        const auto notice = DyNetManager::noticeOfMessage(message(c.dictionary), &reason);
        if (c.publicName < 0) {
            EXPECT_FALSE(notice);
            // The reason is checked too, so that a message refused for some other fault does not
            // pass as one refused for its length.
            EXPECT_TRUE(reason.contains("longer than")) << reason.toStdString();
            continue;
        }
        ASSERT_TRUE(notice) << reason.toStdString();
        EXPECT_EQ(notice->value("publicName").toString().size(), c.publicName);
        EXPECT_EQ(notice->value("User").toString().size(), c.user);
        // A high surrogate at the end would be half a character, left by a cut through a pair.
        EXPECT_FALSE(notice->value("User").toString().back().isHighSurrogate());
    }

    // Through the real listener.
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, bob->port());
    ASSERT_TRUE(peer.waitForConnected(5000));
    // Sends the first case through a socket to show that the listener applies the same cut before
    // it posts the notice.
    peer.write(message(cases[0].dictionary));
    peer.disconnectFromHost();
    ASSERT_TRUE(runUntil([&] { return notices.size() == 1; }));
    EXPECT_EQ(notices[0].userInfo.value("publicName").toString(), longName.left(DyNetManager::kMaxNameLength));
}
