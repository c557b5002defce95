#pragma once

#include "daybrook/inspector/InspectorAlarmInstanceController.h"

// The reminder pane of the reminder that shows the alarm window: the base
// pane's controls alone; its reminders carry the action "display" without
// argument.
class InspectorAlarmDisplayController : public InspectorAlarmInstanceController {
public:
    static inline const QString kNibName = QStringLiteral("InspectorAlarmDisplay");
    QString className() const override { return QStringLiteral("InspectorAlarmDisplayController"); }
    QString identifier() const override { return QStringLiteral("display"); }
};
