#pragma once

#include "daybrook/views/ItemChange.h"
#include "daybrookLogic/Event.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Object.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <vector>

class Recurrence;
class Reminder;

// The edits of a calendar document that the views make on repeated events
// themselves (the repeated-event dialog); the document's undo manager comes
// from the platform's document. Each posts the document's item notifications.
class DyEventEditingDocument {
public:
    virtual ~DyEventEditingDocument() = default;

    // Inserts the item into the document's calendar and posts "EventInserted"
    // (and "EventChanged" "recurrence" for the series of a replacement item).
    virtual void insertEventSender(const std::shared_ptr<Event>& event, const platform::ObjectRef& sender) = 0;
    // Whether the item may change now (a shared calendar may be brought up
    // to date first); a document that edits nothing refuses.
    virtual bool canUpdateEvent(const std::shared_ptr<Event>&) { return false; }
    // New times checked by the calendar; false when refused or unchanged.
    virtual bool updateEvent(const std::shared_ptr<Event>&, const platform::CalendarDate&, const platform::CalendarDate&,
                             const platform::ObjectRef&)
    {
        return false;
    }
    // Records the undo step of a change of the item's value for the key,
    // before the caller changes it.
    virtual void willUpdateEventKey(const std::shared_ptr<Event>&, const QString&) {}
    // Records the undo step of any change of the item (all its values), before the caller changes it.
    virtual void willUpdateEvent(const std::shared_ptr<Event>&) {}
    // Stores the item after the caller changed it (the caller posts "EventChanged").
    virtual void updateEvent(const std::shared_ptr<Event>&) {}
    // Deletes the item, a repeated one with all its occurrences and
    // replacement items; a document that edits nothing keeps it.
    virtual void deleteEvent(const std::shared_ptr<Event>&) {}
    // Replaces the item's repetition rule; "EventChanged" with "Key" "recurrence".
    virtual void updateRecurrenceWith(const std::shared_ptr<Recurrence>& recurrence, const std::shared_ptr<Event>& event,
                                      const platform::ObjectRef& sender) = 0;
    // Gives the item a repetition rule, and takes it off, each one undo step
    // with "EventChanged" "recurrence"; a document that edits nothing keeps the item.
    virtual void addRecurrence(const std::shared_ptr<Recurrence>&, const std::shared_ptr<Event>&,
                               const platform::ObjectRef&)
    {
    }
    virtual void deleteRecurrenceFromEvent(const std::shared_ptr<Event>&, const platform::ObjectRef&) {}
    // Deletes the items as one undo step; "EventDeleted" with "Events".
    virtual void deleteEvents(const std::vector<std::shared_ptr<Event>>&) {}

    // The document's own object of the item to change (after a fetch of a
    // shared calendar: the fresh one); nothing, after a beep, when refused.
    virtual std::shared_ptr<Event> prepareUpdateEvent(const std::shared_ptr<Event>&) { return nullptr; }
    // By whole days, hours and minutes; days in calendar arithmetic.
    virtual void moveEventByInterval(const std::shared_ptr<Event>&, qint32, const platform::ObjectRef&) {}
    virtual void moveEventToCalendar(const std::shared_ptr<Event>&, const QString&, const platform::ObjectRef&) {}
    // The new item of the kind that took the item's place, else nothing.
    virtual std::shared_ptr<Event> convertEventToNewType(const std::shared_ptr<Event>&, const QString&,
                                                         const platform::ObjectRef&)
    {
        return nullptr;
    }
    // The item's status with its undo step and "EventChanged"; the sender,
    // when given, is the announcement's.
    virtual void updateStatus(const std::shared_ptr<Event>&, const ItemChange::Status&, const platform::ObjectRef&) {}
    virtual bool canInsertEventForDate(const platform::CalendarDate&) { return false; }
    // Attendees and attachments added to or taken from the item as one
    // undoable change ("EventChanged" with "Key" "Attachment"): an Attendee
    // goes to the attendees, anything else to the attachments.
    virtual void addAttachments(const std::vector<platform::ObjectRef>&, const std::shared_ptr<Event>&,
                                const platform::ObjectRef&)
    {
    }
    virtual void deleteAttachments(const std::vector<platform::ObjectRef>&, const std::shared_ptr<Event>&,
                                   const platform::ObjectRef&)
    {
    }
    // The item's reminders, each change one undoable step with "EventChanged"
    // ("Key" "reminder"); the alarm timers follow. A document that edits
    // nothing keeps them.
    virtual void updateReminder(const std::shared_ptr<Reminder>&, const std::shared_ptr<Reminder>&,
                                const std::shared_ptr<Event>&, const platform::ObjectRef&)
    {
    }
    virtual void addReminder(const std::shared_ptr<Reminder>&, const std::shared_ptr<Event>&, const platform::ObjectRef&) {}
    virtual void deleteReminder(const std::shared_ptr<Reminder>&, const std::shared_ptr<Event>&, const platform::ObjectRef&) {}
    // Whether the item may be inserted (on its start's day) or deleted now.
    virtual bool canInsertEvent(const std::shared_ptr<Event>& event)
    {
        return event && canInsertEventForDate(event->startTime());
    }
    virtual bool canDeleteEvent(const std::shared_ptr<Event>& event) { return canUpdateEvent(event); }

    // ---- Times, rules and reminders of one item, and its series.
    // updateEvent with the times when the document's own calendar holds the item.
    virtual void moveEvent(const std::shared_ptr<Event>&, const platform::CalendarDate&, const platform::CalendarDate&,
                           const platform::ObjectRef&)
    {
    }
    virtual void deleteRemindersFromEvent(const std::shared_ptr<Event>&, const platform::ObjectRef&) {}
    // The items that replace single occurrences of the repeated item (none: empty).
    virtual std::vector<std::shared_ptr<Event>> replacementsForRecurrentEvent(const std::shared_ptr<Event>&) { return {}; }
    // The repeated item one of whose occurrences the item replaces, else nothing.
    virtual std::shared_ptr<Event> recurringEventForReplaced(const std::shared_ptr<Event>&) { return nullptr; }
};
