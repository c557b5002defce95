/*
 * Carries out the user's changes to calendar items and makes them undoable. A change typically
 * registers its inverse first, then goes through CalendarItemEditor on this document's own model,
 * which stores it, then refreshes the models of other documents showing the item, and last posts a
 * notification for the views. The item objects are shared between models, so the order of reading
 * old state, changing the item and refreshing days matters throughout. For calendars edited by
 * several people, the permission methods at the end fetch the latest version first and may replace
 * the item objects, so they have to run before a change begins.
 */
#include "daybrook/app/CalendarDocument.h"

#include "daybrook/app/CalendarDocumentController.h"
#include "daybrook/model/CalendarItemEditor.h"
#include "daybrook/model/OverdueItemMover.h"
#include "daybrook/model/DyAuthenticationController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/views/AttachmentLinks.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "DyXMLControl/DyXMLKeyValueExtensions.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/Reminder.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringFormat.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowController.h"

#include <QApplication>

#include <algorithm>

using platform::CalendarDate;
using ModelList = std::vector<std::shared_ptr<CalendarModel>>;

namespace {

const QString kEvent = QStringLiteral("Event");
const QString kEvents = QStringLiteral("Events");
const QString kSender = QStringLiteral("Sender");
// Tells observers which part of the item changed: a property name, or one of the values below. The
// entry is left out when no single part is meant.
const QString kKey = QStringLiteral("Key");
const QString kRecurrenceKey = QStringLiteral("recurrence");
const QString kReminderKey = QStringLiteral("reminder");
const QString kAttachmentKey = QStringLiteral("Attachment");

// Drops null and repeated models and keeps the order of first appearance, so a model is not
// refreshed twice for one change.
void addOnce(ModelList& models, const std::shared_ptr<CalendarModel>& model)
{
    if (model && std::find(models.begin(), models.end(), model) == models.end())
        models.push_back(model);
}

// A copy of the item that shares nothing the user can change in place.
std::shared_ptr<Event> snapshotOf(const Event& event)
{
    // The copy is followed by a copy of each list entry: an attachment or reminder edited in place
    // would otherwise change inside the snapshot too, and undo would bring back the edited value.
    auto snapshot = event.copy();
    Event::AttachmentList attachments;
    for (const auto& attachment : event.attachments())
        attachments.push_back(attachment->copy());
    snapshot->setAttachments(attachments);
    Event::AttendeeList attendees;
    for (const auto& attendee : event.attendees())
        if (auto copy = std::dynamic_pointer_cast<Attendee>(attendee->copy()))
            attendees.push_back(copy);
    snapshot->setAttendees(attendees);
    Event::ReminderList reminders;
    for (const auto& reminder : event.reminders())
        reminders.push_back(reminder->copy());
    snapshot->setReminders(reminders);
    // An item without a rule must give a snapshot without one, so that restoring it also removes a
    // rule added since.
    snapshot->setRecurrence(event.recurrence() ? event.recurrence()->copy() : nullptr);
    return snapshot;
}

// The name must match exactly; for other names the result is null, which convertEventToNewType
// takes as a refusal before it has deleted anything.
std::shared_ptr<Event> newItemOfKind(const QString& className, const Event& other)
{
    if (className == QLatin1String("Appointment"))
        return Event::withOtherObject<Appointment>(other);
    if (className == QLatin1String("ToDo"))
        return Event::withOtherObject<ToDo>(other);
    if (className == QLatin1String("Note"))
        return Event::withOtherObject<Note>(other);
    return nullptr;
}

} // namespace

// ================= Shared pieces

platform::ObjectRef CalendarDocument::lastWindowController() const
{
    // Null while the document has no window; the notifications then go out with an empty sender.
    return windowControllers().empty() ? nullptr : platform::ObjectRef(windowControllers().back());
}

// Models of other documents that show the item. This document's model is filtered out even if the
// controller lists it, because callers treat it separately: it stores the change, the others just
// follow.
std::vector<std::shared_ptr<CalendarModel>> CalendarDocument::otherModelsForEvent(const EventRef& event) const
{
    const auto controller = CalendarDocumentController::sharedCalendarDocumentController();
    if (!controller || !event)
        return {};
    ModelList models;
    for (const auto& model : controller->calendarModelsForEvent(event, this).value_or(ModelList()))
        if (model != m_calendarModel)
            addOnce(models, model);
    return models;
}

std::vector<std::shared_ptr<CalendarModel>> CalendarDocument::otherModelsForEvents(const EventList& events) const
{
    const auto controller = CalendarDocumentController::sharedCalendarDocumentController();
    if (!controller || events.empty())
        return {};
    ModelList models;
    for (const auto& model : controller->calendarModelsForEvents(events, this).value_or(ModelList()))
        if (model != m_calendarModel)
            addOnce(models, model);
    return models;
}

// The own model comes first and is included even when it does not show the item.
std::vector<std::shared_ptr<CalendarModel>> CalendarDocument::allModelsForEvent(const EventRef& event) const
{
    ModelList models;
    addOnce(models, m_calendarModel);
    for (const auto& model : otherModelsForEvent(event))
        addOnce(models, model);
    return models;
}

// The document is held weakly, so a step left on the stack does nothing once the document is gone,
// while the items captured by the action stay alive with it. The actions used here call methods
// that register an inverse of their own as they run, which is what a redo builds on.
void CalendarDocument::registerUndo(std::function<void(CalendarDocument&)> action)
{
    platform::UndoManager* undo = undoManager();
    if (!undo)
        return;
    std::weak_ptr<CalendarDocument> weak = self();
    undo->registerUndo(this, [weak, action = std::move(action)] {
        if (const auto document = weak.lock())
            action(*document);
    });
}

// Both the phrase and the item's class name are looked up in the strings table, and the second is
// put into the first. It names the step just registered, so it follows registerUndo.
void CalendarDocument::setUndoActionName(const QString& key, const Event& event)
{
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(platform::StringFormat::formatText(
            platform::StringsTable::localizedString(key), {platform::StringsTable::localizedString(event.className())}));
}

