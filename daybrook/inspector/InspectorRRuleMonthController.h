#pragma once

#include "daybrook/inspector/InspectorRRuleController.h"

namespace platform {
class Button;
}

// The monthly sub-pane, in one of two modes: days of the month (range
// "byMonthDay:1,15", no weekdays), chosen in two matrices of day cells, or
// the n-th weekday (one weekday with its ordinal, "2tu" or "-1fr"; no
// range), chosen in the ordinal and weekday pop-ups. Main thread.
class InspectorRRuleMonthController : public InspectorRRuleController {
public:
    InspectorRRuleMonthController();
    QString className() const override { return QStringLiteral("InspectorRRuleMonthController"); }

    struct Outlets {
        std::shared_ptr<platform::Button> byMonthDayButton, byWeekDayButton;
        std::shared_ptr<platform::Matrix> bigMatrix, smallMatrix;
        std::shared_ptr<platform::PopUpButton> countDayButton, weekDayButton;
    };
    void setOutlets(const Outlets& outlets) { m_outlets = outlets; }
    platform::Button* byMonthDayButton() const { return m_outlets.byMonthDayButton.get(); }
    platform::Button* byWeekDayButton() const { return m_outlets.byWeekDayButton.get(); }
    platform::Matrix* bigMatrix() const { return m_outlets.bigMatrix.get(); }
    platform::Matrix* smallMatrix() const { return m_outlets.smallMatrix.get(); }
    platform::PopUpButton* countDayButton() const { return m_outlets.countDayButton.get(); }
    platform::PopUpButton* weekDayButton() const { return m_outlets.weekDayButton.get(); }

    // The start's day of the month, no weekdays.
    void initRecurrence(Recurrence& recurrence) override;
    void updateRecurrence(const std::shared_ptr<Recurrence>& recurrence) override;
    // Each day's cell in the big matrix, else in the small one.
    void setMonthDayMatrixWithDays(const std::optional<QList<int>>& days);

    void byMonthDayAction(platform::Object* sender);
    void monthDayAction(platform::Object* sender);
    void byWeekDayAction(platform::Object* sender);
    void weekDayAction(platform::Object* sender);

private:
    QString monthDayRange(int day) const;
    void showStartInPopUps(const platform::CalendarDate& start, bool enabled);

    Outlets m_outlets;
};
