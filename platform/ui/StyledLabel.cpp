/*
 * Draws one piece of styled text, centred vertically in the view, and gives plain strings a font
 * before they take the same path.
 */
#include "platform/ui/StyledLabel.h"

#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"

#include <algorithm>

namespace platform {

StyledLabel::StyledLabel(const Rect& frame) : View(frame) {}

Font StyledLabel::labelFont()
{
    return QtFont::systemFontOfSize(10);
}

void StyledLabel::setAttributedStringValue(const AttributedString& text)
{
    m_text = text;
    setNeedsDisplay(true);
}

void StyledLabel::setStringValue(const QString& text)
{
    TextAttributes attributes;
    attributes.font = m_font.isNull() ? labelFont() : m_font;
    setAttributedStringValue(AttributedString(text, attributes));
}

void StyledLabel::drawRect(const Rect&)
{
    if (m_text.isEmpty())
        return;
    const Rect b = bounds();
    const Size used = StringDrawing::size(m_text);
    // Text 12 high in bounds 20 high starts 4 down; text taller than the bounds starts at the top
    // edge, because the offset never goes below 0.
    const double top = b.minY() + std::max(0.0, (b.height() - used.height) / 2);
    StringDrawing::drawInRect(m_text, Rect(b.minX(), top, b.width(), b.maxY() - top), LineBreakMode::TruncateTail);
}

} // namespace platform
