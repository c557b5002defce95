/*
 * Keeps a calendar model's day models in memory and its stored documents in step while items are
 * added, removed or changed. An insertion or deletion first alters the day models and the
 * repeated, timeless and replacement records, then marks the calendar as changed, then goes to the
 * shared editing context and lastly to the span indexes of that calendar. A change of times goes
 * through setEvent, which writes the item's fields, and then updateEvent, which raises the
 * sequence, stores and re-sorts. The model's own path and the selected path decide which document
 * receives an item that comes without one.
 */
#include "daybrook/model/CalendarModel.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyFoundation/DayUtilities.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLFetchSpecification.h"
#include "DyXMLControl/DyXMLQualifier.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/EventDisplayDateExtensions.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/ObjectDyUniqueKeySupport.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/Assertion.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/URLText.h"

#include <QTimeZone>
#include <algorithm>

using platform::CalendarDate;

namespace {

DyXMLEditingContext& editingContext() { return DyXMLEditingContext::defaultEditingContext(); }

// The documents and the calendar known under the old path take the new one.
void renameRegisteredPath(const QString& path, const QString& oldPath)
{
    DyXMLDocumentManager::sharedDocumentManager().moveDocumentsAt(DyDocumentLocation::withKey(oldPath),
                                                                 DyDocumentLocation::withString(path));
    DyCalendarManager::sharedCalendarManager().setName(path, oldPath);
}

// The location of the document that holds the item's record; null for none.
DyDocumentLocation ownerDocument(const Event* event)
{
    return event ? DyXMLDocumentManager::locationOfObject(event->XMLElement().get()) : DyDocumentLocation();
}

// The change keys that modelsNeedsUpdateEvent hands out and setEvent accepts; validateEvent also
// compares against the first of them, so all three must use the same text.
const QString kStartTime = QStringLiteral("startTime");
const QString kEndTime = QStringLiteral("endTime");

} // namespace

// ================= Creation and teardown

void CalendarModel::initFromDate(const CalendarDate& from, const CalendarDate& to, const QString& documentPath,
                                 const SkipSelector& skip)
{
    // The path must not be empty, as registerDocumentPath asserts. Without a skip selector the
    // days are stepped with DayUtilities::nextDay.
    registerDocumentPath(documentPath);
    buildDayModelsFromDate(from, to, skip ? skip : SkipSelector(&DayUtilities::nextDay), false);
}

// Drops the cached models, the items and the selected event, but leaves the document path, the
// selected path and the selected calendar as they are.
void CalendarModel::clearCache()
{
    m_cache.clear();
    m_selectedEvent = nullptr;
    m_items.clear();
}

// ================= Document paths and selection

void CalendarModel::registerDocumentPath(const QString& path)
{
    DY_ASSERT(!path.isEmpty(), QStringLiteral("new documentPath with length 0"));
    if (path != m_documentPath) {
        // The rename needs the old path, so it runs before setDocumentPath overwrites
        // m_documentPath. A model that had no path yet has nothing registered to rename.
        if (!m_documentPath.isEmpty())
            renameRegisteredPath(path, m_documentPath);
        // An empty selection makes setDocumentPath move the selection to the new path.
        m_selectedDocumentPath.clear();
    }
    setDocumentPath(path);
}

// Renames only what the registries hold; m_documentPath stays the old path until setDocumentPath
// assigns it.
void CalendarModel::renameDocument(const QString& path)
{
    if (!m_documentPath.isEmpty() && !path.isEmpty() && path != m_documentPath)
        renameRegisteredPath(path, m_documentPath);
}

void CalendarModel::setPathForDocumentRegisteredWithPath(const QString& path, const QString& oldPath)
{
    if (path.isEmpty() || oldPath.isEmpty() || path == oldPath)
        return;
    // The registries are renamed first, because setSelectedDocumentPath then looks up the calendar
    // under the new path. When the old path is the model's own, setDocumentPath also takes care of
    // the selection, so the second branch is left for a document that is merely selected.
    renameRegisteredPath(path, oldPath);
    if (oldPath == m_documentPath)
        setDocumentPath(path);
    else if (oldPath == m_selectedDocumentPath)
        setSelectedDocumentPath(path);
}

