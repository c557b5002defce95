#pragma once

#include "DyXMLControl/DyXMLUserObject.h"
#include "daybrookLogic/DomainKeyTable.h"
#include "daybrookLogic/EventStatusTable.h"
#include "daybrookLogic/ToManyList.h"
#include "platform/core/AttributedString.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Object.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Attachment;
class Attendee;
class Employee;
class Person;
class Project;
class Recurrence;
class Reference;
class Reminder;
class Task;

// The three-way answer of the item comparisons.
enum class ComparisonResult { Ascending = -1, Same = 0, Descending = 1 };

// Everything that stands in a calendar: the common base of the kinds
// Appointment, ToDo and Note (the three the application makes, one per
// entity document "events", "todos", "notes") and the time-tracking kinds
// TravelTime, WorkTime and Expense. Every field is a key of the same name,
// and the item's XML attribute or child element carries that name.
//
// An item owns its values; a copy shares them (no deep copy). The lists
// (attachments, attendees, reminders, references) are nothing rather than
// empty: setting an empty list or removing the last element leaves none.
// Objects in the lists are equal when they are the same object.
//
// Status: the kinds with a status keyword (Appointment, ToDo, Note) keep it
// in the file as text and answer it as a number through their status table
// (EventStatusTable); a plain item and the time-tracking kinds have none.
class Event : public platform::Object, public platform::KeyValueCoding, public DyXMLUserObject {
public:
    using AttachmentList = std::vector<std::shared_ptr<Attachment>>;
    using AttendeeList = std::vector<std::shared_ptr<Attendee>>;
    using ReminderList = std::vector<std::shared_ptr<Reminder>>;
    using ReferenceList = std::vector<std::shared_ptr<Reference>>;

    Event();
    ~Event() override;

    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;
    static const platform::KeyTableBase& eventKeys();

    // --- Class operations
    // The length of a new item: 3600 seconds (Expense: 0).
    static double defaultDuration() { return 3600; }
    // 1 "veryhigh", 2 "high", 3 "normal", 4 "low", 5 "verylow"; else nothing.
    static QString priorityStringForType(int type);
    // The number of a priority keyword or of its digit "1" to "5"; else 0.
    static int priorityTypeForString(const QString& priority);
    // --- EventStatusProtocol, class forms: a plain item has no status
    // keywords, so these answer nothing; the kinds with a status hide them.
    static std::optional<QStringList> statusKeys() { return std::nullopt; }
    static std::optional<EventStatusTable::Dictionary> statusDictionary() { return std::nullopt; }
    static QString statusStringForType(int) { return QString(); }

    // --- EventStatusProtocol, instance forms
    // The status table of the item's kind; nullptr for a kind without one.
    virtual const EventStatusTable* statusTable() const { return nullptr; }
    // The status keyword as its number (0: none); setting an unknown number
    // removes the status. A kind without a status answers 0 and ignores it.
    virtual int statusType() const { return 0; }
    virtual void setStatusType(int) {}

