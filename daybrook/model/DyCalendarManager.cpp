/*
 * Keeps the registry of loaded calendars and of the documents showing them, as two lists that
 * mirror each other: one record per calendar with its documents, and one per document with its
 * calendars. registerCalendar fills both sides and detachCalendar undoes both, so a change to one
 * side needs its counterpart. Releasing a document detaches its calendars first and then drops the
 * records nobody uses. Lookups scan the lists in order, by identifier, name or location, and a
 * cache keyed by document path shortens the location lookups; it has to lose its entries together
 * with the records.
 */
#include "daybrook/model/DyCalendarManager.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLUserObject.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/model/CalendarEntities.h"
#include "daybrook/model/DyTemplateDocument.h"
#include "platform/core/PathText.h"
#include "platform/core/URLText.h"

#include <algorithm>


QString DyCalendarManager::className() const { return QStringLiteral("DyCalendarManager"); }

// The loader receives a reference to a manager still under construction, so its constructor may
// keep the reference but must not use members that are not initialised yet.
DyCalendarManager::DyCalendarManager() : m_loader(std::make_unique<DyCalendarLoader>(*this)) {}

// Destroying m_loader stops and waits for the loader's worker. The unique_ptr needs the loader's
// complete type at this point.
DyCalendarManager::~DyCalendarManager() = default;

DyCalendarManager& DyCalendarManager::sharedCalendarManager()
{
    // C++ runs this initialisation once even if several threads arrive together. As the object is
    // never deleted, its destructor does not stop the loader's worker at exit.
    static auto* manager = new DyCalendarManager; // kept until the process ends
    return *manager;
}

void DyCalendarManager::reset()
{
    // All three are emptied together: a path left in the cache would still yield a calendar that
    // no record knows. The loader is not touched.
    m_calendars.clear();
    m_documents.clear();
    m_pathCache.clear();
}

void DyCalendarManager::registerCalendar(const DyCalendarRef& calendar, const DyCalendarDocumentRef& document)
{
    if (!calendar || !document)
        return;
    // Both records are looked up before anything is added, so a missing one is created and an
    // existing one extended, and a repeated registration adds no second record.
    auto documentRecord = documentCalendarsForDocument(document);
    auto calendarRecord = calendarDocumentsForCalendar(calendar);
    if (!calendarRecord) {
        calendarRecord = DyCalendarDocuments::calendarWithDocument(calendar, document);
        m_calendars.push_back(calendarRecord);
    } else {
        calendarRecord->addDocument(document);
    }
    // The registered object may differ from the one passed in. If A with identifier "x" is already
    // known and B with the same "x" arrives for a second document, A's record gains that document
    // and the document lists A; B is not stored. This keeps both sides pointing at the same
    // object.
    const DyCalendarRef registered = calendarRecord->calendar();
    if (!documentRecord)
        m_documents.push_back(DyDocumentCalendars::documentWithCalendar(document, registered));
    else
        documentRecord->addCalendar(registered);
}

void DyCalendarManager::detachCalendar(const DyCalendarRef& calendar, const DyCalendarDocumentRef& document)
{
    if (!calendar || !document)
        return;
    // Calendars are matched by location here, not by object or identifier, so each record at this
    // location lets go of the document. The record itself stays, even without documents, until
    // cleanupUnusedCalendars runs.
    const DyDocumentLocation location = calendar->location();
    for (const auto& record : m_calendars)
        if (record->calendar()->location() == location)
            record->removeDocument(document);
    if (const auto documentRecord = documentCalendarsForDocument(document))
        documentRecord->removeCalendar(calendar);
}

void DyCalendarManager::releaseCalendarsForDocument(const DyCalendarDocumentRef& document)
{
    const auto record = documentCalendarsForDocument(document);
    if (!record)
        return;
    // value_or yields a separate list, which the loop needs because detachCalendar removes
    // calendars from the record while it runs.
    const DyCalendarList shown = record->calendars().value_or(DyCalendarList());
    for (const auto& calendar : shown)
        detachCalendar(calendar, document);
    // The find cannot miss: the record came from m_documents, and detaching leaves that list
    // alone. Erasing end() would be undefined.
    m_documents.erase(std::find(m_documents.begin(), m_documents.end(), record));
    // Has to follow the detaching, so that usage is judged without this document.
    cleanupUnusedCalendars();
}

