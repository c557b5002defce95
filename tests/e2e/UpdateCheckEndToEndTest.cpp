// Looking for a newer version as a user does: daybrook ▸ Check for Updates…
// with the update site set to a loopback server that offers a higher
// version, the update window with the offer, and "Download", which hands the
// address to the desktop's handler and keeps the offered version.
#include "MenuProbe.h"
#include "ProgramSession.h"

#include "platform/core/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/LoopbackHTTPServer.h"
#include "support/TestFiles.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

// The daybrook menu's rows: About daybrook, Check for Updates…, …
constexpr int kDaybrookTitle = 0;
constexpr int kCheckForUpdatesRow = 1;
// The middle of the update window's Download button, from the top left of
// its contents.
constexpr int kDownloadX = 392;
constexpr int kDownloadY = 269;

const QByteArray kOffer = "<?xml version=\"1.0\"?>\n<versions>\n"
                          "<release name=\"daybrook\" version=\"2100\" build=\"7\" href=\"https://example.org/daybrook-2.1.0.tar.gz\"/>\n"
                          "</versions>\n";

class UpdateCheckEndToEndTest : public PackageProgramTest {};

TEST_F(UpdateCheckEndToEndTest, CheckForUpdatesOffersTheHigherVersionAndDownloadHandsItToTheDesktop)
{
    ASSERT_TRUE(x.startWindowManager());
    // The launch's own check (due: the version was never kept) finds no
    // document; the check the user asks for finds the offer.
    LoopbackHTTPServer::Answer answer{404, {}, "missing"};
    LoopbackHTTPServer server([&answer](const LoopbackHTTPServer::Request&) { return answer; });
    {
        platform::UserDefaults settings(QStringLiteral("com.norwent.daybrook"), folder.filePath("config/daybrook"));
        settings.setObject(QStringLiteral("127.0.0.1:%1").arg(server.port()), QStringLiteral("UpdateCheckHost"));
        settings.setObject(2008, QStringLiteral("Version"));
        ASSERT_TRUE(settings.synchronize());
    }
    const QString opened = recordURLsOfScheme(QStringLiteral("https"));
    ASSERT_FALSE(opened.isNull());

    RunningProgram& running = start({package});
    const unsigned long window = x.waitForWindow(QStringLiteral("Work"));
    ASSERT_NE(window, 0ul) << running.output().toStdString();
    ASSERT_TRUE(settledFrame(x, window));
    ASSERT_TRUE(runUntil([&] { return server.requestCount() >= 1; }, 30000)) << running.output().toStdString();
    answer = {200, {}, kOffer};

    ASSERT_TRUE(x.focus(window));
    const QList<QPoint> rows = MenuProbe::openMenu(x, window, kDaybrookTitle, kCheckForUpdatesRow + 1);
    ASSERT_GT(rows.size(), kCheckForUpdatesRow) << running.output().toStdString();
    ASSERT_TRUE(x.moveMouse(rows[kCheckForUpdatesRow].x(), rows[kCheckForUpdatesRow].y()) && x.click());

    const unsigned long updates = x.waitForWindow(QStringLiteral("Check for Updates"));
    ASSERT_NE(updates, 0ul) << running.output().toStdString();
    ASSERT_TRUE(runUntil([&] { return server.requestCount() >= 2; }, 30000)) << running.output().toStdString();
    ASSERT_TRUE(settledFrame(x, updates));
    // The answer is read and shown.
    QThread::msleep(1000);
    keep(x.capture(updates), QStringLiteral("UpdateWindowOffer"));
    const std::optional<QPoint> origin = x.windowOrigin(updates);
    ASSERT_TRUE(origin);
    ASSERT_TRUE(x.moveMouse(origin->x() + kDownloadX, origin->y() + kDownloadY) && x.click());

    EXPECT_TRUE(runUntil([&] { return readTestFile(opened).contains("https://example.org/daybrook-2.1.0.tar.gz\n---\n"); }, 30000))
        << running.output().toStdString();
    EXPECT_TRUE(x.waitForNoWindow(QStringLiteral("Check for Updates")));
    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
    platform::UserDefaults settings(QStringLiteral("com.norwent.daybrook"), folder.filePath("config/daybrook"));
    EXPECT_EQ(settings.integerForKey(QStringLiteral("CheckedVersion")), 2100);
}

} // namespace
