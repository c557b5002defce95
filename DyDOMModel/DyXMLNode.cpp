#include "DyDOMModel/DyXMLNode.h"

#include "DyDOMModel/DyXMLBranchNode.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyXMLText.h"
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

// What nodes keep aside, keyed by node: the other texts (see
// DyXMLNode::otherText) and the content of the kinds that do not keep it in
// place. Nodes may go on any thread, and at exit after every static: the
// table is guarded and never destroyed. Its entries are nodes of their own,
// so a reference to one stays good while others come and go.
template <class Value> struct Aside {
    std::mutex lock;
    std::unordered_map<const DyXMLNode*, Value> values;

    static Aside& table()
    {
        static auto* table = new Aside;
        return *table;
    }
};

} // namespace

DyXMLNode::DescriptionDepthGuard::DescriptionDepthGuard()
{
    if (t_descriptionDepth >= kMaxDescriptionDepth)
        platform::raise(QStringLiteral("DOMException"), QStringLiteral("node tree too deep to describe"));
    ++t_descriptionDepth;
}

DyXMLNode::DescriptionDepthGuard::~DescriptionDepthGuard() { --t_descriptionDepth; }

// The parent field of a node outside its parent's list or with an owner of
// its own: a reference that expires with the parent, and the owner.
struct DyXMLNode::Detached {
    std::weak_ptr<const platform::Object> ref;
    DyXMLNode* parent;
    DyXMLOwnerLink owner;
};

DyXMLNode::~DyXMLNode()
{
    // Nodes of a parsed tree keep nothing aside and stand in their parent's
    // list: they go after one test, and the rest is kept out of line so
    // that it costs them no saved registers either.
    const auto releaseAside = [this]() __attribute__((noinline, cold)) {
        if (has(kHasContentAside)) {
            // Taken out of the table first: the children's own releases use it.
            auto& aside = Aside<Content>::table();
            Content content;
            {
                std::lock_guard guard(aside.lock);
                auto entry = aside.values.find(this);
                content = std::move(entry->second);
                aside.values.erase(entry);
            }
            set(kHasContentAside, false);
            releaseChildren(content.childNodes); // while the field still leads to the owner
        }
        if (has(kHasOtherText))
            forgetOtherText();
        // Only a record is freed; a plain parent field goes with the node.
        if (m_parent.load(std::memory_order_relaxed) & kDetached)
            resetParent();
    };
    if ((m_inPlace.spareBits() & (kHasContentAside | kHasOtherText)) || (m_parent.load(std::memory_order_relaxed) & kDetached))
        releaseAside();
}

// How far ahead of the node being let go releasing reads (bytes): near
// enough to be reached before it is evicted again, far enough to arrive in
// time.
constexpr std::size_t kReleaseReadAhead = 8192;

// The last child of the list goes. The nodes of a parsed tree, elements and
// texts held by their list alone, go directly (see DyXMLNodePool::releaseSole).
static void releaseLast(DyXMLNodeList& list)
{
    DyXMLNodePool::releaseSole<DyXMLText, DyXMLElement>(list.back());
    list.pop_back();
}

// Children are released without recursion, so that a deeply nested tree
// (a hostile file may nest 100,000 levels) does not overflow the stack:
// a child that goes and has children of its own stays in its place, at the
// end of its list, while its own list is released, and goes once that list
// is through.
//
// Each list is released from its end, one child at a time, so that a list
// is empty when it is through and no second pass clears it. A child held
// only by the list goes with it, parent field and all, so it needs no
// clearing; one kept elsewhere forgets its parent. The going nodes above
// stay until their lists are through, so that the field of a child kept
// elsewhere still leads, climbing, to the owner it keeps.
void DyXMLNode::releaseChildren(DyXMLNodeList& children)
{
    // The lists part way through, below the one under way: the last child
    // of each holds the list above it.
    std::vector<DyXMLNodeList*> stack;
    DyXMLNodeList* list = &children;
    for (;;) {
        while (!list->empty()) {
            DyXMLNodeRef& slot = list->back();
            if (DyXMLNode* child = slot.get()) {
                // The nodes of a parsed tree lie in their slabs in the
                // order they were read, with their attribute blocks and
                // lists, so this walk meets them at falling addresses:
                // reading well ahead has them at hand when they are
                // reached. Two lines a node: an element with its
                // attributes and list takes about two lines of slab. (A
                // hint only, never a fault, wherever the nodes lie.)
                const char* ahead = reinterpret_cast<const char*>(child) - kReleaseReadAhead;
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead - 64);
                if (slot.use_count() > 1) {
                    const DyXMLNode* parent = stack.empty() ? this : stack.back()->back().get();
                    if (child->m_parent.load(std::memory_order_relaxed) == reinterpret_cast<std::uintptr_t>(parent))
                        forgetGoingParent(slot, parent, parent->ownerLink());
                } else if (Content* content = child->has(kContentInPlace) || child->has(kHasContentAside) ? child->contentIfAny() : nullptr;
                           content && !content->childNodes.empty()) {
                    // A text, half the nodes, has no content, as its flags tell without a call.
                    stack.push_back(list);
                    list = &content->childNodes;
                    continue;
                }
            }
            releaseLast(*list);
        }
        if (stack.empty())
            return;
        // The node whose list is through goes here, its list empty.
        list = stack.back();
        stack.pop_back();
        releaseLast(*list);
    }
}

