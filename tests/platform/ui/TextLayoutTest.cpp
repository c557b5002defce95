#include "platform/ui/FixedFontMetrics.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/TextLayout.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Every character 5 wide at 10 points; lines 10 high (ascent 8).
struct FixedMetrics : ::testing::Test {
    std::shared_ptr<const FontMetrics> previous;
    TextAttributes attributes;

    void SetUp() override
    {
        previous = FontMetrics::setShared(std::make_shared<FixedFontMetrics>(0.5));
        attributes.font = QtFont::systemFontOfSize(10);
    }
    void TearDown() override { FontMetrics::setShared(previous); }

    std::vector<QString> lines(const TextLayout& layout)
    {
        std::vector<QString> texts;
        for (const auto& line : layout.lines()) {
            QString text;
            for (const auto& fragment : line.fragments)
                text += fragment.text;
            texts.push_back(text);
        }
        return texts;
    }
};

TEST_F(FixedMetrics, MeasuresAndWrapsWithTheInstalledMetrics)
{
    EXPECT_EQ(StringDrawing::sizeWithAttributes(QStringLiteral("Hello"), attributes), Size(25, 10));
    EXPECT_EQ(StringDrawing::sizeWithAttributes(QString(), attributes), Size(0, 0));
    EXPECT_EQ(StringDrawing::sizeWithAttributes(QStringLiteral("ab\ncdef"), attributes), Size(20, 20));

    struct Case {
        const char* text;
        double width;
        LineBreakMode mode;
        std::vector<QString> lines;
    };
    const Case cases[] = {
        {"one two three", 40, LineBreakMode::WordWrap, {"one two ", "three"}},
        {"one two three", 30, LineBreakMode::WordWrap, {"one ", "two ", "three"}},
        {"abcdefghij", 20, LineBreakMode::WordWrap, {"abcd", "efgh", "ij"}},
        {"abcdef", 20, LineBreakMode::CharWrap, {"abcd", "ef"}},
        {"one two three", 40, LineBreakMode::Clip, {"one two three"}},
        {"one two three", 40, LineBreakMode::TruncateTail, {"one two\u2026"}},
        {"a\n\nb", 100, LineBreakMode::WordWrap, {"a", "", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lines(TextLayout(QString::fromUtf8(c.text), attributes, c.width, c.mode)), c.lines) << c.text << " in " << c.width;

    const TextLayout wrapped(QStringLiteral("one two three"), attributes, 40);
    EXPECT_EQ(wrapped.usedSize(), Size(35, 20)) << "trailing spaces take no room";
    EXPECT_EQ(wrapped.lines()[1].top, 10);
    EXPECT_EQ(wrapped.lines()[0].ascent, 8);
}

TEST_F(FixedMetrics, RunsOfAttributesKeepTheirFontsAndColours)
{
    TextAttributes big = attributes;
    big.font = QtFont::systemFontOfSize(20);
    big.foregroundColor = RGBColor{255, 0, 0, 255};
    MutableAttributedString text(QStringLiteral("ab"), attributes);
    text.append(QStringLiteral("CD"), big);
    const TextLayout layout(text, TextLayout::Unlimited);
    ASSERT_EQ(layout.lines().size(), 1u);
    const auto& fragments = layout.lines()[0].fragments;
    ASSERT_EQ(fragments.size(), 2u);
    EXPECT_EQ(fragments[1].x, 10);
    EXPECT_EQ(fragments[1].width, 20);
    EXPECT_EQ(fragments[1].color, Color(1, 0, 0));
    EXPECT_EQ(layout.usedSize(), Size(30, 20)) << "the line is as high as its tallest font";
    EXPECT_EQ(layout.lines()[0].ascent, 16);
    EXPECT_EQ(StringDrawing::size(text), Size(30, 20));
    EXPECT_EQ(StringDrawing::sizeForWidth(text, 15), Size(10, 50)) << "a word wider than the line breaks between characters: ab, C, D";
}

} // namespace
