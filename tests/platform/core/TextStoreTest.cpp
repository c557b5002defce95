#include "platform/core/TextStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using platform::TextStore;

namespace {
// The characters a text's storage was allocated with, wherever in it the text starts.
qsizetype storageCapacity(const QString& text) { return const_cast<QString&>(text).data_ptr().d_ptr()->allocatedCapacity(); }
} // namespace

TEST(TextStore, TextsFillABlockOneAfterTheOtherAndOutliveTheStore)
{
    QString first, second;
    {
        TextStore store(256);
        const QString source = QStringLiteral("Lunch with Mia|Harbour");
        first = store.text(QStringView(source).first(14));
        second = store.text(QStringView(source).sliced(15));
        EXPECT_EQ(second.constData(), first.constData() + first.size()) << "the next text follows in the same block";
        EXPECT_EQ(storageCapacity(first), 256);
    }
    EXPECT_EQ(first, QStringLiteral("Lunch with Mia"));
    EXPECT_EQ(second, QStringLiteral("Harbour"));

    // A change gives the text characters of its own; its neighbour stays.
    first.append(QStringLiteral(" and Tom"));
    second[0] = u'h';
    EXPECT_EQ(first, QStringLiteral("Lunch with Mia and Tom"));
    EXPECT_EQ(second, QStringLiteral("harbour"));
}

TEST(TextStore, AFullBlockIsFollowedByANewOneAndGoesWithItsLastText)
{
    TextStore store(16);
    const QString source = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    std::vector<QString> texts;
    for (int i = 0; i < 13; ++i)
        texts.push_back(store.text(QStringView(source).sliced(i, 2)));
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(texts[size_t(i)], source.mid(i, 2)) << i;
        EXPECT_EQ(storageCapacity(texts[size_t(i)]), 16) << i;
    }
    // Eight texts of two characters fill a block; the ninth starts the next.
    EXPECT_EQ(texts[7].constData(), texts[0].constData() + 14);
    EXPECT_NE(texts[8].constData(), texts[7].constData() + 2);
    EXPECT_EQ(texts[12].constData(), texts[8].constData() + 8);
}

TEST(TextStore, EmptyAndLongTextsAreCopies)
{
    TextStore store(64);
    const QString source = QStringLiteral("a text longer than an eighth of the block");
    const QString empty = store.text(QStringView(source).first(0));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull()) << "an empty part is empty text, not none";
    const QString longer = store.text(QStringView(source).first(9));
    EXPECT_EQ(longer, QStringLiteral("a text lo"));
    EXPECT_LT(storageCapacity(longer), 64);
    const QString shorter = store.text(QStringView(source).first(8));
    EXPECT_EQ(storageCapacity(shorter), 64);
}

TEST(TextStore, AShortTextMadeAgainIsTheRecentOne)
{
    TextStore store(256);
    const QString source = QStringLiteral("confirmed tentative confirmed a text of more than sixteen a text of more than sixteen");
    const QString first = store.text(QStringView(source).first(9));
    const QString other = store.text(QStringView(source).sliced(10, 9));
    QString again = store.text(QStringView(source).sliced(20, 9));
    EXPECT_EQ(again, QStringLiteral("confirmed"));
    EXPECT_EQ(again.constData(), first.constData()) << "the same characters";
    EXPECT_NE(other.constData(), first.constData());
    again[0] = u'C';
    EXPECT_EQ(first, QStringLiteral("confirmed")) << "a change stays with the text changed";

    const QString longer = store.text(QStringView(source).sliced(30, 27));
    const QString longerAgain = store.text(QStringView(source).sliced(58, 27));
    EXPECT_EQ(longerAgain, longer);
    EXPECT_EQ(longerAgain.constData(), longer.constData() + longer.size()) << "a longer text is stored again";
}

