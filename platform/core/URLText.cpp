#include "platform/core/URLText.h"

#include <QDir>
#include <QStringList>

namespace platform::URLText {

namespace {

const QString kFileScheme = QStringLiteral("file");

// Text with "//" after the scheme names an authority; only file URLs may
// leave its host empty.
bool hasEmptyAuthority(const QString& text, const QUrl& url)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return QStringView(text).mid(colon + 1).startsWith(u"//") && url.host().isEmpty()
        && url.scheme() != kFileScheme;
}

QUrl finished(const QUrl& url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return QUrl();
    return normalizedFileURL(url);
}

} // namespace

QUrl urlWithString(const QString& text)
{
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    if (hasEmptyAuthority(text, url))
        return QUrl();
    return finished(url);
}

QUrl urlWithString(const QString& text, const QUrl& base)
{
    if (!base.isValid() || base.scheme().isEmpty())
        return QUrl();
    if (text.isEmpty())
        return finished(base);
    const QUrl reference(text, QUrl::StrictMode);
    if (!reference.isValid() || (!reference.scheme().isEmpty() && hasEmptyAuthority(text, reference)))
        return QUrl();
    return finished(base.resolved(reference));
}

QUrl fileURLWithPath(const QString& path)
{
    if (path.isEmpty())
        return QUrl();
    return QUrl::fromLocalFile(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

QUrl normalizedFileURL(const QUrl& url)
{
    if (url.scheme() != kFileScheme)
        return url;
    const QString path = url.path(QUrl::FullyDecoded);
    const QString cleaned = path.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(path);
    if (url.host().isEmpty() || url.host() == u"localhost") {
        QUrl result = QUrl::fromLocalFile(cleaned);
        if (url.hasQuery())
            result.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
        if (url.hasFragment())
            result.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
        return result;
    }
    QUrl result = url;
    result.setPath(cleaned, QUrl::DecodedMode);
    return result;
}

QString stringWithoutUserInfo(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo);
}

QString stringRestoringUserInfo(const QString& edited, const QString& shownFor)
{
    const QUrl original(shownFor);
    QUrl url(edited);
    if (original.userInfo().isEmpty() || !url.isValid() || !url.userInfo().isEmpty() || url.scheme() != original.scheme()
        || url.host() != original.host() || url.port() != original.port())
        return edited;
    url.setUserInfo(original.userInfo(QUrl::FullyEncoded), QUrl::StrictMode);
    return url.toString();
}

QString stringWithoutUserInfo(const QString& text)
{
    // Every "scheme://user:password@host" in the text, so that a line naming
    // several links (or a link inside a sentence) leaks none of them. An
    // authority ends at a path, query or fragment, a blank, a quotation mark
    // or an angle bracket: characters a user name or password never holds
    // unescaped (a comma or a semicolon may be part of a password).
    static const QStringView authorityEnds(u"/?#\"<>");
    QString result;
    qsizetype copied = 0;
    qsizetype marker = text.indexOf(u"://");
    while (marker >= 0) {
        const qsizetype start = marker + 3;
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace() && !authorityEnds.contains(text.at(end)))
            ++end;
        const qsizetype at = QStringView(text).mid(start, end - start).lastIndexOf(QLatin1Char('@'));
        if (at >= 0 && start >= copied) {
            result += QStringView(text).mid(copied, start - copied);
            copied = start + at + 1;
        }
        // The next link may begin right at the end of this one ("a,b://").
        marker = text.indexOf(u"://", start);
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

QString percentEscapedQueryValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString queryString(const QueryItems& items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const auto& [name, value] : items)
        parts.append(percentEscapedQueryValue(name) + QLatin1Char('=') + percentEscapedQueryValue(value));
    return parts.join(QLatin1Char('&'));
}

QUrl urlWithQueryItems(const QUrl& url, const QueryItems& items)
{
    QUrl result = url;
    result.setQuery(queryString(items), QUrl::StrictMode);
    return result;
}

} // namespace platform::URLText
