#pragma once

#include "daybrook/views/EventItemNodeIndex.h"
#include "platform/core/Object.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EventItem;

// The overlap layout of the timed items of a day: one node per item in a
// tree whose root (a node without item) the time grid keeps. A node's
// children are items placed after it in time; the children of one node
// share the width their level is given, left to right in list order. The
// tree is built item by item as the grid lays its items out; afterwards each
// item whose frame changed (a new layout pass, a drag or a resize) is checked
// again: nodes whose place is no longer right move, and the columns of the
// items concerned are worked out anew. Only an item's x and width change;
// its y and height are its times.
//
// Frames are compared as the platform's rectangles: two items that only
// touch (one ends when the next begins) do not overlap.
//
// A node owns its children; its parent, top and bottom nodes are weak, and
// the items belong to the grid's item list (the grid discards the tree
// before that list changes). Nodes are made with std::make_shared
// (nodeWithItem, or a plain root). A move never puts a node under itself or
// under a node of its own subtree, so the tree never holds a cycle.
//
// The neighbour searches, which run for every child each level is laid out,
// take the nodes that overlap from an index of the tree the root keeps
// (EventItemNodeIndex) instead of walking every level; they answer what that
// walk answers.
//
// Refusals ("can't set self as parent", "can't add node to itself", ...) go
// to the assertion hook, which stops the operation.
class EventItemNode : public platform::Object {
public:
    using NodeRef = std::shared_ptr<EventItemNode>;
    using NodeList = std::vector<NodeRef>;
    using Rect = platform::Rect;

    EventItemNode() = default;
    explicit EventItemNode(EventItem* item) : m_item(item) {}

    static NodeRef nodeWithItem(EventItem* item);

    QString className() const override { return QStringLiteral("EventItemNode"); }
    // "<object> <summary> <children>".
    QString description() const override;

    // A new node with the same item, parent, top and bottom node and the
    // same children, who then name the copy as their parent.
    NodeRef copy();

    // ---- Links
    // The children; nothing until the first child is added. Setting a list
    // makes this node the parent of each.
    const std::optional<NodeList>& childNodes() const { return m_children; }
    void setChildNodes(const std::optional<NodeList>& nodes);
    NodeRef parentNode() const { return m_parent.lock(); }
    // The parent while it lives, without taking a reference (for walks that
    // do not change the tree).
    EventItemNode* livingParent() const { return m_parent.expired() ? nullptr : m_parentPointer; }
    void setParentNode(const NodeRef& parent);
    // The node that ends last at or before this one's start, as found when it
    // was last placed; setting it makes this node that node's bottom node.
    NodeRef topNode() const { return m_top.lock(); }
    void setTopNode(const NodeRef& node);
    // The node that starts first at or after this one's end, as found when it
    // was last placed, or the last node placed since that took this one as
    // its top node.
    NodeRef bottomNode() const { return m_bottom.lock(); }
    void setBottomNode(const NodeRef& node);
    EventItem* eventItem() const { return m_item; }
    void setEventItem(EventItem* item)
    {
        m_item = item;
        EventItemNodeIndex::noteChanged();
    }
    // The parent, or this node itself without one.
    NodeRef parentItemNode();
    // The topmost ancestor (nothing without a parent); both store the level.
    NodeRef rootNode();
    NodeRef searchParent() { return rootNode(); }
    // The number of ancestors: 0 for the root, 1 under it.
    unsigned level();
    bool hasChildNodes() const { return m_children && !m_children->empty(); }

    // ---- Children
    // Appends the node unless it is there already, and becomes its parent.
    void addChild(const NodeRef& node);
    void insertNode(const NodeRef& node, size_t index);
    void addChildNodes(const NodeList& nodes);
    // Removes the node when it is a child (a node without child list is refused).
    void removeChild(const NodeRef& node);
    // Hands all children over to the node.
    void moveChildsTo(const NodeRef& node);
    // The index that keeps the children in order of their start: that of the
    // first child other than the node that starts later; nothing when none does.
    std::optional<size_t> indexForNode(const NodeRef& node) const;
    // The item's node anywhere below, depth first, each child before its own.
    NodeRef searchNode(const EventItem* item) const;

    // ---- Searches (over this node's children unless said)
    // The node that ends last at or before the node's start.
    NodeRef topNode(const NodeRef& node) const { return topNode(node, m_children, true); }
    // The node that starts first at or after the node's end.
    NodeRef bottomNode(const NodeRef& node);
    // Among the node's siblings, the one that ends first at or after its end.
    static NodeRef middleNode(const NodeRef& node);
    // The nearest node beside this node's branch, left or right, whose frame
    // overlaps this node's frame; nothing for a node directly under the root.
    NodeRef leftNode();
    NodeRef rightNode();
    // Lets a test see every neighbour search the layout makes and its answer
    // (nothing: no watcher).
    using SearchWatcher = std::function<void(const EventItemNode& node, bool left, const EventItemNode* found)>;
    static void setSearchWatcher(SearchWatcher watcher);

