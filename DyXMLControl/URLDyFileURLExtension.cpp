#include "DyXMLControl/URLDyFileURLExtension.h"

#include "platform/core/PathText.h"
#include "platform/core/URLText.h"

#include <QDir>
#include <QFileInfo>

namespace URLDyFileURLExtension {

QUrl documentURLWithString(const QString& text)
{
    if (text.startsWith(u"qrc:///")) {
        const QUrl resource(text, QUrl::StrictMode);
        return resource.isValid() ? resource : QUrl();
    }
    return platform::URLText::urlWithString(text);
}

QString resolvedPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    const QString absolute =
        QDir::cleanPath(QDir::current().absoluteFilePath(platform::PathText::stringByExpandingTildeInPath(path)));
    // Resolve the longest part that exists and keep the rest as written.
    QString existing = absolute;
    QString rest;
    while (!QFileInfo::exists(existing) && existing != u"/") {
        const QString last = platform::PathText::lastPathComponent(existing);
        rest = rest.isEmpty() ? last : last + QLatin1Char('/') + rest;
        existing = platform::PathText::stringByDeletingLastPathComponent(existing);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    const QString base = canonical.isEmpty() ? existing : canonical;
    return rest.isEmpty() ? base : platform::PathText::stringByAppendingPathComponent(base, rest);
}

QUrl fileURLWithResolvedPath(const QString& path)
{
    return path.isEmpty() ? QUrl() : platform::URLText::fileURLWithPath(resolvedPath(path));
}

QString absoluteString(const QUrl& url)
{
    return platform::URLText::normalizedFileURL(url).toString(QUrl::FullyEncoded);
}

QUrl checkedURLWithString(const QString& text)
{
    if (text.isEmpty())
        return QUrl();
    const QUrl url = documentURLWithString(text);
    if (!url.isValid())
        return fileURLWithResolvedPath(text);
    if (url.isLocalFile())
        return fileURLWithResolvedPath(url.toLocalFile());
    return url;
}

QUrl checkURLSchemeWithString(const QString& text)
{
    const QUrl url = checkedURLWithString(text);
    if (!url.isValid())
        return url;
    // The scheme as written: "WEBCAL" is not a calendar scheme.
    const QString written = text.left(text.indexOf(QLatin1Char(':')));
    return written == u"webcal" || written == u"ical" ? httpURLForCalendarURL(url) : url;
}

QUrl httpURLForCalendarURL(const QUrl& url)
{
    if (url.scheme() != u"webcal" && url.scheme() != u"ical")
        return url;
    // The port and query name the resource too (a feed on another port, a
    // private feed's key), so they are kept; user information and the
    // fragment are not sent.
    QUrl http;
    http.setScheme(QStringLiteral("http"));
    http.setHost(url.host());
    http.setPort(url.port());
    http.setPath(url.path());
    http.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return http;
}

} // namespace URLDyFileURLExtension
