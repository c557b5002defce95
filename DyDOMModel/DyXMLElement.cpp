/*
 * Finds elements by tag, answers questions about an element's declared keys and writes an element
 * with its subtree as indented XML. The writer keeps its own stack of open elements instead of
 * recursing, so deep nesting of plain elements does not deepen the call stack. Nodes that write
 * themselves in another way are handed the same output string through their own appendDescription.
 */
#include "DyDOMModel/DyXMLElement.h"

#include "DyDOMModel/DictionaryDyXMLExtensions.h"
#include "DyDOMModel/DyXMLDocumentType.h"
#include "DyDOMModel/DyXMLText.h"
#include "DyXMLParser/StringDyXMLExtensions.h"
#include "DyXMLParser/StringStringExtensions.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace {

// The writer's indentation for an element with `level` ancestors; an element
// without parent has none.
const QString& indentationForLevel(qsizetype level)
{
    // Levels 0 and 1 both give no indentation and level 3 gives 2. The maximum is taken before the
    // cast, because -1 as unsigned would be a huge level.
    return StringStringExtensions::indentationStringWithLevel(unsigned(std::max<qsizetype>(level - 1, 0)));
}

void appendEndTag(QString& out, const QString& tag)
{
    out += QLatin1String("</");
    out += tag;
    out += QLatin1Char('>');
}

} // namespace

QString DyXMLElement::className() const { return QStringLiteral("DyXMLElement"); }
QString DyXMLElement::classType() { return QStringLiteral("#element"); }
QString DyXMLElement::type() const { return classType(); }
DyXMLNodeRef DyXMLElement::newInstance() const { return std::make_shared<DyXMLElement>(); }

std::shared_ptr<DyXMLElement> DyXMLElement::elementWithTagName(const QString& tagName)
{
    return elementWithTagName(tagName, DyXMLAttributes());
}

std::optional<DyXMLNodeList> DyXMLElement::elementsForTagName(const QString& tagName, bool deep) const
{
    DyXMLNodeList found;
    // The search starts below this element, so the element itself is not in the result even when
    // its tag matches.
    addElementsWithTagName(tagName, this, found, deep);
    return found.empty() ? std::nullopt : std::optional<DyXMLNodeList>(std::move(found));
}

void DyXMLElement::addElementsWithTagName(const QString& tagName, const DyXMLNode* parent, DyXMLNodeList& array, bool deep)
{
    if (!parent)
        return;
    if (!deep) {
        for (const DyXMLNodeRef& child : parent->childNodes())
            if (child && child->isElementNode() && child->name() == tagName)
                array.push_back(child);
        return;
    }
    // An element that matches is still descended into, so one nested inside another of the same
    // tag is found too. Nodes that are not elements are passed over.
    forEachDescendant(*parent, [&](const DyXMLNodeRef& child) {
        if (!child->isElementNode())
            return Walk::Skip;
        if (child->name() == tagName)
            array.push_back(child);
        return Walk::Descend;
    });
}

bool DyXMLElement::isWritableTag(const QString& tag)
{
    // The tag goes into the output as it stands, so one that is no XML name would spoil the
    // markup. The log line quotes at most its first 40 characters.
    if (StringDyXMLExtensions::isXMLName(tag))
        return true;
    platform::log(QStringLiteral("DyXMLElement: element \"%1\" not written: its tag is no XML name").arg(tag.left(40)));
    return false;
}

void DyXMLElement::normalize()
{
    platform::raise(QStringLiteral("DOMException"), QStringLiteral("method not already implemented"));
}

QString DyXMLElement::description() const
{
    QString out;
    appendDescription(out);
    return out;
}

