/*
 * Edits a yearly rule whose months and optional n-th weekday are stored side by side: the months
 * fill the range text and the weekday token the weekday text, so an action changes one and leaves
 * the other. updateRecurrence fills the pop-ups from the rule's weekday or, without one, from the
 * item's start, which is what ticking the check box stores.
 */
#include "daybrook/inspector/InspectorRRuleYearController.h"

#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"

InspectorRRuleYearController::InspectorRRuleYearController()
{
    const auto action = [this](const char* name, void (InspectorRRuleYearController::*perform)(platform::Object*)) {
        registerAction(QString::fromLatin1(name), [this, perform](platform::Object* sender) { (this->*perform)(sender); });
    };
    action("monthAction:", &InspectorRRuleYearController::monthAction);
    action("byWeekDayAction:", &InspectorRRuleYearController::byWeekDayAction);
    action("weekDayAction:", &InspectorRRuleYearController::weekDayAction);
}

void InspectorRRuleYearController::initRecurrence(Recurrence& recurrence)
{
    // An item starting in September gets "byMonth:9" and loses weekdays kept from another
    // frequency.
    recurrence.setByDay(QString());
    const std::shared_ptr<Event> event = item();
    recurrence.setByRange(event ? rangeText(Recurrence::ByMonth, {event->startTime().monthOfYear()}) : QString());
}

// The values are month numbers, 1 to 12, despite the name.
void InspectorRRuleYearController::setMonthMatrixWithDays(const std::optional<QList<int>>& months)
{
    if (m_outlets.monthMatrix)
        setOnTags(*m_outlets.monthMatrix, months.value_or(QList<int>()));
}

void InspectorRRuleYearController::updateRecurrence(const std::shared_ptr<Recurrence>& recurrence)
{
    InspectorRRuleController::updateRecurrence(recurrence);
    if (!recurrence) {
        setMonthMatrixWithDays(std::nullopt);
        if (m_outlets.monthMatrix)
            setMatrixEnabled(*m_outlets.monthMatrix, false);
        return;
    }
    const bool editable = !isItemLocked();
    setMonthMatrixWithDays(recurrence->rangeValueArray());
    if (m_outlets.monthMatrix)
        setMatrixEnabled(*m_outlets.monthMatrix, editable);
    const std::shared_ptr<Event> event = item();
    const platform::CalendarDate start = event ? event->startTime() : platform::CalendarDate();
    const auto days = recurrence->byDayArray();
    // A rule with weekdays decides the pop-ups: "3su" gives the ordinal 3 and the weekday 0.
    // Without weekdays a start on the 29th gives the last of its weekday.
    const bool byWeekDay = days && !days->isEmpty();
    const int ordinal = byWeekDay ? leadingInteger(recurrence->byDay()) : weekdayOrdinal(start);
    const int weekday = byWeekDay ? days->front() : start.dayOfWeek();
    if (m_outlets.byWeekDayButton) {
        m_outlets.byWeekDayButton->setState(byWeekDay ? 1 : 0);
        m_outlets.byWeekDayButton->setEnabled(editable);
    }
    // The pop-ups keep showing a choice but are disabled while the check box is off.
    if (m_outlets.countDayButton) {
        selectTagOrFirst(*m_outlets.countDayButton, ordinal);
        m_outlets.countDayButton->setEnabled(byWeekDay && editable);
    }
    if (m_outlets.weekDayButton) {
        selectTagOrFirst(*m_outlets.weekDayButton, weekday);
        m_outlets.weekDayButton->setEnabled(byWeekDay && editable);
    }
}

void InspectorRRuleYearController::monthAction(platform::Object*)
{
    const std::shared_ptr<Event> event = item();
    // Turning the last month off brings back the start's month. The 0 without an item is not
    // stored, as storeRange returns first.
    storeRange(Recurrence::ByMonth, m_outlets.monthMatrix ? onTags(*m_outlets.monthMatrix) : QList<int>(),
               event ? event->startTime().monthOfYear() : 0);
}

void InspectorRRuleYearController::byWeekDayAction(platform::Object*)
{
    const std::shared_ptr<Event> event = item();
    if (!event || !event->recurrence() || !m_outlets.byWeekDayButton)
        return;
    // The box already has its new state when the action runs: on stores the start's token, off an
    // empty text, which removes the weekday.
    const QString byDay = m_outlets.byWeekDayButton->state() == 1 ? ordinalToken(event->startTime()) : QString();
    if (byDay == event->recurrence()->byDay())
        return;
    storeRule([byDay](Recurrence& rule) { rule.setByDay(byDay); });
}

void InspectorRRuleYearController::weekDayAction(platform::Object*)
{
    const std::shared_ptr<Event> event = item();
    if (!event || !event->recurrence() || !m_outlets.countDayButton || !m_outlets.weekDayButton)
        return;
    const QString token = chosenToken(*m_outlets.countDayButton, *m_outlets.weekDayButton);
    if (token == event->recurrence()->byDay())
        return;
    // The months in the range stay; here the weekday narrows them instead of replacing them.
    storeRule([token](Recurrence& rule) { rule.setByDay(token); });
}
