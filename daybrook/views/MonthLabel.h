#pragma once

#include "daybrook/views/Label.h"

// The month title of a year-page cell: the band with the full month name
// centred in bold; it shows the current period for any day of this month.
class MonthLabel : public Label {
public:
    using Label::Label;

    // (cell width, 20) in either orientation.
    static Size contentSizeForFrameSize(const Size& size, CalendarOrientation orientation);

    bool isCurrentLabel() const override;
    void drawRect(const Rect& rect, const Attributes& attributes, platform::View* view) override;
    using Label::drawRect;
};
