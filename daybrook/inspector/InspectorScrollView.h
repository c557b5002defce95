#pragma once

#include "platform/ui/ScrollView.h"

// The scroll view of the inspector's pane area. awakeFromNib exchanges its
// clip view for an InspectorClipView of the same frame holding the same
// document view, so the document lies at the top of the area.
class InspectorScrollView : public platform::ScrollView {
public:
    using ScrollView::ScrollView;
    QString className() const override { return QStringLiteral("InspectorScrollView"); }
    void awakeFromNib();
};
