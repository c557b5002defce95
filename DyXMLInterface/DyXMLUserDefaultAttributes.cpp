/*
 * Turns the font settings in the user defaults into the sizes, fonts and attributes of item texts,
 * and reduces styled texts to those so that they can be compared. The settings and the two fonts
 * are remembered against the generation number of the defaults, while the default attributes stay
 * as first built until they are reset. Normalising a text goes run by run, measuring each font
 * against the default size.
 */
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"

#include "DyXMLInterface/DyXMLFontLookup.h"
#include "platform/core/LastAnswer.h"
#include "platform/core/UserDefaults.h"

using namespace platform;

namespace DyXMLUserDefaultAttributes {

namespace {

// The font settings, read again only when the defaults changed: every item
// asks for its fonts while it is drawn.
struct FontSettings {
    float defaultSize = 0, currentSize = 0, bigSize = 0, smallSize = 0;
    QString fontName;
};

FontSettings fontSettings()
{
    static auto& last = LastAnswer<quint64, FontSettings>::make();
    return last(UserDefaults::standard().generation(), [](quint64) {
        const UserDefaults& defaults = UserDefaults::standard();
        const auto integer = [&](const char* key) { return float(defaults.integerForKey(QString::fromLatin1(key))); };
        return FontSettings{integer("DefaultFontSize"), integer("CurrentFontSize"), integer("BigFontSize"),
                            integer("SmallFontSize"), defaults.stringForKey(QStringLiteral("DefaultFontName"))};
    });
}

Font defaultFontOfSize(float size)
{
    // The requested size counts only when the family is found; the fallback is 12 points even if
    // 16 was asked for.
    if (auto font = DyXMLFontLookup::fontWithName(defaultFontName(), size))
        return *font;
    return DyXMLFontLookup::userFontOfSize(12);
}

std::optional<TextAttributes>& cachedDefaultAttributes()
{
    static std::optional<TextAttributes> attributes;
    return attributes;
}

} // namespace

float normalizedFontSize(float size)
{
    // A missing setting reads as 0, so it is caught before the clamp, which would turn it into 7.
    // Thus 0 gives 12, 5 gives 7 and 24 gives 20.
    if (size == 0)
        return 12;
    return qBound(7.0f, size, 20.0f);
}

float defaultFontSize()
{
    return normalizedFontSize(fontSettings().defaultSize);
}

float userFontSize()
{
    const float d = float(int(defaultFontSize()));
    const float c = fontSettings().currentSize;
    // The raw setting is compared and only then clamped: with a default of 12, a current size of
    // 30 gives 20, and 0 or 12 gives 12.
    if (c != 0 && c != d)
        return normalizedFontSize(c);
    return d;
}

float biggerFontSize(float size)
{
    // With the setting at 18, a size of 12 gives 18; with it unset, 12 gives 14 and 11 gives 12.
    // The result is not clamped, so 20 can become 22.
    const float big = fontSettings().bigSize;
    if (big > size)
        return big;
    return size >= 12 ? size + 2 : size + 1;
}

float bigFontSize()
{
    return biggerFontSize(defaultFontSize());
}

float smallerFontSize(float size)
{
    // With the setting at 9, a size of 13 gives 9; with it unset, 13 gives 11 and 12 gives 11. A
    // setting not below size is passed over, so the result is smaller than size in each case.
    const float small = fontSettings().smallSize;
    if (small > 6 && size > small)
        return small;
    return size > 12 ? size - 2 : size - 1;
}

float smallFontSize()
{
    return smallerFontSize(defaultFontSize());
}

QString defaultFontName()
{
    return fontSettings().fontName;
}

Font displayUserFont()
{
    static auto& last = LastAnswer<quint64, Font>::make();
    return last(UserDefaults::standard().generation(), [](quint64) { return defaultFontOfSize(userFontSize()); });
}

Font defaultUserFont()
{
    static auto& last = LastAnswer<quint64, Font>::make();
    return last(UserDefaults::standard().generation(), [](quint64) { return defaultFontOfSize(defaultFontSize()); });
}

TextAttributes defaultXMLUserAttributes()
{
    std::optional<TextAttributes>& cached = cachedDefaultAttributes();
    // Unlike the fonts above, this is not tied to the generation number: after a change of the
    // font settings the old font is handed out until resetDefaultUserAttributes() is called.
    if (!cached) {
        cached.emplace();
        cached->font = defaultUserFont();
    }
    return *cached;
}

void resetDefaultUserAttributes()
{
    cachedDefaultAttributes().reset();
}

TextAttributes normalizedAttributes(const TextAttributes& attributes)
{
    // Starting from the defaults gives a run without a font the default one, and drops whatever is
    // not copied below.
    TextAttributes result = defaultXMLUserAttributes();
    if (attributes.font) {
        const float f = attributes.font->pointSize();
        const float d = defaultFontSize();
        // With a default of 12 and no big or small setting, 9 becomes 11, 12 stays and 18 becomes
        // 14. How far a size lies from the default is lost on purpose, so 14 and 18 end up the
        // same.
        const float size = f < d ? smallerFontSize(d) : f > d ? biggerFontSize(d) : d;
        result.font = attributes.font->withSize(size);
    }
    // The default paragraph style is the same as none: a text view that
    // shows a stored text gives it back without one.
    if (attributes.paragraphStyle && *attributes.paragraphStyle != ParagraphStyle())
        result.paragraphStyle = attributes.paragraphStyle;
    if (!attributes.link.isEmpty())
        result.link = attributes.link;
    if (attributes.attachment)
        result.attachment = attributes.attachment;
    return result;
}

AttributedString normalizedAttributedString(const AttributedString& text)
{
    MutableAttributedString result(text);
    // The loop walks the runs of the source while the copy is changed; only attributes are
    // replaced, so the ranges stay valid.
    for (const AttributedString::Run& run : text.runs())
        result.setAttributes(normalizedAttributes(run.attributes), run.range);
    return result;
}

bool isEqualToNormalizedAttributedString(const AttributedString& text, const AttributedString& other)
{
    return normalizedAttributedString(text) == normalizedAttributedString(other);
}

} // namespace DyXMLUserDefaultAttributes
