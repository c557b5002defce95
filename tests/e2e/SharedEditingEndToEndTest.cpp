// Shared editing as two users live it: "Work" is shared with locking on a
// WebDAV server, its login in the desktop's keyring. While another user
// (curl) holds the server's lock, a summary typed into an item changes
// nothing; once he has unlocked, the same typing fetches his version and
// locks the calendar, and Ctrl+S sends it back and unlocks it: the server's
// file holds his change and ours.
#include "ProgramSession.h"

#include "support/ApacheDAVServer.h"
#include "support/EventLoop.h"
#include "support/PrivateSessionBus.h"
#include "support/TestFiles.h"
#include "support/TestKeyring.h"

#include "daybrook/interchange/PublishingKeychain.h"

#include <QDate>
#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Asks for an exclusive write lock. It serves twice: first as Carl's real lock, and at the end as
// a probe, because a server grants an exclusive lock only while nobody else holds one on the file.
const QString kLockInfo = QStringLiteral("<?xml version=\"1.0\"?><D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/></D:lockscope>"
                                         "<D:locktype><D:write/></D:locktype><D:owner>carl</D:owner></D:lockinfo>");

class SharedEditingEndToEndTest : public PackageProgramTest {};

// The server's copy: today's item, and Carl's item tomorrow when he has made it.
QByteArray serverCopy(bool withCarlsItem)
{
    // The date is the local one while the item times carry Z, which means UTC.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyyMMdd"));
    // One arg() call fills both %1 markers, so start and end fall on the same day: 5 March 2024
    // gives 20240305T083000Z to 20240305T233000Z. The UID A-1 matches the item in the local
    // package, so both copies describe one event.
    QString text = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:A-1\r\nDTSTART:%1T083000Z\r\n"
                                  "DTEND:%1T233000Z\r\nSUMMARY:Planning\r\nEND:VEVENT\r\n")
                       .arg(today);
    // Carl's item has a UID of its own and lies on tomorrow's date, so it neither replaces A-1 nor
    // shares a day with the item the test clicks.
    if (withCarlsItem)
        text += QStringLiteral("BEGIN:VEVENT\r\nUID:C-1\r\nDTSTART:%1T090000Z\r\nDTEND:%1T100000Z\r\nSUMMARY:Carls item\r\nEND:VEVENT\r\n")
                    .arg(tomorrow);
    return (text + QStringLiteral("END:VCALENDAR\r\n")).toUtf8();
}

