#pragma once

#include "platform/ui/SplitView.h"

// The split view of a calendar window's side panel: a hairline divider
// drawn along its left edge, stopping short of the bottom so it does not
// run into the window's status bar.
class DySplitView : public platform::SplitView {
public:
    using platform::SplitView::SplitView;
    QString className() const override { return QStringLiteral("DySplitView"); }

    double dividerThickness() const override { return 0.5; }
    // Also leaves the process-wide default line width at the hairline's.
    void drawDividerInRect(const platform::Rect& rect) override;
};
