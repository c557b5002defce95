/*
 * Turns off copying on scroll, so scrolled content is repainted instead.
 */
#include "daybrook/views/DyClipMonthDayView.h"

DyClipMonthDayView::DyClipMonthDayView(const platform::Rect& frame) : ClipView(frame)
{
    setCopiesOnScroll(false);
}
