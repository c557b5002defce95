#pragma once

#include "platform/ui/FontMetrics.h"

namespace platform {

// Metrics that need no fonts: every UTF-16 unit is advance × point size wide,
// the ascent is 4/5, the descent 1/5 and the x-height 1/2 of the point size
// (divided, so that a line of 12 points is 12 exactly).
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
