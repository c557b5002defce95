#include "daybrook/app/DyiCalendarURLHandle.h"

#include "platform/core/Log.h"
#include "platform/core/URLHandle.h"
#include "platform/core/URLLoading.h"

#include "support/EventLoop.h"
#include "support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>

TEST(DyiCalendarURLHandle, TakesHttpWebcalAndIcalOnly)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"http://example.org/a.ics", true},
        {"webcal://example.org/a.ics", true},
        {"ical://example.org/a.ics", true},
        {"WEBCAL://example.org/a.ics", true}, // a URL's scheme is read without regard to case
        {"https://example.org/a.ics", false},
        {"file:///home/u/a.ics", false},
        {"ftp://example.org/a.ics", false},
    };
    for (const auto& [text, takes] : cases) {
        platform::LogCapture log;
        const QUrl url(QString::fromLatin1(text));
        EXPECT_EQ(DyiCalendarURLHandle::canInitWithURL(url), takes) << text;
        EXPECT_TRUE(log.lines().value(0).startsWith(takes ? "YES: +canInitWithURL: " : "NO: +canInitWithURL: ")) << text;
    }
}

TEST(DyiCalendarURLHandle, FetchesCalendarSchemesAsHttpKeepingPortAndQuery)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"webcal://example.org/cal/team.ics", "http://example.org/cal/team.ics"},
        {"ical://example.org:8008/team.ics?key=a%20b&x=1", "http://example.org:8008/team.ics?key=a%20b&x=1"},
        {"webcal://user:secret@example.org/team.ics#today", "http://example.org/team.ics"},
        {"http://example.org/feed?x", "http://example.org/feed?x"},
    };
    for (const auto& [from, to] : cases) {
        platform::LogCapture log;
        EXPECT_EQ(DyiCalendarURLHandle::initWithURL(QUrl(from)).toString(QUrl::FullyEncoded), to) << from;
        EXPECT_FALSE(log.lines().join('\n').contains("secret")) << from;
    }
}

TEST(DyiCalendarURLHandle, ARegisteredHandleLoadsAWebcalSubscriptionOverHttp)
{
    QByteArray seen;
    LoopbackHTTPServer server([&](const LoopbackHTTPServer::Request& r) -> LoopbackHTTPServer::Answer {
        seen = r.path;
        return {200, {}, "BEGIN:VCALENDAR", 0};
    });
    DyiCalendarURLHandle::registerURLHandleClass();
    QUrl webcal(QString::fromUtf8(server.url("/team.ics?key=1")));
    webcal.setScheme("webcal");
    QByteArray received;
    platform::URLLoading::Client client;
    client.dataDidBecomeAvailable = [&](const QUrl&, const QByteArray& bytes) { received = bytes; };
    platform::HTTPClient::Request request;
    request.url = webcal;
    const auto loading = platform::URLLoading::start(request, client);
    ASSERT_TRUE(runUntil([&] { return loading->isDone(); }));
    EXPECT_EQ(seen, "/team.ics?key=1");
    EXPECT_EQ(received, "BEGIN:VCALENDAR");
    platform::URLHandle::unregisterURLHandleClass(DyiCalendarURLHandle::kClassName);
}
