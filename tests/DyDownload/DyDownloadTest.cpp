/*
 * Tests the download engine from two sides. Publishing calls go to DoubleDAV, which records them
 * and holds back the end of asynchronous transactions until releaseAll() is called. Downloads and
 * logins run against servers on the loopback address, with the event loop turning until the
 * delegate has heard the end. The engine and the session store live as long as the process, so the
 * fixture installs and removes the double around each test, and the publishing tests use URLs of
 * their own.
 */
#include "DyDownload/DownloadTestSupport.h"
#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include "DyDownload/SessionStore/DySessionStore.h"

#include "platform/core/Assertion.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"
#include "platform/core/PrivateTemporaryDirectory.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/secrets/SecretStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>

#include <atomic>
#include <mutex>

namespace {

using Credential = platform::URLCredential;

// A DAV implementation that records what the front end hands it. Its
// asynchronous transactions end when the test releases them, and report to
// whatever delegate the implementation has at that moment.
class DoubleDAV : public DyDAVImplementation, public DyNetSpaceSupport {
public:
    // One record for each call from the front end. The credential and the session are read from
    // the store when the call arrives, so a later change there does not alter older records.
    struct Call {
        QString name;
        QUrl url;
        DyPublishingType type = DyPublishDAV;
        std::optional<Credential> credential; // the entry's at the time of the call
        DyServerSessionRef session;
    };
    std::vector<Call> calls;
    // Counts only sessions really handed out; a refused request is in `calls` but not here.
    int sessionsMade = 0;
    // Transactions that have started but not ended. Each entry holds a plain pointer to this
    // object and therefore must not outlive it.
    std::vector<std::function<void()>> pending;
    DyPlugInDelegate* m_delegate = nullptr;
    // Transactions that ended while no upload delegate was set. It shows that the work was done
    // although nobody was told.
    int completionsWithoutListener = 0;

    DyServerSessionRef sessionWithURL(const QUrl& url, DyPublishingType type, const Credential& credential) override
    {
        calls.push_back({QStringLiteral("session"), url, type, credential, nullptr});
        // The host name "nosession" makes this fail on purpose. The call is recorded first, so the
        // attempt stays visible.
        if (url.host() == u"nosession")
            return nullptr;
        ++sessionsMade;
        return std::make_shared<DyServerSession>();
    }
    // The two fixed and different numbers let a test see that the engine passes each one on from
    // the right method.
    double totalBytesToMove() const override { return 10; }
    double bytesMovedSoFar() const override { return 4; }
    int transactionsInProgress() const override { return int(pending.size()); }
    void beginSessionForURL(const QUrl&, DySessionStore&) override {}
    void endSessionForURL(const QUrl& url, DySessionStore& store) override { record(QStringLiteral("end"), url, store); }

    // These four return at once and leave their end in `pending`. Only the get carries a result;
    // the others pass an invalid QVariant.
    bool lockURL(const QUrl& url, DySessionStore& store) override { return start(DyDAVLock, url, store, QVariant()); }
    bool unlockURL(const QUrl& url, DySessionStore& store) override { return start(DyDAVUnlock, url, store, QVariant()); }
    bool getDataFromURL(const QUrl& url, DySessionStore& store) override { return start(DyDAVGet, url, store, QByteArray("BEGIN:VCALENDAR")); }
    bool putData(const QByteArray&, const QUrl& url, DySessionStore& store) override { return start(DyDAVPut, url, store, QVariant()); }

    bool getResourceForURL(const QUrl& url, bool lock, DySessionStore& store, QVariantMap* result) override
    {
        // The synchronous calls are recorded, fill the result and return straight away. Their
        // status codes differ (200, 201, 204), which helps to tell one call's result from
        // another's.
        record(lock ? QStringLiteral("getLocked") : QStringLiteral("get"), url, store);
        *result = {{DyHTTPStatusCodeKey, 200}, {DyLockDurationKey, 60.0}, {DyTransactionResultKey, QByteArray("data")}};
        return true;
    }
    bool relockResourceForURL(const QUrl& url, DySessionStore& store, QVariantMap* result) override
    {
        record(QStringLiteral("relock"), url, store);
        *result = {{DyHTTPStatusCodeKey, 200}};
        return true;
    }
    bool unlockURL(const QUrl& url, DySessionStore& store, QVariantMap* result) override
    {
        record(QStringLiteral("unlockSync"), url, store);
        *result = {{DyHTTPStatusCodeKey, 204}};
        return true;
    }
    bool putData(const QByteArray&, const QUrl& url, bool, DySessionStore& store, QVariantMap* result) override
    {
        record(QStringLiteral("putSync"), url, store);
        *result = {{DyHTTPStatusCodeKey, 201}};
        return true;
    }
    bool resourceExistsForURL(const QUrl& url, DySessionStore& store) override
    {
        record(QStringLiteral("exists"), url, store);
        // Decides by the end of the path: /sync/there.ics exists and /sync/missing.ics does not.
        return url.path().endsWith(u"there.ics");
    }
    void setDelegate(DyPlugInDelegate* delegate) override { m_delegate = delegate; }
    DyPlugInDelegate* delegate() const override { return m_delegate; }

