/*
 * Checks a remembered login from start to end: a first download asks for it in the sheet, the
 * secret store then holds it, and a second download from the same server uses it. The order
 * matters, since the second half relies on what the first one stored. Without a running keyring
 * the test is skipped and not failed.
 */
#include "DyDownload/DownloadTestSupport.h"
#include "support/EventLoop.h"
#include "support/PrivateSessionBus.h"
#include "support/TestKeyring.h"

#include "platform/core/UserDefaults.h"
#include "platform/secrets/SecretStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>

namespace {

// Runs on a session bus of its own with GNOME Keyring unlocked on it.
class DyDownloadKeyringTest : public KeyringSuite<::testing::Test> {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp at once, so the setting below is not made. TearDown still runs and
        // may then remove a key that is not set.
        if (!keyring->isRunning())
            GTEST_SKIP() << "no Secret Service for this test: " << qPrintable(keyring->reason());
        // Downloads started with an empty local path are saved in this folder, so the test writes
        // into its own temporary folder.
        platform::UserDefaults::standard().setObject(folder.path(), QStringLiteral("CalendarPath"));
    }
    void TearDown() override { platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("CalendarPath")); }

    QTemporaryDir folder;
};

TEST_F(DyDownloadKeyringTest, ARememberedLoginIsStoredInTheSecretServiceAndUsedWithoutAsking)
{
    // Without a persistent store the login could be kept in memory alone, and the checks below
    // would not concern the keyring.
    ASSERT_TRUE(platform::SecretStore::isPersistent());
    auto download = downloadManager();
    ASSERT_TRUE(download);
    LoopbackHTTPServer server([](const LoopbackHTTPServer::Request& r) { return answerWithLogin(r, "private"); });
    platform::Window window(platform::Rect(100, 100, 400, 300));
    RecordingDownloadDelegate first;
    first.window = &window;
    ASSERT_TRUE(download->startDownloadURL(QUrl::fromEncoded(server.url("/private/a.ics")), QString(), &first));

    QDialog* sheet = nullptr;
    // The sheet opens while the event loop runs, after the server's 401 has arrived, so it has to
    // be looked for again and again.
    ASSERT_TRUE(runUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QString::fromLatin1("DyLoginSheet") && w->isVisible())
                sheet = qobject_cast<QDialog*>(w);
        return sheet != nullptr;
    }));
    // The fields are found by their object names, so renaming one in the sheet makes findChild
    // answer null here.
    sheet->findChild<QLineEdit*>(QStringLiteral("user"))->setText(QStringLiteral("ann"));
    sheet->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("s3cret!"));
    sheet->findChild<QCheckBox*>(QStringLiteral("remember"))->setChecked(true);
    sheet->accept();
    ASSERT_TRUE(runUntil([&] { return first.ended(); }));
    EXPECT_EQ(first.last().kind, QStringLiteral("finish"));

    // The entry's name is built from the server's address, its port and the realm "Team" from the
    // login request. It must match the engine's own form exactly or nothing is found.
    const QString service = QStringLiteral("daybrook Web Access : http://127.0.0.1:%1 (Team)").arg(server.port());
    const auto stored = platform::SecretStore::findPassword(service);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->account, QStringLiteral("ann"));
    EXPECT_EQ(stored->password, QStringLiteral("s3cret!"));

    RecordingDownloadDelegate second;
    // The second delegate offers a window too, so a count of zero below means that the engine did
    // not ask, and not that it could not.
    second.window = &window;
    ASSERT_TRUE(download->startDownloadURL(QUrl::fromEncoded(server.url("/private/b.ics")), QString(), &second));
    ASSERT_TRUE(runUntil([&] { return second.ended(); }));
    EXPECT_EQ(second.last().kind, QStringLiteral("finish"));
    EXPECT_EQ(second.windowRequests, 0);
}

} // namespace