void CalendarModel::setDocumentPath(const QString& path)
{
    // Decided before m_documentPath is overwritten, since it compares with the old value. With own
    // path A and selection B, setting A again keeps B, while setting C moves the selection to C. A
    // selection made while the model had no path of its own is kept.
    const bool selectionFollows =
        m_selectedDocumentPath.isEmpty() ||
        (!m_documentPath.isEmpty() && (m_selectedDocumentPath == m_documentPath || path != m_documentPath));
    if (path != m_documentPath) {
        // The scheme is that of the old path, not the new one. renameDocument reads m_documentPath
        // as the old name, so this too has to happen before the assignment below.
        const QString scheme = platform::URLText::urlWithString(m_documentPath).scheme();
        if (scheme == u"webcal" || scheme == u"http")
            renameDocument(path);
    }
    // Path and location are a pair: locationOfPath returns m_documentLocation whenever it is given
    // m_documentPath, so one must not change without the other. Both are set before the selection,
    // which is checked against the own path.
    m_documentPath = path;
    m_documentLocation = DyDocumentLocation::withDocumentPath(path);
    if (selectionFollows)
        setSelectedDocumentPath(path);
}

// A model without a document of its own answers with the selected one.
QString CalendarModel::documentPath() const
{
    return m_documentPath.isEmpty() ? m_selectedDocumentPath : m_documentPath;
}

void CalendarModel::setSelectedDocumentPath(const QString& path)
{
    // The same path is looked up again while it has no calendar yet, so a calendar registered
    // later can still be found by selecting its path once more.
    if (path == m_selectedDocumentPath && (path.isEmpty() || m_selectedCalendar))
        return;
    // The model's own document, its calendar, or a calendar shown under it.
    const bool ownDocument = !path.isEmpty() && !m_documentPath.isEmpty() &&
                             DyDocumentLocation::documentPathForKey(path) ==
                                 DyDocumentLocation::documentPathForKey(m_documentPath);
    // A path that is neither the model's own, a calendar path nor a child of the own document is
    // ignored without notice, and the previous selection stays.
    if (!ownDocument && !isPathCalendarPath(path) &&
        !DyCalendarManager::sharedCalendarManager().isURLStringChildOfDocumentPath(path, m_documentPath))
        return;
    // The normalised form is stored, so the selected path can differ in text from the path passed
    // in.
    m_selectedDocumentPath = DyDocumentLocation::documentPathForKey(path);
    m_selectedCalendar = DyCalendarManager::sharedCalendarManager().calendarForDocumentPath(m_selectedDocumentPath);
}

// The item's own record names its document. An item without a located record, such as a copy, is
// tried through the similar item the model knows, and the model's own path is the last resort,
// which is logged.
QString CalendarModel::pathForObject(const EventRef& event)
{
    DyDocumentLocation owner = ownerDocument(event.get());
    if (owner.isNull() && event)
        owner = ownerDocument(eventSimilar(event).get());
    if (!owner.isNull())
        return owner.documentPath();
    platform::log(QStringLiteral("pathForObject: ownerDocument path is null! Using documentPath: %1").arg(m_documentPath));
    return m_documentPath;
}

// The name chooses the kind of record in the editing context. Whatever is neither a to-do nor a
// note counts as an event, so a new item class needs its own test here.
QString CalendarModel::entityNameForEvent(const Event& event)
{
    if (dynamic_cast<const ToDo*>(&event))
        return QStringLiteral("todos");
    if (dynamic_cast<const Note*>(&event))
        return QStringLiteral("notes");
    return QStringLiteral("events");
}

