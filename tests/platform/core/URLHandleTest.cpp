#include "platform/core/URLHandle.h"
#include "platform/core/URLLoading.h"

#include "support/EventLoop.h"
#include "support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

URLHandleClass rewriting(const QString& name, const QString& scheme, const QString& to)
{
    return {name, [scheme](const QUrl& url) { return url.scheme() == scheme; },
            [to](const QUrl& url) {
                QUrl loaded = url;
                loaded.setScheme(to);
                return loaded;
            }};
}

} // namespace

TEST(URLHandle, TheLatestClassThatTakesAURLServesIt)
{
    EXPECT_FALSE(URLHandle::URLHandleClassForURL(QUrl("feed://h/x")));
    EXPECT_EQ(URLHandle::urlToLoad(QUrl("feed://h/x")), QUrl("feed://h/x"));

    URLHandle::registerURLHandleClass(rewriting("A", "feed", "http"));
    URLHandle::registerURLHandleClass(rewriting("B", "feed", "https"));
    EXPECT_EQ(URLHandle::URLHandleClassForURL(QUrl("feed://h/x"))->name, "B");
    EXPECT_EQ(URLHandle::urlToLoad(QUrl("feed://h/x")), QUrl("https://h/x"));
    EXPECT_EQ(URLHandle::urlToLoad(QUrl("other://h/x")), QUrl("other://h/x"));

    URLHandle::registerURLHandleClass(rewriting("A", "feed", "ftp")); // replaces A, now the latest
    EXPECT_EQ(URLHandle::urlToLoad(QUrl("feed://h/x")), QUrl("ftp://h/x"));
    URLHandle::unregisterURLHandleClass("A");
    EXPECT_EQ(URLHandle::urlToLoad(QUrl("feed://h/x")), QUrl("https://h/x"));
    URLHandle::unregisterURLHandleClass("B");
    EXPECT_FALSE(URLHandle::URLHandleClassForURL(QUrl("feed://h/x")));
}

TEST(URLHandle, URLLoadingFetchesWhatTheHandleNamesAndReportsTheURLAskedFor)
{
    QByteArray seenPath;
    LoopbackHTTPServer server([&](const LoopbackHTTPServer::Request& r) -> LoopbackHTTPServer::Answer {
        seenPath = r.path;
        return {200, {}, "BEGIN:VCALENDAR", 0};
    });
    URLHandle::registerURLHandleClass(rewriting("Feed", "feed", "http"));
    QUrl asked(QString::fromUtf8(server.url("/team.ics?key=1")));
    asked.setScheme("feed");
    QList<QUrl> named;
    QByteArray bytes;
    URLLoading::Client client;
    client.dataDidBecomeAvailable = [&](const QUrl& url, const QByteArray& data) {
        named += url;
        bytes = data;
    };
    client.didFinishLoading = [&](const QUrl& url) { named += url; };
    HTTPClient::Request request;
    request.url = asked;
    const auto loading = URLLoading::start(request, client);
    ASSERT_TRUE(runUntil([&] { return loading->isDone(); }));
    URLHandle::unregisterURLHandleClass("Feed");
    EXPECT_EQ(seenPath, "/team.ics?key=1");
    EXPECT_EQ(bytes, "BEGIN:VCALENDAR");
    EXPECT_EQ(named, QList<QUrl>({asked, asked}));
}
