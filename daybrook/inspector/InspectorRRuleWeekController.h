#pragma once

#include "daybrook/inspector/InspectorRRuleController.h"

#include <optional>

// The weekly sub-pane: the weekdays of the rule ("mo,th,fr") in a matrix of
// seven on/off cells tagged 0 (Sunday) to 6. Main thread.
class InspectorRRuleWeekController : public InspectorRRuleController {
public:
    InspectorRRuleWeekController();
    QString className() const override { return QStringLiteral("InspectorRRuleWeekController"); }

    platform::Matrix* weekMatrix() const { return m_weekMatrix.get(); }
    void setWeekMatrix(const std::shared_ptr<platform::Matrix>& matrix) { m_weekMatrix = matrix; }

    // The weekday of the item's start, no range.
    void initRecurrence(Recurrence& recurrence) override;
    void updateRecurrence(const std::shared_ptr<Recurrence>& recurrence) override;
    // Nothing turns every cell off.
    void setDayMatrixWithDays(const std::optional<QList<int>>& days);
    // The cells that are on, in cell order; none on stores the start's
    // weekday, so that the rule is never empty.
    void weekDayAction(platform::Object* sender);

private:
    std::shared_ptr<platform::Matrix> m_weekMatrix;
};
