/*
 * Reads an item element's values from one of two sources. Where boundRecord finds a user object,
 * attributeText and plainText ask that object; otherwise they read the element's own attributes
 * and child nodes. Styled text of a bound record goes run by run, stored rich text through a walk
 * over its nodes, and both hand their links to linkText so that one rule decides how a link is
 * written. child and listChildren look at child nodes only and do not ask a bound object.
 */
#include <daybrook/interchange/VItemValues.h>

#include <DyDOMModel/DyXMLText.h>
#include <DyXMLControl/DyXMLGenericRecord.h>
#include <DyXMLControl/DyXMLNullValue.h>
#include <DyXMLParser/StringDyXMLExtensions.h>
#include <platform/core/AttributedString.h>
#include <platform/core/KeyValueCoding.h>

namespace VItemValues {

namespace {

// A record without a user object gives nullptr too, so callers read it like a plain element.
const DyXMLGenericRecord* boundRecord(const DyXMLNode& node)
{
    const auto* record = dynamic_cast<const DyXMLGenericRecord*>(&node);
    return record && record->hasUserObject() ? record : nullptr;
}

// Plain text of styled text: each link run as linkText.
QString plainTextOf(const platform::AttributedString& text)
{
    QString out;
    for (const auto& run : text.runs()) {
        QString piece = text.string().mid(run.range.location, run.range.length);
        // The attachment's placeholder goes before the link is looked at, so a link around nothing
        // but an image has an empty piece and comes out as its address.
        piece.remove(QChar(platform::AttributedString::AttachmentCharacter));
        if (run.attributes.link.isEmpty())
            out += piece;
        else
            out += linkText(piece, run.attributes.link.toString());
    }
    return out;
}

// Plain text of rich-text nodes, as the rich-text reader reads them: texts
// (beside each other as the writer writes them), line breaks, paragraph and
// table breaks; attachments (images, controls) give no text. Without recursion.
QString plainTextOfNodes(const DyXMLNode& element)
{
    // An element whose children are being read. The pointer refers to the node's own child list,
    // so the tree must not change during the walk.
    struct Open {
        const DyXMLNodeList* children;
        size_t next;
        QString name;
        qsizetype start; // where the element's text begins in out
        QString href;
        DyXMLText::Neighbours where;
    };
    // Most texts are one text node: written as the walk below writes it.
    const DyXMLNodeList& children = element.childNodes();
    if (children.size() == 1 && children.front() && children.front()->isTextNode()) {
        QString written;
        DyXMLText::appendTextDescription(written, children.front()->stringValue(), DyXMLText::Neighbours{});
        return StringDyXMLExtensions::replaceEntities(written);
    }
    QString out;
    std::vector<Open> stack;
    stack.push_back({&children, 0, QString(), 0, QString(), {}});
    while (!stack.empty()) {
        Open& top = stack.back();
        if (top.next == top.children->size()) {
            // Moved out first, because pop_back destroys the entry top refers to. A link is
            // settled only here, once its whole text, nested elements included, stands in out from
            // start on.
            const Open closed = std::move(top);
            stack.pop_back();
            if (closed.name == QLatin1String("p"))
                out += u'\n';
            else if (closed.name == QLatin1String("td"))
                out += u'\t';
            else if (closed.name == QLatin1String("a"))
                out.replace(closed.start, out.size() - closed.start, linkText(out.mid(closed.start), closed.href));
            continue;
        }
        // Counted on before anything is pushed: push_back may move the stack's entries, and top
        // must not be used after it.
        const size_t index = top.next++;
        const DyXMLNodeRef& node = (*top.children)[index];
        if (!node)
            continue;
        if (node->isTextNode()) {
            top.where.isFirst = index == 0;
            top.where.nextIsText = index + 1 < top.children->size() && (*top.children)[index + 1]
                                   && (*top.children)[index + 1]->isTextNode();
            QString written;
            // The call still sees what the previous text left in where; its result is then kept
            // for the next text.
            top.where.previousNeedsBlank = DyXMLText::appendTextDescription(written, node->stringValue(), top.where);
            top.where.previousIsText = true;
            out += StringDyXMLExtensions::replaceEntities(written);
            continue;
        }
        top.where.previousIsText = false;
        top.where.previousNeedsBlank = false;
        if (!node->isElementNode())
            continue;
        const QString name = node->name();
        if (name == QLatin1String("br")) {
            out += u'\n';
        } else if (name == QLatin1String("img") || name == QLatin1String("input") || name == QLatin1String("do")
                   || name == QLatin1String("select")) {
            // An attachment: no text.
        } else {
            // A row breaks before its cells and each cell ends with a tab, so a row with the cells
            // a and b gives "\na\tb\t".
            if (name == QLatin1String("tr"))
                out += u'\n';
            const QString href = name == QLatin1String("a") ? resolved(node->attributeValueForName(QStringLiteral("href")))
                                                            : QString();
            stack.push_back({&node->childNodes(), 0, name, out.size(), href, {}});
        }
    }
    return out;
}

} // namespace

QString resolved(const QString& storedText)
{
    return storedText.contains(u'&') ? StringDyXMLExtensions::replaceEntities(storedText) : storedText;
}

QString attributeText(const DyXMLNode& element, const QString& key)
{
    if (const DyXMLGenericRecord* record = boundRecord(element)) {
        const QVariant value = record->valueForKey(key);
        // An invalid value and the null marker both count as no attribute.
        if (!value.isValid() || DyXMLNullValue::isNullValue(value))
            return QString();
        return platform::valueDescription(value);
    }
    return element.attributeValueForName(key);
}

DyXMLNodeRef child(const DyXMLNode& element, const QString& name)
{
    for (const DyXMLNodeRef& node : element.childNodes())
        if (node && node->isElementNode() && node->name() == name)
            return node;
    return nullptr;
}

// The name is the container's; its child elements are taken whatever their names. A missing
// container gives an empty list, as an empty one does.
std::vector<DyXMLNodeRef> listChildren(const DyXMLNode& element, const QString& name)
{
    std::vector<DyXMLNodeRef> list;
    if (const DyXMLNodeRef container = child(element, name))
        for (const DyXMLNodeRef& node : container->childNodes())
            if (node && node->isElementNode())
                list.push_back(node);
    return list;
}

QString linkText(const QString& shown, const QString& href)
{
    // An empty href keeps the shown text. The comparison is exact, case included, so any other
    // difference gives the address and drops the shown words.
    if (href.isEmpty() || shown == href || QStringLiteral("http://") + shown == href)
        return shown;
    return href;
}

QString plainText(const DyXMLNodeRef& textElement)
{
    if (!textElement)
        return QString();
    if (const DyXMLGenericRecord* record = boundRecord(*textElement)) {
        const QVariant& value = record->userObject();
        // Runs of styled text are used as they are, without resolving entities; any other value is
        // read as a string and resolved.
        if (value.metaType() == QMetaType::fromType<platform::AttributedString>())
            return plainTextOf(value.value<platform::AttributedString>());
        return resolved(value.toString());
    }
    return plainTextOfNodes(*textElement);
}

} // namespace VItemValues