void CalendarDocument::setUndoActionNameWithCount(const QString& key, std::size_t count)
{
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(platform::StringFormat::formatText(platform::StringsTable::localizedString(key),
                                                               {QString::number(count)}));
}

void CalendarDocument::postItemNotification(const QString& name, const QVariantMap& dictionary)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(name, dictionary);
}

// Without a sender the last window stands in for it and an "Inspector" entry is added, so
// observers can tell the two cases apart. A null key adds no entry, but an empty string that is
// not null would.
QVariantMap CalendarDocument::itemDictionary(const EventRef& event, const platform::ObjectRef& sender,
                                             const QString& key) const
{
    QVariantMap dictionary{{kSender, platform::toVariant(sender ? sender : lastWindowController())}};
    if (event)
        dictionary.insert(kEvent, platform::toVariant(event));
    if (!sender)
        dictionary.insert(QStringLiteral("Inspector"), QStringLiteral("Inspector"));
    if (!key.isNull())
        dictionary.insert(kKey, key);
    return dictionary;
}

void CalendarDocument::updateEventInModels(const EventRef& event)
{
    if (!event || !m_calendarModel)
        return;
    // One change raises the sequence and writes the item once.
    CalendarItemEditor(*m_calendarModel).updateEvent(event);
    // The other models hold the same item object, so they need no second write, just their days
    // put in order again.
    for (const auto& model : otherModelsForEvent(event))
        model->sortDayModelsForEvent(*event);
}

// False for an item that belongs to no calendar: the test is true when a calendar is found for it
// and this document does not contain it.
bool CalendarDocument::isInCalendarNotShown(const EventRef& event) const
{
    return event && DyCalendarManager::sharedCalendarManager().calendarForEvent(event) && !documentContainsEvent(event);
}

// ================= Insertion

void CalendarDocument::insertEvent(const EventRef& event)
{
    insertEvent(event, m_calendarModel ? m_calendarModel->selectedDocumentPath() : DyDocumentLocation());
}

// Stores one item and files it in the days of the models concerned. It posts no notification for
// the insertion, so the caller has to, as insertEventSender and insertEventsAtPaths do.
void CalendarDocument::insertEvent(const EventRef& event, const DyDocumentLocation& documentPath)
{
    if (!event || !m_calendarModel)
        return;
    // Undo deletes it from wherever it went.
    registerUndo([event](CalendarDocument& document) {
        // The series is looked up before the deletion, while the model still holds the replacement
        // that leads to it. A valid recurid marks an item that stands in for one occurrence of a
        // series.
        const EventRef series =
            event->recurid().isValid() ? document.m_calendarModel->recurringEventForReplaced(*event) : nullptr;
        document.deleteEvent(event);
        postItemNotification(kEventDeleted, {{kEvent, platform::toVariant(event)},
                                             {kSender, platform::toVariant(document.lastWindowController())}});
        if (series)
            postItemNotification(kEventChanged, {{kEvent, platform::toVariant(series)},
                                                 {kSender, platform::toVariant(document.lastWindowController())},
                                                 {kKey, kRecurrenceKey}});
    });
    setUndoActionName(QStringLiteral("Insert Event"), *event);
    CalendarItemEditor(*m_calendarModel).insertEvent(event, documentPath);
    // The model files what it stores; a calendar this window does not show
    // keeps the item out of its days.
    if (isInCalendarNotShown(event))
        m_calendarModel->deleteEventFromDayModels(event);
    // Asked after the item has been stored, since the controller looks for the models by the item;
    // a deletion asks beforehand for the same reason.
    for (const auto& model : otherModelsForEvent(event))
        model->insertEventToDayModels(event);
    updateWindowEditedState();
    updateTimerForEvent(event);
}

void CalendarDocument::insertEvents(const EventList& events)
{
    insertEvents(events, m_calendarModel ? m_calendarModel->selectedDocumentPath() : DyDocumentLocation());
}

// Sends the whole list to one place by repeating the location, so that both kinds of insertion
// share the code of insertEventsAtPaths.
void CalendarDocument::insertEvents(const EventList& events, const DyDocumentLocation& documentPath)
{
    insertEventsAtPaths(events, Locations(events.size(), documentPath));
}

// The entry of paths at an index belongs to the item at the same index. With three items and two
// paths, the third is inserted at a null location. It is also the undo of deleteEventsAtPaths,
// which hands back the list of paths it was given.
void CalendarDocument::insertEventsAtPaths(const EventList& events, const Locations& paths)
{
    if (events.empty() || !m_calendarModel)
        return;
    // A single item takes the route of insertEvent, which registers the undo and names it after
    // the item's kind instead of a count; the notification is added here because insertEvent posts
    // none.
    if (events.size() == 1) {
        insertEvent(events.front(), paths.empty() ? DyDocumentLocation() : paths.front());
        postItemNotification(kEventInserted, {{kSender, platform::toVariant(lastWindowController())},
                                              {kEvent, platform::toVariant(events.front())}});
        return;
    }
    // One action takes back the whole list, so the user undoes the insertion in one step.
    registerUndo([events](CalendarDocument& document) { document.deleteEvents(events); });
    setUndoActionNameWithCount(QStringLiteral("Insert Events"), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        CalendarItemEditor(*m_calendarModel).insertEvent(events[i], i < paths.size() ? paths[i] : DyDocumentLocation());
        if (isInCalendarNotShown(events[i]))
            m_calendarModel->deleteEventFromDayModels(events[i]);
    }
    // The other models follow once the last item is stored, in one pass for the whole list.
    for (const auto& model : otherModelsForEvents(events))
        model->insertEventsToDayModels(events);
    updateWindowEditedState();
    // Armed here as a single insertion is, so an undone deletion rings again.
    for (const EventRef& event : events)
        updateTimerForEvent(event);
    postItemNotification(kEventInserted, {{kSender, platform::toVariant(lastWindowController())},
                                          {kEvents, platform::toVariant(events)}});
}

