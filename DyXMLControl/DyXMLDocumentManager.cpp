/*
 * Keeps loaded documents by location key, with their packed source bytes and a changed flag, and
 * picks converter classes by asking a fresh instance of each registered name. documentAt() answers
 * from the map or goes through createDocumentAt(), which parses the bytes, registers the document
 * and then stores its source. readAheadAt() does the reading and parsing on other threads, and
 * lookups first settle the pending reads that concern them. m_mutex guards the map and
 * m_aheadMutex the pending reads; m_settleMutex is taken before either.
 */
#include "DyXMLControl/DyXMLDocumentManager.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLParallelParse.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLDocumentConverter.h"
#include "DyXMLControl/DyXMLURLReading.h"
#include "DyXMLControl/DyXMLUserObject.h"
#include "platform/core/Assertion.h"
#include "platform/core/HeldThreadLog.h"
#include "platform/core/LastAnswer.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/URLText.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace {

const QString kReader = QStringLiteral("DyXMLDocumentManager");

QString parentOf(const QString& lookupKey) { return platform::PathText::stringByDeletingLastPathComponent(lookupKey); }

std::mutex& convertersMutex()
{
    static std::mutex mutex;
    return mutex;
}

QStringList& converterNames()
{
    static QStringList names;
    return names;
}

} // namespace

QString DyXMLDocumentManager::className() const { return QStringLiteral("DyXMLDocumentManager"); }

DyXMLDocumentManager& DyXMLDocumentManager::sharedDocumentManager()
{
    // Never deleted, so code that runs during static destruction can still use it.
    static DyXMLDocumentManager* shared = new DyXMLDocumentManager; // kept until the process ends
    return *shared;
}

// --- Documents

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::registered(const QString& key) const
{
    // Must come before the lock: settling takes m_mutex itself to insert what was read.
    settleKey(key);
    std::lock_guard lock(m_mutex);
    // An unknown key yields a default entry, hence a null document.
    return m_documents.value(key).document;
}

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::registeredDocumentAt(const DyDocumentLocation& location) const
{
    return location.isNull() ? nullptr : registered(location.key());
}

std::optional<DyXMLDocumentManager::Entry> DyXMLDocumentManager::entryAt(const DyDocumentLocation& location) const
{
    settleKey(location.key());
    std::lock_guard lock(m_mutex);
    auto it = m_documents.constFind(location.key());
    return location.isNull() || it == m_documents.constEnd() ? std::nullopt : std::optional<Entry>(*it);
}

void DyXMLDocumentManager::setDocumentAt(const std::shared_ptr<DyXMLDocument>& document, const DyDocumentLocation& location)
{
    if (!document)
        DY_ASSERT_FAILURE(QStringLiteral("document is nil for key: %1").arg(location.key()));
    settleKey(location.key());
    document->setLocation(location);
    std::lock_guard lock(m_mutex);
    // Replaces an earlier entry whole: the changed flag returns to false and the stored source is
    // dropped. A source must therefore be set after this call.
    m_documents.insert(location.key(), Entry{document, false});
}

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::createDocumentAt(const DyDocumentLocation& location)
{
    if (location.isNull())
        return nullptr;
    const QUrl source = location.url();
    if (DyXMLURLReading::isReadableScheme(source) || source.scheme() == u"afp") {
        // When the read fails nothing is registered, so the next documentAt() tries again.
        const std::optional<QByteArray> data = DyXMLURLReading::dataWithContentsOfURL(source, kReader);
        return data ? createDocumentAt(location, *data) : nullptr;
    }
    // For other schemes nothing is read: an empty document is registered, and the next
    // documentAt() returns this same one.
    auto document = DyXMLDocument::document();
    setDocumentAt(document, location);
    return document;
}

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::reloadDocumentAt(const DyDocumentLocation& location)
{
    if (location.isNull())
        return nullptr;
    // The data is read before the map is touched, so a failed read leaves the registered document
    // in place. After a successful one, holders of the old document keep the old model.
    const std::optional<QByteArray> data = DyXMLURLReading::dataWithContentsOfURL(location.url(), kReader);
    return data ? createDocumentAt(location, *data) : nullptr;
}

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::documentAt(const DyDocumentLocation& location)
{
    if (location.isNull())
        return nullptr;
    if (auto document = registered(location.key()))
        return document;
    return createDocumentAt(location);
}