    void releaseAll()
    {
        // The list is moved out before its entries run, so an entry that starts a new transaction
        // would add to the emptied list and not change the one being walked. Such a transaction
        // would wait for the next call.
        auto work = std::move(pending);
        pending.clear();
        for (auto& w : work)
            w();
    }

private:
    void record(const QString& name, const QUrl& url, DySessionStore& store)
    {
        // The store may have no entry for the URL; the record then has no credential.
        const auto entry = store.sessionDictForURL(url);
        calls.push_back({name, url, DyPublishDAV, entry ? DySessionStore::credential(*entry) : std::nullopt, store.sessionForURL(url)});
    }
    bool start(const QString& type, const QUrl& url, DySessionStore& store, const QVariant& result)
    {
        // Recorded before it is queued, so `calls` shows the order in which transactions started
        // and not the order in which they ended.
        record(type, url, store);
        pending.push_back([this, type, result] {
            const auto notification = DyUploadNotification::completion(this, 200, type, result);
            // The delegate is looked up when the transaction ends. If it was removed or replaced
            // after the start, the old one hears nothing. The cast also gives null for a delegate
            // that is no upload delegate.
            if (auto* upload = dynamic_cast<DyUploadDelegate*>(m_delegate))
                upload->requestCompletionNotification(notification);
            else
                ++completionsWithoutListener;
        });
        return true;
    }
};

// Keeps the user info of each completion in the order of arrival, and checks each notification's
// name on the way.
class RecordingUploadDelegate : public DyUploadDelegate {
public:
    std::vector<QVariantMap> completions;
    void requestCompletionNotification(const DyUploadNotification& n) override
    {
        EXPECT_EQ(n.name, QStringLiteral("DyUploadNotification"));
        completions.push_back(n.userInfo);
    }
};

// The engine is shared by all tests, while the double, the temporary folder and the two logins are
// new for each one, because a fixture object is made per test.
class DyDownloadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // This process has no Secret Service: logins stay in memory.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // The session bus can also be found through a socket in the runtime directory, so removing
        // the bus address alone would not be enough.
        qunsetenv("XDG_RUNTIME_DIR");
    }
    void SetUp() override
    {
        // If the module could not be loaded, this stops before the lines that use the engine.
        ASSERT_TRUE(engine);
        // A subfolder and not the temporary folder itself, so that a file written one level too
        // high can still be noticed inside the test's own folder.
        platform::UserDefaults::standard().setObject(folder.path() + QStringLiteral("/Calendars"), QStringLiteral("CalendarPath"));
        engine->setDAVImplementation(dav);
    }
    void TearDown() override
    {
        // The engine outlives the test, so it must not keep this test's double for the next one.
        engine->setDAVImplementation(nullptr);
        platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("CalendarPath"));
        // Only some tests set this one; it is removed here so that a short limit does not reach
        // the tests that follow.
        platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("DownloadIdleTimeout"));
    }
    QString calendars() const { return folder.path() + QStringLiteral("/Calendars"); }
    // False when the engine refuses the URL or the wait gives up. The delegate belongs to the
    // caller and must live until the download has ended.
    bool download(const QByteArray& url, RecordingDownloadDelegate& delegate, const QString& localPath = QString())
    {
        if (!engine->startDownloadURL(QUrl::fromEncoded(url), localPath, &delegate))
            return false;
        return runUntil([&] { return delegate.ended(); });
    }

    std::shared_ptr<DyDownloadSupport> engine = downloadManager();
    std::shared_ptr<DoubleDAV> dav = std::make_shared<DoubleDAV>();
    QTemporaryDir folder;
    Credential ann{QStringLiteral("ann"), QStringLiteral("one")};
    Credential bob{QStringLiteral("bob"), QStringLiteral("two")};
};

// ---- The module and the environment

