#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/views/EventItem.h"
#include "daybrook/views/EventItemNode.h"
#include "platform/core/Assertion.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"

#include <functional>
#include <map>
#include <random>
#include <set>

using platform::Rect;
using NodeRef = EventItemNode::NodeRef;

namespace {

// The event area of the worked examples: x 10, width 300. Times are minutes
// of the day, one point each (9:00 is y 540).
const Rect kArea(10, 0, 300, 1440);

int minutes(const char* time)
{
    const QStringList parts = QString::fromLatin1(time).split(QLatin1Char(':'));
    return parts[0].toInt() * 60 + parts[1].toInt();
}

// The items of one day and the tree of the time grid that lays them out.
class Day {
public:
    // An item from "9:00" to "11:00" (its column not yet decided).
    EventItem* add(const char* name, const char* from, const char* to)
    {
        const int start = minutes(from);
        return add(name, start, minutes(to) - start);
    }
    EventItem* add(const std::string& name, double y, double height)
    {
        m_items.push_back(std::make_unique<EventItem>(Rect(0, y, 0, height)));
        m_names[m_items.back().get()] = name;
        return m_items.back().get();
    }

    // Hands the item to the tree as the grid does; answers the rect to redraw.
    Rect handOver(EventItem* item) { return m_root->buildTreeWithItems({}, item, kArea); }
    // Moves the item to a new start (same length) and hands it over.
    Rect drag(EventItem* item, double y)
    {
        item->setFrame(Rect(item->frame().x(), y, item->frame().width(), item->frame().height()));
        return handOver(item);
    }

    const NodeRef& root() const { return m_root; }
    const std::vector<std::unique_ptr<EventItem>>& items() const { return m_items; }
    const std::string& name(const EventItem* item) const { return m_names.at(item); }

    // "A 10-160" for each item: its name and the columns' edges.
    std::string columns() const
    {
        std::string text;
        for (const auto& item : m_items) {
            const Rect f = item->frame();
            text += (text.empty() ? "" : ", ") + name(item.get()) + " " + QString::number(f.minX()).toStdString() + "-"
                    + QString::number(f.maxX()).toStdString();
        }
        return text;
    }

