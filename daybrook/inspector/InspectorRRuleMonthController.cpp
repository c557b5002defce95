/*
 * Edits a monthly rule in two exclusive modes, told apart by the rule's range type: a ByMonthDay
 * range means days of the month, anything else the n-th weekday. Showing a rule fills the active
 * mode's controls from the rule and the other mode's from the item's start, disabled, as a preview
 * of what switching would store. The mode buttons store that start value, while the matrices and
 * pop-ups store what is chosen. Switching modes clears the other part of the rule in the same
 * step.
 */
#include "daybrook/inspector/InspectorRRuleMonthController.h"

#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"

InspectorRRuleMonthController::InspectorRRuleMonthController()
{
    // Binds an action name to a member function; the names must match those the controls are given
    // when the interface is built.
    const auto action = [this](const char* name, void (InspectorRRuleMonthController::*perform)(platform::Object*)) {
        registerAction(QString::fromLatin1(name), [this, perform](platform::Object* sender) { (this->*perform)(sender); });
    };
    action("byMonthDayAction:", &InspectorRRuleMonthController::byMonthDayAction);
    action("monthDayAction:", &InspectorRRuleMonthController::monthDayAction);
    action("byWeekDayAction:", &InspectorRRuleMonthController::byWeekDayAction);
    action("weekDayAction:", &InspectorRRuleMonthController::weekDayAction);
}

QString InspectorRRuleMonthController::monthDayRange(int day) const { return rangeText(Recurrence::ByMonthDay, {day}); }

void InspectorRRuleMonthController::initRecurrence(Recurrence& recurrence)
{
    // A rule switched from weekly may still hold weekdays such as "mo,th", which do not belong to
    // a day range.
    recurrence.setByDay(QString());
    const std::shared_ptr<Event> event = item();
    recurrence.setByRange(event ? monthDayRange(event->startTime().dayOfMonth()) : QString());
}

void InspectorRRuleMonthController::setMonthDayMatrixWithDays(const std::optional<QList<int>>& days)
{
    QList<int> big;
    QList<int> small;
    // With 1 to 28 in the big matrix, days 1, 15 and 30 split into 1 and 15 for the big one and 30
    // for the small one. A list left empty still clears its matrix.
    for (int day : days.value_or(QList<int>()))
        (m_outlets.bigMatrix && m_outlets.bigMatrix->cellWithTag(day) ? big : small).append(day);
    if (m_outlets.bigMatrix)
        setOnTags(*m_outlets.bigMatrix, big);
    if (m_outlets.smallMatrix)
        setOnTags(*m_outlets.smallMatrix, small);
}

void InspectorRRuleMonthController::showStartInPopUps(const platform::CalendarDate& start, bool enabled)
{
    if (m_outlets.countDayButton) {
        selectTagOrFirst(*m_outlets.countDayButton, weekdayOrdinal(start));
        m_outlets.countDayButton->setEnabled(enabled);
    }
    if (m_outlets.weekDayButton) {
        selectTagOrFirst(*m_outlets.weekDayButton, start.dayOfWeek());
        m_outlets.weekDayButton->setEnabled(enabled);
    }
}

