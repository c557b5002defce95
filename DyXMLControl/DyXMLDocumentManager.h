#pragma once

#include "platform/core/ClassRegistry.h"
#include "platform/core/Object.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class DyDocumentLocation;
class DyXMLDocument;
class DyXMLDocumentConverter;

// The process-wide registry of the XML documents the store has loaded: one
// entry per document, keyed by the absolute text of its URL, holding the
// parsed document and its change flag. A document is parsed once and shared
// until it is forgotten or reloaded. The same class keeps the list of
// document converters.
//
// Registry keys are URL texts: file documents "file:///path" (percent-
// escaped, symbolic links resolved), others as their URL's text: the key() of
// a DyDocumentLocation. The lookup key of a key is the text after the first
// "://"; two documents belong to the same calendar when their lookup keys
// have the same parent. The members that take a location use its key as it
// is; those that take a path or URL make its location first.
class DyXMLDocumentManager : public platform::Object {
public:
    struct Entry {
        std::shared_ptr<DyXMLDocument> document;
        bool changed = false; // changes not yet committed
        // The bytes the document was parsed from, or last written as: what
        // its file held as far as this program knows, so that a writer can
        // tell whether someone else changed the file since.
        QByteArray sourceData;
    };
    using DocumentList = std::vector<std::shared_ptr<DyXMLDocument>>;

    QString className() const override;
    static DyXMLDocumentManager& sharedDocumentManager();

    // --- Keys
    // A missing URL is the assertion failure "url parameter can't be nil".
    static QString keyForURL(const QUrl& url);
    // A path or URL text: a non-file URL's text; a file URL's path or a plain
    // path, symbolic links resolved, as a file URL text.
    static QString keyForPath(const QString& path);
    static QString keyForURL(const QUrl& url, const QString& entity);
    // The key of an entity document of the calendar: documentPathForPath,
    // then the entity appended with the extension "xml" (no escaping). A text
    // without "://" gives "://" and the path, which matches no document.
    static QString keyForPath(const QString& path, const QString& entity);
    // The path with the extension appended to it.
    static QString keyForPathExtension(const QString& path, const QString& extension);
    // The calendar's document path: a last component with the extension
    // "xml" removed, then a trailing "/".
    static QString documentPathForPath(const QString& path);
    // --- DyXMLDocumentManagerLookUp: the text after the first "://", or the text.
    static QString lookupKey(const QString& keyOrPath);

    // --- Documents
    std::shared_ptr<DyXMLDocument> documentForKey(const QString& key) const;
    std::optional<Entry> dictionaryForKey(const QString& key) const;
    // Names the document by the key and registers it without change flag. A
    // missing document is the assertion failure "document is nil for key: %@".
    void setDocument(const std::shared_ptr<DyXMLDocument>& document, const QString& key);
    // The registered document, else a new one (createDocumentFromURL).
    std::shared_ptr<DyXMLDocument> documentFromURL(const QUrl& url);
    std::shared_ptr<DyXMLDocument> documentFromFile(const QString& path);
    // A file or bundled resource is read and parsed (nothing without bytes);
    // remote and "afp" documents are not read (a log line, nothing); any other
    // scheme gives a new empty document. What is made is registered under
    // keyForURL.
    std::shared_ptr<DyXMLDocument> createDocumentFromURL(const QUrl& url);
    std::shared_ptr<DyXMLDocument> createDocumentFromFile(const QString& path);
    // The bytes parsed as UTF-8, named and registered; nothing for no bytes.
    std::shared_ptr<DyXMLDocument> createDocumentFromURL(const QUrl& url, const QByteArray& data);
    // Reads the document again and registers it anew (change flag dropped);
    // nothing is registered when it cannot be read.
    std::shared_ptr<DyXMLDocument> reloadDocumentFromURL(const QUrl& url);
    // Unsaved changes are lost.
    void forgetDocumentFromURL(const QUrl& url);
    void forgetDocumentFromFile(const QString& path);

    bool hasChangesForURL(const QUrl& url) const;
    // Logs "DyXMLDocumentManager: document not found: %@" when a change is
    // to be marked for a document that is not registered.
    void setChanged(bool changed, const QUrl& url);

