#pragma once

#include "daybrook/inspector/InspectorViewListController.h"

// The details page: summary, location, time, priority, status, to-do, notes
// and created line, stacked in that order (the to-do pane takes room for
// to-dos only).
class InspectorDetailController : public InspectorViewListController {
public:
    static inline const QString kNibName = QStringLiteral("InspectorDetail");

    QString className() const override { return QStringLiteral("InspectorDetailController"); }
    QStringList controllerClassNames() const override;

    InspectorViewController* summaryController() const;
    InspectorViewController* locationController() const;
    InspectorViewController* timeController() const;
    InspectorViewController* priorityController() const;
    InspectorViewController* statusController() const;
    InspectorViewController* todoController() const;
    InspectorViewController* notesController() const;
    InspectorViewController* createdController() const;

    // The list's, then the time pane's controls lead where the priority
    // pane's would.
    void awakeFromNib() override;
};