TEST_F(DyDownloadTest, TheModuleNamesItsPrincipalClassAndAnswersTheEnvironment)
{
    // Names the class that the module declares as its principal one.
    EXPECT_EQ(loadPlugIn(QStringLiteral("DownloadPlugIn")).principalClass, QStringLiteral("DyDownload"));
    // Loading the module again must give the same object and not a second engine with a state of
    // its own.
    EXPECT_EQ(loadPlugIn(QStringLiteral("DownloadPlugIn")).instance, std::dynamic_pointer_cast<platform::Object>(engine));
    EXPECT_TRUE(engine->hasWebKit());
    EXPECT_TRUE(engine->isSharedEditingEnabled()); // the double is a NetSpace-kind implementation
    EXPECT_FALSE(engine->hasNetSpaceAccount());
    // Asks for a null string, not just an empty one: no account is told apart from an account with
    // an empty name.
    EXPECT_TRUE(engine->netSpaceUsername().isNull());
    EXPECT_TRUE(engine->netSpacePath().isNull());
    // The numbers come from the double, so the engine forwards the question and does not count by
    // itself.
    EXPECT_EQ(engine->totalBytesToMove(), 10.0);
    EXPECT_EQ(engine->bytesMovedSoFar(), 4.0);

    // Without an implementation the questions above must still get an answer: no shared editing,
    // no account, nothing in progress.
    engine->setDAVImplementation(nullptr);
    EXPECT_FALSE(engine->isSharedEditingEnabled());
    EXPECT_FALSE(engine->hasNetSpaceAccount());
    EXPECT_EQ(engine->transactionsInProgress(), 0);
    platform::LogCapture log;
    // With no implementation there is nobody to make a session, so the call fails at once and the
    // reason goes to the log.
    EXPECT_FALSE(engine->lockResourceForURL(QUrl("http://h/none.ics"), 0, ann, nullptr));
    EXPECT_TRUE(log.contains(QStringLiteral("No DAV implementation available to create session for URL: http://h/none.ics")));
}

// ---- Publishing through the double

TEST_F(DyDownloadTest, AsynchronousTransactionsReachOnlyAnUploadDelegate)
{
    const QUrl url("http://dav.test/async/a.ics");
    RecordingUploadDelegate upload;
    RecordingDownloadDelegate notUpload;

    // The delegate given is a download delegate. The call is accepted all the same, but there is
    // nobody who could take the completion.
    ASSERT_TRUE(engine->lockResourceForURL(url, 0, ann, &notUpload));
    // The entry is marked for notification even so; whether anybody hears is decided only when the
    // transaction ends.
    EXPECT_TRUE(DySessionStore::sharedSessionStore().sessionDictForURL(url)->value(DySendNotificationKey).toBool());
    dav->releaseAll();
    EXPECT_EQ(dav->completionsWithoutListener, 1); // the transaction ended; nobody heard
    EXPECT_TRUE(notUpload.events.empty());

    // Four transactions are queued before any of them ends, so the completions below can be told
    // apart by their order: lock, get, send, unlock.
    ASSERT_TRUE(engine->lockResourceForURL(url, 0, ann, &upload));
    ASSERT_TRUE(engine->getDataAtURL(url, 0, ann, &upload));
    ASSERT_TRUE(engine->sendData("x", url, 0, ann, &upload));
    ASSERT_TRUE(engine->unlockResourceForURL(url, 0, ann, &upload));
    EXPECT_EQ(dav->delegate(), &upload);
    // The delegate is kept twice, with the implementation and in the URL's store entry, and both
    // must name the upload delegate.
    EXPECT_EQ(DySessionStore::delegate(*DySessionStore::sharedSessionStore().sessionDictForURL(url)), &upload);
    dav->releaseAll();
    ASSERT_EQ(upload.completions.size(), 4u);
    // A completion without a result has no "TransactionResult"; a get's has the data.
    EXPECT_EQ(upload.completions[0], (QVariantMap{{"HTTPStatusCode", 200}, {"TransactionType", "DAVLock"}}));
    EXPECT_EQ(upload.completions[1].value("TransactionResult").toByteArray(), QByteArray("BEGIN:VCALENDAR"));
    EXPECT_FALSE(upload.completions[2].contains("TransactionResult"));
    EXPECT_EQ(upload.completions[3].value("TransactionType").toString(), QStringLiteral("DAVUnlock"));
    // Five transactions were started in this test, two of them locks, and they all share the
    // session made for the first.
    EXPECT_EQ(dav->sessionsMade, 1); // one session for the URL

    // Empty data is a programming error.
    QString reported;
    // The handler writes into a local variable, so the previous one is put back before this test
    // ends.
    const auto previous = platform::setAssertionHandler([&](const platform::AssertionFailure& f) { reported = f.description; });
    EXPECT_THROW(engine->sendData(QByteArray(), url, 0, ann, &upload), platform::Exception);
    platform::setAssertionHandler(previous);
    EXPECT_EQ(reported, QStringLiteral("length of data is 0"));
}

TEST_F(DyDownloadTest, EveryTypeButZeroIsTheHostedService)
{
    const struct {
        int type;
        DyPublishingType expected;
    } cases[] = {{0, DyPublishDAV}, {1, DyPublishNetSpace}, {5, DyPublishNetSpace}, {-3, DyPublishNetSpace}};
    for (const auto& c : cases) {
        // A URL for each type, because a session is kept per URL: with a shared one the second
        // round would ask for no session and the type could not be seen.
        const QUrl url(QStringLiteral("http://dav.test/type/%1.ics").arg(c.type));
        ASSERT_TRUE(engine->lockResourceForURL(url, c.type, ann, nullptr));
        // A lock on a new URL leaves two records, first the session and then the lock, so the
        // session is the last but one.
        EXPECT_EQ(dav->calls.at(dav->calls.size() - 2).name, QStringLiteral("session"));
        EXPECT_EQ(dav->calls.at(dav->calls.size() - 2).type, c.expected) << c.type;
    }
    // Ends the locks that are still waiting. They were started without a delegate, so nobody is
    // told.
    dav->releaseAll();
}