// Selecting an item also selects its document; clearing the selection leaves the selected path
// alone.
void CalendarModel::setSelectedEvent(const EventRef& event)
{
    m_selectedEvent = event;
    if (event)
        setSelectedDocumentPath(pathForObject(event));
}

// The item comes first and its replacements follow. A null event gives a list that holds just that
// null, so callers have to check the entries.
CalendarModel::EventList CalendarModel::eventsForEvent(const EventRef& event) const
{
    EventList events{event};
    if (!event)
        return events;
    if (const auto replacements = replacementsForRecurrentEvent(*event))
        events.insert(events.end(), replacements->begin(), replacements->end());
    return events;
}

// ================= Inserting

void CalendarModel::insertEvent(const EventRef& event, const QString& documentPath)
{
    if (documentPath.isEmpty())
        insertEventAt(event, m_documentPath, m_documentLocation);
    else
        insertEventAt(event, documentPath, DyDocumentLocation::withDocumentPath(documentPath));
}

// The path and the location must name the same calendar: the path finds the calendar to mark as
// changed, the location finds the document to store in.
void CalendarModel::insertEventAt(const EventRef& event, const QString& path, const DyDocumentLocation& calendar)
{
    if (!event)
        return;
    const QString entity = entityNameForEvent(*event);
    // Checked before the item or a day model is touched, so a refused insertion leaves no trace
    // beyond the log and the notification.
    if (!editingContext().hasDocumentForEntity(calendar, entity)) {
        // A calendar whose file could not be read has nothing to add to: the
        // user is told, and nothing changes.
        const QString message = QStringLiteral("The item could not be added: the calendar \u201c%1\u201d could not be read.")
                                    .arg(calendar.displayText());
        platform::log(message);
        platform::NotificationCenter::defaultCenter().postNotificationName(
            QStringLiteral("DisplayLoadMessage"),
            QVariant(QVariantMap{{QStringLiteral("url"), calendar.url().adjusted(QUrl::RemoveUserInfo)}, {QStringLiteral("message"), message}}));
        return;
    }
    if (event->uid().isEmpty()) {
        event->setUid(ObjectDyUniqueKeySupport::uidString());
    } else if (!event->recurid().isValid()) {
        // A replacement keeps its series' uid; any other item must not share
        // one with a stored item of its kind.
        const auto clashes =
            editingContext().objectsWithValueInDocumentPath(calendar, entity, QStringLiteral("uid"), event->uid());
        if (clashes && !clashes->empty()) {
            event->setUid(ObjectDyUniqueKeySupport::uidString());
            // With a new uid the item is a new one, so it starts without the old sequence, and the
            // cleared creation date is filled with the current time just below.
            event->setSequence(std::nullopt);
            event->setCreated(CalendarDate());
        }
    }
    if (!event->created().isValid())
        event->setCreated(CalendarDate::now(QTimeZone(QByteArrayLiteral("UTC"))).withCalendarFormat(
            CalendarDate::ZonedDateTimeFormat));
    insertEventToDayModels(event);
    markCalendarChanged(path);
    editingContext().insertObject(event, calendar, entity);
    // The indexes are told after the context has the object, and only those whose calendar has the
    // same key as the target.
    for (const auto& index : m_spanIndexes)
        if (index->calendar().key() == calendar.key())
            index->noteInserted(editingContext(), event, entity);
}

// Goes to the selected document; with none selected the empty path falls through to the model's
// own document.
void CalendarModel::insertEvent(const EventRef& event) { insertEvent(event, m_selectedDocumentPath); }

void CalendarModel::insertEvents(const EventList& events, const QString& documentPath)
{
    for (const EventRef& event : events) {
        if (documentPath.isEmpty())
            insertEvent(event);
        else
            insertEvent(event, documentPath);
    }
}

