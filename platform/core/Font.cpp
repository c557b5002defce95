/*
 * Builds changed copies of a font, leaving the original as it was, and compares and describes
 * fonts by family, size and traits.
 */
#include "platform/core/Font.h"

#include <QStringList>

namespace platform {

Font::Font(const QString& familyName, float pointSize, FontTraitMask traits)
    : m_family(familyName), m_pointSize(pointSize), m_traits(traits)
{
}

Font Font::withSize(float pointSize) const
{
    Font f = *this;
    f.m_pointSize = pointSize;
    return f;
}

Font Font::withFamily(const QString& familyName) const
{
    Font f = *this;
    f.m_family = familyName;
    return f;
}

Font Font::withTraits(FontTraitMask traits) const
{
    Font f = *this;
    f.m_traits = traits;
    return f;
}

Font Font::addingTraits(FontTraitMask traits) const
{
    // Or-ing keeps the traits already set: italic 0x1 with bold 0x2 gives 0x3.
    return withTraits(m_traits | traits);
}

bool Font::operator==(const Font& other) const
{
    // Sizes are compared exactly, without a tolerance.
    return m_family == other.m_family && m_pointSize == other.m_pointSize && m_traits == other.m_traits;
}

QString Font::description() const
{
    QStringList parts{m_family, QString::number(double(m_pointSize)) + QStringLiteral("pt")};
    // The table's order, not the flags' values, decides the order of the words: traits 0x3 at size
    // 12 end as "12pt bold italic".
    static const std::pair<FontTraitMask, const char*> names[] = {
        {BoldFontMask, "bold"},        {ItalicFontMask, "italic"},       {SmallCapsFontMask, "small-caps"},
        {PosterFontMask, "poster"},    {FixedPitchFontMask, "fixed-pitch"},
    };
    for (const auto& [mask, name] : names)
        if (hasTrait(mask))
            parts << QString::fromLatin1(name);
    return parts.join(QLatin1Char(' '));
}

} // namespace platform
