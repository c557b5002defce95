#include "platform/ui/StringDrawing.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/KeptTextLayouts.h"

namespace platform::StringDrawing {

namespace {

// The layout of the text in a width, kept: views draw the same short texts
// (times, numbers, labels) in every frame.
KeptTextLayouts& keptLayouts()
{
    thread_local KeptTextLayouts kept(4096);
    return kept;
}

std::shared_ptr<const TextLayout> laidOut(const AttributedString& text, double width, LineBreakMode mode)
{
    return keptLayouts().layout(text, Size(width, 0), int(mode),
                                [&] { return std::make_shared<const TextLayout>(text, width, mode); });
}

// Plain text in one style; kept apart from styled text (an empty text has no
// run to carry its style, yet its one empty line takes the font's height).
std::shared_ptr<const TextLayout> laidOut(const QString& text, const TextAttributes& attributes, double width,
                                          LineBreakMode mode = LineBreakMode::WordWrap)
{
    const auto make = [&] { return std::make_shared<const TextLayout>(text, attributes, width, mode); };
    if (text.isEmpty())
        return make();
    return keptLayouts().layout(AttributedString(text, attributes), Size(width, 0), int(mode) + 16, make);
}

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
    return laidOut(text, attributes, TextLayout::Unlimited)->usedSize();
}

void drawAtPoint(const QString& text, const Point& point, const TextAttributes& attributes)
{
    drawLayoutAtPoint(*laidOut(text, attributes, TextLayout::Unlimited), point);
}

void drawInRect(const QString& text, const Rect& rect, const TextAttributes& attributes, LineBreakMode mode)
{
    drawLayoutInRect(*laidOut(text, attributes, rect.width(), mode), rect);
}

Size size(const AttributedString& text)
{
    return laidOut(text, TextLayout::Unlimited, LineBreakMode::WordWrap)->usedSize();
}

void drawAtPoint(const AttributedString& text, const Point& point)
{
    drawLayoutAtPoint(*laidOut(text, TextLayout::Unlimited, LineBreakMode::WordWrap), point);
}

void drawInRect(const AttributedString& text, const Rect& rect, LineBreakMode mode)
{
    drawLayoutInRect(*laidOut(text, rect.width(), mode), rect);
}

Size sizeForWidth(const AttributedString& text, double width, LineBreakMode mode)
{
    return laidOut(text, width, mode)->usedSize();
}

} // namespace platform::StringDrawing