void CalendarModel::insertEventToDayModels(const EventRef& event)
{
    // An item for which no day models are found still passes through insertEventModels with an
    // empty list, so that it is recorded among the repeated or timeless items.
    if (event)
        insertEventModels(event, dayModelsForEvent(*event).value_or(DayModelList()));
}

void CalendarModel::insertEventsToDayModels(const EventList& events)
{
    for (const EventRef& event : events)
        insertEventToDayModels(event);
}

// The days given are filled first; updateAllModelsForRepeatedEvent comes last, after the item has
// been passed to insertRepeatedEvent.
void CalendarModel::insertEventModels(const EventRef& event, const DayModelList& models)
{
    if (!event)
        return;
    insertRepeatedEvent(event);
    insertTimelessEvent(event);
    for (const DayModelRef& model : models)
        insertEventToDayModel(event, model);
    updateAllModelsForRepeatedEvent(event);
}

void CalendarModel::insertEventToDayModel(const EventRef& event, const DayModelRef& dayModel)
{
    if (!event || !dayModel)
        return;
    // Read before the insertion, because afterwards the last item may be the new one. If the day
    // ends with a 14:00 item, a new one at 16:00 needs no sort and one at 09:00 does.
    const EventRef last = dayModel->events().empty() ? nullptr : dayModel->events().back();
    if (event->recurid().isValid())
        insertRecuridEvent(event);
    dayModel->insertEvent(event);
    // Appending after the day's last item keeps the day order; both are
    // compared by their start on this day (a series by its occurrence).
    if (last && last != event
        && DayModel::dateSort(*event, *last, dayModel->date()) == ComparisonResult::Ascending)
        sortDayModel(dayModel);
}

// ================= Deleting

void CalendarModel::deleteEvent(const EventRef& event, const QString& documentPath)
{
    if (documentPath.isEmpty())
        deleteEventAt(event, m_documentPath, m_documentLocation);
    else
        deleteEventAt(event, documentPath, DyDocumentLocation::withDocumentPath(documentPath));
}

void CalendarModel::deleteEventAt(const EventRef& event, const QString& path, const DyDocumentLocation& calendar)
{
    if (!event)
        return;
    // The entity name is the same before and after, but the day models let go of the item before
    // its record is deleted from the context.
    deleteEventFromDayModels(event);
    markCalendarChanged(path);
    const QString entity = entityNameForEvent(*event);
    editingContext().deleteObject(event, calendar, entity);
    for (const auto& index : m_spanIndexes)
        if (index->calendar().key() == calendar.key())
            index->noteDeleted(editingContext(), *event, entity);
}

void CalendarModel::deleteEvent(const EventRef& event)
{
    if (!event)
        return;
    // The document is found through the item's record or a similar item in the model, so it has to
    // be resolved before deleteEventAt removes either.
    const QString path = pathForObject(event);
    deleteEventAt(event, path, locationOfPath(path));
}

void CalendarModel::deleteEvents(const EventList& events, const QString& documentPath)
{
    for (const EventRef& event : events) {
        if (documentPath.isEmpty())
            deleteEvent(event);
        else
            deleteEvent(event, documentPath);
    }
}

void CalendarModel::deleteEventFromDayModels(const EventRef& event)
{
    // Takes allDayModelsForEvent where the insertion starts from dayModelsForEvent, so that the
    // days a series reaches through its recurrence are covered too.
    if (event)
        deleteEventModels(event, allDayModelsForEvent(*event));
}

void CalendarModel::deleteEventsFromDayModels(const EventList& events)
{
    for (const EventRef& event : events)
        deleteEventFromDayModels(event);
}

void CalendarModel::deleteEventModels(const EventRef& event, const DayModelList& models)
{
    if (!event)
        return;
    // The selection is cleared first so that the model does not keep pointing at an item it no
    // longer shows.
    if (event == m_selectedEvent)
        setSelectedEvent(nullptr);
    for (const DayModelRef& model : models)
        if (model)
            model->deleteEvent(*event);
    removeRepeatedEvent(*event);
    removeTimelessEvent(*event);
    removeRecuridEvent(*event);
}