void CalendarDocument::insertEventSender(const EventRef& event, const platform::ObjectRef& sender)
{
    if (!event)
        return;
    insertEvent(event);
    postItemNotification(kEventInserted, itemDictionary(event, sender));
    // A replacement changes how its series looks too, as one occurrence gives way to it; the
    // series is therefore announced with the recurrence key.
    if (event->recurid().isValid() && m_calendarModel)
        if (const EventRef series = m_calendarModel->recurringEventForReplaced(*event))
            postItemNotification(kEventChanged, itemDictionary(series, sender, kRecurrenceKey));
}

// ================= Deletion

void CalendarDocument::deleteEvent(const EventRef& event) { deleteEvent(event, DyDocumentLocation()); }

// Deletes an item together with the replacements of its occurrences. A null location means that
// the item's present one is looked up. For a lone item no kEventDeleted is posted, and callers
// such as moveEventToCalendar send it; for a family deleteEventsAtPaths does so itself.
void CalendarDocument::deleteEvent(const EventRef& event, const DyDocumentLocation& documentPath)
{
    if (!event || !m_calendarModel)
        return;
    // The family is the item and the replacements belonging to it. More than one entry means a
    // series with replacements, which has to go as a whole.
    const EventList family = m_calendarModel->eventsForEvent(event);
    if (family.size() > 1) {
        deleteEvents(family, documentPath);
        return;
    }
    // Rule, series and location are read now, because they are needed after the item has left the
    // model. The location also tells the undo where to put the item back.
    const bool repeated = event->recurrence() != nullptr;
    const EventRef series = event->recurid().isValid() ? m_calendarModel->recurringEventForReplaced(*event) : nullptr;
    const DyDocumentLocation path = documentPath.isNull() ? m_calendarModel->pathForObject(event) : documentPath;

    // Undo inserts the same object at its old location, so references to the item held by other
    // undo steps stay good.
    registerUndo([event, path](CalendarDocument& document) {
        document.insertEvent(event, path);
        postItemNotification(kEventInserted, {{kEvent, platform::toVariant(event)},
                                              {kSender, platform::toVariant(document.lastWindowController())}});
        if (event->recurid().isValid())
            if (const EventRef series = document.m_calendarModel->recurringEventForReplaced(*event))
                postItemNotification(kEventChanged, {{kEvent, platform::toVariant(series)},
                                                     {kSender, platform::toVariant(document.lastWindowController())},
                                                     {kKey, kRecurrenceKey}});
    });
    setUndoActionName(QStringLiteral("Delete Event"), *event);

    // Collected while the item is still stored, since the lookup goes by the item.
    const ModelList others = otherModelsForEvent(event);
    removeTimerForEvent(event);
    CalendarItemEditor(*m_calendarModel).deleteEvent(event, path);
    // The occurrence the item replaced shows again.
    if (series)
        m_calendarModel->updateAllModelsForRepeatedEvent(series);
    for (const auto& model : others) {
        // Looked up separately in this model, and before the item leaves its days, because the
        // series found in the own model says nothing about what this one has laid out.
        const EventRef otherSeries = event->recurid().isValid() ? model->recurringEventForReplaced(*event) : nullptr;
        model->deleteEventFromDayModels(event);
        if (otherSeries)
            model->updateAllModelsForRepeatedEvent(otherSeries);
    }
    updateWindowEditedState();
    // The selection notice carries no Event entry, as there is no item left to select. The
    // recurrence key is added when the deleted item had a rule.
    QVariantMap selection{{kSender, platform::toVariant(lastWindowController())}};
    if (repeated)
        selection.insert(kKey, kRecurrenceKey);
    postItemNotification(kEventSelected, selection);
}

void CalendarDocument::deleteEvents(const EventList& events) { deleteEvents(events, DyDocumentLocation()); }

// With a null location the items' own locations are taken one by one, before the first deletion,
// so that a list spread over several calendars can be undone into the right ones.
void CalendarDocument::deleteEvents(const EventList& events, const DyDocumentLocation& documentPath)
{
    Locations paths;
    for (const EventRef& event : events)
        paths.push_back(documentPath.isNull() && m_calendarModel && event ? m_calendarModel->pathForObject(event)
                                                                          : documentPath);
    deleteEventsAtPaths(events, paths);
}

void CalendarDocument::deleteEventsAtPaths(const EventList& events, const Locations& paths)
{
    if (!m_calendarModel)
        return;
    // Set when an item of the list has a rule or replaces an occurrence; it adds the recurrence
    // key to the notification at the end.
    bool recurrent = false;
    // Series that stay behind and need their occurrences laid out again. If a replacement is
    // deleted alone, its series is added; if the series is in the same list, it is left out, as it
    // is going away itself.
    EventList series;
    for (const EventRef& event : events) {
        removeTimerForEvent(event);
        if (event->recurrence() || event->recurid().isValid())
            recurrent = true;
        // A replacement deleted without its series: the occurrence shows again.
        if (event->recurid().isValid())
            if (const EventRef repeated = m_calendarModel->recurringEventForReplaced(*event);
                repeated && std::find(events.begin(), events.end(), repeated) == events.end())
                series.push_back(repeated);
    }
    registerUndo([events, paths](CalendarDocument& document) { document.insertEventsAtPaths(events, paths); });
    setUndoActionNameWithCount(QStringLiteral("Delete Events"), events.size());

    // Asked before the loop below removes the items from the store.
    const ModelList others = otherModelsForEvents(events);
    for (std::size_t i = 0; i < events.size(); ++i)
        CalendarItemEditor(*m_calendarModel).deleteEvent(events[i], i < paths.size() ? paths[i] : DyDocumentLocation());
    // Runs after the whole loop, so the occurrences are laid out with none of the deleted
    // replacements in the way.
    for (const EventRef& repeated : series)
        m_calendarModel->updateAllModelsForRepeatedEvent(repeated);
    for (const auto& model : others) {
        model->deleteEventsFromDayModels(events);
        for (const EventRef& repeated : series)
            model->updateAllModelsForRepeatedEvent(repeated);
    }
    updateWindowEditedState();
    QVariantMap dictionary{{kSender, platform::toVariant(lastWindowController())}, {kEvents, platform::toVariant(events)}};
    if (recurrent)
        dictionary.insert(kKey, kRecurrenceKey);
    postItemNotification(kEventDeleted, dictionary);
}