TEST_F(SharedEditingEndToEndTest, AnEditWaitsForTheOtherUsersLockThenFetchesLocksAndSavesBothChanges)
{
    ApacheDAVServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "no WebDAV server for this test: " << qPrintable(server.reason());
    // The keyring is built on this bus, so the bus is declared first and, locals being destroyed
    // in reverse order, outlives it.
    PrivateSessionBus bus;
    TestKeyring keyring(bus);
    if (!keyring.isRunning())
        GTEST_SKIP() << "no Secret Service for this test: " << qPrintable(keyring.reason());
    ASSERT_TRUE(server.makeFolder(QStringLiteral("/pub")));
    ASSERT_TRUE(server.addUser(QStringLiteral("carl"), QStringLiteral("c4rl")));
    const QString file = QStringLiteral("/pub/Work.ics");
    ASSERT_TRUE(server.writeFile(file, serverCopy(false)));
    const QString folderURL = server.httpsURL(QStringLiteral("/pub"));
    // The service name comes from the same folder URL that the tree below gives as publicURL, and
    // the account equals its login. If one changes, the other must follow.
    ASSERT_EQ(PublishingKeychain::AddPasswordKeychain(PublishingKeychain::serviceName(folderURL), QStringLiteral("ann"), QStringLiteral("s3cret")),
              PublishingKeychain::Status::Success);

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    ASSERT_TRUE(writeCalendarPackage(package, QStringLiteral("<Appointment startTime=\"%1 08:30:00\" endTime=\"%1 23:30:00\" uid=\"A-1\" "
                                                             "sequence=\"0\"><summary>Planning</summary></Appointment>\n")
                                                  .arg(today)
                                                  .toUtf8()));
    // To arg() the %20 in the group's name is a place marker too, number 20. Two arguments fill
    // the two lowest markers, %1 and %2, so %20 stays as written.
    const QString tree = QStringLiteral("<categories>\n"
                                        "    <Category uid=\"W\" name=\"Work\" display=\"true\" href=\"file://%1\" shared=\"yes\" useLocking=\"yes\" "
                                        "publicType=\"WebDAV\" publicURL=\"%2\" publicName=\"Work\" login=\"ann\"/>\n"
                                        "    <Category type=\"group\" name=\"Subscribed%20Calendars\" display=\"true\"/>\n"
                                        "</categories>\n")
                             .arg(package, folderURL);
    ASSERT_TRUE(QDir().mkpath(folder.filePath("data/daybrook")));
    ASSERT_TRUE(writeTestFile(folder.filePath("data/daybrook/categories.xml"), kHeader + tree.toUtf8()));
    ASSERT_TRUE(x.startWindowManager());
    ASSERT_TRUE(installPlugIn(QStringLiteral("DownloadPlugIn")));
    ASSERT_TRUE(installPlugIn(QStringLiteral("NetSpacePlugIn")));
    // The calendar's address is https, and OpenSSL takes the certificates it verifies against from
    // this variable. It has to be set before the program starts.
    environment.insert(QStringLiteral("SSL_CERT_FILE"), server.certificatePath());
    const std::unique_ptr<RunningProgram> running = startBeside(QStringLiteral("daybrook"), {package}, bus.address());
    auto shown = selectDayFillingItem(x);
    ASSERT_TRUE(shown) << running->output().toStdString();

    // Carl locks the calendar and adds his item.
    const QStringList carl{QStringLiteral("-u"), QStringLiteral("carl:c4rl")};
    const QByteArray locked = server.curl(carl + QStringList{QStringLiteral("-X"), QStringLiteral("LOCK"), QStringLiteral("--data"), kLockInfo, server.url(file)});
    ASSERT_TRUE(locked.contains(" 200 ")) << locked.toStdString();
    // Cuts the header's value out of curl's output: "Lock-Token: <ab>" followed by a carriage
    // return gives "<ab>". The angle brackets stay, since the If and Lock-Token headers sent below
    // need them.
    const QString token = QString::fromUtf8(locked).section(QStringLiteral("Lock-Token: "), 1).section(QLatin1Char('\r'), 0, 0);
    // The server takes a PUT to a locked file only with the lock's token in the If header; 204
    // means the existing file was replaced.
    ASSERT_TRUE(server.curl(carl + QStringList{QStringLiteral("-X"), QStringLiteral("PUT"), QStringLiteral("-H"), QStringLiteral("If: (%1)").arg(token),
                                                QStringLiteral("--data-binary"), QString::fromUtf8(serverCopy(true)), server.url(file)})
                    .contains(" 204 "));

    // Our typing meets his lock: nothing changes, here or on the server.
    const auto typeSummary = [&] {
        // Away first: a move to where the pointer already is never ends.
        ASSERT_TRUE(x.moveMouse(shown->frame.x() + shown->frame.width() + 40, shown->frame.y() + 10));
        ASSERT_TRUE(x.moveMouse(shown->item.x(), shown->item.y())) << running->output().toStdString();
        ASSERT_TRUE(x.click());
        QThread::msleep(500);
        // The click selects the item and Return opens its summary for typing; the pauses give the
        // window time to follow each step.
        ASSERT_TRUE(x.key(QStringLiteral("Return")));
        QThread::msleep(500);
        ASSERT_TRUE(x.type(QStringLiteral("Ours")));
        ASSERT_TRUE(x.key(QStringLiteral("Return")));
    };
    typeSummary();
    // A failed ASSERT inside the lambda returns from the lambda only, so the test has to stop
    // itself here.
    ASSERT_FALSE(HasFatalFailure());
    QThread::msleep(1500);
    // Saving makes the next check mean something: without it, "Ours" could be missing from the
    // package merely because the edit was not yet written.
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    QThread::msleep(1500);
    keep(x.capture(shown->window), QStringLiteral("SharedEditingRefused"));
    EXPECT_FALSE(readTestFile(package + QStringLiteral("/events.xml")).contains("Ours")) << running->output().toStdString();
    EXPECT_EQ(server.fileContents(file), serverCopy(true));
    EXPECT_FALSE(server.requestsWithUsers().contains(QStringLiteral("ann PUT %1 204").arg(file)));
    // A PUT without the token is answered with 423 while the lock is held, so this probes the lock
    // and leaves the file as it was.
    EXPECT_TRUE(server.curl({QStringLiteral("-X"), QStringLiteral("PUT"), QStringLiteral("--data"), QStringLiteral("x"), server.url(file)}).contains(" 423 "))
        << "his lock stays";

    // He unlocks; the same typing fetches his version and locks for us.
    ASSERT_TRUE(server.curl(carl + QStringList{QStringLiteral("-X"), QStringLiteral("UNLOCK"), QStringLiteral("-H"), QStringLiteral("Lock-Token: %1").arg(token),
                                                server.url(file)})
                    .contains(" 204 "));
    typeSummary();
    ASSERT_FALSE(HasFatalFailure());
    // The start fetched once already, without a lock.
    ASSERT_TRUE(runUntil([&] { return server.requestsWithUsers().count(QStringLiteral("ann GET %1 200").arg(file)) == 2; }, 30000))
        << server.requestsWithUsers().join(u'\n').toStdString() << running->output().toStdString();
    // Depth 0 asks about the file alone. A held lock shows in the answer as an activelock element.
    const QByteArray found = server.curl(carl + QStringList{QStringLiteral("-X"), QStringLiteral("PROPFIND"), QStringLiteral("-H"), QStringLiteral("Depth: 0"),
                                                            server.url(file)});
    EXPECT_TRUE(found.contains("activelock")) << "our lock: " << found.toStdString();
    // The brackets are taken off before the search, "<ab>" becoming "ab", since in XML they would
    // not appear literally around the token.
    EXPECT_FALSE(found.contains(token.mid(1, token.size() - 2).toUtf8())) << "not his";
    QThread::msleep(1000);
    keep(x.capture(shown->window), QStringLiteral("SharedEditingTyped"));

    // Saving puts and unlocks: the server's file holds both users' changes.
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    // The unlock ends the save, after the upload, so once it is logged the file can be read in its
    // final state.
    ASSERT_TRUE(runUntil([&] { return server.requestsWithUsers().contains(QStringLiteral("ann UNLOCK %1 204").arg(file)); }, 30000))
        << server.requestsWithUsers().join(u'\n').toStdString() << running->output().toStdString();
    const QByteArray both = server.fileContents(file);
    EXPECT_TRUE(both.contains("Carls item")) << both.toStdString();
    EXPECT_TRUE(both.contains("Ours")) << both.toStdString();
    EXPECT_TRUE(server.curl(carl + QStringList{QStringLiteral("-X"), QStringLiteral("LOCK"), QStringLiteral("--data"), kLockInfo, server.url(file)})
                    .contains(" 200 "))
        << "no lock of ours is left";

    // Carl's probing lock is still held here, so the program quits while the file is locked
    // against its user.
    ASSERT_TRUE(running->quitOverBus()) << running->output().toStdString();
    EXPECT_TRUE(running->endsCleanly());
}

} // namespace
