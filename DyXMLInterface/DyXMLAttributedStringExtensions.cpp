#include "DyXMLInterface/DyXMLAttributedStringExtensions.h"

#include "DyXMLInterface/DyXMLAttachmentCell.h"
#include "DyXMLInterface/DyXMLFontLookup.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "DyDOMModel/DyXMLText.h"
#include "DyXMLParser/StringDyXMLExtensions.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <vector>

using namespace platform;
using StringDyXMLExtensions::replaceEntities;

namespace DyXMLAttributedStringExtensions {

namespace {

enum class Tag { Other, Paragraph, Section, Input, Do, Select, Img, Br, Tr, Bold, Italic, Code, Small, Big, Link, Td };

Tag tagOf(const QString& name)
{
    static const QHash<QString, Tag> tags = {
        {QStringLiteral("p"), Tag::Paragraph},     {QStringLiteral("summary"), Tag::Section},
        {QStringLiteral("note"), Tag::Section},    {QStringLiteral("input"), Tag::Input},
        {QStringLiteral("do"), Tag::Do},           {QStringLiteral("select"), Tag::Select},
        {QStringLiteral("img"), Tag::Img},         {QStringLiteral("br"), Tag::Br},
        {QStringLiteral("tr"), Tag::Tr},           {QStringLiteral("b"), Tag::Bold},
        {QStringLiteral("strong"), Tag::Bold},     {QStringLiteral("i"), Tag::Italic},
        {QStringLiteral("em"), Tag::Italic},       {QStringLiteral("code"), Tag::Code},
        {QStringLiteral("eg"), Tag::Code},         {QStringLiteral("small"), Tag::Small},
        {QStringLiteral("big"), Tag::Big},         {QStringLiteral("a"), Tag::Link},
        {QStringLiteral("td"), Tag::Td},
    };
    return tags.value(name, Tag::Other);
}

// Elements read through buildAttributedString rather than as plain text.
bool isRichTextElement(const QString& name)
{
    static const QStringList names = {
        QStringLiteral("summary"), QStringLiteral("note"),  QStringLiteral("card"),  QStringLiteral("p"),
        QStringLiteral("do"),      QStringLiteral("input"), QStringLiteral("select"), QStringLiteral("small"),
        QStringLiteral("big"),     QStringLiteral("b"),     QStringLiteral("strong"), QStringLiteral("i"),
        QStringLiteral("em"),      QStringLiteral("code"),  QStringLiteral("eg"),
    };
    return names.contains(name);
}

// An attribute's characters (values are held escaped); null when absent.
QString attributeText(const DyXMLNode& node, const QString& name)
{
    return replaceEntities(node.attributeValueForName(name));
}

// A URL from text; nothing for empty text or text that is not a valid URL.
std::optional<QUrl> urlFromText(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// A stand-in picture for an image that is missing.
QImage noImagePicture()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(230, 230, 230));
    QPainter painter(&image);
    painter.setPen(QColor(150, 150, 150));
    painter.drawRect(0, 0, 31, 31);
    painter.drawLine(4, 4, 27, 27);
    painter.drawLine(27, 4, 4, 27);
    return image;
}

// An image among the application's resources.
QImage imageNamed(const QString& name)
{
    const QString path = Resources::pathForResource(name);
    QImage image = path.isNull() ? QImage() : QImage(path);
    if (image.isNull() && name == QLatin1String("NoImage.tiff"))
        image = noImagePicture();
    return image;
}

// Rich text never reaches out to the network: only local files are read.
QImage imageFromURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return QImage();
    return QImage(url.toLocalFile());
}

std::shared_ptr<DyXMLControlCell> imageButtonCell(const DyXMLNode& node)
{
    const QString source = attributeText(node, QStringLiteral("src"));
    const std::optional<QUrl> url = urlFromText(source);
    const bool hasScheme = url && !url->scheme().isEmpty();

    QImage image;
    if (hasScheme)
        image = imageFromURL(*url);
    else
        image = imageNamed(source.isEmpty() ? QStringLiteral("NoImage.tiff") : source);

    QString title;
    if (hasScheme)
        title = url->path(QUrl::FullyDecoded);
    else
        title = source.isEmpty() ? QStringLiteral("No image") : source;

    auto cell = std::make_shared<DyXMLControlCell>(DyXMLControlCell::Kind::ImageButton, title);
    if (!image.isNull()) {
        cell->image = image;
        cell->imagePosition = DyXMLControlCell::ImageAbove;
    }
    cell->font = DyXMLFontLookup::boldSystemFontOfSize(DyXMLFontLookup::smallSystemFontSize());
    cell->backgroundColor = RGBColor{255, 255, 255};
    cell->isEnabled = true;
    cell->isBordered = false;
    cell->isBezeled = false;
    cell->showsBorderOnlyWhileMouseInside = true;
    return cell;
}