// ================= Updates

void CalendarDocument::willUpdateEvent(const EventRef& event)
{
    if (!event)
        return;
    // The snapshot restores what the caller changes, whatever it is.
    const auto snapshot = snapshotOf(*event);
    // The caller announces a change here first and alters the item afterwards; called later, the
    // snapshot would already hold the new values.
    registerUndo([event, snapshot](CalendarDocument& document) {
        // Records the present state before the old one is put back, which gives the step that
        // reverses this undo.
        document.willUpdateEvent(event);
        // The item gets a fresh copy of the snapshot. Given the snapshot's own attachments and
        // reminders, it would share them, and a later edit would alter the stored state.
        event->setValuesFromOtherObject(*snapshotOf(*snapshot));
        document.updateEvent(event);
        // The restored values can include other times or reminders, so the alarm is set up again.
        document.updateTimerForEvent(event);
        postItemNotification(kEventChanged, {{kEvent, platform::toVariant(event)},
                                             {kSender, platform::toVariant(document.lastWindowController())}});
    });
    setUndoActionName(QStringLiteral("Update Event"), *event);
}

// One named key: the notification sent on undo then says which part changed.
void CalendarDocument::willUpdateEventKey(const EventRef& event, const QString& key)
{
    willUpdateEventValues(event, QString(), {key}, true);
}

// Several keys at once: the notification sent on undo names none of them.
void CalendarDocument::willUpdateEventKeys(const EventRef& event, const QStringList& keys)
{
    willUpdateEventValues(event, QString(), keys, false);
}

// The key belongs to an object held by the item, found under objectKey; on undo the notification
// names objectKey and not the inner key.
void CalendarDocument::willUpdateEventObjectKey(const EventRef& event, const QString& objectKey, const QString& key)
{
    willUpdateEventValues(event, objectKey, {key}, true);
}

void CalendarDocument::willUpdateEventObjectKeys(const EventRef& event, const QString& objectKey,
                                                 const QStringList& keys)
{
    willUpdateEventValues(event, objectKey, keys, false);
}

namespace {
// The item, or its sub-object under objectKey.
platform::ObjectRef valueHolder(const std::shared_ptr<Event>& event, const QString& objectKey)
{
    // No object key means that the values belong to the item itself.
    if (objectKey.isEmpty())
        return event;
    return platform::objectFromVariant(DyXMLKeyValueExtensions::valueForKey(event.get(), objectKey));
}
} // namespace

// Keeps the present values of the given keys for undo, so it has to run before the caller changes
// them. Unlike willUpdateEvent it leaves the item's other properties alone when undone.
void CalendarDocument::willUpdateEventValues(const EventRef& event, const QString& objectKey, const QStringList& keys,
                                             bool single)
{
    if (!event)
        return;
    const platform::ObjectRef holder = valueHolder(event, objectKey);
    const QVariantMap values = DyXMLKeyValueExtensions::valueDictionaryForKeys(holder.get(), keys);
    // The action keeps objectKey and not the holder: by the time of the undo the item may have
    // another object under that key, and the values must go into that one.
    registerUndo([event, objectKey, values, single](CalendarDocument& document) {
        document.undoEventValues(event, objectKey, values, single);
    });
    setUndoActionName(QStringLiteral("Update Event"), *event);
}

// Saves the present values of the same keys first, as the step that reverses this one, then puts
// the old values in, stores the item and notifies.
void CalendarDocument::undoEventValues(const EventRef& event, const QString& objectKey, const QVariantMap& values,
                                       bool single)
{
    willUpdateEventValues(event, objectKey, values.keys(), single);
    if (const platform::ObjectRef holder = valueHolder(event, objectKey))
        DyXMLKeyValueExtensions::takeXMLValuesFromDictionary(holder.get(), values);
    updateEvent(event);
    QVariantMap dictionary{{kEvent, platform::toVariant(event)}, {kSender, platform::toVariant(lastWindowController())}};
    // After willUpdateEventKey with "location", values holds that one key and it is reported.
    // After willUpdateEventObjectKey with the object key "recurrence", "recurrence" is reported
    // instead.
    if (single)
        dictionary.insert(kKey, objectKey.isEmpty() ? values.firstKey() : objectKey);
    postItemNotification(kEventChanged, dictionary);
}

// Stores the item and refreshes the edited mark. It posts nothing, so the caller sends
// kEventChanged.
void CalendarDocument::updateEvent(const EventRef& event)
{
    if (!event)
        return;
    updateEventInModels(event);
    updateWindowEditedState();
}

// ================= Times

