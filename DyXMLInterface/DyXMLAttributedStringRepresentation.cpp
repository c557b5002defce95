#include "DyXMLInterface/DyXMLAttributedStringRepresentation.h"

#include "DyXMLInterface/DyXMLAttachmentCell.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "DyXMLParser/StringDyXMLExtensions.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>

using namespace platform;

namespace DyXMLAttributedStringRepresentation {

namespace {

// A value placed between double quotes in a start tag.
QString escapedAttributeValue(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&': result += QStringLiteral("&amp;"); break;
        case u'<': result += QStringLiteral("&lt;"); break;
        case u'>': result += QStringLiteral("&gt;"); break;
        case u'"': result += QStringLiteral("&quot;"); break;
        default: result += c;
        }
    }
    return result;
}

QString linkText(const QUrl& link)
{
    return link.toString(QUrl::FullyEncoded);
}

// What an "img" element's "src" gets for an attachment: the source the image
// was read from when the attachment came from an "img" element, else the
// title of its cell (the written form of every other control).
QString attachmentSource(const TextAttachment& attachment)
{
    const auto& cell = attachment.attachmentCell();
    if (!cell)
        return QString();
    if (auto xmlCell = std::dynamic_pointer_cast<DyXMLAttachmentCell>(cell)) {
        const QString source = xmlCell->imageSource();
        if (!source.isNull())
            return source;
    }
    return cell->title();
}

float referenceFontSize()
{
    const qlonglong current = UserDefaults::standard().integerForKey(QStringLiteral("CurrentFontSize"));
    if (current != 0)
        return float(current);
    const TextAttributes defaults = DyXMLUserDefaultAttributes::defaultXMLUserAttributes();
    return defaults.font ? defaults.font->pointSize() : DyXMLUserDefaultAttributes::defaultFontSize();
}

} // namespace

QString xmlStringRepresentation(const AttributedString& text)
{
    return xmlStringInRange(text, {0, text.length()});
}

QString xmlStringInRange(const AttributedString& text, TextRange range)
{
    using namespace StringDyXMLExtensions;
    const float reference = referenceFontSize();
    QString xml;
    bool first = true;
    std::optional<FontTraitMask> previousFontTraits;  // none when the previous run had no font
    // Runs are clipped to the range, so nothing outside it is written.
    text.enumerateAttributes(range, [&](const TextAttributes& attributes, TextRange run) {
        const QString written = replaceLineBreaks(fixWhiteSpaces(insertEntities(text.string().mid(run.location, run.length))));
        // A run without a font is written as plain text.
        const FontTraitMask traits = attributes.font ? attributes.font->traits() : 0;
        const float size = attributes.font ? attributes.font->pointSize() : reference;
        const FontTraitMask q = previousFontTraits.value_or(traits);
        const bool small = (size < reference || (traits & SmallCapsFontMask))
            && (first || size < reference || (q & SmallCapsFontMask));
        const bool big = (size > reference || (traits & PosterFontMask))
            && (first || size > reference || (q & PosterFontMask));
        const bool code = (traits & FixedPitchFontMask)
            || (attributes.font && attributes.font->familyName() == QLatin1String("Courier"));
        const bool link = !attributes.link.isEmpty();
        first = false;
        previousFontTraits = attributes.font ? std::optional(traits) : std::nullopt;
        // Opened in this order, closed in the reverse one.
        const std::pair<bool, QLatin1String> tags[] = {
            {bool(traits & BoldFontMask), QLatin1String("b")},
            {bool(traits & ItalicFontMask), QLatin1String("i")},
            {code, QLatin1String("code")},
            {small, QLatin1String("small")},
            {big, QLatin1String("big")},
        };
        const bool styled = std::any_of(std::begin(tags), std::end(tags), [](const auto& tag) { return tag.first; });

        // A lone styled blank between runs is dropped.
        if (!attributes.attachment && written == QLatin1String(" ") && styled && !link)
            return;

        for (const auto& [on, tag] : tags)
            if (on)
                xml += QStringLiteral("<%1>").arg(tag);
        if (link)
            xml += QStringLiteral("<a href=\"%1\">").arg(escapedAttributeValue(linkText(attributes.link)));
        if (attributes.attachment)
            // The element stands for the attachment character, which is not written.
            xml += QStringLiteral("<img src=\"%1\" />").arg(escapedAttributeValue(attachmentSource(*attributes.attachment)));
        else
            xml += written;
        if (link)
            xml += QStringLiteral("</a>");
        for (auto tag = std::rbegin(tags); tag != std::rend(tags); ++tag)
            if (tag->first)
                xml += QStringLiteral("</%1>").arg(tag->second);
    });
    return xml;
}

QString stringByExpandingLinks(const AttributedString& text)
{
    // The length of the shortest URL worth writing out.
    constexpr qsizetype minimalURLLength = 13;
    QString result;
    for (const AttributedString::Run& run : text.runs()) {
        if (run.attributes.link.isEmpty())
            result += text.string().mid(run.range.location, run.range.length);
        else if (run.range.length >= minimalURLLength)
            result += linkText(run.attributes.link);
    }
    return result.isEmpty() ? text.string() : result;
}

} // namespace DyXMLAttributedStringRepresentation
