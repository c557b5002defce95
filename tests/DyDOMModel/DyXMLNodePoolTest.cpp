#include "DOMTestSupport.h"

#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyXMLNodePool.h"
#include "DyDOMModel/DyXMLText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Enough items for the nodes of one parse to fill several slabs.
std::shared_ptr<DyXMLDocument> calendarOfItems(int count)
{
    QString body = QStringLiteral("<events>");
    for (int i = 0; i < count; ++i)
        body += QStringLiteral("\n\t<Appointment uid=\"item-%1\" startTime=\"2026-12-%2 09:00:00\">"
                               "<summary>Meeting %1 <b>now</b></summary></Appointment>")
                    .arg(i)
                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    return daybrookDocument(body + QStringLiteral("</events>"));
}

// The memory of this process advised to be huge pages, in KiB (mappings
// flagged "hg"), or -1 where the system gives huge pages otherwise than on
// request.
long hugePageAdvisedKiB()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    if (!std::getline(setting, line) || line.find("[madvise]") == std::string::npos)
        return -1;
    std::ifstream maps("/proc/self/smaps");
    long advised = 0;
    long size = 0;
    while (std::getline(maps, line)) {
        if (line.rfind("Size:", 0) == 0)
            size = std::stol(line.substr(5));
        else if (line.rfind("VmFlags:", 0) == 0 && (line + ' ').find(" hg ") != std::string::npos)
            advised += size;
    }
    return advised;
}

} // namespace

// Nodes of a parse are ordinary shared nodes: kept after their document is
// gone, released on another thread, or watched by a weak pointer that
// outlives them, each stays whole until its last holder lets go.
TEST(DyXMLNodePool, ParsedNodesOutliveTheirDocumentOnAnyThread)
{
    constexpr int kItems = 3000;
    auto document = calendarOfItems(kItems);
    ASSERT_TRUE(document);
    DyXMLNodeList items = document->elementWithName(QStringLiteral("events"))->childNodes();
    ASSERT_EQ(items.size(), size_t(kItems));

    std::vector<DyXMLNodeRef> kept;
    std::vector<std::weak_ptr<DyXMLNode>> watched;
    for (int i = 0; i < kItems; i += 97) {
        kept.push_back(items[size_t(i)]);
        kept.push_back(items[size_t(i)]->childMatching(QStringLiteral("summary"))->firstChild());
        watched.push_back(items[size_t(i + 1)]);
    }
    const std::weak_ptr<DyXMLDocument> watchedDocument = document;
    document.reset();
    items.clear();
    EXPECT_TRUE(watchedDocument.expired());
    for (const auto& node : watched)
        EXPECT_TRUE(node.expired());

    for (size_t k = 0; k < kept.size(); k += 2) {
        const int i = int(k / 2) * 97;
        EXPECT_EQ(kept[k]->attributeValueForName(QStringLiteral("uid")), QStringLiteral("item-%1").arg(i));
        EXPECT_EQ(kept[k]->ownerDocument(), nullptr);
        EXPECT_EQ(kept[k + 1]->stringValue(), QStringLiteral("Meeting %1 ").arg(i));
        EXPECT_EQ(kept[k + 1]->parentNode(), kept[k]->childMatching(QStringLiteral("summary")).get());
    }

    // Half go on another thread, the rest here, after it.
    std::vector<DyXMLNodeRef> elsewhere(kept.begin(), kept.begin() + std::ptrdiff_t(kept.size() / 2));
    kept.erase(kept.begin(), kept.begin() + std::ptrdiff_t(kept.size() / 2));
    std::thread releaser([nodes = std::move(elsewhere)]() mutable { nodes.clear(); });
    releaser.join();
    kept.clear();
}

// A large tree's later slabs are huge pages where the system gives them on
// request. The advice stays while any node of such a slab is held, and goes
// with the last of them, so that the heap hands that memory out again as
// any other.
TEST(DyXMLNodePool, ALargeTreesHugePageAdviceGoesWithItsLastNode)
{
    const long advisedBefore = hugePageAdvisedKiB();
    if (advisedBefore < 0)
        GTEST_SKIP() << "this system gives huge pages otherwise than on request";
    constexpr int kItems = 90000; // well past the slabs of small pages (32 MB)
    auto document = calendarOfItems(kItems);
    ASSERT_TRUE(document);
    EXPECT_GE(hugePageAdvisedKiB(), advisedBefore + 2048);

    DyXMLNodeList items = document->elementWithName(QStringLiteral("events"))->childNodes();
    ASSERT_EQ(items.size(), size_t(kItems));
    std::vector<DyXMLNodeRef> kept = {items.back(), items.back()->childMatching(QStringLiteral("summary"))->firstChild()};
    std::weak_ptr<DyXMLNode> watched = items[items.size() - 2];
    items.clear();
    document.reset();
    EXPECT_EQ(kept[0]->attributeValueForName(QStringLiteral("uid")), QStringLiteral("item-%1").arg(kItems - 1));
    EXPECT_EQ(kept[1]->stringValue(), QStringLiteral("Meeting %1 ").arg(kItems - 1));
    EXPECT_GT(hugePageAdvisedKiB(), advisedBefore);

    std::thread releaser([nodes = std::move(kept)]() mutable { nodes.clear(); });
    releaser.join();
    EXPECT_GT(hugePageAdvisedKiB(), advisedBefore) << "a weak pointer keeps its node's memory, and so its slab";
    EXPECT_TRUE(watched.expired());
    watched.reset();
    EXPECT_EQ(hugePageAdvisedKiB(), advisedBefore);
}

