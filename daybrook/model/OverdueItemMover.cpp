#include "daybrook/model/OverdueItemMover.h"

#include "daybrook/model/CalendarEntities.h"
#include "daybrook/model/CalendarSpanIndex.h"
#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/model/Event+RecurrenceValidation.h"

#include "DyFoundation/DayUtilities.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/Reminder.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>
#include <utility>

using platform::CalendarDate;

namespace {

bool isOn(const char* key)
{
    return platform::UserDefaults::standard().boolForKey(QString::fromLatin1(key));
}

// The status text the item holds itself; null for a kind without a status.
QString ownStatus(const Event& event)
{
    const auto* withStatus = dynamic_cast<const EventWithStatus*>(&event);
    return withStatus ? withStatus->status() : QString();
}

// The item of a stored object (a record or the item itself).
std::shared_ptr<Event> storedItem(const platform::ObjectRef& object)
{
    if (auto item = std::dynamic_pointer_cast<Event>(object))
        return item;
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(object);
    return record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
}

} // namespace

OverdueItemMover::OverdueMoves OverdueItemMover::OverdueMoves::current()
{
    return {isOn("MoveNoStateTodos"), isOn("MoveUncompletedTodos"), isOn("MoveInProcessTodos"), isOn("MoveDraftNotes"),
            isOn("MoveTentativeAppointments")};
}

bool OverdueItemMover::willMoveEvent(const Event& event, const QString& status, const OverdueMoves& moves)
{
    const bool isToDo = dynamic_cast<const ToDo*>(&event) != nullptr;
    if (isToDo && moves.noStateTodos && ownStatus(event).isNull())
        return true;
    if (isToDo && moves.uncompletedTodos && status == QLatin1String("needs-action"))
        return true;
    if (moves.inProcessTodos && status == QLatin1String("in-process"))
        return true;
    if (moves.draftNotes && status == QLatin1String("draft") && dynamic_cast<const Note*>(&event))
        return true;
    return moves.tentativeAppointments && status == QLatin1String("tentative")
        && dynamic_cast<const Appointment*>(&event);
}

bool OverdueItemMover::willMoveEvent(const Event& event, const OverdueMoves& moves)
{
    return willMoveEvent(event, ownStatus(event), moves);
}

bool OverdueItemMover::willMoveEvent(const Event& event, const QString& status)
{
    return willMoveEvent(event, status, OverdueMoves::current());
}

bool OverdueItemMover::willMoveEvent(const Event& event)
{
    return willMoveEvent(event, ownStatus(event));
}

bool OverdueItemMover::willMoveEventToStatusType(const Event& event, int statusType)
{
    const EventStatusTable* table = event.statusTable();
    return willMoveEvent(event, table ? table->stringForType(statusType) : QString());
}

void OverdueItemMover::moveTimeForEvent(const Event& event, CalendarDate& start, CalendarDate& end)
{
    const CalendarDate oldStart = event.startTime();
    const CalendarDate oldEnd = event.endTime();
    start = oldStart;
    end = oldEnd;
    const CalendarDate now = CalendarDate::now();
    if (!oldStart.isValid() || !willMoveEvent(event) || !DayUtilities::isLessThanDay(oldStart, now))
        return;

    // Today's day with the start's wall-clock time, in the zone of now.
    start = now.withFields(now.yearOfCommonEra(), now.monthOfYear(), now.dayOfMonth(), oldStart.hourOfDay(),
                           oldStart.minuteOfHour(), oldStart.secondOfMinute());
    start.setCalendarFormat(oldStart.calendarFormat());
    if (!oldEnd.isValid())
        return;
    // The end keeps its wall-clock time and its distance in days, read in the
    // start's zone, so that a move across a clock change keeps the times the
    // user sees rather than the elapsed seconds.
    const CalendarDate endInStartZone = oldEnd.withTimeZone(oldStart.timeZone());
    const int days = DayUtilities::daysSinceDate(endInStartZone, oldStart);
    end = start.withFields(start.yearOfCommonEra(), start.monthOfYear(), start.dayOfMonth() + days,
                           endInStartZone.hourOfDay(), endInStartZone.minuteOfHour(),
                           endInStartZone.secondOfMinute());
    end.setCalendarFormat(oldEnd.calendarFormat());
}