    // --- Documents by location: the location's key names the document.
    // The registered document, else the one read from the location.
    std::shared_ptr<DyXMLDocument> documentAt(const DyDocumentLocation& location);
    // The bytes parsed as UTF-8 and registered under the location; nothing
    // for no bytes.
    std::shared_ptr<DyXMLDocument> createDocumentAt(const DyDocumentLocation& location, const QByteArray& data);
    // A document another thread parsed ahead from the bytes and let go of,
    // with the lines its parse logged: while the scope lives, the first
    // createDocumentAt of these same bytes (the same shared buffer) on the
    // thread that made the scope logs the lines and registers the document
    // instead of parsing the bytes again. Without a document, or for other
    // bytes, the bytes are parsed as always.
    class ParsedAhead {
    public:
        ParsedAhead(const QByteArray& data, std::shared_ptr<DyXMLDocument> document, QStringList logged = {});
        ~ParsedAhead();
        ParsedAhead(const ParsedAhead&) = delete;
        ParsedAhead& operator=(const ParsedAhead&) = delete;

    private:
        friend class DyXMLDocumentManager;
        QByteArray m_data;
        std::shared_ptr<DyXMLDocument> m_document;
        QStringList m_logged;
        ParsedAhead* m_outer;
    };
    void forgetDocumentAt(const DyDocumentLocation& location);
    bool hasChangesAt(const DyDocumentLocation& location) const;
    void setChangedAt(bool changed, const DyDocumentLocation& location);
    // The entry's sourceData; empty for a document that is not registered
    // or was not made from bytes.
    QByteArray sourceDataAt(const DyDocumentLocation& location) const;
    // Does nothing for a document that is not registered.
    void setSourceDataAt(const DyDocumentLocation& location, const QByteArray& data);
    // Some entity document of the calendar at the location is registered.
    bool hasDocumentsAt(const DyDocumentLocation& calendar) const;

    // --- The documents of nodes and domain objects
    // The name (registry key) of the document a node belongs to; null when
    // the object is no node of a document.
    static QString documentNameForObject(const platform::Object* object);
    // The calendar of that document: the name's scheme and host with its
    // path's last component taken off; invalid for none.
    static QUrl documentURLForObject(const platform::Object* object);
    // The same for the element of a domain object (a DyXMLUserObject).
    static QUrl documentURLForUserObject(const platform::Object* object);

    // --- Calendars
    bool hasDocumentsForPath(const QString& path) const;
    // The documents whose lookup keys have the path's lookup key as parent;
    // nothing when none.
    std::optional<DocumentList> documentsWithPath(const QString& path) const;
    // The keys of the entities whose documents are (or are not) registered;
    // nothing when there are none.
    std::optional<QStringList> pathNames(const QString& path, const QStringList& entities, bool available) const;
    std::optional<QStringList> availablePathNames(const QString& path, const QStringList& entities) const;
    std::optional<QStringList> unavailablePathNames(const QString& path, const QStringList& entities) const;
    // Moves every document of the calendar at oldPath to the new location
    // (a path or URL text), keeping their change flags.
    void setName(const QString& name, const QString& oldPath);

    // --- Loading callbacks (reads are synchronous here; these only log).
    void URLResourceDataDidBecomeAvailable(const QUrl&, const QByteArray&) {}
    void URLResourceDidFinishLoading(const QUrl&) {}
    void URLResourceDidCancelLoading(const QUrl& url);
    void URLResourceDidFailLoadingWithReason(const QUrl& url, const QString& reason);

    // --- Converters: classes of platform::ClassRegistry<DyXMLDocumentConverter>,
    // kept by name in registration order.
    static void registerDocumentConverter(const QString& className);
    template <class T> static void registerDocumentConverter(const QString& className)
    {
        platform::ClassRegistry<DyXMLDocumentConverter>::shared().registerClass<T>(className);
        registerDocumentConverter(className);
    }
    static QStringList documentConverters();
    // A new converter of the registered class; nothing for an unknown or empty name.
    static std::shared_ptr<DyXMLDocumentConverter> newConverter(const QString& className);
    // The first registered converter that reads the URL (writes the type);
    // a null text when none does.
    static QString converterClassForURL(const QUrl& url);
    static QString converterClassForType(const QString& type);

private:
    // The calendar of the document of that name (see documentURLForObject).
    static QUrl packageURLOfDocumentNamed(const QString& name);
    std::shared_ptr<DyXMLDocument> registered(const QString& key) const;
    std::shared_ptr<DyXMLDocument> parsedDocument(const QUrl& url, const QByteArray& data);
    QStringList keysOfCalendar(const QString& lookupKeyOfPath) const;

    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_documents;
};
