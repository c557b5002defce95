/*
 * Fills the cell, lets SimpleClientView draw over the fill, and adds the frame last so that
 * nothing covers it.
 */
#include "daybrook/views/SimpleDayView.h"

#include "platform/core/ClassRegistry.h"
#include "platform/ui/GraphicsContext.h"

using platform::Color;

namespace {
const platform::ClassRegistration<SimpleClientView, SimpleDayView, platform::Rect> registration(
    QStringLiteral("SimpleDayView"));
}

void SimpleDayView::layoutLabelWithFrame(const Rect& rect)
{
    if (label())
        label()->setGradient(false);
    SimpleClientView::layoutLabelWithFrame(rect);
}

DayModel::EventList SimpleDayView::eventsToDisplay() const
{
    // A missing model and a model without a banner list both give an empty list.
    return dayModel() ? dayModel()->bannerEvents().value_or(DayModel::EventList()) : DayModel::EventList();
}

void SimpleDayView::drawRect(const Rect& rect)
{
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    if (backgroundColor()) {
        context.setFillColor(*backgroundColor());
        context.fillRect(rect);
    } else if (!label() || !label()->isGradient()) {
        // With no background colour the cell is filled white, unless its label has a gradient;
        // then no fill happens here.
        context.setFillColor(Color::whiteColor());
        context.fillRect(rect);
    }
    SimpleClientView::drawRect(rect);
    if (!isPrinting() && rect.intersects(bounds())) {
        context.setFillColor(Color::lightGrayColor());
        context.frameRect(bounds(), 0.5);
    }
}
