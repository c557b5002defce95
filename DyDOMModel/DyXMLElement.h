#pragma once

#include "DyDOMModel/DyXMLBranchNode.h"

#include <QStringList>

// An element: its tag is the node's name.
class DyXMLElement : public DyXMLBranchNode {
public:
    DyXMLElement() = default;
    // Made with its tag and attributes at once, as a parse makes it.
    DyXMLElement(const QString& tagName, DyXMLAttributes&& attributes) : DyXMLBranchNode(tagName, std::move(attributes)) {}

    QString className() const override;
    static QString classType();
    QString type() const override;
    bool isElementNode() const override { return true; }

    // --- DyXMLElementCreation
    static std::shared_ptr<DyXMLElement> elementWithTagName(const QString& tagName);
    static std::shared_ptr<DyXMLElement> elementWithTagName(const QString& tagName, DyXMLAttributes&& attributes)
    {
        return DyXMLNodePool::make<DyXMLElement>(tagName, std::move(attributes));
    }

    QString tagName() const { return name(); }
    void setTagName(const QString& tagName) { setName(tagName); }

    // The element children with the tag, in document order (with deep, every
    // matching descendant, a node before its descendants); nothing when none.
    std::optional<DyXMLNodeList> elementsForTagName(const QString& tagName, bool deep = false) const;
    // The walk behind it: appends the matches below parent to array.
    static void addElementsWithTagName(const QString& tagName, const DyXMLNode* parent, DyXMLNodeList& array, bool deep);
    // Raises "DOMException": not provided.
    void normalize();

    // Every element starts on a new line indented by its level; an element
    // with one text child stays on one line; one without children ends in "/>".
    // Descendants are written without recursion. An element whose tag is no
    // XML name is not written.
    QString description() const override;
    void appendDescription(QString& out) const override;
    // Whether the writer may write this element from its name, attributes and
    // children (true); a subclass that writes itself answers false and is
    // asked for its appendDescription instead.
    virtual bool writesAsPlainElement() const { return true; }

    // --- DyXMLStringValueExtensions
    // When the element has no attributes yet, reads its own text as start-tag
    // text: the tag, then name="value" pairs. Raises "DOMException" with
    // "Can't scan tag name" when the text holds no tag.
    void parseAttributes();

    // --- DyXMLElementExtensions
    // With attributes: their text, followed, when the element has exactly one
    // text child, by that text as "(attributes) text"; without: the text of
    // the only text child, or the empty text.
    QString attributeStringByCompactingFirstTextChild() const;

    // --- DyXMLClassDescriptionExtensions: the element's keys as the document
    // type of its owner document declares them; nothing without a declaration.
    std::optional<QStringList> attributeKeys() const;
    std::optional<QStringList> toOneRelationshipKeys() const;
    std::optional<QStringList> toManyRelationshipKeys() const;

protected:
    DyXMLNodeRef newInstance() const override;
    // Whether the tag can be written: only an XML name reads back as the same
    // element. An element whose tag is no XML name is left out of the text
    // with its content, with a log line.
    static bool isWritableTag(const QString& tag);
};
