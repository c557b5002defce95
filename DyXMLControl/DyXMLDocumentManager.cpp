#include "DyXMLControl/DyXMLDocumentManager.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLDocumentConverter.h"
#include "DyXMLControl/DyXMLURLReading.h"
#include "DyXMLControl/DyXMLUserObject.h"
#include "platform/core/Assertion.h"
#include "platform/core/LastAnswer.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/URLText.h"

#include <functional>
#include <utility>

namespace {

const QString kSchemeSeparator = QStringLiteral("://");
const QString kReader = QStringLiteral("DyXMLDocumentManager");

// The text with f applied to the part after "://" (scheme and "://" kept);
// a text without "://" becomes "://" followed by f of the whole text.
QString withRest(const QString& text, const std::function<QString(const QString&)>& f)
{
    const qsizetype separator = text.indexOf(kSchemeSeparator);
    if (separator < 0)
        return kSchemeSeparator + f(text);
    return text.left(separator + kSchemeSeparator.size()) + f(text.mid(separator + kSchemeSeparator.size()));
}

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

// A URL without a scheme names a file.
QUrl withScheme(const QUrl& url)
{
    return url.scheme().isEmpty() ? platform::URLText::fileURLWithPath(url.path()) : url;
}

} // namespace

QString DyXMLDocumentManager::className() const { return QStringLiteral("DyXMLDocumentManager"); }

DyXMLDocumentManager& DyXMLDocumentManager::sharedDocumentManager()
{
    static DyXMLDocumentManager* shared = new DyXMLDocumentManager; // kept until the process ends
    return *shared;
}

// --- Keys

QString DyXMLDocumentManager::keyForURL(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        DY_ASSERT_FAILURE(QStringLiteral("url parameter can't be nil"));
    return DyDocumentLocation::absoluteString(withScheme(url));
}

QString DyXMLDocumentManager::keyForPath(const QString& path)
{
    return DyDocumentLocation::withString(path).key();
}

QString DyXMLDocumentManager::keyForURL(const QUrl& url, const QString& entity)
{
    return keyForPath(DyDocumentLocation::absoluteString(url), entity);
}

QString DyXMLDocumentManager::keyForPath(const QString& path, const QString& entity)
{
    return withRest(documentPathForPath(path), [&](const QString& rest) {
        return platform::PathText::stringByAppendingPathComponent(rest, entity + QStringLiteral(".xml"));
    });
}

QString DyXMLDocumentManager::keyForPathExtension(const QString& path, const QString& extension)
{
    return withRest(path, [&](const QString& rest) { return rest + QLatin1Char('.') + extension; });
}

QString DyXMLDocumentManager::documentPathForPath(const QString& path)
{
    const qsizetype separator = path.indexOf(kSchemeSeparator);
    const qsizetype start = separator < 0 ? 0 : separator + kSchemeSeparator.size();
    QString rest = path.mid(start);
    if (platform::PathText::pathExtension(platform::PathText::lastPathComponent(rest)) == u"xml")
        rest = platform::PathText::stringByDeletingLastPathComponent(rest);
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    return path.left(start) + rest;
}

QString DyXMLDocumentManager::lookupKey(const QString& keyOrPath)
{
    const qsizetype separator = keyOrPath.indexOf(kSchemeSeparator);
    return separator < 0 ? keyOrPath : keyOrPath.mid(separator + kSchemeSeparator.size());
}

// --- Documents

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::registered(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_documents.value(key).document;
}

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::documentForKey(const QString& key) const { return registered(key); }

std::optional<DyXMLDocumentManager::Entry> DyXMLDocumentManager::dictionaryForKey(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_documents.constFind(key);
    return it == m_documents.constEnd() ? std::nullopt : std::optional<Entry>(*it);
}

void DyXMLDocumentManager::setDocument(const std::shared_ptr<DyXMLDocument>& document, const QString& key)
{
    if (!document)
        DY_ASSERT_FAILURE(QStringLiteral("document is nil for key: %1").arg(key));
    document->setName(key);
    std::lock_guard lock(m_mutex);
    m_documents.insert(key, Entry{document, false});
}

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::documentFromURL(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return nullptr;
    if (auto document = registered(DyDocumentLocation::absoluteString(url)))
        return document;
    if (auto document = registered(keyForURL(url)))
        return document;
    return createDocumentFromURL(url);
}

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::documentFromFile(const QString& path)
{
    if (auto document = registered(keyForPath(path)))
        return document;
    return createDocumentFromFile(path);
}

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::createDocumentFromURL(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return nullptr;
    const QUrl source = withScheme(url);
    if (DyXMLURLReading::isReadableScheme(source) || source.scheme() == u"afp") {
        const std::optional<QByteArray> data = DyXMLURLReading::dataWithContentsOfURL(source, kReader);
        return data ? createDocumentFromURL(source, *data) : nullptr;
    }
    auto document = DyXMLDocument::document();
    setDocument(document, keyForURL(source));
    return document;
}

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::createDocumentFromFile(const QString& path)
{
    return createDocumentFromURL(DyDocumentLocation::withString(path).url());
}

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::createDocumentFromURL(const QUrl& url, const QByteArray& data)
{
    if (data.isEmpty())
        return nullptr;
    return createDocumentAt(DyDocumentLocation::withKey(keyForURL(url)), data);
}

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::reloadDocumentFromURL(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return nullptr;
    const std::optional<QByteArray> data = DyXMLURLReading::dataWithContentsOfURL(withScheme(url), kReader);
    return data ? createDocumentFromURL(url, *data) : nullptr;
}

