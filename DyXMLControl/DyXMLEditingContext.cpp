/*
 * Reads, filters, changes and saves the entity documents of a calendar. Each operation turns a
 * calendar and an entity name into a location, gets the document from the shared registry, and
 * works on its section, the element named like the entity. Fetches pass the section's items
 * through a qualifier or fetch specification, and lookups by value first narrow them with a cached
 * index per section and key. Inserting and deleting adjust those indexes in place and set the
 * document's change flag. That flag decides what a later commit handles, and saving writes the
 * flagged documents together into the calendar's package.
 */
#include "DyXMLControl/DyXMLEditingContext.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/ArrayDyXMLFetchSpecificationExtensions.h"
#include "DyXMLControl/ArrayDyXMLQualifierExtensions.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLElementEnumerator.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyXMLControl/DyXMLGlobalID.h"
#include "DyXMLControl/DyXMLKeyValueExtensions.h"
#include "DyXMLControl/DyXMLObjectList.h"
#include "DyXMLControl/DyXMLUserObject.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "platform/core/Assertion.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/URLText.h"

#include <QHash>

#include <algorithm>
#include <atomic>

namespace {

DyXMLDocumentManager& registry() { return DyXMLDocumentManager::sharedDocumentManager(); }

// A null object becomes the text "(null)", so log lines and assertion messages can be built
// without testing their arguments first.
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

// Bumped by storedValueChanged; items may call it from a loading thread.
std::atomic<quint64> storedValueChanges{0};

} // namespace

// The items of a section by their value for the key. Only the text values of
// domain objects are filed by value: an object says when it changes one
// (storedValueChanged). Every other item (a plain element, a value that is no
// text or none) is read again at each lookup.
struct DyXMLEditingContext::ValueIndex {
    using Items = std::vector<std::weak_ptr<DyXMLNode>>;

    // Weak, so that an index does not keep the section of a closed document alive; valueIndex
    // drops the indexes whose section has expired.
    std::weak_ptr<DyXMLElement> section;
    QString key;
    // The section's own change counter as it stood when the index was last built or adjusted. A
    // different number now means that items came or went without the index being told.
    quint64 childListChanges = 0;
    // The global value counter as it stood at the last build. Inserting and deleting leave it
    // alone, since they only adjust indexes for which it still matches.
    quint64 valueChanges = 0;
    QHash<QString, Items> byText;
    Items others;

    // Both counters must match. The value counter is shared by all sections, so one changed value
    // anywhere puts every index out of step, not just those of the object's own section.
    bool inStepWith(const DyXMLElement& element) const
    {
        return childListChanges == element.childListChanges() && valueChanges == storedValueChanges.load();
    }

    // A record binds to its object only when bind says so (as a fetch of
    // all items does); an unbound one is read at each lookup.
    void add(const DyXMLNodeRef& item, bool bind)
    {
        if (!item)
            return;
        const auto* record = dynamic_cast<const DyXMLGenericRecord*>(item.get());
        // A record without an object is not read here unless bind is set, because reading its
        // value could create the object as a side effect.
        if (record && (bind || record->userObjectRef())) {
            const QVariant value = DyXMLKeyValueExtensions::valueForKey(item.get(), key);
            // The binding is tested again after the read, since the read may have made it. A
            // record that still has no object must not be filed by value: nobody would report a
            // change of its value, and the index would go on offering it under the old text.
            if (record->userObjectRef() && value.metaType() == QMetaType::fromType<QString>()) {
                byText[value.toString()].push_back(item);
                return;
            }
        }
        others.push_back(item);
    }

    void build(const DyXMLElement& element)
    {
        byText.clear();
        others.clear();
        for (const DyXMLNodeRef& item : element.childNodes())
            add(item, true);
        // The counters are stored last, so the index counts as in step with the state at the end
        // of the build.
        childListChanges = element.childListChanges();
        valueChanges = storedValueChanges.load();
    }

