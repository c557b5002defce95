/*
 * Implements the base of the calendar items: fields, key access, copying and the helpers that
 * build attachments, attendees, references and reminders. Setters call willChange() before they
 * store. Those for start, end, recurid and recurrence then enter the item in a journal shared by
 * all items, which lets a caller refresh just what changed since a count it remembers. Times given
 * in the user's zone are moved back to the zone the stored value had, so an edit does not change
 * an item's zone.
 */
#include "daybrookLogic/Event.h"

#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Employee.h"
#include "daybrookLogic/ObjectDyUniqueKeySupport.h"
#include "daybrookLogic/ObjectLists.h"
#include "daybrookLogic/Person.h"
#include "daybrookLogic/Project.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/Reference.h"
#include "daybrookLogic/Reminder.h"
#include "daybrookLogic/StringDyXMLStringExtensions.h"
#include "daybrookLogic/Task.h"

#include <QMutex>
#include <cmath>

namespace {

const DomainClassRegistration<Event> registration(QStringLiteral("Event"));

// The position gives the type number: "veryhigh" is 1 and "verylow" is 5. Reordering the list
// changes both conversions below.
const QStringList kPriorities = {QStringLiteral("veryhigh"), QStringLiteral("high"), QStringLiteral("normal"),
                                 QStringLiteral("low"), QStringLiteral("verylow")};
const QString kTrue = QStringLiteral("true");

// The journal of filing changes: a ring of the latest changed items and the
// number of changes ever made. Items may change on a loading thread.
struct FilingJournal {
    // Change number n sits in slot n % kKept, so change 16384 overwrites change 0.
    static constexpr std::size_t kKept = 16384;
    QMutex mutex;
    quint64 count = 0;
    // Weak pointers, so that the journal keeps no deleted item alive.
    std::vector<std::weak_ptr<Event>> ring = std::vector<std::weak_ptr<Event>>(kKept);
};

FilingJournal& filingJournal()
{
    // Made at the first call, so an item changed while other statics are still being set up finds
    // it ready.
    static FilingJournal journal;
    return journal;
}

// A list key answers nothing for an empty list, so that no empty container
// is written, and takes nothing as the empty list.
template <class T> auto listKey(const std::vector<std::shared_ptr<T>>& (Event::*getter)() const)
{
    return [getter](const Event& event) { return ObjectLists::orNothing((event.*getter)()); };
}

template <class T> auto listSetter(void (Event::*setter)(const std::vector<std::shared_ptr<T>>&))
{
    return [setter](Event& event, const std::optional<std::vector<std::shared_ptr<T>>>& list) {
        (event.*setter)(list.value_or(std::vector<std::shared_ptr<T>>()));
    };
}

} // namespace

Event::Event() = default;
Event::~Event() = default;

QString Event::className() const { return QStringLiteral("Event"); }

const platform::KeyTableBase& Event::eventKeys()
{
    // Derived keys stand beside stored ones: writing "duration" sets the end time and writing
    // "priorityType" sets the priority text. "sequence" is read through a lambda that gives an
    // optional, so that the key's type matches what setSequence() takes.
    static const DomainKeyTable<Event> keys = DomainKeyTable<Event>()
        // Stored in the item's own zone.
        .add(QStringLiteral("startTime"), &Event::storedStartTime, &Event::setStartTime)
        .add(QStringLiteral("endTime"), &Event::ownEndTime, &Event::setEndTime)
        .add(QStringLiteral("created"), &Event::created, &Event::setCreated)
        .add(QStringLiteral("recurid"), &Event::storedRecurid, &Event::setRecurid)
        .add(
            QStringLiteral("sequence"), [](const Event& event) { return std::optional<int>(event.sequence()); },
            &Event::setSequence)
        .add(QStringLiteral("uid"), &Event::uid, &Event::setUid)
        .add(QStringLiteral("priority"), &Event::priority, &Event::setPriority)
        .add(QStringLiteral("type"), &Event::type, &Event::setType)
        .add(QStringLiteral("locked"), &Event::locked, &Event::setLocked)
        .add(QStringLiteral("color"), &Event::color, &Event::setColor)
        .add(QStringLiteral("summary"), &Event::summary, &Event::setSummary)
        .add(QStringLiteral("note"), &Event::note, &Event::setNote)
        .add(QStringLiteral("location"), &Event::location, &Event::setLocation)
        .add(QStringLiteral("organizer"), &Event::organizer, &Event::setOrganizer)
        .add(QStringLiteral("recurrence"), &Event::recurrence, &Event::setRecurrence)
        .add(QStringLiteral("employee"), &Event::employee, &Event::setEmployee)
        .add(QStringLiteral("task"), &Event::task, &Event::setTask)
        .add(QStringLiteral("attachments"), listKey(&Event::attachments), listSetter(&Event::setAttachments))
        .add(QStringLiteral("attendees"), listKey(&Event::attendees), listSetter(&Event::setAttendees))
        .add(QStringLiteral("reminders"), listKey(&Event::reminders), listSetter(&Event::setReminders))
        .add(QStringLiteral("references"), listKey(&Event::references), listSetter(&Event::setReferences))
        .add(QStringLiteral("duration"), &Event::duration, &Event::setDuration)
        .add(QStringLiteral("priorityType"), &Event::priorityType, &Event::setPriorityType)
        .add(QStringLiteral("statusType"), &Event::statusType, &Event::setStatusType)
        .addReadOnly(QStringLiteral("project"), &Event::project)
        // Lists hold the store's records or the items themselves, and reach
        // the item by this key from either: a record answers its item, an
        // item itself (nothing for an item no shared pointer holds).
        .addReadOnly(QStringLiteral("userObject"), [](const Event& event) {
            return std::const_pointer_cast<Event>(std::dynamic_pointer_cast<const Event>(event.weak_from_this().lock()));
        });
    return keys;
}