    // --- Fields
    // Times are shown in the user's zone and kept in the item's own: a start
    // with a zone of its own (read from another calendar) answers the same
    // moment in the default time zone; a time given in the default zone with
    // a zone of its own to an item whose time has another zone is kept as the
    // same moment in that zone, so that the item is stored and exported in
    // its zone. Times without a zone (days, floating times) stay on the
    // user's clock, also when given to an item kept in another zone: it then
    // goes onto the user's clock.
    platform::CalendarDate startTime() const { return inUserTimeZone(m_startTime); }
    // The start as kept, in the item's own zone.
    const platform::CalendarDate& storedStartTime() const { return m_startTime; }
    virtual void setStartTime(const platform::CalendarDate& startTime);
    // The stored end when a start exists and the end lies after it (by at
    // least a second, rounded up); otherwise nothing. The stored end is
    // kept either way.
    platform::CalendarDate endTime() const { return inUserTimeZone(ownEndTime()); }
    // endTime() in the end's own zone.
    platform::CalendarDate ownEndTime() const;
    const platform::CalendarDate& storedEndTime() const { return m_endTime; }
    virtual void setEndTime(const platform::CalendarDate& endTime);
    // The date has a zone of its own: its format writes the zone or offset.
    static bool hasOwnTimeZone(const platform::CalendarDate& date);
    // A date with a zone of its own as the same moment in the default time
    // zone (its format kept); any other date as it is.
    static platform::CalendarDate inUserTimeZone(const platform::CalendarDate& date);
    // The date given for a time kept as `kept`: a date in the default zone
    // with a zone of its own becomes the same moment in the kept time's own
    // zone when that is another (with the kept time's format); any other
    // date, one without a zone included, as it is.
    static platform::CalendarDate inKeptTimeZone(const platform::CalendarDate& date,
                                                 const platform::CalendarDate& kept);
    const platform::CalendarDate& created() const { return m_created; }
    void setCreated(const platform::CalendarDate& created);
    // For an item that replaces one occurrence of a repeated item: the start
    // of the occurrence it replaces.
    // In the user's zone (see startTime()), and as kept.
    platform::CalendarDate recurid() const { return inUserTimeZone(m_recurid); }
    const platform::CalendarDate& storedRecurid() const { return m_recurid; }
    void setRecurid(const platform::CalendarDate& recurid);
    // The revision counter; 0 when none is stored.
    int sequence() const { return m_sequence.value_or(0); }
    const std::optional<int>& storedSequence() const { return m_sequence; }
    void setSequence(std::optional<int> sequence);
    // n becomes n + 1; no number becomes 0.
    void incrementSequence();
    QString uid() const { return m_uid; }
    void setUid(const QString& uid);
    QString priority() const { return m_priority; }
    void setPriority(const QString& priority);
    // The kind letter of the time-tracking kinds ("T", "W", "E").
    QString type() const { return m_type; }
    void setType(const QString& type);
    // "true" when locked.
    QString locked() const { return m_locked; }
    void setLocked(const QString& locked);
    QString color() const { return m_color; }
    void setColor(const QString& color);
    const std::optional<platform::AttributedString>& summary() const { return m_summary; }
    void setSummary(const std::optional<platform::AttributedString>& summary);
    const std::optional<platform::AttributedString>& note() const { return m_note; }
    void setNote(const std::optional<platform::AttributedString>& note);
    QString location() const { return m_location; }
    void setLocation(const QString& location);
    const std::shared_ptr<Person>& organizer() const { return m_organizer; }
    void setOrganizer(const std::shared_ptr<Person>& organizer);
    const std::shared_ptr<Recurrence>& recurrence() const { return m_recurrence; }
    void setRecurrence(const std::shared_ptr<Recurrence>& recurrence);
    // Back references to the employee and the task whose lists hold the
    // item: weak, so the two never keep each other alive; nothing once the
    // employee or task is gone.
    std::shared_ptr<Employee> employee() const { return m_employee.lock(); }
    void setEmployee(const std::shared_ptr<Employee>& employee);
    std::shared_ptr<Task> task() const { return m_task.lock(); }
    void setTask(const std::shared_ptr<Task>& task);
    // The task's project.
    std::shared_ptr<Project> project() const;

    // --- DyXMLUserObject: the record that holds the item, not owned;
    // nullptr for an item in no document. Setting nullptr detaches it.
    std::shared_ptr<DyXMLElement> XMLElement() const override { return m_element.lock(); }
    void setXMLElement(const std::shared_ptr<DyXMLElement>& element) override;

    // --- What decides where an item is filed
    // A stored item's times, repetition, replaced occurrence or status
    // changed: such changes are counted, and the items of the latest of
    // them kept, so that an index of items by their days catches up with
    // changes made anywhere (an edit, an undo, another model) without reading
    // every item again. Changes of items not yet stored are not counted.
    static quint64 filingChanges();
    // The items changed since the count was `since`, oldest first, one entry
    // per change (an item gone since is left out); false when more changed
    // than are kept.
    static bool filingChangesSince(quint64 since, std::vector<std::shared_ptr<Event>>& changed);

protected:
    // Counts a change of what decides where the item is filed.
    void noteFilingChange();

public:

