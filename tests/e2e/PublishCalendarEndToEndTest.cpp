// Publishing as a user does: File ▸ Publish… opens the sheet over the
// calendar window; the user types the server, path, user name and password
// and presses Publish. The calendar lies on the WebDAV server (another
// client reads it over TLS), the login is in the desktop's keyring, and no
// file the program wrote holds the password.
#include "MenuProbe.h"
#include "ProgramSession.h"

#include "support/ApacheDAVServer.h"
#include "support/EventLoop.h"
#include "support/PrivateSessionBus.h"
#include "support/TestKeyring.h"

#include <QDirIterator>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr int kFileTitle = 1;
constexpr int kPublishRow = 11;

class PublishCalendarEndToEndTest : public ProgramTest {};

// The files below the folder whose bytes hold the text.
QStringList filesHolding(const QString& root, const QByteArray& text)
{
    QStringList found;
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found.append(file.fileName());
    }
    return found;
}

TEST_F(PublishCalendarEndToEndTest, FilePublishSendsTheCalendarAndKeepsTheLoginInTheKeyring)
{
    ApacheDAVServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "no WebDAV server for this test: " << qPrintable(server.reason());
    PrivateSessionBus bus;
    TestKeyring keyring(bus);
    if (!keyring.isRunning())
        GTEST_SKIP() << "no Secret Service for this test: " << qPrintable(keyring.reason());
    ASSERT_TRUE(server.makeFolder(QStringLiteral("/pub")));
    ASSERT_TRUE(x.startWindowManager());
    ASSERT_TRUE(installPlugIn(QStringLiteral("DownloadPlugIn")));
    ASSERT_TRUE(installPlugIn(QStringLiteral("NetSpacePlugIn")));
    // The program trusts the server's own certificate.
    environment.insert(QStringLiteral("SSL_CERT_FILE"), server.certificatePath());

    // On the keyring's bus, as a desktop session runs it.
    const std::unique_ptr<RunningProgram> running = startBeside(QStringLiteral("daybrook"), {}, bus.address());
    const unsigned long window = x.waitForWindow(QStringLiteral("Home"));
    ASSERT_NE(window, 0ul) << running->output().toStdString();
    ASSERT_TRUE(settledFrame(x, window));
    QThread::msleep(800);
    ASSERT_TRUE(x.focus(window));

    const QList<QPoint> rows = MenuProbe::openMenu(x, window, kFileTitle, kPublishRow + 1);
    ASSERT_GT(rows.size(), kPublishRow) << running->output().toStdString();
    ASSERT_TRUE(x.moveMouse(rows[kPublishRow].x(), rows[kPublishRow].y()) && x.click());
    const unsigned long sheet = x.waitForWindow(QStringLiteral("^Publish Calendar$"));
    ASSERT_NE(sheet, 0ul) << running->output().toStdString();
    ASSERT_TRUE(settledFrame(x, sheet));
    QThread::msleep(500);
    ASSERT_TRUE(x.focus(sheet));

    // The name field holds the calendar's name; Tab walks server, path,
    // user name and password.
    const QString password = QStringLiteral("s3cret");
    for (const QString& typed : {QStringLiteral("127.0.0.1:%1").arg(server.httpsPort()), QStringLiteral("/pub/"), QStringLiteral("ann"), password}) {
        ASSERT_TRUE(x.key(QStringLiteral("Tab")));
        QThread::msleep(150);
        ASSERT_TRUE(x.type(typed));
    }
    keep(x.capture(sheet), QStringLiteral("PublishSheet"));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    EXPECT_TRUE(x.waitForNoWindow(QStringLiteral("^Publish Calendar$"), 60000)) << running->output().toStdString();

    // Another client reads the calendar from the server over TLS.
    const QByteArray read =
        server.curl({QStringLiteral("--cacert"), server.certificatePath(), server.httpsURL(QStringLiteral("/pub/Home.ics"))});
    EXPECT_TRUE(read.contains(" 200 ")) << read.toStdString() << running->output().toStdString();
    EXPECT_TRUE(read.contains("BEGIN:VCALENDAR")) << read.toStdString();
    EXPECT_TRUE(server.requests().contains(QStringLiteral("PUT /pub/Home.ics 201"))) << server.requests().join('\n').toStdString();

    // The keyring holds the login; no file of the program's holds the password.
    const QString service = QStringLiteral("daybrook DAV Access : https://127.0.0.1:%1/pub").arg(server.httpsPort());
    EXPECT_EQ(keyring.itemCount({{QStringLiteral("service"), service}, {QStringLiteral("account"), QStringLiteral("ann")}}), 1);
    EXPECT_EQ(filesHolding(folder.path(), password.toUtf8()), QStringList());
    EXPECT_FALSE(running->output().contains(password));

    ASSERT_TRUE(running->quitOverBus()) << running->output().toStdString();
    EXPECT_TRUE(running->endsCleanly());
    EXPECT_EQ(filesHolding(folder.path(), password.toUtf8()), QStringList()) << "nor after the program ended";
}

} // namespace
