/*
 * Draws a priority badge as a filled circle with a digit on top. The digit's colour is worked out
 * from the fill at each drawing, so the two stay matched.
 */
#include "daybrook/views/DyPriorityImage.h"

#include "Datefold/DyColorExtensions.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"

using platform::Color;
using platform::Rect;

DyPriorityImage::DyPriorityImage(int priority, const Color& color, const platform::Size& size)
    : DyColorImage(color, size), m_priority(priority)
{
}

std::shared_ptr<DyPriorityImage> DyPriorityImage::imageWithPriority(int priority, const Color& color, const platform::Size& size)
{
    return std::make_shared<DyPriorityImage>(priority, color, size);
}

platform::TextAttributes DyPriorityImage::digitAttributes(const Color& fill)
{
    platform::TextAttributes attributes;
    attributes.font = platform::QtFont::boldSystemFontOfSize(9);
    const bool dark = DyColorExtensions::isDarkColor(fill) || DyColorExtensions::isMediumDarkColor(fill);
    // Dark and medium dark fills share the white digit; the result is converted to RGB.
    attributes.foregroundColor = (dark ? Color::whiteColor() : Color::darkGrayColor()).toRGBColor();
    return attributes;
}

void DyPriorityImage::drawBackgroundWithFrame(const Rect& frame, const std::optional<Color>& color)
{
    if (!color)
        return;
    // The shadow is on for the circle only and goes off before the digit is drawn.
    setDrawDropShadow(true);
    color->withAlphaComponent(0.8).set();
    platform::BezierPath::withOvalInRect(frame).fill();
    setDrawDropShadow(false);

    const QString digit = QString::number(m_priority);
    const platform::TextAttributes attributes = digitAttributes(*color);
    const platform::Size size = platform::StringDrawing::sizeWithAttributes(digit, attributes);
    const double descender = platform::FontMetrics::shared().descender(platform::QtFont::toQFont(*attributes.font));
    // The digit's width centres it across the frame: with x 1, width 12 and a digit 5 wide, it
    // starts at 1 + 6 - 2.5 = 4.5. Vertically the descender is added to the text height before
    // halving.
    const Rect place(frame.x() + frame.width() / 2 - size.width / 2, frame.y() + frame.height() / 2 - (size.height + descender) / 2,
                     frame.width(), frame.height());
    platform::StringDrawing::drawInRect(digit, place, attributes);
}