bool CalendarDocument::updateEvent(const EventRef& event, const CalendarDate& start, const CalendarDate& end,
                                   const platform::ObjectRef& sender)
{
    // Moves or resizes an item. The result is true when the new times were taken and stored, and
    // false when nothing was changed; updateStatus relies on this to know whether it still has to
    // store the item.
    if (!event || !m_calendarModel)
        return false;
    QString message;
    // Refused times are explained in an alert attached to no window, and the method returns
    // without waiting for the answer. No undo step has been registered by then.
    if (!CalendarItemEditor::validateEvent(*event, start, end, &message)) {
        platform::Alert::Content content;
        content.style = platform::Alert::Style::Informational;
        content.messageText = platform::StringsTable::localizedString(QStringLiteral("Updating Event"));
        content.informativeText = message;
        content.buttons = {platform::StringsTable::localizedString(QStringLiteral("Ok"))};
        platform::Alert::beginSheetModalForWindow(content, nullptr);
        return false;
    }
    // Receives the names of the properties that would change. If the times are the same as before,
    // the method ends here, so a drag back to the same place leaves no empty undo step.
    QStringList keys;
    if (!CalendarItemEditor::modelsNeedsUpdateEvent(event.get(), start, end, &keys))
        return false;

    // Taken before the move, while the models can still be found by the old times.
    const ModelList models = allModelsForEvent(event);
    const QVariantMap dictionary = itemDictionary(event, sender);
    // Holds the item while it is out of the days: the caller's reference may be to a list entry
    // that the removal clears.
    const EventRef keep = event;
    // Saves the old values of the changing keys, so it must stand before setEvent.
    willMoveEvent(event, DyXMLKeyValueExtensions::valueDictionaryForKeys(event.get(), keys));

    // Both lists come from the item's present times.
    bool left = false;
    // Insertions wait in this list until the item has its new times, whereas removals happen at
    // once, under the old ones.
    std::vector<std::pair<std::shared_ptr<CalendarModel>, CalendarModel::DayModelList>> entering;
    ModelList selecting; // the models that keep the item selected through the move
    for (const auto& model : models) {
        const auto insert = CalendarItemEditor(*model).modelsToInsertEvent(*event, start, end);
        const auto remove = CalendarItemEditor(*model).modelsToDeleteEvent(*event, start, end);
        // Noted before the removal, since a model may drop its selection along with the item; it
        // is set again after the insertion.
        if (model->selectedEvent() == event)
            selecting.push_back(model);
        if (remove && !remove->empty()) {
            model->deleteEventModels(event, *remove);
            left = true;
        }
        if (insert && !insert->empty())
            entering.emplace_back(model, *insert);
    }
    // Sent once for the models together, not once per model. If no day is left or entered,
    // kEventChanged is the one notice about the item.
    if (left)
        postItemNotification(kEventDeleted, dictionary);

    // Spent reminders ring again for a start still to come.
    if (start.isValid() && !(start < CalendarDate::now()) && !event->reminders().empty()
        && !event->hasUncleanReminders())
        event->resetReminders();

    // From here on the item has its new times. The insertions follow, then the selection, and then
    // the item is stored through the own model.
    CalendarItemEditor(*m_calendarModel).setEvent(event, start, end, keys);
    for (const auto& [model, days] : entering)
        model->insertEventModels(event, days);
    for (const auto& model : selecting)
        model->setSelectedEvent(event);
    CalendarItemEditor(*m_calendarModel).updateEvent(event);
    // A series has its occurrences laid out again from the new start in the models concerned.
    for (const auto& model : models)
        model->updateAllModelsForRepeatedEvent(event);
    if (!entering.empty())
        postItemNotification(kEventInserted, dictionary);
    // A replacement that changed days affects its series as well, so the series is announced too.
    if (event->recurid().isValid() && (left || !entering.empty()))
        if (const EventRef series = m_calendarModel->recurringEventForReplaced(*event))
            postItemNotification(kEventChanged, itemDictionary(series, sender, kRecurrenceKey));
    updateWindowEditedState();
    // Comes after the new times and the reset of the reminders, because the alarm is worked out
    // from both.
    updateTimerForEvent(event);
    postItemNotification(kEventChanged, dictionary);
    return true;
}

void CalendarDocument::willMoveEvent(const EventRef& event, const QVariantMap& values)
{
    // Undo is another move through updateEvent, which registers the way forward again.
    registerUndo([event, values](CalendarDocument& document) {
        // The dictionary holds the changed keys alone. When just the end was dragged, "startTime"
        // is missing and the item's present start is used, so the undo shifts the end and nothing
        // else.
        const auto dateOf = [&](const QString& key, const CalendarDate& present) {
            const QVariant value = values.value(key);
            return value.canConvert<CalendarDate>() && value.value<CalendarDate>().isValid() ? value.value<CalendarDate>()
                                                                                             : present;
        };
        document.updateEvent(event, dateOf(QStringLiteral("startTime"), event->startTime()),
                             dateOf(QStringLiteral("endTime"), event->endTime()), document.lastWindowController());
    });
    setUndoActionName(QStringLiteral("Move Event"), *event);
}

// Moves the item if this document's own model contains it; otherwise nothing happens and no
// message is shown.
void CalendarDocument::moveEvent(const EventRef& event, const CalendarDate& start, const CalendarDate& end,
                                 const platform::ObjectRef& sender)
{
    if (event && m_calendarModel && m_calendarModel->containsEvent(*event))
        updateEvent(event, start, end, sender);
}

void CalendarDocument::moveEventByInterval(const EventRef& event, qint32 seconds, const platform::ObjectRef& sender)
{
    if (!event || !m_calendarModel || !m_calendarModel->containsEvent(*event) || !event->hasStartTime())
        return;
    // Splits the interval into calendar parts: 93780 seconds are 1 day, 2 hours and 3 minutes.
    // Division truncates towards zero, so the parts of a negative interval are not positive: -5400
    // gives 0 days, -1 hour and -30 minutes. A rest of less than a minute is dropped.
    const int days = seconds / 86400;
    const int hours = (seconds % 86400) / 3600;
    const int minutes = (seconds % 3600) / 60;
    const CalendarDate start = event->startTime().dateByAddingYears(0, 0, days, hours, minutes, 0);
    const CalendarDate oldEnd = event->endTime();
    // An item without an end stays without one.
    const CalendarDate end = oldEnd.isValid() ? oldEnd.dateByAddingYears(0, 0, days, hours, minutes, 0) : CalendarDate();
    updateEvent(event, start, end, sender);
}

// ================= Status, calendar and kind

bool CalendarDocument::modelWillMoveEvent(const EventRef& event) const
{
    return event && OverdueItemMover::willMoveEvent(*event);
}

bool CalendarDocument::modelWillMoveEventToStatus(const Event& event, const ItemChange::Status& status) const
{
    return OverdueItemMover::willMoveEventToStatusType(event, status.type);
}

void CalendarDocument::updateStatus(const EventRef& event, const ItemChange::Status& status, const platform::ObjectRef& sender)
{
    // A change made directly by the user is not marked as rolled over; that mark comes from the
    // undo registered below.
    updateStatus(event, status.type, sender, false);
}

