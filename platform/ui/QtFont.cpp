#include "platform/ui/QtFont.h"

namespace platform::QtFont {

QString systemFontFamily()
{
    return QStringLiteral("DejaVu Sans");
}

Font systemFontOfSize(float pointSize)
{
    return Font(systemFontFamily(), pointSize > 0 ? pointSize : 12.0f);
}

Font boldSystemFontOfSize(float pointSize)
{
    return systemFontOfSize(pointSize).addingTraits(BoldFontMask);
}

QFont toQFont(const Font& font)
{
    const Font f = font.isNull() ? systemFontOfSize(12) : font;
    QFont q(f.familyName());
    q.setPointSizeF(f.pointSize() > 0 ? f.pointSize() : 12.0);
    q.setBold(f.hasTrait(BoldFontMask));
    q.setItalic(f.hasTrait(ItalicFontMask));
    if (f.hasTrait(SmallCapsFontMask))
        q.setCapitalization(QFont::SmallCaps);
    if (f.hasTrait(FixedPitchFontMask)) {
        q.setFixedPitch(true);
        q.setStyleHint(QFont::Monospace);
    }
    return q;
}

Font fromQFont(const QFont& q)
{
    FontTraitMask traits = 0;
    if (q.bold())
        traits |= BoldFontMask;
    if (q.italic())
        traits |= ItalicFontMask;
    if (q.capitalization() == QFont::SmallCaps)
        traits |= SmallCapsFontMask;
    if (q.fixedPitch())
        traits |= FixedPitchFontMask;
    return Font(q.family(), float(q.pointSizeF()), traits);
}

} // namespace platform::QtFont
