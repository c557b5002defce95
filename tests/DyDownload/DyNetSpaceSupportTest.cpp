/*
 * Runs the WebDAV operations of the plug-in loaded as NetSpacePlugIn through the download engine
 * and checks what comes back. Asynchronous calls return once a transaction has started and report
 * later to a Publisher, which needs the event loop to run; synchronous calls fill a result map
 * before they return. Both kinds share the lock tokens kept per URL in the session store, so a
 * lock must come before the put or unlock that relies on it. The fixture tests talk to one Apache
 * server, while the last test uses a loopback server with scripted answers.
 */
#include "support/ApacheDAVServer.h"
#include "DyDownload/DownloadTestSupport.h"
#include "support/EventLoop.h"

#include "DyDownload/SessionStore/DySessionStore.h"

#include "platform/core/Log.h"

#include <QRegularExpression>

#include <mutex>

namespace {

using Credential = platform::URLCredential;

// An upload delegate that records every call and answers a login question
// with the credential it is given.
class Publisher : public DyUploadDelegate {
public:
    // The userInfo of finished transactions in order of arrival; next() detects a new one by the
    // growth of this vector.
    std::vector<QVariantMap> completions;
    std::vector<QVariantMap> progress;
    // Status codes from the header notifications, kept apart from completions because not every
    // transaction sends one.
    std::vector<int> headers;
    int loginQuestions = 0;
    // While this is unset, a login question gets no credential back.
    std::optional<Credential> answer;
    // Called from inside the completion notification, so it may start the next transaction before
    // the engine's call has returned.
    std::function<void(const QVariantMap&)> onCompletion;

    void requestCompletionNotification(const DyUploadNotification& n) override
    {
        EXPECT_EQ(n.name, QStringLiteral("DyUploadNotification"));
        EXPECT_NE(n.sender, nullptr);
        // Recorded before onCompletion runs, so a callback that starts further work finds its own
        // completion already in the list.
        completions.push_back(n.userInfo);
        if (onCompletion)
            onCompletion(n.userInfo);
    }
    void requestPutDataNotification(const DyUploadNotification& n) override { progress.push_back(n.userInfo); }
    void acceptingHeadersNotification(const DyUploadNotification& n) override { headers.push_back(n.userInfo.value("HTTPStatusCode").toInt()); }
    std::optional<Credential> credentialForURL(const QUrl&, const QString& realm) override
    {
        ++loginQuestions;
        EXPECT_EQ(realm, QStringLiteral("Calendars"));
        return answer;
    }
    // Waits for the next completion and answers it.
    QVariantMap next()
    {
        // The count is taken on entry, so a completion that arrived earlier does not satisfy the
        // wait. Call this right after starting a transaction, with no run of the event loop in
        // between. After 30 seconds without an answer the test is marked as failed and an empty
        // map comes back, which status() reads as 0.
        const size_t count = completions.size();
        EXPECT_TRUE(runUntil([&] { return completions.size() > count; }, 30000));
        return completions.size() > count ? completions.back() : QVariantMap();
    }
};

// A missing key gives 0, which no test expects, so an empty map cannot pass for an answer. A
// transaction that fails without a usable HTTP answer carries -1.
int status(const QVariantMap& info) { return info.value("HTTPStatusCode").toInt(); }
QString type(const QVariantMap& info) { return info.value("TransactionType").toString(); }

// Takes the text between the angle brackets of the Lock-Token response header, so the curl output
// must include the headers. Without a match the result is empty, which the caller must check.
QString lockTokenIn(const QByteArray& curlOutput)
{
    const auto match = QRegularExpression(QStringLiteral("Lock-Token: <([^>]+)>"), QRegularExpression::CaseInsensitiveOption)
                           .match(QString::fromUtf8(curlOutput));
    return match.captured(1);
}

class DyNetSpaceSupportTest : public ::testing::Test {
protected:
    // One server lives for the whole suite, so files and locks left by one test are still there
    // for the next. The tests keep apart by using paths of their own.
    static void SetUpTestSuite() { server = new ApacheDAVServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, but TearDown still runs and must cope
        // with an engine that was never given the implementation.
        if (!server->isRunning())
            GTEST_SKIP() << "no WebDAV server for this test: " << qPrintable(server->reason());
        ASSERT_TRUE(engine);
        ASSERT_TRUE(dav);
        // The engine performs its WebDAV calls through this object; TearDown takes it out again so
        // that it does not stay installed after the test.
        engine->setDAVImplementation(dav);
    }
    void TearDown() override
    {
        if (engine)
            engine->setDAVImplementation(nullptr);
    }
    QUrl url(const QString& path) const { return QUrl(server->url(path)); }

