#pragma once

#include "daybrookLogic/DomainKeyTable.h"
#include "platform/core/AttributedString.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Object.h"
#include "platform/core/Timer.h"

#include <QVariantMap>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Event;
class ReminderTimerDelegate;

// An alarm of an item: when it goes off relative to an occurrence (so many
// units before its start, or at a fixed time), what it does (show a message,
// open a link, play a sound, send an e-mail) and whether it has been dealt
// with. It computes its fire time for an occurrence, tells whether that time
// lies in the alarm window around now (yesterday and today), and schedules
// a one-shot timer that calls back a delegate; it owns that timer and stops
// it when it goes.
//
// Keywords stand in the file; numbers are used in memory:
//   unit    1 "minutes", 2 "hours", 3 "days", 4 "weeks", 5 "months",
//           6 "time" (the value is a date), 0 anything else
//   action  1 "display" (also no or an unknown keyword), 2 "url",
//           3 "sound", 4 "email"; an argument may follow after ":"
//   status  1 "clean" (dealt with), 0 anything else
//
// A reminder of a repeated item rings for every occurrence; "acknowledged"
// (optional, a date) is the start of the latest occurrence whose alarm was
// dealt with: that one and every earlier one stay quiet, later ones ring.
// A snooze is kept beside the alarm the user set, never in place of it:
// "snoozed" (a date) is when the snoozed alarm rings, for the occurrences
// up to "snoozedOccurrence" (for an item without a rule, its start).
class Reminder : public platform::Object, public platform::KeyValueCoding {
public:
    enum Unit { NoUnit = 0, Minutes = 1, Hours = 2, Days = 3, Weeks = 4, Months = 5, Time = 6 };
    enum Action { Display = 1, URL = 2, Sound = 3, Email = 4 };
    enum Status { NoStatus = 0, Clean = 1 };

    Reminder() = default;
    // Sets the unit by number, the value and the action.
    Reminder(const QString& action, int unitType, const QString& value);
    ~Reminder() override;
    Reminder(const Reminder&) = delete;
    Reminder& operator=(const Reminder&) = delete;

    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    // 2 "url", 3 "sound", 4 "email", any other number "display".
    static QString actionTypeStringForType(int type);
    // The number of the keyword before the first ":" of the action text.
    static int reminderTypeForAction(const QString& action);
    // 1 for "clean", else 0.
    static int reminderStatusTypeForString(const QString& status);
    // The keyword of the number, then ":" and the argument when it is not empty.
    static QString reminderActionForType(int type, const QString& argument);
    // A new reminder with the action made of the action text's number and
    // the argument, and the unit and value.
    static std::shared_ptr<Reminder> reminderForActionType(const QString& action, const QString& argument, int unitType,
                                                           const QString& value);

