/*
 * Turns paths, URL texts and plain names into one location value, and derives the read, calendar
 * and entity forms from it. Texts that mean files pass through resolvedPath to become file URLs;
 * the private constructors then store the URL and key and work out the document path once.
 * Equality and hashing use that document path alone. Resolving consults the disk and the current
 * directory, so the same relative text can give another location later, while withKey takes its
 * text as it stands.
 */
#include "DyDOMModel/DyDocumentLocation.h"

#include "platform/core/LastAnswer.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/Resources.h"
#include "platform/core/URLText.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A URL text with a scheme, strictly, or a bundled resource; nothing for any
// other text.
QUrl urlWithString(const QString& text)
{
    // A resource that fails strict parsing comes back as an invalid URL, which
    // checkedURLWithString then reads as a file path.
    if (text.startsWith(u"qrc:///")) {
        const QUrl resource(text, QUrl::StrictMode);
        return resource.isValid() ? resource : QUrl();
    }
    return platform::URLText::urlWithString(text);
}

QUrl fileURLWithResolvedPath(const QString& path)
{
    return path.isEmpty() ? QUrl() : platform::URLText::fileURLWithPath(DyDocumentLocation::resolvedPath(path));
}

// Compares in lower case only. That suffices for QUrl::scheme(), which is always lower case; text
// written by hand has to match exactly.
bool isCalendarScheme(const QString& scheme) { return scheme == u"webcal" || scheme == u"ical"; }

const QString kSchemeSeparator = QStringLiteral("://");

// The text with the part after "://" replaced by f of it (scheme and "://"
// kept); a text without "://" becomes "://" followed by f of the whole text.
template <class F> QString withRest(const QString& text, F f)
{
    const qsizetype separator = text.indexOf(kSchemeSeparator);
    if (separator < 0)
        return kSchemeSeparator + f(text);
    return text.left(separator + kSchemeSeparator.size()) + f(text.mid(separator + kSchemeSeparator.size()));
}

} // namespace

// An invalid or empty URL is passed on with an empty key, which the other constructor turns into a
// null location.
DyDocumentLocation::DyDocumentLocation(const QUrl& url)
    : DyDocumentLocation(url, url.isValid() && !url.isEmpty() ? absoluteString(url) : QString())
{
}

DyDocumentLocation::DyDocumentLocation(const QUrl& url, const QString& key)
{
    // Leaves before anything is assigned, so URL, key and document path are empty together and
    // isNull can judge by the key alone.
    if (key.isEmpty() || !url.isValid())
        return;
    m_url = url;
    m_key = key;
    m_documentPath = documentPathForKey(key);
}

DyDocumentLocation DyDocumentLocation::withString(const QString& text)
{
    return DyDocumentLocation(checkedURLWithString(text));
}

DyDocumentLocation DyDocumentLocation::withURL(const QUrl& written)
{
    if (!written.isValid() || written.isEmpty())
        return {};
    // Must come before the path is taken: with the host "localhost" still present, toLocalFile
    // would answer "//localhost/a" instead of "/a".
    const QUrl url = repairedFileURL(written);
    // Only the path of a URL without scheme is used; a query or fragment on it is dropped.
    if (url.scheme().isEmpty())
        return DyDocumentLocation(fileURLWithResolvedPath(url.path()));
    if (url.isLocalFile())
        return DyDocumentLocation(fileURLWithResolvedPath(url.toLocalFile()));
    return DyDocumentLocation(url);
}

DyDocumentLocation DyDocumentLocation::withPath(const QString& path)
{
    return DyDocumentLocation(fileURLWithResolvedPath(path));
}

DyDocumentLocation DyDocumentLocation::withKey(const QString& key)
{
    // Handing over the key keeps its text exactly as given, without a trip through absoluteString.
    // A key that strict parsing rejects gives a null location.
    return key.isEmpty() ? DyDocumentLocation() : DyDocumentLocation(QUrl(key, QUrl::StrictMode), key);
}

DyDocumentLocation DyDocumentLocation::withDocumentPath(const QString& text)
{
    return withString(repairedFileURLText(text));
}

DyDocumentLocation DyDocumentLocation::withSearchPath(const QString& text)
{
    const DyDocumentLocation location = withDocumentPath(text);
    if (text.isEmpty() || !location.isFile() || QFileInfo::exists(location.filePath()))
        return location;
    // Only the name counts, not the folder: "/old/place/Work.calendar" asks for the resource
    // "Work" with the extension "calendar".
    const QString last = platform::PathText::lastPathComponent(location.filePath());
    const QString resource = platform::Resources::pathForResource(platform::PathText::stringByDeletingPathExtension(last),
                                                                  platform::PathText::pathExtension(last));
    if (resource.isNull())
        return location;
    // ":/daybrook/Name.calendar" is read through the URL "qrc:///daybrook/Name.calendar".
    const QString found = QStringLiteral("qrc://") + resource.mid(1);
    platform::log(QStringLiteral("found: %1").arg(found));
    return withDocumentPath(found);
}

