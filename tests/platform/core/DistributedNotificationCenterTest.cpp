/*
 * Checks notifications sent between programs over a D-Bus session bus. A private bus serves the
 * whole suite, and each test on it opens two connections, poster and receiver, each with its own
 * center. A posted notification goes out as a signal with its user info as property list text, and
 * is matched by name and object against the observers. It arrives through the event loop, so the
 * tests wait with runUntil before they look. sendRaw goes round the posting center to send text
 * that is no dictionary.
 */
#include "platform/core/DistributedNotificationCenter.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/SessionBus.h"

#include "support/EventLoop.h"
#include "support/PrivateSessionBus.h"

#include <QDBusMessage>
#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Keeps what arrived, in order. The tests hold it by shared_ptr, as a center lets go of an
// observer that has died.
struct Observer : Object {
    std::vector<Notification> seen;
};

// Two programs of one session: two connections to a private bus.
class DistributedNotificationCenterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bus = new PrivateSessionBus; }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the bodies may use both
        // centers without a check.
        ASSERT_TRUE(bus->isRunning());
        poster = std::make_unique<DistributedNotificationCenter>(SessionBus::connectToBus(bus->address(), "poster"));
        receiver = std::make_unique<DistributedNotificationCenter>(SessionBus::connectToBus(bus->address(), "receiver"));
        ASSERT_TRUE(poster->isConnected());
        ASSERT_TRUE(receiver->isConnected());
    }
    void TearDown() override
    {
        // The centers go before the connections they use. Qt keeps connections by name, so both
        // names are given up for the next SetUp to connect afresh.
        poster.reset();
        receiver.reset();
        QDBusConnection::disconnectFromBus("poster");
        QDBusConnection::disconnectFromBus("receiver");
    }
    // Sends a raw signal from the poster's connection.
    void sendRaw(const QString& name, const QString& object, const QString& userInfo)
    {
        QDBusMessage signal = QDBusMessage::createSignal(DistributedNotificationCenter::kPath,
                                                         DistributedNotificationCenter::kInterface,
                                                         DistributedNotificationCenter::kMember);
        // Three strings in this order make up the signal: name, object, user info.
        signal << name << object << userInfo;
        ASSERT_TRUE(QDBusConnection("poster").send(signal));
    }

    static PrivateSessionBus* bus;
    std::unique_ptr<DistributedNotificationCenter> poster;
    std::unique_ptr<DistributedNotificationCenter> receiver;
};

PrivateSessionBus* DistributedNotificationCenterTest::bus = nullptr;

} // namespace

TEST_F(DistributedNotificationCenterTest, ReachesObserversOfOtherProgramsAndThePosterItself)
{
    const auto there = std::make_shared<Observer>();
    const auto here = std::make_shared<Observer>();
    // Asks for one name and one object, while the poster's own observer below leaves the object
    // empty and takes any.
    receiver->addObserver(there, "DyChimer Notification", "com.norwent.daybrook.Chimer",
                          [there](const Notification& n) { there->seen.push_back(n); });
    poster->addObserver(here, "DyChimer Notification", QString(), [here](const Notification& n) { here->seen.push_back(n); });

    // Covers the kinds a property list tells apart, nested ones too, since each must come back
    // with its type. The byte array is given its length because the zero byte would otherwise end
    // it.
    const QVariantMap userInfo{
        {"Application", "daybrook"},
        {"NextLaunch", QDateTime(QDate(2008, 3, 1), QTime(9, 0), Qt::UTC)},
        {"Count", qlonglong(3)},
        {"Nested", QVariantMap{{"List", QVariantList{true, 1.5, QByteArray("\x00\x01", 2)}}}},
    };
    ASSERT_TRUE(poster->postNotificationName("DyChimer Notification", "com.norwent.daybrook.Chimer", userInfo));
    ASSERT_TRUE(runUntil([&] { return there->seen.size() == 1 && here->seen.size() == 1; }));
    EXPECT_EQ(there->seen[0].name, "DyChimer Notification");
    EXPECT_EQ(there->seen[0].object.toString(), "com.norwent.daybrook.Chimer");
    EXPECT_EQ(there->seen[0].userInfo, userInfo);
    EXPECT_EQ(here->seen[0].userInfo, userInfo);
}