// Sets the status and, if the new one calls for it, moves an overdue item along. Both belong to
// one undo group, so a single undo takes them back together.
void CalendarDocument::updateStatus(const EventRef& event, int status, const platform::ObjectRef& sender, bool rolledOver)
{
    if (!event)
        return;
    const QString key = QStringLiteral("status");
    // Read before the new status is set, for the undo.
    const int oldStatus = event->statusType();
    platform::UndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // Set ahead of the move, so that the write in updateEvent stores status and times together.
    event->setStatusType(status);

    bool moved = false;
    if (modelWillMoveEventToStatus(*event, {status})) {
        CalendarDate start, end;
        OverdueItemMover::moveTimeForEvent(*event, start, end);
        moved = updateEvent(event, start, end, nullptr);
    }
    // No move was needed, or updateEvent found nothing to change or refused the times. The status
    // has not been stored in that case, so it is written and announced here.
    if (!moved) {
        updateEvent(event);
        postItemNotification(kEventChanged, itemDictionary(event, sender, key));
    }
    // Registered after the roll-over so that undo gives the old status back
    // first: the model refuses to move an item of a rolling status back
    // into the past.
    const bool named = moved || rolledOver;
    // The named flag goes along as rolledOver: undoing a status change that moved the item calls
    // this method with true, and the step keeps the name "Move Event" even if going back to the
    // old status moves nothing.
    registerUndo([event, sender, oldStatus, named](CalendarDocument& document) {
        document.updateStatus(event, oldStatus, sender, named);
    });
    // Set last, because the nested updateEvent has already given the group a name of its own.
    setUndoActionName(named ? QStringLiteral("Move Event") : QStringLiteral("Modify Status"), *event);
    if (undo)
        undo->endUndoGrouping();
}

// Moves an item to another calendar by deleting it and inserting the same objects at the new
// location, in one undo group.
void CalendarDocument::moveEventToCalendar(const EventRef& event, const QString& calendarName,
                                           const platform::ObjectRef& sender)
{
    if (!event || !m_calendarModel)
        return;
    const DyDocumentLocation target = DyCalendarManager::sharedCalendarManager().pathForCalendarWithName(calendarName);
    // An unknown calendar name ends the method before the deletion, so the item stays where it is.
    if (target.isNull()) {
        platform::log(QStringLiteral("moveEvent: no calendar named %1").arg(calendarName));
        return;
    }
    // Location and family are read first, because the deletion takes the item and its replacements
    // out of the model.
    const DyDocumentLocation from = m_calendarModel->pathForObject(event);
    // The replacement items go along: they belong to the series.
    const EventList family = m_calendarModel->eventsForEvent(event);
    platform::UndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // Removes the whole family, not just the item, which is why the loop below inserts them one
    // after the other.
    deleteEvent(event, from);
    postItemNotification(kEventDeleted, itemDictionary(event, sender));
    for (const EventRef& item : family)
        insertEvent(item, target);
    // Replaces the name left by the last inner insertion, which may have been that of a
    // replacement.
    setUndoActionName(QStringLiteral("Insert Event"), *event);
    postItemNotification(kEventInserted, itemDictionary(event, sender));
    if (undo)
        undo->endUndoGrouping();
    updateWindowEditedState();
    // The deletion of a lone item announced an empty selection, so the moved item is selected
    // again at the end.
    postItemNotification(kEventSelected, itemDictionary(event, sender));
}

// Replaces the item with a new object of the given class and returns it, or null if nothing was
// done. The old object leaves the calendar unchanged, so undo can insert it again; callers have to
// go on with the returned one.
CalendarDocument::EventRef CalendarDocument::convertEventToNewType(const EventRef& event, const QString& className,
                                                                   const platform::ObjectRef& sender)
{
    if (!event || !m_calendarModel)
        return nullptr;
    const EventRef converted = newItemOfKind(className, *event);
    if (!converted)
        return nullptr;
    // Replacements are converted before the deletion removes them with their series. The family
    // includes the item itself, which is skipped because it has been converted already.
    EventList replacements;
    for (const EventRef& item : m_calendarModel->eventsForEvent(event))
        if (item != event)
            if (const EventRef copy = newItemOfKind(className, *item))
                replacements.push_back(copy);
    platform::UndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    deleteEvent(event);
    postItemNotification(kEventDeleted, itemDictionary(event, sender));
    // The series goes in before its replacements, so that they find it when they are filed.
    insertEvent(converted);
    for (const EventRef& item : replacements)
        insertEvent(item);
    setUndoActionName(QStringLiteral("Insert Event"), *converted);
    postItemNotification(kEventInserted, itemDictionary(converted, sender));
    if (undo)
        undo->endUndoGrouping();
    updateWindowEditedState();
    postItemNotification(kEventSelected, itemDictionary(converted, sender));
    return converted;
}

// ================= Attachments, reminders and rules

void CalendarDocument::eventPartsChanged(const EventRef& event, const platform::ObjectRef& sender, const QString& key)
{
    // Common ending for changes to attachments and reminders: the item must already be altered, as
    // it is stored first and announced last, and observers then read the finished state.
    updateEventInModels(event);
    updateWindowEditedState();
    postItemNotification(kEventChanged, itemDictionary(event, sender, key));
}

// Undo removes the same objects again. It passes no sender, so its notification carries the
// "Inspector" entry.
void CalendarDocument::addAttachments(const std::vector<platform::ObjectRef>& attachments, const EventRef& event,
                                      const platform::ObjectRef& sender)
{
    if (!event)
        return;
    registerUndo([attachments, event](CalendarDocument& document) {
        document.deleteAttachments(attachments, event, nullptr);
    });
    setUndoActionName(QStringLiteral("Add Attachments"), *event);
    AttachmentLinks::addElements(*event, attachments);
    eventPartsChanged(event, sender, kAttachmentKey);
}

// Counterpart of addAttachments: the removed objects stay alive in the undo action and are put
// back as they were.
void CalendarDocument::deleteAttachments(const std::vector<platform::ObjectRef>& attachments, const EventRef& event,
                                         const platform::ObjectRef& sender)
{
    if (!event)
        return;
    registerUndo([attachments, event](CalendarDocument& document) {
        document.addAttachments(attachments, event, nullptr);
    });
    setUndoActionName(QStringLiteral("Delete Attachments"), *event);
    AttachmentLinks::removeElements(*event, attachments);
    eventPartsChanged(event, sender, kAttachmentKey);
}

