#include "DyDOMModel/DyXMLNode.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyXMLParser/StringDyXMLExtensions.h"
#include "platform/core/Assertion.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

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

// The other texts (see DyXMLNode::otherText). Nodes may go on any thread,
// and at exit after every static: the table is guarded and never destroyed.
struct OtherTexts {
    std::mutex lock;
    std::unordered_map<const DyXMLNode*, QString> texts;
};

OtherTexts& otherTexts()
{
    static auto* table = new OtherTexts;
    return *table;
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
DyXMLNode::DyXMLNode(TextInPlace) : m_textInPlace(true) {}

// A removed node's parent field: a reference that expires with the parent.
struct DyXMLNode::KeptParent {
    std::weak_ptr<const platform::Object> ref;
    DyXMLNode* parent;
};

// Children are released without recursion, so that a deeply nested tree
// (a hostile file may nest 100,000 levels) does not overflow the stack:
// every child that dies with this node hands its whole child list to the
// stack of lists still to release, without touching its children one by one.
DyXMLNode::~DyXMLNode()
{
    forgetOtherText();
    resetParent();
    if (m_childNodes.empty())
        return;
    for (const DyXMLNodeRef& child : m_childNodes)
        forgetGoingParent(child, this);
    std::vector<DyXMLNodeList> lists;
    lists.push_back(std::move(m_childNodes));
    while (!lists.empty()) {
        DyXMLNodeList& list = lists.back();
        if (list.empty()) {
            lists.pop_back();
            continue;
        }
        DyXMLNodeRef node = std::move(list.back());
        list.pop_back();
        if (node && node.use_count() == 1 && !node->m_childNodes.empty()) {
            for (const DyXMLNodeRef& child : node->m_childNodes)
                forgetGoingParent(child, node.get());
            lists.push_back(std::move(node->m_childNodes)); // `list` is not used after this
            node->m_childNodes.clear();
        }
    }
}

void DyXMLNode::resetParent()
{
    const std::uintptr_t bits = m_parent.load(std::memory_order_relaxed);
    if (bits & kKeptParent)
        delete reinterpret_cast<KeptParent*>(bits & ~kKeptParent);
    m_parent.store(0, std::memory_order_relaxed);
}

void DyXMLNode::setListedParent(DyXMLNode* parent)
{
    resetParent();
    m_parent.store(reinterpret_cast<std::uintptr_t>(parent), std::memory_order_relaxed);
}

void DyXMLNode::setKeptParent(DyXMLNode* parent)
{
    resetParent();
    if (parent)
        m_parent.store(reinterpret_cast<std::uintptr_t>(new KeptParent{parent->weak_from_this(), parent}) | kKeptParent,
                       std::memory_order_relaxed);
}

// A removed node that nobody else holds goes at once: nothing to keep.
void DyXMLNode::keepParentOnRemoval(const DyXMLNodeRef& removed)
{
    if (removed && removed.use_count() > 1
        && removed->m_parent.load(std::memory_order_relaxed) == reinterpret_cast<std::uintptr_t>(this))
        removed->setKeptParent(this);
}

void DyXMLNode::forgetGoingParent(const DyXMLNodeRef& child, const DyXMLNode* going)
{
    // A child that goes too needs no clearing.
    if (child && child.use_count() > 1 && child->m_parent.load(std::memory_order_relaxed) == reinterpret_cast<std::uintptr_t>(going))
        child->m_parent.store(0, std::memory_order_relaxed);
}

QString DyXMLNode::className() const { return QStringLiteral("DyXMLNode"); }
QString DyXMLNode::classType() { return QStringLiteral("#genericNode"); }
QString DyXMLNode::type() const { return classType(); }

bool DyXMLNode::isEqual(const platform::Object* other) const { return other == this; }

DyXMLNodeRef DyXMLNode::newInstance() const { return std::make_shared<DyXMLNode>(); }

QString DyXMLNode::name() const { return storedName(); }
QString DyXMLNode::stringValue() const { return storedText(); }

void DyXMLNode::setName(const QString& name)
{
    if (m_textInPlace)
        setOtherText(name);
    else
        m_inPlace.assign(name);
}

void DyXMLNode::setStringValue(const QString& value)
{
    if (m_textInPlace)
        m_inPlace.assign(value);
    else
        setOtherText(value);
}

QString DyXMLNode::otherText() const
{
    if (!m_hasOtherText)
        return QString();
    OtherTexts& table = otherTexts();
    std::lock_guard guard(table.lock);
    return table.texts.at(this);
}

// A null text stays absent; an empty one is kept, as it reads back empty, not null.
void DyXMLNode::setOtherText(const QString& text)
{
    if (!m_hasOtherText && text.isNull())
        return;
    OtherTexts& table = otherTexts();
    std::lock_guard guard(table.lock);
    table.texts[this] = text;
    m_hasOtherText = true;
}

void DyXMLNode::forgetOtherText()
{
    if (!m_hasOtherText)
        return;
    OtherTexts& table = otherTexts();
    std::lock_guard guard(table.lock);
    table.texts.erase(this);
    m_hasOtherText = false;
}

DyXMLDocument* DyXMLNode::ownerDocument() const { return m_owner.document(); }

void DyXMLNode::setOwnerDocument(DyXMLDocument* document)
{
    m_owner = document ? document->ownerLink() : DyXMLOwnerLink();
}

DyXMLNode* DyXMLNode::parentNode() const
{
    const std::uintptr_t bits = m_parent.load(std::memory_order_relaxed);
    if (!(bits & kKeptParent))
        return reinterpret_cast<DyXMLNode*>(bits);
    const auto* kept = reinterpret_cast<const KeptParent*>(bits & ~kKeptParent);
    return kept->ref.expired() ? nullptr : kept->parent;
}

// The caller may give a parent that does not list this node: a kept reference.
void DyXMLNode::setParentNode(DyXMLNode* parent)
{
    setKeptParent(parent);
    adoptOwnerOf(parent);
}

void DyXMLNode::adoptOwnerOf(const DyXMLNode* parent)
{
    // The parent's reference to its document is the one this node needs:
    // copied, not made again from the document.
    if (!parent)
        m_owner = DyXMLOwnerLink();
    else if (!m_owner.isSameLink(parent->m_owner))
        m_owner = parent->m_owner;
}

void DyXMLNode::listUnder(DyXMLNode* parent)
{
    setListedParent(parent);
    adoptOwnerOf(parent);
}

const DyXMLNodeList& DyXMLNode::childNodes() const { return m_childNodes; }
void DyXMLNode::setChildNodes(const DyXMLNodeList& children)
{
    for (const DyXMLNodeRef& child : m_childNodes)
        keepParentOnRemoval(child);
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
              QStringLiteral("index %1 beyond the %2 children of %3").arg(index).arg(m_childNodes.size()).arg(storedName()));
    m_childNodes.insert(m_childNodes.begin() + index, nodes.begin(), nodes.end());
    ++m_childListChanges;
    for (const DyXMLNodeRef& n : nodes)
        if (n)
            n->listUnder(this);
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
    keepParentOnRemoval(old);
    newChild->listUnder(this);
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
    for (const DyXMLNodeRef& n : removed)
        keepParentOnRemoval(n);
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
    for (const DyXMLNodeRef& n : removed)
        keepParentOnRemoval(n);
}

void DyXMLNode::appendChild(const DyXMLNodeRef& node)
{
    if (!node)
        return;
    m_childNodes.push_back(node);
    ++m_childListChanges;
    node->listUnder(this);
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
    n->setName(storedName());
    n->DyXMLNode::setStringValue(storedText());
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