const platform::KeyTableBase& Event::keyTable() const { return eventKeys(); }

QString Event::priorityStringForType(int type)
{
    // Numbers outside 1 to 5, including 0 for no priority, give a null string.
    return type >= 1 && type <= kPriorities.size() ? kPriorities.at(type - 1) : QString();
}

int Event::priorityTypeForString(const QString& priority)
{
    // A single digit is accepted as well as a name: "3" gives 3.
    if (priority.size() == 1 && priority.at(0) >= u'1' && priority.at(0) <= u'5')
        return priority.at(0).unicode() - u'0';
    // An unknown or null text is not found, and -1 + 1 gives 0, the type for no priority. "high"
    // is at index 1 and gives 2.
    return int(kPriorities.indexOf(priority) + 1);
}

// A date counts as having its own zone when its format prints one, with %Z or %z.
bool Event::hasOwnTimeZone(const platform::CalendarDate& date)
{
    const QString& format = date.calendarFormat();
    for (qsizetype i = 0; i + 1 < format.size(); ++i) {
        if (format.at(i) != u'%')
            continue;
        // Stepping over the character after the percent sign keeps an escaped one from being
        // misread: "%%Z" is a literal percent sign and a Z, not a zone.
        const QChar directive = format.at(++i);
        if (directive == u'Z' || directive == u'z')
            return true;
    }
    return false;
}

platform::CalendarDate Event::inUserTimeZone(const platform::CalendarDate& date)
{
    // A date whose format shows no zone stays as it is.
    if (!date.isValid() || !hasOwnTimeZone(date))
        return date;
    const QTimeZone zone = platform::CalendarDate::defaultTimeZone();
    return date.timeZone() == zone ? date : date.withTimeZone(zone);
}

// Counterpart of inUserTimeZone(): a date coming back in the user's zone gets the zone and format
// of the stored value again.
platform::CalendarDate Event::inKeptTimeZone(const platform::CalendarDate& date, const platform::CalendarDate& kept)
{
    if (!date.isValid() || !kept.isValid() || !hasOwnTimeZone(kept) || !hasOwnTimeZone(date))
        return date;
    const QTimeZone zone = platform::CalendarDate::defaultTimeZone();
    // A date in a zone other than the user's was given that zone on purpose and is kept. If the
    // stored zone is the user's, there is nothing to restore.
    if (kept.timeZone() == zone || date.timeZone() != zone)
        return date;
    return date.withTimeZone(kept.timeZone()).withCalendarFormat(kept.calendarFormat());
}

void Event::setStartTime(const platform::CalendarDate& startTime)
{
    willChange();
    // The old value must still be in m_startTime at this point, as its zone and format guide the
    // new one.
    m_startTime = inKeptTimeZone(startTime, m_startTime);
    // Noted after storing, so the journal does not announce a time that is not yet in place.
    noteFilingChange();
}

platform::CalendarDate Event::ownEndTime() const
{
    if (!m_startTime.isValid() || !m_endTime.isValid())
        return platform::CalendarDate();
    // An end at or before the start counts as no end. Rounding up lets a fraction of a second
    // pass: 0.2 s becomes 1, while 0 stays 0. m_endTime itself is left alone, so a start moved to
    // an earlier time can make the end count again.
    return std::ceil(m_endTime.timeIntervalSinceDate(m_startTime)) > 0 ? m_endTime : platform::CalendarDate();
}

void Event::setEndTime(const platform::CalendarDate& endTime)
{
    willChange();
    // Without an earlier end the start's zone is the model, so the start should be set first.
    m_endTime = inKeptTimeZone(endTime, m_endTime.isValid() ? m_endTime : m_startTime);
    noteFilingChange();
}

