/*
 * Calls the controller's fetch, put and unlock operations directly, without the publishing sheet,
 * and checks four things for each: the returned answer and result code, the notifications posted,
 * the requests the server logged, and the calendar's lock mark. Logins are stored in a keyring
 * beforehand, because an operation without one is refused or opens the sheet. A lock lives across
 * calls: a locking fetch takes it, and a later put or unlock gives it back, so the order of
 * operations within a test matters. Other tests add a second user, a second server, and a server
 * that never answers.
 */
#include "ApachePublishingTest.h"

#include "support/TestKeyring.h"

#include "daybrook/interchange/PublishingKeychain.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kPassword = QStringLiteral("s3cret");

// The notifications of the shared-editing operations, in the order posted,
// with the status bar's text of each progress notification that has one.
struct Notices {
    // The callback writes into this very object, so a Notices must stay where it was made, neither
    // copied nor moved, for as long as it listens.
    Notices()
    {
        for (const char* name : {"DyStartProgress", "DyEndProgress", "CalendarDataReplaced", "CalendarUnlocked"})
            platform::NotificationCenter::defaultCenter().addObserver(token, QString::fromLatin1(name), QVariant(),
                                                                      [this](const platform::Notification& n) {
                                                                          // Both lists grow by one entry for each
                                                                          // notification, so the same index in names and texts
                                                                          // belongs to the same one. A notification without a
                                                                          // text adds an empty string.
                                                                          names.append(n.name);
                                                                          texts.append(n.userInfo.value(QStringLiteral("string")).toString());
                                                                      });
    }
    // Stands for this object as the observer. Each Notices makes its own, so two of them never
    // register under the same one.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    QStringList names;
    QStringList texts;
};

// The shared-editing operations against Apache, with the logins in the
// Secret Service on the test's private bus.
class SharedEditingOperationsTest : public KeyringSuite<ApachePublishingTest> {
protected:
    // A static function here hides those of the base classes, so both are called by name. The
    // server comes up before the keyring, and the tear-down below goes the other way round.
    static void SetUpTestSuite()
    {
        ApachePublishingTest::SetUpTestSuite();
        KeyringSuite::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        KeyringSuite::TearDownTestSuite();
        ApachePublishingTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        // GTEST_SKIP returns from this function, so without a keyring neither the base's SetUp nor
        // the test body runs.
        if (!keyring->isRunning())
            GTEST_SKIP() << "no Secret Service for this test: " << qPrintable(keyring->reason());
        ApachePublishingTest::SetUp();
    }

    // A shared calendar node with locking on the server's /pub folder, or
    // with the attributes given instead of locking.
    QString sharedNode(const QString& uid, const QString& options = QStringLiteral("useLocking=\"yes\""),
                       const QString& login = QStringLiteral("ann")) const
    {
        // The publicName is the uid, so the calendar "Team" is the file /pub/Team.ics on the
        // server. The tests build their file paths on that.
        return node(uid, QStringLiteral("shared=\"yes\" %1 publicType=\"WebDAV\" publicURL=\"%2\" publicName=\"%3\" login=\"%4\"")
                             .arg(options, server->httpsURL(QStringLiteral("/pub")), uid, login));
    }
    static void keepLogin(const QString& folder, const QString& user, const QString& password)
    {
        // The entry is filed under a name made from the folder's address, together with the user,
        // so calendars in one folder with the same user share one login. A failed assertion here
        // marks the test as failed but returns only from this helper.
        ASSERT_EQ(PublishingKeychain::AddPasswordKeychain(PublishingKeychain::serviceName(folder), user, password),
                  PublishingKeychain::Status::Success);
    }
    // The requests the server served for a file since `from` (refused logins left out).
    static QStringList requestsFor(const ApacheDAVServer& on, const QString& file, qsizetype from)
    {
        QStringList methods;
        const QStringList all = on.requests();
        // The start position is a size of the log taken earlier, so lines that were there before
        // are passed over.
        for (qsizetype i = from; i < all.size(); ++i) {
            // A log line has three fields, method, path and status: "GET /pub/Team.ics 200" adds
            // "GET". Lines with 401 are dropped because a request may first be refused and then
            // repeated with the login, which would list it twice.
            const QStringList fields = all[i].split(QLatin1Char(' '));
            if (fields.size() == 3 && fields[1] == file && fields[2] != QStringLiteral("401"))
                methods.append(fields[0]);
        }
        return methods;
    }

