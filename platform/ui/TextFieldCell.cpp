/*
 * Extends the plain cell with a text colour and an optional background filled beneath the content.
 */
#include "platform/ui/TextFieldCell.h"

#include "platform/ui/GraphicsContext.h"

namespace platform {

TextFieldCell::TextFieldCell(const QString& text) : Cell(CellType::Text)
{
    setStringValue(text);
    setEditable(true);
}

std::shared_ptr<Cell> TextFieldCell::copy() const
{
    // The copy constructor is protected, so std::make_shared could not reach it.
    return std::shared_ptr<Cell>(new TextFieldCell(*this));
}

TextAttributes TextFieldCell::textAttributes() const
{
    TextAttributes attributes = Cell::textAttributes();
    // A disabled cell keeps the colour chosen by the base class.
    if (isEnabled())
        attributes.foregroundColor = m_textColor.toRGBColor();
    return attributes;
}

void TextFieldCell::drawWithFrame(const Rect& frame, View* controlView)
{
    // Both the flag and a colour are needed.
    if (m_drawsBackground && backgroundColor()) {
        GraphicsContext& context = GraphicsContext::current();
        context.saveGraphicsState();
        context.setFillColor(*backgroundColor());
        context.fillRect(frame, CompositingOperation::SourceOver);
        context.restoreGraphicsState();
    }
    Cell::drawWithFrame(frame, controlView);
}

} // namespace platform
