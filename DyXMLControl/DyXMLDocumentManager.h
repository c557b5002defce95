#pragma once

#include "DyDOMModel/DyDocumentLocation.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/PackedBytes.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class DyXMLDocument;
class DyXMLDocumentConverter;

// The process-wide registry of the XML documents the store has loaded: one
// entry per document, keyed by its location (the location's key: file
// documents "file:///path", percent-escaped, symbolic links resolved; others
// as their URL's text), holding the parsed document and its change flag. A
// document is parsed once and shared until it is forgotten or reloaded, and
// holds its location. The same class keeps the list of document converters.
//
// Every member takes a DyDocumentLocation and uses it as it is: texts and
// URLs become locations where they enter the program. Two documents belong
// to the same calendar when their locations' lookup keys (the text after
// "://") have the same parent.
class DyXMLDocumentManager : public platform::Object {
public:
    struct Entry {
        std::shared_ptr<DyXMLDocument> document;
        bool changed = false; // changes not yet committed
        // The bytes the document was parsed from, or last written as: what
        // its file held as far as this program knows, so that a writer can
        // tell whether someone else changed the file since. Read only then:
        // a large file's are kept compressed beside its tree.
        platform::PackedBytes sourceData;
    };
    using DocumentList = std::vector<std::shared_ptr<DyXMLDocument>>;

    QString className() const override;
    static DyXMLDocumentManager& sharedDocumentManager();

    // --- Documents
    // The registered document; nothing when none is.
    std::shared_ptr<DyXMLDocument> registeredDocumentAt(const DyDocumentLocation& location) const;
    std::optional<Entry> entryAt(const DyDocumentLocation& location) const;
    // Gives the document its location and registers it without change flag.
    // A missing document is the assertion failure "document is nil for key: %@".
    void setDocumentAt(const std::shared_ptr<DyXMLDocument>& document, const DyDocumentLocation& location);
    // The registered document, else the one read from the location.
    std::shared_ptr<DyXMLDocument> documentAt(const DyDocumentLocation& location);
    // A file or bundled resource is read and parsed (nothing without bytes);
    // remote and "afp" documents are not read (a log line, nothing); any other
    // scheme gives a new empty document. What is made is registered.
    std::shared_ptr<DyXMLDocument> createDocumentAt(const DyDocumentLocation& location);
    // The bytes parsed as UTF-8 and registered under the location; nothing
    // for no bytes.
    std::shared_ptr<DyXMLDocument> createDocumentAt(const DyDocumentLocation& location, const QByteArray& data);
    // Reads the document again and registers it anew (change flag dropped);
    // nothing is registered when it cannot be read.
    std::shared_ptr<DyXMLDocument> reloadDocumentAt(const DyDocumentLocation& location);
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
    // --- Reading ahead
    // Starts reading and parsing the local file documents at the locations,
    // each on a thread of its own, for a start that will need them soon: the
    // parse runs while the main thread makes the window. A document read
    // ahead is registered when its location (or its calendar) is next asked
    // about, waiting for the parse if it is not done yet, and its parse's log
    // lines are written then, as if it had been read at that moment. One that
    // cannot be read or parsed registers nothing (the read at the next
    // documentAt says why). Locations registered or being read already, and
    // those that are not local files, are left alone.
    void readAheadAt(const std::vector<DyDocumentLocation>& locations);
    // Some document of the calendar at the location is being read ahead.
    bool isReadingAheadAt(const DyDocumentLocation& calendar) const;
    // Waits for the reads ahead that nothing asked for yet and registers
    // what they read: the end of the start that made them.
    void settleReadsAhead();
    // Waits for them and forgets them, as if they had never been made:
    // before the process ends, so that no read outlives it.
    void dropReadsAhead();

    // Unsaved changes are lost.
    void forgetDocumentAt(const DyDocumentLocation& location);
    bool hasChangesAt(const DyDocumentLocation& location) const;
    // Logs "DyXMLDocumentManager: document not found: %@" when a change is
    // to be marked for a document that is not registered.
    void setChangedAt(bool changed, const DyDocumentLocation& location);
    // The entry's sourceData; empty for a document that is not registered
    // or was not made from bytes.
    QByteArray sourceDataAt(const DyDocumentLocation& location) const;
    // Does nothing for a document that is not registered.
    void setSourceDataAt(const DyDocumentLocation& location, const QByteArray& data);

    // --- The documents of nodes and domain objects
    // The location of the document a node (or the element of a domain
    // object, a DyXMLUserObject) belongs to: the record, its document, the
    // document's location. Null when the object is in no registered document.
    static DyDocumentLocation locationOfObject(const platform::Object* object);

    // --- Calendars
    // Some entity document of the calendar at the location is registered.
    bool hasDocumentsAt(const DyDocumentLocation& calendar) const;
    // The calendar's registered documents; nothing when none.
    std::optional<DocumentList> documentsAt(const DyDocumentLocation& calendar) const;
    // The keys of the entities whose documents are (or are not) registered;
    // nothing when there are none.
    std::optional<QStringList> entityKeysAt(const DyDocumentLocation& calendar, const QStringList& entities,
                                            bool available) const;
    // Moves every document of the calendar to the new location, keeping
    // their change flags.
    void moveDocumentsAt(const DyDocumentLocation& calendar, const DyDocumentLocation& to);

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
    struct Read {
        platform::PackedBytes source; // the bytes read, compressed while they are parsed
        std::shared_ptr<DyXMLDocument> document;
        QStringList logged;
    };
    struct ReadAhead {
        QString key;
        DyDocumentLocation location;
        std::future<Read> read;
    };

    std::shared_ptr<DyXMLDocument> registered(const QString& key) const;
    void keepSourceAt(const DyDocumentLocation& location, platform::PackedBytes source);
    QStringList keysOfCalendar(const QString& lookupKeyOfCalendar) const;
    // Takes the reads ahead of the keys that concern the caller (all when no
    // test is given), waiting for them, and registers what they read unless
    // told to drop it.
    void settleReadsAhead(const std::function<bool(const QString& key)>& concerns, bool keep = true) const;
    void settleKey(const QString& key) const;
    void settleCalendar(const QString& lookupKeyOfCalendar) const;

    mutable std::mutex m_mutex;
    // A read ahead joins the registry when it is first looked at, also
    // through a const lookup: to its callers the registry is as if the
    // document had been read then.
    mutable QHash<QString, Entry> m_documents;
    mutable std::mutex m_settleMutex; // one settling at a time, so no read is taken twice
    mutable std::mutex m_aheadMutex;
    mutable std::vector<ReadAhead> m_readsAhead;
    mutable std::atomic<bool> m_readingAhead{false};
};