// ================= Changing

void CalendarModel::updateEvent(const EventRef& event)
{
    if (!event)
        return;
    // Expects an item whose fields already hold the new values. The sequence is raised before
    // storing so that the stored record carries the new number, and the sort is done only if a
    // neighbour demands it.
    const DayModelList models = allDayModelsForEvent(*event);
    const bool resort = needsResortDayModels(models, *event);
    event->incrementSequence();
    storeChangedEvent(event);
    if (resort)
        sortDayModels(models);
}

// Looks only at the neighbours before and after the item in each day: if the day was in order
// before the change, no other pair can have been disturbed. A result other than Same from compare
// also asks for a sort, so false means that both neighbours compare as equal. Days that lack the
// item are logged and passed over.
bool CalendarModel::needsResortDayModels(const DayModelList& models, const Event& event) const
{
    for (const DayModelRef& model : models) {
        if (!model)
            continue;
        const std::size_t index = model->indexOfEvent(event);
        const DayModel::EventList& events = model->events();
        if (index == DayModel::NotFound || index >= events.size()) {
            platform::log(QStringLiteral("Event not found while updating event"));
            continue;
        }
        if (index > 0) {
            const Event& before = *events[index - 1];
            if (event.startsBefore(before) || event.compare(before) != ComparisonResult::Same)
                return true;
        }
        if (index + 1 < events.size()) {
            const Event& after = *events[index + 1];
            if (after.startsBefore(event) || event.compare(after) != ComparisonResult::Same)
                return true;
        }
    }
    return false;
}

bool CalendarModel::needsResortDayModelsForEvent(const Event& event)
{
    return needsResortDayModels(allDayModelsForEvent(event), event);
}

void CalendarModel::sortDayModel(const DayModelRef& model)
{
    if (model)
        model->sortEvents();
}

void CalendarModel::sortDayModels(const DayModelList& models)
{
    for (const DayModelRef& model : models)
        sortDayModel(model);
}

void CalendarModel::sortDayModelsForEvent(const Event& event) { sortDayModels(allDayModelsForEvent(event)); }

// Tells whether the proposed times differ from those the item holds now, and leaves changeKeys
// untouched when they don't. The start key is put before the end key, which validateEvent relies
// on.
bool CalendarModel::modelsNeedsUpdateEvent(const Event* event, const CalendarDate& start, const CalendarDate& end,
                                           QStringList* changeKeys) const
{
    if (!event)
        return false;
    const CalendarDate& oldStart = event->startTime();
    // Gaining or losing a start is a change; two invalid starts are not, and the times are
    // compared only when the old start is valid.
    const bool startChanges =
        oldStart.isValid() != start.isValid() || (oldStart.isValid() && oldStart != start);
    const CalendarDate oldEnd = event->endTime();
    bool endChanges;
    if (!oldEnd.isValid()) {
        // An end equal to the start is no real end.
        endChanges = end.isValid() && (!oldStart.isValid() || end != oldStart);
    } else if (!end.isValid() || oldEnd != end) {
        endChanges = true;
    } else {
        // The same moment in another zone may end on another day.
        endChanges = !DayUtilities::isSameDay(DayUtilities::endsOnDate(oldEnd), DayUtilities::endsOnDate(end));
    }
    if (!startChanges && !endChanges)
        return false;
    if (changeKeys) {
        changeKeys->clear();
        if (startChanges)
            changeKeys->append(kStartTime);
        if (endChanges)
            changeKeys->append(kEndTime);
    }
    return true;
}

