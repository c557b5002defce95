#pragma once

#include "platform/ui/Cell.h"

namespace platform {

// A text cell as text fields and table columns use it: its text in a text
// colour, over its background colour when it draws a background.
class TextFieldCell : public Cell {
public:
    explicit TextFieldCell(const QString& text = QString());

    QString className() const override { return QStringLiteral("NSTextFieldCell"); }
    std::shared_ptr<Cell> copy() const override;

    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool flag) { m_drawsBackground = flag; }
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color) { m_textColor = color; }

    TextAttributes textAttributes() const override;
    void drawWithFrame(const Rect& frame, View* controlView) override;

protected:
    TextFieldCell(const TextFieldCell& other) = default;

private:
    bool m_drawsBackground = false;
    Color m_textColor = Color::controlTextColor();
};

} // namespace platform