TEST_F(DyDownloadTest, ASynchronousCallRemovesTheUploadDelegateSoALateCompletionIsNotDelivered)
{
    const QUrl url("http://dav.test/sync/b.ics");
    RecordingUploadDelegate upload;
    // This lock stays unfinished in the double while the synchronous call below is made.
    ASSERT_TRUE(engine->lockResourceForURL(url, 0, ann, &upload));
    EXPECT_EQ(dav->delegate(), &upload);

    QVariantMap result;
    ASSERT_TRUE(engine->getResourceForURL(url, true, 0, ann, &result));
    EXPECT_EQ(result.value("HTTPStatusCode").toInt(), 200);
    EXPECT_EQ(result.value("LockDuration").toDouble(), 60.0);
    // The synchronous call gives its answer through `result`, so it removes the upload delegate
    // from the implementation and, as the next check shows, from the store entry.
    EXPECT_EQ(dav->delegate(), nullptr);
    EXPECT_FALSE(DySessionStore::sharedSessionStore().sessionDictForURL(url)->contains(DySessionDelegateKey));

    // The double asks for the delegate at this point and finds none: the completion is counted as
    // unheard and the old delegate receives nothing.
    dav->releaseAll(); // the lock ends only now
    EXPECT_TRUE(upload.completions.empty());
    EXPECT_EQ(dav->completionsWithoutListener, 1);

    // Each synchronous call is forwarded with the result dictionary.
    ASSERT_TRUE(engine->putData("x", url, true, 0, ann, &result));
    EXPECT_EQ(result.value("HTTPStatusCode").toInt(), 201);
    ASSERT_TRUE(engine->relockResourceForURL(url, 0, ann, &result));
    ASSERT_TRUE(engine->unlockURL(url, 0, ann, &result));
    // The result held 201 after the put, so 204 shows that the unlock wrote its own answer.
    EXPECT_EQ(result.value("HTTPStatusCode").toInt(), 204);
    EXPECT_TRUE(engine->fileExistAtURL(QUrl("http://dav.test/sync/there.ics"), 0, ann));
    EXPECT_FALSE(engine->fileExistAtURL(QUrl("http://dav.test/sync/missing.ics"), 0, ann));
    // Ending a session reaches the implementation as a call of its own, recorded last.
    engine->endSessionForURL(url);
    EXPECT_EQ(dav->calls.back().name, QStringLiteral("end"));
}

TEST_F(DyDownloadTest, WithoutASessionASynchronousCallLeavesTheResultUntouched)
{
    const QUrl url("http://nosession/c.ics");
    // A value that no call would write. If it is still alone at the end, none of the failed calls
    // cleared or filled the map.
    QVariantMap result{{"untouched", true}};
    platform::LogCapture log;
    // Each method first needs a session. The double refuses one for this host, so they return
    // false before the transaction itself is tried.
    EXPECT_FALSE(engine->getResourceForURL(url, true, 0, ann, &result));
    EXPECT_FALSE(engine->putData("x", url, true, 0, ann, &result));
    EXPECT_FALSE(engine->relockResourceForURL(url, 0, ann, &result));
    EXPECT_FALSE(engine->unlockURL(url, 0, ann, &result));
    EXPECT_FALSE(engine->lockResourceForURL(url, 0, ann, nullptr));
    EXPECT_EQ(result, (QVariantMap{{"untouched", true}}));
    // The log line names only the path of the URL, without the host.
    EXPECT_TRUE(log.contains(QStringLiteral("no session for URL found: /c.ics")));

    QString reported;
    const auto previous = platform::setAssertionHandler([&](const platform::AssertionFailure& f) { reported = f.description; });
    // A plain false would read as "the file does not exist", so a state that cannot be found out
    // is reported as an assertion and thrown.
    EXPECT_THROW(engine->fileExistAtURL(url, 0, ann), platform::Exception);
    platform::setAssertionHandler(previous);
    EXPECT_EQ(reported, QStringLiteral("Can't get state of path: http://nosession/c.ics"));
}

