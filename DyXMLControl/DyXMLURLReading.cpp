/*
 * Reads the bytes behind a URL, choosing by scheme between a file, a Qt resource and a blocking
 * HTTP request. Failure gives an empty optional and a log line that starts with the name passed as
 * reader, so callers need not log it again.
 */
#include "DyXMLControl/DyXMLURLReading.h"

#include "platform/core/FileReading.h"
#include "platform/core/HTTPClient.h"
#include "platform/core/Log.h"
#include "platform/core/URLText.h"

#include <QFile>

namespace {

// A remote document read by the registry blocks its caller, so it is bounded.
constexpr int kRemoteTimeoutSeconds = 30;

// QUrl keeps schemes in lower case, so "HTTP" matches as well.
bool isRemote(const QUrl& url) { return url.scheme() == u"http" || url.scheme() == u"https"; }

std::optional<QByteArray> fileContents(const QString& path, const QString& reader)
{
    QString error;
    std::optional<QByteArray> bytes = platform::FileReading::contentsOfFile(path, &error);
    if (!bytes)
        platform::log(QStringLiteral("%1: can't read %2: %3").arg(reader, path, error));
    return bytes;
}

} // namespace

namespace DyXMLURLReading {

bool isReadableScheme(const QUrl& url)
{
    // Keep this in step with the branches of dataWithContentsOfURL(). It looks at the scheme only,
    // so the read can still fail.
    return url.isLocalFile() || url.scheme() == u"qrc" || isRemote(url);
}

std::optional<QByteArray> dataWithContentsOfURL(const QUrl& url, const QString& reader)
{
    if (url.isLocalFile())
        return fileContents(url.toLocalFile(), reader);
    // Qt opens resources under a leading colon: "qrc:/a.xml" is read as ":/a.xml".
    if (url.scheme() == u"qrc")
        return fileContents(QLatin1Char(':') + url.path(), reader);
    // The log lines below name the URL by this text, without user name and password, while the
    // request gets the full URL.
    const QString where = platform::URLText::stringWithoutUserInfo(url);
    if (isRemote(url)) {
        const platform::HTTPClient::Response response = platform::HTTPClient::get(url, kRemoteTimeoutSeconds);
        if (response.succeeded())
            return response.body;
        platform::log(QStringLiteral("%1: can't read %2: %3").arg(reader, where,
            response.completed() ? QStringLiteral("HTTP status %1").arg(response.status) : response.error));
    } else if (url.scheme() == u"afp")
        platform::log(QStringLiteral("%1: afp URLs are not supported on Linux: %2").arg(reader, where));
    else
        platform::log(QStringLiteral("%1: can't read a URL with the scheme \"%2\": %3").arg(reader, url.scheme(), where));
    return std::nullopt;
}

} // namespace DyXMLURLReading
