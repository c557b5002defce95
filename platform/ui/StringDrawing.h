#pragma once

#include "platform/core/AttributedString.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextLayout.h"

namespace platform {

// Measuring and drawing text with attributes in the current graphics
// context. Text is always drawn upright. A point names the top-left corner
// of the text in flipped coordinates and its bottom-left corner otherwise;
// a rect is filled from its top edge, lines wrapped to its width, and clips.
namespace StringDrawing {

Size sizeWithAttributes(const QString& text, const TextAttributes& attributes = TextAttributes());
void drawAtPoint(const QString& text, const Point& point, const TextAttributes& attributes = TextAttributes());
void drawInRect(const QString& text, const Rect& rect, const TextAttributes& attributes = TextAttributes(),
                LineBreakMode mode = LineBreakMode::WordWrap);

Size size(const AttributedString& text);
void drawAtPoint(const AttributedString& text, const Point& point);
void drawInRect(const AttributedString& text, const Rect& rect, LineBreakMode mode = LineBreakMode::WordWrap);
// The size the text takes when its lines are wrapped to size's width.
Size sizeForWidth(const AttributedString& text, double width, LineBreakMode mode = LineBreakMode::WordWrap);

} // namespace StringDrawing
} // namespace platform
