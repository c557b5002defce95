#include "daybrook/views/EventItemNode.h"

#include "daybrook/views/EventItem.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Assertion.h"
#include "platform/core/Log.h"

#include <QStringList>
#include <algorithm>

namespace {

using NodeRef = EventItemNode::NodeRef;
using platform::Rect;

// Bounds the searches start from: no item ends at or before 0, none starts
// at or after 2^31.
constexpr double kNoEnd = 0.0;
constexpr double kNoStart = 2147483648.0;
// No place in a list.
constexpr size_t kNotThere = size_t(-1);

Rect frameOf(const EventItemNode& node)
{
    return node.eventItem() ? node.eventItem()->frame() : Rect();
}
double startOf(const EventItemNode& node)
{
    return frameOf(node).minY();
}
double endOf(const EventItemNode& node)
{
    return frameOf(node).maxY();
}

// Whether the node's parent has an item that ends at or after the end.
bool parentEndsAtOrAfter(const EventItemNode& node, double end)
{
    const EventItemNode* parent = node.livingParent();
    return parent && parent->eventItem() && endOf(*parent) >= end;
}

void setFrameColumn(EventItem* item, double x, double width)
{
    const Rect frame = item->frame();
    item->setFrame(Rect(x, frame.y(), width, frame.height()));
}

} // namespace

NodeRef EventItemNode::nodeWithItem(EventItem* item)
{
    return std::make_shared<EventItemNode>(item);
}

QString EventItemNode::description() const
{
    QString summary;
    if (m_item && m_item->event() && m_item->event()->summary())
        summary = m_item->event()->summary()->string();
    QStringList children;
    for (const NodeRef& child : m_children.value_or(NodeList()))
        children << child->Object::description();
    return QStringLiteral("%1 %2 (%3)").arg(Object::description(), summary, children.join(QStringLiteral(", ")));
}

NodeRef EventItemNode::copy()
{
    const NodeRef node = nodeWithItem(m_item);
    node->m_parent = m_parent;
    node->m_parentPointer = m_parentPointer;
    node->m_top = m_top;
    node->m_bottom = m_bottom;
    node->setChildNodes(m_children);
    return node;
}

// ---- Links

void EventItemNode::setChildNodes(const std::optional<NodeList>& nodes)
{
    m_children = nodes;
    EventItemNodeIndex::noteChanged();
    if (!m_children)
        return;
    for (const NodeRef& node : *m_children) {
        node->m_parent = self();
        node->m_parentPointer = this;
        node->m_index.reset();
    }
}

void EventItemNode::setParentNode(const NodeRef& parent)
{
    DY_ASSERT(parent.get() != this, QStringLiteral("can't set self as parent"));
    m_parent = parent;
    m_parentPointer = parent.get();
    EventItemNodeIndex::noteChanged();
    // Only a root keeps an index of its tree.
    if (parent)
        m_index.reset();
}

void EventItemNode::setTopNode(const NodeRef& node)
{
    DY_ASSERT(node.get() != this, QStringLiteral("can't set self as top node"));
    if (node == m_top.lock())
        return;
    m_top = node;
    if (node)
        node->setBottomNode(self());
}

void EventItemNode::setBottomNode(const NodeRef& node)
{
    DY_ASSERT(node.get() != this, QStringLiteral("can't set self as bottom node"));
    m_bottom = node;
}

NodeRef EventItemNode::parentItemNode()
{
    const NodeRef parent = parentNode();
    return parent ? parent : self();
}

NodeRef EventItemNode::rootNode()
{
    unsigned level = 0;
    EventItemNode* root = nullptr;
    for (EventItemNode* node = livingParent(); node; node = node->livingParent()) {
        root = node;
        ++level;
    }
    m_level = level;
    return root ? root->self() : nullptr;
}

unsigned EventItemNode::level()
{
    rootNode();
    return m_level;
}

// ---- Children

void EventItemNode::addChild(const NodeRef& node)
{
    DY_ASSERT(node.get() != this, QStringLiteral("can't add node to itself"));
    if (!m_children)
        m_children.emplace();
    const bool appended = std::find(m_children->begin(), m_children->end(), node) == m_children->end();
    if (appended)
        m_children->push_back(node);
    node->setParentNode(self());
    if (appended && !node->hasChildNodes())
        EventItemNodeIndex::noteAppended(node);
}

