/*
 * Converts between Font values and QFont, and supplies the default fonts. toQFont() keeps a short
 * list of converted fonts for each thread and calls makeQFont() only for a font not in it;
 * fromQFont() reads family, size and traits back.
 */
#include "platform/ui/QtFont.h"

#include "platform/core/PerThread.h"

#include <QFontDatabase>
#include <vector>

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

Font userFixedPitchFontOfSize(float pointSize)
{
    return Font(QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), pointSize > 0 ? pointSize : 10.0f,
                FixedPitchFontMask);
}

namespace {

QFont makeQFont(const Font& f)
{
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

} // namespace

QFont toQFont(const Font& font)
{
    // The last few fonts made, as drawing asks for the same fonts again and
    // again; each thread's own, as text is also laid out on worker threads.
    struct Made {
        Font font;
        QFont qt;
    };
    static PerThread<std::vector<Made>> made([](bool) { return new std::vector<Made>; });
    std::vector<Made>& recent = made.local();
    // A null font is replaced before the search, so it shares the entry of the 12 point system
    // font.
    const Font f = font.isNull() ? systemFontOfSize(12) : font;
    for (const Made& made : recent)
        if (made.font == f)
            return made.qt;
    // The entry made first goes, however recently it was used; the list never exceeds 16.
    if (recent.size() >= 16)
        recent.erase(recent.begin());
    recent.push_back({f, makeQFont(f)});
    return recent.back().qt;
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
    // Qt reports -1 as the point size of a font sized in pixels. That passes through here, and
    // makeQFont() later turns it into 12 points.
    return Font(q.family(), float(q.pointSizeF()), traits);
}

} // namespace platform::QtFont
