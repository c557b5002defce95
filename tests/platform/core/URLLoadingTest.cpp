#include "platform/core/MainThread.h"
#include "platform/core/URLLoading.h"

#include "support/EventLoop.h"
#include "support/LoopbackHTTPServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The callbacks of one load, as "kind bytes-or-reason", and whether any came
// off the main thread.
struct Recorder {
    QStringList calls;
    bool offMainThread = false;

    URLLoading::Client client()
    {
        auto note = [this](const QString& call) {
            offMainThread = offMainThread || !isMainThread();
            calls.append(call);
        };
        return {[note](const QUrl&, const QByteArray& bytes) { note(QStringLiteral("data ") + QString::fromUtf8(bytes)); },
                [note](const QUrl&) { note(QStringLiteral("finish")); },
                [note](const QUrl&) { note(QStringLiteral("cancel")); },
                [note](const QUrl&, const QString& reason) { note(QStringLiteral("fail ") + reason); },
                {}, {}, {}};
    }
};

// Runs the event loop until the load has had its last callback.
bool runUntilDone(const std::shared_ptr<URLLoading>& loading)
{
    return runUntil([&] { return loading->isDone(); });
}

} // namespace

TEST(URLLoading, AnswersOnTheMainThreadWithOneEnding)
{
    LoopbackHTTPServer server([](const LoopbackHTTPServer::Request& r) -> LoopbackHTTPServer::Answer {
        if (r.path == "/cal.ics")
            return {200, {}, "BEGIN:VCALENDAR", 0};
        if (r.path == "/empty.ics")
            return {200, {}, {}, 0};
        return {404, {}, "no", 0};
    });
    struct Case {
        const char* path;
        QStringList calls;
    };
    const std::vector<Case> cases = {
        {"/cal.ics", {QStringLiteral("data BEGIN:VCALENDAR"), QStringLiteral("finish")}},
        {"/empty.ics", {QStringLiteral("finish")}},
        {"/gone.ics", {QStringLiteral("fail The server answered with the status 404.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Recorder recorder;
        HTTPClient::Request request;
        request.url = QUrl(QString::fromUtf8(server.url(c.path)));
        const auto loading = URLLoading::start(request, recorder.client());
        ASSERT_TRUE(runUntilDone(loading));
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_FALSE(recorder.offMainThread);
    }
}

TEST(URLLoading, CancelAndUnreachableServers)
{
    LoopbackHTTPServer server([](const LoopbackHTTPServer::Request&) -> LoopbackHTTPServer::Answer {
        return {200, {}, "late", 1500};
    });
    Recorder cancelled;
    HTTPClient::Request request;
    request.url = QUrl(QString::fromUtf8(server.url("/slow.ics")));
    const auto loading = URLLoading::start(request, cancelled.client());
    loading->cancel();
    ASSERT_TRUE(runUntilDone(loading));
    EXPECT_EQ(cancelled.calls, QStringList{QStringLiteral("cancel")});

    // Nothing listens on the closed port; a silent server runs into the time-out.
    int closedPort = 0;
    {
        LoopbackHTTPServer gone([](const LoopbackHTTPServer::Request&) { return LoopbackHTTPServer::Answer(); });
        closedPort = gone.port();
    }
    for (const QUrl& url : {QUrl(QStringLiteral("http://127.0.0.1:%1/x.ics").arg(closedPort)),
                            QUrl(QString::fromUtf8(server.url("/slow.ics")))}) {
        SCOPED_TRACE(url.toString().toStdString());
        Recorder recorder;
        HTTPClient::Request r;
        r.url = url;
        r.timeoutSeconds = 1;
        const auto failing = URLLoading::start(r, recorder.client());
        ASSERT_TRUE(runUntilDone(failing));
        ASSERT_EQ(recorder.calls.size(), 1);
        EXPECT_TRUE(recorder.calls[0].startsWith(QStringLiteral("fail "))) << recorder.calls[0].toStdString();
    }
}
