#include "platform/core/OrderedDictionary.h"

#include <QString>
#include <gtest/gtest.h>

#include <variant>
#include <vector>

using platform::OrderedDictionary;

// Converting the values keeps the order and every lookup, below and beyond
// the size at which the dictionary keeps an index.
TEST(OrderedDictionary, MappedValuesKeepOrderAndLookups)
{
    for (int size : {3, 40}) {
        SCOPED_TRACE(size);
        OrderedDictionary<QString, int> numbers;
        for (int i = size - 1; i >= 0; --i)
            numbers.insert(QStringLiteral("k%1").arg(i), i);

        auto texts = std::move(numbers).mapValues([](int&& n) { return QString::number(n * 10); });
        EXPECT_TRUE(numbers.isEmpty());
        ASSERT_EQ(texts.size(), size);
        for (int i = 0; i < size; ++i) {
            EXPECT_EQ(texts.at(i).first, QStringLiteral("k%1").arg(size - 1 - i));
            const QString* found = texts.find(QStringLiteral("k%1").arg(i));
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, QString::number(i * 10));
        }
        EXPECT_FALSE(texts.contains(QStringLiteral("k%1").arg(size)));

        // The second step: the converted dictionary goes on as one.
        texts.insert(QStringLiteral("k0"), QStringLiteral("zero"));
        texts.insert(QStringLiteral("new"), QStringLiteral("added"));
        EXPECT_EQ(texts.size(), size + 1);
        EXPECT_EQ(texts.at(size - 1).second, QStringLiteral("zero")) << "a replaced value keeps its place";
        EXPECT_EQ(texts.value(QStringLiteral("new")), QStringLiteral("added"));
        EXPECT_TRUE(texts.remove(QStringLiteral("k1")));
        EXPECT_EQ(texts.value(QStringLiteral("new")), QStringLiteral("added"));
        EXPECT_FALSE(texts.contains(QStringLiteral("k1")));
    }
}

// A dictionary made at once from read pairs of distinct keys (a parsed
// element's attributes) holds them in their order, with converted values,
// finds each of them below and beyond the size that keeps an index, and goes
// on as any other; the pairs are left without their texts.
TEST(OrderedDictionary, MovedFromDistinctPairsKeepOrderAndLookups)
{
    for (int size : {0, 1, 12, 13, 40}) {
        SCOPED_TRACE(size);
        std::vector<std::pair<QString, QString>> pairs;
        for (int i = size - 1; i >= 0; --i)
            pairs.emplace_back(QStringLiteral("k%1").arg(i), QString::number(i));

        using Values = OrderedDictionary<QString, std::variant<QString, int>>;
        Values values = Values::movedFromDistinct(pairs);
        ASSERT_EQ(values.size(), size);
        for (int i = 0; i < size; ++i) {
            EXPECT_EQ(values.at(i).first, QStringLiteral("k%1").arg(size - 1 - i));
            const auto* found = values.find(QStringLiteral("k%1").arg(i));
            ASSERT_TRUE(found);
            EXPECT_EQ(std::get<QString>(*found), QString::number(i));
            EXPECT_TRUE(pairs[size_t(i)].first.isEmpty() && pairs[size_t(i)].second.isEmpty()) << "moved, not copied";
        }
        EXPECT_FALSE(values.contains(QStringLiteral("k%1").arg(size)));

        values.insert(QStringLiteral("new"), 1);
        EXPECT_EQ(values.size(), size + 1);
        EXPECT_EQ(std::get<int>(values.value(QStringLiteral("new"))), 1);
        if (size > 1) {
            values.insert(QStringLiteral("k0"), 0);
            EXPECT_EQ(values.size(), size + 1);
            EXPECT_EQ(std::get<int>(values.at(size - 1).second), 0) << "a replaced value keeps its place";
            EXPECT_TRUE(values.remove(QStringLiteral("k1")));
            EXPECT_FALSE(values.contains(QStringLiteral("k1")));
            EXPECT_EQ(std::get<int>(values.value(QStringLiteral("k0"))), 0);
        }
    }
}

// Copies are independent of their original, a moved-from dictionary is
// empty and usable, and removal keeps the order and every lookup, for empty
// and small dictionaries and for those past the size that keeps an index.
TEST(OrderedDictionary, CopiesMovesAndRemovalsKeepOrderAndLookups)
{
    for (int size : {0, 1, 5, 12, 13, 40}) {
        SCOPED_TRACE(size);
        OrderedDictionary<QString, QString> original;
        original.reserve(size);
        for (int i = 0; i < size; ++i)
            original.appendDistinct(QStringLiteral("k%1").arg(i), QString::number(i));

        OrderedDictionary<QString, QString> copy = original;
        EXPECT_TRUE(copy == original);
        copy.insert(QStringLiteral("extra"), QStringLiteral("x"));
        EXPECT_FALSE(copy == original);
        EXPECT_FALSE(original.contains(QStringLiteral("extra"))) << "the copy is a dictionary of its own";
        copy = original;
        EXPECT_TRUE(copy == original);

        OrderedDictionary<QString, QString> moved = std::move(copy);
        EXPECT_TRUE(copy.isEmpty());
        copy.insert(QStringLiteral("again"), QStringLiteral("a"));
        EXPECT_EQ(copy.value(QStringLiteral("again")), QStringLiteral("a"));
        EXPECT_TRUE(moved == original);

        // Every other key removed: the rest keep their order and are found.
        for (int i = 0; i < size; i += 2)
            EXPECT_TRUE(moved.remove(QStringLiteral("k%1").arg(i)));
        EXPECT_FALSE(moved.remove(QStringLiteral("k0")));
        ASSERT_EQ(moved.size(), size / 2);
        for (int j = 0; j < moved.size(); ++j) {
            const QString key = QStringLiteral("k%1").arg(2 * j + 1);
            EXPECT_EQ(moved.at(j).first, key);
            EXPECT_EQ(moved.value(key), QString::number(2 * j + 1));
        }
        EXPECT_EQ(qsizetype(moved.keys().size()), moved.size());
        qsizetype visited = 0;
        for (const auto& [key, value] : moved)
            visited += moved.find(key) == &value ? 1 : 0;
        EXPECT_EQ(visited, moved.size());
        moved.clear();
        EXPECT_TRUE(moved.isEmpty());
        EXPECT_FALSE(moved.contains(QStringLiteral("k1")));
        EXPECT_EQ(original.size(), size);
    }
}

