#include "platform/ui/FixedFontMetrics.h"
#include "platform/ui/View.h"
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
    const quint64 generation = FontMetrics::generation();
    FontMetrics::setShared(std::make_shared<FixedFontMetrics>(0.5));
    EXPECT_NE(FontMetrics::generation(), generation) << "installing metrics is told by a new generation";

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

// A container of 50 points with 5 points of padding lays the text out in 40.
TEST_F(FixedMetrics, AContainerHoldsTheLinesThatFitWholeIntoItsHeight)
{
    const AttributedString text(QStringLiteral("one two three"), attributes);
    struct Case {
        double height;
        size_t lines;
        bool whole;
        Rect used;
    };
    const Case cases[] = {
        {25, 2, true, Rect(0, 0, 45, 20)},   // "one two ", "three"
        {20, 2, true, Rect(0, 0, 45, 20)},   // exactly
        {19.9, 1, false, Rect(0, 0, 45, 10)},
        {10, 1, false, Rect(0, 0, 45, 10)},
        {9, 0, false, Rect()},               // nothing fits
        {0, 0, false, Rect()},
    };
    for (const Case& c : cases) {
        const TextLayout layout(text, TextLayout::Container{Size(50, c.height), 5});
        EXPECT_EQ(layout.lines().size(), 2u) << c.height;
        EXPECT_EQ(layout.fittingLineCount(), c.lines) << c.height;
        EXPECT_EQ(layout.fitsWhole(), c.whole) << c.height;
        EXPECT_EQ(layout.usedRect(), c.used) << c.height;
    }

    // An empty text fits whatever the container: no lines, nothing used.
    const TextLayout empty(AttributedString(), TextLayout::Container{Size(50, 0), 5});
    EXPECT_TRUE(empty.lines().empty());
    EXPECT_TRUE(empty.fitsWhole());
    EXPECT_EQ(empty.usedRect(), Rect());

    // Without padding the lines wrap to the whole width.
    const TextLayout wide(text, TextLayout::Container{Size(40, 100), 0});
    EXPECT_EQ(wide.usedRect(), Rect(0, 0, 35, 20));
    // A layout for a width counts all its lines.
    const TextLayout plain(text, 40);
    EXPECT_EQ(plain.fittingLineCount(), 2u);
    EXPECT_EQ(plain.usedRect(), Rect(0, 0, 35, 20));
}

// Drawn in a flipped view: the first line (with its yellow run behind
// "b c") and nothing of the second, which does not fit.
TEST_F(FixedMetrics, AContainerDrawsExactlyItsLinesWithTheirBackgrounds)
{
    TextAttributes marked = attributes;
    marked.backgroundColor = RGBColor{255, 255, 0, 255};
    MutableAttributedString text(QStringLiteral("a "), attributes);
    text.append(QStringLiteral("b c"), marked);
    text.append(QStringLiteral(" dddddddd"), attributes);
    const TextLayout layout(text, TextLayout::Container{Size(60, 15), 5});
    ASSERT_EQ(layout.lines().size(), 2u);
    ASSERT_EQ(layout.fittingLineCount(), 1u);

    struct Canvas : uitest::FlippedView {
        const TextLayout* layout = nullptr;
        using FlippedView::FlippedView;
        void drawRect(const Rect&) override { layout->drawInContainer(Point(10, 10)); }
    };
    auto canvas = std::make_shared<Canvas>(Rect(0, 0, 80, 40));
    canvas->layout = &layout;
    const QImage image = canvas->renderToImage(canvas->bounds(), 1.0, Color::whiteColor());
    uitest::savePNG(image, QStringLiteral("text-container"));
    // The run "b c" starts 5 + 10 points in: its blank (x 30 ... 35) shows the background.
    EXPECT_TRUE(uitest::pixelIs(image, 32, 15, Color::yellowColor()));
    EXPECT_TRUE(uitest::pixelIs(image, 22, 15, Color::whiteColor())) << "the blank after \"a\" has none";
    // Nothing below the first line.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 20; y < image.height(); ++y)
            ASSERT_TRUE(uitest::pixelIs(image, x, y, Color::whiteColor(), 0)) << x << ", " << y;
}