void CalendarDocument::updateReminder(const std::shared_ptr<Reminder>& reminder,
                                      const std::shared_ptr<Reminder>& replacement, const std::shared_ptr<Event>& event,
                                      const platform::ObjectRef& sender)
{
    if (!event)
        return;
    // The undo is the same call with the two reminders exchanged.
    registerUndo([reminder, replacement, event](CalendarDocument& document) {
        document.updateReminder(replacement, reminder, event, document.lastWindowController());
    });
    setUndoActionName(QStringLiteral("Update Reminder"), *event);
    event->removeFromReminders(reminder);
    event->addToReminders(replacement);
    eventPartsChanged(event, sender, kReminderKey);
    // The alarm still stands for the old reminder until it is worked out again from the altered
    // list.
    updateTimerForEvent(event);
}

// Adds one reminder; the undo deletes this same object, so it must not be swapped for a copy in
// between.
void CalendarDocument::addReminder(const std::shared_ptr<Reminder>& reminder, const EventRef& event,
                                   const platform::ObjectRef& sender)
{
    if (!event)
        return;
    registerUndo([reminder, event](CalendarDocument& document) {
        document.deleteReminder(reminder, event, document.lastWindowController());
    });
    setUndoActionName(QStringLiteral("Add Reminder"), *event);
    event->addToReminders(reminder);
    updateTimerForEvent(event);
    eventPartsChanged(event, sender, kReminderKey);
}

void CalendarDocument::deleteReminder(const std::shared_ptr<Reminder>& reminder, const EventRef& event,
                                      const platform::ObjectRef& sender)
{
    if (!event)
        return;
    registerUndo([reminder, event](CalendarDocument& document) {
        document.addReminder(reminder, event, document.lastWindowController());
    });
    setUndoActionName(QStringLiteral("Delete Reminder"), *event);
    event->removeFromReminders(reminder);
    // Offers the item again without the removed reminder, so that the alarm follows the remaining
    // ones.
    updateTimerForEvent(event);
    eventPartsChanged(event, sender, kReminderKey);
}

// Puts in a whole list at once. It fits an item whose list is empty, as it is when this undoes
// deleteRemindersFromEvent: the undo registered here empties the list again.
void CalendarDocument::setReminders(const std::vector<std::shared_ptr<Reminder>>& reminders, const EventRef& event,
                                    const platform::ObjectRef& sender)
{
    if (!event)
        return;
    registerUndo([event](CalendarDocument& document) {
        document.deleteRemindersFromEvent(event, document.lastWindowController());
    });
    setUndoActionName(QStringLiteral("Add Reminder"), *event);
    event->setReminders(reminders);
    updateTimerForEvent(event);
    eventPartsChanged(event, sender, kReminderKey);
}

void CalendarDocument::deleteRemindersFromEvent(const EventRef& event, const platform::ObjectRef& sender)
{
    if (!event)
        return;
    // The list the item held: the undo puts exactly these back.
    const Event::ReminderList removed = event->reminders();
    registerUndo([removed, event](CalendarDocument& document) {
        document.setReminders(removed, event, document.lastWindowController());
    });
    setUndoActionName(QStringLiteral("Delete Reminder"), *event);
    // The list was copied above, so emptying the item's own does not touch what the undo will
    // restore.
    event->setReminders({});
    updateTimerForEvent(event);
    eventPartsChanged(event, sender, kReminderKey);
}

void CalendarDocument::addRecurrence(const std::shared_ptr<Recurrence>& recurrence, const EventRef& event,
                                     const platform::ObjectRef& sender)
{
    if (!event || !m_calendarModel)
        return;
    registerUndo([event](CalendarDocument& document) {
        document.deleteRecurrenceFromEvent(event, document.lastWindowController());
    });
    setUndoActionName(QStringLiteral("Add Recurrence"), *event);
    // The rule has to be on the item before the models lay out the occurrences, as they work from
    // it.
    event->setRecurrence(recurrence);
    CalendarItemEditor(*m_calendarModel).updateEvent(event);
    // The item is stored once, above; then the models, this document's included, enter it among
    // their repeating items and fill their days.
    for (const auto& model : allModelsForEvent(event)) {
        model->items().insertRepeatedEvent(event);
        model->updateAllModelsForRepeatedEvent(event);
    }
    updateWindowEditedState();
    postItemNotification(kEventChanged, itemDictionary(event, sender, kRecurrenceKey));
}

void CalendarDocument::deleteRecurrenceFromEvent(const EventRef& event, const platform::ObjectRef& sender)
{
    if (!event || !m_calendarModel)
        return;
    // Held for the undo, which gives the same rule object back to addRecurrence.
    const std::shared_ptr<Recurrence> old = event->recurrence();
    registerUndo([old, event](CalendarDocument& document) {
        document.addRecurrence(old, event, document.lastWindowController());
    });
    setUndoActionName(QStringLiteral("Delete Recurrence"), *event);
    // The others only drop the occurrences (while the rule still finds
    // them): the item is written once.
    for (const auto& model : otherModelsForEvent(event))
        model->deleteRecurrenceForEvent(event);
    // Comes after the other models, because it takes the rule off the item they share.
    CalendarItemEditor(*m_calendarModel).deleteRecurrenceFromEvent(event);
    updateWindowEditedState();
    postItemNotification(kEventChanged, itemDictionary(event, sender, kRecurrenceKey));
}

// Exchanges one rule for another; the undo is the same call with the old rule.
void CalendarDocument::updateRecurrenceWith(const std::shared_ptr<Recurrence>& recurrence, const EventRef& event,
                                            const platform::ObjectRef& sender)
{
    if (!event || !m_calendarModel)
        return;
    const std::shared_ptr<Recurrence> old = event->recurrence();
    registerUndo([old, event](CalendarDocument& document) {
        document.updateRecurrenceWith(old, event, document.lastWindowController());
    });
    setUndoActionName(QStringLiteral("Update Recurrence"), *event);
    const ModelList others = otherModelsForEvent(event);
    // The other models take out the occurrences of the old rule while the item still has it. Once
    // the new rule is set, the old days could no longer be worked out and their occurrences would
    // remain.
    for (const auto& model : others)
        model->deleteRecurrenceForEvent(event);
    CalendarItemEditor(*m_calendarModel).updateRecurrenceWith(recurrence, event);
    // Lays out the occurrences of the new rule. The models are looked up afresh, since the new
    // rule may concern others than the old one.
    for (const auto& model : allModelsForEvent(event)) {
        model->items().insertRepeatedEvent(event);
        model->updateAllModelsForRepeatedEvent(event);
    }
    updateWindowEditedState();
    postItemNotification(kEventChanged, itemDictionary(event, sender, kRecurrenceKey));
}

