#include "DyXMLControl/DyXMLEditingContext.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/ArrayDyXMLFetchSpecificationExtensions.h"
#include "DyXMLControl/ArrayDyXMLQualifierExtensions.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLElementEnumerator.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyXMLControl/DyXMLGlobalID.h"
#include "DyXMLControl/DyXMLObjectList.h"
#include "DyXMLControl/DyXMLUserObject.h"
#include "DyXMLControl/URLDyFileURLExtension.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "DyXMLParser/URLDyXMLURLExtensions.h"
#include "platform/core/Assertion.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/Resources.h"
#include "platform/core/URLText.h"

#include <QFileInfo>

namespace {

DyXMLDocumentManager& registry() { return DyXMLDocumentManager::sharedDocumentManager(); }

QString describe(const platform::Object* object) { return object ? object->description() : QStringLiteral("(null)"); }
QString classNameOf(const platform::Object* object) { return object ? object->className() : QStringLiteral("(null)"); }

// The document's text as UTF-8; nothing without a document.
std::optional<QByteArray> dataOf(const std::shared_ptr<DyXMLDocument>& document)
{
    return document ? std::optional<QByteArray>(document->description().toUtf8()) : std::nullopt;
}

// The nodes a filter kept; nothing when it kept none.
std::optional<DyXMLNodeList> keptNodes(const std::optional<platform::ObjectList>& kept)
{
    return kept ? std::optional<DyXMLNodeList>(DyXMLObjectList::nodesFromObjects(*kept)) : std::nullopt;
}

} // namespace

DyXMLElementEnumerator::~DyXMLElementEnumerator() = default;

QString DyXMLEditingContext::className() const { return QStringLiteral("DyXMLEditingContext"); }

DyXMLEditingContext& DyXMLEditingContext::defaultEditingContext()
{
    static DyXMLEditingContext* shared = [] {
        DyXMLGenericRecord::installAsElementClass();
        return new DyXMLEditingContext; // kept until the process ends
    }();
    return *shared;
}

void DyXMLEditingContext::encodeObject(const platform::Object* object, const platform::Object* coder)
{
    platform::log(QStringLiteral("DyXMLEditingContext encodeObject:%1 withCoder:%2").arg(describe(object), describe(coder)));
}

platform::ObjectRef DyXMLEditingContext::initObject(const platform::Object* object, const platform::Object* coder)
{
    platform::log(QStringLiteral("DyXMLEditingContext initObject:%1 withCoder:%2").arg(describe(object), describe(coder)));
    return nullptr;
}

// --- Locating documents

QUrl DyXMLEditingContext::URLForDocumentPath(const QString& text)
{
    return URLDyFileURLExtension::checkedURLWithString(StringDyXMLURLStringExtensions::workaroundFileURLPath(text));
}

QUrl DyXMLEditingContext::URLForURL(const QUrl& url) { return URLDyXMLURLExtensions::workaroundFileURL(url); }

QUrl DyXMLEditingContext::URLForDocumentPath(const QString& path, const QString& entity)
{
    return URLForURL(URLForDocumentPath(path), entity);
}

QUrl DyXMLEditingContext::URLForURL(const QUrl& url, const QString& entity)
{
    const QUrl repaired = URLForURL(url);
    if (!repaired.isValid() || repaired.isEmpty() || entity.isEmpty())
        return QUrl();
    const QString file = entity + QStringLiteral(".xml");
    if (repaired.isLocalFile())
        return URLDyFileURLExtension::fileURLWithResolvedPath(
            platform::PathText::stringByAppendingPathComponent(repaired.toLocalFile(), file));
    // The port and user of a remote calendar stay; query and fragment do not.
    QUrl result = repaired;
    const QString path = repaired.path().isEmpty() ? QStringLiteral("/") : repaired.path();
    result.setPath(platform::PathText::stringByAppendingPathComponent(path, file));
    result.setQuery(QString());
    result.setFragment(QString());
    return result;
}

QString DyXMLEditingContext::searchPath(const QString& path)
{
    const QUrl url = URLDyFileURLExtension::checkedURLWithString(path);
    if (url.isValid() && !url.isLocalFile())
        return URLDyFileURLExtension::absoluteString(url);
    const QString local = url.toLocalFile();
    if (path.isEmpty() || QFileInfo::exists(local))
        return path;
    const QString last = platform::PathText::lastPathComponent(local);
    const QString resource = platform::Resources::pathForResource(platform::PathText::stringByDeletingPathExtension(last),
                                                                  platform::PathText::pathExtension(last));
    if (resource.isNull())
        return path;
    // ":/daybrook/Name.calendar" is read through the URL "qrc:///daybrook/Name.calendar".
    const QString found = QStringLiteral("qrc://") + resource.mid(1);
    platform::log(QStringLiteral("found: %1").arg(found));
    return found;
}

