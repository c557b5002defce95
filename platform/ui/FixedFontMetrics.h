#pragma once

#include "platform/ui/FontMetrics.h"

namespace platform {

// Metrics that need no fonts: every UTF-16 unit is advance × point size wide,
// the ascent is 0.8, the descent 0.2 and the x-height 0.5 of the point size.
class FixedFontMetrics : public FontMetrics {
public:
    explicit FixedFontMetrics(double advance = 0.5) : m_advance(advance) {}

    double widthOfString(const QString& text, const QFont& font) const override;
    double ascent(const QFont& font) const override;
    double descent(const QFont& font) const override;
    double xHeight(const QFont& font) const override;

private:
    double m_advance;
};

} // namespace platform
