#pragma once

#include "daybrook/views/ToolbarItemController.h"

// The controller of the calendar window's range-skipping item: a button
// back and a button on, tagged -1 and 1, sending "skipVisibleRangeByTag:"
// to the first responder. It has no operations of its own.
class SkipRangeButtons : public ToolbarItemController {
public:
    static inline const QString kNibName = QStringLiteral("SkipRangeButtons");
    QString className() const override { return QStringLiteral("SkipRangeButtons"); }
};