void DyXMLElement::appendDescription(QString& out) const
{
    // One open element whose end tag is still to be written. next is the index of the child to
    // write next, and the two flags describe the child just written. The child list is borrowed,
    // not copied, so the tree must not change while it is being written.
    struct Frame {
        const DyXMLNode* element;
        const DyXMLNodeList* children;
        size_t next;
        qsizetype level;
        bool previousIsText;
        bool previousNeedsBlank;
    };
    std::vector<Frame> stack;

    // Writes the start tag; an element without children, or with one text
    // child, is finished at once, any other is pushed for its children.
    auto open = [&](const DyXMLNode* element, qsizetype level) {
        const QString tag = element->name();
        // Returning before the push leaves out the element together with its whole subtree, and no
        // end tag is left over.
        if (!isWritableTag(tag))
            return;
        const QString& indentation = indentationForLevel(level);
        out += QLatin1Char('\n');
        out += indentation;
        out += QLatin1Char('<');
        out += tag;
        DictionaryDyXMLExtensions::appendAttributesOfTag(out, element->attributes());
        const DyXMLNodeList& children = element->childNodes();
        if (children.empty()) {
            out += QLatin1String("/>");
            return;
        }
        out += QLatin1Char('>');
        // The end tag follows the text directly, with no line break or indentation between them,
        // unlike the end tag of an element that was pushed.
        if (children.size() == 1 && children.front() && children.front()->isTextNode()) {
            DyXMLText::appendTextDescription(out, children.front()->stringValue(), DyXMLText::Neighbours{});
            appendEndTag(out, tag);
            return;
        }
        stack.push_back(Frame{element, &children, 0, level, false, false});
    };

    // Starts at this element's level in its own tree, so a subtree written alone keeps the
    // indentation of its place there.
    open(this, level());
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const DyXMLNodeList& children = *frame.children;
        // All children are done: the end tag gets its own line at the indentation of the start
        // tag. The parent's frame already points at its next child, so popping is enough to go on.
        if (frame.next == children.size()) {
            out += QLatin1Char('\n');
            out += indentationForLevel(frame.level);
            appendEndTag(out, frame.element->name());
            stack.pop_back();
            continue;
        }
        // The index moves on before the child is opened, because opening may push a frame and
        // invalidate this reference.
        const size_t index = frame.next++;
        const DyXMLNode* child = children[index].get();
        if (!child)
            continue;
        if (child->isTextNode()) {
            // Tells the text writer what stands beside this text. For the children text, text,
            // element, the first has isFirst and nextIsText set; the second has previousIsText set
            // and nextIsText false, and gets the first one's result as previousNeedsBlank.
            DyXMLText::Neighbours where;
            where.isFirst = index == 0;
            where.previousIsText = frame.previousIsText;
            where.previousNeedsBlank = frame.previousNeedsBlank;
            where.nextIsText = index + 1 < children.size() && children[index + 1] && children[index + 1]->isTextNode();
            frame.previousNeedsBlank = DyXMLText::appendTextDescription(out, child->stringValue(), where);
            frame.previousIsText = true;
            continue;
        }
        // Any child that is not text ends a run of texts, so a text after it must not be treated
        // as the continuation of an earlier one.
        frame.previousIsText = false;
        frame.previousNeedsBlank = false;
        const qsizetype childLevel = frame.level + 1;
        // The cast relies on isElementNode() being true only for DyXMLElement and its subclasses.
        // An element that does not write as a plain one takes the other branch, like a comment,
        // and sets its own layout.
        if (child->isElementNode() && static_cast<const DyXMLElement*>(child)->writesAsPlainElement())
            open(child, childLevel); // may reallocate the stack: frame is not used after this
        else
            child->appendDescription(out);
    }
}

// ================= DyXMLElementExtensions

QString DyXMLElement::attributeStringByCompactingFirstTextChild() const
{
    // Other children are ignored: with attributes but no single text child the attribute text
    // stands alone, without brackets.
    if (attributes().isEmpty())
        return hasOnlyOneTextChild() ? firstChild()->stringValue() : QString(QLatin1String(""));
    const QString attributeText = DictionaryDyXMLExtensions::xmlAttributeString(attributes());
    if (!hasOnlyOneTextChild())
        return attributeText;
    return QStringLiteral("(%1) %2").arg(attributeText, firstChild()->stringValue());
}

// ================= DyXMLClassDescriptionExtensions

std::optional<QStringList> DyXMLElement::attributeKeys() const
{
    // Nothing is kept in the element: the owner document is asked on each call, so the answer
    // follows the document the element belongs to at that moment.
    const DyXMLDocumentType* documentType = DyXMLDocumentType::documentTypeOfNode(*this);
    return documentType ? documentType->attributeKeysForElement(name()) : std::nullopt;
}

std::optional<QStringList> DyXMLElement::toOneRelationshipKeys() const
{
    const DyXMLDocumentType* documentType = DyXMLDocumentType::documentTypeOfNode(*this);
    return documentType ? documentType->toOneRelationshipKeysForElement(name()) : std::nullopt;
}

std::optional<QStringList> DyXMLElement::toManyRelationshipKeys() const
{
    const DyXMLDocumentType* documentType = DyXMLDocumentType::documentTypeOfNode(*this);
    return documentType ? documentType->toManyRelationshipKeysForElement(name()) : std::nullopt;
}
