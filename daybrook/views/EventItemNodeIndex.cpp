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
// The last change when it was a node appended (see noteAppended).
std::weak_ptr<platform::Object> s_appended;
uint64_t s_appendedChange = 0;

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

void EventItemNodeIndex::noteAppended(const std::shared_ptr<EventItemNode>& node)
{
    s_appended = node;
    s_appendedChange = s_change;
}

void EventItemNodeIndex::prepareIfAsked(EventItemNode& root)
{
    if (m_asked)
        prepare(root);
    m_asked = false;
}

void EventItemNodeIndex::prepare(EventItemNode& root)
{
    m_asked = true;
    const bool newRound = m_round != s_round;
    if (!newRound && m_change == s_change)
        return;
    if (m_change == s_change) {
        // The same nodes: only their times are looked at.
        if (!takeNewTimes())
            number(root, true);
    } else if (newRound || !numberAppended()) {
        number(root, newRound);
    }
    m_round = s_round;
    m_change = s_change;
}

// The nodes whose items changed their times since (a few, as when an item
// is dragged) take their new places among the entries; false when many did.
bool EventItemNodeIndex::takeNewTimes()
{
    constexpr size_t kFew = 8;
    std::vector<EventItemNode*> changed;
    for (const Entry& e : m_entries) {
        if (e.node->m_item != e.item || e.item->frame().minY() != e.start || e.item->frame().maxY() != e.end) {
            if (changed.size() == kFew)
                return false;
            changed.push_back(e.node);
        }
    }
    double start, end;
    for (EventItemNode* node : m_timeless)
        if (timesOf(*node, start, end)) {
            if (changed.size() == kFew)
                return false;
            changed.push_back(node);
        }
    if (changed.empty())
        return true;
    const uint64_t moving = ++s_mark;
    for (EventItemNode* node : changed)
        node->m_indexMark = moving;
    std::erase_if(m_entries, [&](const Entry& e) { return e.node->m_indexMark == moving; });
    std::erase_if(m_timeless, [&](const EventItemNode* n) { return n->m_indexMark == moving; });
    for (EventItemNode* node : changed)
        place(*node);
    refreshBlocks();
    return true;
}

// Numbers the one node appended since the last numbering in the room its
// parent's range leaves after the last child; false when the change was
// another or there is no room.
bool EventItemNodeIndex::numberAppended()
{
    if (s_change != m_change + 1 || s_appendedChange != s_change)
        return false;
    const auto locked = s_appended.lock();
    if (!locked)
        return false;
    EventItemNode& node = static_cast<EventItemNode&>(*locked);
    const EventItemNode* parent = node.livingParent();
    if (!parent || parent->m_numberMark != m_numbering || node.m_indexMark == m_held || node.hasChildNodes()
        || !parent->m_children || parent->m_children->back().get() != &node)
        return false;
    const auto& siblings = *parent->m_children;
    const uint64_t used = siblings.size() > 1 ? siblings[siblings.size() - 2]->m_numberEnd : parent->m_number + 1;
    if (used > parent->m_numberEnd || parent->m_numberEnd - used < 3)
        return false;
    const uint64_t third = (parent->m_numberEnd - used) / 3;
    node.m_number = used + third;
    node.m_numberEnd = used + 2 * third;
    node.m_numberMark = m_numbering;
    place(node);
    refreshBlocks();
    return true;
}

void EventItemNodeIndex::place(EventItemNode& node)
{
    double start, end;
    if (!timesOf(node, start, end)) {
        m_timeless.push_back(&node);
        return;
    }
    const Entry entry = hold(node);
    m_entries.insert(std::partition_point(m_entries.begin(), m_entries.end(),
                                          [&](const Entry& e) { return e.start <= entry.start; }),
                     entry);
}

// Numbers the nodes in the order of the walk and brings the entries up to
// the tree: nodes not held yet are added, and the entries are made anew when
// an item's times changed (looked at once a round) or nodes went.
void EventItemNodeIndex::number(EventItemNode& root, bool checkTimes)
{
    m_numbering = ++s_mark;
    if (m_held == 0)
        m_held = ++s_mark;
    m_added.clear();
    m_timeless.clear();
    m_stack.clear();
    uint64_t count = 0;
    size_t heldInTree = 0;
    bool timesChanged = false;
    double start, end;
    const auto visit = [&](EventItemNode& node) {
        node.m_number = count++ * kGap;
        node.m_numberMark = m_numbering;
        m_stack.emplace_back(&node, 0);
        if (node.m_indexMark == m_held) {
            ++heldInTree;
            if (checkTimes
                && (node.m_item != node.m_indexedItem || !timesOf(node, start, end) || start != node.m_indexedStart
                    || end != node.m_indexedEnd))
                timesChanged = true;
        } else if (timesOf(node, start, end)) {
            m_added.push_back(&node);
        } else {
            m_timeless.push_back(&node);
        }
    };
    visit(root);
    while (!m_stack.empty()) {
        auto& [node, next] = m_stack.back();
        if (node->m_children && next < node->m_children->size()) {
            visit(*(*node->m_children)[next++]);
        } else {
            node->m_numberEnd = count++ * kGap;
            m_stack.pop_back();
        }
    }

    // Every held node has an entry: the entries are the held nodes of the
    // tree exactly when there are as many.
    if (timesChanged || heldInTree != m_entries.size() || m_added.size() > 8) {
        rebuild(root);
    } else {
        for (EventItemNode* node : m_added)
            place(*node);
    }
    refreshBlocks();
}

void EventItemNodeIndex::rebuild(EventItemNode& root)
{
    m_entries.clear();
    m_timeless.clear();
    m_held = ++s_mark;
    std::vector<EventItemNode*> stack{&root};
    double start, end;
    while (!stack.empty()) {
        EventItemNode& node = *stack.back();
        stack.pop_back();
        if (timesOf(node, start, end))
            m_entries.push_back(hold(node));
        else
            m_timeless.push_back(&node);
        if (node.m_children)
            for (const auto& child : *node.m_children)
                stack.push_back(child.get());
    }
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.start < b.start; });
}

EventItemNodeIndex::Entry EventItemNodeIndex::hold(EventItemNode& node)
{
    const platform::Rect frame = node.m_item->frame();
    node.m_indexMark = m_held;
    node.m_indexedItem = node.m_item;
    node.m_indexedStart = frame.minY();
    node.m_indexedEnd = frame.maxY();
    return Entry{node.m_indexedStart, node.m_indexedEnd, &node, node.m_item};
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
            if (e.end <= top || e.node == except)
                continue;
            // Side by side in columns most are apart: that is looked at first.
            const platform::Rect other = e.item->frame();
            if (other.minX() < frame.maxX() && frame.minX() < other.maxX() && other.intersects(frame))
                found.push_back(e.node);
        }
    }
}

bool EventItemNodeIndex::anyStartsAtOrAfter(double time, const EventItemNode& root, const EventItemNode* except) const
{
    const auto first =
        std::partition_point(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.start < time; });
    for (auto e = first; e != m_entries.end(); ++e)
        if (e->node != except)
            return true;
    for (const EventItemNode* node : m_timeless)
        if (node != &root && node != except && (node->eventItem() ? node->eventItem()->frame() : platform::Rect()).minY() >= time)
            return true;
    return false;
}
