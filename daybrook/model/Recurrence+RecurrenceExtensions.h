#pragma once

#include <QList>

class Recurrence;

// The rule's weekdays in its week: the rule's own week start, else the user's.
namespace RecurrenceExtensions {

// The places of the rule's weekdays in that week (0 its first day),
// ascending.
QList<int> localByDayArray(const Recurrence& recurrence);
// The first and the last of those places; a rule without weekdays is a
// programming error ("no weekday for recurrence specified").
int firstRecurrenceOnWeekDay(const Recurrence& recurrence);
int lastRecurrenceOnWeekDay(const Recurrence& recurrence);

} // namespace RecurrenceExtensions