TEST_F(DyDownloadTest, ASecondCallWithAnotherLoginReusesTheSessionWithTheNewLogin)
{
    const QUrl url("http://dav.test/login/d.ics");
    RecordingUploadDelegate upload;
    ASSERT_TRUE(engine->lockResourceForURL(url, 0, ann, &upload));
    // The session made for the first login, kept to compare with the one used after the login has
    // changed.
    const DyServerSessionRef first = DySessionStore::sharedSessionStore().sessionForURL(url);
    ASSERT_TRUE(engine->lockResourceForURL(url, 0, bob, &upload));
    // The other login does not lead to a second session; the one in the store is used again.
    EXPECT_EQ(dav->sessionsMade, 1);
    EXPECT_EQ(DySessionStore::sharedSessionStore().sessionForURL(url), first);
    ASSERT_EQ(dav->calls.back().name, DyDAVLock);
    EXPECT_EQ(dav->calls.back().session, first);
    // The double reads the login from the store entry as the call arrives, so the entry already
    // held the new login when the second lock started.
    EXPECT_EQ(dav->calls.back().credential, bob);
    dav->releaseAll();
    // Both locks end with the same delegate, the one started under the earlier login included.
    EXPECT_EQ(upload.completions.size(), 2u);
}

// ---- Downloads