void InspectorRRuleMonthController::updateRecurrence(const std::shared_ptr<Recurrence>& recurrence)
{
    InspectorRRuleController::updateRecurrence(recurrence);
    const auto setMatricesEnabled = [this](bool enabled) {
        for (const auto& matrix : {m_outlets.bigMatrix, m_outlets.smallMatrix})
            if (matrix)
                setMatrixEnabled(*matrix, enabled);
    };
    const auto setModes = [this](bool byMonthDay, bool enabled) {
        if (m_outlets.byMonthDayButton) {
            m_outlets.byMonthDayButton->setState(byMonthDay ? 1 : 0);
            m_outlets.byMonthDayButton->setEnabled(enabled);
        }
        if (m_outlets.byWeekDayButton) {
            m_outlets.byWeekDayButton->setState(byMonthDay ? 0 : 1);
            m_outlets.byWeekDayButton->setEnabled(enabled);
        }
    };
    if (!recurrence) {
        setMonthDayMatrixWithDays(std::nullopt);
        setMatricesEnabled(false);
        return;
    }
    const bool editable = !isItemLocked();
    const std::shared_ptr<Event> event = item();
    const platform::CalendarDate start = event ? event->startTime() : platform::CalendarDate();
    if (recurrence->rangeType() == Recurrence::ByMonthDay) {
        setMonthDayMatrixWithDays(recurrence->rangeValueArray());
        setMatricesEnabled(editable);
        setModes(true, editable);
        showStartInPopUps(start, false);
        return;
    }
    // Day tags begin at 1, so 0 without a valid start turns no cell on.
    setMonthDayMatrixWithDays(QList<int>{start.isValid() ? start.dayOfMonth() : 0});
    setMatricesEnabled(false);
    setModes(false, editable);
    if (m_outlets.countDayButton) {
        // "2tu" selects the tag 2 and "-1fr" the tag -1; a text without a leading number reads as
        // 0 and falls back to the first item.
        selectTagOrFirst(*m_outlets.countDayButton, leadingInteger(recurrence->byDay()));
        m_outlets.countDayButton->setEnabled(editable);
    }
    if (m_outlets.weekDayButton) {
        if (const auto days = recurrence->byDayArray(); days && !days->isEmpty())
            selectTagOrFirst(*m_outlets.weekDayButton, days->front());
        m_outlets.weekDayButton->setEnabled(editable);
    }
}

void InspectorRRuleMonthController::byMonthDayAction(platform::Object*)
{
    const std::shared_ptr<Event> event = item();
    // Choosing the mode already in force would overwrite the picked days with the start's day.
    if (!event || !event->recurrence() || event->recurrence()->rangeType() == Recurrence::ByMonthDay)
        return;
    const QString range = monthDayRange(event->startTime().dayOfMonth());
    storeRule([range](Recurrence& rule) {
        rule.setByDay(QString());
        rule.setByRange(range);
    });
}

void InspectorRRuleMonthController::monthDayAction(platform::Object*)
{
    QList<int> days;
    // Big matrix first, so that the days come out ascending, as in "byMonthDay:1,15,30". The
    // weekday part needs no clearing here because updateRecurrence disables these cells in the
    // other mode.
    for (const auto& matrix : {m_outlets.bigMatrix, m_outlets.smallMatrix})
        if (matrix)
            days += onTags(*matrix);
    const std::shared_ptr<Event> event = item();
    storeRange(Recurrence::ByMonthDay, days, event ? event->startTime().dayOfMonth() : 0);
}

void InspectorRRuleMonthController::byWeekDayAction(platform::Object*)
{
    const std::shared_ptr<Event> event = item();
    // No range means the weekday mode is already in force.
    if (!event || !event->recurrence() || event->recurrence()->rangeType() == Recurrence::NoRange)
        return;
    const QString token = ordinalToken(event->startTime());
    if (token == event->recurrence()->byDay())
        return;
    storeRule([token](Recurrence& rule) {
        rule.setByDay(token);
        rule.setByRange(QString());
    });
}

void InspectorRRuleMonthController::weekDayAction(platform::Object*)
{
    const std::shared_ptr<Event> event = item();
    if (!event || !event->recurrence() || !m_outlets.countDayButton || !m_outlets.weekDayButton)
        return;
    // Both pop-ups lead here, since the token needs the ordinal and the weekday together.
    const QString token = chosenToken(*m_outlets.countDayButton, *m_outlets.weekDayButton);
    if (token == event->recurrence()->byDay())
        return;
    storeRule([token](Recurrence& rule) {
        rule.setByDay(token);
        rule.setByRange(QString());
    });
}
