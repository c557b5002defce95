#pragma once

#include "platform/core/CalendarDate.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class Event;
class Reminder;

namespace platform {
class DistributedNotificationCenter;
class UserDefaults;
} // namespace platform

// The alarm agent's schedule: the earliest future alarm of the items the
// scheduler registered, kept in the persistent domain
// "com.norwent.daybrook.Chimer" ({"Application", "Source", "NextLaunch",
// "Event"}, always written whole and synchronised at once) and announced by
// the distributed notification "DyChimer Notification" whose object is the
// domain's name and whose user info is the schedule. Every write also renews
// the request to wake the machine. Main thread.
class DyAlarmSchedule {
public:
    static inline const QString kDomain = QStringLiteral("com.norwent.daybrook.Chimer");
    static inline const QString kNotification = QStringLiteral("DyChimer Notification");
    // A stored alarm at least this old is cleared when a document closes.
    static constexpr double kGarbageAge = 172800;

    struct Environment {
        platform::UserDefaults* defaults = nullptr;
        // Announcements; none: nothing is announced.
        platform::DistributedNotificationCenter* notifications = nullptr;
        // The application's name ("Application").
        QString applicationName;
        // "Source" of an item: its calendar's identifier, else the calendar's
        // used URL as text; nothing without a calendar.
        std::function<QString(const Event& event)> sourceForEvent;
        // Asks the wake-up tool for the schedule's alarm (none: nothing).
        std::function<void()> registerWakeUp;
    };

    explicit DyAlarmSchedule(Environment environment);

    // The stored schedule.
    QVariantMap schedule() const;
    platform::CalendarDate nextLaunch() const;

    // Replaces the schedule: "Application"; "Source" of the item (when not
    // empty); with a date "NextLaunch" and "Event" (the item's uid, when not
    // empty). Then the wake-up request and, with deliverNow, the announcement.
    void writeScheduleWithDate(const platform::CalendarDate& date, const Event* event, bool deliverNow);
    // Offers a pending alarm at `fire` (now or later) of the item: written
    // when nothing is stored, the stored alarm has passed, `fire` is earlier,
    // or the stored alarm is the item's own at another time.
    void registerReminder(const Reminder& reminder, const Event& event, const platform::CalendarDate& fire);
    // The same for an item that no calendar holds as an object (read from
    // its element for its alarms alone): its "Source" is given.
    void registerReminder(const Reminder& reminder, const Event& event, const platform::CalendarDate& fire,
                          const QString& source);
    // Clears the schedule when it is the item's.
    void unregisterRemindersForEvent(const Event& event);
    // Clears a stored alarm two days old or older (one log line).
    void removeGarbage();

private:
    void offer(const Reminder& reminder, const Event& event, const platform::CalendarDate& fire,
               const std::optional<QString>& source);
    void write(const platform::CalendarDate& date, const Event* event, const std::optional<QString>& source,
               bool deliverNow);

    Environment m_environment;
    // Only this program writes the schedule: it is read from the file once.
    mutable std::optional<QVariantMap> m_schedule;
};