void OverdueItemMover::doMoveEvent(Event& event)
{
    // A series keeps its start; only its occurrences move.
    if (event.recurrence() || !willMoveEvent(event))
        return;
    CalendarDate start;
    CalendarDate end;
    moveTimeForEvent(event, start, end);
    // An item that is not overdue is left alone, its reminders included.
    if (start == event.startTime() && end == event.endTime())
        return;

    const Event::ReminderList& reminders = event.reminders();
    // Dealt-with reminders fire again for the new time.
    if (start > CalendarDate::now() && !reminders.empty() && !event.hasUncleanReminders())
        event.resetReminders();

    event.setStartTime(start);
    // An item without an end keeps what it stores.
    if (end.isValid())
        event.setEndTime(end);

    if (const auto alarms = DyAlarmControllerSupport::sharedAlarmController(); alarms && !reminders.empty())
        alarms->updateTimerWithUserInfo({{QStringLiteral("event"), platform::toVariant(std::dynamic_pointer_cast<Event>(event.weak_from_this().lock()))},
                                         {QStringLiteral("sender"), QStringLiteral("CalendarModel")}});
}

std::optional<std::pair<CalendarDate, CalendarDate>> OverdueItemMover::overdueOccurrence(const Event& series)
{
    const CalendarDate now = CalendarDate::now();
    if (!series.recurrence() || !series.hasStartTime() || !willMoveEvent(series)
        || !DayUtilities::isLessThanDay(series.startTime(), now))
        return std::nullopt;
    const CalendarDate today = DayUtilities::firstOfDay(now);
    CalendarDate to = DayUtilities::lastOfDay(today.dateByAddingYears(0, 0, -1, 0, 0, 0));
    // A series that ended long ago is looked at up to its end (a day later
    // for an until read in another zone).
    if (const CalendarDate& until = series.recurrence()->until(); until.isValid() && until < to)
        to = DayUtilities::lastOfDay(until.dateByAddingYears(0, 0, 1, 0, 0, 0));
    const CalendarDate first = DayUtilities::firstOfDay(series.startTime());
    // Back from the end in growing steps, so that an old series is not
    // expanded from its start on every fetch.
    for (int days = 7;; days *= 8) {
        CalendarDate from = DayUtilities::firstOfDay(to).dateByAddingYears(0, 0, -days, 0, 0, 0);
        const bool fromTheStart = !(first < from);
        if (fromTheStart)
            from = first;
        std::optional<RecurrenceValidation::Occurrence> last;
        for (const auto& occurrence : RecurrenceValidation::occurrencesTouchingDays(series, from, to))
            if (!occurrence.isExcluded && DayUtilities::isLessThanDay(occurrence.start, now)
                && (!last || last->start < occurrence.start))
                last = occurrence;
        if (last)
            return std::pair{last->start, last->end};
        if (fromTheStart)
            return std::nullopt;
    }
}

std::shared_ptr<Event> OverdueItemMover::replaceOverdueOccurrence(const std::shared_ptr<Event>& series,
                                                                 CalendarSpanIndex& index)
{
    if (!series || series->uid().isEmpty())
        return nullptr;
    const auto occurrence = overdueOccurrence(*series);
    if (!occurrence)
        return nullptr;
    const DyDocumentLocation& calendar = index.calendar();
    const QString entity = CalendarEntities::entityNameForEvent(*series);
    auto& context = DyXMLEditingContext::defaultEditingContext();

    // A replacement of the occurrence already stored (an earlier move, or
    // the user's edit of it) decides for itself.
    std::vector<std::shared_ptr<Event>> replacements;
    for (const platform::ObjectRef& object :
         context.objectsWithValueInDocumentPath(calendar, entity, QStringLiteral("uid"), series->uid())
             .value_or(platform::ObjectList()))
        if (auto item = storedItem(object); item && item->recurid().isValid())
            replacements.push_back(std::move(item));
    if (RecurrenceValidation::hasReplacements(&replacements, occurrence->first))
        return nullptr;

    const std::shared_ptr<Event> replacement = series->copy();
    replacement->setRecurrence(nullptr);
    replacement->setRecurid(occurrence->first);
    replacement->setStartTime(occurrence->first);
    replacement->setEndTime(series->endTime().isValid() ? occurrence->second : CalendarDate());
    // Its own reminders: clearing their status for the new time leaves the
    // series' alone.
    Event::ReminderList reminders;
    for (const auto& reminder : series->reminders())
        reminders.push_back(reminder->copy());
    replacement->setReminders(reminders);
    context.insertObject(replacement, calendar, entity);
    index.noteInserted(context, replacement, entity);
    doMoveEvent(*replacement);
    return replacement;
}
