/*
 * Derives text measurements from the point size alone, so layout does not depend on installed
 * fonts.
 */
#include "platform/ui/FixedFontMetrics.h"

namespace platform {

double FixedFontMetrics::widthOfString(const QString& text, const QFont& font) const
{
    // Needs a font sized in points, as pointSizeF is -1 for one sized in pixels.
    return text.size() * m_advance * font.pointSizeF();
}

double FixedFontMetrics::ascent(const QFont& font) const
{
    return font.pointSizeF() * 4 / 5;
}

double FixedFontMetrics::descent(const QFont& font) const
{
    return font.pointSizeF() / 5;
}

double FixedFontMetrics::xHeight(const QFont& font) const
{
    return font.pointSizeF() / 2;
}

} // namespace platform