std::shared_ptr<DyXMLControlCell> controlCell(Tag tag, const DyXMLNode& node)
{
    using Kind = DyXMLControlCell::Kind;
    std::shared_ptr<DyXMLControlCell> cell;
    switch (tag) {
    case Tag::Input:
        cell = std::make_shared<DyXMLControlCell>(Kind::TextField, node.name());
        cell->isEditable = true;
        break;
    case Tag::Do: {
        const QString label = attributeText(node, QStringLiteral("label"));
        cell = std::make_shared<DyXMLControlCell>(Kind::PushButton, label.isNull() ? QStringLiteral("OK") : label);
        cell->bezelStyle = DyXMLControlCell::RoundedBezelStyle;
        break;
    }
    case Tag::Select: {
        const QString title = attributeText(node, QStringLiteral("title"));
        cell = std::make_shared<DyXMLControlCell>(Kind::PopUpButton, title.isNull() ? QStringLiteral("select") : title);
        cell->isEditable = true;
        cell->pullsDown = false;
        cell->font = DyXMLFontLookup::systemFontOfSize(DyXMLFontLookup::smallSystemFontSize());
        break;
    }
    default:
        return nullptr;
    }
    cell->isBezeled = true;
    cell->isEnabled = true;
    return cell;
}

TextAttributes attributesOrDefault(const std::optional<TextAttributes>& attributes)
{
    return attributes ? *attributes : DyXMLUserDefaultAttributes::defaultXMLUserAttributes();
}

// A becomes B when it is none, else A with B's entries placed over it.
void addEntries(std::optional<TextAttributes>& attributes, const TextAttributes& entries)
{
    if (!attributes)
        attributes = entries;
    else
        attributes->addEntries(entries);
}

TextRange rangeFrom(qsizetype start, const AttributedString& text)
{
    return {start, text.length() - start};
}

} // namespace

ParagraphStyle paragraphStyle(const DyXMLNode& node)
{
    const QString align = node.attributeValueForName(QStringLiteral("align"));
    ParagraphStyle style = ParagraphStyle::defaultStyle();
    if (align == QLatin1String("right"))
        style.alignment = TextAlignment::Right;
    else if (align == QLatin1String("center"))
        style.alignment = TextAlignment::Center;
    else if (align == QLatin1String("left"))
        style.alignment = TextAlignment::Left;
    return style;
}

void elementAction(const DyXMLNode&, const Object* sender)
{
    log(QStringLiteral("elementAction: sender=%1").arg(sender ? sender->description() : QStringLiteral("(null)")));
}

AttributedString attributedStringWithCell(const DyXMLNodeRef& node, const std::shared_ptr<DyXMLControlCell>& cell)
{
    auto attachmentCell = std::make_shared<DyXMLAttachmentCell>(node);
    auto attachment = std::make_shared<TextAttachment>();
    attachmentCell->setAttachmentCell(cell);
    cell->setTarget(node);
    attachmentCell->setAttachment(attachment);
    attachmentCell->setTitle(cell->title());
    attachment->setAttachmentCell(attachmentCell);
    return AttributedString::withAttachment(attachment);
}

namespace {

// Appends what the node puts before its content and sets the attributes and
// traits of that content; false when the node has no content to read.
// writtenText: a text node's text as written among its siblings, when the
// caller knows it (worked out here otherwise).
bool openNode(const DyXMLNodeRef& node, Tag tag, MutableAttributedString& text,
              std::optional<TextAttributes>& attributes, FontTraitMask& traits, const QString* writtenText = nullptr)
{
    switch (tag) {
    case Tag::Paragraph:
    case Tag::Section: {
        TextAttributes paragraph = DyXMLUserDefaultAttributes::defaultXMLUserAttributes();
        paragraph.paragraphStyle = paragraphStyle(*node);
        addEntries(attributes, paragraph);
        break;
    }
    case Tag::Input:
    case Tag::Do:
    case Tag::Select:
        text.append(attributedStringWithCell(node, controlCell(tag, *node)));
        return false;
    case Tag::Img:
        text.append(attributedStringWithCell(node, imageButtonCell(*node)));
        break;
    case Tag::Br:
        text.append(QStringLiteral("\n"), attributesOrDefault(attributes));
        return false;
    case Tag::Tr:
        text.append(QStringLiteral("\n"), attributesOrDefault(attributes));
        break;
    case Tag::Bold: traits |= BoldFontMask; break;
    case Tag::Italic: traits |= ItalicFontMask; break;
    case Tag::Code: traits |= FixedPitchFontMask; break;
    case Tag::Small: traits |= SmallCapsFontMask; break;
    case Tag::Big: traits |= PosterFontMask; break;
    case Tag::Link: {
        TextAttributes link;
        if (const auto url = urlFromText(attributeText(*node, QStringLiteral("href")))) {
            link.link = *url;
            link.underlineStyle = UnderlineByWordMask | UnderlineStyleSingle;
            link.foregroundColor = RGBColor::blueColor();
        }
        addEntries(attributes, link);
        break;
    }
    case Tag::Td:
    case Tag::Other:
        break;
    }

    if (node->isTextNode() && !node->stringValue().isNull())
        text.append(replaceEntities(writtenText ? *writtenText : node->stringValueByCompactingFirstTextChild()),
                    attributes.value_or(TextAttributes()));
    return true;
}

// Appends what the node puts after its content (from start on) and sets the
// fonts of that content. defaultFont: the user's default font, looked up at
// the first need of one build.
void closeNode(Tag tag, qsizetype start, MutableAttributedString& text, const std::optional<TextAttributes>& attributes,
               FontTraitMask traits, std::optional<Font>& defaultFont)
{
    auto userFont = [&defaultFont]() -> const Font& {
        if (!defaultFont)
            defaultFont = DyXMLUserDefaultAttributes::defaultUserFont();
        return *defaultFont;
    };
    if (tag == Tag::Small || tag == Tag::Big || tag == Tag::Code) {
        // One font over the whole element: its descendants' fonts give way.
        std::optional<Font> font = attributes ? attributes->font : std::nullopt;
        if (!font)
            font = DyXMLUserDefaultAttributes::defaultXMLUserAttributes().font;
        if (!font)
            font = userFont();
        if (tag == Tag::Small)
            font = font->withSize(DyXMLUserDefaultAttributes::smallerFontSize(font->pointSize()));
        else if (tag == Tag::Big)
            font = font->withSize(DyXMLUserDefaultAttributes::biggerFontSize(font->pointSize()));
        else
            font = font->withFamily(QStringLiteral("Courier"));
        // Characters the font lacks are substituted when the text is drawn.
        TextAttributes fontOnly;
        fontOnly.font = font->addingTraits(traits);
        text.addAttributes(fontOnly, rangeFrom(start, text));
    } else if (tag == Tag::Paragraph) {
        text.append(QStringLiteral("\n"), attributes.value_or(TextAttributes()));
    } else if (tag == Tag::Td) {
        text.append(QStringLiteral("\t"), attributes.value_or(TextAttributes()));
    }

    if (traits != 0)
        text.applyFontTraits(traits, rangeFrom(start, text), userFont());
}

} // namespace

