#pragma once

#include "platform/ui/ClipView.h"

// The clip view of the inspector's pane area: flipped, so a pane shorter
// than the area lies at its top.
class InspectorClipView : public platform::ClipView {
public:
    using ClipView::ClipView;
    QString className() const override { return QStringLiteral("InspectorClipView"); }
    bool isFlipped() const override { return true; }
};