void DyCalendarManager::cleanupUnusedCalendars()
{
    // The template document's calendar is kept even when no document uses it.
    const QString templateText = DyDocumentLocation::absoluteString(DyTemplateDocument::url());
    CalendarRecords kept;
    for (const auto& record : m_calendars) {
        const DyDocumentLocation location = record->calendar()->location();
        if (record->isInUse() || location.key() == templateText) {
            kept.push_back(record);
            continue;
        }
        // The calendar's XML documents are closed while its location is still at hand from the
        // record.
        DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(location, CalendarEntities::all());
        // It may be cached under its local copy's path too.
        m_pathCache.removeIf([&](const auto& entry) { return entry.value() == record->calendar(); });
    }
    // Replaced only after the loop, which is still walking the old list until then.
    m_calendars = std::move(kept);
}

std::shared_ptr<DyDocumentCalendars> DyCalendarManager::documentCalendarsForDocument(const DyCalendarDocumentRef& document) const
{
    for (const auto& record : m_documents)
        if (record->document() == document)
            return record;
    // A null document also ends here, since registerCalendar never stores one.
    return nullptr;
}

std::shared_ptr<DyCalendarDocuments> DyCalendarManager::calendarDocumentsForCalendar(const DyCalendarRef& calendar) const
{
    if (!calendar)
        return nullptr;
    // Either the same object or an equal identifier counts as a match. An empty identifier is left
    // out of the comparison, otherwise all calendars without one would share a single record.
    const QString uid = calendar->uniqueID();
    for (const auto& record : m_calendars)
        if (record->calendar() == calendar || (!uid.isEmpty() && record->calendar()->uniqueID() == uid))
            return record;
    return nullptr;
}

DyCalendarRef DyCalendarManager::cachedCalendarForCalendar(const DyCalendarRef& calendar) const
{
    // Identifier and location must both agree: a registered calendar with the same identifier at
    // another location does not count as cached. A null calendar gives null before its location is
    // read.
    const DyCalendarRef registered = calendar ? calendarForIdentifier(calendar->uniqueID()) : nullptr;
    return registered && registered->location() == calendar->location() ? registered : nullptr;
}

DyCalendarRef DyCalendarManager::calendarForIdentifier(const QString& uid) const
{
    // Without this test an empty identifier would match the first calendar that has none.
    if (uid.isEmpty())
        return nullptr;
    for (const auto& record : m_calendars)
        if (record->calendar()->uniqueID() == uid)
            return record->calendar();
    return nullptr;
}

// Identifiers first over all calendars, then stored names, then labels: a
// calendar is never shadowed by another one that merely has its id as name.
DyCalendarRef DyCalendarManager::calendarWithName(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    if (const DyCalendarRef calendar = calendarForIdentifier(name))
        return calendar;
    for (const auto& record : m_calendars) {
        const DyXMLNodeRef& node = record->calendar()->category();
        if (node && node->attributeValueForName(QStringLiteral("name")) == name)
            return record->calendar();
    }
    // A loop of its own, so that a stored name on a later record beats a label on an earlier one:
    // if the first calendar is labelled "Work" and the second has the stored name "Work", the
    // second is returned.
    for (const auto& record : m_calendars)
        if (record->calendar()->localizedName() == name)
            return record->calendar();
    return nullptr;
}

DyDocumentLocation DyCalendarManager::pathForCalendarWithName(const QString& name) const
{
    const DyCalendarRef calendar = calendarWithName(name);
    return calendar ? calendar->location() : DyDocumentLocation();
}

DyCalendarRef DyCalendarManager::calendarForDocument(const DyCalendarDocumentRef& document)
{
    return document ? calendarForDocumentPath(document->documentLocation()) : nullptr;
}

DyCalendarRef DyCalendarManager::calendarForDocumentPath(const DyDocumentLocation& path)
{
    if (path.isNull())
        return nullptr;
    // The cache is asked first, so a cached path wins over the first calendar of a document with
    // that location. A missing key yields a null reference and the search goes on.
    if (const DyCalendarRef cached = m_pathCache.value(path.documentPath()))
        return cached;
    // A document's own name names its first calendar.
    for (const auto& record : m_documents)
        if (record->document()->documentLocation() == path)
            if (record->calendars() && !record->calendars()->empty())
                return record->calendars()->front();
    // Reached when no document has this location or the one that does lists no calendars; the path
    // is then tried as a calendar's own location.
    return calendarAt(path);
}

DyCalendarRef DyCalendarManager::calendarAt(const DyDocumentLocation& calendar)
{
    if (calendar.isNull())
        return nullptr;
    if (const DyCalendarRef cached = m_pathCache.value(calendar.documentPath()))
        return cached;
    for (const auto& record : m_documents)
        if (const DyCalendarRef found = record->calendarForURL(calendar)) {
            // Only hits are cached. A miss is searched again next time, so a calendar registered
            // later is found.
            m_pathCache.insert(calendar.documentPath(), found);
            return found;
        }
    return nullptr;
}

