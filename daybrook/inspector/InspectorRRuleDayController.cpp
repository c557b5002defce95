/*
 * Strips a rule switched to daily of its old weekdays and range.
 */
#include "daybrook/inspector/InspectorRRuleDayController.h"

#include "daybrookLogic/Recurrence.h"

void InspectorRRuleDayController::initRecurrence(Recurrence& recurrence)
{
    recurrence.setByRange(QString());
    recurrence.setByDay(QString());
}
