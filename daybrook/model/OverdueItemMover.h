#pragma once

#include "platform/core/CalendarDate.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <utility>

class Event;
class CalendarSpanIndex;

// Unfinished items whose start lies on a day before today move to today,
// same wall-clock times, when the user asks for it by the user defaults
// "MoveNoStateTodos", "MoveUncompletedTodos", "MoveInProcessTodos",
// "MoveDraftNotes" and "MoveTentativeAppointments" (each off unless set;
// read again on every call that does not take them).
class OverdueItemMover {
public:
    // The user's choice of items to move, read once for a run over many
    // items.
    struct OverdueMoves {
        bool noStateTodos = false;
        bool uncompletedTodos = false;
        bool inProcessTodos = false;
        bool draftNotes = false;
        bool tentativeAppointments = false;
        bool any() const
        {
            return noStateTodos || uncompletedTodos || inProcessTodos || draftNotes || tentativeAppointments;
        }
        static OverdueMoves current();
        static OverdueMoves all() { return {true, true, true, true, true}; }
    };

    // The rule by kind and status, without dates: `status` is the status
    // text the item has or is about to get (null: none). "MoveNoStateTodos"
    // looks at the to-do's own status, not at `status`.
    static bool willMoveEvent(const Event& event, const QString& status);
    // The rule with the item's own status.
    static bool willMoveEvent(const Event& event);
    static bool willMoveEvent(const Event& event, const QString& status, const OverdueMoves& moves);
    static bool willMoveEvent(const Event& event, const OverdueMoves& moves);
    // For a status change about to be made: the new status by its number
    // in the item's status table (none there: no status).
    static bool willMoveEventToStatusType(const Event& event, int statusType);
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
    // timers rebuilt by the installed alarm controller
    // (DyAlarmControllerSupport), given {"event": the item, "sender":
    // "CalendarModel"}.
    static void doMoveEvent(Event& event);
    // The start and end of a repeated item's last occurrence whose start's
    // day lies before today (exception days skipped); nothing when it has
    // none or the rule does not move the item.
    static std::optional<std::pair<platform::CalendarDate, platform::CalendarDate>>
    overdueOccurrence(const Event& series);
    // A stored repeated item whose overdue occurrence is not replaced yet
    // gets a replacement of that occurrence, moved to today and stored in
    // the calendar of the index that holds the series, like any edit; the
    // series keeps its start. The index hears of the insertion. Answers the
    // new replacement, nullptr when none was needed.
    static std::shared_ptr<Event> replaceOverdueOccurrence(const std::shared_ptr<Event>& series,
                                                           CalendarSpanIndex& index);
};
