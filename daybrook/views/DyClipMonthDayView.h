#pragma once

#include "platform/ui/ClipView.h"

// The clip view of a month cell whose items do not fit: it shows part of
// the cell's item list, flipped like it, redraws its whole visible part on
// every scroll, and leaves the keyboard to the list.
class DyClipMonthDayView : public platform::ClipView {
public:
    explicit DyClipMonthDayView(const platform::Rect& frame = platform::Rect());

    QString className() const override { return QStringLiteral("DyClipMonthDayView"); }
    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return false; }
};
