#include "daybrook/views/EventItemNodeIndex.h"

#include "daybrook/views/EventItem.h"
#include "daybrook/views/EventItemNode.h"

#include <algorithm>

namespace {

// The tree is used on the main thread only.
unsigned s_roundDepth = 0;
uint64_t s_round = 0;
uint64_t s_change = 1;
uint64_t s_mark = 0;

// The times of a node's item when they can overlap anything: a node without
// item, or one whose item ends at or before it starts, overlaps nothing.
bool timesOf(const EventItemNode& node, double& start, double& end)
{
    if (!node.eventItem())
        return false;
    const platform::Rect frame = node.eventItem()->frame();
    start = frame.minY();
    end = frame.maxY();
    return end > start;
}

} // namespace

EventItemNodeIndex::Round::Round()
{
    if (s_roundDepth++ == 0)
        ++s_round;
}

EventItemNodeIndex::Round::~Round()
{
    --s_roundDepth;
}

void EventItemNodeIndex::noteChanged()
{
    ++s_change;
}

void EventItemNodeIndex::prepare(EventItemNode& root)
{
    if (m_round == s_round && m_change == s_change)
        return;
    number(root);
    m_round = s_round;
    m_change = s_change;
}

// Numbers the nodes in the order of the walk and brings the entries up to
// the tree: nodes not held yet are added, and the entries are made anew when
// an item's times changed or many nodes came or went.
void EventItemNodeIndex::number(EventItemNode& root)
{
    m_numbering = ++s_mark;
    if (m_held == 0)
        m_held = ++s_mark;
    std::vector<EventItemNode*> all;
    std::vector<EventItemNode*> added;
    struct Step {
        EventItemNode* node;
        size_t next;
    };
    std::vector<Step> stack;
    uint64_t count = 0;
    const auto visit = [&](EventItemNode& node) {
        node.m_number = count++;
        node.m_numberMark = m_numbering;
        stack.push_back({&node, 0});
        double start, end;
        if (!timesOf(node, start, end))
            return;
        all.push_back(&node);
        if (node.m_indexMark != m_held)
            added.push_back(&node);
        else if (start != node.m_indexedStart || end != node.m_indexedEnd)
            m_rebuild = true;
    };
    visit(root);
    while (!stack.empty()) {
        Step& step = stack.back();
        const auto& children = step.node->childNodes();
        if (children && step.next < children->size()) {
            EventItemNode& child = *(*children)[step.next++];
            visit(child);
        } else {
            step.node->m_numberEnd = count;
            stack.pop_back();
        }
    }

    double start, end;
    const auto entryOf = [&](EventItemNode& node) {
        timesOf(node, start, end);
        node.m_indexMark = m_held;
        node.m_indexedStart = start;
        node.m_indexedEnd = end;
        return Entry{start, end, &node, node.weak_from_this()};
    };
    // A few nodes go to their places; otherwise the entries are made anew
    // (also dropping those of nodes gone from the tree).
    if (m_rebuild || added.size() > 8 || m_entries.size() + added.size() > 2 * all.size() + 16) {
        m_entries.clear();
        for (EventItemNode* node : all)
            m_entries.push_back(entryOf(*node));
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.start < b.start; });
        m_rebuild = false;
    } else {
        for (EventItemNode* node : added) {
            const Entry entry = entryOf(*node);
            m_entries.insert(std::partition_point(m_entries.begin(), m_entries.end(),
                                                  [&](const Entry& e) { return e.start <= entry.start; }),
                             entry);
        }
    }
    refreshBlocks();
}

void EventItemNodeIndex::refreshBlocks()
{
    m_blockEnds.assign((m_entries.size() + kBlock - 1) / kBlock, 0.0);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        double& blockEnd = m_blockEnds[i / kBlock];
        blockEnd = i % kBlock == 0 ? m_entries[i].end : std::max(blockEnd, m_entries[i].end);
    }
}

void EventItemNodeIndex::overlapping(const platform::Rect& frame, const EventItemNode* except,
                                     std::vector<EventItemNode*>& found) const
{
    found.clear();
    if (frame.isEmpty())
        return;
    const double top = frame.minY();
    const double bottom = frame.maxY();
    // Only nodes that start before the frame ends can overlap it; of those,
    // whole blocks that end by the frame's start are passed over.
    const size_t count = size_t(
        std::partition_point(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.start < bottom; })
        - m_entries.begin());
    for (size_t block = (count + kBlock - 1) / kBlock; block-- > 0;) {
        if (m_blockEnds[block] <= top)
            continue;
        const size_t last = std::min(count, (block + 1) * kBlock);
        for (size_t i = block * kBlock; i < last; ++i) {
            const Entry& e = m_entries[i];
            // Gone, or no longer in this tree.
            if (e.end <= top || e.node == except || e.life.expired() || e.node->m_numberMark != m_numbering)
                continue;
            if (e.node->eventItem()->frame().intersects(frame))
                found.push_back(e.node);
        }
    }
}
