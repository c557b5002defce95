#pragma once

#include "DyDOMModel/DyXMLAttributeName.h"
#include "DyDOMModel/DyXMLAttributeValue.h"
#include "DyDOMModel/DyXMLNodeList.h"
#include "DyDOMModel/DyXMLNodePool.h"
#include "DyDOMModel/DyXMLPackedString.h"
#include "platform/core/Object.h"
#include "platform/core/OrderedDictionary.h"

#include <QString>
#include <QVariant>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class DyXMLAttribute;
class DyXMLDocument;
class DyXMLNode;


// Attributes in the order they were stored, so that written files are
// reproducible; each name in eight bytes and each value in sixteen
// (DyXMLAttributeName, DyXMLAttributeValue). Those of a parse share its pool (DyXMLNodePool).
using DyXMLAttributes = platform::OrderedDictionary<DyXMLAttributeName, DyXMLAttributeValue, DyXMLNodePool::Blocks>;

// What the nodes of a document know of it: one link per document, shared by
// the nodes that name their owner themselves (the others answer their
// parent's) and cleared when the document goes, so that a node kept after its
// document answers no owner.
class DyXMLOwnerLink {
public:
    DyXMLOwnerLink() = default;
    // A link to a document that lives in a shared pointer.
    explicit DyXMLOwnerLink(DyXMLDocument* document) : m_shared(new Shared{{document}, {1}}) {}
    DyXMLOwnerLink(const DyXMLOwnerLink& other) noexcept : m_shared(other.m_shared)
    {
        if (m_shared)
            m_shared->holders.fetch_add(1, std::memory_order_relaxed);
    }
    DyXMLOwnerLink& operator=(DyXMLOwnerLink other) noexcept
    {
        std::swap(m_shared, other.m_shared);
        return *this;
    }
    ~DyXMLOwnerLink()
    {
        if (m_shared && m_shared->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_shared;
    }
    explicit operator bool() const { return m_shared != nullptr; }
    bool isSameLink(const DyXMLOwnerLink& other) const { return m_shared == other.m_shared; }
    DyXMLDocument* document() const { return m_shared ? m_shared->document.load(std::memory_order_acquire) : nullptr; }
    // Called by the document as it goes.
    void clear() { m_shared->document.store(nullptr, std::memory_order_release); }

private:
    struct Shared {
        std::atomic<DyXMLDocument*> document;
        std::atomic<size_t> holders;
    };
    Shared* m_shared = nullptr;
};

// The base of every node of the XML tree; also the container of a document's
// top-level nodes.
//
// Nodes are always held by std::shared_ptr (make them with the creators or
// std::make_shared). A node owns its children and attributes; its parent and
// owner document are back references that never keep them alive: once the
// parent or document is gone they answer nothing, so a node taken out of a
// tree can outlive it safely.
//
// Text and attribute values are kept exactly as read (entity references
// unresolved), so what is read is written back unchanged.
class DyXMLNode : public platform::Object {
public:
    static constexpr qsizetype NotFound = -1;

    DyXMLNode() = default;
    ~DyXMLNode() override;
    DyXMLNode(const DyXMLNode&) = delete;
    DyXMLNode& operator=(const DyXMLNode&) = delete;

    QString className() const override;
    // The node type text of the class ("#genericNode"), and of this node's class.
    static QString classType();
    virtual QString type() const;

    // Identity unless a subclass says otherwise (a record equals its user object).
    // Lookups of children "by equality" ask each child with the given object.
    virtual bool isEqual(const platform::Object* other) const;

    // --- DyXMLNodeCreation: a new node of class T (DyXMLNode unless given);
    // during a parse, from the parse's pool (DyXMLNodePool).
    template <class T = DyXMLNode> static std::shared_ptr<T> node() { return DyXMLNodePool::make<T>(); }
    template <class T = DyXMLNode> static std::shared_ptr<T> nodeWithName(const QString& name);
    template <class T = DyXMLNode> static std::shared_ptr<T> nodeWithName(const QString& name, const QString& stringValue);
    template <class T = DyXMLNode> static std::shared_ptr<T> nodeWithStringValue(const QString& stringValue);
    template <class T = DyXMLNode> static std::shared_ptr<T> nodeWithOwnerDocument(DyXMLDocument* document);
    // The topmost nodes of a selection: nodes whose listed ancestors cover them
    // are left out (only unbroken chains of listed parents are climbed).
    static DyXMLNodeList minimumNodeCoverFromNodesInArray(const DyXMLNodeList& nodes);

    virtual QString name() const;
    void setName(const QString& name);
    virtual QString stringValue() const;
    virtual void setStringValue(const QString& value);

