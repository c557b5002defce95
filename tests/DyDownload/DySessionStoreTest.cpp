/*
 * Exercises two shared singletons: a store that keeps one QVariantMap per URL, and a monitor that
 * adds up byte counts over its listed transactions. Both store tests work on the same instance and
 * leave entries behind, so they use separate URLs, under /one and /two. Entries come back as
 * copies, so a change shows only after the URL is looked up again. The monitor test needs an empty
 * monitor at its start and empties it again at its end.
 */
#include "DyDownload/SessionStore/DySessionStore.h"
#include "DyDownload/SessionStore/DyTransactionMonitor.h"

#include "platform/core/Assertion.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to its base: the tests only compare addresses.
struct Session : DyServerSession {};
struct Delegate : DyPlugInDelegate {};

QUrl url(const char* text) { return QUrl(QString::fromLatin1(text)); }

TEST(DySessionStoreTest, EntriesAreCreatedUpdatedAndReplacedNeverChangedInPlace)
{
    DySessionStore& store = DySessionStore::sharedSessionStore();
    EXPECT_EQ(&store, &DySessionStore::sharedSessionStore());
    const QUrl a = url("http://h/one/a.ics");
    EXPECT_FALSE(store.sessionDictForURL(a));
    EXPECT_EQ(store.sessionForURL(a), nullptr);

    // No entry and no create: nothing stored.
    const int before = store.count();
    EXPECT_FALSE(store.sessionDictForURL(a, std::make_shared<Session>(), std::nullopt, nullptr, false));
    EXPECT_FALSE(store.sessionDictForURLSetValue(a, 1, QStringLiteral("x")));
    EXPECT_FALSE(store.sessionDictForURLUserInfo(a, QVariantMap{{"k", 1}}, false));
    // Compared with the earlier count, not with 0, because the shared store may already hold
    // entries from another test.
    EXPECT_EQ(store.count(), before);

    // Created with the given values and "Status".
    auto session = std::make_shared<Session>();
    // The entry for a hands back these addresses, so the delegate key is dropped further down,
    // before the two locals go out of scope.
    Delegate first, second;
    const platform::URLCredential login(QStringLiteral("ann"), QStringLiteral("pw"));
    const auto made = store.sessionDictForURL(a, session, login, &first);
    // ASSERT, because the lines below dereference the result.
    ASSERT_TRUE(made);
    EXPECT_EQ(made->value(DySessionStatusKey).toString(), QStringLiteral("Created"));
    EXPECT_EQ(DySessionStore::session(*made), session);
    EXPECT_EQ(store.sessionForURL(a), session);
    EXPECT_EQ(DySessionStore::credential(*made), login);
    EXPECT_EQ(DySessionStore::delegate(*made), &first);

    // An update with nothing for a value keeps the old one.
    const auto kept = store.sessionDictForURL(a, nullptr, std::nullopt, nullptr);
    EXPECT_EQ(DySessionStore::delegate(*kept), &first);
    EXPECT_EQ(DySessionStore::session(*kept), session);
    const auto replaced = store.sessionDictForURL(a, nullptr, std::nullopt, &second);
    EXPECT_EQ(DySessionStore::delegate(*replaced), &second);

    // A snapshot handed out before does not see later updates; nothing removes a key.
    const auto snapshot = store.sessionDictForURL(a);
    store.sessionDictForURLSetValue(a, QStringLiteral("token-1"), DyLockTokenKey);
    // An invalid QVariant drops the key altogether, whereas a null delegate passed to
    // sessionDictForURL keeps the old one.
    store.sessionDictForURLSetValue(a, QVariant(), DySessionDelegateKey);
    EXPECT_EQ(DySessionStore::delegate(*snapshot), &second);
    EXPECT_FALSE(snapshot->contains(DyLockTokenKey));
    const auto now = store.sessionDictForURL(a);
    EXPECT_EQ(now->value(DyLockTokenKey).toString(), QStringLiteral("token-1"));
    EXPECT_FALSE(now->contains(DySessionDelegateKey));
    EXPECT_EQ(DySessionStore::delegate(*now), nullptr);

    // A trailing slash makes another entry.
    const QUrl folder = url("http://h/one"), folderSlash = url("http://h/one/");
    store.sessionDictForURL(folder, session, std::nullopt, nullptr);
    EXPECT_FALSE(store.sessionDictForURL(folderSlash));
    store.sessionDictForURL(folderSlash, nullptr, std::nullopt, nullptr);
    EXPECT_TRUE(store.sessionDictForURL(folderSlash));
    // The entry exists but was made without a session, so a null session does not prove that a URL
    // has no entry.
    EXPECT_EQ(store.sessionForURL(folderSlash), nullptr);
}