    // The same, once the server has logged what was expected (it logs
    // after it answered) or a while has passed.
    static QStringList servedFor(const ApacheDAVServer& on, const QString& file, qsizetype from, const QStringList& expected)
    {
        // The result of the wait is ignored on purpose. If the expected list never comes, the
        // caller gets the actual one and its comparison can show the difference.
        runUntil([&] { return requestsFor(on, file, from) == expected; }, 3000);
        return requestsFor(on, file, from);
    }
};

// Its summary differs from the data the tests send, so a file's contents tell whether a put has
// reached it.
const QByteArray kServerCopy = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//server//EN\r\nBEGIN:VEVENT\r\nUID:s-1\r\n"
                               "DTSTART:20261201T090000Z\r\nSUMMARY:From the server\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

TEST_F(SharedEditingOperationsTest, EachOperationAnswersNotifiesAndAsksTheServerAsItShould)
{
    // "Nobody" names a user whose login is never stored, and "Local" has no publishing address at
    // all. "Other" takes part in no operation and is there to show that its lock mark is left
    // alone.
    writeTree({sharedNode(QStringLiteral("Team")), sharedNode(QStringLiteral("Plain"), QStringLiteral("useLocking=\"no\"")),
               sharedNode(QStringLiteral("Empty")), sharedNode(QStringLiteral("Other")),
               sharedNode(QStringLiteral("Nobody"), QStringLiteral("useLocking=\"yes\""), QStringLiteral("zed")),
               node(QStringLiteral("Local"), QStringLiteral("shared=\"yes\" useLocking=\"yes\""))});
    keepLogin(server->httpsURL(QStringLiteral("/pub")), QStringLiteral("ann"), kPassword);
    for (const char* file : {"/pub/Team.ics", "/pub/Plain.ics", "/pub/Nobody.ics"})
        ASSERT_TRUE(server->writeFile(QString::fromLatin1(file), kServerCopy));
    // The file exists with no bytes in it, so the GET itself succeeds and the fetch fails only for
    // lack of data.
    ASSERT_TRUE(server->writeFile(QStringLiteral("/pub/Empty.ics"), QByteArray()));
    std::map<QString, DyCalendarRef> calendars;
    for (const char* uid : {"Team", "Plain", "Empty", "Other", "Nobody", "Local"}) {
        calendars[QString::fromLatin1(uid)] = calendar(QString::fromLatin1(uid));
        ASSERT_TRUE(calendars[QString::fromLatin1(uid)]);
        calendars[QString::fromLatin1(uid)]->setStatus(DyCalendar::Loaded);
    }
    calendars[QStringLiteral("Other")]->setLocked(true);

    // Without a window (a load) a missing login is a refusal: no sheet is begun on nothing.
    int refused = -7;
    // The answer false together with the result 0 means that nothing was asked of a server. The
    // start value -7 is none of the expected results, so a call that leaves the result unset is
    // noticed.
    EXPECT_FALSE(controller->getLastVersionOfCalendar(calendars[QStringLiteral("Nobody")], true, nullptr, &refused));
    EXPECT_EQ(refused, 0);
    EXPECT_FALSE(controller->window()->isVisible());

    using Operation = std::function<bool(const DyCalendarRef&, int*)>;
    const Operation getLocking = [&](const DyCalendarRef& c, int* r) { return controller->getLastVersionOfCalendar(c, true, &parent, r); };
    const Operation get = [&](const DyCalendarRef& c, int* r) { return controller->getLastVersionOfCalendar(c, false, &parent, r); };
    const Operation put = [&](const DyCalendarRef& c, int* r) { return controller->putCalendar(c, kCalendarData, &parent, r); };
    const Operation unlock = [&](const DyCalendarRef& c, int* r) { return controller->unlockCalendar(c, &parent, r); };
    // "Plain" does not use locking, so no fetch ever marks it. The mark is set by hand to show
    // that the unlock clears it without sending a request.
    const Operation unlockMarked = [&](const DyCalendarRef& c, int* r) {
        c->setLocked(true);
        return controller->unlockCalendar(c, &parent, r);
    };
    const QString start = QStringLiteral("DyStartProgress"), end = QStringLiteral("DyEndProgress");
    const QString replaced = QStringLiteral("CalendarDataReplaced"), unlocked = QStringLiteral("CalendarUnlocked");
    struct Case {
        const char* what;
        const char* uid;
        Operation operation;
        bool answer;
        // Separate from the answer: -1 stands for a copy without data, while 0 goes with success
        // and also with a missing login.
        int result;
        QStringList notices;
        QStringList requests;
        bool lockedAfter;
        // An asterisk asks for a text that ends with the file's address; anything else is compared
        // as it stands.
        QString endText; // the status bar's last text
    };
    const QString noData = QStringLiteral("Calendar has no data");
    // The rows build on each other and cannot be reordered freely. "Team" is locked by the first
    // row and released by its put in the fourth. "Empty" stays locked after its failed fetch,
    // since the LOCK had already been granted, and is released by the unlock in the seventh.
    const std::vector<Case> cases = {
        {"get with lock", "Team", getLocking, true, 0, {start, replaced, end}, {"LOCK", "GET"}, true, QString()},
        {"get without lock", "Plain", get, true, 0, {start, replaced, end}, {"GET"}, false, QString()},
        {"empty server copy", "Empty", getLocking, false, -1, {start, end}, {"LOCK", "GET"}, true, noData},
        {"put with locking", "Team", put, true, 0, {start, unlocked, end}, {"PUT", "UNLOCK"}, false, QStringLiteral("*")},
        {"put without locking", "Plain", put, true, 0, {start, unlocked, end}, {"PUT"}, false, QStringLiteral("*")},
        {"unlock without locking", "Plain", unlockMarked, true, 0, {unlocked, end}, {}, false, QString()},
        {"unlock with locking", "Empty", unlock, true, 0, {start, unlocked, end}, {"UNLOCK"}, false, QStringLiteral("*")},
        {"missing login", "Nobody", getLocking, false, 0, {}, {}, false, QString()},
        {"no publishing address", "Local", put, true, 0, {}, {}, false, QString()},
    };
    for (const Case& c : cases) {
        const DyCalendarRef cal = calendars[QString::fromLatin1(c.uid)];
        const QString file = QStringLiteral("/pub/%1.ics").arg(QString::fromLatin1(c.uid));
        // The log position and the Notices are taken anew for each row, so a row sees only its own
        // requests and notifications.
        const qsizetype served = server->requests().size();
        Notices notices;
        int result = -7;
        EXPECT_EQ(c.operation(cal, &result), c.answer) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(notices.names, c.notices) << c.what;
        EXPECT_EQ(servedFor(*server, file, served, c.requests), c.requests) << c.what;
        EXPECT_EQ(cal->isLocked(), c.lockedAfter) << c.what;
        // The last two rows post nothing, so their list of texts is empty and must not be asked
        // for its last element. The second branch leaves them out for that reason.
        if (c.endText == QStringLiteral("*")) {
            EXPECT_TRUE(notices.texts.last().endsWith(server->httpsURL(file))) << c.what << ": " << qPrintable(notices.texts.last());
        } else if (!notices.texts.isEmpty()) {
            EXPECT_EQ(notices.texts.last(), c.endText) << c.what;
        }
    }
    EXPECT_TRUE(calendars[QStringLiteral("Other")]->isLocked()) << "only the given calendar is unlocked";
    EXPECT_EQ(server->fileContents(QStringLiteral("/pub/Team.ics")), kCalendarData);
    EXPECT_EQ(server->fileContents(QStringLiteral("/pub/Nobody.ics")), kServerCopy);
    // With a window given, the "missing login" row answered false but opened the sheet, which is
    // still up here. Cancelling takes it down again.
    EXPECT_EQ(parent.attachedSheet(), controller->window()) << "the missing login is asked for over the given window";
    controller->cancelButton().performClick();
    // No lock of ours is left behind.
    for (const char* file : {"/pub/Team.ics", "/pub/Empty.ics"})
        EXPECT_TRUE(curlLock(QString::fromLatin1(file)).contains(" 200 ")) << file;
}

