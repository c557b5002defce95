/*
 * Runs the publishing sheet against a WebDAV server and compares what the server logged and stored
 * with what the sheet shows. Each test writes a calendar tree, starts the sheet for a calendar,
 * waits for the transaction to end, and then reads the request log, the file on the server and the
 * calendar's lock mark. The log keeps growing during a test, so steps are counted from a
 * remembered position where a file was used before. The last two tests end in an error, one from
 * another user's lock and one from a write the server cannot do.
 */
#include "ApachePublishingTest.h"

namespace {

using Controller = DyPublishingController;
using PublishingTransactionsTest = ApachePublishingTest;

TEST_F(PublishingTransactionsTest, EachSituationRunsItsStepsOnTheServerAndTheSheetEndsHalfASecondLater)
{
    struct Case {
        const char* uid;
        const char* attributes;
        bool onServer;    // the file is there before
        bool lockedHere;  // taken (with a fetch) before the sheet runs
        QStringList steps;
        // True when our data ends up on the server. When false the server's copy is taken instead,
        // so CalendarDataReplaced is expected once and the file keeps its old contents.
        bool sent;
    };
    const char* locking = "shared=\"yes\" useLocking=\"yes\"";
    // A file that is not there yet is locked, written and unlocked. One that is there is fetched
    // rather than overwritten while the calendar is merely Loaded. A calendar already locked here
    // needs no second LOCK, so its steps begin at the PUT.
    const std::vector<Case> cases = {
        {"Plain", "useLocking=\"no\"", false, false, {"PUT"}, true},
        {"Missing", locking, false, false, {"LOCK", "PUT", "UNLOCK"}, true},
        {"Present", locking, true, false, {"LOCK", "GET", "UNLOCK"}, false},
        {"Changed", locking, true, true, {"PUT", "UNLOCK"}, true},
    };
    QStringList nodes;
    for (const Case& c : cases)
        nodes.append(node(QString::fromLatin1(c.uid),
                          QString::fromLatin1(c.attributes) + QStringLiteral(" publicType=\"WebDAV\" publicURL=\"%1\" publicName=\"%2\" login=\"ann\"")
                                                                   .arg(server->httpsURL(QStringLiteral("/pub")), QString::fromLatin1(c.uid))));
    writeTree(nodes);
    // This clock moves only through the advance calls below, so the finished sheet stays open
    // while its result is checked.
    platform::FixedClock clock{QDateTime::fromString(QStringLiteral("2026-12-17T10:00:00Z"), Qt::ISODate)};
    // The order of the cases matters: "Changed" fetches without a window to ask in, so a sheet
    // before it must have kept the login for the same folder.
    for (const Case& c : cases) {
        const QString file = QStringLiteral("/pub/%1.ics").arg(QString::fromLatin1(c.uid));
        const QByteArray before = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//server//EN\r\nBEGIN:VEVENT\r\nUID:s-1\r\n"
                                  "DTSTART:20261201T090000Z\r\nSUMMARY:From the server\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        if (c.onServer)
            ASSERT_TRUE(server->writeFile(file, before));
        const DyCalendarRef cal = calendar(QString::fromLatin1(c.uid));
        ASSERT_TRUE(cal);
        cal->setStatus(DyCalendar::Loaded);
        if (c.lockedHere) {
            // Fetched and locked for shared editing with the login the
            // earlier sheets kept, then changed here.
            int result = -7;
            ASSERT_TRUE(controller->getLastVersionOfCalendar(cal, true, nullptr, &result)) << result;
            ASSERT_TRUE(cal->isLocked());
            cal->setStatus(DyCalendar::Changed);
            // The server writes its log after it answers: the fetch is in it
            // before the sheet's steps are counted from its end.
            ASSERT_TRUE(runUntil([&] { return steps(file, 0).contains(QStringLiteral("GET")); }, 10000)) << c.uid;
        }
        // Taken after the fetch was seen in the log. Otherwise the "Changed" case would count
        // LOCK, GET, PUT, UNLOCK instead of PUT, UNLOCK.
        const qsizetype served = server->requests().size();
        // The counters start after the preparing fetch, which itself posts CalendarDataReplaced
        // and would make the count 1 where 0 is expected.
        NotificationCount replaced(QStringLiteral("CalendarDataReplaced"));
        NotificationCount unlocked(QStringLiteral("CalendarUnlocked"));
        publish(cal);
        // An error also ends the wait, so a failed case is reported at once by the state check
        // below instead of after the full 30 seconds. CalendarUnlocked is posted in the "Plain"
        // case too, although no UNLOCK is sent there.
        ASSERT_TRUE(runUntil([&] { return unlocked.count > 0 || controller->transactionState() == Controller::TransactionError; }, 30000))
            << c.uid;
        ASSERT_EQ(controller->transactionState(), Controller::TransactionIdle)
            << c.uid << ": " << qPrintable(controller->statusTextField().stringValue()) << "\n" << qPrintable(server->requests().join(u'\n'));
        // The last step's log line may come a moment after its answer.
        runUntil([&] { return steps(file, served).size() >= c.steps.size(); }, 5000);
        // The wait above may end with too few steps, when its time is up, or with too many. Its
        // answer is dropped because this comparison shows either list in full.
        EXPECT_EQ(steps(file, served), c.steps) << c.uid;
        EXPECT_EQ(unlocked.count, 1) << c.uid;
        EXPECT_EQ(replaced.count, c.sent ? 0 : 1) << c.uid;
        EXPECT_EQ(server->fileContents(file), c.sent ? kCalendarData : before) << c.uid;
        EXPECT_FALSE(cal->isLocked());

        // The login is kept as the steps end, while the sheet still shows
        // their result: the next sheet finds it before this one has gone.
        auto next = std::make_shared<Controller>();
        // Nobody typed a password into this controller, so the credential it has after
        // prepareTransaction can only be the kept one.
        next->setCalendar(cal);
        next->prepareTransaction();
        ASSERT_TRUE(next->credential()) << c.uid;
        EXPECT_EQ(next->credential()->password(), QStringLiteral("s3cret")) << c.uid;

        // The sheet ends half a second after the last step, with its settings saved.
        clock.advance(499);
        platform::Timer::fireDueTimers();
        EXPECT_EQ(parent.attachedSheet(), controller->window()) << c.uid;
        // 499 ms were too few to close the sheet; 2 more make 501 and pass the 500 ms limit.
        clock.advance(2);
        platform::Timer::fireDueTimers();
        EXPECT_EQ(parent.attachedSheet(), nullptr) << c.uid;
        EXPECT_EQ(controller->sheetWindow(), nullptr);
        EXPECT_EQ(controller->passwordField().stringValue(), QString()) << "the sheet does not keep the password";
        forgetTree();
        // The calendar is looked up again after forgetTree, so the attributes compared are not
        // those of the object the sheet worked on.
        const DyCalendarRef saved = calendar(QString::fromLatin1(c.uid));
        EXPECT_EQ(attribute(saved, "publicURL"), server->httpsURL(QStringLiteral("/pub"))) << c.uid;
        EXPECT_EQ(attribute(saved, "publicType"), QStringLiteral("WebDAV"));
        // Only "Plain" has no shared attribute before it is published, and it must come out as
        // "no".
        EXPECT_EQ(attribute(saved, "shared"), QString::fromLatin1(c.attributes).contains(QStringLiteral("shared")) ? "yes" : "no");
    }
    EXPECT_EQ(filesHolding(QStringLiteral("s3cret")), QStringList());
}

TEST_F(PublishingTransactionsTest, AForeignLockIsReportedAndStays)
{
    writeTree({node(QStringLiteral("Foreign"), QStringLiteral("shared=\"yes\" useLocking=\"yes\" publicURL=\"%1\" publicName=\"Foreign\" login=\"ann\"")
                                                   .arg(server->httpsURL(QStringLiteral("/pub"))))});
    const QString file = QStringLiteral("/pub/Foreign.ics");
    ASSERT_TRUE(server->writeFile(file, kCalendarData));
    // This lock is taken outside the controller, so the calendar itself carries no lock mark and
    // the sheet learns of the lock from the server.
    ASSERT_TRUE(curlLock(file).contains(" 200 "));
    publish(calendar(QStringLiteral("Foreign")));
    ASSERT_TRUE(waitForTheEnd());
    EXPECT_EQ(controller->transactionState(), Controller::TransactionError);
    EXPECT_EQ(controller->statusTextField().stringValue(), QStringLiteral("The calendar is locked by another user."));
    EXPECT_EQ(parent.attachedSheet(), controller->window()) << "the sheet stays open";
    EXPECT_TRUE(controller->cancelButton().isEnabled());
    // An upload that names no lock token is answered with 423 only while the file is locked, so it
    // serves as a probe that leaves the file unchanged.
    EXPECT_TRUE(server->curl({QStringLiteral("-T"), QStringLiteral("/dev/null"), server->url(file)}).contains(" 423 ")) << "the lock stays";
    EXPECT_FALSE(steps(file).contains(QStringLiteral("UNLOCK")));
    // After an error the sheet waits for the user, and Cancel is what closes it.
    controller->cancelButton().performClick();
    EXPECT_EQ(parent.attachedSheet(), nullptr);
}

TEST_F(PublishingTransactionsTest, AFailedPutAfterOurLockLeavesNoLock)
{
    writeTree({node(QStringLiteral("Frozen"), QStringLiteral("shared=\"yes\" useLocking=\"yes\" publicURL=\"%1\" publicName=\"Frozen\" login=\"ann\"")
                                                  .arg(server->httpsURL(QStringLiteral("/ro"))))});
    ASSERT_TRUE(server->makeFolder(QStringLiteral("/ro")));
    const QString file = QStringLiteral("/ro/Frozen.ics");
    ASSERT_TRUE(server->writeFile(file, "old"));
    // The file is written first and then made read-only together with its folder, so the LOCK is
    // still granted and the PUT is the step that fails.
    ASSERT_TRUE(server->setWritable(file, false));
    ASSERT_TRUE(server->setWritable(QStringLiteral("/ro"), false));
    const DyCalendarRef cal = calendar(QStringLiteral("Frozen"));
    // Being Changed makes the sheet send its data although the file exists; a Loaded calendar
    // would lead to a GET, as in the "Present" case above.
    cal->setStatus(DyCalendar::Changed);
    controller->sendCalendar(cal, kCalendarData, &parent);
    controller->serverField().setStringValue(QStringLiteral("127.0.0.1:%1").arg(server->httpsPort()));
    controller->pathField().setStringValue(QStringLiteral("/ro"));
    controller->usernameField().setStringValue(QStringLiteral("ann"));
    controller->passwordField().setStringValue(QStringLiteral("s3cret"));
    controller->okButton().performClick();
    ASSERT_TRUE(waitForTheEnd());
    EXPECT_EQ(steps(file), (QStringList{"LOCK", "PUT", "UNLOCK"}));
    EXPECT_EQ(controller->transactionState(), Controller::TransactionError);
    // The test accepts either kind of message, since it does not fix how the server refuses the
    // write.
    EXPECT_TRUE(controller->statusTextField().stringValue().startsWith(QStringLiteral("Network error"))
                || controller->statusTextField().stringValue().startsWith(QStringLiteral("The server")))
        << qPrintable(controller->statusTextField().stringValue());
    EXPECT_FALSE(cal->isLocked());
    // The folder is made writable again before the probe, so that a refusal could only come from a
    // lock left behind.
    server->setWritable(QStringLiteral("/ro"), true);
    EXPECT_TRUE(curlLock(file).contains(" 200 ")) << "no lock of ours is left";
    EXPECT_EQ(server->fileContents(file), QByteArray("old"));
}

} // namespace
