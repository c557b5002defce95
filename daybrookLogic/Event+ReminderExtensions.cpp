/*
 * Resets and inspects the progress of an item's reminders, which is kept in the reminder objects
 * and not in the item.
 */
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Reminder.h"

#include <algorithm>

void Event::resetReminders()
{
    // The reminders are changed in place, so other holders of the same objects see the reset.
    for (const auto& reminder : reminders()) {
        reminder->setStatusType(Reminder::NoStatus);
        reminder->setAcknowledged(platform::CalendarDate());
        reminder->setSnoozed(platform::CalendarDate());
        reminder->setSnoozedOccurrence(platform::CalendarDate());
    }
}

bool Event::hasUncleanReminders() const
{
    const ReminderList& list = reminders();
    // An item without reminders answers false.
    return std::any_of(list.begin(), list.end(),
                       [](const auto& reminder) { return reminder->statusType() != Reminder::Clean; });
}
