// A node list (DyXMLNodeList) is one pointer, but reads and changes as a
// std::vector of nodes: the same changes made to both leave the same nodes,
// whether the list's block came from a parse's pool or the heap, and every
// node is let go exactly once.

#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyXMLNodeList.h"
#include "DyDOMModel/DyXMLNodePool.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using Model = std::vector<DyXMLNodeRef>;

void expectSame(const DyXMLNodeList& list, const Model& model)
{
    ASSERT_EQ(list.size(), model.size());
    ASSERT_GE(list.capacity(), list.size());
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(list[i], model[i]) << "at " << i;
}

// Random changes, the same to the list and to a vector, each compared after;
// taken from the list's own nodes often, where a list that grows must read
// them before it moves.
void changeAlike(std::mt19937& random, const std::vector<DyXMLNodeRef>& nodes, int steps)
{
    DyXMLNodeList list;
    Model model;
    const auto pick = [&](size_t n) { return size_t(random() % (n + 1)); };
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(step);
        const DyXMLNodeRef fresh = nodes[random() % nodes.size()];
        switch (random() % 9) {
        case 0:
        case 1:
            list.push_back(fresh);
            model.push_back(fresh);
            break;
        case 2:
            if (!list.empty()) {
                const size_t i = pick(list.size() - 1);
                list.push_back(list[i]); // its own node, while it may grow
                model.push_back(model[i]);
            }
            break;
        case 3: {
            const size_t at = pick(list.size());
            list.insert(list.begin() + at, fresh);
            model.insert(model.begin() + at, fresh);
            break;
        }
        case 4: {
            // A range of its own, inserted into itself.
            const size_t at = pick(list.size());
            const size_t from = pick(list.size());
            const size_t to = from + pick(list.size() - from);
            list.insert(list.begin() + at, list.begin() + from, list.begin() + to);
            const Model part(model.begin() + from, model.begin() + to);
            model.insert(model.begin() + at, part.begin(), part.end());
            break;
        }
        case 5: {
            const size_t from = pick(list.size());
            const size_t to = from + pick(std::min<size_t>(3, list.size() - from));
            const auto after = list.erase(list.begin() + from, list.begin() + to);
            model.erase(model.begin() + from, model.begin() + to);
            EXPECT_EQ(after - list.begin(), std::ptrdiff_t(from));
            break;
        }
        case 6: {
            DyXMLNodeList copy = list;
            expectSame(copy, model);
            DyXMLNodeList moved = std::move(copy);
            EXPECT_TRUE(copy.empty());
            list = std::move(moved);
            break;
        }
        case 7:
            if (random() % 8 == 0) {
                list.clear();
                model.clear();
            } else if (!list.empty()) {
                list.pop_back();
                model.pop_back();
            }
            break;
        case 8: {
            const size_t size = pick(list.size() + 2);
            list.resize(size, fresh);
            model.resize(size, fresh);
            break;
        }
        }
        expectSame(list, model);
        if (testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_TRUE(list == DyXMLNodeList(model.begin(), model.end()));
}

} // namespace

TEST(DyXMLNodeList, ChangesLeaveTheNodesAVectorWouldHoldFromThePoolOrTheHeap)
{
    static_assert(sizeof(DyXMLNodeList) == sizeof(void*));
    std::vector<DyXMLNodeRef> nodes;
    for (int i = 0; i < 6; ++i)
        nodes.push_back(DyXMLElement::elementWithTagName(QStringLiteral("e%1").arg(i)));
    for (const bool pooled : {false, true}) {
        SCOPED_TRACE(pooled ? "pooled" : "heap");
        std::mt19937 random(pooled ? 11 : 7);
        {
            std::optional<DyXMLNodePool::Scope> scope;
            if (pooled)
                scope.emplace();
            for (int run = 0; run < 40 && !testing::Test::HasFatalFailure(); ++run)
                changeAlike(random, nodes, 60);
        }
        for (const DyXMLNodeRef& node : nodes)
            EXPECT_EQ(node.use_count(), 1) << "every copy the lists held was let go";
    }
}

// A list made in a parse's pool outlives it: it grows, is copied and goes
// on the heap's side once the pool is gone, as one made there.
TEST(DyXMLNodeList, AListFromAPoolGrowsAndGoesAfterThePool)
{
    const auto node = DyXMLElement::elementWithTagName(QStringLiteral("kept"));
    std::optional<DyXMLNodeList> list;
    {
        DyXMLNodePool::Scope scope;
        list.emplace(DyXMLNodeList{node, node});
        list->reserve(3);
    }
    for (int i = 0; i < 100; ++i)
        list->push_back(node);
    const DyXMLNodeList copy = *list;
    EXPECT_EQ(copy.size(), 102u);
    EXPECT_EQ(node.use_count(), 1 + 2 * 102);
    list.reset();
    EXPECT_EQ(node.use_count(), 1 + 102);
    EXPECT_THROW(copy.at(102), std::out_of_range);
    EXPECT_EQ(copy.at(101), node);
}
