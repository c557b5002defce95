#include "platform/ui/FixedFontMetrics.h"

namespace platform {

double FixedFontMetrics::widthOfString(const QString& text, const QFont& font) const
{
    return text.size() * m_advance * font.pointSizeF();
}

double FixedFontMetrics::ascent(const QFont& font) const
{
    return 0.8 * font.pointSizeF();
}

double FixedFontMetrics::descent(const QFont& font) const
{
    return 0.2 * font.pointSizeF();
}

double FixedFontMetrics::xHeight(const QFont& font) const
{
    return 0.5 * font.pointSizeF();
}

} // namespace platform