    // Forgets the items equal to the object (those the section just dropped).
    void remove(const platform::Object* object)
    {
        // Also matches entries whose node no longer exists, so a removal clears out expired
        // entries on its way.
        auto dropped = [object](const std::weak_ptr<DyXMLNode>& entry) {
            const DyXMLNodeRef item = entry.lock();
            return !item || item->isEqual(object);
        };
        // Only the bucket of the object's present value is searched. That finds the entry because
        // the caller passes only indexes that were in step before the removal, so the value is
        // still the one it was filed under.
        const QVariant value = DyXMLKeyValueExtensions::valueForKey(object, key);
        if (value.metaType() == QMetaType::fromType<QString>())
            if (auto it = byText.find(value.toString()); it != byText.end()) {
                std::erase_if(*it, dropped);
                if (it->empty())
                    byText.erase(it);
            }
        // The unfiled items are searched in any case: the object's record may have been unbound
        // when it was added and so sit here although its value is a text.
        std::erase_if(others, dropped);
    }

    // Adds the items that still exist, in the order they were filed; expired entries are passed
    // over and stay in the index.
    void append(platform::ObjectList& list, const Items& items) const
    {
        for (const std::weak_ptr<DyXMLNode>& entry : items)
            if (DyXMLNodeRef item = entry.lock())
                list.push_back(std::move(item));
    }
};

DyXMLElementEnumerator::~DyXMLElementEnumerator() = default;

QString DyXMLEditingContext::className() const { return QStringLiteral("DyXMLEditingContext"); }

// The static is initialised once, even when several threads ask first at the same time, and
// installAsElementClass runs before any caller gets the context. That order matters because
// committing, indexing and deleting all look for DyXMLGenericRecord among the items and pass over
// other elements.
DyXMLEditingContext& DyXMLEditingContext::defaultEditingContext()
{
    static DyXMLEditingContext* shared = [] {
        DyXMLGenericRecord::installAsElementClass();
        return new DyXMLEditingContext; // kept until the process ends
    }();
    return *shared;
}

// Encoding is not supported: the call leaves a log line and writes nothing to the coder.
void DyXMLEditingContext::encodeObject(const platform::Object* object, const platform::Object* coder)
{
    platform::log(QStringLiteral("DyXMLEditingContext encodeObject:%1 withCoder:%2").arg(describe(object), describe(coder)));
}

// Decoding is not supported either; the caller gets a log line and a null object.
platform::ObjectRef DyXMLEditingContext::initObject(const platform::Object* object, const platform::Object* coder)
{
    platform::log(QStringLiteral("DyXMLEditingContext initObject:%1 withCoder:%2").arg(describe(object), describe(coder)));
    return nullptr;
}

// --- Locating documents

bool DyXMLEditingContext::hasDocumentsForPath(const DyDocumentLocation& calendar) const
{
    // Asks about registered documents only and opens none, though it may wait for one that is
    // being read ahead.
    return registry().hasDocumentsAt(calendar);
}

bool DyXMLEditingContext::hasDocumentForEntity(const DyDocumentLocation& calendar, const QString& entity) const
{
    // This is more than a look at the registry: documentAt reads, parses and registers a document
    // that is not there yet. Use hasDocumentsForPath to ask without loading.
    return !entity.isEmpty() && registry().documentAt(calendar.entity(entity)) != nullptr;
}

std::shared_ptr<DyXMLDocument> DyXMLEditingContext::documentFromPath(const DyDocumentLocation& calendar,
                                                                    const QString& entity)
{
    // The entity is not tested for being empty here; documentsFromPath and openItemsOf do that
    // before they come this way.
    return registry().documentAt(calendar.entity(entity));
}

// Entities that are empty or have no document are left out, so positions in the result need not
// match those in the argument: of three entities whose second has no document, two documents come
// back. When none is found the result is nothing, not an empty list.
std::optional<DyXMLEditingContext::DocumentList> DyXMLEditingContext::documentsFromPath(const DyDocumentLocation& calendar,
                                                                                       const QStringList& entities)
{
    DocumentList documents;
    for (const QString& entity : entities)
        if (auto document = entity.isEmpty() ? nullptr : documentFromPath(calendar, entity))
            documents.push_back(std::move(document));
    return documents.empty() ? std::nullopt : std::optional<DocumentList>(std::move(documents));
}

// --- Reading

std::optional<DyXMLNodeList> DyXMLEditingContext::itemsOf(const DyDocumentLocation& calendar, const QString& entity)
{
    const auto document = documentFromPath(calendar, entity);
    const auto section = document ? document->elementWithName(entity) : nullptr;
    // A missing document, a missing section and a section without children all give nothing, so
    // callers need only one test and never get an empty list from here.
    if (!section || !section->hasChildNodes())
        return std::nullopt;
    return section->childNodes();
}

