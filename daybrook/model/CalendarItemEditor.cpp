/*
 * Carries edits of calendar items into the model's day models, the calendar's status and the
 * stored documents. Changing times is a sequence: modelsNeedsUpdateEvent compares the wanted start
 * and end with those the item still has, validateEvent and the two day list methods build on that
 * answer, and setEvent comes after them because it overwrites the old times. The one-argument
 * updateEvent then takes the item as changed and stores it. Nothing is remembered between calls
 * except in the model and the item itself.
 */
#include "daybrook/model/CalendarItemEditor.h"

#include "DyFoundation/DayUtilities.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/model/EventDisplayDateExtensions.h"
#include "daybrook/model/OverdueItemMover.h"
#include "daybrookLogic/ObjectDyUniqueKeySupport.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

#include <QTimeZone>

using platform::CalendarDate;

namespace {

// Where the items of every calendar are stored.
DyXMLEditingContext& storeContext() { return DyXMLEditingContext::defaultEditingContext(); }

// modelsNeedsUpdateEvent hands out these names and setEvent acts on them, so both sides must use
// the same text.
const QString kStartTime = QStringLiteral("startTime");
const QString kEndTime = QStringLiteral("endTime");

} // namespace

void CalendarItemEditor::insertEvent(const EventRef& event, const DyDocumentLocation& documentPath)
{
    insertEventAt(event, documentPath.isNull() ? m_model.documentLocation() : documentPath);
}

void CalendarItemEditor::insertEventAt(const EventRef& event, const DyDocumentLocation& calendar)
{
    if (!event)
        return;
    const QString entity = CalendarEntities::entityNameForEvent(*event);
    if (!storeContext().hasDocumentForEntity(calendar, entity)) {
        // A calendar whose file could not be read has nothing to add to: the
        // user is told, and nothing changes.
        const QString message = QStringLiteral("The item could not be added: the calendar \u201c%1\u201d could not be read.")
                                    .arg(calendar.displayText());
        platform::log(message);
        // User name and password are cut from the URL here, since the notification goes out to
        // whoever observes it.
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
            storeContext().objectsWithValueInDocumentPath(calendar, entity, QStringLiteral("uid"), event->uid());
        if (clashes && !clashes->empty()) {
            // With a new uid the item counts as a new one, so the sequence and created stamp it
            // came with are dropped. The invalid date makes the check below stamp it afresh.
            event->setUid(ObjectDyUniqueKeySupport::uidString());
            event->setSequence(std::nullopt);
            event->setCreated(CalendarDate());
        }
    }
    // A valid stamp that the item brings along is kept; otherwise it gets the current moment in
    // UTC.
    if (!event->created().isValid())
        event->setCreated(CalendarDate::now(QTimeZone(QByteArrayLiteral("UTC"))).withCalendarFormat(
            CalendarDate::ZonedDateTimeFormat));
    // The days get the item first, then the calendar is marked and the context takes it. The model
    // hears of the insertion last, when the item is already in the store.
    m_model.insertEventToDayModels(event);
    markCalendarChanged(calendar);
    storeContext().insertObject(event, calendar, entity);
    m_model.noteInserted(calendar, event, entity);
}

void CalendarItemEditor::insertEvent(const EventRef& event) { insertEvent(event, m_model.selectedDocumentPath()); }

void CalendarItemEditor::insertEvents(const EventList& events, const DyDocumentLocation& documentPath)
{
    // A null path means the selected calendar here, through the one-argument form. Passing it on
    // to the two-argument insertEvent would put the items into the model's own document instead.
    for (const EventRef& event : events) {
        if (documentPath.isNull())
            insertEvent(event);
        else
            insertEvent(event, documentPath);
    }
}

void CalendarItemEditor::deleteEvent(const EventRef& event, const DyDocumentLocation& documentPath)
{
    deleteEventAt(event, documentPath.isNull() ? m_model.documentLocation() : documentPath);
}

void CalendarItemEditor::deleteEventAt(const EventRef& event, const DyDocumentLocation& calendar)
{
    if (!event)
        return;
    // Same order as an insertion: days, calendar status, store, and the note to the model at the
    // end.
    m_model.deleteEventFromDayModels(event);
    markCalendarChanged(calendar);
    const QString entity = CalendarEntities::entityNameForEvent(*event);
    storeContext().deleteObject(event, calendar, entity);
    m_model.noteDeleted(calendar, *event, entity);
}

