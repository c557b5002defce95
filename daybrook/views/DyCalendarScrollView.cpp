/*
 * Draws part of an image into the scroll view at full opacity, under a focus lock that is held
 * until the function returns.
 */
#include "daybrook/views/DyCalendarScrollView.h"

#include "platform/core/Log.h"
#include "platform/ui/FocusLock.h"
#include "platform/ui/Image.h"

void DyCalendarScrollView::drawImage(const platform::Image& image, const platform::Rect& rect, const platform::Rect& from)
{
    const std::unique_ptr<platform::FocusLock> focus = lockFocusIfCanDraw();
    if (!focus) {
        platform::log(QStringLiteral("Can't lockFocus on DyCalendarScrollView in drawImage:inRect:fromRect"));
        return;
    }
    image.drawInRect(rect, from, platform::CompositingOperation::SourceOver, 1.0);
}