TEST_F(SharedEditingOperationsTest, AForeignLockRefusesTheFetchAndAfterItGoesBothUsersChangesArrive)
{
    writeTree({sharedNode(QStringLiteral("Shared"))});
    keepLogin(server->httpsURL(QStringLiteral("/pub")), QStringLiteral("ann"), kPassword);
    ASSERT_TRUE(server->addUser(QStringLiteral("carl"), QStringLiteral("c4rl")));
    const QString file = QStringLiteral("/pub/Shared.ics");
    ASSERT_TRUE(server->writeFile(file, kServerCopy));
    const DyCalendarRef cal = calendar(QStringLiteral("Shared"));
    cal->setStatus(DyCalendar::Loaded);
    const QStringList carl{QStringLiteral("-u"), QStringLiteral("carl:c4rl")};

    // Carl locks and edits; our fetch with lock meets his lock.
    const QByteArray locked = server->curl(carl + QStringList{QStringLiteral("-X"), QStringLiteral("LOCK"), QStringLiteral("--data"), kLockInfo, server->url(file)});
    ASSERT_TRUE(locked.contains(" 200 ")) << locked.constData();
    // Takes what stands between the header's name and the carriage return, angle brackets
    // included. In that form the token fits both the If header of the PUT and the Lock-Token
    // header of the UNLOCK below.
    const QString token = QString::fromUtf8(locked).section(QStringLiteral("Lock-Token: "), 1).section(QLatin1Char('\r'), 0, 0);
    QByteArray carlsCopy = kServerCopy;
    // The new event goes in front of the closing line, which occurs once in the text, so the
    // result is still one calendar, now with two events.
    carlsCopy.replace("END:VCALENDAR", "BEGIN:VEVENT\r\nUID:c-1\r\nDTSTART:20261202T090000Z\r\nSUMMARY:Carl's item\r\nEND:VEVENT\r\nEND:VCALENDAR");
    // The If header carries the lock's token; without it the server would refuse even the holder's
    // own write with 423.
    ASSERT_TRUE(server->curl(carl + QStringList{QStringLiteral("-H"), QStringLiteral("If: (%1)").arg(token),
                                                 QStringLiteral("--data-binary"), QString::fromUtf8(carlsCopy), QStringLiteral("-X"), QStringLiteral("PUT"),
                                                 server->url(file)})
                    .contains(" 20"));
    Notices notices;
    int result = 0;
    EXPECT_FALSE(controller->getLastVersionOfCalendar(cal, true, &parent, &result));
    // The server's status is handed on as the result, which tells a foreign lock apart from a
    // missing login with its 0.
    EXPECT_EQ(result, 423);
    EXPECT_FALSE(cal->isLocked());
    EXPECT_FALSE(notices.names.contains(QStringLiteral("CalendarDataReplaced")));
    EXPECT_EQ(notices.texts.last(), DyPublishingController::messageForCode(423));
    // The whole log is searched, Carl's requests included. He unlocks only further down, so an
    // UNLOCK found at this point could only be ours.
    EXPECT_FALSE(requestsFor(*server, file, 0).contains(QStringLiteral("UNLOCK"))) << "his lock is never broken";

    // Carl unlocks: our fetch brings his item, our put keeps it beside ours.
    ASSERT_TRUE(server->curl(carl + QStringList{QStringLiteral("-X"), QStringLiteral("UNLOCK"), QStringLiteral("-H"),
                                                 QStringLiteral("Lock-Token: %1").arg(token), server->url(file)})
                    .contains(" 204 "));
    // The same call that was refused with 423 now succeeds, which also shows that the failed
    // attempt left nothing behind that blocks the next one.
    ASSERT_TRUE(controller->getLastVersionOfCalendar(cal, true, &parent, &result)) << result;
    EXPECT_TRUE(cal->isLocked());
    // A put replaces the whole file, so Carl's event survives only because it is part of the data
    // sent. The text is built on his copy, as a user's would be after the fetch.
    QByteArray both = carlsCopy;
    both.replace("END:VCALENDAR", "BEGIN:VEVENT\r\nUID:a-1\r\nDTSTART:20261203T090000Z\r\nSUMMARY:Ann's item\r\nEND:VEVENT\r\nEND:VCALENDAR");
    ASSERT_TRUE(controller->putCalendar(cal, both, &parent, &result)) << result;
    EXPECT_FALSE(cal->isLocked());
    EXPECT_TRUE(server->fileContents(file).contains("Carl's item"));
    EXPECT_TRUE(server->fileContents(file).contains("Ann's item"));
}