    // ---- Geometry and restructuring; only the x and width of viewRect count.
    // The frames of the children joined (deep: and of their children).
    Rect childRect(bool deep = false) const;
    // Splits the width among the children, or the room between the nearest
    // overlapping nodes beside this branch (deep: every level below too).
    void formatChildsForRect(const Rect& viewRect, bool deep);
    // Moves the node under target at its place by start and lays out the
    // levels concerned. Nothing when target holds it already, or is the node
    // itself or below it.
    void moveNode(const NodeRef& node, const NodeRef& target, const Rect& viewRect);
    // Places a new node (root only) and answers it.
    NodeRef insertNode(const NodeRef& node, const Rect& viewRect);
    // Checks a held node again (root only) and answers the area whose
    // drawing may have changed.
    Rect checkIntersection(const NodeRef& node, const Rect& viewRect);
    // The entry of the time grid (root only): a new item is placed and its
    // frame answered; an item the tree holds is checked again. The item's
    // frame is the one to lay out; the item list is not consulted.
    Rect buildTreeWithItems(const std::vector<EventItem*>& items, EventItem* item, const Rect& viewRect);

private:
    friend class EventItemNodeIndex;
    enum class Side { Left, Right };
    using Path = std::vector<EventItemNode*>;

    NodeRef self() { return std::static_pointer_cast<EventItemNode>(shared_from_this()); }
    static NodeRef topNode(const NodeRef& node, const std::optional<NodeList>& list, bool deep);
    static NodeRef bottomNode(const NodeRef& node, const std::optional<NodeList>& list, bool deep);
    NodeRef neighbour(Side side);
    // The neighbour search, path being this node's ancestors from the root
    // down (nothing: the way up from this node runs in a circle).
    NodeRef neighbourIn(const Path& path, Side side);
    NodeRef nearestOverlapping(const Path& path, Side side);
    // The search as a walk through the levels, given a few steps: the node
    // found, or nothing with walkedAll telling whether the walk came to its end.
    EventItemNode* walkedNeighbour(const Path& path, Side side, bool& walkedAll);
    // path: the ancestors from the root down to this node itself.
    void formatChilds(Path& path, const Rect& viewRect, bool deep);
    // The ancestors of node from the root down to node itself (nothing for
    // a way up that runs in a circle).
    static Path pathTo(EventItemNode* node);
    // The place of child in parent's list (size_t(-1): not there).
    static size_t placeAmong(const EventItemNode& parent, const EventItemNode& child);
    EventItemNodeIndex& overlapIndex();
    // By the places in the walk through the tree the index last numbered
    // (both nodes in it): whether node lies below ancestor or is ancestor,
    // and whether a comes before b.
    static bool numberedBelow(const EventItemNode& ancestor, const EventItemNode& node)
    {
        return ancestor.m_number <= node.m_number && node.m_number < ancestor.m_numberEnd;
    }
    static bool numberedBefore(const EventItemNode& a, const EventItemNode& b) { return a.m_number < b.m_number; }
    // Whether node is this node or lies below it.
    bool holdsInSubtree(const EventItemNode* node) const;

    std::optional<NodeList> m_children;
    std::weak_ptr<EventItemNode> m_parent;
    // The parent m_parent names, for walks upwards that take no reference:
    // valid while m_parent has not expired.
    EventItemNode* m_parentPointer = nullptr;
    EventItem* m_item = nullptr;
    std::weak_ptr<EventItemNode> m_top;
    std::weak_ptr<EventItemNode> m_bottom;
    unsigned m_level = 0;
    // Where this node stood in its parent's list when last looked up there.
    mutable size_t m_indexHint = 0;
    // The index of the tree this node is the root of, made when first asked.
    std::unique_ptr<EventItemNodeIndex> m_index;
    // Kept by the index: the node's place in the walk through the tree (its
    // subtree spans [m_number, m_numberEnd)) and the mark of that numbering;
    // the mark of the index holding it and the item and times it was held with.
    uint64_t m_number = 0;
    uint64_t m_numberEnd = 0;
    uint64_t m_numberMark = 0;
    uint64_t m_indexMark = 0;
    const EventItem* m_indexedItem = nullptr;
    double m_indexedStart = 0;
    double m_indexedEnd = 0;
};