// Room reserved beyond what is filled: a dictionary that grows from few
// entries in a large block to many, and shrinks back, finds every key on the
// way, whether its block was reserved large or grew step by step.
TEST(OrderedDictionary, LookupsHoldWhileFillingRoomReservedAhead)
{
    for (int reserved : {0, 3, 12, 13, 64}) {
        SCOPED_TRACE(reserved);
        OrderedDictionary<QString, int> numbers;
        numbers.reserve(reserved);
        for (int i = 0; i < 40; ++i) {
            numbers.insert(QStringLiteral("k%1").arg(i), i);
            for (int j = 0; j <= i; j += 7)
                ASSERT_EQ(numbers.value(QStringLiteral("k%1").arg(j), -1), j) << "after " << i + 1 << " entries";
            EXPECT_FALSE(numbers.contains(QStringLiteral("k%1").arg(i + 1)));
        }
        const OrderedDictionary<QString, int> copy = numbers;
        for (int i = 39; i >= 2; --i) {
            ASSERT_TRUE(numbers.remove(QStringLiteral("k%1").arg(i)));
            EXPECT_EQ(numbers.value(QStringLiteral("k1"), -1), 1);
            EXPECT_FALSE(numbers.contains(QStringLiteral("k%1").arg(i)));
        }
        EXPECT_EQ(copy.value(QStringLiteral("k39"), -1), 39) << "the copy kept its own index";
        auto texts = OrderedDictionary<QString, int>(copy).mapValues([](int&& n) { return QString::number(n); });
        EXPECT_EQ(texts.value(QStringLiteral("k30")), QStringLiteral("30"));
    }
}

namespace {

// A source that gives blocks while open and counts those not given back.
struct CountedBlocks {
    static inline bool open = false;
    static inline int outstanding = 0;
    static void* allocate(std::size_t bytes, std::size_t)
    {
        if (!open)
            return nullptr;
        ++outstanding;
        return ::operator new(bytes);
    }
    static void deallocate(void* block, std::size_t) noexcept
    {
        --outstanding;
        ::operator delete(block);
    }
};

} // namespace

// Blocks of a source and of the heap pass between dictionaries of either
// kind (taken over, grown, copied, emptied) and each goes back where it came
// from, with every entry and lookup kept on the way.
TEST(OrderedDictionary, BlocksOfASourceAndOfTheHeapGoBackWhereTheyCameFrom)
{
    using Sourced = OrderedDictionary<QString, QString, CountedBlocks>;
    using Plain = OrderedDictionary<QString, QString>;
    const auto fill = [](auto& dictionary, int from, int to) {
        for (int i = from; i < to; ++i)
            dictionary.insert(QStringLiteral("k%1").arg(i), QString::number(i));
    };
    const auto holds = [](const auto& dictionary, int count) {
        if (dictionary.size() != count)
            return false;
        for (int i = 0; i < count; ++i)
            if (dictionary.at(i).first != QStringLiteral("k%1").arg(i) || dictionary.value(QStringLiteral("k%1").arg(i)) != QString::number(i))
                return false;
        return true;
    };
    for (int size : {1, 5, 13, 40}) {
        SCOPED_TRACE(size);
        {
            CountedBlocks::open = true;
            Sourced sourced;
            fill(sourced, 0, size);
            EXPECT_EQ(CountedBlocks::outstanding, 1) << "grown blocks went back";
            const Sourced copy = sourced;
            CountedBlocks::open = false;

            Plain plain(std::move(sourced)); // entries moved into a heap block
            EXPECT_TRUE(sourced.isEmpty());
            EXPECT_TRUE(holds(plain, size));
            EXPECT_TRUE(holds(copy, size));
            EXPECT_EQ(CountedBlocks::outstanding, 1) << "only the copy's block is out";

            Sourced adopted(std::move(plain)); // the heap block taken over
            EXPECT_TRUE(plain.isEmpty());
            CountedBlocks::open = true;
            fill(adopted, size, size + 20); // grows into a block of the source
            EXPECT_TRUE(holds(adopted, size + 20));
            EXPECT_EQ(CountedBlocks::outstanding, 2);
            EXPECT_TRUE(adopted.remove(QStringLiteral("k0")));
            EXPECT_EQ(adopted.value(QStringLiteral("k%1").arg(size + 19)), QString::number(size + 19));
            CountedBlocks::open = false;
        }
        EXPECT_EQ(CountedBlocks::outstanding, 0);
    }
}
