#pragma once

#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class EventItem;
class EventItemNode;

// What the searches of one overlap tree know of it beyond the links: the
// nodes ordered by the start of their items, so that the nodes whose frames
// overlap a frame are found among those whose times can overlap it instead
// of by walking the whole tree; and the place of every node in a walk
// through the tree, each node before its children and the children in list
// order, so that whether a node lies below another, and which of two comes
// first in such a walk, are answered by comparing numbers.
//
// The index keeps the times it saw. Items change their times only between
// the tree's operations (the tree itself moves items sideways only), so the
// times are checked once in each operation (a Round), when the index is
// first asked; the numbers are made again whenever a node was linked or
// unlinked since (a node appended at the end of a list is numbered in the
// room left), and the entries then hold exactly the nodes of the tree.
class EventItemNodeIndex {
public:
    // One operation of the tree: while the outermost round lasts no item
    // changes its times.
    class Round {
    public:
        Round();
        ~Round();
        Round(const Round&) = delete;
        Round& operator=(const Round&) = delete;
    };

    // Tells the indexes that a node was linked or unlinked, or took another item.
    static void noteChanged();
    // Tells them that the change was a node without children added at the
    // end of its parent's list (numbered then in the room the parent left).
    static void noteAppended(const std::shared_ptr<EventItemNode>& node);

    // Brings the index up to the tree under root as it is now.
    void prepare(EventItemNode& root);
    // The same at the start of an operation, when the last one asked the
    // index: the times are then looked at before the tree changes.
    void prepareIfAsked(EventItemNode& root);
    // The nodes of the tree, other than except, whose frames overlap frame,
    // in no particular order (after prepare; the places in the walk are the
    // nodes' own).
    void overlapping(const platform::Rect& frame, const EventItemNode* except, std::vector<EventItemNode*>& found) const;
    // Whether a node of the tree other than root and except starts at or
    // after the time (after prepare).
    bool anyStartsAtOrAfter(double time, const EventItemNode& root, const EventItemNode* except) const;

private:
    struct Entry {
        double start;
        double end;
        EventItemNode* node;
        const EventItem* item;
    };
    static constexpr size_t kBlock = 16;
    // The numbers leave room between them: a subtree's range ends a gap
    // after its last node's, and a node appended takes its place there.
    static constexpr uint64_t kGap = uint64_t(1) << 40;

    bool takeNewTimes();
    bool numberAppended();
    void number(EventItemNode& root, bool checkTimes);
    void rebuild(EventItemNode& root);
    Entry hold(EventItemNode& node);
    // Gives the node an entry at its place by start, or notes it has none.
    void place(EventItemNode& node);
    void refreshBlocks();

    std::vector<Entry> m_entries;  // by start
    std::vector<double> m_blockEnds;  // the latest end of each block of kBlock entries
    // Kept from one numbering to the next so as not to allocate each time.
    std::vector<EventItemNode*> m_timeless;  // the nodes of the tree without entry
    std::vector<EventItemNode*> m_added;
    std::vector<std::pair<EventItemNode*, size_t>> m_stack;
    uint64_t m_round = 0;  // the round the times were last checked in
    uint64_t m_change = 0;  // the count of changes when last numbered
    uint64_t m_numbering = 0;  // the mark of the nodes numbered last time
    uint64_t m_held = 0;  // the mark of the nodes this index holds
    bool m_asked = false;  // since the last prepareIfAsked
};