TEST_F(SharedEditingOperationsTest, EachCalendarSendsItsOwnLoginToItsOwnServer)
{
    // Lives only as long as this test. Its folder is called /pub as well, so the two calendars
    // differ in server, user and password but not in path.
    ApacheDAVServer second;
    ASSERT_TRUE(second.isRunning()) << qPrintable(second.reason());
    ASSERT_TRUE(second.addUser(QStringLiteral("bea"), QStringLiteral("b3a-pw")));
    ASSERT_TRUE(second.makeFolder(QStringLiteral("/pub")));
    ASSERT_TRUE(second.writeFile(QStringLiteral("/pub/B.ics"), kServerCopy));
    ASSERT_TRUE(server->writeFile(QStringLiteral("/pub/A.ics"), kServerCopy));
    // The second server's certificate is trusted alongside the first's.
    QFile bundle(path(QStringLiteral("certificates.pem")));
    ASSERT_TRUE(bundle.open(QIODevice::WriteOnly));
    // The environment variable names a single file, so the certificates are written into it one
    // after the other.
    for (const QString& pem : {server->certificatePath(), second.certificatePath()}) {
        QFile certificate(pem);
        ASSERT_TRUE(certificate.open(QIODevice::ReadOnly));
        bundle.write(certificate.readAll());
    }
    // Closing writes out what is still buffered, so the file is complete before anything is
    // pointed to it.
    bundle.close();
    qputenv("SSL_CERT_FILE", bundle.fileName().toUtf8());
    writeTree({sharedNode(QStringLiteral("A")),
               node(QStringLiteral("B"), QStringLiteral("shared=\"yes\" useLocking=\"yes\" publicType=\"WebDAV\" publicURL=\"%1\" publicName=\"B\" login=\"bea\"")
                                             .arg(second.httpsURL(QStringLiteral("/pub"))))});
    keepLogin(server->httpsURL(QStringLiteral("/pub")), QStringLiteral("ann"), kPassword);
    keepLogin(second.httpsURL(QStringLiteral("/pub")), QStringLiteral("bea"), QStringLiteral("b3a-pw"));
    const DyCalendarRef a = calendar(QStringLiteral("A"));
    const DyCalendarRef b = calendar(QStringLiteral("B"));
    int result = 0;
    // Interleaved, so that every operation follows one for the other calendar.
    ASSERT_TRUE(controller->getLastVersionOfCalendar(a, true, &parent, &result)) << result;
    ASSERT_TRUE(controller->getLastVersionOfCalendar(b, true, &parent, &result)) << result;
    ASSERT_TRUE(controller->putCalendar(a, kCalendarData, &parent, &result)) << result;
    ASSERT_TRUE(controller->getLastVersionOfCalendar(a, true, &parent, &result)) << result;
    ASSERT_TRUE(controller->putCalendar(b, kCalendarData, &parent, &result)) << result;
    ASSERT_TRUE(controller->unlockCalendar(a, &parent, &result)) << result;
    // The first fetch gives LOCK and GET, the put gives PUT and UNLOCK, the second fetch LOCK and
    // GET again, and the closing unlock the last UNLOCK. The requests for the other calendar must
    // not show up here, as it lives on the other server.
    const QStringList servedA{"LOCK", "GET", "PUT", "UNLOCK", "LOCK", "GET", "UNLOCK"};
    EXPECT_EQ(servedFor(*server, QStringLiteral("/pub/A.ics"), 0, servedA), servedA);
    const QStringList servedB{"LOCK", "GET", "PUT", "UNLOCK"};
    EXPECT_EQ(servedFor(second, QStringLiteral("/pub/B.ics"), 0, servedB), servedB);
    // In these lines the user is the first field and the path the third. Refused requests are left
    // out, and because the result is a set, a single element means that every request served for
    // the file came from the same user.
    const auto users = [](const ApacheDAVServer& on, const QString& file) {
        QSet<QString> seen;
        for (const QString& line : on.requestsWithUsers())
            if (line.section(QLatin1Char(' '), 2, 2) == file && !line.endsWith(QStringLiteral(" 401")))
                seen.insert(line.section(QLatin1Char(' '), 0, 0));
        return seen;
    };
    EXPECT_EQ(users(*server, QStringLiteral("/pub/A.ics")), (QSet<QString>{QStringLiteral("ann")})) << qPrintable(server->requestsWithUsers().join(u'\n'));
    EXPECT_EQ(users(second, QStringLiteral("/pub/B.ics")), (QSet<QString>{QStringLiteral("bea")})) << qPrintable(second.requestsWithUsers().join(u'\n'));
    // The variable belongs to the whole process, so it is set back to the first server's
    // certificate for the tests that follow.
    qputenv("SSL_CERT_FILE", server->certificatePath().toUtf8());
}