namespace {
// The innermost ParsedAhead of this thread, the only one createDocumentAt() looks at. It must
// therefore be made on the thread that then creates the document.
thread_local DyXMLDocumentManager::ParsedAhead* t_parsedAhead = nullptr;
} // namespace

// Hands a document parsed earlier to createDocumentAt() for as long as this object lives. Nested
// objects form a stack through m_outer, so they must be destroyed in reverse order on the same
// thread, as local variables are.
DyXMLDocumentManager::ParsedAhead::ParsedAhead(const QByteArray& data, std::shared_ptr<DyXMLDocument> document,
                                               QStringList logged)
    : m_data(data), m_document(std::move(document)), m_logged(std::move(logged)), m_outer(t_parsedAhead)
{
    t_parsedAhead = this;
}

DyXMLDocumentManager::ParsedAhead::~ParsedAhead() { t_parsedAhead = m_outer; }

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::createDocumentAt(const DyDocumentLocation& location,
                                                                   const QByteArray& data)
{
    if (location.isNull() || data.isEmpty())
        return nullptr;
    // Compressed beside the parse, so that a large file's plain bytes can go
    // before the model made of it grows.
    platform::PackedBytes source(data);
    std::shared_ptr<DyXMLDocument> document;
    // The match is by address and size, not by content: the caller must pass the same shared
    // QByteArray, and a detached copy is parsed anew. The document is moved out, so a second call
    // with the same bytes parses again.
    if (ParsedAhead* ahead = t_parsedAhead;
        ahead && ahead->m_document && ahead->m_data.constData() == data.constData() && ahead->m_data.size() == data.size()) {
        // Lines logged by the earlier parse are written now, and the exchange empties the list so
        // that they appear once.
        for (const QString& line : std::exchange(ahead->m_logged, {}))
            platform::log(line);
        document = std::move(ahead->m_document);
    } else {
        document = DyXMLParallelParse::documentWithData(data);
    }
    if (!document)
        return nullptr;
    // Registration comes first: keepSourceAt() fills only an existing entry, and setDocumentAt()
    // would discard a source stored earlier.
    setDocumentAt(document, location);
    keepSourceAt(location, std::move(source));
    return document;
}

void DyXMLDocumentManager::forgetDocumentAt(const DyDocumentLocation& location)
{
    // Settling first brings a pending read of this key into the map, where the removal catches it.
    // Left pending, it would bring the document back at the next lookup.
    settleKey(location.key());
    std::lock_guard lock(m_mutex);
    m_documents.remove(location.key());
}

QByteArray DyXMLDocumentManager::sourceDataAt(const DyDocumentLocation& location) const
{
    settleKey(location.key());
    platform::PackedBytes source;
    {
        std::lock_guard lock(m_mutex);
        if (!location.isNull())
            source = m_documents.value(location.key()).sourceData;
    }
    // A large file's bytes are uncompressed outside the lock.
    return source.bytes();
}

void DyXMLDocumentManager::setSourceDataAt(const DyDocumentLocation& location, const QByteArray& data)
{
    // The bytes are packed before the lock is taken, and dropped when no document is registered at
    // the location.
    keepSourceAt(location, platform::PackedBytes(data));
}

void DyXMLDocumentManager::keepSourceAt(const DyDocumentLocation& location, platform::PackedBytes source)
{
    settleKey(location.key());
    std::lock_guard lock(m_mutex);
    if (const auto entry = m_documents.find(location.key()); !location.isNull() && entry != m_documents.end())
        entry->sourceData = std::move(source);
}

bool DyXMLDocumentManager::hasChangesAt(const DyDocumentLocation& location) const
{
    settleKey(location.key());
    std::lock_guard lock(m_mutex);
    return !location.isNull() && m_documents.value(location.key()).changed;
}