const DyXMLNode::Content* DyXMLNode::contentAside() const
{
    if (!has(kHasContentAside))
        return nullptr;
    auto& aside = Aside<Content>::table();
    std::lock_guard guard(aside.lock);
    return &aside.values.at(this);
}

DyXMLNode::Content& DyXMLNode::content()
{
    if (Content* content = contentIfAny())
        return *content;
    auto& aside = Aside<Content>::table();
    std::lock_guard guard(aside.lock);
    set(kHasContentAside, true);
    return aside.values[this];
}

void DyXMLNode::resetParent()
{
    const std::uintptr_t bits = m_parent.load(std::memory_order_relaxed);
    if (bits & kDetached)
        delete reinterpret_cast<Detached*>(bits & ~kDetached);
    m_parent.store(0, std::memory_order_relaxed);
}

void DyXMLNode::setListedParent(DyXMLNode* parent)
{
    resetParent();
    m_parent.store(reinterpret_cast<std::uintptr_t>(parent), std::memory_order_relaxed);
}

// Nothing to record for a node without parent or owner.
void DyXMLNode::setDetached(DyXMLNode* parent, DyXMLOwnerLink owner)
{
    resetParent();
    if (parent || owner)
        m_parent.store(reinterpret_cast<std::uintptr_t>(new Detached{parent ? parent->weak_from_this() : std::weak_ptr<const platform::Object>(),
                                                                     parent, std::move(owner)})
                           | kDetached,
                       std::memory_order_relaxed);
}

const DyXMLOwnerLink* DyXMLNode::ownerLinkInField() const
{
    for (const DyXMLNode* n = this;;) {
        const std::uintptr_t bits = n->m_parent.load(std::memory_order_relaxed);
        if (bits & kDetached)
            return &reinterpret_cast<const Detached*>(bits & ~kDetached)->owner;
        if (!bits)
            return nullptr;
        n = reinterpret_cast<const DyXMLNode*>(bits);
    }
}

DyXMLOwnerLink DyXMLNode::ownerLink() const
{
    const DyXMLOwnerLink* link = ownerLinkInField();
    return link ? *link : DyXMLOwnerLink();
}

// A removed node that nobody else holds goes at once: nothing to keep.
void DyXMLNode::keepParentOnRemoval(const DyXMLNodeRef& removed)
{
    if (removed && removed.use_count() > 1
        && removed->m_parent.load(std::memory_order_relaxed) == reinterpret_cast<std::uintptr_t>(this))
        removed->setDetached(this, ownerLink());
}

void DyXMLNode::forgetGoingParent(const DyXMLNodeRef& child, const DyXMLNode* going, const DyXMLOwnerLink& owner)
{
    // A child that goes too needs no clearing.
    if (child && child.use_count() > 1 && child->m_parent.load(std::memory_order_relaxed) == reinterpret_cast<std::uintptr_t>(going))
        child->setDetached(nullptr, owner);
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
    if (has(kTextInPlace))
        setOtherText(name);
    else
        m_inPlace.assign(name);
}

void DyXMLNode::setStringValue(const QString& value)
{
    if (has(kTextInPlace))
        m_inPlace.assign(value);
    else
        setOtherText(value);
}

QString DyXMLNode::otherText() const
{
    if (!has(kHasOtherText))
        return QString();
    auto& aside = Aside<QString>::table();
    std::lock_guard guard(aside.lock);
    return aside.values.at(this);
}

// A null text stays absent; an empty one is kept, as it reads back empty, not null.
void DyXMLNode::setOtherText(const QString& text)
{
    if (!has(kHasOtherText) && text.isNull())
        return;
    auto& aside = Aside<QString>::table();
    std::lock_guard guard(aside.lock);
    aside.values[this] = text;
    set(kHasOtherText, true);
}

