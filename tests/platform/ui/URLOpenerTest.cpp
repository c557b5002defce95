#include "platform/ui/URLOpener.h"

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
