#include "platform/ui/StringDrawing.h"

#include "platform/ui/GraphicsContext.h"

namespace platform::StringDrawing {

namespace {

void drawLayoutAtPoint(const TextLayout& layout, const Point& point)
{
    // Flipped, the point is the box's top; unflipped, its bottom: the box is the same.
    layout.draw(Rect(point, layout.usedSize()));
}

void drawLayoutInRect(const TextLayout& layout, const Rect& rect)
{
    if (rect.isEmpty())
        return;
    GraphicsContext& context = GraphicsContext::current();
    const Size used = layout.usedSize();
    if (used.width <= rect.width() && used.height <= rect.height()) {
        layout.draw(rect);
        return;
    }
    context.saveGraphicsState();
    context.clipToRect(rect);
    layout.draw(rect, rect.height());
    context.restoreGraphicsState();
}

} // namespace

Size sizeWithAttributes(const QString& text, const TextAttributes& attributes)
{
    return TextLayout(text, attributes, TextLayout::Unlimited).usedSize();
}

void drawAtPoint(const QString& text, const Point& point, const TextAttributes& attributes)
{
    drawLayoutAtPoint(TextLayout(text, attributes, TextLayout::Unlimited), point);
}

void drawInRect(const QString& text, const Rect& rect, const TextAttributes& attributes, LineBreakMode mode)
{
    drawLayoutInRect(TextLayout(text, attributes, rect.width(), mode), rect);
}

Size size(const AttributedString& text)
{
    return TextLayout(text, TextLayout::Unlimited).usedSize();
}

void drawAtPoint(const AttributedString& text, const Point& point)
{
    drawLayoutAtPoint(TextLayout(text, TextLayout::Unlimited), point);
}

void drawInRect(const AttributedString& text, const Rect& rect, LineBreakMode mode)
{
    drawLayoutInRect(TextLayout(text, rect.width(), mode), rect);
}

Size sizeForWidth(const AttributedString& text, double width, LineBreakMode mode)
{
    return TextLayout(text, width, mode).usedSize();
}

} // namespace platform::StringDrawing