std::optional<DyXMLNodeList> DyXMLEditingContext::openItemsOf(const DyDocumentLocation& calendar, const QString& entity,
                                                              bool forceLoad)
{
    // Without forceLoad a calendar with no registered document counts as closed and is not
    // touched. Once any one of its documents is registered, the others are read on demand, so a
    // plain fetch can still load a file.
    if (entity.isEmpty() || (!forceLoad && !hasDocumentsForPath(calendar)))
        return std::nullopt;
    return itemsOf(calendar, entity);
}

std::optional<DyXMLNodeList> DyXMLEditingContext::elementsForDocumentPath(const DyDocumentLocation& calendar,
                                                                          const QString& entity,
                                                                          const std::shared_ptr<DyXMLQualifier>& qualifier,
                                                                          bool forceLoad)
{
    const auto items = openItemsOf(calendar, entity, forceLoad);
    // Without a qualifier the items go back as they are, in document order.
    if (!items || !qualifier)
        return items;
    return keptNodes(ArrayDyXMLQualifierExtensions::filteredArrayUsingQualifier(DyXMLObjectList::objectsFromNodes(*items),
                                                                                qualifier));
}

std::optional<DyXMLNodeList> DyXMLEditingContext::loadElementsForDocumentPath(const DyDocumentLocation& calendar,
                                                                              const QString& entity)
{
    return elementsForDocumentPath(calendar, entity, nullptr, true);
}

// The entity comes from the specification itself; without a specification there is nothing to look
// for.
std::optional<DyXMLNodeList> DyXMLEditingContext::elementsForDocumentPath(
    const DyDocumentLocation& calendar, const std::shared_ptr<DyXMLFetchSpecification>& specification, bool forceLoad)
{
    if (!specification)
        return std::nullopt;
    const auto items = openItemsOf(calendar, specification->entityName(), forceLoad);
    if (!items)
        return std::nullopt;
    return keptNodes(ArrayDyXMLFetchSpecificationExtensions::filteredArrayUsingFetchSpecification(
        DyXMLObjectList::objectsFromNodes(*items), specification));
}

std::optional<DyXMLNodeList> DyXMLEditingContext::loadElementsForDocumentPath(
    const DyDocumentLocation& calendar, const std::shared_ptr<DyXMLFetchSpecification>& specification)
{
    return elementsForDocumentPath(calendar, specification, true);
}

// Gives the objects the fetch yields instead of nodes, and has no way to force loading: for a
// closed calendar the result is nothing.
std::optional<platform::ObjectList> DyXMLEditingContext::objectsInDocumentPath(
    const DyDocumentLocation& calendar, const std::shared_ptr<DyXMLFetchSpecification>& specification)
{
    if (!specification)
        return std::nullopt;
    const auto items = openItemsOf(calendar, specification->entityName(), false);
    if (!items)
        return std::nullopt;
    return ArrayDyXMLFetchSpecificationExtensions::filteredObjectsUsingFetchSpecification(
        DyXMLObjectList::objectsFromNodes(*items), specification);
}

// Uses the specification kept in the context; while none is set the result is nothing.
std::optional<platform::ObjectList> DyXMLEditingContext::fetchedObjectsInDocumentPath(const DyDocumentLocation& calendar)
{
    return objectsInDocumentPath(calendar, m_fetchSpecification);
}

// Finds the objects whose value for the key equals the text without testing every item. For key
// "uid" and text "a1" the candidates are the items filed under "a1" plus all unfiled ones, and the
// condition "uid = %@" with "a1" as its argument then decides. The index only narrows the choice,
// so it may offer too many items but must not miss one.
std::optional<platform::ObjectList> DyXMLEditingContext::objectsWithValueInDocumentPath(const DyDocumentLocation& calendar,
                                                                                       const QString& entity,
                                                                                       const QString& key,
                                                                                       const QString& text)
{
    if (entity.isEmpty() || !hasDocumentsForPath(calendar))
        return std::nullopt;
    const auto document = documentFromPath(calendar, entity);
    const auto section = document ? document->elementWithName(entity) : nullptr;
    if (!section || !section->hasChildNodes())
        return std::nullopt;
    const ValueIndex& index = valueIndex(section, key);
    platform::ObjectList candidates;
    if (const auto it = index.byText.constFind(text); it != index.byText.constEnd())
        index.append(candidates, *it);
    // Unfiled items have to be offered at each lookup, since the index does not know their values.
    // They come after the filed ones, so the candidates are not always in the section's order.
    index.append(candidates, index.others);
    // The candidates go through the same test as a fetch of all items.
    return ArrayDyXMLFetchSpecificationExtensions::filteredObjectsUsingFetchSpecification(
        candidates, DyXMLFetchSpecification::fetchSpecificationWithEntityName(
                        entity, DyXMLQualifier::qualifierWithFormat(QStringLiteral("%1 = %@").arg(key), text)));
}

