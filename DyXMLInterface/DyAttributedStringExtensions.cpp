/*
 * Derives new attributed strings from a given one, which stays unchanged.
 */
#include "DyXMLInterface/DyAttributedStringExtensions.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"

using namespace platform;

namespace DyAttributedStringExtensions {

AttributedString stringSizedTo(const AttributedString& text, float size)
{
    const float d = DyXMLUserDefaultAttributes::defaultFontSize();
    MutableAttributedString result(text);
    for (const AttributedString::Run& run : text.runs()) {
        if (!run.attributes.font)
            continue;
        const float f = run.attributes.font->pointSize();
        TextAttributes sized;
        // The distance from the default size counts twice: with d 12 and size 14, a 12-point font
        // becomes 14 and a 15-point font 3 + 2 + 15 = 20.
        sized.font = run.attributes.font->withSize((f - d) + (size - d) + f);
        result.addAttributes(sized, run.range);
    }
    return result;
}

AttributedString plainText(const AttributedString& text)
{
    QString characters = text.string();
    // Nothing takes an attachment's place, so "a", an attachment and "b" give "ab".
    characters.remove(QChar(AttributedString::AttachmentCharacter));
    return AttributedString(characters);
}

} // namespace DyAttributedStringExtensions