bool CalendarModel::validateEvent(const Event& event, const CalendarDate& start, const CalendarDate& end,
                                  QString* message) const
{
    QStringList keys;
    // A change of the end alone passes, since the first key is then not the start.
    if (!modelsNeedsUpdateEvent(&event, start, end, &keys) || keys.isEmpty() || keys.first() != kStartTime)
        return true;
    // Only the day counts, so an earlier hour today is accepted. A refusal needs all three: a
    // valid start, an item that willMoveEvent says would be moved, and a day before today.
    if (!start.isValid() || !willMoveEvent(event) || !DayUtilities::isLessThanDay(start, CalendarDate::now()))
        return true;
    if (message) {
        const QString status = event.statusTable() ? event.statusTable()->stringForType(event.statusType()) : QString();
        *message = EventDisplayDateExtensions::formatText(
            EventDisplayDateExtensions::localizedText(QStringLiteral(
                "The event status is %@. You have set your Preferences to move such events to the current date.")),
            {EventDisplayDateExtensions::localizedText(status)});
    }
    return false;
}

// Nothing means that the times don't change; an empty list means that they change but no day loses
// the item. It must be asked before setEvent, because it compares with the times still stored in
// the item.
std::optional<CalendarModel::DayModelList> CalendarModel::modelsToDeleteEvent(const Event& event,
                                                                              const CalendarDate& start,
                                                                              const CalendarDate& end)
{
    if (!modelsNeedsUpdateEvent(&event, start, end))
        return std::nullopt;
    // With only an end, the span begins at that end and has no end of its own. With neither time,
    // the loop below lets the item leave each day that holds it.
    const CalendarDate& spanStart = start.isValid() ? start : end;
    const CalendarDate spanEnd = start.isValid() ? end : CalendarDate();
    DayModelList leaving;
    for (const DayModelRef& model : allDayModelsForEvent(event)) {
        if (!model)
            continue;
        if (model->indexOfEvent(event) == DayModel::NotFound) {
            platform::log(QStringLiteral("Event not found while updating old day array: %1").arg(model->date().description()));
            continue;
        }
        if (!start.isValid() && !end.isValid())
            leaving.push_back(model);
        else if (!DayUtilities::isBetween(DayUtilities::firstOfDay(model->date()), spanStart, spanEnd,
                                          DayUtilities::lastOfDay(model->date())))
            leaving.push_back(model);
    }
    return leaving;
}

std::optional<CalendarModel::DayModelList> CalendarModel::modelsToInsertEvent(const Event& event,
                                                                              const CalendarDate& start,
                                                                              const CalendarDate& end)
{
    if (!modelsNeedsUpdateEvent(&event, start, end))
        return std::nullopt;
    DayModelList entering;
    if (!start.isValid() && !end.isValid())
        return entering;
    const CalendarDate first = start.isValid() ? start : end;
    // For a start on 10 May and an end on 8 May the range asked for shrinks to the start itself,
    // so it never runs backwards. Days that already hold the item are left out, so nothing is
    // inserted twice.
    const CalendarDate last = end.isValid() ? DayUtilities::endsOnDate(end) : first;
    for (const DayModelRef& model : dayModelsFromDate(first, last < first ? first : last))
        if (model && model->indexOfEvent(event) == DayModel::NotFound)
            entering.push_back(model);
    return entering;
}