    QString unit() const { return m_unit; }
    void setUnit(const QString& unit);
    // The number of units before the start; for the unit "time" a date text.
    QString value() const { return m_value; }
    void setValue(const QString& value);
    QString action() const { return m_action; }
    void setAction(const QString& action);
    QString status() const { return m_status; }
    void setStatus(const QString& status);
    // The message text.
    // The alarm's description, plain text: styled text given (or stored
    // earlier) keeps only its characters, so it reads the same in every
    // program that shows or exchanges it.
    const std::optional<platform::AttributedString>& note() const { return m_note; }
    void setNote(const std::optional<platform::AttributedString>& note);
    const platform::CalendarDate& acknowledged() const { return m_acknowledged; }
    void setAcknowledged(const platform::CalendarDate& acknowledged);
    // Dealt with for the occurrence starting at the date: the status is
    // "clean", or the occurrence starts no later than the acknowledged one.
    bool isDoneForOccurrence(const platform::CalendarDate& start) const;
    const platform::CalendarDate& snoozed() const { return m_snoozed; }
    void setSnoozed(const platform::CalendarDate& snoozed);
    const platform::CalendarDate& snoozedOccurrence() const { return m_snoozedOccurrence; }
    void setSnoozedOccurrence(const platform::CalendarDate& occurrence);
    // When the occurrence starting at the date rings after a snooze; nothing
    // when it is not snoozed.
    platform::CalendarDate snoozedAlarmForOccurrence(const platform::CalendarDate& start) const;
    const QVariantMap& userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariantMap& userInfo) { m_userInfo = userInfo; }
    const platform::TimerRef& timer() const { return m_timer; }

    int unitType() const;
    // Sets the keyword of 1 to 6; any other number leaves the unit as it is.
    void setUnitType(int type);
    int actionType() const { return reminderTypeForAction(m_action); }
    QString actionTypeString() const { return actionTypeStringForType(actionType()); }
    // The text after the first ":" of the action; nothing without one.
    QString actionString() const;
    // Not supported: logs "Reminder: not implemented: - setActionType:%@"
    // with the keyword and changes nothing.
    void setActionType(int type);
    int statusType() const { return reminderStatusTypeForString(m_status); }
    // 1 sets "clean", any other number removes the status.
    void setStatusType(int type);

    // The fire time for an occurrence starting at the date: the start moved
    // back by the value in the unit (a fraction cut toward zero; weeks as 7
    // days, months by the calendar), or the date of a "time" value; nothing
    // for another unit or a value that is not a date.
    platform::CalendarDate fireDateForDate(const platform::CalendarDate& start) const;
    // The fire time when the occurrence starts after the beginning of
    // yesterday and the fire time's day is yesterday or today; else nothing.
    platform::CalendarDate alarmDateForDate(const platform::CalendarDate& start) const;
    // Stops any timer, keeps the user information and, with a delegate and
    // an alarm time, schedules a one-shot timer on the current thread that
    // fires at the alarm time (at least 1 second from now) and sends it to
    // the delegate (held weakly). Answers the timer, or nullptr.
    platform::TimerRef registerTimerForDate(const platform::CalendarDate& start,
                                            const std::shared_ptr<ReminderTimerDelegate>& delegate,
                                            const QVariantMap& userInfo);
    // The same with the alarm time given: a timer at that time (at least 1
    // second from now); nullptr without a delegate or an alarm time.
    platform::TimerRef registerTimerForAlarmDate(const platform::CalendarDate& alarm,
                                                 const std::shared_ptr<ReminderTimerDelegate>& delegate,
                                                 const QVariantMap& userInfo);
    // A timer for one occurrence of a repeated item, beside the timers of
    // its other occurrences (registering the occurrence again replaces only
    // its own); nullptr without a delegate or an alarm time.
    platform::TimerRef registerTimerForOccurrence(const platform::CalendarDate& occurrence, const platform::CalendarDate& alarm,
                                                  const std::shared_ptr<ReminderTimerDelegate>& delegate,
                                                  const QVariantMap& userInfo);
    platform::TimerRef timerForOccurrence(const platform::CalendarDate& occurrence) const;
    void releaseTimerForOccurrence(const platform::CalendarDate& occurrence);
    // Stops and drops every timer.
    void releaseTimer();
    // The timer's fire time in the local time zone; nothing without a timer.
    platform::CalendarDate fireDate() const;

    // --- DyReminderStatusDescription (Reminder+DyReminderStatusDescription.cpp)
    // The text of the reminder's alarm time for the dictionary {"event": the
    // item, "start" (optional: the occurrence's start, else the item's),
    // "date" (optional: the time shown), "status" (a text, localised),
    // "lineBreaks", "showAction" (both true when absent)}: the localised
    // action keyword, a line break (or a blank), the time ("at %H:%M", the
    // day's word before it when not today) and the status after a blank.
    QString statusDescriptionWithDictionary(const QVariantMap& dictionary) const;
    QString statusDescription() const { return statusDescriptionWithDictionary(QVariantMap()); }
    // The dictionary the inspector describes a reminder with: one line,
    // without the action, "done" after a done one.
    static QVariantMap defaultTimerDictForReminder(const std::shared_ptr<Reminder>& reminder,
                                                   const std::shared_ptr<Event>& event);

    // A new reminder with the same unit, value, action, note, acknowledged
    // occurrence, snooze and user information; no status and no timer.
    std::shared_ptr<Reminder> copy() const;

private:
    QString m_unit;
    QString m_value;
    QString m_action;
    QString m_status;
    platform::CalendarDate m_acknowledged;
    platform::CalendarDate m_snoozed;
    platform::CalendarDate m_snoozedOccurrence;
    std::optional<platform::AttributedString> m_note;
    platform::TimerRef m_timer;
    std::vector<std::pair<platform::CalendarDate, platform::TimerRef>> m_occurrenceTimers;
    QVariantMap m_userInfo;
};
