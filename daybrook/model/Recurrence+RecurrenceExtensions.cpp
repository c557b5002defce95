#include "daybrook/model/Recurrence+RecurrenceExtensions.h"

#include "DyFoundation/WeekUtilities.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/core/Assertion.h"

#include <algorithm>

namespace RecurrenceExtensions {

QList<int> localByDayArray(const Recurrence& recurrence)
{
    QList<int> places;
    const std::optional<int> weekStart = recurrence.weekStartDay();
    for (int weekday : recurrence.byDayArray().value_or(QList<int>()))
        places.append(weekStart ? (weekday - *weekStart + 7) % 7 : WeekUtilities::localDayOfWeekDay(weekday));
    std::sort(places.begin(), places.end());
    return places;
}

int firstRecurrenceOnWeekDay(const Recurrence& recurrence)
{
    const QList<int> places = localByDayArray(recurrence);
    if (places.isEmpty())
        DY_ASSERT_FAILURE(QStringLiteral("no weekday for recurrence specified"));
    return places.first();
}

int lastRecurrenceOnWeekDay(const Recurrence& recurrence)
{
    const QList<int> places = localByDayArray(recurrence);
    if (places.isEmpty())
        DY_ASSERT_FAILURE(QStringLiteral("no weekday for recurrence specified"));
    return places.last();
}

} // namespace RecurrenceExtensions
