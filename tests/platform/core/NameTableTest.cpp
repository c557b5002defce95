/*
 * Exercises a table that keeps one copy of each name and hands out texts pointing at that copy.
 * Equality of content is checked with ==, but sharing is checked by comparing constData()
 * addresses. Further tests fill the table to its bounds and ask it from two threads at once.
 */
#include "platform/core/NameTable.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::NameTable;

namespace {
// A QString without a header block has no reference count and does not own its characters.
// data_ptr() reaches that header without detaching, so looking does not change the text.
bool hasNoCount(const QString& text) { return !const_cast<QString&>(text).data_ptr().d_ptr(); }
} // namespace

TEST(NameTable, ANameIsOneTextOverTheTablesCharacters)
{
    NameTable table(1024, 16);
    // The name stands at 0 to 5 and again from 11, with uid at 7 to 9, so three requests make two
    // names.
    const QString source = QStringLiteral("status uid status");
    const QString first = table.text(QStringView(source).first(6));
    const QString other = table.text(QStringView(source).sliced(7, 3));
    const QString again = table.text(QStringView(source).sliced(11));
    EXPECT_EQ(first, QStringLiteral("status"));
    EXPECT_EQ(other, QStringLiteral("uid"));
    EXPECT_EQ(again.constData(), first.constData()) << "the same characters for the same name";
    EXPECT_NE(first.constData(), source.constData()) << "not the asker's characters";
    EXPECT_TRUE(hasNoCount(first));
    EXPECT_EQ(table.count(), 2);

    // A text changed gets characters of its own; the table's stay.
    QString changed = again;
    // Writing through the index detaches first, which copies the characters because the text does
    // not own them.
    changed[0] = u'S';
    EXPECT_EQ(table.text(u"status"), QStringLiteral("status"));
    EXPECT_EQ(table.text(u"status").constData(), first.constData());
}

// Past a bound a name gets nothing, and the names kept before are still found.
TEST(NameTable, NamesPastTheBoundsAreNotKept)
{
    const QString tooLong(65, u'n');
    struct Case {
        const char* what;
        qsizetype maxCharacters, maxNames;
        QStringList kept;
        QString refused;
    };
    // In the second row 6 and 4 characters fill the 10 exactly, so even a single "k" is refused.
    // The third row keeps 64 characters and refuses 65.
    const std::vector<Case> cases = {
        {"too many names", 1000, 3, {"a", "bb", "ccc"}, "dddd"},
        {"too many characters", 10, 100, {"abcdef", "ghij"}, "k"},
        {"a name longer than the longest kept", 1000, 100, {QString(64, u'n')}, tooLong},
        {"an empty name", 1000, 100, {"a"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NameTable table(c.maxCharacters, c.maxNames);
        std::vector<QString> kept;
        for (const QString& name : c.kept) {
            kept.push_back(table.text(name));
            EXPECT_EQ(kept.back(), name);
        }
        EXPECT_TRUE(table.text(c.refused).isNull());
        // A refusal must leave nothing behind that a second request could find, and the count must
        // not move.
        EXPECT_TRUE(table.text(c.refused).isNull()) << "asked again";
        EXPECT_EQ(table.count(), c.kept.size());
        for (qsizetype i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(table.text(c.kept[i]).constData(), kept[size_t(i)].constData()) << c.kept[i].toStdString();
    }
}

// Threads asking for the same names at the same time, in opposite orders,
// get the same texts; the names fill more than one of the table's chunks.
TEST(NameTable, ThreadsGetTheSameTexts)
{
    NameTable table(1024 * 1024, 16384);
    constexpr int kNames = 2000;
    QStringList names;
    for (int i = 0; i < kNames; ++i)
        names << QStringLiteral("name%1").arg(i);
    std::vector<std::vector<QString>> got(2, std::vector<QString>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        // One thread counts up from 0 and the other down from 1999, so each meets names the other
        // has already added. Each writes only to its own vector, and the results are read after
        // both have been joined.
        threads.emplace_back([&, t] {
            for (int k = 0; k < kNames; ++k) {
                const int i = t == 0 ? k : kNames - 1 - k;
                got[size_t(t)][size_t(i)] = table.text(names[i]);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(table.count(), kNames);
    for (int i = 0; i < kNames; ++i) {
        ASSERT_EQ(got[0][size_t(i)], names[i]);
        ASSERT_EQ(got[1][size_t(i)].constData(), got[0][size_t(i)].constData()) << i;
    }
}