void Event::setCreated(const platform::CalendarDate& created)
{
    willChange();
    m_created = created;
}

void Event::setRecurid(const platform::CalendarDate& recurid)
{
    willChange();
    m_recurid = inKeptTimeZone(recurid, m_recurid);
    noteFilingChange();
}

void Event::setSequence(std::optional<int> sequence)
{
    willChange();
    m_sequence = sequence;
}

// The first call on an item without a sequence stores 0, the next one 1.
void Event::incrementSequence() { setSequence(m_sequence ? *m_sequence + 1 : 0); }

void Event::setUid(const QString& uid)
{
    willChange();
    // The store looks stored items up by uid through an index.
    if (uid != m_uid && !m_element.expired())
        DyXMLEditingContext::storedValueChanged();
    m_uid = uid;
}

void Event::setPriority(const QString& priority)
{
    willChange();
    m_priority = priority;
}

void Event::setType(const QString& type)
{
    willChange();
    m_type = type;
}

void Event::setLocked(const QString& locked)
{
    willChange();
    m_locked = locked;
}

void Event::setColor(const QString& color)
{
    willChange();
    m_color = color;
}

void Event::setSummary(const std::optional<platform::AttributedString>& summary)
{
    willChange();
    m_summary = summary;
}

void Event::setNote(const std::optional<platform::AttributedString>& note)
{
    willChange();
    m_note = note;
}

void Event::setLocation(const QString& location)
{
    willChange();
    m_location = location;
}

void Event::setOrganizer(const std::shared_ptr<Person>& organizer)
{
    willChange();
    m_organizer = organizer;
}

void Event::setRecurrence(const std::shared_ptr<Recurrence>& recurrence)
{
    willChange();
    m_recurrence = recurrence;
    noteFilingChange();
}

void Event::setEmployee(const std::shared_ptr<Employee>& employee)
{
    willChange();
    m_employee = employee;
}

void Event::setTask(const std::shared_ptr<Task>& task)
{
    willChange();
    m_task = task;
}

std::shared_ptr<Project> Event::project() const
{
    // The task is held weakly: once it is gone, the item has no project either.
    const auto task = m_task.lock();
    return task ? task->project() : nullptr;
}

// The element marks the item as stored. Until it is set, changes are not journalled and a new uid
// is not reported; setting it makes no journal entry of its own.
void Event::setXMLElement(const std::shared_ptr<DyXMLElement>& element) { m_element = element; }

// Remember this count after building a view of the items, and pass it to filingChangesSince()
// later.
quint64 Event::filingChanges()
{
    FilingJournal& journal = filingJournal();
    QMutexLocker lock(&journal.mutex);
    return journal.count;
}

// Appends the items changed since the given count, oldest change first, without clearing
// `changed`. An item changed twice appears twice, and deleted items are left out. False means the
// journal can't tell and the caller has to read all items anew.
bool Event::filingChangesSince(quint64 since, std::vector<std::shared_ptr<Event>>& changed)
{
    FilingJournal& journal = filingJournal();
    QMutexLocker lock(&journal.mutex);
    // The first test also protects the unsigned subtraction from wrapping. A gap of exactly 16384
    // changes is still complete; with 16385 the oldest has been overwritten.
    if (since > journal.count || journal.count - since > FilingJournal::kKept)
        return false;
    for (quint64 change = since; change < journal.count; ++change)
        if (auto item = journal.ring[change % FilingJournal::kKept].lock())
            changed.push_back(std::move(item));
    return true;
}

void Event::noteFilingChange()
{
    if (m_element.expired())
        return;
    // Declared before the lock, so it is released after the mutex. Should it be the last pointer
    // to the item, the item is not destroyed while the journal is locked. For an item no shared
    // pointer holds, the slot stays empty but the change is still counted.
    const auto self = std::static_pointer_cast<Event>(weak_from_this().lock());
    FilingJournal& journal = filingJournal();
    QMutexLocker lock(&journal.mutex);
    journal.ring[journal.count % FilingJournal::kKept] = self;
    ++journal.count;
}

// Stores an end, not a length: a later setStartTime() leaves the end where it is and so changes
// the duration. With 0 or fewer seconds ownEndTime() answers nothing.
void Event::setDuration(double seconds) { setEndTime(m_startTime.dateByAddingTimeInterval(seconds)); }

void Event::setPriorityType(int type) { setPriority(priorityStringForType(type)); }

bool Event::isLocked() const { return m_locked == kTrue; }

// Not the opposite of isLocked(): a text other than "true" and "false" makes both answer false.
bool Event::isUnlocked() const { return m_locked.isNull() || m_locked == u"false"; }

void Event::lock() { setLocked(kTrue); }

// Removes the value instead of writing "false".
void Event::unlock() { setLocked(QString()); }

std::shared_ptr<Event> Event::newInstance() const { return std::make_shared<Event>(); }