TEST(DySessionStoreTest, UserInfoEntriesHoldOnlyWhatTheyAreGiven)
{
    DySessionStore& store = DySessionStore::sharedSessionStore();
    const QUrl b = url("http://h/two/b.ics"), c = url("http://h/two/c.ics");
    const auto fromInfo = store.sessionDictForURLUserInfo(b, QVariantMap{{"HTTPStatusCode", 200}}, true);
    // Given values are stored as they are, with no "Status" added; only an entry made from nothing
    // gets the "Created" default.
    EXPECT_EQ(*fromInfo, (QVariantMap{{"HTTPStatusCode", 200}}));
    const auto fromNothing = store.sessionDictForURLUserInfo(c, std::nullopt, true);
    EXPECT_EQ(*fromNothing, (QVariantMap{{"Status", "Created"}}));
    // Replaces the whole map, so HTTPStatusCode is gone afterwards. The false does not matter here
    // because the entry already exists.
    store.sessionDictForURLUserInfo(b, QVariantMap{{"TransactionType", "DAVLock"}}, false);
    EXPECT_EQ(*store.sessionDictForURL(b), (QVariantMap{{"TransactionType", "DAVLock"}}));
}

// Reports fixed numbers, so the expected totals can be worked out by hand.
struct Transfer : DyTransaction {
    Transfer(qint64 length, qint64 moved) : length(length), moved(moved) {}
    qint64 contentLength() const override { return length; }
    qint64 bytesTransferred() const override { return moved; }
    qint64 length, moved;
};

TEST(DyTransactionMonitorTest, CountsAndTotalsOfTheListedTransactions)
{
    DyTransactionMonitor& monitor = DyTransactionMonitor::sharedInstance();
    EXPECT_EQ(monitor.transactionsInProgress(), 0);
    EXPECT_EQ(monitor.totalBytesToMove(), 0.0);
    EXPECT_EQ(monitor.bytesMovedSoFar(), 0.0);

    auto big = std::make_shared<Transfer>(qint64(1) << 40, 250);
    auto small = std::make_shared<Transfer>(1000, 0);
    monitor.monitorTransaction(big);
    monitor.monitorTransaction(small);
    // Listed a second time on purpose: duplicates count again, so the bytes moved are 250 + 0 +
    // 250 = 500.
    monitor.monitorTransaction(big);
    EXPECT_EQ(monitor.transactionsInProgress(), 3);
    // 2 * 2^40 + 1000 = 2199023256552 is far beyond 32 bits yet exact in a double, so plain
    // equality works.
    EXPECT_EQ(monitor.totalBytesToMove(), 2.0 * double(qint64(1) << 40) + 1000);
    EXPECT_EQ(monitor.bytesMovedSoFar(), 500.0);

    monitor.removeTransaction(big); // every listing goes
    EXPECT_EQ(monitor.transactionsInProgress(), 1);
    EXPECT_EQ(monitor.totalBytesToMove(), 1000.0);

    // Nothing is a programming error; the list stays as it was.
    QString reported;
    // The handler captures a local by reference, so the previous one must be back before the test
    // returns. It only records the text; the exception still reaches the caller.
    const auto previous = platform::setAssertionHandler([&](const platform::AssertionFailure& f) { reported = f.description; });
    EXPECT_THROW(monitor.monitorTransaction(nullptr), platform::Exception);
    platform::setAssertionHandler(previous);
    EXPECT_EQ(reported, QStringLiteral("Transaction monitor asked to monitor a <nil> transaction"));
    EXPECT_EQ(monitor.transactionsInProgress(), 1);
    monitor.removeTransaction(small);
    EXPECT_EQ(monitor.transactionsInProgress(), 0);
}

} // namespace