// One counter serves all indexes, so a single call makes each of them rebuild at its next lookup.
// It has to be called for each changed text value that may be indexed, or lookups go on searching
// under the old one.
void DyXMLEditingContext::storedValueChanged() { ++storedValueChanges; }

// Finds or makes the index for a section and key, and rebuilds it if it is out of step. The
// section must not be null. The entries are held by pointer, so the returned reference survives
// growth of the list and ends only when a later call finds the section expired.
DyXMLEditingContext::ValueIndex& DyXMLEditingContext::valueIndex(const std::shared_ptr<DyXMLElement>& section,
                                                                 const QString& key)
{
    // Indexes of closed documents go with them.
    std::erase_if(m_valueIndexes, [](const std::shared_ptr<ValueIndex>& index) { return index->section.expired(); });
    auto it = std::find_if(m_valueIndexes.begin(), m_valueIndexes.end(), [&](const std::shared_ptr<ValueIndex>& index) {
        return index->section.lock() == section && index->key == key;
    });
    if (it == m_valueIndexes.end()) {
        auto index = std::make_shared<ValueIndex>();
        index->section = section;
        index->key = key;
        index->build(*section);
        m_valueIndexes.push_back(std::move(index));
        return *m_valueIndexes.back();
    }
    // Rebuilding reads the key's value of the whole section again, which is why insertObject and
    // deleteObject take care to keep indexes in step.
    if (!(*it)->inStepWith(*section))
        (*it)->build(*section);
    return **it;
}

// Picks the indexes that a change to the section may adjust instead of rebuild. It must be called
// before the change, because afterwards the section's counter has moved and none would match.
// Indexes already out of step are left for valueIndex to rebuild. A null section gives an empty
// list, so the callers' loops never touch it.
std::vector<DyXMLEditingContext::ValueIndex*> DyXMLEditingContext::indexesInStep(const DyXMLElement* section)
{
    std::vector<ValueIndex*> indexes;
    if (section)
        for (const std::shared_ptr<ValueIndex>& index : m_valueIndexes)
            if (index->section.lock().get() == section && index->inStepWith(*section))
                indexes.push_back(index.get());
    return indexes;
}

// Calls back for each item from the last to the first. The loop runs over its own copy of the
// list, so a callback may delete the item it is given without disturbing the walk.
void DyXMLEditingContext::enumerateObjectsInDocumentPath(const DyDocumentLocation& calendar, const QString& entity,
                                                         const ElementCallback& callback)
{
    if (!callback)
        return;
    const auto items = openItemsOf(calendar, entity, false);
    if (!items)
        return;
    for (auto it = items->rbegin(); it != items->rend(); ++it)
        callback(*it);
}

// Entities are taken in the order given, and the items of each backwards: with items 1 and 2 in
// the first entity and 3 in the second, the calls come as 2, 1, 3.
void DyXMLEditingContext::enumerateObjectsInDocumentPath(const DyDocumentLocation& calendar, const QStringList& entities,
                                                         const ElementCallback& callback)
{
    for (const QString& entity : entities)
        enumerateObjectsInDocumentPath(calendar, entity, callback);
}

void DyXMLEditingContext::enumerateObjectsInDocumentPath(const DyDocumentLocation& calendar, const QStringList& entities,
                                                         DyXMLElementEnumerator& delegate)
{
    enumerateObjectsInDocumentPath(calendar, entities,
                                   [&](const DyXMLNodeRef& element) { delegate.enumerateElement(element); });
}