void EventItemNode::insertNode(const NodeRef& node, size_t index)
{
    DY_ASSERT(node.get() != this, QStringLiteral("can't add node to itself"));
    if (!m_children)
        m_children.emplace();
    m_children->insert(m_children->begin() + std::min(index, m_children->size()), node);
    node->setParentNode(self());
}

void EventItemNode::addChildNodes(const NodeList& nodes)
{
    if (!m_children)
        m_children.emplace();
    for (const NodeRef& node : nodes) {
        m_children->push_back(node);
        node->setParentNode(self());
    }
}

void EventItemNode::removeChild(const NodeRef& node)
{
    DY_ASSERT(m_children.has_value(), QStringLiteral("no childNodes to remove node"));
    const auto it = std::find(m_children->begin(), m_children->end(), node);
    if (it == m_children->end())
        return;
    node->m_parent.reset();
    node->m_parentPointer = nullptr;
    m_children->erase(it);
    EventItemNodeIndex::noteChanged();
}

void EventItemNode::moveChildsTo(const NodeRef& node)
{
    if (!m_children)
        return;
    const NodeList children = std::move(*m_children);
    m_children->clear();
    node->addChildNodes(children);
}

std::optional<size_t> EventItemNode::indexForNode(const NodeRef& node) const
{
    if (!m_children)
        return std::nullopt;
    const double start = startOf(*node);
    for (size_t i = 0; i < m_children->size(); ++i) {
        const NodeRef& child = (*m_children)[i];
        if (child != node && startOf(*child) > start)
            return i;
    }
    return std::nullopt;
}

NodeRef EventItemNode::searchNode(const EventItem* item) const
{
    if (!m_children)
        return nullptr;
    for (const NodeRef& child : *m_children) {
        if (child->m_item == item)
            return child;
        if (NodeRef found = child->searchNode(item))
            return found;
    }
    return nullptr;
}

bool EventItemNode::holdsInSubtree(const EventItemNode* node) const
{
    for (const EventItemNode* n = node; n; n = n->livingParent())
        if (n == this)
            return true;
    return false;
}

// ---- Searches

// The searches hand back the place of a node in its parent's list, so that
// no reference is taken for the nodes passed over.
namespace {

const NodeRef* topIn(const NodeRef& node, double start, double end, const std::optional<EventItemNode::NodeList>& list,
                     bool deep)
{
    if (!list)
        return nullptr;
    const NodeRef* best = nullptr;
    double bestEnd = kNoEnd;
    for (const NodeRef& candidate : *list) {
        if (candidate == node)
            continue;
        const double candidateEnd = endOf(*candidate);
        if (candidateEnd > bestEnd && candidateEnd <= start) {
            best = &candidate;
            bestEnd = candidateEnd;
        }
    }
    if (!deep)
        return best;
    for (const NodeRef& candidate : *list) {
        if (!candidate->hasChildNodes())
            continue;
        const NodeRef* deeper = topIn(node, start, end, candidate->childNodes(), true);
        if (!deeper || parentEndsAtOrAfter(**deeper, end))
            continue;
        const double deeperEnd = endOf(**deeper);
        if (best && bestEnd >= deeperEnd)
            continue;
        best = deeper;
        bestEnd = deeperEnd;
    }
    return best;
}

const NodeRef* bottomIn(const NodeRef& node, double end, const std::optional<EventItemNode::NodeList>& list, bool deep)
{
    if (!list)
        return nullptr;
    const NodeRef* best = nullptr;
    double bestStart = kNoStart;
    for (const NodeRef& candidate : *list) {
        if (candidate == node)
            continue;
        const double candidateStart = startOf(*candidate);
        if (candidateStart < bestStart && candidateStart >= end) {
            best = &candidate;
            bestStart = candidateStart;
        }
    }
    if (!deep)
        return best;
    double bestEnd = best ? endOf(**best) : 0;
    for (const NodeRef& candidate : *list) {
        if (!candidate->hasChildNodes())
            continue;
        const NodeRef* deeper = bottomIn(node, end, candidate->childNodes(), true);
        if (!deeper || parentEndsAtOrAfter(**deeper, end))
            continue;
        // A deeper node replaces the best one only when it ends as late or later.
        const double deeperEnd = endOf(**deeper);
        if (best && deeperEnd < bestEnd)
            continue;
        best = deeper;
        bestEnd = deeperEnd;
    }
    return best;
}

} // namespace

