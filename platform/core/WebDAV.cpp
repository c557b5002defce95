/*
 * Builds the HTTP requests for WebDAV locking, probing and writing, and reads the lock that a LOCK
 * answer grants. The request functions only fill in an HTTPClient::Request; sending it is the
 * caller's part. The token that grantedLock returns has no angle brackets, and it is passed as it
 * is to a refresh, a PUT or an UNLOCK, which put the brackets back. It is checked before it is
 * handed out because it becomes part of later header lines. No state is kept between calls.
 */
#include "platform/core/WebDAV.h"

#include <QXmlStreamReader>

namespace platform::WebDAV {

namespace {

const QString kDAV = QStringLiteral("DAV:");

void addHeader(HTTPClient::Request& r, const QByteArray& name, const QByteArray& value) { r.headers.append(qMakePair(name, value)); }

HTTPClient::Request request(const QUrl& url, const QByteArray& method)
{
    HTTPClient::Request r;
    r.url = url;
    r.method = method;
    r.maxRedirects = 0; // a DAV method is never sent on to another place
    return r;
}

} // namespace

QByteArray ifHeader(const QString& token) { return "(<" + token.toUtf8() + ">)"; }

HTTPClient::Request lockRequest(const QUrl& url, int timeoutSeconds, const QString& token)
{
    HTTPClient::Request r = request(url, "LOCK");
    addHeader(r, "Timeout", "Second-" + QByteArray::number(timeoutSeconds));
    // A refresh names the held lock in If and ends here; the depth and the lockinfo body describe
    // a new lock only.
    if (!token.isEmpty()) {
        addHeader(r, "If", ifHeader(token));
        return r;
    }
    addHeader(r, "Depth", "0");
    addHeader(r, "Content-Type", "application/xml; charset=utf-8");
    r.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
             "<D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/></D:lockscope>"
             "<D:locktype><D:write/></D:locktype><D:owner>daybrook</D:owner></D:lockinfo>\n";
    return r;
}

HTTPClient::Request unlockRequest(const QUrl& url, const QString& token)
{
    HTTPClient::Request r = request(url, "UNLOCK");
    addHeader(r, "Lock-Token", "<" + token.toUtf8() + ">");
    return r;
}

HTTPClient::Request propfindRequest(const QUrl& url)
{
    HTTPClient::Request r = request(url, "PROPFIND");
    addHeader(r, "Depth", "0");
    addHeader(r, "Content-Type", "application/xml; charset=utf-8");
    r.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
             "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/></D:prop></D:propfind>\n";
    return r;
}

HTTPClient::Request mkcolRequest(const QUrl& url) { return request(url, "MKCOL"); }

HTTPClient::Request getRequest(const QUrl& url) { return request(url, "GET"); }

HTTPClient::Request putRequest(const QUrl& url, const QByteArray& data, const QString& contentType, const QString& token)
{
    HTTPClient::Request r = request(url, "PUT");
    // Null bytes become an empty array that is not null, so a PUT of nothing still carries a body.
    r.body = data.isNull() ? QByteArray("") : data;
    addHeader(r, "Content-Type", contentType.toUtf8());
    if (!token.isEmpty())
        addHeader(r, "If", ifHeader(token));
    return r;
}

std::optional<int> parseTimeout(const QString& text)
{
    // The header may list several choices, and only the first counts: "Second-600, Infinite" gives
    // 600, "Infinite, Second-600" gives nothing.
    const QString first = text.section(QLatin1Char(','), 0, 0).trimmed();
    if (!first.startsWith(QStringLiteral("Second-"), Qt::CaseInsensitive))
        return std::nullopt;
    bool ok = false;
    // 7 is the length of "Second-". The rest must be a number as a whole, so "Second-" and
    // "Second-10x" give nothing.
    const qlonglong seconds = first.mid(7).toLongLong(&ok);
    if (!ok || seconds < 0)
        return std::nullopt;
    // Capped to what an int holds: "Second-4100000000" gives 2147483647 instead of wrapping to a
    // negative number.
    return int(std::min<qlonglong>(seconds, 0x7fffffff));
}

bool isLockToken(QStringView text)
{
    const auto isAlpha = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    const qsizetype colon = text.indexOf(u':');
    // An index below 1 means no colon (-1) or an empty scheme (0); past this test text[0] exists.
    if (colon < 1 || !isAlpha(text[0].unicode()))
        return false;
    for (const QChar c : text.first(colon))
        if (!isAlpha(c.unicode()) && !isDigit(c.unicode()) && c != u'+' && c != u'-' && c != u'.')
            return false;
    // A URI is ASCII; an IRI's other characters would go back escaped, as
    // another token than the one granted.
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    // Nothing at or above 0x80 is left here, so the Latin-1 conversion loses no character.
    return HTTPClient::isURIText(text.toLatin1());
}

std::optional<GrantedLock> grantedLock(const HTTPClient::Response& response, QString* refused)
{
    GrantedLock lock;
    QByteArray header = response.header("Lock-Token").trimmed();
    if (header.startsWith('<') && header.endsWith('>'))
        header = header.mid(1, header.size() - 2);
    lock.token = QString::fromUtf8(header);

    // The first active lock of the lock discovery: its token and timeout.
    QXmlStreamReader xml(response.body);
    // An active lock can hold other href elements, in its owner or lock root for instance; the two
    // flags let only the one inside locktoken count.
    bool inActiveLock = false, inLockToken = false;
    QString bodyToken;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isStartElement() && xml.namespaceUri() == kDAV) {
            const auto name = xml.name();
            if (name == u"activelock")
                inActiveLock = true;
            else if (inActiveLock && name == u"locktoken")
                inLockToken = true;
            else if (inActiveLock && inLockToken && name == u"href" && bodyToken.isEmpty())
                bodyToken = xml.readElementText().trimmed();
            else if (inActiveLock && name == u"timeout" && !lock.timeoutSeconds)
                lock.timeoutSeconds = parseTimeout(xml.readElementText());
        } else if (xml.isEndElement() && xml.namespaceUri() == kDAV) {
            // Leaving locktoken ends the search for its href, and leaving activelock ends the
            // reading, so later locks in the same answer are ignored.
            if (xml.name() == u"locktoken")
                inLockToken = false;
            else if (xml.name() == u"activelock")
                break;
        }
    }
    // The header's token wins over the body's; the timeout comes from the body in either case.
    if (lock.token.isEmpty())
        lock.token = bodyToken;
    if (lock.token.isEmpty())
        return std::nullopt;
    if (!isLockToken(lock.token)) {
        // Cut to 80 characters with line breaks and runs of blanks folded, so the reason stays one
        // short line whatever the server sent.
        if (refused)
            *refused = QStringLiteral("the server's lock token is not a coded URL: \"%1\"")
                           .arg(lock.token.left(80).simplified());
        return std::nullopt;
    }
    return lock;
}

} // namespace platform::WebDAV