void DyXMLNode::forgetOtherText()
{
    if (!has(kHasOtherText))
        return;
    auto& aside = Aside<QString>::table();
    std::lock_guard guard(aside.lock);
    aside.values.erase(this);
    set(kHasOtherText, false);
}

DyXMLDocument* DyXMLNode::ownerDocument() const
{
    const DyXMLOwnerLink* link = ownerLinkInField();
    return link ? link->document() : nullptr;
}

// A listed node given the owner its parent leads to stays listed; given
// another, it keeps its parent as a kept reference beside the owner.
void DyXMLNode::setOwnerDocument(DyXMLDocument* document)
{
    DyXMLOwnerLink owner = document ? document->ownerLink() : DyXMLOwnerLink();
    const std::uintptr_t bits = m_parent.load(std::memory_order_relaxed);
    if (bits & kDetached) {
        if (hasStoredChildren())
            keepChildrenOwners(owner);
        reinterpret_cast<Detached*>(bits & ~kDetached)->owner = std::move(owner);
        return;
    }
    auto* parent = reinterpret_cast<DyXMLNode*>(bits);
    if (parent && owner.isSameLink(parent->ownerLink()))
        return;
    if (hasStoredChildren())
        keepChildrenOwners(owner);
    setDetached(parent, std::move(owner));
}

DyXMLNode* DyXMLNode::parentNode() const
{
    const std::uintptr_t bits = m_parent.load(std::memory_order_relaxed);
    if (!(bits & kDetached))
        return reinterpret_cast<DyXMLNode*>(bits);
    const auto* detached = reinterpret_cast<const Detached*>(bits & ~kDetached);
    return !detached->parent || detached->ref.expired() ? nullptr : detached->parent;
}

// The caller may give a parent that does not list this node: a kept
// reference, and the parent's owner.
void DyXMLNode::setParentNode(DyXMLNode* parent)
{
    DyXMLOwnerLink owner = parent ? parent->ownerLink() : DyXMLOwnerLink();
    if (hasStoredChildren())
        keepChildrenOwners(owner);
    setDetached(parent, std::move(owner));
}

void DyXMLNode::listUnder(DyXMLNode* parent)
{
    if (hasStoredChildren())
        keepChildrenOwners(parent->ownerLink());
    setListedParent(parent);
}

bool DyXMLNode::hasStoredChildren() const
{
    const Content* content = contentIfAny();
    return content && !content->childNodes.empty();
}

void DyXMLNode::keepChildrenOwners(const DyXMLOwnerLink& next)
{
    const DyXMLOwnerLink owner = ownerLink();
    if (owner.isSameLink(next))
        return;
    for (const DyXMLNodeRef& child : contentIfAny()->childNodes)
        if (child && child->m_parent.load(std::memory_order_relaxed) == reinterpret_cast<std::uintptr_t>(this))
            child->setDetached(this, owner);
}

quint64 DyXMLNode::childListChanges() const
{
    const Content* content = contentIfAny();
    return content ? content->childListChanges : 0;
}

// A node without a list has nothing to count: no list was changed.
void DyXMLNode::countChildListChange()
{
    if (Content* content = contentIfAny())
        ++content->childListChanges;
}

const DyXMLNodeList& DyXMLNode::childNodes() const
{
    static const DyXMLNodeList none;
    const Content* content = contentIfAny();
    return content ? content->childNodes : none;
}

void DyXMLNode::setChildNodes(const DyXMLNodeList& children)
{
    // No list is made aside just to hold none.
    if (Content* content = children.empty() ? contentIfAny() : &this->content()) {
        for (const DyXMLNodeRef& child : content->childNodes)
            keepParentOnRemoval(child);
        content->childNodes = children;
    }
    countChildListChange();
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

const DyXMLAttributes& DyXMLNode::attributes() const
{
    static const DyXMLAttributes none;
    const Content* content = contentIfAny();
    return content ? content->attributes : none;
}

void DyXMLNode::setAttributes(DyXMLAttributes attributes)
{
    if (Content* content = attributes.isEmpty() ? contentIfAny() : &this->content())
        content->attributes = std::move(attributes);
}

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
    DyXMLNodeList& children = content().childNodes;
    DY_ASSERT(index >= 0 && index <= qsizetype(children.size()),
              QStringLiteral("index %1 beyond the %2 children of %3").arg(index).arg(children.size()).arg(storedName()));
    children.insert(children.begin() + index, nodes.begin(), nodes.end());
    countChildListChange();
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
    DyXMLNodeRef old = std::exchange(content().childNodes[size_t(i)], newChild);
    countChildListChange();
    keepParentOnRemoval(old);
    newChild->listUnder(this);
}