void DyXMLDocumentManager::setChangedAt(bool changed, const DyDocumentLocation& location)
{
    settleKey(location.key());
    {
        std::lock_guard lock(m_mutex);
        auto it = m_documents.find(location.key());
        // An unknown location counts as unchanged: clearing its flag returns quietly, while
        // setting it falls through to the log line, written after the lock is released.
        if (it == m_documents.end() ? !changed : it->changed == changed)
            return;
        if (it != m_documents.end()) {
            it->changed = changed;
            return;
        }
    }
    platform::log(QStringLiteral("DyXMLDocumentManager: document not found: %1").arg(location.displayText()));
}

// --- Reading ahead

void DyXMLDocumentManager::readAheadAt(const std::vector<DyDocumentLocation>& locations)
{
    for (const DyDocumentLocation& location : locations) {
        // A file that is not there is read (and said to be missing) when asked for.
        if (location.isNull() || !location.url().isLocalFile() || !QFileInfo::exists(location.url().toLocalFile()))
            continue;
        const QString key = location.key();
        {
            std::lock_guard lock(m_mutex);
            if (m_documents.contains(key))
                continue;
        }
        // m_mutex is already released here. Neither this method nor settleReadsAhead() holds both
        // mutexes together, so they cannot block each other.
        std::lock_guard lock(m_aheadMutex);
        if (std::any_of(m_readsAhead.begin(), m_readsAhead.end(), [&](const ReadAhead& ahead) { return ahead.key == key; }))
            continue;
        // Read as documentAt reads; nothing escapes the thread, and what the
        // read and the parse log waits for the lookup that takes them.
        std::future<Read> read = std::async(std::launch::async, [url = location.url()] {
            platform::HeldThreadLog held;
            // The document stays null when the read fails or brings no bytes, which
            // settleReadsAhead() takes as not read.
            Read result;
            try {
                if (std::optional<QByteArray> data = DyXMLURLReading::dataWithContentsOfURL(url, kReader);
                    data && !data->isEmpty()) {
                    result.source = platform::PackedBytes(*data);
                    result.document = DyXMLParallelParse::documentWithData(*data);
                }
            } catch (...) {
                result.document = nullptr;
            }
            result.logged = held.take();
            return result;
        });
        m_readsAhead.push_back(ReadAhead{key, location, std::move(read)});
        // Set under m_aheadMutex, together with the list it describes.
        m_readingAhead = true;
    }
}

// A read counts until it is settled, even when its thread has long finished.
bool DyXMLDocumentManager::isReadingAheadAt(const DyDocumentLocation& calendar) const
{
    if (!m_readingAhead || calendar.isNull())
        return false;
    const QString lookupKey = calendar.lookupKey();
    std::lock_guard lock(m_aheadMutex);
    return std::any_of(m_readsAhead.begin(), m_readsAhead.end(), [&](const ReadAhead& ahead) {
        return parentOf(DyDocumentLocation::lookupKey(ahead.key)) == lookupKey;
    });
}

// Waits for all pending reads and registers their documents.
void DyXMLDocumentManager::settleReadsAhead() { settleReadsAhead(nullptr, true); }

// Also waits for all pending reads, but throws away their documents and log lines.
void DyXMLDocumentManager::dropReadsAhead() { settleReadsAhead(nullptr, false); }

void DyXMLDocumentManager::settleKey(const QString& key) const
{
    // The flag spares lookups the settling locks while no read is pending.
    if (m_readingAhead)
        settleReadsAhead([&](const QString& ahead) { return ahead == key; });
}

void DyXMLDocumentManager::settleCalendar(const QString& lookupKeyOfCalendar) const
{
    if (m_readingAhead)
        settleReadsAhead([&](const QString& ahead) { return parentOf(DyDocumentLocation::lookupKey(ahead)) == lookupKeyOfCalendar; });
}