DyDocumentLocation DyDocumentLocation::withCalendarPath(const QString& text)
{
    const DyDocumentLocation location = withString(text);
    // The entity is taken off after links are resolved: "/a/Work.calendar/events.xml" becomes
    // "/a/Work.calendar". It works on the unescaped local path, as withPath expects.
    return location.isFile() ? withPath(documentPathForKey(location.filePath())) : location;
}

DyDocumentLocation DyDocumentLocation::withName(const QString& text)
{
    const bool plain = !text.isEmpty() && !text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char(':')) &&
                       !text.startsWith(QLatin1Char('~'));
    if (!plain)
        return withDocumentPath(text);
    // Filled in directly because the constructor drops a key whose URL is invalid. The URL left
    // empty is what isNamed looks for.
    DyDocumentLocation named;
    named.m_key = text;
    named.m_documentPath = text;
    return named;
}

QString DyDocumentLocation::filePath() const { return isFile() ? m_url.toLocalFile() : QString(); }

QString DyDocumentLocation::calendarPath() const { return documentPathForKey(isFile() ? filePath() : m_key); }

QUrl DyDocumentLocation::readURL() const { return readURL(m_url); }

DyDocumentLocation DyDocumentLocation::readLocation() const
{
    // Returning the object itself also preserves a plain name, which rebuilding from its empty URL
    // would lose.
    return isCalendarScheme(m_url.scheme()) ? DyDocumentLocation(readURL(m_url)) : *this;
}

QUrl DyDocumentLocation::readURL(const QUrl& url)
{
    if (!isCalendarScheme(url.scheme()))
        return url;
    // The port and query name the resource too (a feed on another port, a
    // private feed's key), so they are kept; user information and the
    // fragment are not sent.
    QUrl http;
    http.setScheme(QStringLiteral("http"));
    http.setHost(url.host());
    // A URL without a port answers -1, and setting -1 leaves the new URL without one too.
    http.setPort(url.port());
    http.setPath(url.path());
    // Copied in encoded form so that an escaped "%26" inside a value does not turn into a
    // separator.
    http.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return http;
}

QString DyDocumentLocation::displayText() const
{
    return isNamed() ? m_key : platform::URLText::stringWithoutUserInfo(m_url);
}

// Goes through withKey, so no link is resolved again; a null location has an empty document path
// and stays null.
DyDocumentLocation DyDocumentLocation::calendar() const { return isNamed() ? *this : withKey(documentPath()); }

// Call this on a calendar's location: the name is appended to the path as it stands, so an entity
// location should go through calendar() first.
DyDocumentLocation DyDocumentLocation::entity(const QString& entity) const
{
    if (isNull() || isNamed() || entity.isEmpty())
        return {};
    const QString file = entity + QStringLiteral(".xml");
    if (isFile())
        return DyDocumentLocation(
            platform::URLText::fileURLWithPath(platform::PathText::stringByAppendingPathComponent(filePath(), file)));
    // The port and user of a remote calendar stay; query and fragment do not.
    QUrl url = m_url;
    const QString path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    url.setPath(platform::PathText::stringByAppendingPathComponent(path, file));
    // A null string removes the query together with its "?"; the same holds for the fragment and
    // its "#".
    url.setQuery(QString());
    url.setFragment(QString());
    return DyDocumentLocation(url);
}

bool DyDocumentLocation::operator==(const DyDocumentLocation& other) const
{
    // Two null locations have the same empty document path, hence the explicit tests. A null
    // location is not even equal to itself, so it cannot be found again as a hash key; use same()
    // where two missing locations should match.
    return !isNull() && !other.isNull() && m_documentPath == other.m_documentPath;
}

// Has to use the same text as operator==, since a calendar and its entity documents are equal and
// must hash alike.
size_t qHash(const DyDocumentLocation& location, size_t seed) { return qHash(location.documentPath(), seed); }

// --- The calendar URL rules

QUrl DyDocumentLocation::checkedURLWithString(const QString& text)
{
    if (text.isEmpty())
        return QUrl();
    const QUrl url = urlWithString(text);
    if (!url.isValid())
        return fileURLWithResolvedPath(text);
    if (url.isLocalFile())
        return fileURLWithResolvedPath(url.toLocalFile());
    return url;
}

QUrl DyDocumentLocation::checkURLSchemeWithString(const QString& text)
{
    const DyDocumentLocation location = withString(text);
    // The scheme as written: "WEBCAL" is not a calendar scheme.
    const QString written = text.left(text.indexOf(QLatin1Char(':')));
    // A text without a colon is compared whole, so a file named "webcal" passes the test, but
    // readURL hands its file URL back unchanged.
    return isCalendarScheme(written) ? location.readURL() : location.url();
}

