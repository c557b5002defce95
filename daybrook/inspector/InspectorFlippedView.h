#pragma once

#include "platform/ui/View.h"

// The view of a pane whose parts are placed from the top down (a list
// pane's stacked sub-panes, the rows of the calendar pane).
class InspectorFlippedView : public platform::View {
public:
    using View::View;
    QString className() const override { return QStringLiteral("InspectorFlippedView"); }
    bool isFlipped() const override { return true; }
};