    // --- Derived values
    // end = start + seconds.
    void setDuration(double seconds);
    int priorityType() const { return priorityTypeForString(m_priority); }
    void setPriorityType(int type);
    bool isLocked() const;
    // No locked text, or "false".
    bool isUnlocked() const;
    void lock();
    void unlock();

    // --- Creating and copying
    // A new item of the same class with this one's values and no element.
    virtual std::shared_ptr<Event> copy() const;
    // A copy that becomes a new item of a calendar: a new uid, so that two
    // items of one calendar never share one.
    std::shared_ptr<Event> copyAsNewItem() const;
    // Copies through the setters: times, creation, recurid, sequence, uid,
    // priority, lock, type, texts, lists, colour, rule, employee, task and
    // location; the kinds add their own fields.
    virtual void setValuesFromOtherObject(const Event& other);
    // A new item of class T with the other item's values.
    template <class T> static std::shared_ptr<T> withOtherObject(const Event& other)
    {
        auto item = std::make_shared<T>();
        item->setValuesFromOtherObject(other);
        return item;
    }

    // --- Lists (ItemList). set… stores a copy without empty pointers;
    // addTo… appends unless the same object is there already; addTo…FromArray
    // appends all; removeFrom… and remove…InArray remove every occurrence.
    const AttachmentList& attachments() const { return m_attachments.get(); }
    void setAttachments(const AttachmentList& attachments) { m_attachments.set(*this, attachments); }
    void addToAttachments(const std::shared_ptr<Attachment>& attachment) { m_attachments.add(*this, attachment); }
    void addToAttachmentsFromArray(const AttachmentList& attachments) { m_attachments.addAll(*this, attachments); }
    void removeFromAttachments(const std::shared_ptr<Attachment>& attachment) { m_attachments.remove(*this, attachment); }
    void removeAttachmentsInArray(const AttachmentList& attachments) { m_attachments.removeAll(*this, attachments); }

    const AttendeeList& attendees() const { return m_attendees.get(); }
    void setAttendees(const AttendeeList& attendees) { m_attendees.set(*this, attendees); }
    void addToAttendees(const std::shared_ptr<Attendee>& attendee) { m_attendees.add(*this, attendee); }
    void addToAttendeesFromArray(const AttendeeList& attendees) { m_attendees.addAll(*this, attendees); }
    void removeFromAttendees(const std::shared_ptr<Attendee>& attendee) { m_attendees.remove(*this, attendee); }
    void removeAttendeesInArray(const AttendeeList& attendees) { m_attendees.removeAll(*this, attendees); }

    const ReferenceList& references() const { return m_references.get(); }
    void setReferences(const ReferenceList& references) { m_references.set(*this, references); }
    void addToReferences(const std::shared_ptr<Reference>& reference) { m_references.add(*this, reference); }
    void addToReferencesFromArray(const ReferenceList& references) { m_references.addAll(*this, references); }
    void removeFromReferences(const std::shared_ptr<Reference>& reference) { m_references.remove(*this, reference); }
    void removeReferencesInArray(const ReferenceList& references) { m_references.removeAll(*this, references); }

    const ReminderList& reminders() const { return m_reminders.get(); }
    void setReminders(const ReminderList& reminders) { m_reminders.set(*this, reminders); }
    void addToReminders(const std::shared_ptr<Reminder>& reminder) { m_reminders.add(*this, reminder); }
    void removeFromReminders(const std::shared_ptr<Reminder>& reminder) { m_reminders.remove(*this, reminder); }

    // --- Builders
    void addAttachmentWithUrlString(const QString& link, const std::optional<platform::AttributedString>& summary);
    // The summary is made from the link: for an e-mail address its name
    // part, else the link's display name; the link of an e-mail address is
    // stored percent-escaped.
    void addAttachmentWithUrlStringAttributes(const QString& link,
                                              const std::optional<platform::TextAttributes>& attributes);
    void addAttachmentWithUrlString(const QString& link) { addAttachmentWithUrlStringAttributes(link, std::nullopt); }
    void addAttendeeWithName(const QString& name, const QString& link, const QString& source);
    void addAttendeeWithName(const QString& name, const QString& link);
    void addAttendeeWithName(const QString& name);
    // A reference whose refID is the other item's uid.
    void addReferenceForEvent(const Event& event, const QString& source = QString());