TEST_F(DyDownloadTest, ADownloadFinishesIntoTheCalendarsFolderAndEachRedirectIsAnnounced)
{
    // The chain goes from /r1 to /r2 to /files/home.ics, with a 302 first and a 301 after it, so
    // both kinds of redirect are covered.
    LoopbackHTTPServer server([](const LoopbackHTTPServer::Request& r) -> LoopbackHTTPServer::Answer {
        if (r.path == "/r1")
            return {302, {{"Location", "/r2"}}, {}};
        if (r.path == "/r2")
            return {301, {{"Location", "/files/home.ics"}}, {}};
        return {200, {}, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"};
    });
    RecordingDownloadDelegate delegate;
    ASSERT_TRUE(download(server.url("/r1"), delegate));
    // Two redirects and one end, in this order.
    ASSERT_EQ(delegate.events.size(), 3u);
    EXPECT_EQ(delegate.events[0].kind, QStringLiteral("redirect"));
    EXPECT_EQ(delegate.events[0].url.toEncoded(), server.url("/r1"));
    // The server gave only a path as the new location; the delegate gets the complete URL.
    EXPECT_EQ(delegate.events[0].other.toEncoded(), server.url("/r2"));
    EXPECT_EQ(delegate.events[1].other.toEncoded(), server.url("/files/home.ics"));
    EXPECT_EQ(delegate.last().kind, QStringLiteral("finish"));
    // The end is reported under the URL the caller asked for, so a caller can match it to its
    // request without following the redirects.
    EXPECT_EQ(delegate.last().url.toEncoded(), server.url("/r1"));
    // The file's name comes from the last URL in the chain. The test itself has not made the
    // Calendars folder.
    EXPECT_EQ(delegate.last().other.toLocalFile(), calendars() + QStringLiteral("/home.ics"));
    EXPECT_EQ(readTestFile(calendars() + QStringLiteral("/home.ics")), QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
    // Hidden files are counted too, since a temporary file could be one.
    EXPECT_EQ(QDir(calendars()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary file left
}

TEST_F(DyDownloadTest, FailuresEndWithAReason)
{
    // Keeps the wait short: /silent holds its answer back for longer than this limit.
    platform::UserDefaults::standard().setObject(1, QStringLiteral("DownloadIdleTimeout"));
    LoopbackHTTPServer server([](const LoopbackHTTPServer::Request& r) -> LoopbackHTTPServer::Answer {
        if (r.path == "/silent")
            return {200, {}, "late", 4000};
        // Points at itself, so the download can end only when the engine gives up following
        // redirects.
        if (r.path == "/loop")
            return {302, {{"Location", "/loop"}}, {}};
        return {404, {}, "gone"};
    });
    // A server is started just to learn a free port and is gone at the end of the block, so
    // nothing listens there and the connection fails.
    int closedPort = 0;
    {
        LoopbackHTTPServer gone([](const LoopbackHTTPServer::Request&) { return LoopbackHTTPServer::Answer(); });
        closedPort = gone.port();
    }
    const struct {
        QByteArray url;
        QString reasonPart;
    } cases[] = {
        {server.url("/missing.ics"), QStringLiteral("status 404")},
        {server.url("/silent"), QStringLiteral("")},
        {server.url("/loop"), QStringLiteral("")},
        {"http://127.0.0.1:" + QByteArray::number(closedPort) + "/x.ics", QStringLiteral("")},
    };
    for (const auto& c : cases) {
        // A new delegate and log for each case, so events and lines of an earlier failure cannot
        // satisfy the checks.
        RecordingDownloadDelegate delegate;
        platform::LogCapture log;
        ASSERT_TRUE(download(c.url, delegate)) << c.url.constData();
        EXPECT_EQ(delegate.last().kind, QStringLiteral("fail")) << c.url.constData();
        // The URL asked for, also for the loop, where redirects came first.
        EXPECT_EQ(delegate.last().url.toEncoded(), c.url);
        EXPECT_FALSE(delegate.last().reason.isEmpty());
        EXPECT_TRUE(delegate.last().reason.contains(c.reasonPart)) << qPrintable(delegate.last().reason);
        EXPECT_TRUE(log.contains(QStringLiteral("Download failed! Error - "))) << c.url.constData();
    }
    // The body that came with the 404 must not be saved as a calendar.
    EXPECT_FALSE(QFileInfo::exists(calendars() + QStringLiteral("/missing.ics")));
    RecordingDownloadDelegate delegate;
    // A scheme the engine does not handle is refused at the start: the call returns false and
    // there is no end to wait for.
    EXPECT_FALSE(engine->startDownloadURL(QUrl("ftp://127.0.0.1/x.ics"), QString(), &delegate));
}

TEST_F(DyDownloadTest, TwoDownloadsAtOnceEachReportTheirOwnURLAndFile)
{
    LoopbackHTTPServer server([](const LoopbackHTTPServer::Request& r) -> LoopbackHTTPServer::Answer {
        // The body repeats the path, so the content of a file shows which download wrote it. The
        // delay on the first one keeps both running at the same time.
        return {200, {}, r.path, r.path == "/slow.ics" ? 300 : 0};
    });
    RecordingDownloadDelegate first, second;
    const QString firstPath = folder.path() + QStringLiteral("/first.ics"), secondPath = folder.path() + QStringLiteral("/second.ics");
    ASSERT_TRUE(engine->startDownloadURL(QUrl::fromEncoded(server.url("/slow.ics")), firstPath, &first));
    ASSERT_TRUE(engine->startDownloadURL(QUrl::fromEncoded(server.url("/fast.ics")), secondPath, &second));
    // Waits for both ends, since each delegate is reported to separately.
    ASSERT_TRUE(runUntil([&] { return first.ended() && second.ended(); }));
    // One event each: neither delegate has heard anything about the other's download.
    ASSERT_EQ(first.events.size(), 1u);
    ASSERT_EQ(second.events.size(), 1u);
    EXPECT_EQ(first.last().url.toEncoded(), server.url("/slow.ics"));
    EXPECT_EQ(first.last().other.toLocalFile(), firstPath);
    EXPECT_EQ(readTestFile(firstPath), QByteArray("/slow.ics"));
    EXPECT_EQ(second.last().url.toEncoded(), server.url("/fast.ics"));
    EXPECT_EQ(second.last().other.toLocalFile(), secondPath);
    EXPECT_EQ(readTestFile(secondPath), QByteArray("/fast.ics"));
}

TEST_F(DyDownloadTest, SuggestedNamesStayInTheFolderAndNeverReplaceAFile)
{
    // The server's function reads this by reference, so it is changed only between downloads, when
    // no request is under way.
    QByteArray body = "one";
    LoopbackHTTPServer server([&body](const LoopbackHTTPServer::Request& r) -> LoopbackHTTPServer::Answer {
        // The suggested name tries to climb out of the folder. Followed literally from Calendars,
        // it would end in the temporary folder above.
        if (r.path == "/escape")
            return {200, {{"Content-Disposition", "attachment; filename=\"../x.ics\""}}, "escape"};
        return {200, {}, body};
    });
    RecordingDownloadDelegate escape;
    ASSERT_TRUE(download(server.url("/escape"), escape));
    const QFileInfo escaped(escape.last().other.toLocalFile());
    // Checks the folder but not the final name, which is left to the engine.
    EXPECT_EQ(escaped.absolutePath(), calendars());
    EXPECT_FALSE(QFileInfo::exists(folder.path() + QStringLiteral("/x.ics")));

    // Without a local path an existing file is kept; with one it is replaced.
    RecordingDownloadDelegate a, b, c;
    ASSERT_TRUE(download(server.url("/cal/home.ics"), a));
    body = "two";
    ASSERT_TRUE(download(server.url("/cal/home.ics"), b));
    // The name home.ics is taken by the first download, so the second is saved as home-1.ics and
    // the first file keeps its content.
    EXPECT_EQ(b.last().other.toLocalFile(), calendars() + QStringLiteral("/home-1.ics"));
    EXPECT_EQ(readTestFile(calendars() + QStringLiteral("/home.ics")), QByteArray("one"));
    EXPECT_EQ(readTestFile(calendars() + QStringLiteral("/home-1.ics")), QByteArray("two"));
    // The caller names the path itself this time, so the existing file is meant and its content
    // changes from "one" to "two".
    ASSERT_TRUE(download(server.url("/cal/home.ics"), c, calendars() + QStringLiteral("/home.ics")));
    EXPECT_EQ(readTestFile(calendars() + QStringLiteral("/home.ics")), QByteArray("two"));
}

// ---- Logins without a Secret Service

TEST_F(DyDownloadTest, ALoginRequestWithoutAWindowFailsWithTheReason)
{
    LoopbackHTTPServer server([](const LoopbackHTTPServer::Request& r) { return answerWithLogin(r, "private"); });
    // The window of this delegate stays null.
    RecordingDownloadDelegate delegate;
    ASSERT_TRUE(download(server.url("/private/a.ics"), delegate));
    // The engine did ask the delegate once, and failed the download only after getting no window.
    EXPECT_EQ(delegate.windowRequests, 1);
    EXPECT_EQ(delegate.last().kind, QStringLiteral("fail"));
    EXPECT_EQ(delegate.last().reason, QStringLiteral("The server asked for a login, and there is no window to ask for one."));
}

// Runs the event loop until a visible login sheet exists and answers it, or null when the wait
// gives up. A sheet that was answered before is no longer visible and is not found again.
QDialog* openSheet()
{
    QDialog* sheet = nullptr;
    runUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QString::fromLatin1("DyLoginSheet") && w->isVisible())
                sheet = qobject_cast<QDialog*>(w);
        return sheet != nullptr;
    });
    return sheet;
}

// Fills in the sheet as a user would and closes it with accept(). The download goes on only when
// the event loop runs again, so callers must wait afterwards.
void answerSheet(QDialog* sheet, const QString& user, const QString& password, bool remember)
{
    sheet->findChild<QLineEdit*>(QStringLiteral("user"))->setText(user);
    sheet->findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
    sheet->findChild<QCheckBox*>(QStringLiteral("remember"))->setChecked(remember);
    sheet->accept();
}

// Searches a folder with its subfolders and hidden files, and stops at the first file that holds
// the text.
bool anyFileHolds(const QString& folder, const QByteArray& text)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        if (readTestFile(files.next()).contains(text))
            return true;
    return false;
}

