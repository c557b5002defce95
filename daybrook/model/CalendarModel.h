#pragma once

#include "platform/core/CalendarDate.h"
#include "platform/core/Object.h"

#include <QString>
#include <QVariantMap>
#include <functional>

class Event;

// The model of a calendar document's shown date range.
class CalendarModel : public platform::Object {
public:
    QString className() const override { return QStringLiteral("CalendarModel"); }

    // --- OverdueItems: unfinished items whose start lies on a day before
    // today move to today, same wall-clock times, when the user asks for it
    // by the user defaults "MoveNoStateTodos", "MoveUncompletedTodos",
    // "MoveInProcessTodos", "MoveDraftNotes" and "MoveTentativeAppointments"
    // (each off unless set; read again on every call). These are class
    // operations; a model answers them too (model.willMoveEvent(item)).

    // The rule by kind and status, without dates: `status` is the status
    // text the item has or is about to get (null: none). "MoveNoStateTodos"
    // looks at the to-do's own status, not at `status`.
    static bool willMoveEvent(const Event& event, const QString& status);
    // The rule with the item's own status.
    static bool willMoveEvent(const Event& event);
    // For a status change about to be made: the item under "event", the
    // name of the entry with the new status number under "key". False when
    // the dictionary holds no item.
    static bool willMoveEventFromDictionary(const QVariantMap& dictionary);
    // The item's start and end as they would be after moving; the start and
    // end unchanged when the rule does not apply or the start's day is not
    // before today. The end keeps its wall-clock time and its distance in
    // days from the start; an item without an end gets none.
    static void moveTimeForEvent(const Event& event, platform::CalendarDate& start, platform::CalendarDate& end);
    // Moves the item when the rule applies and it is overdue. A repeated
    // item (one with a repetition rule) is the start of its series and stays
    // where it is: its occurrences are moved, not the series. When the new
    // start lies ahead and every reminder is "clean", the reminders' status
    // is cleared so that they fire again; an item with reminders has its
    // timers rebuilt through the reminder timer update.
    static void doMoveEvent(Event& event);

    // Rebuilds the reminder timers of a moved item; it is given
    // {"event": the item, "sender": "CalendarModel"}. The application's alarm
    // controller sets it; none by default. Answers the previous one.
    using ReminderTimerUpdate = std::function<void(const QVariantMap& userInfo)>;
    static ReminderTimerUpdate setReminderTimerUpdate(ReminderTimerUpdate update);
};