    DyXMLDocument* ownerDocument() const;
    void setOwnerDocument(DyXMLDocument* document);
    DyXMLNode* parentNode() const;
    // Also makes the parent's owner document this node's owner document.
    void setParentNode(DyXMLNode* parent);

    // The children. The list may change under any mutation of this node, so
    // enumerate childEnumerator() (a snapshot) when the loop removes or inserts.
    virtual const DyXMLNodeList& childNodes() const;
    // Stores a copy of the list; the children's parents are not touched.
    void setChildNodes(const DyXMLNodeList& children);
    qsizetype numberOfChildren() const;
    DyXMLNodeList childEnumerator() const;
    qsizetype indexOfChild(const platform::Object* node) const;
    template <class T> qsizetype indexOfChild(const std::shared_ptr<T>& node) const { return indexOfChild(static_cast<const platform::Object*>(node.get())); }
    qsizetype indexOfChildIdenticalTo(const platform::Object* node) const;
    template <class T> qsizetype indexOfChildIdenticalTo(const std::shared_ptr<T>& node) const { return indexOfChildIdenticalTo(static_cast<const platform::Object*>(node.get())); }
    DyXMLNodeRef firstChild() const;
    DyXMLNodeRef lastChild() const;
    DyXMLNodeRef previousSibling() const;
    DyXMLNodeRef nextSibling() const;
    // True when this node or one of its ancestors is the given node.
    bool isDescendantOfNode(const DyXMLNode* node) const;
    bool isDescendantOfNodeInArray(const DyXMLNodeList& nodes) const;

    const DyXMLAttributes& attributes() const;
    void setAttributes(DyXMLAttributes attributes);

    // The topmost ancestor (nothing without a parent).
    DyXMLNode* rootNode() const;
    // The number of ancestors.
    qsizetype level() const;

    // Inserting gives each inserted node this node as parent.
    void insertChildren(const DyXMLNodeList& nodes, qsizetype index);
    void insertChild(const DyXMLNodeRef& node, qsizetype index);
    // Before the child equal to `before`; appended when there is none.
    void insert(const DyXMLNodeRef& node, const platform::Object* before);
    template <class T> void insert(const DyXMLNodeRef& node, const std::shared_ptr<T>& before) { insert(node, static_cast<const platform::Object*>(before.get())); }
    // Raises "DOMException" when either node is missing or the old one is no child.
    void replaceChild(const platform::Object* oldChild, const DyXMLNodeRef& newChild);
    template <class T> void replaceChild(const std::shared_ptr<T>& oldChild, const DyXMLNodeRef& newChild) { replaceChild(static_cast<const platform::Object*>(oldChild.get()), newChild); }
    // Removes every child equal to the node. Removed nodes keep their parent field.
    void removeChild(const platform::Object* node);
    template <class T> void removeChild(const std::shared_ptr<T>& node) { removeChild(static_cast<const platform::Object*>(node.get())); }
    // Removes the node wherever it stands among the children, found by
    // identity alone: only the list's pointers are compared, no child is
    // asked (removeChild asks every child, which visits each of them).
    // Removed nodes keep their parent field.
    void removeChildIdenticalTo(const DyXMLNode* node);
    virtual void appendChild(const DyXMLNodeRef& node);
    // For a parse, which collects an element's children while the element
    // is open and lists them all at once, in a list of their exact size:
    // listAhead makes the node this node's child (its parent field and
    // owner, as appendChild sets them) while the caller holds it, and
    // appendCollectedChildren then appends the nodes so made, in their
    // order, and empties `collected` (which keeps its room, to collect
    // again). Until then the node is not among the children.
    // (In line with DyXMLBranchNode, which it needs.)
    inline void listAhead(DyXMLNode& node);
    void appendCollectedChildren(std::vector<DyXMLNodeRef>& collected);
    // Moves every child of the donor to the end of this node's list, in
    // their order, counted as that many appends: a document parsed in parts
    // joins them so. A child the donor lists becomes listed here, and its
    // descendants, listed under it, answer this node's owner, as one parse
    // of the whole would have made them; any other child is listed here as
    // insertChildren lists it.
    void appendChildrenTakenFrom(DyXMLNode& donor);
    void addChildNodes(const DyXMLNodeList& nodes);
    bool hasChildNodes() const;
    // Counts the changes of the child list made through the members above, so
    // that an index over the children can tell whether it is still in step.
    // (Thirty-two bits: an index would have to miss exactly 2^32 changes to
    // be fooled.) A node that never had a list answers none.
    quint64 childListChanges() const;