    // Every node once, the nodes of the tree in depth-first order.
    std::vector<NodeRef> nodes() const
    {
        std::vector<NodeRef> all;
        std::function<void(const NodeRef&)> walk = [&](const NodeRef& node) {
            for (const NodeRef& child : node->childNodes().value_or(EventItemNode::NodeList())) {
                all.push_back(child);
                walk(child);
            }
        };
        walk(m_root);
        return all;
    }

private:
    NodeRef m_root = std::make_shared<EventItemNode>();
    std::vector<std::unique_ptr<EventItem>> m_items;
    std::map<const EventItem*, std::string> m_names;
};

std::string text(const Rect& r)
{
    return platform::toString(r).toStdString();
}

// The worked examples: items handed over in order, the columns after each
// hand-over and the rect each call answers.
TEST(EventItemNodeTest, WorkedExamples)
{
    struct Step {
        const char* item;
        const char* from;  // nullptr: drag an item already handed over
        const char* to;
        const char* columns;
        Rect answer;
    };
    struct Example {
        const char* name;
        std::vector<Step> steps;
    };
    const Example examples[] = {
        {"three overlapping items share the top level",
         {{"A", "9:00", "11:00", "A 10-310", Rect(10, 540, 300, 120)},
          {"B", "9:30", "10:30", "A 10-160, B 160-310", Rect(160, 570, 150, 60)},
          {"C", "10:00", "12:00", "A 10-110, B 110-210, C 210-310", Rect(210, 600, 100, 120)}}},
        {"an item that starts when another ends goes under it, beside its neighbour",
         {{"A", "9:00", "10:00", "A 10-310", Rect(10, 540, 300, 60)},
          {"B", "9:30", "11:00", "A 10-160, B 160-310", Rect(160, 570, 150, 90)},
          {"C", "10:00", "10:30", "A 10-160, B 160-310, C 10-160", Rect(10, 600, 150, 30)},
          // C dragged to 9:00-9:30 comes up beside A and B.
          {"C", nullptr, "9:00", "A 10-110, B 210-310, C 110-210", Rect(10, 540, 300, 120)}}},
        {"two items after the first share its width",
         {{"A", "9:00", "10:00", "A 10-310", Rect(10, 540, 300, 60)},
          {"B", "10:00", "11:00", "A 10-310, B 10-310", Rect(10, 600, 300, 60)},
          {"C", "10:30", "11:30", "A 10-310, B 10-160, C 160-310", Rect(160, 630, 150, 60)}}},
    };
    for (const Example& example : examples) {
        Day day;
        std::map<std::string, EventItem*> items;
        int i = 0;
        for (const Step& step : example.steps) {
            Rect answer;
            if (step.from) {
                items[step.item] = day.add(step.item, step.from, step.to);
                answer = day.handOver(items[step.item]);
            } else {
                answer = day.drag(items[step.item], minutes(step.to));
            }
            EXPECT_EQ(day.columns(), step.columns) << example.name << ", step " << i;
            EXPECT_EQ(answer, step.answer) << example.name << ", step " << i << ": " << text(answer);
            ++i;
        }
        EXPECT_EQ(day.nodes().size(), items.size()) << example.name;
    }
}

// After a tree is built, checking each of its items again (its frame set to
// the same value) moves nothing: every check answers the item's own frame.
TEST(EventItemNodeTest, CheckingTheItemsOfABuiltTreeAgainMovesNothing)
{
    const std::vector<std::vector<std::array<const char*, 3>>> days = {
        {{"A", "9:00", "11:00"}, {"B", "9:30", "10:30"}, {"C", "10:00", "12:00"}},
        {{"A", "9:00", "10:00"}, {"B", "9:30", "11:00"}, {"C", "10:00", "10:30"}},
        {{"A", "9:00", "10:00"}, {"B", "10:00", "11:00"}, {"C", "10:30", "11:30"}},
        {{"A", "9:00", "10:00"}, {"B", "9:00", "10:00"}},
    };
    for (const auto& items : days) {
        Day day;
        for (const auto& [name, from, to] : items)
            day.handOver(day.add(name, from, to));
        const std::string columns = day.columns();
        const size_t nodes = day.nodes().size();
        for (const auto& item : day.items()) {
            const Rect frame = item->frame();
            item->setFrame(frame);
            EXPECT_EQ(day.handOver(item.get()), frame) << columns << ": " << day.name(item.get());
            EXPECT_EQ(day.columns(), columns);
            EXPECT_EQ(day.nodes().size(), nodes) << "no second node for a held item";
        }
    }
}

TEST(EventItemNodeTest, EdgeCases)
{
    {
        // Touching items: the later one goes under the earlier at full width.
        Day day;
        EventItem* a = day.add("A", "9:00", "10:00");
        EventItem* b = day.add("B", "10:00", "11:00");
        day.handOver(a);
        day.handOver(b);
        EXPECT_EQ(day.columns(), "A 10-310, B 10-310");
        const auto nodes = day.nodes();
        ASSERT_EQ(nodes.size(), 2u);
        EXPECT_EQ(nodes[1]->parentNode(), nodes[0]);
        EXPECT_EQ(nodes[1]->level(), 2u);
        EXPECT_EQ(nodes[1]->topNode(), nodes[0]);
        EXPECT_EQ(nodes[0]->bottomNode(), nodes[1]) << "a node's bottom is the last one that took it as top";
    }
    {
        // Equal items: the one handed over first is on the left.
        Day day;
        EventItem* a = day.add("A", "9:00", "10:00");
        EventItem* b = day.add("B", "9:00", "10:00");
        day.handOver(b);
        day.handOver(a);
        EXPECT_EQ(day.columns(), "A 160-310, B 10-160");
    }
    {
        // The top level always splits the whole area evenly, whatever lies below.
        Day day;
        for (const auto& [name, from, to] : std::vector<std::array<const char*, 3>>{
                 {"A", "8:00", "9:00"}, {"B", "8:30", "12:00"}, {"C", "9:00", "10:00"}, {"D", "11:00", "11:30"}})
            day.handOver(day.add(name, from, to));
        for (const NodeRef& node : day.root()->childNodes().value()) {
            EXPECT_FALSE(node->leftNode());
            EXPECT_FALSE(node->rightNode());
            EXPECT_EQ(node->eventItem()->frame().width(), 150) << day.name(node->eventItem());
        }
        // C under A takes the room between the area's left edge and B.
        EXPECT_EQ(day.columns(), "A 10-160, B 160-310, C 10-160, D 10-160");
    }
    {
        // One child takes the whole width when nothing lies beside its branch.
        Day day;
        day.handOver(day.add("A", "9:00", "10:00"));
        day.handOver(day.add("B", "10:00", "10:30"));
        EXPECT_EQ(day.columns(), "A 10-310, B 10-310");
        // Formatting a node without children changes nothing.
        const NodeRef b = day.nodes()[1];
        b->formatChildsForRect(kArea, true);
        EXPECT_EQ(day.columns(), "A 10-310, B 10-310");
    }
}

// Items handed over in this order: when C is formatted, the neighbour on its
// right (A, just moved under D) still stands at the area's left edge, so
// the room between C's neighbours is nothing. C keeps the even split instead
// of a width of zero, and the next check of the items (a layout pass) lays
// them out side by side.
TEST(EventItemNodeTest, NeighboursThatLeaveNoRoomKeepTheEvenSplit)
{
    Day day;
    for (const auto& [name, from, to] : std::vector<std::array<const char*, 3>>{
             {"A", "5:00", "8:00"}, {"B", "5:00", "6:00"}, {"C", "6:00", "7:00"}, {"D", "1:00", "3:00"}})
        day.handOver(day.add(name, from, to));
    EXPECT_EQ(day.columns(), "A 160-310, B 10-160, C 10-310, D 160-310");
    for (const auto& item : day.items())
        day.handOver(item.get());
    EXPECT_EQ(day.columns(), "A 10-160, B 160-310, C 160-310, D 10-310");
    for (const auto& item : day.items())
        for (const auto& other : day.items())
            EXPECT_TRUE(item == other || !item->frame().intersects(other->frame()))
                << day.name(item.get()) << " overlaps " << day.name(other.get());
}

// Searches with the bounds they start from: the top search never takes a
// node that ends at 0 or before, the bottom and middle searches none that
// starts or ends at 2^31 or later.
TEST(EventItemNodeTest, SearchesKeepTheirBounds)
{
    Day day;
    const NodeRef root = day.root();
    const auto node = [&](const char* name, double y, double height) {
        const NodeRef n = EventItemNode::nodeWithItem(day.add(name, y, height));
        root->addChild(n);
        return n;
    };
    const NodeRef early = node("early", -20, 20);  // ends at 0
    const NodeRef probe = node("probe", 100, 10);
    const NodeRef late = node("late", 2147483648.0, 10);
    EXPECT_FALSE(root->topNode(probe));
    EXPECT_FALSE(root->bottomNode(probe));
    const NodeRef lateEnd = node("late end", 50, 2147483648.0);
    EXPECT_FALSE(EventItemNode::middleNode(probe)) << "ends at 2^31 + 50";
    const NodeRef sibling = node("sibling", 90, 40);
    EXPECT_EQ(EventItemNode::middleNode(probe), sibling);
    EXPECT_EQ(root->indexForNode(probe), std::optional<size_t>(2)) << "the first that starts later: late";
    EXPECT_EQ(root->searchNode(sibling->eventItem()), sibling);
    EXPECT_FALSE(root->searchNode(nullptr));
    (void)early;
    (void)late;
    (void)lateEnd;
}

TEST(EventItemNodeTest, RefusalsGoToTheAssertionHook)
{
    QStringList reported;
    const auto previous = platform::setAssertionHandler([&](const platform::AssertionFailure& f) { reported << f.description; });
    Day day;
    const NodeRef node = EventItemNode::nodeWithItem(day.add("A", "9:00", "10:00"));
    const NodeRef other = EventItemNode::nodeWithItem(day.add("B", "9:00", "10:00"));
    EXPECT_THROW(node->setParentNode(node), platform::Exception);
    EXPECT_THROW(node->setTopNode(node), platform::Exception);
    EXPECT_THROW(node->setBottomNode(node), platform::Exception);
    EXPECT_THROW(node->addChild(node), platform::Exception);
    EXPECT_THROW(node->insertNode(node, size_t(0)), platform::Exception);
    EXPECT_THROW(node->removeChild(other), platform::Exception);
    EXPECT_THROW(day.root()->moveNode(day.root(), node, kArea), platform::Exception);
    platform::setAssertionHandler(previous);
    EXPECT_EQ(reported, QStringList({"can't set self as parent", "can't set self as top node", "can't set self as bottom node",
                                     "can't add node to itself", "can't add node to itself", "no childNodes to remove node",
                                     "can't set self as parent"}));

    // Removing a node that is not a child, or adding one twice, does nothing.
    node->addChild(other);
    node->addChild(other);
    EXPECT_EQ(node->childNodes()->size(), 1u);
    node->removeChild(EventItemNode::nodeWithItem(nullptr));
    EXPECT_EQ(node->childNodes()->size(), 1u);
    EXPECT_EQ(other->parentNode(), node);
    EXPECT_EQ(other->parentItemNode(), node);
    EXPECT_EQ(node->parentItemNode(), node);
    EXPECT_EQ(other->rootNode(), node);
    EXPECT_FALSE(node->rootNode());
}

// A move never puts a node under itself or its own subtree.
TEST(EventItemNodeTest, AMoveUnderItsOwnSubtreeLeavesTheTreeAsItWas)
{
    Day day;
    EventItem* a = day.add("A", "9:00", "10:00");
    EventItem* b = day.add("B", "10:00", "11:00");
    EventItem* c = day.add("C", "11:00", "12:00");
    for (EventItem* item : {a, b, c})
        day.handOver(item);
    const auto nodes = day.nodes();
    ASSERT_EQ(nodes.size(), 3u);
    ASSERT_EQ(nodes[2]->parentNode(), nodes[1]);
    const std::string columns = day.columns();
    day.root()->moveNode(nodes[0], nodes[2], kArea);
    day.root()->moveNode(nodes[0], nodes[0], kArea);
    EXPECT_EQ(nodes[1]->parentNode(), nodes[0]);
    EXPECT_EQ(nodes[2]->parentNode(), nodes[1]);
    EXPECT_EQ(nodes[0]->parentNode(), day.root());
    EXPECT_EQ(day.columns(), columns);
}

// Generated days of 2 to 40 items (touching and equal ones among them),
// laid out and then dragged in random steps: every check succeeds, the tree
// keeps every item exactly once and no cycle, every column lies inside the
// event area with a positive width, and no item's time extent changes.
TEST(EventItemNodeTest, GeneratedDaysStayWellFormedWhileItemsAreDragged)
{
    std::mt19937 random(20050310);
    const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    int days = 0;
    for (; days < 300; ++days) {
        Day day;
        const int count = uniform(2, 40);
        for (int i = 0; i < count; ++i) {
            double start = 15 * uniform(24, 80);  // quarters from 6:00 to 20:00
            double length = 15 * uniform(1, 12);
            if (i > 0 && uniform(0, 5) == 0) {
                // Touching or equal to an earlier item.
                const EventItem& other = *day.items()[size_t(uniform(0, i - 1))];
                start = uniform(0, 1) ? other.frame().maxY() : other.frame().y();
                length = uniform(0, 1) ? other.frame().height() : length;
            }
            day.add("i" + std::to_string(i), start, length);
        }
        const auto check = [&](const std::string& when) {
            const auto nodes = day.nodes();
            std::set<const EventItem*> seen;
            for (const NodeRef& node : nodes) {
                ASSERT_TRUE(seen.insert(node->eventItem()).second) << when << ": an item twice";
                int steps = 0;
                NodeRef up = node;
                while (up && up != day.root() && steps < 100) {
                    up = up->parentNode();
                    ++steps;
                }
                ASSERT_EQ(up, day.root()) << when << ": not under the root, or a cycle";
            }
            ASSERT_EQ(seen.size(), day.items().size()) << when;
            // The tree as indented lines (for a failure's message only).
            const auto dump = [&] {
                std::string lines;
                std::function<void(const NodeRef&, int)> tree = [&](const NodeRef& n, int depth) {
                    for (const NodeRef& c : n->childNodes().value_or(EventItemNode::NodeList())) {
                        lines += std::string(size_t(depth) * 2, ' ') + day.name(c->eventItem()) + " " + text(c->eventItem()->frame()) + "\n";
                        tree(c, depth + 1);
                    }
                };
                tree(day.root(), 0);
                return lines;
            };
            for (const auto& item : day.items()) {
                const Rect f = item->frame();
                ASSERT_GT(f.width(), 0) << when << ": " << day.name(item.get()) << " " << text(f) << "\n" << dump();
                ASSERT_GE(f.minX(), kArea.minX() - 1e-6) << when << ": " << day.name(item.get()) << " " << text(f) << "\n" << dump();
                ASSERT_LE(f.maxX(), kArea.maxX() + 1e-6) << when << ": " << day.name(item.get()) << " " << text(f) << "\n" << dump();
            }
        };
        std::map<const EventItem*, std::pair<double, double>> extents;
        for (const auto& item : day.items()) {
            ASSERT_NO_THROW(day.handOver(item.get()));
            extents[item.get()] = {item->frame().y(), item->frame().height()};
        }
        check("day " + std::to_string(days) + " laid out");
        if (HasFatalFailure())
            break;
        for (int step = 0; step < 20; ++step) {
            EventItem* item = day.items()[size_t(uniform(0, count - 1))].get();
            const double y = item->frame().y() + 15 * uniform(-8, 8);
            ASSERT_NO_THROW(day.drag(item, y));
            extents[item].first = y;
            // A re-check of another item, as a layout pass does.
            ASSERT_NO_THROW(day.handOver(day.items()[size_t(uniform(0, count - 1))].get()));
            check("day " + std::to_string(days) + " step " + std::to_string(step));
            if (HasFatalFailure())
                break;
        }
        if (HasFatalFailure())
            break;
        for (const auto& item : day.items()) {
            EXPECT_EQ(item->frame().y(), extents[item.get()].first);
            EXPECT_EQ(item->frame().height(), extents[item.get()].second);
        }
    }
    EXPECT_EQ(days, 300);
}

// The neighbour search as a plain walk: level by level upwards from the
// node's parent, the nodes beside the branch on the side, nearest first, a
// node that does not overlap searched through its subtree (children in the
// side's order) before the walk goes on.
const EventItemNode* walkedNeighbour(const EventItemNode& node, bool left)
{
    const Rect frame = node.eventItem() ? node.eventItem()->frame() : Rect();
    std::function<const EventItemNode*(const EventItemNode&)> visit = [&](const EventItemNode& n) -> const EventItemNode* {
        if (&n == &node)
            return nullptr;
        if (n.eventItem() && n.eventItem()->frame().intersects(frame))
            return &n;
        const auto& children = n.childNodes().value_or(EventItemNode::NodeList());
        for (size_t i = 0; i < children.size(); ++i)
            if (const EventItemNode* found = visit(*children[left ? children.size() - 1 - i : i]))
                return found;
        return nullptr;
    };
    for (const EventItemNode* branch = node.livingParent(); branch && branch->livingParent(); branch = branch->livingParent()) {
        const auto& siblings = *branch->livingParent()->childNodes();
        const size_t at = size_t(std::find_if(siblings.begin(), siblings.end(), [&](const NodeRef& n) { return n.get() == branch; })
                                 - siblings.begin());
        for (size_t step = 1;; ++step) {
            if (left ? step > at : at + step >= siblings.size())
                break;
            if (const EventItemNode* found = visit(*siblings[left ? at - step : at + step]))
                return found;
        }
    }
    return nullptr;
}

// Generated days of up to 150 items, among them equal, touching, zero-length
// and all-day ones, handed over one by one (in order of start or not), then
// changed one by one: dragged,
// checked again, their nodes taken out of the tree and handed over anew.
// Every neighbour search of the layout, and of every node between the
// steps, answers what the plain walk through every level answers.
TEST(EventItemNodeTest, NeighbourSearchesAnswerAsTheWalkThroughEveryLevel)
{
    std::mt19937 random(20051030);
    const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    size_t searches = 0;
    std::vector<std::string> wrong;
    std::string step;
    EventItemNode::setSearchWatcher([&](const EventItemNode& node, bool left, const EventItemNode* found) {
        ++searches;
        if (found != walkedNeighbour(node, left) && wrong.size() < 5)
            wrong.push_back(step + (left ? ": left of " : ": right of ") + text(node.eventItem()->frame()));
    });
    for (int d = 0; d < 27; ++d) {
        Day day;
        const int count = d < 25 ? uniform(1, 40) : uniform(100, 150);
        for (int i = 0; i < count; ++i) {
            double start = 15 * uniform(0, 95);
            double length = 15 * uniform(1, 8);
            switch (uniform(0, 9)) {
            case 0:  // the whole day
                start = 0;
                length = 1440;
                break;
            case 1:  // no length
                length = 0;
                break;
            case 2:
            case 3:
                if (i > 0) {  // equal to or touching an earlier item
                    const Rect other = day.items()[size_t(uniform(0, i - 1))]->frame();
                    start = uniform(0, 1) ? other.maxY() : other.y();
                    length = uniform(0, 1) ? other.height() : length;
                }
                break;
            }
            day.add("i" + std::to_string(i), start, length);
        }
        step = "day " + std::to_string(d);
        // Every other day in order of start, as the time grid hands them over.
        std::vector<EventItem*> order;
        for (const auto& item : day.items())
            order.push_back(item.get());
        if (d % 2)
            std::stable_sort(order.begin(), order.end(), [](EventItem* a, EventItem* b) { return a->frame().y() < b->frame().y(); });
        for (EventItem* item : order)
            day.handOver(item);
        for (int s = 0; s < 15; ++s) {
            step = "day " + std::to_string(d) + " step " + std::to_string(s);
            EventItem* item = day.items()[size_t(uniform(0, count - 1))].get();
            switch (uniform(0, 3)) {
            case 0:
                day.drag(item, item->frame().y() + 15 * uniform(-8, 8));
                break;
            case 1:
                day.handOver(item);
                break;
            default: {
                // Out of the tree with its subtree; then each item handed over
                // again (the ones the tree still holds are checked).
                const NodeRef node = day.root()->searchNode(item);
                node->parentNode()->removeChild(node);
                for (const auto& each : day.items())
                    day.handOver(each.get());
                break;
            }
            }
            for (const NodeRef& node : day.nodes()) {
                node->leftNode();
                node->rightNode();
            }
        }
    }
    EventItemNode::setSearchWatcher(nullptr);
    EXPECT_EQ(wrong, std::vector<std::string>());
    EXPECT_GT(searches, 50000u);
}

Rect frameOf(const EventItemNode& node)
{
    return node.eventItem() ? node.eventItem()->frame() : Rect();
}

// The bottom search as the plain walk through every level: of a list the
// node that starts first at or after the end, replaced by one found deeper
// that ends as late or later, unless that one's parent ends at or after the
// end.
const EventItemNode* walkedBottom(const NodeRef& node, double end, const EventItemNode::NodeList& list)
{
    const EventItemNode* best = nullptr;
    double bestStart = 2147483648.0;
    for (const NodeRef& candidate : list)
        if (candidate != node && frameOf(*candidate).minY() < bestStart && frameOf(*candidate).minY() >= end) {
            best = candidate.get();
            bestStart = frameOf(*candidate).minY();
        }
    double bestEnd = best ? frameOf(*best).maxY() : 0;
    for (const NodeRef& candidate : list) {
        if (!candidate->hasChildNodes())
            continue;
        const EventItemNode* deeper = walkedBottom(node, end, *candidate->childNodes());
        const EventItemNode* parent = deeper ? deeper->livingParent() : nullptr;
        if (!deeper || (parent && parent->eventItem() && frameOf(*parent).maxY() >= end))
            continue;
        if (best && frameOf(*deeper).maxY() < bestEnd)
            continue;
        best = deeper;
        bestEnd = frameOf(*deeper).maxY();
    }
    return best;
}

// Generated days handed over in order of start (nothing then starts after
// a new item's end) and out of order, with equal, touching and zero-length
// items, dragged and taken out of the tree: the root's bottom search for
// every node, and for nodes not in the tree, answers what the walk through
// every level answers.
TEST(EventItemNodeTest, BottomSearchesAnswerAsTheWalkThroughEveryLevel)
{
    std::mt19937 random(20050327);
    const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<std::string> wrong;
    for (int d = 0; d < 40; ++d) {
        Day day;
        const int count = uniform(1, 60);
        for (int i = 0; i < count; ++i) {
            double start = 15 * uniform(0, 95);
            double length = 15 * uniform(1, 8);
            if (uniform(0, 5) == 0)
                length = 0;
            if (i > 0 && uniform(0, 4) == 0) {
                const Rect other = day.items()[size_t(uniform(0, i - 1))]->frame();
                start = uniform(0, 1) ? other.maxY() : other.y();
            }
            day.add("i" + std::to_string(i), start, length);
        }
        std::vector<EventItem*> order;
        for (const auto& item : day.items())
            order.push_back(item.get());
        if (d % 2 == 0)
            std::stable_sort(order.begin(), order.end(), [](EventItem* a, EventItem* b) { return a->frame().y() < b->frame().y(); });
        const auto compare = [&](const std::string& when) {
            std::vector<NodeRef> nodes = day.nodes();
            EventItem outside(Rect(0, 15 * uniform(0, 95), 0, 15 * uniform(0, 4)));
            nodes.push_back(EventItemNode::nodeWithItem(&outside));
            for (const NodeRef& node : nodes) {
                const EventItemNode* expected =
                    walkedBottom(node, frameOf(*node).maxY(), day.root()->childNodes().value_or(EventItemNode::NodeList()));
                if (day.root()->bottomNode(node).get() != expected && wrong.size() < 5)
                    wrong.push_back(when + ": below " + text(frameOf(*node)));
            }
        };
        for (size_t i = 0; i < order.size(); ++i) {
            day.handOver(order[i]);
            compare("day " + std::to_string(d) + " item " + std::to_string(i));
        }
        for (int s = 0; s < 10; ++s) {
            EventItem* item = day.items()[size_t(uniform(0, count - 1))].get();
            if (uniform(0, 2)) {
                day.drag(item, item->frame().y() + 15 * uniform(-8, 8));
            } else if (const NodeRef node = day.root()->searchNode(item); node && node->parentNode()) {
                node->parentNode()->removeChild(node);
                for (const auto& each : day.items())
                    day.handOver(each.get());
            }
            compare("day " + std::to_string(d) + " step " + std::to_string(s));
        }
    }
    EXPECT_EQ(wrong, std::vector<std::string>());
}

// A way up that runs in a circle (only a tree put together by hand can
// hold one) is reported, and the search answers nothing.
TEST(EventItemNodeTest, ANeighbourSearchInACircleIsReported)
{
    QStringList logged;
    const auto previous = platform::setLogSink([&](const QString& text) { logged << text; });
    Day day;
    const NodeRef a = EventItemNode::nodeWithItem(day.add("A", "9:00", "10:00"));
    const NodeRef b = EventItemNode::nodeWithItem(day.add("B", "9:00", "10:00"));
    const NodeRef c = EventItemNode::nodeWithItem(day.add("C", "9:00", "10:00"));
    a->addChild(b);
    b->addChild(c);
    c->addChild(a);
    EXPECT_FALSE(a->leftNode());
    EXPECT_FALSE(a->rightNode());
    c->removeChild(a);
    platform::setLogSink(previous);
    EXPECT_EQ(logged, QStringList({"leftNode parent == self", "rightNode parent == self"}));
}

} // namespace