    // --- Reminders
    // The list becomes the one reminder.
    void setReminder(const std::shared_ptr<Reminder>& reminder);
    // The first reminder with that action number (Reminder::Action), or of
    // the action of the text; nullptr when none.
    std::shared_ptr<Reminder> reminderForType(int actionType) const;
    std::shared_ptr<Reminder> reminderForAction(const QString& action) const;
    // Adds a reminder whose action is the keyword of the number, with ":"
    // and the argument when it is not empty.
    void addReminderType(int actionType, const QString& argument);

    // --- EventReminderExtensions (Event+ReminderExtensions.cpp)
    // Every reminder pending again, for every occurrence: its status, its
    // acknowledged occurrence and its snooze are cleared.
    void resetReminders();
    // Some reminder is pending (its status is not "clean"); false without reminders.
    bool hasUncleanReminders() const;

    // --- EventTimeExtensions
    // The wall-clock length: seconds from start to end, rounded up, plus the
    // change of the GMT offset from the start (in its zone) to the end (in
    // its zone); 0 without an end.
    double duration() const;
    bool hasStartTime() const { return m_startTime.isValid(); }
    // An end is answered and the duration is above 0.
    bool hasEndTime() const;
    // One day or longer.
    bool isBannerEvent() const;
    // The order of items that start together: the longer first, then the
    // higher priority (an item with a priority before one without), then
    // the earlier created. Not transitive when durations or priorities are
    // missing: sort with a total order built on it, never with it alone.
    ComparisonResult compare(const Event& other) const { return compare(orderKeys(), other.orderKeys()); }
    // What compare() reads of an item, taken once: a sort of many items reads
    // each item's values once instead of at every comparison.
    struct OrderKeys {
        float duration = 0;
        int priority = 0;
        platform::CalendarDate created;
    };
    OrderKeys orderKeys() const { return {float(duration()), priorityType(), m_created}; }
    static ComparisonResult compare(const OrderKeys& keys, const OrderKeys& other);
    // By start first (a missing start is taken from the item), then compare().
    ComparisonResult compare(const Event& other, const platform::CalendarDate& startTime,
                             const platform::CalendarDate& otherStartTime) const;
    // Starts (ends) less than a second apart, before or after, on the
    // rounded-up interval; a missing time counts as no difference.
    bool startsWith(const Event& other) const;
    bool startsBefore(const Event& other) const;
    bool startsAfter(const Event& other) const;
    bool endsWith(const Event& other) const;
    bool endsBefore(const Event& other) const;
    bool endsAfter(const Event& other) const;
    // The end of an occurrence that starts at the date: the date plus the
    // duration; for an item that ends at midnight and lasts whole days, the
    // midnight that many calendar days after the date's day. Nothing
    // without an end.
    platform::CalendarDate calculatedEndTimeForDate(const platform::CalendarDate& date) const;
    // A time value written with hours and minutes only (its text shorter
    // than 6 characters) moved onto the date with seconds 0; a full date,
    // or any value without a date, unchanged.
    static platform::CalendarDate validateTimeValue(const platform::CalendarDate& timeValue,
                                                    const platform::CalendarDate& date);

protected:
    // A new item of this class.
    virtual std::shared_ptr<Event> newInstance() const;

private:
    platform::CalendarDate m_startTime;
    platform::CalendarDate m_endTime;
    platform::CalendarDate m_created;
    platform::CalendarDate m_recurid;
    std::optional<int> m_sequence;
    QString m_uid;
    QString m_priority;
    QString m_type;
    QString m_locked;
    QString m_color;
    std::optional<platform::AttributedString> m_summary;
    std::optional<platform::AttributedString> m_note;
    QString m_location;
    std::shared_ptr<Person> m_organizer;
    std::shared_ptr<Recurrence> m_recurrence;
    std::weak_ptr<Employee> m_employee;
    std::weak_ptr<Task> m_task;
    ItemList<Attachment> m_attachments;
    ItemList<Attendee> m_attendees;
    ItemList<Reminder> m_reminders;
    ItemList<Reference> m_references;
    std::weak_ptr<DyXMLElement> m_element;
};