// Metrics that lay out and draw other text whenever they measure a word of
// the text "outer": layouts nested in a layout's work, as text attachment
// cells do, must leave the outer layout's result alone.
TEST_F(FixedMetrics, LayoutsNestedInAnotherLayoutsWorkDoNotDisturbIt)
{
    struct NestingMetrics : FixedFontMetrics {
        using FixedFontMetrics::FixedFontMetrics;
        mutable int depth = 0;
        mutable int nested = 0;
        double widthOfString(const QString& text, const QFont& font) const override
        {
            if (text.startsWith(QLatin1String("outer")) && depth == 0) {
                ++depth;
                TextAttributes small;
                small.font = QtFont::systemFontOfSize(20);
                const TextLayout inner(AttributedString(QStringLiteral("inner text here"), small),
                                       TextLayout::Container{Size(30, 1000), 0});
                if (inner.lines().size() > 1 && inner.fitsWhole())
                    ++nested;
                --depth;
            }
            return FixedFontMetrics::widthOfString(text, font);
        }
    };
    const AttributedString text(QStringLiteral("outer words outer words"), attributes);
    const TextLayout alone(text, TextLayout::Container{Size(60, 100), 5});
    auto nesting = std::make_shared<NestingMetrics>(0.5);
    FontMetrics::setShared(nesting);
    const TextLayout nested(text, TextLayout::Container{Size(60, 100), 5});
    EXPECT_GT(nesting->nested, 0);
    EXPECT_EQ(nested.usedRect(), alone.usedRect());
    ASSERT_EQ(nested.lines().size(), alone.lines().size());
    for (size_t i = 0; i < alone.lines().size(); ++i)
        EXPECT_EQ(nested.lines()[i].width, alone.lines()[i].width) << i;
}

TEST(TextShadow, TextCastsTheShadowOfItsAttributeAndOnlyThat)
{
    struct Canvas : uitest::FlippedView {
        using FlippedView::FlippedView;
        AttributedString text;
        bool contextShadow = false;
        void drawRect(const Rect&) override
        {
            if (contextShadow)
                Shadow{Size(0, -6), 0, Color::blackColor()}.set();
            StringDrawing::drawAtPoint(text, Point(2, 2));
        }
    };
    TextAttributes white;
    white.font = QtFont::boldSystemFontOfSize(16);
    white.foregroundColor = RGBColor{255, 255, 255, 255};
    TextAttributes shadowed = white;
    shadowed.shadow = TextShadow{3, -3, 0, RGBColor{0, 0, 0, 255}};
    EXPECT_NE(shadowed, white);
    EXPECT_TRUE(shadowed.description().contains(QStringLiteral("shadow")));

    // Dark pixels (the shadow: the text itself is white on white) left and right of x = split.
    auto darkness = [](const QImage& image, int split) {
        std::pair<int, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() < 128)
                    ++(x < split ? counts.first : counts.second);
        return counts;
    };
    auto canvas = std::make_shared<Canvas>(Rect(0, 0, 120, 30));
    MutableAttributedString text(QStringLiteral("MMM"), shadowed);
    const double split = StringDrawing::size(text).width + 2;
    text.append(QStringLiteral("MMM"), white);
    canvas->text = text;
    const QImage image = canvas->renderToImage(canvas->bounds(), 1.0, Color::whiteColor());
    uitest::savePNG(image, QStringLiteral("text-shadow"));
    const auto [left, right] = darkness(image, int(split) + 2);
    EXPECT_GT(left, 20) << "the first run casts its shadow";
    EXPECT_EQ(right, 0) << "the second has none";

    // A shadow without a colour casts nothing, even while the drawing has one set.
    TextAttributes none = white;
    none.shadow = TextShadow{3, -3, 0, std::nullopt};
    MutableAttributedString mixed(QStringLiteral("MMM"), none);
    mixed.append(QStringLiteral("MMM"), white);
    canvas->text = mixed;
    canvas->contextShadow = true;
    const auto [noShadow, drawingsShadow] = darkness(canvas->renderToImage(canvas->bounds(), 1.0, Color::whiteColor()), int(split) + 2);
    EXPECT_EQ(noShadow, 0);
    EXPECT_GT(drawingsShadow, 20) << "text without the attribute casts the drawing's shadow";
}

} // namespace
