#include "DyDOMModel/DyXMLNode.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyXMLParser/StringDyXMLExtensions.h"
#include "platform/core/Assertion.h"
#include "platform/core/Exception.h"

#include <algorithm>

namespace {

// Generic (debugging) descriptions recurse through the children; deeper trees
// than this are refused with an exception instead of overflowing the stack.
// Elements and documents are written without recursion and are not limited.
constexpr int kMaxDescriptionDepth = 1024;
thread_local int t_descriptionDepth = 0;

QString describe(const platform::Object* object)
{
    return object ? object->description() : QStringLiteral("(null)");
}

} // namespace

DyXMLNode::DescriptionDepthGuard::DescriptionDepthGuard()
{
    if (t_descriptionDepth >= kMaxDescriptionDepth)
        platform::raise(QStringLiteral("DOMException"), QStringLiteral("node tree too deep to describe"));
    ++t_descriptionDepth;
}

DyXMLNode::DescriptionDepthGuard::~DescriptionDepthGuard() { --t_descriptionDepth; }

DyXMLNode::DyXMLNode() = default;

// Children are released without recursion, so that a deeply nested tree
// (a hostile file may nest 100,000 levels) does not overflow the stack:
// every child that dies with this node hands its own children to the list.
DyXMLNode::~DyXMLNode()
{
    if (m_childNodes.empty())
        return;
    DyXMLNodeList pending = std::move(m_childNodes);
    while (!pending.empty()) {
        DyXMLNodeRef node = std::move(pending.back());
        pending.pop_back();
        if (node && node.use_count() == 1 && !node->m_childNodes.empty()) {
            for (DyXMLNodeRef& child : node->m_childNodes)
                pending.push_back(std::move(child));
            node->m_childNodes.clear();
        }
    }
}

QString DyXMLNode::className() const { return QStringLiteral("DyXMLNode"); }
QString DyXMLNode::classType() { return QStringLiteral("#genericNode"); }
QString DyXMLNode::type() const { return classType(); }

bool DyXMLNode::isEqual(const platform::Object* other) const { return other == this; }

DyXMLNodeRef DyXMLNode::newInstance() const { return std::make_shared<DyXMLNode>(); }

QString DyXMLNode::name() const { return m_tagName; }
void DyXMLNode::setName(const QString& name) { m_tagName = name; }
QString DyXMLNode::stringValue() const { return m_stringValue; }
void DyXMLNode::setStringValue(const QString& value) { m_stringValue = value; }

DyXMLDocument* DyXMLNode::ownerDocument() const { return m_owner.document(); }

void DyXMLNode::setOwnerDocument(DyXMLDocument* document)
{
    m_owner = document ? document->ownerLink() : DyXMLOwnerLink();
}

DyXMLNode* DyXMLNode::parentNode() const { return m_parentRef.expired() ? nullptr : m_parent; }

void DyXMLNode::setParentNode(DyXMLNode* parent)
{
    m_parent = parent;
    m_parentRef = parent ? parent->weak_from_this() : std::weak_ptr<platform::Object>();
    // The parent's reference to its document is the one this node needs:
    // copied, not made again from the document.
    m_owner = parent ? parent->m_owner : DyXMLOwnerLink();
}

const DyXMLNodeList& DyXMLNode::childNodes() const { return m_childNodes; }
void DyXMLNode::setChildNodes(const DyXMLNodeList& children)
{
    m_childNodes = children;
    ++m_childListChanges;
}
qsizetype DyXMLNode::numberOfChildren() const { return qsizetype(childNodes().size()); }
DyXMLNodeList DyXMLNode::childEnumerator() const { return childNodes(); }

qsizetype DyXMLNode::indexOfChild(const platform::Object* node) const
{
    const DyXMLNodeList& children = childNodes();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] && children[i]->isEqual(node))
            return qsizetype(i);
    return NotFound;
}

qsizetype DyXMLNode::indexOfChildIdenticalTo(const platform::Object* node) const
{
    const DyXMLNodeList& children = childNodes();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == node)
            return qsizetype(i);
    return NotFound;
}

DyXMLNodeRef DyXMLNode::firstChild() const
{
    const DyXMLNodeList& children = childNodes();
    return children.empty() ? nullptr : children.front();
}

DyXMLNodeRef DyXMLNode::lastChild() const
{
    const DyXMLNodeList& children = childNodes();
    return children.empty() ? nullptr : children.back();
}

DyXMLNodeRef DyXMLNode::previousSibling() const
{
    const DyXMLNode* parent = parentNode();
    if (!parent)
        return nullptr;
    const qsizetype i = parent->indexOfChild(this);
    return i == NotFound || i == 0 ? nullptr : parent->childNodes()[size_t(i - 1)];
}

DyXMLNodeRef DyXMLNode::nextSibling() const
{
    const DyXMLNode* parent = parentNode();
    if (!parent)
        return nullptr;
    const qsizetype i = parent->indexOfChild(this);
    if (i == NotFound || i + 1 >= parent->numberOfChildren())
        return nullptr;
    return parent->childNodes()[size_t(i + 1)];
}

bool DyXMLNode::isDescendantOfNode(const DyXMLNode* node) const
{
    if (!node)
        return false;
    for (const DyXMLNode* n = this; n; n = n->parentNode())
        if (n == node)
            return true;
    return false;
}

bool DyXMLNode::isDescendantOfNodeInArray(const DyXMLNodeList& nodes) const
{
    for (const DyXMLNodeRef& n : nodes)
        if (isDescendantOfNode(n.get()))
            return true;
    return false;
}

