#include "platform/core/OrderedDictionary.h"

#include <QString>
#include <gtest/gtest.h>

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
