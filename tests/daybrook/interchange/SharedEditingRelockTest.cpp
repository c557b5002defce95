#include "PublishingTestSupport.h"

#include "support/TestKeyring.h"

#include "daybrook/interchange/PublishingKeychain.h"

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"

#include <deque>

namespace {

const QByteArray kCalendarData = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//daybrook//test//EN\r\nBEGIN:VEVENT\r\nUID:r-1\r\n"
                                 "DTSTART:20261217T100000Z\r\nSUMMARY:Review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

// A server that grants locks for the durations it is given, answering the
// synchronous calls at once, and records them.
class GrantingDownloadManager : public DyDownloadSupport {
public:
    // Seconds reported by each fetch, and by a relock once no prepared answers are left.
    double granted = 60;
    // The answers to the coming relocks: a duration, or a failure status when negative.
    std::deque<double> relocks;
    // The tests compare these texts word for word, for example "get A.ics lock" or "put A.ics
    // unlock", so their wording is part of the tests.
    QStringList calls;

    // Asynchronous downloads are declined; the tests here need only the synchronous calls below.
    bool startDownloadURL(const QUrl&, const QString&, DyDownloadDelegate*) override { return false; }
    bool isSharedEditingEnabled() const override { return true; }
    bool getResourceForURL(const QUrl& url, bool lock, int, const platform::URLCredential&, QVariantMap* result) override
    {
        calls.append(QStringLiteral("get %1%2").arg(url.fileName(), lock ? QStringLiteral(" lock") : QString()));
        *result = {{DyHTTPStatusCodeKey, 200}, {DyTransactionResultKey, kCalendarData}, {DyLockDurationKey, granted}};
        return true;
    }
    bool relockResourceForURL(const QUrl& url, int, const platform::URLCredential&, QVariantMap* result) override
    {
        calls.append(QStringLiteral("relock %1").arg(url.fileName()));
        // Each relock uses up one prepared answer. With 30 and 60 prepared and 60 granted, the
        // first relock gets 30, the second 60, and the third falls back to the granted 60.
        const double answer = relocks.empty() ? granted : relocks.front();
        if (!relocks.empty())
            relocks.pop_front();
        // A prepared -412 becomes status 412 with the answer false, and no duration is reported.
        if (answer < 0) {
            *result = {{DyHTTPStatusCodeKey, int(-answer)}};
            return false;
        }
        *result = {{DyHTTPStatusCodeKey, 200}, {DyLockDurationKey, answer}};
        return true;
    }
    bool unlockURL(const QUrl& url, int, const platform::URLCredential&, QVariantMap* result) override
    {
        calls.append(QStringLiteral("unlock %1").arg(url.fileName()));
        *result = {{DyHTTPStatusCodeKey, 204}};
        return true;
    }
    bool putData(const QByteArray&, const QUrl& url, bool unlock, int, const platform::URLCredential&, QVariantMap* result) override
    {
        calls.append(QStringLiteral("put %1%2").arg(url.fileName(), unlock ? QStringLiteral(" unlock") : QString()));
        *result = {{DyHTTPStatusCodeKey, 201}};
        return true;
    }
};

// Relocking at a fixed clock: the test moves the clock and fires what is due.
class SharedEditingRelockTest : public KeyringSuite<PublishingTest> {
protected:
    void SetUp() override
    {
        if (!keyring->isRunning())
            GTEST_SKIP() << "no Secret Service for this test: " << qPrintable(keyring->reason());
        PublishingTest::SetUp();
        // Puts the recording manager in place before any calendar is fetched, so the controller's
        // calls arrive there and not on a network.
        DyDownloadSupport::setSharedDownloadManager(server);
        QStringList nodes;
        for (const char* uid : {"A", "B"})
            nodes.append(QStringLiteral("uid=\"%1\" name=\"%1\" href=\"file://%2/Docs/%1.ics\" shared=\"yes\" useLocking=\"yes\" "
                                        "publicType=\"WebDAV\" publicURL=\"https://dav.test/cal\" publicName=\"%1\" login=\"ann\"")
                             .arg(QString::fromLatin1(uid), path(QString())));
        writeTree(nodes);
        // The tests fetch without a window, where a missing login would be a refusal, so it is
        // stored in advance.
        ASSERT_EQ(PublishingKeychain::AddPasswordKeychain(PublishingKeychain::serviceName(QStringLiteral("https://dav.test/cal")),
                                                          QStringLiteral("ann"), QStringLiteral("pw")),
                  PublishingKeychain::Status::Success);
        a = calendar(QStringLiteral("A"));
        ASSERT_TRUE(a);
        a->setStatus(DyCalendar::Loaded);
    }
    void TearDown() override
    {
        // Timers of one test never fire in the next.
        clock.advance(24 * 3600 * 1000);
        platform::Timer::fireDueTimers();
        PublishingTest::TearDown();
    }
    // Moves the clock on and fires the due timers; the relocks made meanwhile.
    QStringList after(double seconds)
    {
        const qsizetype before = server->calls.size();
        // Rounding turns seconds such as 54.998 into exactly 54998 ms; cutting off could lose a
        // millisecond and miss a due time.
        clock.advance(qRound64(seconds * 1000));
        platform::Timer::fireDueTimers();
        return server->calls.mid(before);
    }
    bool fetchLocked(const DyCalendarRef& c)
    {
        int result = -7;
        const bool fetched = controller->getLastVersionOfCalendar(c, true, nullptr, &result);
        EXPECT_EQ(result, 0);
        return fetched;
    }

