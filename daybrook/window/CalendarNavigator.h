#pragma once

#include "daybrook/window/ToolbarItemController.h"

// The controller of a navigator item: its view comes from the item's
// interface; it has no operations of its own.
class CalendarNavigator : public ToolbarItemController {
public:
    QString className() const override { return QStringLiteral("CalendarNavigator"); }
};
