/*
 * Base behaviour for calendar page parts. Setters and size changes only raise a flag, and drawRect
 * runs the pending layout. Orientation has no field here: it is read from and written to the
 * layout object.
 */
#include "daybrook/views/CalendarSubview.h"

CalendarSubview::CalendarSubview(const Rect& frame) : View(frame) {}

platform::Size CalendarSubview::minSizeForLayout(const CalendarLayout* layout)
{
    if (!layout)
        return Size(20, 20);
    return Size(layout->leftMargin() + layout->rightMargin() + 20, layout->topMargin() + layout->bottomMargin() + 20);
}

void CalendarSubview::setCalendarLayout(const CalendarLayoutRef& layout)
{
    m_layout = layout;
    // The new layout is already in place, so the base setOrientation finds no difference and
    // returns; the virtual call serves overrides.
    setOrientation(m_layout ? m_layout->orientation() : VerticalOrientation);
}

CalendarOrientation CalendarSubview::orientation() const
{
    return m_layout ? m_layout->orientation() : VerticalOrientation;
}

void CalendarSubview::setOrientation(CalendarOrientation orientation)
{
    if (orientation == this->orientation())
        return;
    if (m_layout)
        m_layout->setOrientation(orientation);
    setNeedsDisplay(true);
    setLayoutChanged(true);
}

bool CalendarSubview::needRelayoutForSize(const Size& size) const
{
    return window() && size != frame().size;
}

void CalendarSubview::layoutSubviews()
{
    viewDidLayout();
    setLayoutChanged(false);
}

void CalendarSubview::setFrameSize(const Size& size)
{
    // Asked before the base call, because needRelayoutForSize compares with the old frame.
    const bool relayout = needRelayoutForSize(size);
    View::setFrameSize(size);
    if (relayout)
        setLayoutChanged(true);
}

void CalendarSubview::drawRect(const Rect&)
{
    if (m_layoutChanged)
        layoutSubviews();
}

bool CalendarSubview::isPrinting() const
{
    // The search starts at the parent, so the view never asks itself.
    for (const View* ancestor = superview(); ancestor; ancestor = ancestor->superview())
        if (const auto* calendarView = dynamic_cast<const ItemControlView*>(ancestor))
            return calendarView->isPrinting();
    return false;
}
