#include "platform/ui/URLOpener.h"

#include "tests/platform/ui/RecordingFileManager.h"

#include "support/EventLoop.h"
#include "support/PrivateSessionBus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

TEST(URLOpener, LinksAndFilesGoToTheHandlerInstalled)
{
    std::vector<QUrl> opened;
    const auto previous = URLOpener::setHandler([&](const QUrl& url) {
        opened.push_back(url);
        return url.scheme() != QLatin1String("refused");
    });
    EXPECT_TRUE(URLOpener::openURL(QUrl(QStringLiteral("http://example.org/a b"))));
    EXPECT_TRUE(URLOpener::openFile(QStringLiteral("/tmp/some file.txt")));
    EXPECT_FALSE(URLOpener::openURL(QUrl(QStringLiteral("refused:x"))));
    // Nothing to open: no call.
    EXPECT_FALSE(URLOpener::openURL(QUrl()));
    EXPECT_FALSE(URLOpener::openFile(QString()));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://example.org/a b")));
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(QStringLiteral("/tmp/some file.txt")));
    // Installing another answers the one before.
    const auto mine = URLOpener::setHandler(previous);
    EXPECT_TRUE(mine);
}


// Revealing asks the file manager on the bus to show the item (a file URL,
// escaped); without a file manager, or without a bus, the item's folder
// opens instead; nothing at the path reveals nothing.
TEST(URLOpener, RevealingAFileAsksTheFileManagerOnTheBus)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quarter report #2.pdf"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    const QString folder = dir.filePath(QStringLiteral("Photos"));
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<QUrl> opened;
    const auto previous = URLOpener::setHandler([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    {
        const QDBusConnection caller = SessionBus::connectToBus(bus.address(), QStringLiteral("reveal-caller"));
        const QDBusConnection service = SessionBus::connectToBus(bus.address(), QStringLiteral("reveal-service"));

        // Nobody shows files yet: the folder opens once the bus says so.
        EXPECT_TRUE(URLOpener::selectFile(file, caller));
        ASSERT_TRUE(runUntil([&] { return !opened.empty(); }));
        EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(dir.path())});

        RecordingFileManager manager(service);
        ASSERT_TRUE(manager.registered);
        opened.clear();
        EXPECT_TRUE(URLOpener::selectFile(file, caller));
        EXPECT_TRUE(URLOpener::selectFile(folder + QStringLiteral("/"), caller));
        ASSERT_TRUE(runUntil([&] { return manager.shown.size() == 2; }));
        EXPECT_EQ(manager.shown, (QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded),
                                              QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)}));
        EXPECT_TRUE(manager.shown[0].endsWith(QStringLiteral("Quarter%20report%20%232.pdf")));
        EXPECT_EQ(manager.startupIds, (QStringList{QString(), QString()}));

        EXPECT_FALSE(URLOpener::selectFile(dir.filePath(QStringLiteral("gone.txt")), caller));
        EXPECT_FALSE(URLOpener::selectFile(QString(), caller));
        QCoreApplication::processEvents();
        EXPECT_EQ(manager.shown.size(), 2);
        EXPECT_TRUE(opened.empty());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("reveal-caller"));
    QDBusConnection::disconnectFromBus(QStringLiteral("reveal-service"));

    // The process's bus is none in tests: the folder opens at once.
    EXPECT_TRUE(URLOpener::selectFile(file));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(dir.path())});
    URLOpener::setHandler(previous);
}