// A tree that goes lets go of each node it alone holds, of whatever class
// and wherever it was made, and leaves whole what others keep: nodes with
// their own children, texts, attribute values. Nodes watched by a weak
// pointer go too; subclasses are destroyed as themselves.
TEST(DyXMLNodePool, ATreeGoesAroundWhatOthersKeep)
{
    static std::atomic<int> destroyed{0};
    struct CountedElement : DyXMLElement {
        ~CountedElement() override { ++destroyed; }
    };
    struct CountedText : DyXMLText {
        ~CountedText() override { ++destroyed; }
    };
    destroyed = 0;
    auto document = calendarOfItems(300);
    ASSERT_TRUE(document);
    const DyXMLNodeList& items = document->elementWithName(QStringLiteral("events"))->childNodes();
    auto summaryOf = [&items](size_t i) { return items[i]->childMatching(QStringLiteral("summary")); };

    // Pooled subclasses, and plain nodes from the heap, among the parsed ones.
    {
        DyXMLNodePool::Scope pooled;
        auto element = DyXMLNode::node<CountedElement>();
        element->appendChild(DyXMLNode::node<CountedText>());
        summaryOf(10)->appendChild(element);
        summaryOf(11)->appendChild(DyXMLNode::node<CountedText>());
    }
    summaryOf(12)->appendChild(std::make_shared<DyXMLText>(QStringLiteral("heap text")));
    summaryOf(12)->appendChild(std::make_shared<DyXMLElement>());

    const DyXMLNodeRef keptItem = items[20];
    const DyXMLNodeRef keptText = summaryOf(30)->firstChild();
    const QString keptValue = items[40]->attributeValueForName(QStringLiteral("uid"));
    const std::weak_ptr<DyXMLNode> watchedText = summaryOf(50)->firstChild();
    const std::weak_ptr<DyXMLNode> watchedElement = summaryOf(50);
    const std::weak_ptr<DyXMLNode> watchedHeapText = summaryOf(12)->firstChild();

    std::thread([document = std::move(document)]() mutable { document.reset(); }).join();
    EXPECT_EQ(destroyed, 3);
    EXPECT_TRUE(watchedText.expired());
    EXPECT_TRUE(watchedElement.expired());
    EXPECT_TRUE(watchedHeapText.expired());
    EXPECT_EQ(keptItem->attributeValueForName(QStringLiteral("uid")), QStringLiteral("item-20"));
    ASSERT_EQ(keptItem->numberOfChildren(), 1);
    const DyXMLNodeRef summary = keptItem->firstChild();
    EXPECT_EQ(summary->parentNode(), keptItem.get());
    EXPECT_EQ(summary->firstChild()->stringValue(), QStringLiteral("Meeting 20 "));
    EXPECT_EQ(summary->lastChild()->firstChild()->stringValue(), QStringLiteral("now"));
    EXPECT_EQ(keptText->stringValue(), QStringLiteral("Meeting 30 "));
    EXPECT_EQ(keptText->parentNode(), nullptr);
    EXPECT_EQ(keptValue, QStringLiteral("item-40"));
}