NodeRef EventItemNode::topNode(const NodeRef& node, const std::optional<NodeList>& list, bool deep)
{
    const NodeRef* found = topIn(node, startOf(*node), endOf(*node), list, deep);
    return found ? *found : nullptr;
}

NodeRef EventItemNode::bottomNode(const NodeRef& node, const std::optional<NodeList>& list, bool deep)
{
    const NodeRef* found = bottomIn(node, endOf(*node), list, deep);
    return found ? *found : nullptr;
}

NodeRef EventItemNode::bottomNode(const NodeRef& node)
{
    // Where nothing in the tree starts at or after the node's end, as when
    // items come in order of time, the root's index tells so without a walk
    // through every level.
    if (!livingParent() && hasChildNodes()) {
        EventItemNodeIndex::Round round;
        EventItemNodeIndex& index = overlapIndex();
        index.prepare(*this);
        if (!index.anyStartsAtOrAfter(endOf(*node), *this, node.get()))
            return nullptr;
    }
    return bottomNode(node, m_children, true);
}

NodeRef EventItemNode::middleNode(const NodeRef& node)
{
    const NodeRef parent = node->parentNode();
    if (!parent || !parent->m_children)
        return nullptr;
    const double end = endOf(*node);
    NodeRef best;
    double bound = kNoStart;
    for (const NodeRef& sibling : *parent->m_children) {
        if (sibling == node)
            continue;
        const double siblingEnd = endOf(*sibling);
        if (siblingEnd >= end && siblingEnd < bound) {
            best = sibling;
            bound = siblingEnd;
        }
    }
    return best;
}

NodeRef EventItemNode::leftNode()
{
    return neighbour(Side::Left);
}

NodeRef EventItemNode::rightNode()
{
    return neighbour(Side::Right);
}

namespace {
EventItemNode::SearchWatcher& searchWatcher()
{
    static EventItemNode::SearchWatcher watcher;
    return watcher;
}
} // namespace

void EventItemNode::setSearchWatcher(SearchWatcher watcher)
{
    searchWatcher() = std::move(watcher);
}

NodeRef EventItemNode::neighbour(Side side)
{
    EventItemNodeIndex::Round round;
    Path path;
    if (EventItemNode* parent = livingParent())
        path = pathTo(parent);
    else
        path = {nullptr};  // no parent: no level beside
    return neighbourIn(path, side);
}

NodeRef EventItemNode::neighbourIn(const Path& path, Side side)
{
    NodeRef found = nearestOverlapping(path, side);
    if (const SearchWatcher& watcher = searchWatcher())
        watcher(*this, side == Side::Left, found.get());
    return found;
}

EventItemNode::Path EventItemNode::pathTo(EventItemNode* node)
{
    // Brent's way of finding a circle: the hare goes up, the tortoise waits
    // at powers of two.
    EventItemNode* tortoise = node;
    EventItemNode* hare = node;
    size_t power = 1;
    size_t steps = 0;
    size_t length = 1;
    while (EventItemNode* up = hare->livingParent()) {
        hare = up;
        ++length;
        if (hare == tortoise)
            return {};
        if (++steps == power) {
            tortoise = hare;
            power *= 2;
            steps = 0;
        }
    }
    Path path(length);
    for (EventItemNode* n = node; n; n = n->livingParent())
        path[--length] = n;
    return path;
}

size_t EventItemNode::placeAmong(const EventItemNode& parent, const EventItemNode& child)
{
    if (!parent.m_children)
        return kNotThere;
    const NodeList& list = *parent.m_children;
    // Lists change seldom next to the searches, so the place found last time
    // is tried first.
    if (child.m_indexHint < list.size() && list[child.m_indexHint].get() == &child)
        return child.m_indexHint;
    const auto it = std::find_if(list.begin(), list.end(), [&](const NodeRef& n) { return n.get() == &child; });
    if (it == list.end())
        return kNotThere;
    child.m_indexHint = size_t(it - list.begin());
    return child.m_indexHint;
}

EventItemNodeIndex& EventItemNode::overlapIndex()
{
    if (!m_index)
        m_index = std::make_unique<EventItemNodeIndex>();
    return *m_index;
}