// Gives one element per object, in the same order. An object that is no DyXMLUserObject or has no
// element is an assertion failure and is not skipped, so the result cannot silently be shorter
// than the input.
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

void DyXMLEditingContext::insertObject(const platform::ObjectRef& object, const DyDocumentLocation& calendar,
                                       const QString& entityName)
{
    if (entityName.isEmpty())
        return;
    const DyDocumentLocation location = calendar.entity(entityName);
    // Loads the document if needed. The lines below use it without a further test and so rely on
    // the assertion failure not returning.
    const auto document = registry().documentAt(location);
    if (!document)
        DY_ASSERT_FAILURE(QStringLiteral("%1: Can't insert <%2>. Entity <%3> not in editing content.")
                              .arg(location.displayText(), classNameOf(object.get()), entityName));
    // A node goes into the section as it is; a domain object is first wrapped in a record.
    DyXMLNodeRef node = std::dynamic_pointer_cast<DyXMLNode>(object);
    if (!node)
        node = DyXMLGenericRecord::recordWithUserObject(object);
    const auto section = document->elementWithName(entityName);
    // The indexes and the counter are taken before appending, as the loop below needs the state
    // from before the change to tell whether the node was accepted.
    const auto indexes = indexesInStep(section.get());
    const quint64 before = section ? section->childListChanges() : 0;
    document->appendChildToEntityNamed(node, entityName);
    for (ValueIndex* index : indexes) {
        // Appended, or refused by the document type.
        if (section->childListChanges() != before)
            index->add(node, false);
        // Moving the stored counter along keeps the index valid: if the section goes from 7 to 8,
        // the index has the new node and now says 8 too. Left at 7, it would be rebuilt from the
        // whole section at the next lookup.
        index->childListChanges = section->childListChanges();
    }
    registry().setChangedAt(true, location);
}

namespace {

// A node stands for itself; a domain object for the record bound to it.
DyXMLNodeRef itemStandingFor(const platform::ObjectRef& object)
{
    if (DyXMLNodeRef node = std::dynamic_pointer_cast<DyXMLNode>(object))
        return node;
    const auto* user = dynamic_cast<const DyXMLUserObject*>(object.get());
    const auto record = user ? std::dynamic_pointer_cast<DyXMLGenericRecord>(user->XMLElement()) : nullptr;
    // A record bound to another object, or to none, does not stand for this one; deleteObject then
    // falls back to the document's own removal.
    return record && record->userObjectRef() == object ? record : nullptr;
}

} // namespace

void DyXMLEditingContext::deleteObject(const platform::ObjectRef& object, const DyDocumentLocation& calendar,
                                       const QString& entityName)
{
    if (entityName.isEmpty())
        return;
    const DyDocumentLocation location = calendar.entity(entityName);
    const auto document = registry().documentAt(location);
    if (!document)
        DY_ASSERT_FAILURE(QStringLiteral(" Can't delete <%1>. Entity <%2> not in editing content.")
                              .arg(classNameOf(object.get()), entityName));
    const auto section = document->elementWithName(entityName);
    // Taken before the removal, while the indexes can still match. The item is removed by identity
    // only if the section is its parent and also lists it: a node can be listed in one section and
    // have its parent in another, as documentWithElements does with the elements of a calendar.
    const auto indexes = indexesInStep(section.get());
    // The item standing for the object (the object itself, or the record
    // bound to it) is taken out by identity: asking every item of a large
    // section whether it equals the object visits all of them.
    if (const DyXMLNodeRef item = itemStandingFor(object); item && section && item->parentNode() == section.get()
        && section->indexOfChildIdenticalTo(item) != DyXMLNode::NotFound)
        section->removeChildIdenticalTo(item.get());
    else
        document->removeChildFromEntityNamed(object.get(), entityName);
    // The removal has already moved the section's counter, so each index drops the object and
    // takes over the new number. With no section the list is empty and the section is not used.
    for (ValueIndex* index : indexes) {
        index->remove(object.get());
        index->childListChanges = section->childListChanges();
    }
    registry().setChangedAt(true, location);
}

// The object itself is not looked at: the call only marks the entity's document as changed, so
// that the next commit includes it.
void DyXMLEditingContext::updateObject(const platform::ObjectRef&, const DyDocumentLocation& calendar,
                                       const QString& entityName)
{
    if (entityName.isEmpty())
        return;
    const DyDocumentLocation location = calendar.entity(entityName);
    if (!registry().documentAt(location))
        DY_ASSERT_FAILURE(QStringLiteral(" Can't udpate <%1>. Not in editing content.").arg(entityName));
    registry().setChangedAt(true, location);
}