bool DyXMLEditingContext::hasDocumentsForPath(const QString& path) const
{
    return !path.isEmpty() && registry().hasDocumentsForPath(path);
}

std::shared_ptr<DyXMLDocument> DyXMLEditingContext::documentFromPath(const QString& path, const QString& entity)
{
    if (path.isEmpty() || entity.isEmpty())
        return nullptr;
    return registry().documentFromURL(URLForDocumentPath(path, entity));
}

std::shared_ptr<DyXMLDocument> DyXMLEditingContext::documentFromURL(const QUrl& url, const QString& entity)
{
    if (!url.isValid() || url.isEmpty() || entity.isEmpty())
        return nullptr;
    return registry().documentFromURL(URLForURL(url, entity));
}

std::optional<DyXMLEditingContext::DocumentList> DyXMLEditingContext::documentsFromURL(const QUrl& url,
                                                                                      const QStringList& entities)
{
    DocumentList documents;
    for (const QString& entity : entities)
        if (auto document = documentFromURL(url, entity))
            documents.push_back(std::move(document));
    return documents.empty() ? std::nullopt : std::optional<DocumentList>(std::move(documents));
}

// --- Reading

std::optional<DyXMLNodeList> DyXMLEditingContext::itemsOf(const QString& path, const QString& entity)
{
    const auto document = documentFromPath(path, entity);
    const auto section = document ? document->elementWithName(entity) : nullptr;
    if (!section || !section->hasChildNodes())
        return std::nullopt;
    return section->childNodes();
}

std::optional<DyXMLNodeList> DyXMLEditingContext::openItemsOf(const QString& path, const QString& entity, bool forceLoad)
{
    if (entity.isEmpty() || (!forceLoad && !hasDocumentsForPath(path)))
        return std::nullopt;
    return itemsOf(path, entity);
}

std::optional<DyXMLNodeList> DyXMLEditingContext::elementsForDocumentPath(const QString& path, const QString& entity,
                                                                          const std::shared_ptr<DyXMLQualifier>& qualifier,
                                                                          bool forceLoad)
{
    const auto items = openItemsOf(searchPath(path), entity, forceLoad);
    if (!items || !qualifier)
        return items;
    return keptNodes(ArrayDyXMLQualifierExtensions::filteredArrayUsingQualifier(DyXMLObjectList::objectsFromNodes(*items),
                                                                                qualifier));
}

std::optional<DyXMLNodeList> DyXMLEditingContext::elementsForDocumentPath(const QString& path, const QString& entity,
                                                                          const std::shared_ptr<DyXMLQualifier>& qualifier)
{
    return elementsForDocumentPath(path, entity, qualifier, false);
}

std::optional<DyXMLNodeList> DyXMLEditingContext::elementsForDocumentPath(const QString& path, const QString& entity)
{
    return elementsForDocumentPath(path, entity, nullptr, false);
}

std::optional<DyXMLNodeList> DyXMLEditingContext::loadElementsForDocumentPath(const QString& path, const QString& entity)
{
    return elementsForDocumentPath(path, entity, nullptr, true);
}

std::optional<DyXMLNodeList> DyXMLEditingContext::elementsForDocumentPath(
    const QString& path, const std::shared_ptr<DyXMLFetchSpecification>& specification, bool forceLoad)
{
    if (!specification)
        return std::nullopt;
    const auto items = openItemsOf(searchPath(path), specification->entityName(), forceLoad);
    if (!items)
        return std::nullopt;
    return keptNodes(ArrayDyXMLFetchSpecificationExtensions::filteredArrayUsingFetchSpecification(
        DyXMLObjectList::objectsFromNodes(*items), specification));
}

std::optional<DyXMLNodeList> DyXMLEditingContext::loadElementsForDocumentPath(
    const QString& path, const std::shared_ptr<DyXMLFetchSpecification>& specification)
{
    return elementsForDocumentPath(path, specification, true);
}

std::optional<platform::ObjectList> DyXMLEditingContext::objectsInDocumentPath(
    const QString& path, const std::shared_ptr<DyXMLFetchSpecification>& specification)
{
    if (!specification)
        return std::nullopt;
    const auto items = openItemsOf(path, specification->entityName(), false);
    if (!items)
        return std::nullopt;
    return ArrayDyXMLFetchSpecificationExtensions::filteredObjectsUsingFetchSpecification(
        DyXMLObjectList::objectsFromNodes(*items), specification);
}