namespace {

// One node of the short walk beside a branch: the node when its frame
// overlaps, else the first such node in its subtree (children in the side's
// order, left: last first); nothing also when the steps ran out.
EventItemNode* visitBeside(EventItemNode& node, const EventItemNode* searching, const Rect& frame, bool left,
                           int& steps, int limit)
{
    ++steps;
    if (&node == searching)
        return nullptr;
    if (frameOf(node).intersects(frame))
        return &node;
    if (const auto& children = node.childNodes())
        for (size_t i = 0; i < children->size() && steps <= limit; ++i)
            if (EventItemNode* found = visitBeside(*(*children)[left ? children->size() - 1 - i : i], searching, frame,
                                                   left, steps, limit))
                return found;
    return nullptr;
}

} // namespace

EventItemNode* EventItemNode::walkedNeighbour(const Path& path, Side side, bool& walkedAll)
{
    constexpr int kSteps = 12;
    int steps = 0;
    const Rect frame = frameOf(*this);
    const bool left = side == Side::Left;
    for (size_t at = path.size() - 1; at-- > 0 && ++steps <= kSteps;) {
        const NodeList& siblings = *path[at]->m_children;
        const size_t place = placeAmong(*path[at], *path[at + 1]);
        const size_t index = place == kNotThere ? siblings.size() : place;
        for (size_t i = 1; steps <= kSteps && (left ? i <= index : index + i < siblings.size()); ++i)
            if (EventItemNode* found = visitBeside(*siblings[left ? index - i : index + i], this, frame, left, steps, kSteps))
                return found;
    }
    walkedAll = steps <= kSteps;
    return nullptr;
}

// The nearest node beside this node's branch whose frame overlaps this
// node's: level by level upwards, on each level the nodes beside the branch
// on one side, nearest first, each before the nodes below it (those in the
// side's order too). Rather than walking all those nodes, the search takes
// the few that overlap from the tree's index and ranks them by the place
// that walk would meet them.
NodeRef EventItemNode::nearestOverlapping(const Path& path, Side side)
{
    if (path.empty()) {
        platform::log(side == Side::Left ? QStringLiteral("leftNode parent == self") : QStringLiteral("rightNode parent == self"));
        return nullptr;
    }
    // Directly under the root (or without parent) nothing stands beside the branch.
    if (path.size() < 2)
        return nullptr;
    // Where items crowd, the walk meets an overlapping node within a few
    // steps; where the tree runs deep and little overlaps, the index answers
    // at once what the walk would find only far up.
    bool walkedAll = false;
    if (EventItemNode* found = walkedNeighbour(path, side, walkedAll))
        return found->self();
    if (walkedAll)
        return nullptr;
    EventItemNodeIndex& index = path.front()->overlapIndex();
    index.prepare(*path.front());
    static std::vector<EventItemNode*> overlapping;
    index.overlapping(frameOf(*this), this, overlapping);

    EventItemNode* best = nullptr;
    size_t bestDistance = 0;
    size_t bestGap = 0;
    const EventItemNode& parent = *path.back();
    for (EventItemNode* candidate : overlapping) {
        // Under the parent lie this node's own subtree and its siblings'.
        if (numberedBelow(parent, *candidate))
            continue;
        // The deepest ancestor of this node above the candidate is the level
        // the walk meets it on (none above the level of the best one so far);
        // an ancestor itself is no candidate.
        size_t from = 0;
        if (best) {
            from = path.size() - bestDistance;
            if (!numberedBelow(*path[from], *candidate))
                continue;
        }
        const size_t below = size_t(std::partition_point(path.begin() + ptrdiff_t(from), path.end() - 1,
                                                         [&](const EventItemNode* n) { return numberedBelow(*n, *candidate); })
                                    - path.begin());
        if (below == 0)
            continue;
        EventItemNode* level = path[below - 1];
        if (level == candidate)
            continue;
        // The child of the level the candidate hangs under: the last one
        // that comes before it in the walk.
        const NodeList& children = *level->m_children;
        const size_t at = size_t(std::partition_point(children.begin(), children.end(),
                                                      [&](const NodeRef& n) { return !numberedBefore(*candidate, *n); })
                                 - children.begin())
                          - 1;
        const size_t branch = placeAmong(*level, *path[below]);
        if (branch == kNotThere || (side == Side::Left ? at >= branch : at <= branch))
            continue;
        const size_t distance = path.size() - (below - 1);
        const size_t gap = side == Side::Left ? branch - at : at - branch;
        if (best) {
            if (distance != bestDistance || gap != bestGap) {
                if (distance > bestDistance || (distance == bestDistance && gap > bestGap))
                    continue;
            } else if (numberedBelow(*best, *candidate)) {
                // Both below one node beside the branch: a node comes before
                // those below it, and of two others the one in the earlier
                // child in the side's order.
                continue;
            } else if (!numberedBelow(*candidate, *best)
                       && (side == Side::Left ? numberedBefore(*candidate, *best)
                                              : numberedBefore(*best, *candidate))) {
                continue;
            }
        }
        best = candidate;
        bestDistance = distance;
        bestGap = gap;
    }
    return best ? best->self() : nullptr;
}