// Takes the pending reads whose key the predicate accepts, or all of them when it is null, waits
// for each and, with keep, moves its document into the map.
void DyXMLDocumentManager::settleReadsAhead(const std::function<bool(const QString& key)>& concerns, bool keep) const
{
    // Held through the waiting and the inserting, so a thread that arrives here during another's
    // settling goes on only once that one's documents are in the map.
    std::lock_guard settling(m_settleMutex);
    std::vector<ReadAhead> due;
    {
        std::lock_guard lock(m_aheadMutex);
        // Reads that stay pending go to the front and the due ones to the back, both in the order
        // they were started. A null predicate makes every read due.
        const auto kept = std::stable_partition(m_readsAhead.begin(), m_readsAhead.end(), [&](const ReadAhead& ahead) {
            return concerns && !concerns(ahead.key);
        });
        std::move(kept, m_readsAhead.end(), std::back_inserter(due));
        m_readsAhead.erase(kept, m_readsAhead.end());
        m_readingAhead = !m_readsAhead.empty();
    }
    for (ReadAhead& ahead : due) {
        // Blocks until the read is done. m_aheadMutex is free by now, so other threads can still
        // start reads or ask about them.
        Read read = ahead.read.get();
        // A read that failed is read again when asked for, and logs then.
        if (!keep || !read.document)
            continue;
        for (const QString& line : read.logged)
            platform::log(line);
        // The location is set before the insertion, so no other thread finds the document in the
        // map without it.
        read.document->setLocation(ahead.location);
        std::lock_guard lock(m_mutex);
        // A document registered while the read was under way wins, and the one read ahead is
        // dropped.
        if (!m_documents.contains(ahead.key))
            m_documents.insert(ahead.key, Entry{std::move(read.document), false, std::move(read.source)});
    }
}

// --- The documents of nodes and domain objects

DyDocumentLocation DyXMLDocumentManager::locationOfObject(const platform::Object* object)
{
    // A node answers through its owner document, and a user object through its element by one more
    // call. A null object, a user object without an element or a node without a document gives a
    // null location.
    const auto* node = dynamic_cast<const DyXMLNode*>(object);
    if (!node)
        if (const auto* owner = dynamic_cast<const DyXMLUserObject*>(object))
            if (const auto element = owner->XMLElement())
                return locationOfObject(element.get());
    const DyXMLDocument* document = node ? node->ownerDocument() : nullptr;
    return document ? document->location() : DyDocumentLocation();
}

// --- Calendars

QStringList DyXMLDocumentManager::keysOfCalendar(const QString& lookupKeyOfCalendar) const
{
    settleCalendar(lookupKeyOfCalendar);
    QStringList keys;
    std::lock_guard lock(m_mutex);
    // Compares keys in their lookupKey form but returns them as stored, ready for registered(). It
    // walks the whole map, since entries are not grouped by calendar.
    for (auto it = m_documents.constBegin(); it != m_documents.constEnd(); ++it)
        if (parentOf(DyDocumentLocation::lookupKey(it.key())) == lookupKeyOfCalendar)
            keys.append(it.key());
    return keys;
}

bool DyXMLDocumentManager::hasDocumentsAt(const DyDocumentLocation& calendar) const
{
    return !calendar.isNull() && !calendar.lookupKey().isEmpty() && !keysOfCalendar(calendar.lookupKey()).isEmpty();
}

std::optional<DyXMLDocumentManager::DocumentList> DyXMLDocumentManager::documentsAt(const DyDocumentLocation& calendar) const
{
    const QString target = calendar.lookupKey();
    // An empty target is refused because it could match documents whose key has no parent path.
    if (calendar.isNull() || target.isEmpty())
        return std::nullopt;
    DocumentList documents;
    for (const QString& key : keysOfCalendar(target)) {
        // The lock is free between listing the keys and fetching each document, so another thread
        // may have removed one meanwhile; it is logged and skipped.
        if (auto document = registered(key))
            documents.push_back(std::move(document));
        else
            platform::log(QStringLiteral("no document found for calendar: %1").arg(calendar.displayText()));
    }
    return documents.empty() ? std::nullopt : std::optional<DocumentList>(std::move(documents));
}