// Read without recursion: rich text from a file may nest inline elements
// (b, i, small, ...) as deep as the file likes.
void buildAttributedString(const DyXMLNodeRef& node, MutableAttributedString& text,
                           std::optional<TextAttributes> attributes, FontTraitMask traits)
{
    struct Open {
        Tag tag;
        qsizetype start;
        std::optional<TextAttributes> attributes;
        FontTraitMask traits;
        DyXMLNodeList children;
        size_t next;
        // How the previous child was written, for the text children: each
        // text's written form depends on the text before it.
        DyXMLText::Neighbours where;
    };
    std::vector<Open> stack;
    std::optional<Font> defaultFont;

    auto enter = [&](const DyXMLNodeRef& element, std::optional<TextAttributes> inherited, FontTraitMask inheritedTraits,
                     const QString* writtenText) {
        // A document type and its declarations are no text, and their
        // content models lead back to themselves.
        if (element->isDeclarationNode())
            return;
        const Tag tag = tagOf(element->name());
        const qsizetype start = text.length();
        if (openNode(element, tag, text, inherited, inheritedTraits, writtenText))
            stack.push_back(Open{tag, start, std::move(inherited), inheritedTraits, element->childEnumerator(), 0, {}});
    };

    enter(node, std::move(attributes), traits, nullptr);
    while (!stack.empty()) {
        Open& top = stack.back();
        if (top.next < top.children.size()) {
            const size_t index = top.next++;
            const DyXMLNodeRef child = top.children[index];
            if (!child)
                continue;
            // A text's written form is worked out here, in one pass over the
            // siblings, rather than by the text looking itself up among them.
            QString written;
            const bool isText = child->isTextNode();
            if (isText) {
                top.where.isFirst = index == 0;
                top.where.nextIsText = index + 1 < top.children.size() && top.children[index + 1]
                                       && top.children[index + 1]->isTextNode();
                top.where.previousNeedsBlank = DyXMLText::appendTextDescription(written, child->stringValue(), top.where);
                top.where.previousIsText = true;
            } else {
                top.where.previousIsText = false;
                top.where.previousNeedsBlank = false;
            }
            enter(child, top.attributes, top.traits, isText ? &written : nullptr); // may grow the stack: top is not used after this
            continue;
        }
        closeNode(top.tag, top.start, text, top.attributes, top.traits, defaultFont);
        stack.pop_back();
    }
}

std::optional<AttributedString> attributedStringWithAttributes(const DyXMLNodeRef& node,
                                                               const std::optional<TextAttributes>& attributes)
{
    const QString key = node->name().isNull() ? node->type() : node->name();
    if (node->isElementNode() && isRichTextElement(key)) {
        MutableAttributedString text;
        buildAttributedString(node, text, attributes, 0);
        return AttributedString(text);
    }
    const QString content = node->stringValueByCompactingFirstTextChild();
    if (content.isNull())
        return std::nullopt;
    return AttributedString(content, attributes.value_or(TextAttributes()));
}

std::optional<AttributedString> attributedString(const DyXMLNodeRef& node)
{
    return attributedStringWithAttributes(node, std::nullopt);
}

} // namespace DyXMLAttributedStringExtensions