std::shared_ptr<DyXMLDocument> DyXMLDocumentManager::documentAt(const DyDocumentLocation& location)
{
    if (location.isNull())
        return nullptr;
    if (auto document = registered(location.key()))
        return document;
    return createDocumentFromURL(location.url());
}

namespace {
thread_local DyXMLDocumentManager::ParsedAhead* t_parsedAhead = nullptr;
} // namespace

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
    std::shared_ptr<DyXMLDocument> document;
    if (ParsedAhead* ahead = t_parsedAhead;
        ahead && ahead->m_document && ahead->m_data.constData() == data.constData() && ahead->m_data.size() == data.size()) {
        for (const QString& line : std::exchange(ahead->m_logged, {}))
            platform::log(line);
        document = std::move(ahead->m_document);
    } else {
        document = DyXMLDocument::documentWithData(data);
    }
    if (!document)
        return nullptr;
    setDocument(document, location.key());
    setSourceDataAt(location, data);
    return document;
}

void DyXMLDocumentManager::forgetDocumentAt(const DyDocumentLocation& location)
{
    std::lock_guard lock(m_mutex);
    m_documents.remove(location.key());
}

QByteArray DyXMLDocumentManager::sourceDataAt(const DyDocumentLocation& location) const
{
    std::lock_guard lock(m_mutex);
    return location.isNull() ? QByteArray() : m_documents.value(location.key()).sourceData;
}

void DyXMLDocumentManager::setSourceDataAt(const DyDocumentLocation& location, const QByteArray& data)
{
    std::lock_guard lock(m_mutex);
    if (const auto entry = m_documents.find(location.key()); !location.isNull() && entry != m_documents.end())
        entry->sourceData = data;
}

bool DyXMLDocumentManager::hasChangesAt(const DyDocumentLocation& location) const
{
    std::lock_guard lock(m_mutex);
    return !location.isNull() && m_documents.value(location.key()).changed;
}

void DyXMLDocumentManager::setChangedAt(bool changed, const DyDocumentLocation& location)
{
    {
        std::lock_guard lock(m_mutex);
        auto it = m_documents.find(location.key());
        if (it == m_documents.end() ? !changed : it->changed == changed)
            return;
        if (it != m_documents.end()) {
            it->changed = changed;
            return;
        }
    }
    platform::log(QStringLiteral("DyXMLDocumentManager: document not found: %1").arg(location.displayText()));
}

bool DyXMLDocumentManager::hasDocumentsAt(const DyDocumentLocation& calendar) const
{
    return !calendar.isNull() && hasDocumentsForPath(calendar.documentPath());
}

void DyXMLDocumentManager::forgetDocumentFromURL(const QUrl& url)
{
    const QString key = keyForURL(url);
    std::lock_guard lock(m_mutex);
    m_documents.remove(key);
}

void DyXMLDocumentManager::forgetDocumentFromFile(const QString& path)
{
    const QString key = keyForPath(path);
    std::lock_guard lock(m_mutex);
    m_documents.remove(key);
}

bool DyXMLDocumentManager::hasChangesForURL(const QUrl& url) const
{
    if (!url.isValid() || url.isEmpty())
        return false;
    return hasChangesAt(DyDocumentLocation::withKey(keyForURL(url)));
}

void DyXMLDocumentManager::setChanged(bool changed, const QUrl& url)
{
    setChangedAt(changed, DyDocumentLocation::withKey(keyForURL(url)));
}

// --- The documents of nodes and domain objects

QString DyXMLDocumentManager::documentNameForObject(const platform::Object* object)
{
    const auto* node = dynamic_cast<const DyXMLNode*>(object);
    const DyXMLDocument* document = node ? node->ownerDocument() : nullptr;
    return document ? document->name() : QString();
}