std::optional<QStringList> DyXMLDocumentManager::entityKeysAt(const DyDocumentLocation& calendar,
                                                              const QStringList& entities, bool available) const
{
    QStringList names;
    for (const QString& entity : entities) {
        const QString key = DyDocumentLocation::entityKey(calendar.key(), entity);
        // With available true this collects the keys that have a document, with false those that
        // have none. Nothing is loaded for the answer, apart from settling pending reads.
        if (bool(registered(key)) == available)
            names.append(key);
    }
    return names.isEmpty() ? std::nullopt : std::optional<QStringList>(names);
}

void DyXMLDocumentManager::moveDocumentsAt(const DyDocumentLocation& calendar, const DyDocumentLocation& to)
{
    if (calendar.isNull() || to.isNull())
        return;
    // The keys are a copied list, so the loop can change the map while walking them.
    for (const QString& key : keysOfCalendar(calendar.lookupKey())) {
        const DyDocumentLocation moved =
            DyDocumentLocation::withKey(to.key() + QLatin1Char('/') + platform::PathText::lastPathComponent(key));
        std::optional<Entry> entry;
        {
            std::lock_guard lock(m_mutex);
            // Removal and insertion share one lock, so other threads do not see the document
            // absent from both keys. The changed flag and source move along, and an entry already
            // at the new key is replaced.
            entry = m_documents.take(key);
            if (entry->document)
                m_documents.insert(moved.key(), *entry);
        }
        if (!entry->document)
            DY_ASSERT_FAILURE(QStringLiteral("no document found for key"));
        entry->document->setLocation(moved);
    }
}

// --- Loading callbacks

void DyXMLDocumentManager::URLResourceDidCancelLoading(const QUrl& url)
{
    platform::log(QStringLiteral("URLResourceDidCancelLoading:%1").arg(platform::URLText::stringWithoutUserInfo(url)));
}

void DyXMLDocumentManager::URLResourceDidFailLoadingWithReason(const QUrl& url, const QString& reason)
{
    platform::log(QStringLiteral("URL:%1 resourceDidFailLoadingWithReason: %2")
                      .arg(platform::URLText::stringWithoutUserInfo(url), reason));
}

// --- Converters

void DyXMLDocumentManager::registerDocumentConverter(const QString& className)
{
    std::lock_guard lock(convertersMutex());
    // Each name is kept once, in order of registration, which decides which converter wins when
    // several fit.
    if (!converterNames().contains(className))
        converterNames().append(className);
}

std::shared_ptr<DyXMLDocumentConverter> DyXMLDocumentManager::newConverter(const QString& className)
{
    // Takes the empty name that converterClassForURL() and converterClassForType() give when no
    // converter fits, and answers null for it.
    if (className.isEmpty())
        return nullptr;
    return platform::ClassRegistry<DyXMLDocumentConverter>::shared().create(className);
}

QStringList DyXMLDocumentManager::documentConverters()
{
    // The returned copy lets firstConverter() run converter code without holding the lock.
    std::lock_guard lock(convertersMutex());
    return converterNames();
}

// The first registered converter class whose prototype answers yes.
static QString firstConverter(const std::function<bool(const DyXMLDocumentConverter&)>& answers)
{
    for (const QString& name : DyXMLDocumentManager::documentConverters()) {
        // The instance serves only for the question and is then dropped; a name the registry
        // cannot create is passed over. The caller gets the class name and makes its own converter
        // with newConverter().
        const auto converter = platform::ClassRegistry<DyXMLDocumentConverter>::shared().create(name);
        if (converter && answers(*converter))
            return name;
    }
    return QString();
}

QString DyXMLDocumentManager::converterClassForURL(const QUrl& url)
{
    return firstConverter([&](const DyXMLDocumentConverter& converter) { return converter.canInitWithURL(url); });
}

QString DyXMLDocumentManager::converterClassForType(const QString& type)
{
    return firstConverter([&](const DyXMLDocumentConverter& converter) { return converter.canConvertToType(type); });
}
