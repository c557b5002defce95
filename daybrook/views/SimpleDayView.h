#pragma once

#include "daybrook/views/SimpleClientView.h"
#include "daybrook/views/SimpleDayLabel.h"

// The simple day cell: a SimpleDayLabel header drawn without gradient, the
// day's banner items, and a thin grey frame on screen.
class SimpleDayView : public SimpleClientView {
public:
    using SimpleClientView::SimpleClientView;

    QString className() const override { return QStringLiteral("SimpleDayView"); }

    LabelClass labelClass() const override { return LabelClass::of<SimpleDayLabel>(); }
    void layoutLabelWithFrame(const Rect& rect) override;
    DayModel::EventList eventsToDisplay() const override;
    void drawRect(const Rect& rect) override;
    // The cell's client view asks this when its items changed, so that a
    // cell that fits its client view in (a scrolling one, say) fits it
    // again. Cells whose client view keeps its size do nothing.
    virtual void verifyClientView() {}
};
