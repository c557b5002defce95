#pragma once

#include <cstdint>

// The direction in which a calendar page runs its days: columns of days from
// left to right (vertical: the hours run downwards) or rows of days from top
// to bottom (horizontal: the hours run to the right).
enum CalendarOrientation : std::int32_t {
    UnspecifiedOrientation = -1,
    VerticalOrientation = 0,
    HorizontalOrientation = 1,
};

// Everything that has an orientation: layouts, calendar views, header
// labels, the hour scale. The tests and turns below are the same for all.
class CalendarOrientationProtocol {
public:
    virtual ~CalendarOrientationProtocol() = default;

    virtual CalendarOrientation orientation() const = 0;
    virtual void setOrientation(CalendarOrientation orientation) = 0;

    // ---- CalendarOrientationExtensions
    // An unspecified orientation is neither horizontal nor vertical.
    bool isHorizontal() const { return orientation() == HorizontalOrientation; }
    bool isVertical() const { return orientation() == VerticalOrientation; }
    void setHorizontal() { setOrientation(HorizontalOrientation); }
    void setVertical() { setOrientation(VerticalOrientation); }
    // Horizontal becomes vertical; anything else (unspecified too) horizontal.
    virtual void toggleOrientation() { setOrientation(isHorizontal() ? VerticalOrientation : HorizontalOrientation); }
    // Horizontal for a vertical object, else vertical; changes nothing.
    CalendarOrientation reverseOrientation() const { return isVertical() ? HorizontalOrientation : VerticalOrientation; }
};
