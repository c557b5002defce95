#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// Font trait flags, with the values the stored settings and the rich-text
// code were written against.
using FontTraitMask = quint32;
enum FontTrait : FontTraitMask {
    ItalicFontMask = 0x1,
    BoldFontMask = 0x2,
    SmallCapsFontMask = 0x80,
    PosterFontMask = 0x100,
    FixedPitchFontMask = 0x400,
};

// A font as a value: family name, point size and traits. Looking a family up
// among the installed fonts needs Qt Gui and is done by the libraries that
// draw or measure text; this type only describes the font. A default-made
// font is null (no family).
class Font {
public:
    Font() = default;
    Font(const QString& familyName, float pointSize, FontTraitMask traits = 0);

    bool isNull() const { return m_family.isEmpty(); }
    const QString& familyName() const { return m_family; }
    float pointSize() const { return m_pointSize; }
    FontTraitMask traits() const { return m_traits; }
    bool hasTrait(FontTraitMask trait) const { return (m_traits & trait) == trait; }

    // Copies with one property changed (the font manager's conversions).
    Font withSize(float pointSize) const;
    Font withFamily(const QString& familyName) const;
    Font withTraits(FontTraitMask traits) const;     // replaces the traits
    Font addingTraits(FontTraitMask traits) const;   // adds to the traits

    bool operator==(const Font& other) const;

    // "DejaVu Sans 12pt bold italic" (logs and test messages).
    QString description() const;

private:
    QString m_family;
    float m_pointSize = 0;
    FontTraitMask m_traits = 0;
};

} // namespace platform