void DyXMLNode::removeChild(const platform::Object* node)
{
    // The argument may be (a reference to) one of the children: compare
    // against the pointer only, and let the removed nodes go after the list
    // is consistent again.
    DyXMLNodeList removed;
    DyXMLNodeList& children = content().childNodes;
    auto keep = children.begin();
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (*it && (*it)->isEqual(node))
            removed.push_back(std::move(*it));
        else if (keep != it)
            *keep++ = std::move(*it);
        else
            ++keep;
    }
    children.erase(keep, children.end());
    countChildListChange();
    for (const DyXMLNodeRef& n : removed)
        keepParentOnRemoval(n);
}

void DyXMLNode::removeChildIdenticalTo(const DyXMLNode* node)
{
    if (!node)
        return;
    // As in removeChild, the removed nodes go after the list is consistent.
    DyXMLNodeList removed;
    DyXMLNodeList& children = content().childNodes;
    auto keep = children.begin();
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->get() == node)
            removed.push_back(std::move(*it));
        else if (keep != it)
            *keep++ = std::move(*it);
        else
            ++keep;
    }
    children.erase(keep, children.end());
    countChildListChange();
    for (const DyXMLNodeRef& n : removed)
        keepParentOnRemoval(n);
}

// Lists grow 1, 3, 6, then double: most nodes hold one to four children,
// and three fill the heap's next block size after one where two and four
// leave room over, so most lists are allocated once or twice.
void DyXMLNode::appendChild(const DyXMLNodeRef& node)
{
    if (!node)
        return;
    // An element, nearly every parent, holds its list in place.
    Content& content = has(kContentInPlace) ? static_cast<DyXMLBranchNode*>(this)->m_content : this->content();
    DyXMLNodeList& children = content.childNodes;
    if (children.size() == children.capacity())
        children.reserve(children.empty() ? 1 : children.size() < 3 ? 3 : children.size() * 2);
    children.push_back(node);
    ++content.childListChanges;
    listAhead(*node);
}

// Counted as that many appends, as appendChild would count them.
void DyXMLNode::appendCollectedChildren(std::vector<DyXMLNodeRef>& collected)
{
    Content& content = has(kContentInPlace) ? static_cast<DyXMLBranchNode*>(this)->m_content : this->content();
    DyXMLNodeList& children = content.childNodes;
    const auto first = std::make_move_iterator(collected.begin());
    const auto last = std::make_move_iterator(collected.end());
    if (children.capacity() == 0) {
        // A parsed element has no list yet, and nothing to release: its list
        // is made in place, of the exact size.
        std::construct_at(&children, first, last);
    } else {
        children.reserve(children.size() + collected.size());
        children.insert(children.end(), first, last);
    }
    content.childListChanges += quint32(collected.size());
    collected.clear();
}

void DyXMLNode::appendChildrenTakenFrom(DyXMLNode& donor)
{
    Content* given = donor.contentIfAny();
    if (!given || given->childNodes.empty() || &donor == this)
        return;
    DyXMLNodeList taken = std::move(given->childNodes);
    given->childNodes = DyXMLNodeList();
    given->childListChanges += quint32(taken.size());
    Content& content = has(kContentInPlace) ? static_cast<DyXMLBranchNode*>(this)->m_content : this->content();
    DyXMLNodeList& children = content.childNodes;
    children.reserve(children.size() + taken.size());
    for (DyXMLNodeRef& child : taken) {
        if (child) {
            if (child->m_parent.load(std::memory_order_relaxed) == reinterpret_cast<std::uintptr_t>(&donor))
                child->setListedParent(this);
            else
                child->listUnder(this);
        }
        children.push_back(std::move(child));
    }
    content.childListChanges += quint32(taken.size());
}

void DyXMLNode::addChildNodes(const DyXMLNodeList& nodes)
{
    if (nodes.empty())
        return;
    DyXMLNodeList& children = content().childNodes;
    children.reserve(children.size() + nodes.size());
    for (const DyXMLNodeRef& n : nodes)
        appendChild(n);
}

bool DyXMLNode::hasChildNodes() const { return !childNodes().empty(); }

DyXMLNodeRef DyXMLNode::copy() const
{
    DyXMLNodeRef n = newInstance();
    n->setName(storedName());
    n->DyXMLNode::setStringValue(storedText());
    n->setAttributes(attributes());
    const DyXMLNodeList& children = childNodes();
    if (!children.empty())
        n->content().childNodes = children;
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
