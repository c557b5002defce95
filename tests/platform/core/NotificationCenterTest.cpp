/*
 * Exercises a notification center: observers register a handler with a name and an object filter,
 * and a post calls those that match. A direct post runs the handlers before it returns, whereas a
 * queued one waits for the main thread's event loop, so these tests call processEvents() and need
 * a QCoreApplication. The center does not keep its observers alive, so each test holds its own
 * shared pointers for as long as calls are expected.
 */
#include "platform/core/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace platform;

namespace {

// Records the names delivered to it, so a test can check both how many came and which.
struct Observer : Object {
    std::vector<QString> seen;
};

// Taking an ObjectRef fixes the type stored in the variant, whichever shared pointer the caller
// passes.
QVariant ref(const ObjectRef& object)
{
    return QVariant::fromValue(object);
}

TEST(NotificationCenterTest, DeliversByNameAndObject)
{
    const auto poster = std::make_shared<Object>();
    const auto other = std::make_shared<Object>();
    const QVariantMap dictionary{{QStringLiteral("Window"), 1}};
    // An empty observedName stands for every name and an invalid observedObject for any object. A
    // post without an object does not match a filter that asks for one.
    struct Case {
        const char* what;
        QString observedName;
        QVariant observedObject;
        QString postedName;
        QVariant postedObject;
        bool delivered;
    };
    // Two separate objects count as different, while dictionaries match by content.
    const std::vector<Case> cases = {
        {"same name, any object", "A", QVariant(), "A", ref(poster), true},
        {"other name", "A", QVariant(), "B", ref(poster), false},
        {"every name", QString(), QVariant(), "B", QVariant(), true},
        {"the observed object", "A", ref(poster), "A", ref(poster), true},
        {"another object", "A", ref(poster), "A", ref(other), false},
        {"an object filter and no object", "A", ref(poster), "A", QVariant(), false},
        {"an equal dictionary", "A", dictionary, "A", dictionary, true},
    };
    // A new center for each case keeps earlier registrations from catching this post.
    for (const Case& c : cases) {
        NotificationCenter center;
        const auto observer = std::make_shared<Observer>();
        center.addObserver(observer, c.observedName, c.observedObject,
                           [o = observer.get()](const Notification& n) { o->seen.push_back(n.name); });
        center.postNotificationName(c.postedName, c.postedObject);
        EXPECT_EQ(observer->seen.size(), c.delivered ? 1u : 0u) << c.what;
    }
}

TEST(NotificationCenterTest, DeliversNowInRegistrationOrderWithObjectAndUserInfo)
{
    NotificationCenter center;
    const auto first = std::make_shared<Observer>();
    const auto second = std::make_shared<Observer>();
    std::vector<QString> order;
    const auto poster = std::make_shared<Object>();
    Notification received;
    center.addObserver(first, QStringLiteral("N"), QVariant(), [&](const Notification& n) {
        order.push_back(QStringLiteral("first"));
        // Copied out, so the object and user info can be examined after delivery is over.
        received = n;
    });
    center.addObserver(second, QStringLiteral("N"), QVariant(), [&](const Notification&) { order.push_back(QStringLiteral("second")); });
    center.postNotificationName(QStringLiteral("N"), ref(poster), {{QStringLiteral("Start"), 3}});
    EXPECT_EQ(order, (std::vector<QString>{"first", "second"}));
    EXPECT_EQ(received.objectRef(), poster);
    EXPECT_EQ(received.userInfo.value(QStringLiteral("Start")).toInt(), 3);
    // The posted object is not a dictionary, so asking for one gives an empty map, not an error.
    EXPECT_TRUE(received.objectDictionary().isEmpty());
}

TEST(NotificationCenterTest, DeadAndRemovedObserversAreNeverCalled)
{
    NotificationCenter center;
    int calls = 0;
    auto dying = std::make_shared<Observer>();
    center.addObserver(dying, QStringLiteral("N"), QVariant(), [&](const Notification&) { ++calls; });
    // This drops the only owning pointer. Had the center held another, the handler would still run
    // and count.
    dying.reset();
    center.postNotificationName(QStringLiteral("N"));
    EXPECT_EQ(calls, 0) << "an observer that died";

    // The first observer removes the second while the notification is delivered.
    const auto remover = std::make_shared<Observer>();
    const auto removed = std::make_shared<Observer>();
    // The remover is registered first and so runs first. The center must therefore check again
    // before each call whether a registration still stands, not only when the post begins.
    center.addObserver(remover, QStringLiteral("N"), QVariant(), [&](const Notification&) { center.removeObserver(removed.get()); });
    center.addObserver(removed, QStringLiteral("N"), QVariant(), [&](const Notification&) { ++calls; });
    center.postNotificationName(QStringLiteral("N"));
    EXPECT_EQ(calls, 0) << "an observer removed during delivery";
    EXPECT_FALSE(center.hasObserver(removed.get()));

    // Removing by name keeps the other registrations.
    const auto both = std::make_shared<Observer>();
    center.addObserver(both, QStringLiteral("A"), QVariant(), [&](const Notification& n) { both->seen.push_back(n.name); });
    center.addObserver(both, QStringLiteral("B"), QVariant(), [&](const Notification& n) { both->seen.push_back(n.name); });
    // Only the registration for "A" goes, so of the two posts below just "B" is recorded.
    center.removeObserver(both.get(), QStringLiteral("A"), QVariant());
    center.postNotificationName(QStringLiteral("A"));
    center.postNotificationName(QStringLiteral("B"));
    EXPECT_EQ(both->seen, (std::vector<QString>{"B"}));
}

TEST(NotificationCenterTest, AQueuedPostIsDeliveredOnTheMainThread)
{
    NotificationCenter center;
    const auto observer = std::make_shared<Observer>();
    QThread* deliveredOn = nullptr;
    center.addObserver(observer, QStringLiteral("Done"), QVariant(), [&](const Notification&) { deliveredOn = QThread::currentThread(); });
    std::thread worker([&] { center.enqueueNotification(Notification{QStringLiteral("Done"), QVariant(), {}}); });
    // Joining first makes sure the post is already queued, so the null check shows that queuing
    // alone delivers nothing, and not merely that the worker was slow.
    worker.join();
    EXPECT_EQ(deliveredOn, nullptr) << "not before the main loop runs";
    QCoreApplication::processEvents();
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}

TEST(NotificationCenterTest, AQueuedPostToACentreThatIsGoneDeliversNothing)
{
    int calls = 0;
    const auto observer = std::make_shared<Observer>();
    {
        NotificationCenter center;
        center.addObserver(observer, QStringLiteral("N"), QVariant(), [&](const Notification&) { ++calls; });
        center.enqueueNotification(Notification{QStringLiteral("N"), QVariant(), {}});
    }
    // The observer is still alive here, so a count of 0 can only come from the center being gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

} // namespace
