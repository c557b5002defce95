#pragma once

#include "daybrook/inspector/InspectorRRuleController.h"

namespace platform {
class Button;
}

// The yearly sub-pane: the months of the rule ("byMonth:3,9") in a matrix
// of twelve on/off cells tagged 1 (January) to 12, and with its check box
// on one n-th weekday in those months ("3su"), chosen in the ordinal and
// weekday pop-ups. Main thread.
class InspectorRRuleYearController : public InspectorRRuleController {
public:
    InspectorRRuleYearController();
    QString className() const override { return QStringLiteral("InspectorRRuleYearController"); }

    struct Outlets {
        std::shared_ptr<platform::Matrix> monthMatrix;
        std::shared_ptr<platform::Button> byWeekDayButton;
        std::shared_ptr<platform::PopUpButton> countDayButton, weekDayButton;
    };
    void setOutlets(const Outlets& outlets) { m_outlets = outlets; }
    platform::Matrix* monthMatrix() const { return m_outlets.monthMatrix.get(); }
    platform::Button* byWeekDayButton() const { return m_outlets.byWeekDayButton.get(); }
    platform::PopUpButton* countDayButton() const { return m_outlets.countDayButton.get(); }
    platform::PopUpButton* weekDayButton() const { return m_outlets.weekDayButton.get(); }

    // The start's month, no weekdays.
    void initRecurrence(Recurrence& recurrence) override;
    void updateRecurrence(const std::shared_ptr<Recurrence>& recurrence) override;
    void setMonthMatrixWithDays(const std::optional<QList<int>>& months);

    void monthAction(platform::Object* sender);
    void byWeekDayAction(platform::Object* sender);
    void weekDayAction(platform::Object* sender);

private:
    Outlets m_outlets;
};