    // A new node of the same class with the same name, text, attributes and
    // (the same) children; no parent, no owner.
    virtual DyXMLNodeRef copy() const;
    // Without deep the copy has no children.
    DyXMLNodeRef cloneNode(bool deep) const;

    QString childDescription() const;
    QString description() const override;
    // Appends the description to out (the writer builds one text, no temporaries).
    virtual void appendDescription(QString& out) const;

    // Kinds, asked on every validation (cheaper than a cast).
    virtual bool isElementNode() const { return false; }
    virtual bool isTextNode() const { return false; }
    // The document type and its declarations. Their content models lead back
    // to themselves (an element may contain itself), so no walk over a
    // document's content goes below one.
    virtual bool isDeclarationNode() const { return false; }

    // --- DyXMLAttributeExtensions
    std::optional<DyXMLAttributeValue> attributeForName(const QString& name) const;
    std::optional<DyXMLAttributeValue> attributeNodeForName(const QString& name) const { return attributeForName(name); }
    // An attribute node's text or a stored text; nothing otherwise.
    QString attributeValueForName(const QString& name) const;
    void setStringValueForAttributeWithName(const QString& value, const QString& name);
    // Key-value access to a node reads and writes its attributes.
    virtual QVariant valueForKey(const QString& key) const;
    // Stores the value's text; an invalid value stores the attribute without text.
    virtual void takeValue(const QVariant& value, const QString& key);
    void removeAttributeValueWithName(const QString& name);
    void setAttributeNode(const std::shared_ptr<DyXMLAttribute>& attribute);
    void removeAttributeNode(const std::shared_ptr<DyXMLAttribute>& attribute);

    // --- DyXMLTextElementExtensions
    bool hasOnlyOneTextChild() const;
    QString stringValueByCompactingFirstTextChild() const;
    QString xmlStringByCompactingFirstTextChild() const;

    // --- DyXMLNodeSearch
    DyXMLNodeRef childMatching(const QString& name) const;
    std::optional<DyXMLNodeList> childsMatching(const QString& name) const;
    // The first child whose attribute `attributeName` has the text `value`;
    // with deep, a child that does not match is searched before its next sibling.
    DyXMLNodeRef childMatchingAttribute(const QString& value, const QString& attributeName, bool deep = false) const;

    // Visits the descendants depth first, a node before its descendants,
    // without recursion (trees may be very deep). The visitor answers
    // whether to go below the visited node, pass it by, or stop. The walk
    // never goes below a declaration node.
    enum class Walk { Descend, Skip, Stop };
    template <class Visitor> static void forEachDescendant(const DyXMLNode& node, Visitor visit);

protected:
    // For the kinds whose content is their text (text, comments): the text
    // is kept in place and a name, if one is ever given, aside.
    struct TextInPlace {};
    explicit DyXMLNode(TextInPlace, const QString& text = QString()) : m_inPlace(text, kTextInPlace) {}
    DyXMLNode(TextInPlace, QString&& text) : m_inPlace(std::move(text), kTextInPlace) {}

    // The children and attributes. The kinds that hold them (elements, the
    // document type and its declarations: DyXMLBranchNode) keep them in
    // place; every other node, text above all, keeps them in a table aside,
    // made only when it is given any (twenty-four bytes less a text node).
    struct Content {
        DyXMLNodeList childNodes;
        DyXMLAttributes attributes;
        quint32 childListChanges = 0;
    };
    struct ContentInPlace {};
    explicit DyXMLNode(ContentInPlace, const QString& name = QString()) : m_inPlace(name, kContentInPlace) {}
    // Nothing for a node whose content was never made. (Inline with
    // DyXMLBranchNode, which it needs.)
    inline const Content* contentIfAny() const;
    inline Content* contentIfAny();
    // Made when first asked for.
    Content& content();
    // Releases the children of a node that goes, without recursion.
    void releaseChildren(DyXMLNodeList& children);
    // The name and text as stored, whatever name() and stringValue() of a
    // subclass make of them.
    QString storedName() const { return has(kTextInPlace) ? otherText() : m_inPlace.toString(); }
    QString storedText() const { return has(kTextInPlace) ? m_inPlace.toString() : otherText(); }