std::optional<platform::ObjectList> DyXMLEditingContext::fetchedObjectsInDocumentPath(const QString& path)
{
    return objectsInDocumentPath(path, m_fetchSpecification);
}

void DyXMLEditingContext::enumerateObjectsInDocumentPath(const QString& path, const QString& entity,
                                                         const ElementCallback& callback)
{
    if (!callback)
        return;
    const auto items = openItemsOf(path, entity, false);
    if (!items)
        return;
    for (auto it = items->rbegin(); it != items->rend(); ++it)
        callback(*it);
}

void DyXMLEditingContext::enumerateObjectsInDocumentPath(const QString& path, const QStringList& entities,
                                                         const ElementCallback& callback)
{
    for (const QString& entity : entities)
        enumerateObjectsInDocumentPath(path, entity, callback);
}

void DyXMLEditingContext::enumerateObjectsInDocumentPath(const QString& path, const QString& entity,
                                                         DyXMLElementEnumerator& delegate)
{
    enumerateObjectsInDocumentPath(path, entity, [&](const DyXMLNodeRef& element) { delegate.enumerateElement(element); });
}

void DyXMLEditingContext::enumerateObjectsInDocumentPath(const QString& path, const QStringList& entities,
                                                         DyXMLElementEnumerator& delegate)
{
    enumerateObjectsInDocumentPath(path, entities, [&](const DyXMLNodeRef& element) { delegate.enumerateElement(element); });
}

DyXMLNodeList DyXMLEditingContext::elementsForUserObjects(const platform::ObjectList& objects) const
{
    DyXMLNodeList elements;
    elements.reserve(objects.size());
    for (const platform::ObjectRef& object : objects) {
        const auto* user = dynamic_cast<const DyXMLUserObject*>(object.get());
        std::shared_ptr<DyXMLElement> element = user ? user->XMLElement() : nullptr;
        if (!element)
            DY_ASSERT_FAILURE(QStringLiteral("xmlElement of _userObject can't be nil"));
        elements.push_back(std::move(element));
    }
    return elements;
}

// --- Changing

void DyXMLEditingContext::insertObject(const platform::ObjectRef& object, const QString& path, const QString& entityName)
{
    if (entityName.isEmpty())
        return;
    const QUrl url = URLForDocumentPath(path, entityName);
    const auto document = registry().documentFromURL(url);
    if (!document)
        DY_ASSERT_FAILURE(QStringLiteral("%1: Can't insert <%2>. Entity <%3> not in editing content.")
                              .arg(platform::URLText::stringWithoutUserInfo(url), classNameOf(object.get()), entityName));
    DyXMLNodeRef node = std::dynamic_pointer_cast<DyXMLNode>(object);
    if (!node)
        node = DyXMLGenericRecord::recordWithUserObject(object);
    document->appendChildToEntityNamed(node, entityName);
    registry().setChanged(true, url);
}

void DyXMLEditingContext::deleteObject(const platform::ObjectRef& object, const QString& path, const QString& entityName)
{
    if (entityName.isEmpty())
        return;
    const QUrl url = URLForDocumentPath(path, entityName);
    const auto document = registry().documentFromURL(url);
    if (!document)
        DY_ASSERT_FAILURE(QStringLiteral(" Can't delete <%1>. Entity <%2> not in editing content.")
                              .arg(classNameOf(object.get()), entityName));
    document->removeChildFromEntityNamed(object.get(), entityName);
    registry().setChanged(true, url);
}

void DyXMLEditingContext::updateObject(const platform::ObjectRef&, const QString& path, const QString& entityName)
{
    if (entityName.isEmpty())
        return;
    const QUrl url = URLForDocumentPath(path, entityName);
    if (!registry().documentFromURL(url))
        DY_ASSERT_FAILURE(QStringLiteral(" Can't udpate <%1>. Not in editing content.").arg(entityName));
    registry().setChanged(true, url);
}

void DyXMLEditingContext::setChanged(bool changed, const QString& path, const QStringList& entities)
{
    for (const QString& entity : entities)
        registry().setChanged(changed, URLForDocumentPath(path, entity));
}

bool DyXMLEditingContext::hasChangesForPath(const QString& path, const QStringList& entities) const
{
    for (const QString& entity : entities)
        if (registry().hasChangesForURL(URLForDocumentPath(path, entity)))
            return true;
    return false;
}

std::shared_ptr<DyXMLGlobalID> DyXMLEditingContext::globalIDForObject(const platform::Object* object)
{
    DY_ASSERT_FAILURE(QStringLiteral("not implemented yet -(DyXMLGlobalID *)globalIDForObject:%1").arg(describe(object)));
}

// --- Committing and writing