// A text is found again though every value in its block has gone and later
// blocks were filled since: the store keeps its blocks, and what it hands out
// outlives it.
TEST(TextStore, ATextFoundAgainOutlivesItsBlocksOtherValues)
{
    QString again;
    {
        TextStore store(16); // texts of up to two characters, eight to a block
        const void* first = store.text(u"ab").constData();
        for (const char16_t* other : {u"cd", u"ef", u"gh", u"ij", u"kl", u"mn", u"op", u"qr", u"st", u"uv", u"wx", u"yz"})
            EXPECT_EQ(store.text(other), QString::fromUtf16(other));
        again = store.text(u"ab");
        EXPECT_EQ(again.constData(), first) << "the same characters, in the first block";
    }
    EXPECT_EQ(again, QStringLiteral("ab"));
}

// Short texts alike to the store's quick hash (same length, first, middle
// and last character), differing anywhere else, are texts of their own.
TEST(TextStore, TextsAlikeToTheHashStayApart)
{
    const std::vector<std::pair<QString, QString>> pairs = {
        {QStringLiteral("axbxc"), QStringLiteral("aybyc")},
        {QStringLiteral("abcdefghijklmnop"), QStringLiteral("abcdefghi1klmnop")},   // past the first eight bytes
        {QStringLiteral("abcdefghijklmnop"), QStringLiteral("abcdefghijklmn0p")},   // in the last eight bytes
        {QStringLiteral("abcdefghijklmn"), QStringLiteral("abcdefghijklXn")},       // in the characters past the last whole eight bytes
        {QStringLiteral("abcdefghijklmnopqrst"), QStringLiteral("abcdefghi9klmnopqrst")}, // neither in the first nor in the last sixteen bytes
        {QStringLiteral("\u00e9t\u00e9\u00b7xy\u00e9"), QStringLiteral("\u00e9t\u00e8\u00b7zy\u00e9")}, // outside ASCII
    };
    for (const auto& [one, other] : pairs) {
        SCOPED_TRACE(one.toStdString());
        ASSERT_EQ(TextStore::quickHash(one), TextStore::quickHash(other));
        TextStore store(256);
        const QString first = store.text(one);
        const QString second = store.text(other);
        const QString firstAgain = store.text(one);
        EXPECT_EQ(first, one);
        EXPECT_EQ(second, other);
        EXPECT_EQ(firstAgain, one);
        EXPECT_TRUE(TextStore::sameCharacters(QStringView(one).utf16(), QStringView(QString(one.data(), one.size())).utf16(), one.size()));
        EXPECT_FALSE(TextStore::sameCharacters(QStringView(one).utf16(), QStringView(other).utf16(), one.size()));
    }
}

// The store takes its blocks' references ahead of the values, a batch at a
// time: values past many batches, dropped on other threads before and after
// the store goes, leave each block counted exactly, freed with its last value.
TEST(TextStore, ValuesPastManyBatchesLeaveTheirBlocksCountedExactly)
{
    std::vector<QString> kept, dropped;
    QString last;
    {
        TextStore store(16);
        for (int i = 0; i < 1000; ++i) {
            dropped.push_back(store.text(u"ab")); // the recent one, again and again
            kept.push_back(store.text(u"cd"));
        }
        for (const char16_t* text : {u"ef", u"gh", u"ij", u"kl", u"mn", u"op", u"qr"})
            store.text(text); // the first block is full at "qr"
        last = store.text(u"yz");
        EXPECT_EQ(storageCapacity(last), 16) << "in the second block";
        std::thread([&] { dropped.clear(); }).join();
        EXPECT_FALSE(kept.front().isDetached()) << "the store still shares the block";
    }
    for (size_t i = 1; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].constData(), kept.front().constData());
    std::thread([&] { kept.resize(1); }).join();
    EXPECT_EQ(kept.front(), QStringLiteral("cd"));
    EXPECT_TRUE(kept.front().isDetached()) << "the last value alone holds its block";
    EXPECT_TRUE(last.isDetached());
    EXPECT_EQ(last, QStringLiteral("yz"));
}
