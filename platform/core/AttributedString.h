#pragma once

#include "platform/core/Font.h"
#include "platform/core/Object.h"
#include "platform/core/RGBColor.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A range of UTF-16 positions.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

enum class TextAlignment { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;

    // The default style: natural alignment.
    static ParagraphStyle defaultStyle() { return ParagraphStyle(); }
    bool operator==(const ParagraphStyle&) const = default;
};

// Underline style values; the by-word mask is combined with a style.
enum UnderlineStyle : int {
    UnderlineStyleNone = 0,
    UnderlineStyleSingle = 1,
    UnderlineByWordMask = 0x8000,
};

class TextAttachment;

// A shadow cast by drawn text: offset in points (x right, y up, whatever the
// drawing's flipping), blur radius and colour; without a colour it casts nothing.
struct TextShadow {
    double offsetWidth = 0;
    double offsetHeight = 0;
    double blurRadius = 0;
    std::optional<RGBColor> color;

    bool operator==(const TextShadow&) const = default;
};

// What an attachment shows in the text. The user-interface layer draws it;
// subclasses describe their content.
class TextAttachmentCell : public Object {
public:
    QString className() const override { return QStringLiteral("NSTextAttachmentCell"); }

    virtual QString title() const { return QString(); }

    // The attachment that holds this cell (a back reference).
    std::shared_ptr<TextAttachment> attachment() const { return m_attachment.lock(); }
    void setAttachment(const std::shared_ptr<TextAttachment>& attachment) { m_attachment = attachment; }

private:
    std::weak_ptr<TextAttachment> m_attachment;
};

// An object embedded in text at an attachment character.
class TextAttachment : public Object {
public:
    QString className() const override { return QStringLiteral("NSTextAttachment"); }

    const std::shared_ptr<TextAttachmentCell>& attachmentCell() const { return m_cell; }
    void setAttachmentCell(std::shared_ptr<TextAttachmentCell> cell) { m_cell = std::move(cell); }

private:
    std::shared_ptr<TextAttachmentCell> m_cell;
};

// The attributes of a stretch of text. An entry that is not set is absent;
// attachments compare by identity.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<ParagraphStyle> paragraphStyle;
    QUrl link;  // absent when empty
    std::optional<int> underlineStyle;
    // A line through the text: an underline style value (UnderlineStyleSingle).
    std::optional<int> strikethroughStyle;
    std::optional<RGBColor> foregroundColor;
    std::shared_ptr<TextAttachment> attachment;
    // The colour painted behind the text.
    std::optional<RGBColor> backgroundColor;
    // Points the text is raised above the line's baseline.
    std::optional<double> baselineOffset;
    // The shadow the text casts.
    std::optional<TextShadow> shadow;

    bool isEmpty() const;
    // Places every entry that other has over this set's entries.
    void addEntries(const TextAttributes& other);
    bool operator==(const TextAttributes& other) const;
    QString description() const;
};

// Text with runs of attributes. Runs cover the whole text, and neighbouring
// runs never have equal attributes, so the range a run reports is the longest
// one with those attributes.
class AttributedString {
public:
    struct Run {
        TextRange range;
        TextAttributes attributes;
    };

    // The character that stands for an attachment in the text.
    static constexpr char16_t AttachmentCharacter = 0xFFFC;

    AttributedString() = default;
    explicit AttributedString(const QString& text, const TextAttributes& attributes = TextAttributes());
    // One attachment character carrying the attachment.
    static AttributedString withAttachment(const std::shared_ptr<TextAttachment>& attachment);

    const QString& string() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }

    // The attributes at index and, when asked, the range of the run holding
    // it. An index outside the text raises "NSRangeException".
    TextAttributes attributesAtIndex(qsizetype index, TextRange* effectiveRange = nullptr) const;

    const std::vector<Run>& runs() const { return m_runs; }
    // Calls f with each run that overlaps range, clipped to range.
    void enumerateAttributes(TextRange range, const std::function<void(const TextAttributes&, TextRange)>& f) const;

    AttributedString attributedSubstring(TextRange range) const;

    // Same characters and the same attributes at every position.
    bool operator==(const AttributedString& other) const;

    // Each run as "text{attributes}" (test messages).
    QString description() const;

protected:
    void checkRange(TextRange range) const;
    // Splits the run that holds position so that a run starts there.
    void splitAt(qsizetype position);
    // Joins equal neighbours and drops empty runs.
    void coalesce();
    // Calls f on the attributes of every run inside range (after splitting).
    void modifyRange(TextRange range, const std::function<void(TextAttributes&)>& f);

    QString m_text;
    std::vector<Run> m_runs;
};

class MutableAttributedString : public AttributedString {
public:
    using AttributedString::AttributedString;
    MutableAttributedString(const AttributedString& other) : AttributedString(other) {}

    void append(const AttributedString& other);
    void append(const QString& text, const TextAttributes& attributes);

    // Replaces the attributes of range.
    void setAttributes(const TextAttributes& attributes, TextRange range);
    // Places the entries of attributes over those of range.
    void addAttributes(const TextAttributes& attributes, TextRange range);
    // Adds traits to the font of every run in range; a run without a font
    // takes fallback with the traits (and stays without one when fallback is null).
    void applyFontTraits(FontTraitMask traits, TextRange range, const Font& fallback = Font());
};

} // namespace platform
