/*
 * Runs the HTTP client against a server on the loopback address, whose answers are picked by path
 * in one routing function. The tests set limits, method, body or headers on a request, perform it,
 * and look at the response once the call returns. They keep two outcomes apart: a transfer can
 * complete and still not succeed, as with a 404, while a refused, cut or timed-out one does not
 * complete and carries an error text. One test wraps the routing function in a counter, to prove
 * which requests reached the server at all.
 */
#include "platform/core/HTTPClient.h"

#include "support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace platform;

namespace {

// Just past a power of two, where a body grown by doubling holds nearly twice its bytes.
constexpr qsizetype kLargeBody = (qsizetype(2) << 20) + 1000;

// Maps each path to one fixed answer, and any path not listed to a 404 with a body. The redirects
// differ only in their Location: one good, one to another scheme, three holding characters a URL
// may not contain.
LoopbackHTTPServer::Answer route(const LoopbackHTTPServer::Request& r)
{
    if (r.path == "/calendar.ics")
        return {200, {{"Content-Type", "text/calendar"}}, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"};
    if (r.path == "/moved")
        return {302, {{"Location", "/calendar.ics"}}, {}};
    if (r.path == "/away")
        return {302, {{"Location", "ftp://127.0.0.1/x"}}, {}};
    if (r.path == "/slow")
        return {200, {}, "late", 3000};
    if (r.path == "/big")
        return {200, {}, QByteArray(64 * 1024, 'x')};
    // The hex escape ends after 01 because X is no hex digit; a letter from A to F in its place
    // would be read as part of the escape.
    if (r.path == "/crooked")
        return {302, {{"Location", "/calendar.ics\x01X-Injected: yes"}}, {}};
    if (r.path == "/blank")
        return {302, {{"Location", "/calendar.ics X"}}, {}};
    if (r.path == "/bracketed")
        return {302, {{"Location", "/calendar.ics>)(<x"}}, {}};
    if (r.path == "/large")
        return {200, {}, QByteArray(kLargeBody, 'x')};
    if (r.path == "/trickle")
        return {200, {}, QByteArray(100, 'x'), 0, 300};
    if (r.path == "/echo")
        return {201, {}, r.method + " " + r.body};
    return {404, {}, "no such calendar"};
}

} // namespace

TEST(HTTPClient, TransfersAnswerWithStatusBodyAndErrors)
{
    LoopbackHTTPServer server(route);
    // The timeout is in seconds and the limit in bytes. An empty errorFragment marks a transfer
    // that must complete, and only then are status and body compared; other rows are judged by
    // their error text and by succeeded().
    struct Case {
        QByteArray path;
        int timeout;
        qint64 limit;
        int status;
        bool succeeded;
        QByteArray body;
        QString errorFragment;
    };
    // The /big row sends 65536 bytes against a limit of 1024, and /slow answers later than its one
    // second allows. The fragments leave out the first letter, so the match does not depend on
    // whether it is a capital.
    const std::vector<Case> cases = {
        {"/calendar.ics", 10, 1 << 20, 200, true, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", {}},
        {"/moved", 10, 1 << 20, 200, true, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", {}},
        {"/missing", 10, 1 << 20, 404, false, "no such calendar", {}},
        {"/slow", 1, 1 << 20, 0, false, {}, QStringLiteral("imeout")},
        {"/big", 10, 1024, 200, false, {}, QStringLiteral("larger than 1024 bytes")},
        {"/away", 10, 1 << 20, 302, false, {}, QStringLiteral("rotocol")},
    };
    for (const Case& c : cases) {
        HTTPClient::Request request;
        request.url = QUrl::fromEncoded(server.url(c.path));
        request.timeoutSeconds = c.timeout;
        request.maxBodyBytes = c.limit;
        const HTTPClient::Response response = HTTPClient::perform(request);
        SCOPED_TRACE(c.path.constData());
        EXPECT_EQ(response.succeeded(), c.succeeded) << response.error.toStdString();
        if (c.errorFragment.isEmpty()) {
            EXPECT_TRUE(response.completed());
            EXPECT_EQ(response.status, c.status);
            EXPECT_EQ(response.body, c.body);
        } else {
            EXPECT_TRUE(response.error.contains(c.errorFragment)) << response.error.toStdString();
        }
    }
    const HTTPClient::Response moved = HTTPClient::get(QUrl::fromEncoded(server.url("/moved")), 10);
    EXPECT_EQ(moved.finalURL.path(), QStringLiteral("/calendar.ics"));
    // The lookup ignores case, as the server sent Content-Type. The value comes from the last
    // answer, since the redirect itself carried no such header.
    EXPECT_EQ(moved.header("content-type"), QByteArray("text/calendar"));
}

TEST(HTTPClient, SendsMethodAndBodyAndRefusesOtherSchemes)
{
    LoopbackHTTPServer server(route);
    HTTPClient::Request put;
    put.url = QUrl::fromEncoded(server.url("/echo"));
    put.method = "PUT";
    put.body = "data";
    const HTTPClient::Response response = HTTPClient::perform(put);
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, QByteArray("PUT data"));

    // No exchange takes place for these, so the status stays 0 rather than holding an HTTP code.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "not a url"}) {
        const HTTPClient::Response refused = HTTPClient::get(QUrl(QString::fromLatin1(url)), 5);
        EXPECT_FALSE(refused.completed()) << url;
        EXPECT_EQ(refused.status, 0);
    }
    // Nothing listens on port 1: the failure is reported, not hung on.
    EXPECT_FALSE(HTTPClient::get(QUrl(QStringLiteral("http://127.0.0.1:1/x")), 5).completed());
}

// Values a server sent (a lock token, a location) go back into requests: a
// header holding a line break or another control character would add a
// header of the server's choosing, so such a request is not sent at all,
// and a redirect to such a location is followed nowhere.
TEST(HTTPClient, HeadersHoldingControlCharactersAreNotSent)
{
    // Atomic, so the handler may count on a thread other than the one that reads the number.
    std::atomic<int> received = 0;
    LoopbackHTTPServer server([&received](const LoopbackHTTPServer::Request& r) {
        ++received;
        return route(r);
    });
    // The cases cover CR LF, a lone LF and a NUL in a value, then a line break and a space in a
    // name. The NUL case gives its length explicitly, because otherwise the array would end at
    // that byte.
    const std::vector<QPair<QByteArray, QByteArray>> refused = {
        {"If", "(<opaquelocktoken:a\r\nX-Injected: yes>)"},
        {"Lock-Token", "<opaquelocktoken:a\nX-Injected: yes>"},
        {"Lock-Token", QByteArray("<opaquelocktoken:a\0b>", 22)},
        {"X-Bad\r\nX-Injected", "yes"},
        {"Bad Name", "yes"},
    };
    for (const auto& header : refused) {
        HTTPClient::Request request;
        request.url = QUrl::fromEncoded(server.url("/echo"));
        request.method = "LOCK";
        request.headers.append(header);
        const HTTPClient::Response response = HTTPClient::perform(request);
        EXPECT_FALSE(response.completed()) << header.first.constData();
        EXPECT_TRUE(response.error.contains(QStringLiteral("nothing was sent"))) << response.error.toStdString();
    }
    // Zero requests for all the headers together shows that the check comes before anything
    // reaches the server, not after a failed exchange.
    EXPECT_EQ(received.load(), 0);

    // A tab is the one control character HTTP allows inside a header value, so the check must let
    // it through.
    HTTPClient::Request tabbed;
    tabbed.url = QUrl::fromEncoded(server.url("/echo"));
    tabbed.headers.append(qMakePair(QByteArray("If"), QByteArray("(<opaquelocktoken:a>)\t")));
    EXPECT_TRUE(HTTPClient::perform(tabbed).succeeded());

    for (const QByteArray path : {"/crooked", "/blank", "/bracketed"}) {
        // The count starts anew for each path. Exactly one request is right: the one that fetched
        // the redirect, with none following it to the bad location.
        received = 0;
        const HTTPClient::Response response = HTTPClient::get(QUrl::fromEncoded(server.url(path)), 10);
        EXPECT_FALSE(response.completed()) << path.constData();
        EXPECT_TRUE(response.error.contains(QStringLiteral("no URL"))) << response.error.toStdString();
        EXPECT_EQ(received.load(), 1) << path.constData();
    }
}

// A large answer costs little more memory than its bytes, and one that
// trickles in ends at the total time limit however steadily it comes.
TEST(HTTPClient, ALargeOrTricklingAnswerIsBounded)
{
    LoopbackHTTPServer server(route);
    HTTPClient::Request large;
    large.url = QUrl::fromEncoded(server.url("/large"));
    const HTTPClient::Response whole = HTTPClient::perform(large);
    ASSERT_TRUE(whole.succeeded()) << whole.error.toStdString();
    ASSERT_EQ(whole.body.size(), kLargeBody);
    // The body is 2098152 bytes, so the bound is 2517782. A buffer grown by doubling would end at
    // 4194304 and fail.
    EXPECT_LE(whole.body.capacity(), kLargeBody + kLargeBody / 5) << "the body holds little more than its bytes";

    HTTPClient::Request trickle;
    trickle.url = QUrl::fromEncoded(server.url("/trickle"));
    // The idle limit is set above the total limit, so only the total one can end this transfer.
    // What had arrived by then is less than the full 100 bytes.
    trickle.idleTimeoutSeconds = 2; // a byte comes more often than that
    trickle.timeoutSeconds = 1;
    const HTTPClient::Response cut = HTTPClient::perform(trickle);
    EXPECT_FALSE(cut.completed());
    EXPECT_TRUE(cut.error.contains(QStringLiteral("imeout"))) << cut.error.toStdString();
    EXPECT_LT(cut.body.size(), 100);
}
