#pragma once

#include "platform/ui/View.h"

#include <QString>

// The title line of a printed page: the text of the range the page shows,
// centred in bold. It draws text, so the title stays text on paper.
class DyPrintTitleView : public platform::View {
public:
    explicit DyPrintTitleView(const platform::Rect& frame = platform::Rect());

    QString className() const override { return QStringLiteral("DyPrintTitleView"); }
    bool isFlipped() const override { return true; }

    const QString& stringValue() const { return m_string; }
    void setStringValue(const QString& text);
    float fontSize() const { return m_fontSize; }
    void setFontSize(float size);

    void drawRect(const platform::Rect& rect) override;

private:
    QString m_string;
    float m_fontSize = 14;
};
