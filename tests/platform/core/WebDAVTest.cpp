/*
 * Checks how lock answers of a WebDAV server are read and how requests are built, without a
 * network: answers are put together by hand for the parser, and requests are inspected as plain
 * values. A lock token can come from the Lock-Token header or from the lock discovery in the body,
 * and either way it is taken only in a form that can go into a later request header. The last test
 * gives randomly damaged bodies to the same parser.
 */
#include "platform/core/WebDAV.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using namespace platform;

// A null token adds no header, which leaves the body as the only source of a token, while an empty
// one that is not null would still add the header.
HTTPClient::Response answer(const QByteArray& body, const QByteArray& lockToken = QByteArray())
{
    HTTPClient::Response r;
    r.status = 200;
    r.body = body;
    if (!lockToken.isNull())
        r.headers.append({"Lock-Token", lockToken});
    return r;
}

// The owner element binds DAV: to a second prefix, so the names can be matched only by namespace.
const QByteArray kDiscovery = R"(<?xml version="1.0" encoding="utf-8"?>
<x:prop xmlns:x="DAV:"><x:lockdiscovery><x:activelock>
<x:locktype><x:write/></x:locktype><x:lockscope><x:exclusive/></x:lockscope>
<ns0:owner xmlns:ns0="DAV:">someone</ns0:owner><x:timeout>Second-3600</x:timeout>
<x:locktoken><x:href>opaquelocktoken:body-token</x:href></x:locktoken>
</x:activelock></x:lockdiscovery></x:prop>)";

TEST(WebDAV, GrantedLocksAreReadByNamespaceWhateverThePrefix)
{
    const auto fromBody = WebDAV::grantedLock(answer(kDiscovery));
    ASSERT_TRUE(fromBody);
    EXPECT_EQ(fromBody->token, QStringLiteral("opaquelocktoken:body-token"));
    EXPECT_EQ(fromBody->timeoutSeconds, 3600);

    // Both sources name a token here and the header's wins, without its angle brackets.
    const auto fromHeader = WebDAV::grantedLock(answer(kDiscovery, "<opaquelocktoken:header-token>"));
    EXPECT_EQ(fromHeader->token, QStringLiteral("opaquelocktoken:header-token"));

    // An element of another namespace named like DAV's is not DAV's.
    QByteArray other = kDiscovery;
    // Rebinds only the prefix x, so the lock elements leave the DAV namespace while their names
    // stay the same.
    other.replace("xmlns:x=\"DAV:\"", "xmlns:x=\"urn:other\"");
    EXPECT_FALSE(WebDAV::grantedLock(answer(other)));
    EXPECT_FALSE(WebDAV::grantedLock(answer("not xml at all <<<")));
    EXPECT_FALSE(WebDAV::grantedLock(answer(QByteArray())));
}

// A lock token goes back to the server in If and Lock-Token headers: only an
// absolute URI as a coded URL holds it is taken; an answer naming any other
// grants no lock and says why.
TEST(WebDAV, OnlyLockTokensThatCanBeSentBackAreGranted)
{
    // The valid tokens have a scheme that starts with a letter, then a colon, and no blank,
    // control character, quote, angle bracket or character beyond ASCII. A line break would end
    // the header in which the token is sent back and start another.
    const struct {
        const char* token;
        bool valid;
    } cases[] = {
        {"opaquelocktoken:f81d4fae-7dec-11d0-a765-00a0c91e6bf6", true},
        {"urn:uuid:f81d4fae-7dec-11d0-a765-00a0c91e6bf6", true},
        {"http://dav.test/locks/1?x=%20#y", true},
        {"opaquelocktoken:a\r\nX-Injected: yes", false},
        {"opaquelocktoken:a\nb", false},
        {"opaquelocktoken:a b", false},
        {"opaquelocktoken:a\tb", false},
        {"opaquelocktoken:<a>", false},
        {"opaquelocktoken:\"a\"", false},
        {"opaquelocktoken:\x7F", false},
        {"opaquelocktoken:\u00E9", false},
        {"no-scheme-at-all", false},
        {":no-scheme", false},
        {"1x:digit-first", false},
        {"a b:blank-in-scheme", false},
    };
    for (const auto& c : cases) {
        const QString token = QString::fromUtf8(c.token);
        SCOPED_TRACE(c.token);
        EXPECT_EQ(WebDAV::isLockToken(token), c.valid);
        QString refused;
        // The empty body leaves the header as the only source, so the parser has to come to the
        // same verdict as isLockToken.
        const auto fromHeader = WebDAV::grantedLock(answer(QByteArray(), "<" + token.toUtf8() + ">"), &refused);
        EXPECT_EQ(bool(fromHeader), c.valid);
        EXPECT_EQ(refused.isEmpty(), c.valid) << refused.toStdString();
        if (fromHeader)
            EXPECT_EQ(fromHeader->token, token);
    }

    // A character reference in the lock discovery is a character like any other.
    QByteArray injected = kDiscovery;
    // The references turn into a carriage return and a line feed only when the XML is parsed, so
    // the token has to be checked after that and not in the raw bytes.
    injected.replace("opaquelocktoken:body-token", "opaquelocktoken:body-token&#13;&#10;X-Injected: yes");
    QString refused;
    EXPECT_FALSE(WebDAV::grantedLock(answer(injected), &refused));
    EXPECT_TRUE(refused.contains(QStringLiteral("not a coded URL"))) << refused.toStdString();
    EXPECT_FALSE(WebDAV::grantedLock(answer(injected)));
}