// ---- Geometry and restructuring

platform::Rect EventItemNode::childRect(bool deep) const
{
    Rect rect;
    if (!m_children)
        return rect;
    for (const NodeRef& child : *m_children) {
        const Rect frame = frameOf(*child);
        rect = rect.width() == 0 ? frame : rect.united(frame);
        if (deep && child->hasChildNodes()) {
            const Rect below = child->childRect(true);
            if (below.width() != 0)
                rect = rect.united(below);
        }
    }
    return rect;
}

void EventItemNode::formatChildsForRect(const Rect& viewRect, bool deep)
{
    EventItemNodeIndex::Round round;
    Path path = pathTo(this);
    formatChilds(path, viewRect, deep);
}

void EventItemNode::formatChilds(Path& path, const Rect& viewRect, bool deep)
{
    if (!m_children)
        return;
    const NodeList& children = *m_children;
    const size_t count = children.size();
    double width = viewRect.width() / double(std::max<size_t>(count, 1));
    for (size_t i = 0; i < count; ++i)
        setFrameColumn(children[i]->m_item, viewRect.x() + double(i) * width, width);

    if (count > 0) {
        NodeRef left, right;
        for (const NodeRef& child : children) {
            if (!left)
                left = child->neighbourIn(path, Side::Left);
            if (!right)
                right = child->neighbourIn(path, Side::Right);
            if (left && right)
                break;
        }
        const double from = left ? frameOf(*left).maxX() : viewRect.minX();
        const double to = right ? frameOf(*right).minX() : viewRect.maxX();
        // Neighbours found by time alone can stand the wrong way round (the
        // left one reaching past the right one): then the even split stays,
        // as no column may have a width of zero or less.
        if ((left || right) && to > from) {
            width = (to - from) / double(count);
            for (size_t i = 0; i < count; ++i)
                setFrameColumn(children[i]->m_item, from + double(i) * width, width);
        }
    }
    if (deep)
        for (const NodeRef& child : children)
            if (child->hasChildNodes() && !path.empty()) {
                path.push_back(child.get());
                child->formatChilds(path, viewRect, true);
                path.pop_back();
            }
}

void EventItemNode::moveNode(const NodeRef& node, const NodeRef& target, const Rect& viewRect)
{
    EventItemNodeIndex::Round round;
    const NodeRef oldParent = node->parentItemNode();
    DY_ASSERT(node.get() != this, QStringLiteral("can't set self as parent"));
    // Under itself or its own subtree the node would leave the tree as a cycle.
    if (node->holdsInSubtree(target.get()))
        return;
    if (target->m_children && std::find(target->m_children->begin(), target->m_children->end(), node) != target->m_children->end())
        return;
    const std::optional<size_t> index = target->indexForNode(node);
    oldParent->removeChild(node);
    if (index)
        target->insertNode(node, *index);
    else
        target->addChild(node);
    oldParent->formatChildsForRect(viewRect, false);
    target->formatChildsForRect(viewRect, true);
    oldParent->formatChildsForRect(viewRect, false);
    const NodeRef root = node->rootNode();
    node->setTopNode(root ? root->topNode(node) : nullptr);
    node->setBottomNode(root ? root->bottomNode(node) : nullptr);
}

NodeRef EventItemNode::insertNode(const NodeRef& node, const Rect& viewRect)
{
    EventItemNodeIndex::Round round;
    const NodeRef top = topNode(node);
    NodeRef target = top;
    NodeRef below;
    if (!target) {
        target = self();
        // A node that starts after the new one ends goes under it, with its
        // subtree (the new node is not in the tree yet).
        below = bottomNode(node);
        if (below)
            moveNode(below, node, viewRect);
    }
    target->addChild(node);
    target->formatChildsForRect(viewRect, true);
    const NodeRef root = node->rootNode();
    // Taken in as a leaf with nothing moved, the node changes the searches
    // of the tree only where they pass over their own node, and the layout
    // moved items only sideways: the top node found before stands, and so
    // does the bottom node when none was found before.
    const bool asBefore = root.get() == this && !below && !node->hasChildNodes();
    node->setTopNode(root ? (asBefore ? top : root->topNode(node)) : nullptr);
    node->setBottomNode(root && !(asBefore && !top) ? root->bottomNode(node) : nullptr);
    return node;
}