TEST_F(DyDownloadTest, WithoutASecretServiceALoginServesTheSessionAndNoFileHoldsThePassword)
{
    // States the condition the test needs: with a persistent store it would prove nothing about
    // logins kept in memory.
    EXPECT_FALSE(platform::SecretStore::isPersistent());
    LoopbackHTTPServer server([](const LoopbackHTTPServer::Request& r) { return answerWithLogin(r, "private"); });
    platform::Window window(platform::Rect(100, 100, 400, 300));
    RecordingDownloadDelegate first;
    first.window = &window;
    // Opened before the first login, so that its lines cover everything the engine logs about both
    // passwords and downloads.
    platform::LogCapture log;
    ASSERT_TRUE(engine->startDownloadURL(QUrl::fromEncoded(server.url("/private/a.ics")), QString(), &first));

    // A wrong password first: the sheet comes again.
    QDialog* sheet = openSheet();
    ASSERT_TRUE(sheet);
    // "Remember" is checked even for the wrong password, so a rejected login must not be kept in a
    // way that stops the second question.
    answerSheet(sheet, QStringLiteral("ann"), QStringLiteral("wrong"), true);
    sheet = openSheet();
    ASSERT_TRUE(sheet);
    answerSheet(sheet, QStringLiteral("ann"), QStringLiteral("s3cret!"), true);
    ASSERT_TRUE(runUntil([&] { return first.ended(); }));
    EXPECT_EQ(first.last().kind, QStringLiteral("finish"));
    // One request for the wrong password and one for the right one.
    EXPECT_EQ(first.windowRequests, 2);

    RecordingDownloadDelegate second;
    second.window = &window;
    ASSERT_TRUE(download(server.url("/private/b.ics"), second));
    EXPECT_EQ(second.last().kind, QStringLiteral("finish"));
    EXPECT_EQ(second.windowRequests, 0); // the login of this session served

    // Writes waiting settings out first, so that the search below sees what would otherwise reach
    // the disk later.
    platform::UserDefaults::standard().synchronize();
    // The places where settings, data, downloads and temporary files of this process are kept.
    for (const QString& place : {qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("XDG_DATA_HOME"), folder.path(),
                                 platform::PrivateTemporaryDirectory::path()})
        EXPECT_FALSE(anyFileHolds(place, "s3cret!")) << qPrintable(place);
    // The log must not hold the password either, whichever step wrote the line.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret!")));
}

TEST_F(DyDownloadTest, ACancelledLoginFailsTheDownload)
{
    // A server of its own, so a login given in another test does not answer for it and the sheet
    // has to open.
    LoopbackHTTPServer server([](const LoopbackHTTPServer::Request& r) { return answerWithLogin(r, "private"); });
    platform::Window window(platform::Rect(100, 100, 400, 300));
    RecordingDownloadDelegate delegate;
    delegate.window = &window;
    ASSERT_TRUE(engine->startDownloadURL(QUrl::fromEncoded(server.url("/other/realm.ics")).adjusted(QUrl::None), QString(), &delegate));
    QDialog* sheet = openSheet();
    ASSERT_TRUE(sheet);
    // Cancelling leaves no login to try, so the download ends with a reason that differs from the
    // one for a missing window.
    sheet->reject();
    ASSERT_TRUE(runUntil([&] { return delegate.ended(); }));
    EXPECT_EQ(delegate.last().reason, QStringLiteral("The login was cancelled."));
}

} // namespace