bool DyXMLEditingContext::commitChangesInDocument(DyXMLDocument& document, const QString& entityName)
{
    const auto section = document.elementWithName(entityName);
    if (!section)
        return true;
    for (const DyXMLNodeRef& item : section->childEnumerator())
        if (auto* record = dynamic_cast<DyXMLGenericRecord*>(item.get()))
            record->commitChanges();
    return true;
}

bool DyXMLEditingContext::commitDocumentsForPath(const QString& path, const QStringList& entities)
{
    for (const QString& entity : entities) {
        const QUrl url = URLForDocumentPath(path, entity);
        if (!registry().hasChangesForURL(url))
            continue;
        if (const auto document = registry().documentFromURL(url))
            commitChangesInDocument(*document, entity);
        registry().setChanged(false, url);
    }
    return true;
}

bool DyXMLEditingContext::commitDocumentsForPathToFile(const QString& path, const QString&, const QStringList& entities,
                                                       QString* error)
{
    QStringList failures;
    for (const QString& entity : entities) {
        const QUrl url = URLForDocumentPath(path, entity);
        if (!registry().hasChangesForURL(url))
            continue;
        const QString where = platform::URLText::stringWithoutUserInfo(url);
        if (!url.isLocalFile()) {
            failures.append(QStringLiteral("%1: writing to a document that is not a file is not supported").arg(where));
            continue;
        }
        const auto document = registry().documentFromURL(url);
        if (!document) {
            failures.append(QStringLiteral("%1: no document").arg(where));
            continue;
        }
        commitChangesInDocument(*document, entity);
        QString reason;
        const bool written = platform::AtomicFile::writeStringAtomically(url.toLocalFile(), document->description(), &reason);
        registry().setChanged(!written, url);
        if (!written)
            failures.append(QStringLiteral("%1: %2").arg(where, reason));
    }
    for (const QString& failure : failures)
        platform::log(QStringLiteral("DyXMLEditingContext: not saved: %1").arg(failure));
    if (error)
        *error = failures.join(QLatin1Char('\n'));
    return failures.isEmpty();
}

bool DyXMLEditingContext::commitDocumentsForPathToURL(const QString&, const QUrl& url, const QStringList&)
{
    DY_ASSERT_FAILURE(QStringLiteral("no implementation for - (BOOL)commitDocumentsForPath: toURL:%1 entities:")
                          .arg(platform::URLText::stringWithoutUserInfo(url)));
}

void DyXMLEditingContext::closeDocumentsForPath(const QString& path, const QStringList& entities)
{
    for (const QString& entity : entities) {
        const QUrl url = URLForDocumentPath(path, entity);
        if (url.isValid())
            registry().forgetDocumentFromURL(url);
    }
}

std::optional<QByteArray> DyXMLEditingContext::dataForDocumentPath(const QString& path, const QString& entity)
{
    return dataOf(documentFromPath(path, entity));
}

std::optional<QByteArray> DyXMLEditingContext::dataForDocumentURL(const QUrl& url, const QString& entity)
{
    return dataOf(documentFromURL(url, entity));
}

std::optional<QByteArray> DyXMLEditingContext::dataForDocumentURL(const QUrl& url)
{
    return dataOf(registry().documentFromURL(URLForURL(url)));
}

// --- Stand-alone documents

QString DyXMLEditingContext::documentHeader()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE daybrookml PUBLIC \"-//NORWENT//DTD DAYBROOKML 1.0//EN\" "
                          "\"http://www.norwent.com/DTD/daybrookml_1.0.xml\">\n\n");
}

std::shared_ptr<DyXMLDocument> DyXMLEditingContext::documentWithElements(const std::optional<DyXMLNodeList>& elements,
                                                                         const QString& entityName)
{
    if (entityName.isEmpty())
        DY_ASSERT_FAILURE(QStringLiteral("entity name must be specified to add nodes to document"));
    auto document = DyXMLDocument::documentWithString(QStringLiteral("%1<%2/>\n").arg(documentHeader(), entityName));
    if (!elements)
        return document;
    document->setChildsForEntityNamed(*elements, entityName);
    // Elements of no document yet (new records) are placed in this one;
    // elements of a calendar stay where they are.
    const auto section = document->elementWithName(entityName);
    for (const DyXMLNodeRef& element : *elements)
        if (element && !element->parentNode())
            element->setParentNode(section.get());
    return document;
}

QString DyXMLEditingContext::descriptionForElements(const std::optional<DyXMLNodeList>& elements, const QString& entityName)
{
    return documentWithElements(elements, entityName)->description();
}

QByteArray DyXMLEditingContext::dataForElements(const std::optional<DyXMLNodeList>& elements, const QString& entityName)
{
    return descriptionForElements(elements, entityName).toUtf8();
}