void DyXMLNode::setAttributes(DyXMLAttributes attributes) { m_attributes = std::move(attributes); }

DyXMLNode* DyXMLNode::rootNode() const
{
    DyXMLNode* top = nullptr;
    for (DyXMLNode* n = parentNode(); n; n = n->parentNode())
        top = n;
    return top;
}

qsizetype DyXMLNode::level() const
{
    qsizetype count = 0;
    for (const DyXMLNode* n = parentNode(); n; n = n->parentNode())
        ++count;
    return count;
}

void DyXMLNode::insertChildren(const DyXMLNodeList& nodes, qsizetype index)
{
    DY_ASSERT(index >= 0 && index <= qsizetype(m_childNodes.size()),
              QStringLiteral("index %1 beyond the %2 children of %3").arg(index).arg(m_childNodes.size()).arg(m_tagName));
    m_childNodes.insert(m_childNodes.begin() + index, nodes.begin(), nodes.end());
    ++m_childListChanges;
    for (const DyXMLNodeRef& n : nodes)
        if (n)
            n->setParentNode(this);
}

void DyXMLNode::insertChild(const DyXMLNodeRef& node, qsizetype index) { insertChildren(DyXMLNodeList{node}, index); }

void DyXMLNode::insert(const DyXMLNodeRef& node, const platform::Object* before)
{
    const qsizetype i = before ? indexOfChild(before) : NotFound;
    if (i == NotFound)
        appendChild(node);
    else
        insertChild(node, i);
}

void DyXMLNode::replaceChild(const platform::Object* oldChild, const DyXMLNodeRef& newChild)
{
    const qsizetype i = oldChild && newChild ? indexOfChild(oldChild) : NotFound;
    if (i == NotFound)
        platform::raise(QStringLiteral("DOMException"),
                        QStringLiteral("can't replace %1 with %2").arg(describe(oldChild), describe(newChild.get())));
    // Keep the old child alive until the list is consistent again.
    DyXMLNodeRef old = std::exchange(m_childNodes[size_t(i)], newChild);
    ++m_childListChanges;
    newChild->setParentNode(this);
}

void DyXMLNode::removeChild(const platform::Object* node)
{
    // The argument may be (a reference to) one of the children: compare
    // against the pointer only, and let the removed nodes go after the list
    // is consistent again.
    DyXMLNodeList removed;
    auto keep = m_childNodes.begin();
    for (auto it = m_childNodes.begin(); it != m_childNodes.end(); ++it) {
        if (*it && (*it)->isEqual(node))
            removed.push_back(std::move(*it));
        else if (keep != it)
            *keep++ = std::move(*it);
        else
            ++keep;
    }
    m_childNodes.erase(keep, m_childNodes.end());
    ++m_childListChanges;
}

void DyXMLNode::removeChildIdenticalTo(const DyXMLNode* node)
{
    if (!node)
        return;
    // As in removeChild, the removed nodes go after the list is consistent.
    DyXMLNodeList removed;
    auto keep = m_childNodes.begin();
    for (auto it = m_childNodes.begin(); it != m_childNodes.end(); ++it) {
        if (it->get() == node)
            removed.push_back(std::move(*it));
        else if (keep != it)
            *keep++ = std::move(*it);
        else
            ++keep;
    }
    m_childNodes.erase(keep, m_childNodes.end());
    ++m_childListChanges;
}

void DyXMLNode::appendChild(const DyXMLNodeRef& node)
{
    if (!node)
        return;
    m_childNodes.push_back(node);
    ++m_childListChanges;
    node->setParentNode(this);
}

void DyXMLNode::addChildNodes(const DyXMLNodeList& nodes)
{
    m_childNodes.reserve(m_childNodes.size() + nodes.size());
    for (const DyXMLNodeRef& n : nodes)
        appendChild(n);
}

bool DyXMLNode::hasChildNodes() const { return !childNodes().empty(); }

DyXMLNodeRef DyXMLNode::copy() const
{
    DyXMLNodeRef n = newInstance();
    n->m_tagName = m_tagName;
    n->m_stringValue = m_stringValue;
    n->m_attributes = m_attributes;
    n->m_childNodes = childNodes();
    return n;
}

DyXMLNodeRef DyXMLNode::cloneNode(bool deep) const
{
    DyXMLNodeRef n = copy();
    if (!deep)
        n->setChildNodes({});
    return n;
}

QString DyXMLNode::childDescription() const
{
    QString out;
    for (const DyXMLNodeRef& child : childNodes())
        if (child)
            child->appendDescription(out);
    return out;
}

QString DyXMLNode::description() const
{
    QString out = QStringLiteral("%1 \"%2\"; stringValue=\"%3\"").arg(type(), name(), stringValue());
    if (hasChildNodes()) {
        DescriptionDepthGuard guard;
        out += QStringLiteral("; childs(\n");
        out += childDescription();
        out += QStringLiteral(")\n");
    }
    return out;
}

void DyXMLNode::appendDescription(QString& out) const { out += description(); }

// ================= DyXMLTextElementExtensions

bool DyXMLNode::hasOnlyOneTextChild() const
{
    const DyXMLNodeList& children = childNodes();
    return children.size() == 1 && children.front() && children.front()->isTextNode();
}

QString DyXMLNode::stringValueByCompactingFirstTextChild() const
{
    return hasOnlyOneTextChild() ? childNodes().front()->description() : description();
}

QString DyXMLNode::xmlStringByCompactingFirstTextChild() const
{
    return StringDyXMLExtensions::insertEntities(stringValueByCompactingFirstTextChild());
}
