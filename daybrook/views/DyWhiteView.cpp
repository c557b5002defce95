/*
 * Fills the rectangle being redrawn with white before the base view draws, so the white lies
 * beneath whatever that adds.
 */
#include "daybrook/views/DyWhiteView.h"

#include "platform/ui/GraphicsContext.h"

DyWhiteView::DyWhiteView(const platform::Rect& frame) : View(frame)
{
    setAutoresizesSubviews(true);
}

void DyWhiteView::drawRect(const platform::Rect& rect)
{
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    context.setFillColor(platform::Color::whiteColor());
    context.fillRect(rect);
    View::drawRect(rect);
}