void CalendarItemEditor::deleteEvent(const EventRef& event)
{
    // deleteEventAt checks for null too, but the path lookup below runs before that check.
    if (!event)
        return;
    deleteEventAt(event, m_model.pathForObject(event));
}

void CalendarItemEditor::deleteEvents(const EventList& events, const DyDocumentLocation& documentPath)
{
    // Without a path the calendar is looked up item by item, so one list may hold items of several
    // calendars.
    for (const EventRef& event : events) {
        if (documentPath.isNull())
            deleteEvent(event);
        else
            deleteEvent(event, documentPath);
    }
}

void CalendarItemEditor::updateEvent(const EventRef& event)
{
    if (!event)
        return;
    // The item already carries its changes. Its days and the need to resort them are worked out
    // before the sequence goes up, and the sorting itself waits until the item is stored.
    const DayModelList models = m_model.allDayModelsForEvent(*event);
    const bool resort = m_model.needsResortDayModels(models, *event);
    event->incrementSequence();
    storeChangedEvent(event);
    if (resort)
        m_model.sortDayModels(models);
}

// A start counts as changed when just one of the two dates is valid, or when both are and they
// differ. On false *changeKeys is left as it was, so callers must look at the result before the
// keys.
bool CalendarItemEditor::modelsNeedsUpdateEvent(const Event* event, const CalendarDate& start, const CalendarDate& end,
                                           QStringList* changeKeys)
{
    if (!event)
        return false;
    const CalendarDate& oldStart = event->startTime();
    const bool startChanges =
        oldStart.isValid() != start.isValid() || (oldStart.isValid() && oldStart != start);
    const CalendarDate oldEnd = event->endTime();
    bool endChanges;
    // For an item at 9:00 without an end, a new end of 9:00 changes nothing, while 9:30 does.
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
        // The start goes in ahead of the end. validateEvent relies on this order, as it reads only
        // the first key to see whether the start changes.
        changeKeys->clear();
        if (startChanges)
            changeKeys->append(kStartTime);
        if (endChanges)
            changeKeys->append(kEndTime);
    }
    return true;
}

bool CalendarItemEditor::validateEvent(const Event& event, const CalendarDate& start, const CalendarDate& end,
                                  QString* message)
{
    QStringList keys;
    if (!modelsNeedsUpdateEvent(&event, start, end, &keys) || keys.isEmpty() || keys.first() != kStartTime)
        return true;
    // A refusal needs a valid new start, an item that the overdue rule moves, and a start on an
    // earlier day. A time earlier today still passes, because days are compared.
    if (!start.isValid() || !OverdueItemMover::willMoveEvent(event) || !DayUtilities::isLessThanDay(start, CalendarDate::now()))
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

std::optional<CalendarItemEditor::DayModelList> CalendarItemEditor::modelsToDeleteEvent(const Event& event,
                                                                              const CalendarDate& start,
                                                                              const CalendarDate& end)
{
    // The comparison is with the item's current times, so this and modelsToInsertEvent must be
    // asked before setEvent; afterwards nothing would differ and both would return nullopt. An
    // empty list says something else: the times do change, but no day is affected.
    if (!modelsNeedsUpdateEvent(&event, start, end))
        return std::nullopt;
    // Without a start the item is taken to stand at its end: that date opens the span and the span
    // has no end of its own.
    const CalendarDate& spanStart = start.isValid() ? start : end;
    const CalendarDate spanEnd = start.isValid() ? end : CalendarDate();
    DayModelList leaving;
    for (const DayModelRef& model : m_model.allDayModelsForEvent(event)) {
        if (!model)
            continue;
        // A day that does not list the item has nothing to remove. Skipping it guarantees that the
        // item is present in the models returned.
        if (model->indexOfEvent(event) == DayModel::NotFound) {
            platform::log(QStringLiteral("Event not found while updating old day array: %1").arg(model->date().description()));
            continue;
        }
        // An item losing both times belongs to no day, so it leaves all the days that hold it.
        if (!start.isValid() && !end.isValid())
            leaving.push_back(model);
        else if (!DayUtilities::isBetween(DayUtilities::firstOfDay(model->date()), spanStart, spanEnd,
                                          DayUtilities::lastOfDay(model->date())))
            leaving.push_back(model);
    }
    return leaving;
}

std::optional<CalendarItemEditor::DayModelList> CalendarItemEditor::modelsToInsertEvent(const Event& event,
                                                                              const CalendarDate& start,
                                                                              const CalendarDate& end)
{
    if (!modelsNeedsUpdateEvent(&event, start, end))
        return std::nullopt;
    DayModelList entering;
    // An item without times enters no day. The list is empty rather than nullopt because its times
    // did change.
    if (!start.isValid() && !end.isValid())
        return entering;
    const CalendarDate first = start.isValid() ? start : end;
    const CalendarDate last = end.isValid() ? DayUtilities::endsOnDate(end) : first;
    // An end before the start is raised to the start: 10 May to 8 May asks for 10 May alone. Days
    // that already list the item are left out, so it is not inserted twice.
    for (const DayModelRef& model : m_model.dayModelsFromDate(first, last < first ? first : last))
        if (model && model->indexOfEvent(event) == DayModel::NotFound)
            entering.push_back(model);
    return entering;
}

void CalendarItemEditor::setEvent(const EventRef& event, const CalendarDate& start, const CalendarDate& end,
                             const QStringList& changeKeys)
{
    if (!event)
        return;
    // Must be read before the loop, since the setters there overwrite the times it depends on.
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
        const EventList replacements = m_model.items().replacementsForRecurrentEvent(*event).value_or(EventList());
        for (const EventRef& replacement : replacements) {
            const CalendarDate old = replacement->recurid();
            if (!old.isValid())
                continue;
            // The entry is taken out while the replacement still has its old recurid. The day then
            // stays and the time comes from the new start: 3 June 09:00 in a series moved to 14:30
            // becomes 3 June 14:30.
            m_model.items().removeRecuridEvent(*replacement);
            replacement->setRecurid(old.withFields(old.yearOfCommonEra(), old.monthOfYear(), old.dayOfMonth(),
                                                   start.hourOfDay(), start.minuteOfHour(), start.secondOfMinute()));
            m_model.items().insertRecuridEvent(replacement);
        }
    }
    // Removing before inserting keeps an item that was and stays timeless from being entered a
    // second time.
    if (wasTimeless)
        m_model.items().removeTimelessEvent(*event);
    if (!start.isValid() && !end.isValid())
        m_model.items().insertTimelessEvent(event);
}