// Writes the new values into the item and refiles its replacements and its timeless entry. Storing
// and sorting are left to updateEvent.
void CalendarModel::setEvent(const EventRef& event, const CalendarDate& start, const CalendarDate& end,
                             const QStringList& changeKeys)
{
    if (!event)
        return;
    // Must be taken before the loop below changes the times, otherwise an item that has just
    // gained a start would keep its timeless entry.
    const bool wasTimeless = !event->hasStartTime() && !event->storedEndTime().isValid();
    bool startSet = false;
    for (const QString& key : changeKeys) {
        if (key == kStartTime) {
            event->setStartTime(start);
            startSet = true;
        } else if (key == kEndTime) {
            event->setEndTime(end);
        } else {
            platform::log(QStringLiteral("can't change unknown attribute: %1").arg(key));
        }
    }
    if (startSet && start.isValid() && event->recurrence()) {
        // Replacements follow the series' new time of day; their entries are
        // filed again under the new occurrence start.
        const EventList replacements = replacementsForRecurrentEvent(*event).value_or(EventList());
        for (const EventRef& replacement : replacements) {
            const CalendarDate old = replacement->recurid();
            if (!old.isValid())
                continue;
            // The old entry is removed while the replacement still has its old recurid, since that
            // is what it was filed under. If the series moves from 09:00 to 14:30, a replacement
            // for 12 March 09:00 becomes the one for 12 March 14:30; the date stays.
            removeRecuridEvent(*replacement, false);
            replacement->setRecurid(old.withFields(old.yearOfCommonEra(), old.monthOfYear(), old.dayOfMonth(),
                                                   start.hourOfDay(), start.minuteOfHour(), start.secondOfMinute()));
            insertRecuridEvent(replacement);
        }
    }
    if (wasTimeless)
        removeTimelessEvent(*event);
    if (!start.isValid() && !end.isValid())
        insertTimelessEvent(event);
}

void CalendarModel::updateEvent(const EventRef& event, const CalendarDate& start, const CalendarDate& end,
                                const QStringList& changeKeys)
{
    setEvent(event, start, end, changeKeys);
    updateEvent(event);
}

// Does nothing when the times are unchanged, so the sequence isn't raised and the calendar isn't
// marked for an edit without effect.
void CalendarModel::updateEvent(const EventRef& event, const CalendarDate& start, const CalendarDate& end)
{
    QStringList keys;
    if (modelsNeedsUpdateEvent(event.get(), start, end, &keys))
        updateEvent(event, start, end, keys);
}

// Takes the item out of the days it reaches only through its recurrence and keeps it in its own
// days. The recurrence itself stays on the item; the callers replace it afterwards.
void CalendarModel::deleteRecurrenceForEvent(const EventRef& event)
{
    if (!event)
        return;
    const DayModelList own = dayModelsForEvent(*event).value_or(DayModelList());
    for (const DayModelRef& model : allDayModelsForEvent(*event))
        if (model && std::find(own.begin(), own.end(), model) == own.end())
            model->deleteEvent(*event);
    removeRepeatedEvent(*event);
}

void CalendarModel::deleteRecurrenceFromEvent(const EventRef& event)
{
    if (!event)
        return;
    deleteRecurrenceForEvent(event);
    event->setRecurrence(nullptr);
    event->incrementSequence();
    storeChangedEvent(event);
}

void CalendarModel::updateRecurrenceWith(const std::shared_ptr<Recurrence>& recurrence, const EventRef& event)
{
    if (!event)
        return;
    // The old occurrences are cleared while the item still carries its old rule; only then is the
    // new one set and spread over the day models.
    deleteRecurrenceForEvent(event);
    event->setRecurrence(recurrence);
    updateAllModelsForRepeatedEvent(event);
    event->incrementSequence();
    storeChangedEvent(event);
}

// ================= Helpers

void CalendarModel::markCalendarChanged(const QString& path)
{
    // A path without a known calendar is passed over.
    if (const DyCalendarRef calendar = calendarForPath(path))
        calendar->setStatus(DyCalendar::Changed);
}

void CalendarModel::storeChangedEvent(const EventRef& event)
{
    // The path is resolved once and used for both the mark and the location, so the calendar
    // marked as changed is the one whose document is updated.
    const QString path = pathForObject(event);
    markCalendarChanged(path);
    editingContext().updateObject(event, locationOfPath(path), entityNameForEvent(*event));
}

DyDocumentLocation CalendarModel::locationOfPath(const QString& path) const
{
    // Paths of items are the registry's keys of their calendars, already in
    // their normal form; the model's own path has its location.
    return path == m_documentPath ? m_documentLocation : DyDocumentLocation::withKey(path);
}
