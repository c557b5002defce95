/*
 * Shows the weekdays of a weekly rule as on/off cells and stores the cells that are on as one text
 * such as "mo,th". A new rule starts with the weekday of the item's start, and the same day steps
 * in when the last cell is turned off.
 */
#include "daybrook/inspector/InspectorRRuleWeekController.h"

#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/ui/Matrix.h"

InspectorRRuleWeekController::InspectorRRuleWeekController()
{
    registerAction(QStringLiteral("weekDayAction:"), [this](platform::Object* sender) { weekDayAction(sender); });
}

void InspectorRRuleWeekController::initRecurrence(Recurrence& recurrence)
{
    // Drops a range left from a monthly or yearly rule.
    recurrence.setByRange(QString());
    const std::shared_ptr<Event> event = item();
    recurrence.setByDay(event ? weekdayToken(event->startTime().dayOfWeek()) : QString());
}

void InspectorRRuleWeekController::setDayMatrixWithDays(const std::optional<QList<int>>& days)
{
    if (m_weekMatrix)
        setOnTags(*m_weekMatrix, days.value_or(QList<int>()));
}

void InspectorRRuleWeekController::updateRecurrence(const std::shared_ptr<Recurrence>& recurrence)
{
    InspectorRRuleController::updateRecurrence(recurrence);
    setDayMatrixWithDays(recurrence ? recurrence->byDayArray() : std::nullopt);
    if (m_weekMatrix)
        setMatrixEnabled(*m_weekMatrix, recurrence && !isItemLocked());
}

void InspectorRRuleWeekController::weekDayAction(platform::Object*)
{
    const std::shared_ptr<Event> event = item();
    if (!m_weekMatrix || !event || !event->recurrence())
        return;
    QStringList tokens;
    for (int day : onTags(*m_weekMatrix))
        tokens.append(weekdayToken(day));
    if (tokens.isEmpty())
        tokens.append(weekdayToken(event->startTime().dayOfWeek()));
    const QString byDay = tokens.join(u',');
    // The tokens follow cell order, so an unchanged choice gives the same text and no undo step.
    if (byDay == event->recurrence()->byDay())
        return;
    storeRule([byDay](Recurrence& rule) { rule.setByDay(byDay); });
}
