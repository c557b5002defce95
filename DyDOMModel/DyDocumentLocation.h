#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUrl>
#include <cstddef>

// Where a calendar or one of its entity documents lives, normalised once
// where it enters: a file path, a file URL or a URL without scheme becomes
// the file URL of the path with "~" expanded and symbolic links resolved (in
// the one text form "file:///path"); a bundled calendar stays
// "qrc:///daybrook/..."; any other URL is kept as read. Everything the store,
// the calendar model and the loader need is answered from that one value,
// without parsing or resolving again:
//   url()          the URL
//   key()          the registry key: the URL's text (file URLs "file:///path",
//                  percent-escaped; other URLs fully escaped)
//   documentPath() the key of the calendar: an entity document's last
//                  component ("events.xml") and a trailing "/" taken off
//   filePath()     the local path of a file location, else nothing
//   readURL()      the URL to read: "webcal" and "ical" as "http" (host, port,
//                  path and query kept; user information and fragment not)
//   displayText()  the URL's text without user name and password, for logs
//                  and messages
// Two locations are equal when their document paths are (the application's
// one URL equality): a calendar package equals each of its entity documents.
// A null location (made from no text or an invalid URL) equals no location.
class DyDocumentLocation {
public:
    DyDocumentLocation() = default;

    // --- Entry points: the only places that normalise.
    // A path or URL text (the calendar URL rules of checkedURLWithString).
    static DyDocumentLocation withString(const QString& text);
    // A URL (a file URL repaired first: repairedFileURL).
    static DyDocumentLocation withURL(const QUrl& url);
    // A file path (never read as a URL).
    static DyDocumentLocation withPath(const QString& path);
    // A registry key or document path made by key() or documentPath(): read
    // as it is written, without touching the file system.
    static DyDocumentLocation withKey(const QString& key);
    // A calendar's path as documents and links write it: a file URL written
    // "file:/localhost/..." (one slash, as some writers produce it) is
    // repaired first, then read as withString.
    static DyDocumentLocation withDocumentPath(const QString& text);
    // The calendar under that path; when no such file exists, the calendar
    // bundled with the program under the same last component
    // ("qrc:///daybrook/Name.calendar", logged as "found: %@"); else the path.
    static DyDocumentLocation withSearchPath(const QString& text);
    // A calendar's path or URL text (withString), a file location naming its
    // package: an entity document's file is taken off.
    static DyDocumentLocation withCalendarPath(const QString& text);
    // A document's name as a document gives it: a plain name (no scheme, no
    // "/", no "~": a document made in memory and never saved) stands for
    // itself and is no file: its key and document path are the name, it has
    // no URL and nothing is looked up on disk for it; any other text is
    // read as withDocumentPath.
    static DyDocumentLocation withName(const QString& text);

    bool isNull() const { return m_key.isEmpty(); }
    // A plain name (withName): neither a file nor a URL.
    bool isNamed() const { return !m_key.isEmpty() && m_url.isEmpty(); }
    // Both null, or equal: what a text comparison of two names gave, where
    // two missing names were the same name.
    static bool same(const DyDocumentLocation& one, const DyDocumentLocation& other)
    {
        return one.isNull() ? other.isNull() : one == other;
    }
    const QUrl& url() const { return m_url; }
    const QString& key() const { return m_key; }
    const QString& documentPath() const { return m_documentPath; }
    QString filePath() const;
    // The package folder of a file location (its entity document's last
    // component taken off), else the calendar's key (a plain name itself).
    QString calendarPath() const;
    // The calendar's key without its scheme (the text after "://"): the
    // registry's lookup key.
    QString lookupKey() const { return lookupKey(m_documentPath); }
    bool isFile() const { return m_url.isLocalFile(); }
    QUrl readURL() const;
    // The location of readURL(): this one for every scheme but "webcal" and
    // "ical" (nothing is normalised again).
    DyDocumentLocation readLocation() const;
    QString displayText() const;

    // The calendar an entity document belongs to (the location of its
    // document path); the calendar itself for a calendar or a plain name.
    DyDocumentLocation calendar() const;
    // The location of the calendar's entity document ("events" →
    // ".../events.xml"); a remote calendar keeps its port and user but not
    // its query and fragment. Null for no entity and for a plain name.
    DyDocumentLocation entity(const QString& entity) const;

    bool operator==(const DyDocumentLocation& other) const;
    bool operator!=(const DyDocumentLocation& other) const { return !(*this == other); }

    // --- The calendar key rules on registry keys and texts.
    // A key's or path's calendar: a last component with the extension "xml"
    // removed, then a trailing "/".
    static QString documentPathForKey(const QString& keyOrPath);
    // The text after the first "://", or the text.
    static QString lookupKey(const QString& keyOrPath);
    // The key of an entity document of the calendar of a key or path:
    // documentPathForKey, then the entity appended with the extension "xml"
    // (no escaping). A text without "://" gives "://" and the path, which
    // matches no document.
    static QString entityKey(const QString& keyOrPath, const QString& entity);
    // The key or path with the extension appended to it.
    static QString keyWithExtension(const QString& keyOrPath, const QString& extension);
    // A file URL text written "file:/localhost" repaired to
    // "file://localhost"; anything before it is dropped.
    static QString repairedFileURLText(const QString& text);
    // A file URL repaired as its text is, in the normal form of file URLs
    // here: no "localhost" host, so the URL's path is the local path. Any
    // other URL comes back unchanged.
    static QUrl repairedFileURL(const QUrl& url);

    // --- The calendar URL rules on texts and URLs.
    // A calendar location's text as a URL: nothing for no text; a text that
    // is not a URL with a scheme is a file path, and a file URL is rebuilt,
    // both with symbolic links resolved; "qrc:///daybrook/..." and any other
    // URL as read.
    static QUrl checkedURLWithString(const QString& text);
    // The same, with a URL whose scheme is written exactly "webcal" or "ical"
    // read as http (the readURL of its location).
    static QUrl checkURLSchemeWithString(const QString& text);
    // Two location texts name the same calendar document: equal texts
    // without more ado, else their locations are equal.
    static bool isEqualToURLString(const QString& text, const QString& other);
    // The application's URL equality: the same document path; a URL is
    // never equal to a missing (invalid) one.
    static bool isEqual(const QUrl& url, const QUrl& other);
    // The document path of a URL as it is (no normalising).
    static QString documentPath(const QUrl& url);
    // The read URL of a URL as it is (no normalising).
    static QUrl readURL(const QUrl& url);
    // A URL's text in the registry's form: file URLs "file:///path"
    // (percent-escaped), other URLs fully escaped.
    static QString absoluteString(const QUrl& url);
    // The path with "~" expanded, made absolute and its symbolic links
    // resolved as far as the path exists (the rest is kept as written,
    // cleaned).
    static QString resolvedPath(const QString& path);

private:
    explicit DyDocumentLocation(const QUrl& url);
    DyDocumentLocation(const QUrl& url, const QString& key);

    QUrl m_url;
    QString m_key;
    QString m_documentPath;
};

size_t qHash(const DyDocumentLocation& location, size_t seed = 0);
