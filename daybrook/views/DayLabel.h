#pragma once

#include "daybrook/views/Label.h"
#include "platform/core/AttributedString.h"

// The header of a day column on the day and week pages: the day number,
// the weekday name (shortened step by step until it fits), the week number
// on Mondays and on the selected day, the month name on the 1st, on the
// first day of the week and in the selected or detailed header, and, in a
// wide header, the day's built-in label text or its place in the year. It
// also answers where the column's strip of banner items goes: directly
// under the header, one row per item.
class DayLabel : public Label {
public:
    using Label::Label;

    // (width, 40) in a vertical cell, (130, height) otherwise.
    static Size contentSizeForFrameSize(const Size& size, CalendarOrientation orientation);

    // Below 100 points small, below 160 medium, else large.
    LabelSize labelSize() const override;
    // The room left beside the texts: 4 points in a large header, else 2.
    double pad() const { return labelSize() == LargeSize ? 4 : 2; }

    // The day number's rectangle, with its text and attributes handed back.
    Rect dayNumberRectForString(QString* text, platform::TextAttributes* attributes) const;
    Rect dayNumberRect() const override { return dayNumberRectForString(nullptr, nullptr); }
    // The month name's rectangle beside the day number on the second line,
    // kept clear of extraRect; its width is 0 when no month text fits or
    // none applies (the text is then the last one tried, or nothing).
    Rect monthNameRectForString(QString* text, const Rect& extraRect) const;
    // The frame of the column's strip: under the header with a one-point
    // gap, as wide, one row per item (and one for an item dragged in) and 12
    // points for the handle.
    Rect eventItemsRect() const override;
    // The height of one strip row: the item font's line height and 4,
    // at least the setting "DayItemHeight".
    static double itemRowHeight();

    // The texts as drawn for the frame: each null when not drawn.
    struct Texts {
        QString dayName;
        platform::Point dayNamePoint;
        QString week;
        platform::Point weekPoint;
        QString month;
        Rect monthRect;
        bool monthInBlack = false;
        QString info;
        platform::Point infoPoint;
    };
    Texts textsForView(const platform::View* view) const;

    void drawRect(const Rect& rect, const Attributes& attributes, platform::View* view) override;
    using Label::drawRect;
    QString HTMLRepresentationWithDictionary(const std::optional<QVariantMap>& dictionary) const override;

    static platform::TextAttributes labelAttributes();
    static platform::TextAttributes greyAttributes();
    static platform::TextAttributes nameAttributes();

private:
    // The week text shown: on Mondays and in the selected header.
    QString drawnWeekString() const;
    // The day's built-in label text, else its place in the year.
    QString infoString() const;
};