    platform::FixedClock clock{QDateTime::fromString(QStringLiteral("2026-12-17T10:00:00Z"), Qt::ISODate)};
    std::shared_ptr<GrantingDownloadManager> server = std::make_shared<GrantingDownloadManager>();
    DyCalendarRef a;
};

TEST_F(SharedEditingRelockTest, AGrantIsRenewedFiveSecondsBeforeItRunsOut)
{
    struct Case {
        double granted;
        double firstRelock; // seconds after the fetch; 0: never
    };
    // The renewal is due at the granted time less 5 seconds: 60 gives 55 and 5.5 gives 0.5. A
    // grant of 5 leaves 0 and a grant of 0 leaves less than nothing, and for both no renewal is
    // made.
    for (const Case c : {Case{60, 55}, Case{5, 0}, Case{5.5, 0.5}, Case{0, 0}}) {
        server->granted = c.granted;
        server->relocks = {-412}; // the renewal fails, so the chain ends there
        ASSERT_TRUE(fetchLocked(a)) << c.granted;
        ASSERT_TRUE(a->isLocked());
        if (c.firstRelock > 0) {
            // For a grant of 60 the clock stops at 54.998 s, where nothing may happen yet. The
            // next 2 ms reach 55 s and bring the relock.
            EXPECT_EQ(after(c.firstRelock - 0.002), QStringList()) << c.granted;
            EXPECT_EQ(after(0.002), QStringList{QStringLiteral("relock A.ics")}) << c.granted;
        }
        EXPECT_EQ(after(3600), QStringList()) << c.granted;
        EXPECT_TRUE(a->isLocked()) << "a failed relock leaves the calendar marked locked";
        // The failed renewal leaves the mark set, so it is cleared by hand before the next case.
        a->setLocked(false);
    }
}

TEST_F(SharedEditingRelockTest, TheChainRenewsUntilTheCalendarIsUnlockedAndStopsAtAFailure)
{
    NotificationCount ends(QStringLiteral("DyEndProgress"));
    ASSERT_TRUE(fetchLocked(a));
    // The fetch grants 60, so the first relock comes after 55 s. It grants 30, which puts the
    // second 25 s later; that one grants 60, and the third follows after 55 s.
    server->relocks = {30, 60};
    EXPECT_EQ(after(55), QStringList{QStringLiteral("relock A.ics")});
    EXPECT_EQ(after(25), QStringList{QStringLiteral("relock A.ics")}) << "the renewed grant sets the next renewal";
    EXPECT_EQ(after(55), QStringList{QStringLiteral("relock A.ics")});
    int result = -7;
    ASSERT_TRUE(controller->unlockCalendar(a, nullptr, &result));
    EXPECT_EQ(after(3600), QStringList()) << "an unlocked calendar ends its chain";
    // One end for the fetch, three for the relocks and one for the unlock.
    EXPECT_EQ(ends.count, 5);

    // A failed renewal ends the chain; the calendar stays marked locked.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    QString message;
    platform::NotificationCenter::defaultCenter().addObserver(token, QStringLiteral("DyEndProgress"), QVariant(), [&](const platform::Notification& n) {
        message = n.userInfo.value(QStringLiteral("string")).toString();
    });
    ASSERT_TRUE(fetchLocked(a));
    server->relocks = {-412};
    EXPECT_EQ(after(55), QStringList{QStringLiteral("relock A.ics")});
    // Every end of progress overwrites the message, the fetch's included, so what is left here is
    // the text of the failed relock.
    EXPECT_EQ(message, DyPublishingController::messageForCode(412));
    EXPECT_EQ(after(3600), QStringList());
    EXPECT_TRUE(a->isLocked());
}

TEST_F(SharedEditingRelockTest, ACalendarClosedOrLetGoEndsItsChain)
{
    const DyCalendarRef b = calendar(QStringLiteral("B"));
    b->setStatus(DyCalendar::Loaded);
    ASSERT_TRUE(fetchLocked(a));
    ASSERT_TRUE(fetchLocked(b));
    // Closing a model unlocks its shared calendars.
    int result = -7;
    ASSERT_TRUE(controller->unlockCalendar(b, nullptr, &result));
    // A calendar nobody holds any longer is not renewed.
    const std::weak_ptr<DyCalendar> gone = a;
    a.reset();
    // Nothing else keeps the calendar alive, not even the renewal timer still pending for it.
    EXPECT_TRUE(gone.expired());
    // Both renewals would have been due at 55 s, so an hour is ample to see that neither comes.
    EXPECT_EQ(after(3600), QStringList());
}

TEST_F(SharedEditingRelockTest, APutEndsTheLockAndItsChainAndAsksForAnUnlockOnlyWithOurLock)
{
    ASSERT_TRUE(fetchLocked(a));
    int result = -7;
    ASSERT_TRUE(controller->putCalendar(a, kCalendarData, nullptr, &result));
    EXPECT_FALSE(a->isLocked());
    // The first put has cleared the lock mark, so the same call now goes out without asking for an
    // unlock.
    ASSERT_TRUE(controller->putCalendar(a, kCalendarData, nullptr, &result));
    EXPECT_EQ(server->calls, (QStringList{"get A.ics lock", "put A.ics unlock", "put A.ics"}));
    // The renewal planned by the fetch would have fallen due within this hour, but the put has
    // ended the chain.
    EXPECT_EQ(after(3600), QStringList());
}

} // namespace
