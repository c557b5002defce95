#pragma once

#include "daybrook/views/Label.h"
#include "platform/core/AttributedString.h"

// The header strip of a month-grid cell: the day number right-aligned to
// the day position (coloured by Sunday, today and focus), the weekday name
// beside it in cells that show details and in the selected cell, the week
// number at the right edge on Mondays, the month and year on the 1st and in
// the selected cell, and the cell's expand image. Every text is shortened
// step by step until it fits the strip. It never draws a gradient, and
// keeps no state of its own: each drawing works everything out anew.
class SimpleDayLabel : public Label {
public:
    using Label::Label;

    // (width, 26) in a vertical cell, (60, height) otherwise.
    static Size contentSizeForFrameSize(const Size& size, CalendarOrientation orientation);

    QString expandImageName(bool collapses) const override;
    // Below 95 points small, below 150 medium, else large.
    LabelSize labelSize() const override;
    // Where the day number ends and the names begin: 28 small, else 32.
    double dayPosition() const { return labelSize() == SmallSize ? 28 : 32; }
    QString dayNumberString() const;
    platform::TextAttributes dayNumberAttributes() const;
    Rect dayNumberRect() const override;
    // The full weekday name with details or when selected in focus; else nothing.
    QString dayNameString() const;
    // The week text on Mondays; else nothing.
    QString weekString() const override;
    // "%B %Y" on the 1st or when selected in focus; else nothing.
    QString monthString() const;
    bool isGradient() const override { return false; }

    // The day number, its rectangle and attributes.
    QString dayNumberStringInRect(Rect* rect, platform::TextAttributes* attributes) const;
    void drawRect(const Rect& rect, const Attributes& attributes, platform::View* view) override;
    using Label::drawRect;

    QString HTMLRepresentationWithDictionary(const std::optional<QVariantMap>& dictionary) const override;

    // The texts as drawn, worked out for the frame: which name, week and
    // month texts fit and where they go (nothing for a text not drawn).
    struct Texts {
        QString dayName;
        platform::Point dayNamePoint;
        QString week;
        platform::Point weekPoint;
        QString month;
        platform::Point monthPoint;
        bool monthInBlack = false;
    };
    Texts textsForView(const platform::View* view) const;

    static platform::TextAttributes labelAttributes();
    static platform::TextAttributes greyAttributes();
    static platform::TextAttributes dayNameAttributes();
};