    // A new, empty node of this node's class (for copy).
    virtual DyXMLNodeRef newInstance() const;
    // Raises "DOMException" when generic descriptions nest too deep.
    class DescriptionDepthGuard {
    public:
        DescriptionDepthGuard();
        ~DescriptionDepthGuard();
    };

private:
    // The parent field, which also leads to the owner document. While the
    // node stands in its parent's list it holds the parent itself, which
    // clears the field as it goes, and the node's owner is its parent's
    // (eight bytes and no counted reference a node, for the nodes of a
    // parsed tree; owners are found in as many steps as the node is deep). A
    // node that may stand outside its parent's list (removed, replaced, given
    // a parent by setParentNode), or was given an owner of its own, holds a
    // record of both instead, tagged by the low bit: a kept reference to the
    // parent that answers nothing once the parent is gone, and the owner's
    // link. Atomic only so that the shared document type, whose field other
    // documents' threads read as their containers go, is read and written
    // whole.
    struct Detached;
    static constexpr std::uintptr_t kDetached = 1;
    void setListedParent(DyXMLNode* parent);
    void setDetached(DyXMLNode* parent, DyXMLOwnerLink owner);
    // The owner's link, as the field leads to it (nothing for no owner).
    const DyXMLOwnerLink* ownerLinkInField() const;
    DyXMLOwnerLink ownerLink() const;
    // The removed node keeps its parent field, as a kept reference, and its owner.
    void keepParentOnRemoval(const DyXMLNodeRef& removed);
    // Called for each listed node of a node that goes: the field is cleared
    // where it names that node and someone else keeps the child, which keeps
    // the owner it had (`owner`, the going node's).
    static void forgetGoingParent(const DyXMLNodeRef& child, const DyXMLNode* going, const DyXMLOwnerLink& owner);
    void resetParent();
    // Makes this node a listed child of the parent: parent field and owner.
    void listUnder(DyXMLNode* parent);
    // A node's owner changes alone, not its descendants': before it changes
    // to `next`, the listed children are given the owner they had as their own.
    void keepChildrenOwners(const DyXMLOwnerLink& next);
    bool hasStoredChildren() const;

    // The name and the text. An element has a name and no text, a text node
    // a text and no name: the one of the node's kind is kept in place, the
    // other, for the few nodes given both, in a table aside, keyed by the
    // node and left when it goes (a flag, not a field, in every node).
    QString otherText() const;
    void setOtherText(const QString& text);
    void forgetOtherText();
    // The in-place text also holds the node's flags.
    DyXMLPackedString m_inPlace;
    enum Flag : unsigned { kTextInPlace = 1, kHasOtherText = 2, kContentInPlace = 4, kHasContentAside = 8 };
    static_assert(kHasContentAside < (1u << DyXMLPackedString::kSpareBits));
    bool has(Flag flag) const { return m_inPlace.spareBits() & flag; }
    void set(Flag flag, bool on) { m_inPlace.setSpareBits(on ? m_inPlace.spareBits() | flag : m_inPlace.spareBits() & ~flag); }
    void countChildListChange();
    const Content* contentAside() const;

    std::atomic<std::uintptr_t> m_parent = 0;
};

template <class T> std::shared_ptr<T> DyXMLNode::nodeWithName(const QString& name)
{
    auto n = DyXMLNodePool::make<T>();
    n->setName(name);
    return n;
}

template <class T> std::shared_ptr<T> DyXMLNode::nodeWithName(const QString& name, const QString& stringValue)
{
    auto n = DyXMLNodePool::make<T>();
    n->setName(name);
    n->setStringValue(stringValue);
    return n;
}

template <class T> std::shared_ptr<T> DyXMLNode::nodeWithStringValue(const QString& stringValue)
{
    auto n = DyXMLNodePool::make<T>();
    n->setStringValue(stringValue);
    return n;
}

template <class T> std::shared_ptr<T> DyXMLNode::nodeWithOwnerDocument(DyXMLDocument* document)
{
    auto n = DyXMLNodePool::make<T>();
    n->setOwnerDocument(document);
    return n;
}

template <class Visitor> void DyXMLNode::forEachDescendant(const DyXMLNode& node, Visitor visit)
{
    std::vector<std::pair<const DyXMLNodeList*, size_t>> stack{{&node.childNodes(), 0}};
    while (!stack.empty()) {
        auto& [list, next] = stack.back();
        if (next == list->size()) {
            stack.pop_back();
            continue;
        }
        const DyXMLNodeRef& child = (*list)[next++];
        if (!child)
            continue;
        const Walk walk = visit(child);
        if (walk == Walk::Stop)
            return;
        if (walk == Walk::Descend && !child->isDeclarationNode() && child->hasChildNodes())
            stack.emplace_back(&child->childNodes(), 0);
    }
}

// The text of an attribute value: a stored text, or an attribute node's text.
QString dyXMLAttributeText(const DyXMLAttributeValue& value);