    static inline ApacheDAVServer* server = nullptr;
    std::shared_ptr<DyDownloadSupport> engine = downloadManager();
    // The cast gives null when the plug-in did not load or is of another type. Members are
    // initialised before SetUp, which is where the null is caught.
    std::shared_ptr<DyDAVImplementation> dav =
        std::dynamic_pointer_cast<DyDAVImplementation>(loadPlugIn(QStringLiteral("NetSpacePlugIn")).instance);
    // The login the server accepts; the login test pairs the same user name with other passwords
    // to get a 401.
    Credential ann{QStringLiteral("ann"), QStringLiteral("s3cret")};
};

TEST_F(DyNetSpaceSupportTest, TheModuleIsTheLockingImplementation)
{
    EXPECT_EQ(loadPlugIn(QStringLiteral("NetSpacePlugIn")).principalClass, QStringLiteral("DyNetSpaceSupport"));
    EXPECT_TRUE(engine->isSharedEditingEnabled());
    EXPECT_FALSE(engine->hasNetSpaceAccount());
    EXPECT_TRUE(engine->netSpaceUsername().isNull());
    platform::LogCapture log;
    Publisher publisher;
    // With the DyPublishNetSpace flag the refusal comes as the return value and a log line, so
    // there is no completion to wait for. The log capture has to exist before the call.
    EXPECT_FALSE(engine->lockResourceForURL(url(QStringLiteral("/hosted.ics")), DyPublishNetSpace, ann, &publisher));
    EXPECT_TRUE(log.contains(QStringLiteral("No NetSpace service on this system")));
}

TEST_F(DyNetSpaceSupportTest, AsynchronousTransactionsEachReportOnceWithTypeAndStatus)
{
    ASSERT_TRUE(server->makeFolder(QStringLiteral("/async")));
    ASSERT_TRUE(server->writeFile(QStringLiteral("/async/a.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
    const QUrl a = url(QStringLiteral("/async/a.ics"));
    Publisher publisher;

    // The true result only says that the transaction has started. The token from the answer is
    // kept for this URL, which lets the put and the unlock below pass the lock.
    ASSERT_TRUE(engine->lockResourceForURL(a, 0, ann, &publisher));
    const QVariantMap locked = publisher.next();
    EXPECT_EQ(type(locked), QStringLiteral("DAVLock"));
    EXPECT_EQ(status(locked), 200);
    EXPECT_TRUE(locked.value("LockToken").toString().startsWith(QStringLiteral("opaquelocktoken:")));

    ASSERT_TRUE(engine->getDataAtURL(a, 0, ann, &publisher));
    const QVariantMap got = publisher.next();
    EXPECT_EQ(type(got), QStringLiteral("DAVGet"));
    EXPECT_EQ(status(got), 200);
    EXPECT_EQ(got.value("TransactionResult").toByteArray(), QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));

    // Large enough to give upload progress something to report: 17 + 200000 + 17 = 200034 bytes,
    // the number both progress values must reach at the end.
    const QByteArray body = "BEGIN:VCALENDAR\r\n" + QByteArray(200000, 'x') + "\r\nEND:VCALENDAR\r\n";
    ASSERT_TRUE(engine->sendData(body, a, 0, ann, &publisher));
    // The event loop has not run since the call, so the put must still count as in progress here.
    EXPECT_EQ(engine->transactionsInProgress(), 1);
    const QVariantMap put = publisher.next();
    EXPECT_EQ(type(put), QStringLiteral("DAVPut"));
    // 204 because the put replaces an existing file; a put that creates one gives 201, as in the
    // parent collection test.
    EXPECT_EQ(status(put), 204);
    EXPECT_FALSE(put.contains("TransactionResult"));
    ASSERT_FALSE(publisher.progress.empty());
    EXPECT_EQ(publisher.progress.back().value("RequestPutLength").toInt(), body.size());
    EXPECT_EQ(publisher.progress.back().value("RequestContentLength").toInt(), body.size());
    EXPECT_EQ(server->fileContents(QStringLiteral("/async/a.ics")), body);

    ASSERT_TRUE(engine->unlockResourceForURL(a, 0, ann, &publisher));
    const QVariantMap unlocked = publisher.next();
    EXPECT_EQ(type(unlocked), QStringLiteral("DAVUnlock"));
    EXPECT_EQ(status(unlocked), 204);
    EXPECT_FALSE(unlocked.contains("LockToken")); // the released token is forgotten

    EXPECT_EQ(publisher.completions.size(), 4u);
    // Only the get and the put announce their headers. Had the lock and the unlock done so too,
    // the list would hold four entries.
    EXPECT_EQ(publisher.headers, (std::vector<int>{200, 204}));
    EXPECT_EQ(engine->transactionsInProgress(), 0);
    // The condition is never true, so this simply runs the event loop for 200 ms and gives a late
    // duplicate the chance to arrive.
    runUntil([] { return false; }, 200);
    EXPECT_EQ(publisher.completions.size(), 4u); // nothing reported twice

    // A server that cannot be reached reports -1.
    const QUrl closed(QStringLiteral("http://127.0.0.1:1/x.ics"));
    // Even here the call returns true, since the refused connection only shows once the
    // transaction runs.
    ASSERT_TRUE(engine->getDataAtURL(closed, 0, ann, &publisher));
    EXPECT_EQ(status(publisher.next()), -1);
}

TEST_F(DyNetSpaceSupportTest, SynchronousCallsFillTheResultDictionary)
{
    ASSERT_TRUE(server->makeFolder(QStringLiteral("/sync")));
    ASSERT_TRUE(server->writeFile(QStringLiteral("/sync/b.ics"), "server copy"));
    const QUrl b = url(QStringLiteral("/sync/b.ics"));
    QVariantMap result;
    // The true argument takes the lock before the get, so one result map ends up with both the
    // lock's duration and the file's contents.
    ASSERT_TRUE(engine->getResourceForURL(b, true, 0, ann, &result));
    EXPECT_EQ(status(result), 200);
    // What the server granted: Apache answers the time left on the lock, which can
    // already be a second short of the 600 asked on a busy machine.
    EXPECT_NEAR(result.value("LockDuration").toDouble(), 600.0, 2.0);
    EXPECT_EQ(result.value("TransactionResult").toByteArray(), QByteArray("server copy"));
    // Dereferencing the session entry relies on the get above having created it for exactly this
    // URL.
    const QString token = DySessionStore::sharedSessionStore().sessionDictForURL(b)->value("LockToken").toString();
    EXPECT_FALSE(token.isEmpty());

    // Renews the lock with the token kept in the session, so the full 600 seconds are granted
    // again.
    ASSERT_TRUE(engine->relockResourceForURL(b, 0, ann, &result));
    EXPECT_EQ(status(result), 200);
    EXPECT_NEAR(result.value("LockDuration").toDouble(), 600.0, 2.0);

    // A foreign put is refused while we hold the lock; ours goes with our token.
    EXPECT_TRUE(server->curl({QStringLiteral("-T"), QStringLiteral("/dev/null"), server->url(QStringLiteral("/sync/b.ics"))}).contains(" 423 "));
    // Here the true argument releases the lock once the put has succeeded, which is why the result
    // ends with the unlock's answer.
    ASSERT_TRUE(engine->putData("our copy", b, true, 0, ann, &result));
    EXPECT_EQ(status(result), 204); // the unlock's
    EXPECT_EQ(server->fileContents(QStringLiteral("/sync/b.ics")), QByteArray("our copy"));
    // The session entry outlives the unlock; only its token is removed.
    EXPECT_FALSE(DySessionStore::sharedSessionStore().sessionDictForURL(b)->contains("LockToken"));
    // The lock is gone: another client may lock now.
    EXPECT_TRUE(server->curl({QStringLiteral("-X"), QStringLiteral("LOCK"), QStringLiteral("--data"),
                              QStringLiteral("<?xml version=\"1.0\"?><D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/></D:lockscope>"
                                             "<D:locktype><D:write/></D:locktype></D:lockinfo>"),
                              server->url(QStringLiteral("/sync/b.ics"))})
                    .contains(" 200 "));

    // A failed get gives back only a lock the call took.
    QVariantMap missing{{"kept", true}};
    // With false no lock is requested, so the 404 is the answer to the get itself.
    EXPECT_FALSE(engine->getResourceForURL(url(QStringLiteral("/sync/none.ics")), false, 0, ann, &missing));
    EXPECT_EQ(status(missing), 404);
    EXPECT_FALSE(engine->unlockURL(url(QStringLiteral("/sync/none.ics")), 0, ann, &missing));
    EXPECT_EQ(status(missing), -1); // no token of ours: the server is not asked
}

TEST_F(DyNetSpaceSupportTest, AForeignLockIsNeverBrokenAndOurOwnLockIsRenewed)
{
    ASSERT_TRUE(server->makeFolder(QStringLiteral("/shared")));
    ASSERT_TRUE(server->writeFile(QStringLiteral("/shared/team.ics"), "team"));
    const QString path = QStringLiteral("/shared/team.ics");
    const QString lockinfo = QStringLiteral("<?xml version=\"1.0\"?><D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/></D:lockscope>"
                                            "<D:locktype><D:write/></D:locktype><D:owner>curl</D:owner></D:lockinfo>");
    // The lock is taken outside the engine, so the session store knows nothing of its token. Ten
    // minutes keep it from expiring during the test.
    const QString foreign = lockTokenIn(server->curl({QStringLiteral("-X"), QStringLiteral("LOCK"), QStringLiteral("-H"),
                                                      QStringLiteral("Timeout: Second-600"), QStringLiteral("--data"), lockinfo, server->url(path)}));
    ASSERT_FALSE(foreign.isEmpty());

    Publisher publisher;
    // A lock held by someone else does not stop the call from starting; the 423 arrives with the
    // completion. The synchronous get below returns false instead and puts the 423 in its result.
    ASSERT_TRUE(engine->lockResourceForURL(url(path), 0, ann, &publisher));
    EXPECT_EQ(status(publisher.next()), 423);
    ASSERT_TRUE(engine->sendData("ours", url(path), 0, ann, &publisher));
    EXPECT_EQ(status(publisher.next()), 423);
    QVariantMap result;
    EXPECT_FALSE(engine->getResourceForURL(url(path), true, 0, ann, &result));
    EXPECT_EQ(status(result), 423);
    // The unchanged contents show that the refused put wrote nothing.
    EXPECT_EQ(server->fileContents(path), QByteArray("team"));
    // curl's token still releases its lock.
    EXPECT_TRUE(server->curl({QStringLiteral("-X"), QStringLiteral("UNLOCK"), QStringLiteral("-H"),
                              QStringLiteral("Lock-Token: <%1>").arg(foreign), server->url(path)})
                    .contains(" 204 "));

    // A file we hold already: unlocked with our token and locked again.
    ASSERT_TRUE(engine->getResourceForURL(url(path), true, 0, ann, &result));
    // Saved before the second lock, because that lock replaces the token in the session.
    const QString first = DySessionStore::sharedSessionStore().sessionDictForURL(url(path))->value("LockToken").toString();
    ASSERT_TRUE(engine->lockResourceForURL(url(path), 0, ann, &publisher));
    const QVariantMap again = publisher.next();
    EXPECT_EQ(status(again), 200);
    EXPECT_FALSE(again.value("LockToken").toString().isEmpty());
    // A refreshed lock would keep its token, so a different one proves that the old lock was
    // released and a new one taken.
    EXPECT_NE(again.value("LockToken").toString(), first);
    ASSERT_TRUE(engine->unlockURL(url(path), 0, ann, &result));
}

TEST_F(DyNetSpaceSupportTest, ARefusedLoginIsAskedOnceAndAWrongOneIsNotAskedAgain)
{
    ASSERT_TRUE(server->makeFolder(QStringLiteral("/login")));
    ASSERT_TRUE(server->writeFile(QStringLiteral("/login/c.ics"), "c"));
    // An empty credential makes the server refuse the first try, which leads to the login
    // question; the answer then lets the same transaction end with 200.
    const Credential none;
    Publisher right;
    right.answer = ann;
    ASSERT_TRUE(engine->getDataAtURL(url(QStringLiteral("/login/c.ics")), 0, none, &right));
    EXPECT_EQ(status(right.next()), 200);
    EXPECT_EQ(right.loginQuestions, 1);

    Publisher wrong;
    wrong.answer = Credential(QStringLiteral("ann"), QStringLiteral("wrong"));
    const QUrl d = url(QStringLiteral("/login/d.ics?other"));
    // Two refusals happen here: "bad" leads to the one question, and the answer "wrong" is refused
    // as well. The transaction then ends with 401 and the count stays at 1.
    ASSERT_TRUE(engine->lockResourceForURL(d, 0, Credential(QStringLiteral("ann"), QStringLiteral("bad")), &wrong));
    EXPECT_EQ(status(wrong.next()), 401);
    EXPECT_EQ(wrong.loginQuestions, 1);
}

TEST_F(DyNetSpaceSupportTest, APutMakesAMissingParentCollectionOneLevelDeep)
{
    ASSERT_TRUE(server->makeFolder(QStringLiteral("/a")));
    Publisher publisher;
    platform::LogCapture log;
    // /a exists but /a/b does not. The engine makes /a/b/, which the log shows with 201, and the
    // put then creates the file. The delegate sees just the final 201.
    ASSERT_TRUE(engine->sendData("c", url(QStringLiteral("/a/b/c.ics")), 0, ann, &publisher));
    EXPECT_EQ(status(publisher.next()), 201);
    EXPECT_EQ(server->fileContents(QStringLiteral("/a/b/c.ics")), QByteArray("c"));
    EXPECT_TRUE(log.contains(QStringLiteral("makeCollectionAtPath: /a/b/ (201)")));

    // Here /x is missing too, so /x/y cannot be made in one step. The 409 is reported and nothing
    // is left behind on the server.
    ASSERT_TRUE(engine->sendData("z", url(QStringLiteral("/x/y/z.ics")), 0, ann, &publisher));
    EXPECT_EQ(status(publisher.next()), 409);
    EXPECT_FALSE(server->exists(QStringLiteral("/x")));
}

TEST_F(DyNetSpaceSupportTest, ExistenceIsAskedWithPROPFIND)
{
    ASSERT_TRUE(server->writeFile(QStringLiteral("/here.ics"), "here"));
    EXPECT_TRUE(engine->fileExistAtURL(url(QStringLiteral("/here.ics")), 0, ann));
    EXPECT_FALSE(engine->fileExistAtURL(url(QStringLiteral("/gone.ics")), 0, ann));
}

// The chain of the publishing controller for a shared calendar: each step
// starts when the one before it has ended well, through the download plug-in.
TEST_F(DyNetSpaceSupportTest, ThePublishingChainLocksGetsPutsAndUnlocks)
{
    ASSERT_TRUE(server->makeFolder(QStringLiteral("/chain")));
    ASSERT_TRUE(server->writeFile(QStringLiteral("/chain/home.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
    const QUrl home = url(QStringLiteral("/chain/home.ics"));
    Publisher controller;
    std::vector<QString> steps;
    bool done = false;
    QByteArray fetched;
    // Each successful completion starts the next transaction from within the notification. The
    // lambda holds the test's locals by reference, so they must stay alive until the chain has
    // ended, which done signals.
    controller.onCompletion = [&](const QVariantMap& info) {
        steps.push_back(type(info) + QLatin1Char(' ') + QString::number(status(info)));
        // A failed step ends the chain at once, so the wait below does not run into its timeout
        // and steps shows where it stopped.
        if (status(info) < 200 || status(info) > 299) {
            done = true;
            return;
        }
        if (type(info) == u"DAVLock")
            engine->getDataAtURL(home, 0, ann, &controller);
        else if (type(info) == u"DAVGet") {
            fetched = info.value("TransactionResult").toByteArray();
            // The put sends the fetched bytes plus one line, so the final file proves that the
            // get's result really reached the put.
            engine->sendData(fetched + "X-CHANGED\r\n", home, 0, ann, &controller);
        } else if (type(info) == u"DAVPut")
            engine->unlockResourceForURL(home, 0, ann, &controller);
        else {
            // The session ends last, because the put and the unlock still need the token kept for
            // this URL.
            engine->endSessionForURL(home);
            done = true;
        }
    };
    ASSERT_TRUE(engine->lockResourceForURL(home, 0, ann, &controller));
    ASSERT_TRUE(runUntil([&] { return done; }, 60000));
    // Comparing the whole list checks order, types and statuses together, and a repeated or
    // skipped step fails it.
    EXPECT_EQ(steps, (std::vector<QString>{QStringLiteral("DAVLock 200"), QStringLiteral("DAVGet 200"), QStringLiteral("DAVPut 204"),
                                           QStringLiteral("DAVUnlock 204")}));
    EXPECT_EQ(server->fileContents(QStringLiteral("/chain/home.ics")), QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\nX-CHANGED\r\n"));
}

// A lock token goes back to the server in the If and Lock-Token headers of
// later requests: a token that would add a header of the server's choosing
// fails the lock with its reason, synchronous or not, is never kept, and no
// request carries it or the header it hides.
TEST(DyNetSpaceSupportAnswers, ALockTokenThatWouldAddAHeaderFailsTheLockAndIsNeverSent)
{
    // The server's handler writes the list and the test reads it, both under this mutex. Both are
    // declared before the server, so they are destroyed after it and the handler's references stay
    // valid.
    std::mutex mutex;
    QList<LoopbackHTTPServer::Request> received;
    LoopbackHTTPServer server([&](const LoopbackHTTPServer::Request& r) -> LoopbackHTTPServer::Answer {
        const std::lock_guard lock(mutex);
        received.append(r);
        // The XML parser turns &#13;&#10; into a carriage return and line feed. Sent back
        // unchecked in a header, the token would end at "a" and "X-Injected: yes" would become a
        // header line of its own.
        if (r.method == "LOCK")
            return {200, {{"Content-Type", "application/xml; charset=utf-8"}},
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:prop xmlns:D=\"DAV:\"><D:lockdiscovery><D:activelock>"
                    "<D:timeout>Second-600</D:timeout><D:locktoken><D:href>opaquelocktoken:a&#13;&#10;X-Injected: yes</D:href>"
                    "</D:locktoken></D:activelock></D:lockdiscovery></D:prop>"};
        return {r.method == "GET" ? 200 : 204, {}, "server copy"};
    });
    const auto engine = downloadManager();
    const auto dav = std::dynamic_pointer_cast<DyDAVImplementation>(loadPlugIn(QStringLiteral("NetSpacePlugIn")).instance);
    ASSERT_TRUE(engine && dav);
    engine->setDAVImplementation(dav);
    const QUrl url(QString::fromLatin1(server.url("/injected.ics")));
    const Credential ann{QStringLiteral("ann"), QStringLiteral("s3cret")};
    // Falls back to an empty map when the URL has no session, so the value is invalid both without
    // a session and without a token.
    const auto heldToken = [&] { return DySessionStore::sharedSessionStore().sessionDictForURL(url).value_or(QVariantMap()).value("LockToken"); };
    platform::LogCapture log;

    QVariantMap result;
    // The server did answer the LOCK with 200; the -1 shows that the rejected token overrides the
    // HTTP status.
    EXPECT_FALSE(engine->getResourceForURL(url, true, 0, ann, &result));
    EXPECT_EQ(status(result), -1);
    EXPECT_FALSE(heldToken().isValid());
    Publisher publisher;
    // The asynchronous form still starts, and the failure is delivered with its completion.
    ASSERT_TRUE(engine->lockResourceForURL(url, 0, ann, &publisher));
    EXPECT_EQ(status(publisher.next()), -1);
    EXPECT_FALSE(heldToken().isValid());
    EXPECT_TRUE(log.contains(QStringLiteral("LOCK of URL %1 failed: the server's lock token is not a coded URL").arg(url.toString())))
        << log.lines().join("\n").toStdString();

    // What follows goes without a token.
    ASSERT_TRUE(engine->putData("ours", url, false, 0, ann, &result));
    // Renewing needs a token that is held, and none was kept, so this fails.
    EXPECT_FALSE(engine->relockResourceForURL(url, 0, ann, &result));
    // This test has no fixture and therefore no TearDown, so it removes the implementation itself.
    engine->setDAVImplementation(nullptr);
    const std::lock_guard lock(mutex);
    // Keeps the loop below from passing merely because few or no requests were recorded.
    ASSERT_GE(received.size(), 4);
    for (const auto& request : received)
        for (const auto& [name, value] : request.headers) {
            // Header names are case-insensitive, so they are compared in lower case.
            EXPECT_NE(name.toLower(), "x-injected") << request.method.constData();
            // Looks for the beginning of the token only, which also catches one that was cut off
            // at the line break.
            EXPECT_FALSE(value.contains("opaquelocktoken:a")) << request.method.constData() << " " << name.constData();
        }
}

} // namespace
