#pragma once

#include "platform/ui/View.h"

// A view that paints white behind its subviews.
class DyWhiteView : public platform::View {
public:
    explicit DyWhiteView(const platform::Rect& frame = platform::Rect());

    QString className() const override { return QStringLiteral("DyWhiteView"); }
    void drawRect(const platform::Rect& rect) override;
};