QUrl DyXMLDocumentManager::documentURLForObject(const platform::Object* object)
{
    const QString name = documentNameForObject(object);
    if (name.isEmpty())
        return {};
    // The objects asked about one after another mostly share a document.
    static auto& last = platform::LastAnswer<QString, QUrl>::make();
    return last(name, packageURLOfDocumentNamed);
}

QUrl DyXMLDocumentManager::packageURLOfDocumentNamed(const QString& name)
{
    // Documents are named by their registry keys; a name without a scheme is a path.
    const DyDocumentLocation location = DyDocumentLocation::withKey(name);
    const QUrl url = location.url().scheme().isEmpty() ? platform::URLText::fileURLWithPath(name) : location.url();
    if (url.path().isEmpty())
        return {};
    QUrl package;
    package.setScheme(url.scheme());
    package.setHost(url.host());
    package.setPath(platform::PathText::stringByDeletingLastPathComponent(url.path()));
    return package;
}

QUrl DyXMLDocumentManager::documentURLForUserObject(const platform::Object* object)
{
    const auto* owner = dynamic_cast<const DyXMLUserObject*>(object);
    const auto element = owner ? owner->XMLElement() : nullptr;
    return element ? documentURLForObject(element.get()) : QUrl();
}

// --- Calendars

QStringList DyXMLDocumentManager::keysOfCalendar(const QString& lookupKeyOfPath) const
{
    QStringList keys;
    std::lock_guard lock(m_mutex);
    for (auto it = m_documents.constBegin(); it != m_documents.constEnd(); ++it)
        if (parentOf(lookupKey(it.key())) == lookupKeyOfPath)
            keys.append(it.key());
    return keys;
}

bool DyXMLDocumentManager::hasDocumentsForPath(const QString& path) const
{
    const QString target = lookupKey(documentPathForPath(path));
    return !target.isEmpty() && !keysOfCalendar(target).isEmpty();
}

std::optional<DyXMLDocumentManager::DocumentList> DyXMLDocumentManager::documentsWithPath(const QString& path) const
{
    const QString target = lookupKey(path);
    if (target.isEmpty())
        return std::nullopt;
    DocumentList documents;
    for (const QString& key : keysOfCalendar(target)) {
        if (auto document = registered(key))
            documents.push_back(std::move(document));
        else
            platform::log(QStringLiteral("no document found for path: %1 lookupKey: %2")
                              .arg(platform::URLText::stringWithoutUserInfo(path),
                                   platform::URLText::stringWithoutUserInfo(kSchemeSeparator + target).mid(kSchemeSeparator.size())));
    }
    return documents.empty() ? std::nullopt : std::optional<DocumentList>(std::move(documents));
}

std::optional<QStringList> DyXMLDocumentManager::pathNames(const QString& path, const QStringList& entities,
                                                           bool available) const
{
    QStringList names;
    for (const QString& entity : entities) {
        const QString key = keyForPath(path, entity);
        if (bool(registered(key)) == available)
            names.append(key);
    }
    return names.isEmpty() ? std::nullopt : std::optional<QStringList>(names);
}

std::optional<QStringList> DyXMLDocumentManager::availablePathNames(const QString& path, const QStringList& entities) const
{
    return pathNames(path, entities, true);
}

std::optional<QStringList> DyXMLDocumentManager::unavailablePathNames(const QString& path, const QStringList& entities) const
{
    return pathNames(path, entities, false);
}

void DyXMLDocumentManager::setName(const QString& name, const QString& oldPath)
{
    const QString location = keyForPath(name);
    if (location.isEmpty())
        return;
    for (const QString& key : keysOfCalendar(lookupKey(oldPath))) {
        const QString newKey = withRest(location, [&](const QString& rest) {
            return platform::PathText::stringByAppendingPathComponent(rest, platform::PathText::lastPathComponent(key));
        });
        std::optional<Entry> entry;
        {
            std::lock_guard lock(m_mutex);
            entry = m_documents.take(key);
            if (entry->document)
                m_documents.insert(newKey, *entry);
        }
        if (!entry->document)
            DY_ASSERT_FAILURE(QStringLiteral("no document found for key"));
        entry->document->setName(newKey);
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
    if (!converterNames().contains(className))
        converterNames().append(className);
}

std::shared_ptr<DyXMLDocumentConverter> DyXMLDocumentManager::newConverter(const QString& className)
{
    if (className.isEmpty())
        return nullptr;
    return platform::ClassRegistry<DyXMLDocumentConverter>::shared().create(className);
}

QStringList DyXMLDocumentManager::documentConverters()
{
    std::lock_guard lock(convertersMutex());
    return converterNames();
}

// The first registered converter class whose prototype answers yes.
static QString firstConverter(const std::function<bool(const DyXMLDocumentConverter&)>& answers)
{
    for (const QString& name : DyXMLDocumentManager::documentConverters()) {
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