// A null calendar is an assertion failure only if there are entities to mark; with an empty list
// the call does nothing. Documents are not loaded for this, and the registry merely logs a change
// marked on one that is not registered.
void DyXMLEditingContext::setChanged(bool changed, const DyDocumentLocation& calendar, const QStringList& entities)
{
    if (calendar.isNull() && !entities.isEmpty())
        DY_ASSERT_FAILURE(QStringLiteral("url parameter can't be nil"));
    for (const QString& entity : entities)
        registry().setChangedAt(changed, calendar.entity(entity));
}

bool DyXMLEditingContext::hasChangesForPath(const DyDocumentLocation& calendar, const QStringList& entities) const
{
    for (const QString& entity : entities)
        if (registry().hasChangesAt(calendar.entity(entity)))
            return true;
    return false;
}

// Has no result to give: each call ends in the assertion failure.
std::shared_ptr<DyXMLGlobalID> DyXMLEditingContext::globalIDForObject(const platform::Object* object)
{
    DY_ASSERT_FAILURE(QStringLiteral("not implemented yet -(DyXMLGlobalID *)globalIDForObject:%1").arg(describe(object)));
}

// --- Committing and writing

bool DyXMLEditingContext::commitChangesInDocument(DyXMLDocument& document, const QString& entityName)
{
    // A document without the section has nothing to commit and counts as done.
    const auto section = document.elementWithName(entityName);
    if (!section)
        return true;
    // Only generic records take part; other nodes in the section are passed over.
    for (const DyXMLNodeRef& item : section->childEnumerator())
        if (auto* record = dynamic_cast<DyXMLGenericRecord*>(item.get()))
            record->commitChanges();
    return true;
}

// Commits the records of changed documents in memory and drops their change flags, but writes no
// file. As commitDocumentsForPathToFile skips documents without the flag, it will not write these
// until they are marked again.
bool DyXMLEditingContext::commitDocumentsForPath(const DyDocumentLocation& calendar, const QStringList& entities)
{
    for (const QString& entity : entities) {
        const DyDocumentLocation location = calendar.entity(entity);
        if (!registry().hasChangesAt(location))
            continue;
        if (const auto document = registry().documentAt(location))
            commitChangesInDocument(*document, entity);
        registry().setChangedAt(false, location);
    }
    return true;
}

// The changed documents go into the package in one step, the way the
// calendar model saves: the package is built beside the old one and swapped
// in whole, so that a save killed at any moment leaves the old package or the
// new one, never the documents of one save beside those of another.
bool DyXMLEditingContext::commitDocumentsForPathToFile(const DyDocumentLocation& calendar, const QStringList& entities,
                                                       QString* error)
{
    // Problems are collected and the loop goes on, so one entity that cannot be saved does not
    // hold back the others.
    QStringList failures;
    platform::FileWrapper::Children files;
    std::vector<DyDocumentLocation> committed;
    for (const QString& entity : entities) {
        const DyDocumentLocation location = calendar.entity(entity);
        if (!registry().hasChangesAt(location))
            continue;
        const QString where = location.displayText();
        // A location that is not a file is reported and keeps its change flag, as it never reaches
        // the list of committed ones.
        if (!location.isFile()) {
            failures.append(QStringLiteral("%1: writing to a document that is not a file is not supported").arg(where));
            continue;
        }
        const auto document = registry().documentAt(location);
        if (!document) {
            failures.append(QStringLiteral("%1: no document").arg(where));
            continue;
        }
        // The records must be committed before the document's text is taken, so that the file gets
        // their current values.
        commitChangesInDocument(*document, entity);
        files[platform::PathText::lastPathComponent(location.filePath())] =
            platform::FileWrapper::regularFileWithContents(document->description().toUtf8());
        committed.push_back(location);
    }
    // With nothing to write the package is left untouched, and the save succeeds unless a failure
    // was noted above.
    if (!files.empty()) {
        QString reason;
        const bool written =
            platform::FileWrapper::directoryWithFileWrappers(files)->writeToFile(calendar.filePath(), true, false, &reason);
        // All documents share the one write and so its outcome. If two were to be saved and the
        // write fails, both stay marked for the next attempt and one failure line names both
        // files.
        for (const DyDocumentLocation& location : committed)
            registry().setChangedAt(!written, location);
        if (!written) {
            QStringList names;
            for (const auto& [name, file] : files)
                names.append(name);
            failures.append(QStringLiteral("%1 (%2): %3").arg(calendar.displayText(), names.join(QStringLiteral(", ")), reason));
        }
    }
    for (const QString& failure : failures)
        platform::log(QStringLiteral("DyXMLEditingContext: not saved: %1").arg(failure));
    // Set on success too, then to an empty text, so a message from an earlier call does not
    // linger.
    if (error)
        *error = failures.join(QLatin1Char('\n'));
    return failures.isEmpty();
}

