/*
 * Keeps text together with runs of attributes and edits the attributes over ranges of UTF-16
 * positions. The runs are held in order, without gaps and with no two equal neighbours, and
 * reading, cutting and comparing rely on that form. Attribute edits go through modifyRange, which
 * checks the range, splits runs at both ends, changes those inside and joins equal neighbours
 * again. Appending keeps the form by looking only at the place where the two texts meet.
 */
#include "platform/core/AttributedString.h"

#include "platform/core/Exception.h"

#include <QStringList>

namespace platform {

// ---- TextAttributes

bool TextAttributes::isEmpty() const
{
    // An entry counts as present when it is set, whatever its value: an underline style of
    // UnderlineStyleNone or a baseline offset of 0 makes the set non-empty, and unequal to a set
    // without that entry.
    return !font && !paragraphStyle && link.isEmpty() && !underlineStyle && !strikethroughStyle && !foregroundColor && !attachment && !backgroundColor
        && !baselineOffset && !shadow;
}

// Entries that other lacks are left alone, so this can add or replace an entry but cannot remove
// one.
void TextAttributes::addEntries(const TextAttributes& other)
{
    if (other.font)
        font = other.font;
    if (other.paragraphStyle)
        paragraphStyle = other.paragraphStyle;
    if (!other.link.isEmpty())
        link = other.link;
    if (other.underlineStyle)
        underlineStyle = other.underlineStyle;
    if (other.strikethroughStyle)
        strikethroughStyle = other.strikethroughStyle;
    if (other.foregroundColor)
        foregroundColor = other.foregroundColor;
    if (other.attachment)
        attachment = other.attachment;
    if (other.backgroundColor)
        backgroundColor = other.backgroundColor;
    if (other.baselineOffset)
        baselineOffset = other.baselineOffset;
    if (other.shadow)
        shadow = other.shadow;
}

bool TextAttributes::operator==(const TextAttributes& other) const
{
    return font == other.font && paragraphStyle == other.paragraphStyle && link == other.link
        && underlineStyle == other.underlineStyle && strikethroughStyle == other.strikethroughStyle
        && foregroundColor == other.foregroundColor
        && attachment == other.attachment && backgroundColor == other.backgroundColor
        && baselineOffset == other.baselineOffset && shadow == other.shadow;
}

QString TextAttributes::description() const
{
    QStringList parts;
    if (font)
        parts << QStringLiteral("font=") + font->description();
    if (paragraphStyle)
        parts << QStringLiteral("align=%1").arg(int(paragraphStyle->alignment));
    if (!link.isEmpty())
        parts << QStringLiteral("link=") + link.toString();
    if (underlineStyle)
        parts << QStringLiteral("underline=0x%1").arg(*underlineStyle, 0, 16);
    if (strikethroughStyle)
        parts << QStringLiteral("strikethrough=0x%1").arg(*strikethroughStyle, 0, 16);
    // Two digits for each part, padded with zeros: red 255, green 10, blue 0 gives #ff0a00. Alpha
    // is left out here; only the shadow entry adds it.
    const auto colorText = [](const RGBColor& color) {
        return QStringLiteral("#%1%2%3")
            .arg(color.red, 2, 16, QLatin1Char('0'))
            .arg(color.green, 2, 16, QLatin1Char('0'))
            .arg(color.blue, 2, 16, QLatin1Char('0'));
    };
    if (foregroundColor)
        parts << QStringLiteral("color=") + colorText(*foregroundColor);
    if (attachment)
        parts << QStringLiteral("attachment");
    if (backgroundColor)
        parts << QStringLiteral("background=") + colorText(*backgroundColor);
    if (baselineOffset)
        parts << QStringLiteral("baseline=%1").arg(*baselineOffset);
    if (shadow)
        parts << QStringLiteral("shadow={%1, %2} blur %3%4")
                     .arg(shadow->offsetWidth)
                     .arg(shadow->offsetHeight)
                     .arg(shadow->blurRadius)
                     .arg(shadow->color ? QStringLiteral(" alpha %1").arg(shadow->color->alpha) : QStringLiteral(" none"));
    return parts.join(QStringLiteral(", "));
}

// ---- AttributedString

AttributedString::AttributedString(const QString& text, const TextAttributes& attributes) : m_text(text)
{
    // Empty text gets no run, and attributes passed with it are dropped, so that there are no runs
    // of length zero.
    if (!text.isEmpty())
        m_runs.push_back({{0, text.size()}, attributes});
}

AttributedString AttributedString::withAttachment(const std::shared_ptr<TextAttachment>& attachment)
{
    TextAttributes attributes;
    attributes.attachment = attachment;
    return AttributedString(QString(QChar(AttachmentCharacter)), attributes);
}

void AttributedString::checkRange(TextRange range) const
{
    // A range may end at the length, so {length, 0} is a valid empty range behind the last
    // character. attributesAtIndex needs a character at its index and therefore refuses index ==
    // length.
    if (range.location < 0 || range.length < 0 || range.end() > m_text.size())
        raise(QStringLiteral("NSRangeException"),
              QStringLiteral("range {%1, %2} out of bounds; length %3").arg(range.location).arg(range.length).arg(m_text.size()));
}

TextAttributes AttributedString::attributesAtIndex(qsizetype index, TextRange* effectiveRange) const
{
    if (index < 0 || index >= m_text.size())
        raise(QStringLiteral("NSRangeException"),
              QStringLiteral("index %1 out of bounds; length %2").arg(index).arg(m_text.size()));
    for (const Run& run : m_runs) {
        // The runs are in order and start at 0, so the first one that ends after index is the one
        // that holds it; its start need not be tested.
        if (index < run.range.end()) {
            if (effectiveRange)
                *effectiveRange = run.range;
            return run.attributes;
        }
    }
    return TextAttributes();
}

void AttributedString::enumerateAttributes(TextRange range,
                                           const std::function<void(const TextAttributes&, TextRange)>& f) const
{
    checkRange(range);
    for (const Run& run : m_runs) {
        // The overlap of the run with range. With runs {0, 4} and {4, 6}, the range {2, 5} calls f
        // with {2, 2} and then {4, 3}.
        const qsizetype start = std::max(run.range.location, range.location);
        const qsizetype end = std::min(run.range.end(), range.end());
        if (start < end)
            f(run.attributes, {start, end - start});
    }
}

AttributedString AttributedString::attributedSubstring(TextRange range) const
{
    checkRange(range);
    AttributedString result;
    result.m_text = m_text.mid(range.location, range.length);
    enumerateAttributes(range, [&](const TextAttributes& attributes, TextRange r) {
        // Positions are shifted so that the new text starts at 0. No joining is needed: runs that
        // meet here also met in the source, where neighbours differ.
        result.m_runs.push_back({{r.location - range.location, r.length}, attributes});
    });
    return result;
}

bool AttributedString::operator==(const AttributedString& other) const
{
    if (m_text != other.m_text || m_runs.size() != other.m_runs.size())
        return false;
    // Comparing run by run is enough because both lists are in joined form, where equal attributes
    // at every position give equal runs.
    for (size_t i = 0; i < m_runs.size(); ++i)
        if (m_runs[i].range != other.m_runs[i].range || !(m_runs[i].attributes == other.m_runs[i].attributes))
            return false;
    return true;
}

QString AttributedString::description() const
{
    QString result;
    for (const Run& run : m_runs)
        result += m_text.mid(run.range.location, run.range.length) + QLatin1Char('{') + run.attributes.description()
            + QLatin1Char('}');
    return result;
}

void AttributedString::splitAt(qsizetype position)
{
    for (size_t i = 0; i < m_runs.size(); ++i) {
        Run& run = m_runs[i];
        if (position > run.range.location && position < run.range.end()) {
            // The tail is built before the run is shortened, because its length comes from the old
            // end: {0, 10} split at 4 gives {0, 4} and {4, 6}. A position already on a boundary
            // lies inside no run and changes nothing. The insert can move the vector's storage, so
            // run must not be used after it.
            Run tail{{position, run.range.end() - position}, run.attributes};
            run.range.length = position - run.range.location;
            m_runs.insert(m_runs.begin() + qsizetype(i) + 1, std::move(tail));
            return;
        }
    }
}

void AttributedString::coalesce()
{
    std::vector<Run> joined;
    joined.reserve(m_runs.size());
    for (Run& run : m_runs) {
        if (run.range.length == 0)
            continue;
        // Neighbouring runs touch, so lengthening the last joined run covers the one that is
        // dropped, and no location has to be adjusted.
        if (!joined.empty() && joined.back().attributes == run.attributes)
            joined.back().range.length += run.range.length;
        else
            joined.push_back(std::move(run));
    }
    m_runs = std::move(joined);
}

void AttributedString::modifyRange(TextRange range, const std::function<void(TextAttributes&)>& f)
{
    checkRange(range);
    if (range.length == 0)
        return;
    // After both splits a run lies wholly inside or wholly outside range, so f cannot reach text
    // beyond it. Changing {2, 3} within a single run {0, 10} leaves {0, 2}, {2, 3} and {5, 5}; if
    // f made no difference, coalesce turns them back into {0, 10}.
    splitAt(range.location);
    splitAt(range.end());
    for (Run& run : m_runs)
        if (run.range.location >= range.location && run.range.end() <= range.end())
            f(run.attributes);
    coalesce();
}

// ---- MutableAttributedString

void MutableAttributedString::append(const AttributedString& other)
{
    // Both run lists are joined already: only where they meet can two runs join.
    const qsizetype offset = m_text.size();
    m_text += other.string();
    for (const Run& run : other.runs()) {
        if (run.range.length == 0)
            continue;
        if (!m_runs.empty() && m_runs.back().attributes == run.attributes)
            m_runs.back().range.length += run.range.length;
        else
            m_runs.push_back({{run.range.location + offset, run.range.length}, run.attributes});
    }
}

void MutableAttributedString::append(const QString& text, const TextAttributes& attributes)
{
    append(AttributedString(text, attributes));
}

void MutableAttributedString::setAttributes(const TextAttributes& attributes, TextRange range)
{
    modifyRange(range, [&](TextAttributes& a) { a = attributes; });
}

void MutableAttributedString::addAttributes(const TextAttributes& attributes, TextRange range)
{
    modifyRange(range, [&](TextAttributes& a) { a.addEntries(attributes); });
}

void MutableAttributedString::applyFontTraits(FontTraitMask traits, TextRange range, const Font& fallback)
{
    // Traits are added run by run, so runs with different fonts keep their own font and only gain
    // the traits.
    modifyRange(range, [&](TextAttributes& a) {
        if (a.font)
            a.font = a.font->addingTraits(traits);
        else if (!fallback.isNull())
            a.font = fallback.addingTraits(traits);
    });
}

} // namespace platform