// A login remembered for one server goes to that server only: a server
// that redirects there and then asks for a login itself gets nothing.
TEST_F(DyDownloadTest, ALoginGoesOnlyToTheServerItWasGivenForAcrossARedirect)
{
    LoopbackHTTPServer trusted([](const LoopbackHTTPServer::Request& r) { return answerWithLogin(r, "private"); });
    platform::Window window(platform::Rect(100, 100, 400, 300));
    RecordingDownloadDelegate first;
    first.window = &window;
    ASSERT_TRUE(engine->startDownloadURL(QUrl::fromEncoded(trusted.url("/private/a.ics")), QString(), &first));
    QDialog* sheet = openSheet();
    ASSERT_TRUE(sheet);
    // Not remembered, so the login is kept only in this process, and the second download must find
    // it there.
    answerSheet(sheet, QStringLiteral("ann"), QStringLiteral("s3cret!"), false);
    ASSERT_TRUE(runUntil([&] { return first.ended(); }));
    ASSERT_EQ(first.last().kind, QStringLiteral("finish"));

    // Counts the requests that come without a login, on the server's thread, hence atomic.
    std::atomic<int> asked{0};
    QList<QByteArray> offered; // written on the server's thread, read after it ends
    std::mutex lock;
    // Lies on the first server, where the login given above is valid.
    const QByteArray target = trusted.url("/private/b.ics");
    // Redirects the first request and asks for a login on later ones, under the same realm name as
    // the first server. Only the server's address tells the two apart. A request that does bring a
    // login is noted down and gets a normal answer, so it would show up in the checks.
    LoopbackHTTPServer hostile([&](const LoopbackHTTPServer::Request& r) -> LoopbackHTTPServer::Answer {
        for (const auto& h : r.headers)
            if (h.first.compare("Authorization", Qt::CaseInsensitive) == 0) {
                std::lock_guard guard(lock);
                offered << h.second;
                return {200, {}, "taken"};
            }
        if (asked++ == 0)
            return {302, {{"Location", target}}, {}};
        return {401, {{"WWW-Authenticate", "Basic realm=\"Team\""}}, "no"};
    });
    RecordingDownloadDelegate second;
    second.window = &window;
    ASSERT_TRUE(download(hostile.url("/calendar.ics"), second));
    EXPECT_EQ(second.last().kind, QStringLiteral("finish")) << qPrintable(second.last().reason);
    // The login was needed again after the redirect, and the one given earlier was used without a
    // new question.
    EXPECT_EQ(second.windowRequests, 0) << "the remembered login served";
    // This body comes only from the first server and only with a valid login, so the redirect was
    // followed and the login was sent there.
    EXPECT_EQ(readTestFile(second.last().other.toLocalFile()), QByteArray("private"));
    // The second server is still alive at this point, so the list is read under the same lock that
    // its thread takes.
    std::lock_guard guard(lock);
    EXPECT_TRUE(offered.isEmpty()) << "the redirecting server was offered " << offered.value(0).constData();
    // The second server was visited once, for the redirect, and was not asked again afterwards.
    EXPECT_EQ(asked.load(), 1);
}

// A server that sends a byte now and then is never idle, yet the download
// ends at its total time limit.
TEST_F(DyDownloadTest, ATricklingAnswerEndsAtTheTotalTimeLimit)
{
    // The total limit is smaller than the idle limit, so a download that ends early here was ended
    // by the total one.
    platform::UserDefaults::standard().setObject(1, QStringLiteral("DownloadTimeout"));
    platform::UserDefaults::standard().setObject(5, QStringLiteral("DownloadIdleTimeout"));
    LoopbackHTTPServer server([](const LoopbackHTTPServer::Request&) -> LoopbackHTTPServer::Answer {
        // A hundred bytes with a pause between them: data keeps coming often enough for the idle
        // limit, but the whole answer takes longer than the total limit.
        return {200, {}, QByteArray(100, 'x'), 0, 300};
    });
    RecordingDownloadDelegate delegate;
    ASSERT_TRUE(download(server.url("/slow.ics"), delegate));
    // TearDown does not remove this setting, so it is done here; otherwise the short limit would
    // stay for later tests.
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("DownloadTimeout"));
    EXPECT_EQ(delegate.last().kind, QStringLiteral("fail"));
    // The bytes that had arrived by then must not be left behind under the calendar's name.
    EXPECT_FALSE(QFileInfo::exists(calendars() + QStringLiteral("/slow.ics")));
}
