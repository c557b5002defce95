// The store of finished text layouts: a text asked again is not laid out
// again, and a full store lets only its oldest layout go for a new one.
#include "platform/ui/KeptTextLayouts.h"

#include <gtest/gtest.h>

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