void CalendarItemEditor::updateEvent(const EventRef& event, const CalendarDate& start, const CalendarDate& end,
                                const QStringList& changeKeys)
{
    // The times go on first, so that the days looked up and the item stored by the second call
    // reflect them. Both calls return at once on a null item.
    setEvent(event, start, end, changeKeys);
    updateEvent(event);
}

void CalendarItemEditor::updateEvent(const EventRef& event, const CalendarDate& start, const CalendarDate& end)
{
    // When the times stay the same nothing is written, and the sequence does not go up.
    QStringList keys;
    if (modelsNeedsUpdateEvent(event.get(), start, end, &keys))
        updateEvent(event, start, end, keys);
}

void CalendarItemEditor::deleteRecurrenceFromEvent(const EventRef& event)
{
    if (!event)
        return;
    // The model is told while the item still has its recurrence; the item gives it up afterwards.
    m_model.deleteRecurrenceForEvent(event);
    event->setRecurrence(nullptr);
    event->incrementSequence();
    storeChangedEvent(event);
}

void CalendarItemEditor::updateRecurrenceWith(const std::shared_ptr<Recurrence>& recurrence, const EventRef& event)
{
    if (!event)
        return;
    // The old repeats go while the old recurrence is still set, and the days are filled again only
    // after the new one is in place. Filling them earlier would work from the old rule.
    m_model.deleteRecurrenceForEvent(event);
    event->setRecurrence(recurrence);
    m_model.updateAllModelsForRepeatedEvent(event);
    event->incrementSequence();
    storeChangedEvent(event);
}

void CalendarItemEditor::markCalendarChanged(const DyDocumentLocation& path)
{
    if (const DyCalendarRef calendar = m_model.calendarForPath(path))
        calendar->setStatus(DyCalendar::Changed);
}

void CalendarItemEditor::storeChangedEvent(const EventRef& event)
{
    // The calendar is found through the item, so the model must already know it. The item is
    // dereferenced below without a check; the callers return early on null.
    const DyDocumentLocation calendar = m_model.pathForObject(event);
    markCalendarChanged(calendar);
    storeContext().updateObject(event, calendar, CalendarEntities::entityNameForEvent(*event));
}