TEST_F(SharedEditingOperationsTest, ASilentServerFailsTheFetchWithinItsTimeLimitAndTheProgramGoesOn)
{
    // A server that takes connections and never says a word.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which lets the system choose a free one at the bind. The getsockname call
    // after it reads the chosen port back into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing ever calls accept. The system completes waiting connections by itself, so the client
    // gets its connection and then waits for an answer in vain.
    ASSERT_EQ(::listen(silent, 8), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const QString folder = QStringLiteral("http://127.0.0.1:%1/pub").arg(ntohs(address.sin_port));
    writeTree({node(QStringLiteral("Quiet"), QStringLiteral("shared=\"yes\" useLocking=\"yes\" publicType=\"WebDAV\" publicURL=\"%1\" "
                                                            "publicName=\"Quiet\" login=\"ann\"")
                                                 .arg(folder)),
               sharedNode(QStringLiteral("Later"))});
    // The silent server needs a stored login too; without one the fetch would be refused before it
    // connects, and no time limit would be tested.
    keepLogin(folder, QStringLiteral("ann"), kPassword);
    keepLogin(server->httpsURL(QStringLiteral("/pub")), QStringLiteral("ann"), kPassword);
    ASSERT_TRUE(server->writeFile(QStringLiteral("/pub/Later.ics"), kServerCopy));
    const DyCalendarRef quiet = calendar(QStringLiteral("Quiet"));
    quiet->setStatus(DyCalendar::Loaded);

    Notices notices;
    QElapsedTimer waited;
    waited.start();
    int result = -7;
    EXPECT_FALSE(controller->getLastVersionOfCalendar(quiet, true, &parent, &result));
    // The limits of a synchronous call: 15 s to connect, 60 s in all.
    EXPECT_LT(waited.elapsed(), 75000);
    // HTTP statuses are positive, so a result of 0 or less means that no answer came.
    EXPECT_LE(result, 0) << "no HTTP status";
    EXPECT_FALSE(quiet->isLocked());
    // The end is posted although the fetch failed, so the progress shown in the status bar does
    // not stay on. Nothing is replaced.
    EXPECT_EQ(notices.names, (QStringList{"DyStartProgress", "DyEndProgress"}));
    EXPECT_EQ(notices.texts.last(), DyPublishingController::messageForCode(result));
    ::close(silent);

    // The next operation, on a server that answers, works as ever.
    const DyCalendarRef later = calendar(QStringLiteral("Later"));
    later->setStatus(DyCalendar::Loaded);
    ASSERT_TRUE(controller->getLastVersionOfCalendar(later, true, &parent, &result)) << result;
    // Gives back the lock taken by the fetch just before.
    ASSERT_TRUE(controller->unlockCalendar(later, &parent, &result)) << result;
}

} // namespace