bool DyDocumentLocation::isEqualToURLString(const QString& text, const QString& other)
{
    // Comparing the texts first avoids the disk, and makes two empty texts equal although two null
    // locations are not.
    return text == other || withString(text) == withString(other);
}

bool DyDocumentLocation::isEqual(const QUrl& url, const QUrl& other)
{
    if (!url.isValid() || url.isEmpty() || !other.isValid() || other.isEmpty())
        return false;
    // No links are resolved here: two file URLs that reach one calendar by different links count
    // as different.
    return documentPath(url) == documentPath(other);
}

QString DyDocumentLocation::documentPath(const QUrl& url) { return documentPathForKey(absoluteString(url)); }

QString DyDocumentLocation::absoluteString(const QUrl& url)
{
    // Items are asked for their document's place one after another, mostly
    // of the same document, and normalising a file address costs more than
    // comparing two.
    static auto& last = platform::LastAnswer<QUrl, QString>::make();
    // The function captures nothing, so its answer depends on the URL alone, as a remembered
    // answer requires.
    return last(url, [](const QUrl& u) { return platform::URLText::normalizedFileURL(u).toString(QUrl::FullyEncoded); });
}

QString DyDocumentLocation::resolvedPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    // Made absolute by hand: Qt would take a path starting with ":" (text
    // that may come from outside) for a resource of the program and leave it
    // relative, and the walk below would never reach the root.
    const QString expanded = platform::PathText::stringByExpandingTildeInPath(path);
    const QString absolute =
        QDir::cleanPath(expanded.startsWith(QLatin1Char('/')) ? expanded : QDir::currentPath() + QLatin1Char('/') + expanded);
    // Resolve the longest part that exists and keep the rest as written.
    QString existing = absolute;
    QString rest;
    // Each round moves the last component to the front of rest. If only "/a/b" exists,
    // "/a/b/new/events.xml" ends with existing "/a/b" and rest "new/events.xml"; if "/a/b" links
    // to "/c", the result is "/c/new/events.xml". A link whose target is missing counts as not
    // existing, so its name is kept as written.
    while (!QFileInfo::exists(existing) && existing.startsWith(QLatin1Char('/')) && existing != u"/") {
        const QString last = platform::PathText::lastPathComponent(existing);
        rest = rest.isEmpty() ? last : last + QLatin1Char('/') + rest;
        existing = platform::PathText::stringByDeletingLastPathComponent(existing);
    }
    // Empty when the path does not exist, for instance because it vanished after the loop; the
    // unresolved path then serves.
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    const QString base = canonical.isEmpty() ? existing : canonical;
    return rest.isEmpty() ? base : platform::PathText::stringByAppendingPathComponent(base, rest);
}

// --- The calendar key rules

QString DyDocumentLocation::documentPathForKey(const QString& path)
{
    const qsizetype separator = path.indexOf(kSchemeSeparator);
    const qsizetype start = separator < 0 ? 0 : separator + kSchemeSeparator.size();
    QString rest = path.mid(start);
    // The comparison is case-sensitive: "events.XML" is not taken for an entity document.
    if (platform::PathText::pathExtension(platform::PathText::lastPathComponent(rest)) == u"xml")
        rest = platform::PathText::stringByDeletingLastPathComponent(rest);
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    return path.left(start) + rest;
}

QString DyDocumentLocation::lookupKey(const QString& keyOrPath)
{
    const qsizetype separator = keyOrPath.indexOf(kSchemeSeparator);
    return separator < 0 ? keyOrPath : keyOrPath.mid(separator + kSchemeSeparator.size());
}

QString DyDocumentLocation::entityKey(const QString& keyOrPath, const QString& entity)
{
    return withRest(documentPathForKey(keyOrPath), [&](const QString& rest) {
        return platform::PathText::stringByAppendingPathComponent(rest, entity + QStringLiteral(".xml"));
    });
}

QString DyDocumentLocation::keyWithExtension(const QString& keyOrPath, const QString& extension)
{
    // Unlike entityKey, this keeps an entity's file name: a key ending in "events.xml" with the
    // extension "bak" ends in "events.xml.bak".
    return withRest(keyOrPath, [&](const QString& rest) { return rest + QLatin1Char('.') + extension; });
}

QString DyDocumentLocation::repairedFileURLText(const QString& text)
{
    static const QString broken = QStringLiteral("file:/localhost");
    const qsizetype at = text.indexOf(broken);
    if (at < 0)
        return text;
    return QStringLiteral("file://localhost") + text.mid(at + broken.size());
}

QUrl DyDocumentLocation::repairedFileURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return url;
    const QString text = url.toString(QUrl::FullyEncoded);
    const QString repaired = repairedFileURLText(text);
    QUrl result = url;
    if (repaired != text)
        if (const QUrl parsed(repaired, QUrl::StrictMode); parsed.isValid())
            result = parsed;
    // Qt reads a "localhost" host as a network share; here it names this machine.
    if (result.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        result.setHost(QString());
    return result;
}
