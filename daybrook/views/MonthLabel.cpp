/*
 * Gives a month cell its title: a band of fixed height, a test for the present month, and the
 * month name drawn between the band and the selection effect of Label.
 */
#include "daybrook/views/MonthLabel.h"

#include "DyFoundation/MonthUtilities.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"

platform::Size MonthLabel::contentSizeForFrameSize(const Size& size, CalendarOrientation)
{
    return Size(size.width, 20);
}

bool MonthLabel::isCurrentLabel() const
{
    const platform::CalendarDate day = date();
    return day.isValid() && MonthUtilities::isThisMonth(day);
}

void MonthLabel::drawRect(const Rect& rect, const Attributes& attributes, platform::View* view)
{
    // The band comes first, as it would otherwise cover the name.
    Label::drawRect(rect, attributes, view);
    const platform::CalendarDate day = date();
    if (day.isValid()) {
        platform::TextAttributes bold;
        bold.font = platform::QtFont::boldSystemFontOfSize(12);
        const QString name = day.descriptionWithCalendarFormat(QStringLiteral("%B"));
        // Measured with the attributes it is drawn with: a name of 60 by 14 in a frame of 140 by
        // 20 starts at (40, 3).
        const Size size = platform::StringDrawing::sizeWithAttributes(name, bold);
        // The frame starts at the cell's origin, so this centres the name in it.
        platform::StringDrawing::drawAtPoint(
            name, platform::Point((frame().width() - size.width) / 2, (frame().height() - size.height) / 2), bold);
    }
    // Last, so that the glass lies over the name; it is drawn without a valid date too.
    drawEffectInRect(rect, view);
}