TEST_F(DistributedNotificationCenterTest, FiltersByNameAndObjectAndForgetsObserversThatAreGone)
{
    const auto byObject = std::make_shared<Observer>();
    const auto everything = std::make_shared<Observer>();
    auto gone = std::make_shared<Observer>();
    int goneCalls = 0;
    receiver->addObserver(byObject, "A", "one", [byObject](const Notification& n) { byObject->seen.push_back(n); });
    receiver->addObserver(everything, QString(), QString(), [everything](const Notification& n) { everything->seen.push_back(n); });
    // This callback must not capture the observer: a shared_ptr kept in it would hold the observer
    // alive past the reset.
    receiver->addObserver(gone, "A", QString(), [&goneCalls](const Notification&) { ++goneCalls; });
    gone.reset();

    // For byObject the first post has the wrong object and the second the wrong name; the third
    // fits both.
    ASSERT_TRUE(poster->postNotificationName("A", "two"));
    ASSERT_TRUE(poster->postNotificationName("B", "one"));
    ASSERT_TRUE(poster->postNotificationName("A", "one"));
    // This observer has no filter, so its third notification tells that the last signal has come.
    ASSERT_TRUE(runUntil([&] { return everything->seen.size() == 3; }));
    ASSERT_EQ(byObject->seen.size(), 1u);
    EXPECT_EQ(byObject->seen[0].object.toString(), "one");
    EXPECT_TRUE(byObject->seen[0].userInfo.isEmpty());
    EXPECT_EQ(goneCalls, 0);

    receiver->removeObserver(everything.get());
    ASSERT_TRUE(poster->postNotificationName("A", "one"));
    // Waiting on the observer that stays shows that the signal came, so the unchanged count of the
    // removed one means something.
    ASSERT_TRUE(runUntil([&] { return byObject->seen.size() == 2; }));
    EXPECT_EQ(everything->seen.size(), 3u);
}

TEST_F(DistributedNotificationCenterTest, UnreadableUserInfoArrivesAsNoneWithALogLine)
{
    const auto observer = std::make_shared<Observer>();
    receiver->addObserver(observer, "A", QString(), [observer](const Notification& n) { observer->seen.push_back(n); });
    LogCapture log;
    const QString valid = QString::fromUtf8(PropertyList::dataFromPropertyList(QVariantMap{{"Source", "file:///x.calendar"}}));
    const std::vector<std::pair<const char*, QString>> cases = {
        {"not XML", "hello"},
        {"a list, not a dictionary", QString::fromUtf8(PropertyList::dataFromPropertyList(QVariantList{1, 2}))},
        {"cut off", valid.left(valid.size() / 2)},
    };
    // postNotificationName takes a dictionary, so text that is none can only be sent raw.
    for (const auto& [what, text] : cases)
        sendRaw("A", "x", text);
    ASSERT_TRUE(runUntil([&] { return observer->seen.size() == cases.size(); }));
    for (const Notification& n : observer->seen)
        EXPECT_TRUE(n.userInfo.isEmpty());
    EXPECT_EQ(log.lines().filter("the user info is not a dictionary").size(), qsizetype(cases.size()));

    // Mutated user info from another program: every signal arrives, in
    // bounded time, with a dictionary or none.
    QRandomGenerator random(56);
    const int mutants = 200;
    for (int i = 0; i < mutants; ++i) {
        QString text = valid;
        for (int edits = 1 + int(random.bounded(4)); edits > 0; --edits) {
            const int at = int(random.bounded(quint32(text.size())));
            switch (random.bounded(3)) {
            case 0: text.remove(at, 1 + int(random.bounded(8))); break;
            // Edits put in printable ASCII alone, since a D-Bus string may not hold a zero
            // character.
            case 1: text.insert(at, QChar(u"<>&/\"x9 "[random.bounded(8)])); break;
            default: text[at] = QChar(char16_t(random.bounded(32, 127))); break;
            }
        }
        sendRaw("A", "fuzz", text);
    }
    // The 3 cases from above are still in seen, so 203 notifications are awaited.
    ASSERT_TRUE(runUntil([&] { return observer->seen.size() == cases.size() + mutants; }, 60000));
}

TEST(DistributedNotificationCenterWithoutBus, LogsAndDeliversNothing)
{
    DistributedNotificationCenter center(SessionBus::connectToBus("unix:path=/nonexistent/daybrook-no-bus", "none"));
    EXPECT_FALSE(center.isConnected());
    const auto observer = std::make_shared<Observer>();
    LogCapture log;
    center.addObserver(observer, "A", QString(), [observer](const Notification& n) { observer->seen.push_back(n); });
    center.addObserver(observer, "B", QString(), [observer](const Notification& n) { observer->seen.push_back(n); });
    EXPECT_FALSE(center.postNotificationName("A", "x", {{"Key", "value"}}));
    // Two observers were added but the first line comes once; the post that failed adds its own.
    EXPECT_EQ(log.lines(), QStringList({"no session bus: distributed notifications will not arrive",
                                        "no session bus: distributed notification A not delivered"}));
    EXPECT_TRUE(observer->seen.empty());
    QDBusConnection::disconnectFromBus("none");
}

TEST_F(DistributedNotificationCenterTest, UserInfoThatIsNoPropertyListIsNotSent)
{
    LogCapture log;
    // A QUrl is no property list type, so the post is refused, with one line giving the reason.
    EXPECT_FALSE(poster->postNotificationName("A", "x", {{"Link", QUrl("http://example.org")}}));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith("distributed notification A not delivered: "));
}
