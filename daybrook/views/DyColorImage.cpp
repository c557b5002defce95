/*
 * Paints a colour swatch through a drawing handler passed to the base image. The handler reads the
 * colour held in the object, so a change of colour also has to refresh the cached picture. Without
 * a colour nothing is painted, but the image keeps its size.
 */
#include "daybrook/views/DyColorImage.h"

#include "daybrook/views/CellDyCellBackgroundDrawing.h"
#include "platform/ui/GraphicsContext.h"

DyColorImage::DyColorImage(const std::optional<platform::Color>& color, const platform::Size& size)
    : Image(size, [this](const platform::Rect& bounds) { drawColorImage(bounds.size); }), m_drawColor(color)
{
    setFlipped(true);
}

std::shared_ptr<DyColorImage> DyColorImage::imageWithColor(const std::optional<platform::Color>& color, const platform::Size& size)
{
    return std::make_shared<DyColorImage>(color, size);
}

void DyColorImage::setDrawColor(const std::optional<platform::Color>& color)
{
    m_drawColor = color;
    recache();
}

void DyColorImage::drawColorImage(const platform::Size& size)
{
    // A 22 by 18 image gives a 20 by 16 frame, and the inset of 1 leaves an 18 by 14 outline.
    drawBackgroundWithFrame(platform::Rect(0, 0, size.width - 2.0, size.height - 2.0), m_drawColor);
}

void DyColorImage::drawBackgroundWithFrame(const platform::Rect& frame, const std::optional<platform::Color>& color)
{
    if (!color)
        return;
    platform::BezierPath outline = CellDyCellBackgroundDrawing::roundedOutline(frame.insetBy(1.0, 1.0), 4.0);
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    // The shadow stays current for both fill and stroke, so it is switched off again before
    // returning.
    setDrawDropShadow(true);
    context.setFillColor(*color);
    outline.fill();
    outline.setLineWidth(0.5);
    context.setStrokeColor(color->shadowWithLevel(0.3));
    outline.stroke();
    setDrawDropShadow(false);
}

void DyColorImage::setDrawDropShadow(bool flag)
{
    if (canDrawShadow())
        CellDyCellBackgroundDrawing::setDropShadow(flag, platform::Size(1.5, -1.5), 3.0);
}
