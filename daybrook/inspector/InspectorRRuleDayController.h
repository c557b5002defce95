#pragma once

#include "daybrook/inspector/InspectorRRuleController.h"

// The daily sub-pane: the interval alone; its rule has neither weekdays
// nor a range.
class InspectorRRuleDayController : public InspectorRRuleController {
public:
    QString className() const override { return QStringLiteral("InspectorRRuleDayController"); }
    void initRecurrence(Recurrence& recurrence) override;
};