std::shared_ptr<Event> Event::copy() const
{
    // newInstance() is virtual, so a subclass that overrides it gets a copy of its own class,
    // filled by that class's setValuesFromOtherObject().
    std::shared_ptr<Event> other = newInstance();
    other->setValuesFromOtherObject(*this);
    return other;
}

// copy() keeps the uid, so an item that is to exist beside the original needs a fresh one.
std::shared_ptr<Event> Event::copyAsNewItem() const
{
    std::shared_ptr<Event> other = copy();
    other->setUid(ObjectDyUniqueKeySupport::uidString());
    return other;
}

void Event::setValuesFromOtherObject(const Event& other)
{
    // Passes the stored members rather than startTime() and the like, so the original zones come
    // over. The start goes before the end because setEndTime() may look at the new start's zone.
    // Going through the setters also means that filling a stored item announces and journals the
    // changes.
    setStartTime(other.m_startTime);
    setEndTime(other.m_endTime);
    setCreated(other.m_created);
    setRecurid(other.m_recurid);
    setSequence(other.m_sequence);
    setUid(other.m_uid);
    setPriority(other.m_priority);
    setLocked(other.m_locked);
    setType(other.m_type);
    setSummary(other.m_summary);
    setNote(other.m_note);
    setAttachments(other.attachments());
    setAttendees(other.attendees());
    setReminders(other.reminders());
    setReferences(other.references());
    setColor(other.m_color);
    setRecurrence(other.m_recurrence);
    setEmployee(other.employee());
    setTask(other.task());
    setLocation(other.m_location);
}

void Event::addAttachmentWithUrlString(const QString& link, const std::optional<platform::AttributedString>& summary)
{
    auto attachment = std::make_shared<Attachment>();
    attachment->setHref(link);
    attachment->setSummary(summary);
    addToAttachments(attachment);
}

// Chooses the display text by the kind of link: an address shows the part given by
// emailAddressPrefix(), another link its URL description.
void Event::addAttachmentWithUrlStringAttributes(const QString& link,
                                                 const std::optional<platform::TextAttributes>& attributes)
{
    using namespace StringDyXMLStringExtensions;
    QString href = link;
    QString text;
    if (isValidEmailAddress(link)) {
        // Unescaped first and escaped again below, so that a link which already holds escapes is
        // not escaped twice. If unescaping gives null, the link is used as it came.
        QString plain = StringDyXMLURLStringExtensions::unpercentEscapeString(link);
        if (plain.isNull())
            plain = link;
        text = emailAddressPrefix(plain);
        href = StringDyXMLURLStringExtensions::percentEscapeString(plain);
    } else {
        text = URLStringDescription(link);
    }
    // The attributes go no further than Attachment::setSummary(), which keeps the characters
    // alone.
    addAttachmentWithUrlString(href, platform::AttributedString(text, attributes.value_or(platform::TextAttributes())));
}

void Event::addAttendeeWithName(const QString& name, const QString& link, const QString& source)
{
    auto attendee = std::make_shared<Attendee>();
    attendee->setName(name);
    attendee->setHref(link);
    attendee->setSrc(source);
    addToAttendees(attendee);
}

// The shorter forms pass null strings for what is not given; an attendee without a source answers
// an empty url().
void Event::addAttendeeWithName(const QString& name, const QString& link) { addAttendeeWithName(name, link, QString()); }

void Event::addAttendeeWithName(const QString& name) { addAttendeeWithName(name, QString(), QString()); }

void Event::addReferenceForEvent(const Event& event, const QString& source)
{
    auto reference = std::make_shared<Reference>();
    // The link is the uid alone, not a pointer, so it has to be set on `event` before and does not
    // follow a later change.
    reference->setRefID(event.uid());
    reference->setSource(source);
    addToReferences(reference);
}

void Event::setReminder(const std::shared_ptr<Reminder>& reminder)
{
    // Replaces the whole list: afterwards the item has this one reminder, or none for a null
    // pointer.
    setReminders(reminder ? ReminderList{reminder} : ReminderList());
}

// With several reminders of one type the first in the list is found; null means there is none.
std::shared_ptr<Reminder> Event::reminderForType(int actionType) const
{
    for (const auto& reminder : reminders())
        if (reminder->actionType() == actionType)
            return reminder;
    return nullptr;
}

std::shared_ptr<Reminder> Event::reminderForAction(const QString& action) const
{
    return reminderForType(Reminder::reminderTypeForAction(action));
}

// Builds a new reminder without looking for one of the same type; setReminder() is the way to
// replace.
void Event::addReminderType(int actionType, const QString& argument)
{
    auto reminder = std::make_shared<Reminder>();
    reminder->setAction(Reminder::reminderActionForType(actionType, argument));
    addToReminders(reminder);
}