// Ends in the assertion failure for any URL. The user info is taken out of the URL first, so that
// a password in it does not reach the message.
bool DyXMLEditingContext::commitDocumentsForPathToURL(const DyDocumentLocation&, const QUrl& url, const QStringList&)
{
    DY_ASSERT_FAILURE(QStringLiteral("no implementation for - (BOOL)commitDocumentsForPath: toURL:%1 entities:")
                          .arg(platform::URLText::stringWithoutUserInfo(url)));
}

// Forgetting a document discards its unsaved changes, so callers must commit first if they want to
// keep them. Null locations are skipped.
void DyXMLEditingContext::closeDocumentsForPath(const DyDocumentLocation& calendar, const QStringList& entities)
{
    for (const QString& entity : entities)
        if (const DyDocumentLocation location = calendar.entity(entity); !location.isNull())
            registry().forgetDocumentAt(location);
}

// Loads the document if needed and gives its text as it stands; unlike saving, it does not commit
// the records first.
std::optional<QByteArray> DyXMLEditingContext::dataForDocumentPath(const DyDocumentLocation& calendar,
                                                                   const QString& entity)
{
    return dataOf(documentFromPath(calendar, entity));
}

// Takes the location of the document itself, not that of a calendar with an entity name.
std::optional<QByteArray> DyXMLEditingContext::dataForDocumentURL(const DyDocumentLocation& document)
{
    return dataOf(registry().documentAt(document));
}

// --- Stand-alone documents

QString DyXMLEditingContext::documentHeader()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE daybrookml PUBLIC \"-//NORWENT//DTD DAYBROOKML 1.0//EN\" "
                          "\"http://www.norwent.com/DTD/daybrookml_1.0.xml\">\n\n");
}

// Builds a document outside the registry, so nothing here marks changes or writes files. An empty
// entity name is an assertion failure, while missing elements are allowed and give a document with
// an empty section.
std::shared_ptr<DyXMLDocument> DyXMLEditingContext::documentWithElements(const std::optional<DyXMLNodeList>& elements,
                                                                         const QString& entityName)
{
    if (entityName.isEmpty())
        DY_ASSERT_FAILURE(QStringLiteral("entity name must be specified to add nodes to document"));
    // For the entity "events" the parsed text is the header followed by "<events/>", which gives
    // the section that the elements are then put into.
    auto document = DyXMLDocument::documentWithString(QStringLiteral("%1<%2/>\n").arg(documentHeader(), entityName));
    if (!elements)
        return document;
    document->setChildsForEntityNamed(*elements, entityName);
    // Elements of no document yet (new records) are placed in this one;
    // elements of a calendar stay where they are.
    const auto section = document->elementWithName(entityName);
    // Only elements without a parent are given this section as theirs. Changing the parent of a
    // calendar's element would make deleteObject no longer recognise it as an item of its own
    // section.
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

// Commits the objects' records before describing them, so that the text holds their current
// values. Objects without a record are passed over in the loop, but one without any element then
// fails in elementsForUserObjects.
QString DyXMLEditingContext::committedDescriptionForUserObjects(const platform::ObjectList& objects,
                                                                const QString& entityName) const
{
    for (const platform::ObjectRef& object : objects)
        if (const auto* user = dynamic_cast<const DyXMLUserObject*>(object.get()))
            if (const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(user->XMLElement()))
                record->commitChanges();
    return descriptionForElements(elementsForUserObjects(objects), entityName);
}