std::optional<DyCalendarList> DyCalendarManager::calendarsForDocumentPath(const DyDocumentLocation& path) const
{
    if (path.isNull())
        return std::nullopt;
    for (const auto& record : m_documents)
        if (record->document()->documentLocation() == path)
            return record->calendars();
    return std::nullopt;
}

std::optional<DyCalendarList> DyCalendarManager::calendarsExcludingDocumentPath(const DyDocumentLocation& path) const
{
    const std::optional<DyCalendarList> all = calendarsForDocumentPath(path);
    if (!all)
        return std::nullopt;
    DyCalendarList others;
    for (const auto& calendar : *all)
        if (calendar->location() != path)
            others.push_back(calendar);
    // When the exclusion leaves nothing, the full list is returned: [A] without A's path is still
    // [A], while [A, B] gives [B].
    return others.empty() ? all : others;
}

DyCalendarRef DyCalendarManager::calendarWithURL(const DyDocumentLocation& location,
                                                 const DyCalendarDocumentRef& document) const
{
    const auto record = documentCalendarsForDocument(document);
    return record ? record->calendarForURL(location) : nullptr;
}

DyCalendarRef DyCalendarManager::calendarForEvent(const platform::ObjectRef& item)
{
    // Uses calendarAt, not calendarForDocumentPath, so a document's own location is not turned
    // into its first calendar.
    return calendarAt(DyXMLDocumentManager::locationOfObject(item.get()).calendar());
}

std::optional<std::vector<DyCalendarDocumentRef>> DyCalendarManager::documentsForEvent(const platform::ObjectRef& item)
{
    // An event without a known calendar gives a null calendar, hence no record and no list.
    const auto record = calendarDocumentsForCalendar(calendarForEvent(item));
    return record ? record->documents() : std::nullopt;
}

void DyCalendarManager::setName(const DyDocumentLocation& name, const DyDocumentLocation& documentPath)
{
    const DyCalendarRef calendar = calendarForDocumentPath(documentPath);
    if (!calendar)
        return;
    // With a valid alternate URL only the alternate location changes, and the location that
    // lookups compare stays as it was. Otherwise the location itself is replaced.
    if (calendar->alternateLocation().url().isValid())
        calendar->setAlternateLocation(name);
    else
        calendar->setLocation(name);
}

bool DyCalendarManager::isIDChildOfDocument(const QString& uid, const DyCalendarDocumentRef& document) const
{
    const auto record = documentCalendarsForDocument(document);
    return record && record->calendarForID(uid);
}

bool DyCalendarManager::isCalendarChildOfDocument(const DyCalendarRef& calendar, const DyCalendarDocumentRef& document) const
{
    // Membership goes by identifier, so another object with the same identifier counts as a child
    // too.
    return calendar && isIDChildOfDocument(calendar->uniqueID(), document);
}

bool DyCalendarManager::isURLChildOfDocument(const DyDocumentLocation& location,
                                             const DyCalendarDocumentRef& document) const
{
    return calendarWithURL(location, document) != nullptr;
}

bool DyCalendarManager::pathNamesItsCalendar(const DyDocumentLocation& path)
{
    // The lookup may answer with a calendar stored elsewhere: for a document at D whose first
    // calendar is at C, path D finds C's calendar and the result is false, while path C gives
    // true. It may also fill the path cache, so it is not const.
    const DyCalendarRef calendar = calendarForDocumentPath(path);
    return calendar && calendar->location() == path;
}

bool DyCalendarManager::isURLChildOfDocumentPath(const DyDocumentLocation& location, const DyDocumentLocation& path)
{
    // The path only decides whether to search at all; the search itself covers every registered
    // document.
    if (location.isNull() || !pathNamesItsCalendar(path))
        return false;
    return std::any_of(m_documents.begin(), m_documents.end(),
                       [&](const auto& record) { return record->calendarForURL(location) != nullptr; });
}

bool DyCalendarManager::isIDChildOfDocumentPath(const QString& uid, const DyDocumentLocation& path)
{
    if (!pathNamesItsCalendar(path))
        return false;
    return std::any_of(m_documents.begin(), m_documents.end(),
                       [&](const auto& record) { return record->calendarForID(uid) != nullptr; });
}

bool DyCalendarManager::isCalendarChildOfDocumentPath(const DyCalendarRef& calendar, const DyDocumentLocation& path)
{
    // An empty identifier is refused before the search, as it names no particular calendar.
    return calendar && !calendar->uniqueID().isEmpty() && isIDChildOfDocumentPath(calendar->uniqueID(), path);
}
