// The store of finished text layouts: a text asked again is not laid out
// again, and a full store lets only its oldest layout go for a new one.
#include "platform/ui/KeptTextLayouts.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace platform;

TEST(KeptTextLayouts, AFullStoreLetsItsOldestGoOneForEachNewText)
{
    KeptTextLayouts kept(3);
    QStringList made;
    const auto ask = [&](const QString& text) {
        return kept.layout(AttributedString(text), Size(100, 40), 0, [&] {
            made << text;
            return std::make_shared<const TextLayout>(AttributedString(text), 100.0);
        });
    };
    const auto a = ask("a");
    ask("b");
    ask("c");
    EXPECT_EQ(ask("a"), a) << "kept, not laid out again";
    EXPECT_EQ(made, (QStringList{"a", "b", "c"}));

    // A fourth lets "a" go, the oldest; "b" and "c" stay, then "d" and "e".
    ask("d");
    ask("b");
    ask("c");
    EXPECT_EQ(made, (QStringList{"a", "b", "c", "d"}));
    ask("e");
    ask("c");
    ask("d");
    ask("a");
    EXPECT_EQ(made, (QStringList{"a", "b", "c", "d", "e", "a"}));
}

// Texts laid out ahead on worker threads are kept as if asked for in order:
// a kept text is not laid out again, a text asked twice is laid out once,
// and the oldest layouts go for the new ones.
TEST(KeptTextLayouts, TextsLaidOutAheadAreKeptAsIfAskedInOrder)
{
    KeptTextLayouts kept(3);
    std::mutex mutex;
    QStringList made;
    const auto make = [&](const QString& text) {
        {
            std::lock_guard lock(mutex);
            made << text;
        }
        return std::make_shared<const TextLayout>(AttributedString(text), 100.0);
    };
    const auto ask = [&](const QString& text) {
        return kept.layout(AttributedString(text), Size(100, 40), 0, [&] { return make(text); });
    };
    const auto ahead = [&](const QStringList& texts) {
        std::vector<AttributedString> strings(texts.begin(), texts.end());
        std::vector<KeptTextLayouts::Request> requests;
        for (const AttributedString& s : strings)
            requests.push_back({s, Size(100, 40), 0});
        kept.layOutAhead(requests, [&](const KeptTextLayouts::Request& r) { return make(r.text.string()); });
    };
    ask("a");
    const auto b = ask("b");
    ahead({"b", "c", "d", "c"});
    made.sort();
    EXPECT_EQ(made, (QStringList{"a", "b", "c", "d"})) << "\"b\" kept, \"c\" laid out once";
    made.clear();
    EXPECT_EQ(ask("b"), b);
    ask("c");
    ask("d");
    EXPECT_TRUE(made.isEmpty()) << "all three kept";
    ask("a");
    EXPECT_EQ(made, QStringList{"a"}) << "the oldest went for the texts laid out ahead";
    EXPECT_EQ(kept.madeWhenAsked(), 3) << "\"a\" twice and \"b\" made when asked, none of those laid out ahead";

    // Many more texts than the store holds (laid out on worker threads):
    // the last of them are kept.
    made.clear();
    QStringList many;
    for (int i = 1; i <= 40; ++i)
        many << QString::number(i);
    ahead(many);
    made.sort();
    many.sort();
    EXPECT_EQ(made, many);
    made.clear();
    ask("38");
    ask("39");
    ask("40");
    EXPECT_TRUE(made.isEmpty());
    ask("1");
    EXPECT_EQ(made, QStringList{"1"});
}