// ================= Permissions

bool CalendarDocument::refetchSharedCalendar(const DyCalendarRef& calendar)
{
    // True means that the change may go ahead. Without a calendar, without shared editing or with
    // a locked calendar there is nothing to fetch, and the answer is yes.
    if (!calendar || !calendar->isSharedEditingEnabled() || calendar->isLocked())
        return true;
    const auto publishing = DyAuthenticationController::sharedController();
    int result = 0;
    // Without the latest version the change is refused, as it would be made to an outdated
    // calendar.
    if (!publishing || !publishing->getLastVersionOfCalendar(calendar, false, platform::Application::mainWindow(), &result)) {
        platform::log(QStringLiteral("can't get last version: %1").arg(result));
        return false;
    }
    // The fetch can replace the calendar's items, so the selection is dropped and the window
    // rebuilt from the new ones.
    setSelectedEvent(nullptr);
    if (auto* window = dynamic_cast<DyCalendarWindowControllerSupport*>(lastWindowController().get()))
        window->updateViews(true);
    return true;
}

// Fetches the latest version of a shared calendar before an item is changed. After a true result
// the item passed in may be an outdated object; prepareUpdateEvent finds the present one.
bool CalendarDocument::canUpdateEvent(const EventRef& event)
{
    if (!event || !m_calendarModel)
        return false;
    const DyCalendarRef calendar = DyCalendarManager::sharedCalendarManager().calendarForEvent(event);
    if (!calendar || !calendar->isSharedEditingEnabled() || calendar->isLocked())
        return true;
    const EventRef keep = event; // the fetch lets go of the calendar's old objects
    const auto publishing = DyAuthenticationController::sharedController();
    int result = 0;
    if (!publishing || !publishing->getLastVersionOfCalendar(calendar, true, platform::Application::mainWindow(), &result)) {
        platform::log(QStringLiteral("can't get last version: %1").arg(result));
        return false;
    }
    // Takes the old object's occurrences out of the days, where they would otherwise stand beside
    // those of the fetched series.
    if (event->recurrence())
        m_calendarModel->deleteRecurrenceForEvent(event);
    setSelectedEvent(nullptr);
    if (auto* window = dynamic_cast<DyCalendarWindowControllerSupport*>(lastWindowController().get()))
        window->updateViews(true);
    // Selects the fetched item that corresponds to the old one; if it has been deleted elsewhere,
    // nothing is selected.
    setSelectedEvent(m_calendarModel->eventSimilar(event));
    return true;
}

CalendarDocument::EventList CalendarDocument::replacementsForRecurrentEvent(const EventRef& event)
{
    if (!event || !m_calendarModel || !event->recurrence())
        return {};
    // Every replacement of the series' uid in its calendar, also of
    // occurrences not laid out yet (whose entries are not linked to it).
    EventList replacements;
    // An entry counts when its item has the same uid and lies in the same calendar; a copy of the
    // series in another calendar has its own replacements.
    for (const auto& entry : m_calendarModel->items().recuridEntries()) {
        const EventRef& item = entry.replacingEvent;
        if (item && item != event && item->uid() == event->uid() && ReplacementStore::isSameCalendar(*item, *event))
            replacements.push_back(item);
    }
    return replacements;
}

CalendarDocument::EventRef CalendarDocument::recurringEventForReplaced(const EventRef& event)
{
    return event && m_calendarModel ? m_calendarModel->recurringEventForReplaced(*event) : nullptr;
}

// The step before a change to an item: callers have to alter the returned object, which can differ
// from the one passed in after a fetch. Null means that the change must not be made, and the user
// has heard a beep.
CalendarDocument::EventRef CalendarDocument::prepareUpdateEvent(const EventRef& event)
{
    const EventRef keep = event;
    if (!event || !canUpdateEvent(event)) {
        QApplication::beep();
        return nullptr;
    }
    // Looked up after canUpdateEvent, because that call may have replaced the items. It also
    // returns false without a model, so the model exists here.
    const EventRef current = m_calendarModel->eventSimilar(event);
    if (!current) {
        // Another user deleted it on the server: an ordinary refusal.
        platform::log(QStringLiteral("Can't find event while updating %1").arg(event->uid()));
        QApplication::beep();
    }
    return current;
}

bool CalendarDocument::canDeleteEvent(const EventRef& event)
{
    // With no item the calendar is null too, and the answer is yes.
    return refetchSharedCalendar(event ? DyCalendarManager::sharedCalendarManager().calendarForEvent(event) : nullptr);
}

bool CalendarDocument::canInsert()
{
    // Asks about the selected calendar, since that is where insertEvent puts a new item when no
    // location is given.
    return refetchSharedCalendar(m_calendarModel ? m_calendarModel->selectedCalendar() : nullptr);
}

// The date plays no part in the answer.
bool CalendarDocument::canInsertEventForDate(const CalendarDate&) { return canInsert(); }

bool CalendarDocument::canInsertEvent(const EventRef& event)
{
    return canInsertEventForDate(event ? event->startTime() : CalendarDate());
}

DyHistoryManager& CalendarDocument::historyManager() const
{
    return DyHistoryManager::historyManager();
}

CalendarDocument::EventList CalendarDocument::platformscriptSelection() const
{
    // Holds one item at most, and is empty when nothing is selected.
    EventList selection;
    if (const EventRef event = selectedEvent())
        selection.push_back(event);
    platform::log(QStringLiteral("CalendarDocument: platformscriptSelection: %1 objects").arg(selection.size()));
    return selection;
}
