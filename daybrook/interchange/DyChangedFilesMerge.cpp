/*
 * Merges in two phases, so that the caller can settle conflicts in between. The first compares
 * three versions of each changed entity file (its bytes now, the bytes the registry last knew, the
 * document held here) and only collects removals, additions and conflicts. The second, apply,
 * turns the choices into further removals and additions, edits the documents and makes the file's
 * bytes the new ancestor. The ancestor bytes kept with each entity link the phases: if the
 * registry has others by then, the entity is skipped.
 */
#include <daybrook/interchange/DyChangedFilesMerge.h>

#include <daybrook/interchange/DyMergeController.h>

#include <DyDOMModel/DyXMLDocument.h>
#include <DyXMLControl/DyXMLDocumentManager.h>
#include <DyXMLControl/DyXMLEditingContext.h>
#include <DyXMLControl/DyXMLGenericRecord.h>
#include <DyXMLControl/DyXMLURLReading.h>
#include <daybrook/model/CalendarEntities.h>
#include <daybrookLogic/Event.h>
#include <daybrookLogic/ObjectDyUniqueKeySupport.h>
#include <platform/core/Exception.h>
#include <platform/core/Log.h>

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QString kMergeReader = QStringLiteral("DyChangedFilesMerge");

DyXMLEditingContext& editingContext() { return DyXMLEditingContext::defaultEditingContext(); }
DyXMLDocumentManager& registry() { return DyXMLDocumentManager::sharedDocumentManager(); }

// The items of a file's bytes by key, with the document they were parsed
// into: an item's text is indented by its depth in its document, so the
// document is held while items are compared, and every item is compared at
// the depth the held documents have it.
struct ParsedItems {
    std::shared_ptr<DyXMLDocument> document;
    QHash<QString, DyXMLNodeRef> items;
};

// Nothing when the bytes do not parse.
std::optional<ParsedItems> itemsOfData(const QByteArray& data, const QString& entity, const QString& where)
{
    // Empty bytes are a file without items, not a failure: against an empty ancestor each item of
    // the file counts as added.
    if (data.isEmpty())
        return ParsedItems();
    try {
        if (auto document = DyXMLDocument::documentWithData(data)) {
            // The items are taken in a statement of their own, before the document is moved into
            // the result.
            auto items = DyMergeController::eventDictionary(DyMergeController::itemsOfEntity(document, entity));
            return ParsedItems{std::move(document), std::move(items)};
        }
    } catch (const platform::Exception& exception) {
        platform::log(QStringLiteral("%1: cannot read %2: %3").arg(kMergeReader, where, exception.reason()));
        return std::nullopt;
    }
    platform::log(QStringLiteral("%1: cannot read %2").arg(kMergeReader, where));
    return std::nullopt;
}

QString textOf(const DyXMLNodeRef& item) { return item ? item->description() : QString(); }

// The item, out of the document it was parsed into, ready for another.
DyXMLNodeRef detached(const DyXMLNodeRef& item)
{
    // The caller's own reference keeps the item alive when its parent lets go of it; an item
    // without a parent is returned as it is.
    if (DyXMLNode* parent = item->parentNode())
        parent->removeChildIdenticalTo(item.get());
    return item;
}

std::shared_ptr<Event> eventOf(const DyXMLNodeRef& item)
{
    // Null when the item is no generic record or has no Event bound to it.
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(item);
    return record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
}

} // namespace

QString DyChangedFilesMerge::className() const { return QStringLiteral("DyChangedFilesMerge"); }

std::shared_ptr<DyChangedFilesMerge> DyChangedFilesMerge::mergeForCalendar(const DyDocumentLocation& calendar)
{
    const DyDocumentLocation package = calendar.calendar();
    if (package.isNull() || !package.isFile() || !QFileInfo(package.filePath()).isDir())
        return nullptr;
    auto merge = std::make_shared<DyChangedFilesMerge>();
    merge->m_calendar = package;
    for (const QString& entity : CalendarEntities::all()) {
        const DyDocumentLocation location = package.entity(entity);
        // Without a document held here there is nothing to merge into, and a missing file must not
        // pass for one whose items were all deleted.
        if (!registry().registeredDocumentAt(location) || !QFileInfo::exists(location.filePath()))
            continue;
        const QByteArray ancestor = registry().sourceDataAt(location);
        const std::optional<QByteArray> file = DyXMLURLReading::dataWithContentsOfURL(location.url(), kMergeReader);
        if (!file || *file == ancestor)
            continue;
        merge->mergeEntity(entity, *file, ancestor);
    }
    // An entity is listed even when its items need no change, so that apply still takes the new
    // bytes as its ancestor.
    if (merge->m_entities.empty())
        return nullptr;
    return merge;
}