platform::Rect EventItemNode::checkIntersection(const NodeRef& node, const Rect& viewRect)
{
    EventItemNodeIndex::Round round;
    const Rect frame = frameOf(*node);
    const NodeRef firstParent = node->parentNode();
    Rect changed = frame;
    if (firstParent)
        firstParent->formatChildsForRect(viewRect, false);

    // Top: under the node that ends last before this one starts.
    NodeRef top = node->topNode();
    if (!top || !frameOf(*top).intersects(frame)) {
        const NodeRef root = node->rootNode();
        top = root ? root->topNode(node) : nullptr;
    }
    if (top) {
        if (top == firstParent) {
            firstParent->formatChildsForRect(viewRect, false);
        } else {
            const NodeRef parent = node->parentNode();
            moveNode(node, top, viewRect);
            changed = changed.united(frameOf(*node)).united(top->childRect());
            if (parent && node->parentNode() != parent) {
                parent->formatChildsForRect(viewRect, false);
                changed = changed.united(parent->childRect());
            }
        }
    }

    // Middle: children that start after a sibling ends go to that sibling.
    const NodeRef middle = middleNode(node);
    if (middle && node->hasChildNodes() && middle != node && node->childRect().minY() >= endOf(*middle)) {
        node->moveChildsTo(middle);
        middle->formatChildsForRect(viewRect, false);
        node->formatChildsForRect(viewRect, false);
        middle->formatChildsForRect(viewRect, false);
    }

    // Bottom: the node that starts first after this one ends comes under it.
    NodeRef bottom = node->bottomNode();
    if (!bottom || !frameOf(*bottom).intersects(frame)) {
        const NodeRef root = node->rootNode();
        bottom = root ? root->bottomNode(node) : nullptr;
    }
    if (bottom) {
        const NodeRef bottomParent = bottom->parentNode();
        if (bottomParent && bottomParent != node && bottomParent->m_item
            && (frame.maxY() > endOf(*bottomParent) || frame.maxY() <= startOf(*bottom))) {
            moveNode(bottom, node, viewRect);
            bottomParent->formatChildsForRect(viewRect, false);
            changed = changed.united(frameOf(*bottom)).united(node->childRect()).united(bottom->childRect());
        }
    }

    // Parent: a node that overlaps its parent moves up beside it.
    const NodeRef parent = node->parentNode();
    if (parent && parent->m_item && frameOf(*parent).intersects(frameOf(*node))) {
        const NodeRef grandparent = parent->parentNode();
        if (grandparent && grandparent != parent) {
            moveNode(node, grandparent, viewRect);
            changed = changed.united(frameOf(*node)).united(grandparent->childRect()).united(node->childRect());
            if (node->parentNode() != parent) {
                parent->formatChildsForRect(viewRect, false);
                changed = changed.united(parent->childRect());
            }
        }
    }

    // Child: a child that overlaps this node moves to its own top node.
    if (node->m_children) {
        const Rect current = frameOf(*node);
        const auto it = std::find_if(node->m_children->begin(), node->m_children->end(),
                                     [&](const NodeRef& child) { return frameOf(*child).intersects(current); });
        if (it != node->m_children->end()) {
            const NodeRef child = *it;
            NodeRef target = topNode(child);
            if (!target)
                target = firstParent;
            if (target) {
                moveNode(child, target, viewRect);
                changed = changed.united(target->childRect(true));
            }
        }
    }
    return changed;
}

platform::Rect EventItemNode::buildTreeWithItems(const std::vector<EventItem*>&, EventItem* item, const Rect& viewRect)
{
    EventItemNodeIndex::Round round;
    // The index looks at the times now, before the tree changes, so that a
    // node appended can be numbered without numbering the whole tree again.
    if (m_index && !livingParent())
        m_index->prepareIfAsked(*this);
    if (const NodeRef node = searchNode(item))
        return checkIntersection(node, viewRect);
    const NodeRef inserted = insertNode(nodeWithItem(item), viewRect);
    DY_ASSERT(inserted, QStringLiteral("item not found to format tree"));
    return item->frame();
}
