/*
 * Draws one line of bold system text centred in the view; the setters store text and size and
 * request the redraw that shows them.
 */
#include "daybrook/printing/DyPrintTitleView.h"

#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"

DyPrintTitleView::DyPrintTitleView(const platform::Rect& frame) : View(frame) {}

void DyPrintTitleView::setStringValue(const QString& text)
{
    // Setting the same text again requests no redraw.
    if (text == m_string)
        return;
    m_string = text;
    setNeedsDisplay(true);
}

void DyPrintTitleView::setFontSize(float size)
{
    m_fontSize = size;
    setNeedsDisplay(true);
}

void DyPrintTitleView::drawRect(const platform::Rect&)
{
    if (m_string.isEmpty())
        return;
    platform::TextAttributes attributes;
    attributes.font = platform::QtFont::boldSystemFontOfSize(m_fontSize);
    const platform::Size size = platform::StringDrawing::sizeWithAttributes(m_string, attributes);
    const platform::Rect b = bounds();
    // Half the spare room goes on each side: text 120 wide in bounds 200 wide starts 40 in. Wider
    // text gets a negative offset and overhangs both sides equally.
    platform::StringDrawing::drawAtPoint(m_string, platform::Point(b.x() + (b.width() - size.width) * 0.5, b.y() + (b.height() - size.height) * 0.5),
                                         attributes);
}
