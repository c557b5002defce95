#include "daybrookLogic/Event.h"
#include "daybrookLogic/Reminder.h"

#include <algorithm>

void Event::resetReminders()
{
    for (const auto& reminder : m_reminders) {
        reminder->setStatusType(Reminder::NoStatus);
        reminder->setAcknowledged(platform::CalendarDate());
    }
}

bool Event::hasUncleanReminders() const
{
    return std::any_of(m_reminders.begin(), m_reminders.end(),
                       [](const auto& reminder) { return reminder->statusType() != Reminder::Clean; });
}