TEST(WebDAV, Timeouts)
{
    // No value covers Infinite and malformed text alike. Case does not matter, the first entry of
    // a list counts here, and 99999999999 seconds, too many for a 32-bit int, gives the largest
    // one.
    const struct {
        const char* text;
        std::optional<int> seconds;
    } cases[] = {{"Second-600", 600}, {"second-0", 0}, {"Second-600, Infinite", 600}, {"Infinite", std::nullopt},
                 {"Second-", std::nullopt}, {"Second--5", std::nullopt}, {"Second-99999999999", 0x7fffffff}, {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(WebDAV::parseTimeout(QString::fromLatin1(c.text)), c.seconds) << c.text;
}

TEST(WebDAV, RequestsCarryTheirMethodAndHeaders)
{
    const QUrl url(QStringLiteral("http://dav.test/a.ics"));
    const auto lock = WebDAV::lockRequest(url, 600);
    EXPECT_EQ(lock.method, QByteArray("LOCK"));
    EXPECT_TRUE(lock.headers.contains(qMakePair(QByteArray("Timeout"), QByteArray("Second-600"))));
    EXPECT_TRUE(lock.body.contains("lockinfo"));
    // Given a token, the same call builds a refresh: no body, and the token as a parenthesized
    // list in the If header.
    const auto refresh = WebDAV::lockRequest(url, 600, QStringLiteral("opaquelocktoken:t"));
    EXPECT_TRUE(refresh.body.isNull());
    EXPECT_TRUE(refresh.headers.contains(qMakePair(QByteArray("If"), QByteArray("(<opaquelocktoken:t>)"))));
    const auto unlock = WebDAV::unlockRequest(url, QStringLiteral("opaquelocktoken:t"));
    EXPECT_TRUE(unlock.headers.contains(qMakePair(QByteArray("Lock-Token"), QByteArray("<opaquelocktoken:t>"))));
    EXPECT_EQ(WebDAV::putRequest(url, QByteArray(), QStringLiteral("text/calendar")).body, QByteArray(""));
    EXPECT_EQ(WebDAV::propfindRequest(url).maxRedirects, 0);
}

// Answers from a server may be anything: mutated lock answers are read
// without a crash or a hang, to a token or to nothing.
TEST(WebDAV, MutatedAnswersAreReadSafely)
{
    // The fixed seed makes a failing round come back in the next run.
    QRandomGenerator random(20250101);
    for (int i = 0; i < 2000; ++i) {
        QByteArray body = kDiscovery;
        // The limit is drawn anew at every check of the condition, so a body gets between one and
        // eight mutations, and few are more likely than many.
        for (int m = 0; m < 1 + int(random.bounded(8)); ++m) {
            const int at = int(random.bounded(body.size()));
            switch (random.bounded(3)) {
            case 0: body[at] = char(random.bounded(256)); break;
            // Takes at most 19 bytes, so eight rounds remove no more than 152 and the body never
            // becomes empty, which the draw of a position relies on.
            case 1: body.remove(at, int(random.bounded(20))); break;
            default: body.insert(at, body.mid(int(random.bounded(body.size())), 30)); break;
            }
        }
        const auto lock = WebDAV::grantedLock(answer(body));
        if (lock)
            EXPECT_FALSE(lock->token.isEmpty());
    }
}

} // namespace