// Sorts the items of one entity into removals, additions and conflicts without moving any of them.
// False, with nothing recorded, when either version does not parse or no document is registered.
bool DyChangedFilesMerge::mergeEntity(const QString& entity, const QByteArray& fileData, const QByteArray& ancestorData)
{
    const DyDocumentLocation location = m_calendar.entity(entity);
    const auto theirFile = itemsOfData(fileData, entity, location.displayText());
    const auto ancestorFile = itemsOfData(ancestorData, entity, location.displayText());
    const auto document = registry().registeredDocumentAt(location);
    if (!theirFile || !ancestorFile || !document)
        return false;
    const QHash<QString, DyXMLNodeRef>& theirs = theirFile->items;
    const QHash<QString, DyXMLNodeRef>& ancestors = ancestorFile->items;
    // Mine as they would be written now.
    editingContext().commitChangesInDocument(*document, entity);
    const QHash<QString, DyXMLNodeRef> mine =
        DyMergeController::eventDictionary(DyMergeController::itemsOfEntity(document, entity));

    EntityMerge merge{entity, fileData, ancestorData, {}, {}};
    // With the ancestor "a" and theirs "b": mine "a" is replaced by theirs, mine "b" needs
    // nothing, mine "c" is a conflict. Theirs still "a" leaves mine alone, whatever it is.
    for (auto their = theirs.constBegin(); their != theirs.constEnd(); ++their) {
        const QString theirText = textOf(their.value());
        const DyXMLNodeRef ancestor = ancestors.value(their.key());
        const QString ancestorText = textOf(ancestor);
        const DyXMLNodeRef my = mine.value(their.key());
        if (!my) {
            // Theirs is new, or changed after this side deleted it: kept.
            if (!ancestor || theirText != ancestorText)
                merge.additions.push_back(their.value());
            continue;
        }
        const QString myText = textOf(my);
        if (myText == theirText || (ancestor && theirText == ancestorText))
            continue;
        if (ancestor && myText == ancestorText) {
            merge.removals.push_back(my);
            merge.additions.push_back(their.value());
            continue;
        }
        m_conflicts.push_back({entity, my, their.value()});
    }
    // Deleted by them and left as it was here.
    for (auto my = mine.constBegin(); my != mine.constEnd(); ++my)
        if (!theirs.contains(my.key()))
            if (const DyXMLNodeRef ancestor = ancestors.value(my.key()); ancestor && textOf(my.value()) == textOf(ancestor))
                merge.removals.push_back(my.value());
    m_entities.push_back(std::move(merge));
    return true;
}

void DyChangedFilesMerge::apply()
{
    // A second call does nothing, so choices must be set before the first.
    if (std::exchange(m_applied, true))
        return;
    for (const Conflict& conflict : m_conflicts) {
        // The search finds an entry, since mergeEntity adds one for the entity whenever it has
        // recorded conflicts.
        auto entity = std::find_if(m_entities.begin(), m_entities.end(),
                                   [&](const EntityMerge& merge) { return merge.entity == conflict.entity; });
        if (conflict.choice == Choice::KeepTheirs)
            entity->removals.push_back(conflict.mine);
        if (conflict.choice == Choice::KeepBoth)
            if (const auto event = eventOf(conflict.theirs)) {
                // Both items have the same key, so theirs needs a new uid to stand beside mine.
                // The commit carries it from the event into the record before the record is
                // inserted.
                event->setUid(ObjectDyUniqueKeySupport::uidString());
                std::dynamic_pointer_cast<DyXMLGenericRecord>(conflict.theirs)->commitChanges();
            }
        if (conflict.choice != Choice::KeepMine)
            entity->additions.push_back(conflict.theirs);
    }
    for (const EntityMerge& merge : m_entities) {
        const DyDocumentLocation location = m_calendar.entity(merge.entity);
        // The lists were made against the older ancestor and no longer fit once another merge has
        // moved it.
        if (registry().sourceDataAt(location) != merge.ancestorData) {
            platform::log(QStringLiteral("%1: %2 was merged meanwhile; left as it is").arg(kMergeReader, location.displayText()));
            continue;
        }
        // Read before the edits and put back after them, so that taking their items does not
        // itself mark the document as changed, while unsaved changes made here stay marked.
        const bool changed = registry().hasChangesAt(location);
        // Removals come first: a replaced item is in both lists under one key, and the old one
        // must be gone before the new one arrives.
        for (const DyXMLNodeRef& item : merge.removals)
            editingContext().deleteObject(item, m_calendar, merge.entity);
        for (const DyXMLNodeRef& item : merge.additions)
            editingContext().insertObject(detached(item), m_calendar, merge.entity);
        if (!merge.additions.empty() || !merge.removals.empty())
            platform::log(QStringLiteral("%1: %2 took %3 items and dropped %4 from the file someone else saved")
                              .arg(kMergeReader, location.displayText())
                              .arg(merge.additions.size())
                              .arg(merge.removals.size()));
        registry().setChangedAt(changed, location);
        // From here on these bytes are the ancestor, so a later merge passes over the file until
        // it changes again.
        registry().setSourceDataAt(location, merge.fileData);
    }
}

// A summary of nothing but white space counts as none. An item without an event gives a null
// string.
QString DyChangedFilesMerge::titleOfItem(const DyXMLNodeRef& item)
{
    if (const auto event = eventOf(item)) {
        if (event->summary() && !event->summary()->string().trimmed().isEmpty())
            return event->summary()->string().trimmed();
        return event->uid();
    }
    return QString();
}
