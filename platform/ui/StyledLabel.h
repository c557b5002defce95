#pragma once

#include "platform/core/AttributedString.h"
#include "platform/core/Font.h"
#include "platform/ui/View.h"

namespace platform {

// A one-line label that draws styled text (fonts, colours, a shadow under
// the text) with the layer's own drawing, vertically centred and cut off
// with an ellipsis where it does not fit. A plain value is shown in the
// label's font.
class StyledLabel : public View {
public:
    explicit StyledLabel(const Rect& frame = Rect());

    QString className() const override { return QStringLiteral("NSTextField"); }

    const AttributedString& attributedStringValue() const { return m_text; }
    void setAttributedStringValue(const AttributedString& text);
    QString stringValue() const { return m_text.string(); }
    // The text in the label's font, without other attributes.
    void setStringValue(const QString& text);
    // Null until set: the system font of the label size (10 points).
    const Font& font() const { return m_font; }
    void setFont(const Font& font) { m_font = font; }
    static Font labelFont();

    bool isFlipped() const override { return true; }
    void drawRect(const Rect& rect) override;

private:
    AttributedString m_text;
    Font m_font;
};

} // namespace platform