// Only a pool's scope pools: nodes made outside a parse, or in an unpooled
// scope within one, come from the heap; a node larger than a slab's page
// still comes whole from the pool.
TEST(DyXMLNodePool, ScopesDecideWhereNodesComeFrom)
{
    struct LargeNode : DyXMLNode {
        char payload[100 * 1024] = {};
    };
    EXPECT_FALSE(DyXMLNodePool::isActive());
    std::shared_ptr<LargeNode> large;
    std::vector<DyXMLNodeRef> small;
    {
        DyXMLNodePool::Scope pooled;
        EXPECT_TRUE(DyXMLNodePool::isActive());
        {
            DyXMLNodePool::Scope unpooled(false);
            EXPECT_FALSE(DyXMLNodePool::isActive());
            small.push_back(DyXMLNode::nodeWithName(QStringLiteral("heap")));
        }
        EXPECT_TRUE(DyXMLNodePool::isActive());
        large = DyXMLNode::node<LargeNode>();
        for (int i = 0; i < 2000; ++i)
            small.push_back(DyXMLNode::nodeWithName(QStringLiteral("n%1").arg(i)));
    }
    EXPECT_FALSE(DyXMLNodePool::isActive());
    large->payload[sizeof large->payload - 1] = 'x';
    large->appendChild(small.back());
    EXPECT_EQ(small.back()->parentNode(), large.get());
    EXPECT_EQ(small.front()->name(), QStringLiteral("heap"));
    EXPECT_EQ(small[1000]->name(), QStringLiteral("n999"));
    large.reset();
    EXPECT_EQ(small.back()->parentNode(), nullptr);
}

// Nodes released while the scope still fills their slab, on this thread or
// another, leave the nodes kept with them whole; slabs whose every node has
// gone, before or after the scope lets go of them, go back to the heap (the
// leak check of the sanitised build sees any that stays).
TEST(DyXMLNodePool, NodesReleasedWhileTheirSlabFillsLeaveTheRestWhole)
{
    constexpr int kRounds = 40;
    constexpr int kPerRound = 500;
    std::vector<DyXMLNodeRef> kept;
    {
        DyXMLNodePool::Scope pooled;
        for (int round = 0; round < kRounds; ++round) {
            std::vector<DyXMLNodeRef> passing;
            for (int i = 0; i < kPerRound; ++i)
                passing.push_back(DyXMLNode::nodeWithName(QStringLiteral("r%1n%2").arg(round).arg(i)));
            // Only the first rounds keep a node: the slabs of the later ones
            // empty while the scope still fills them.
            if (round < kRounds / 4)
                kept.push_back(passing[size_t(round * 7)]);
            if (round % 2 == 0) {
                std::thread releaser([nodes = std::move(passing)]() mutable { nodes.clear(); });
                releaser.join();
            }
        }
    }
    ASSERT_EQ(kept.size(), size_t(kRounds / 4));
    for (size_t k = 0; k < kept.size(); ++k)
        EXPECT_EQ(kept[k]->name(), QStringLiteral("r%1n%2").arg(k).arg(k * 7));
    std::thread releaser([nodes = std::move(kept)]() mutable { nodes.clear(); });
    releaser.join();
}

// A parse's child lists come from its slabs, lists made outside one from the
// heap; either kind may grow, be copied or replaced anywhere later, and go
// on any thread after its document.
TEST(DyXMLNodePool, ChildListsOfAParseGrowAndGoAnywhere)
{
    auto document = calendarOfItems(200);
    ASSERT_TRUE(document);
    const auto events = document->elementWithName(QStringLiteral("events"));
    DyXMLNodeList items = events->childNodes();
    ASSERT_EQ(items.size(), size_t(200));
    auto summaryOf = [&items](size_t i) { return items[i]->childMatching(QStringLiteral("summary")); };

    summaryOf(0)->appendChild(DyXMLElement::elementWithTagName(QStringLiteral("i"))); // grown on the heap
    {
        DyXMLNodePool::Scope other; // grown in another parse's slabs
        summaryOf(1)->appendChild(DyXMLElement::elementWithTagName(QStringLiteral("i")));
    }
    DyXMLNodeList replacement{DyXMLElement::elementWithTagName(QStringLiteral("br"))};
    summaryOf(2)->setChildNodes(replacement);
    DyXMLNodeRef clone = items[3]->cloneNode(true);
    events->removeChildIdenticalTo(items[4].get());
    for (size_t i : {size_t(0), size_t(1)}) {
        ASSERT_EQ(summaryOf(i)->numberOfChildren(), 3);
        EXPECT_EQ(summaryOf(i)->lastChild()->name(), QStringLiteral("i"));
    }
    EXPECT_EQ(summaryOf(2)->firstChild()->name(), QStringLiteral("br"));
    EXPECT_EQ(clone->childMatching(QStringLiteral("summary")), summaryOf(3));

    std::thread([document = std::move(document)]() mutable { document.reset(); }).join();
    EXPECT_EQ(summaryOf(0)->numberOfChildren(), 3);
    EXPECT_EQ(summaryOf(1)->firstChild()->stringValue(), QStringLiteral("Meeting 1 "));
    std::thread([kept = std::move(items), clone = std::move(clone), replacement = std::move(replacement)]() mutable {
        kept.clear();
        clone.reset();
        replacement.clear();
    }).join();
}
