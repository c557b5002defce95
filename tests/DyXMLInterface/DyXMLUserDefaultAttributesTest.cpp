/*
 * Checks how font sizes, fonts and default text attributes follow from the user settings, and how
 * attributed strings are compared and resized around the default size. The tests that loop over
 * settings write a case's values with apply, query the functions and then call clearSettings,
 * which also resets the kept default attributes, so that no case sees the values of the one
 * before. The comparison tests build short strings of styled runs and look at attributes by
 * character index.
 */
#include "DyXMLInterface/DyAttributedStringExtensions.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "RichTextFixture.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace platform;
using namespace DyXMLUserDefaultAttributes;

namespace {

using FontSizesTest = RichTextFixture;

TEST_F(FontSizesTest, NormalizedFontSizeKeepsSizesBetweenSevenAndTwenty)
{
    // Zero counts as no size and gives 12. Other sizes are brought into the range: 5 and 6.5 rise
    // to 7, 30 falls to 20, and the bounds themselves stay.
    const std::pair<float, float> cases[] = {{0, 12}, {5, 7}, {6.5f, 7}, {7, 7}, {15, 15}, {20, 20}, {30, 20}};
    for (const auto& [size, expected] : cases)
        EXPECT_EQ(normalizedFontSize(size), expected) << "size " << size;
}

TEST_F(FontSizesTest, BiggerAndSmallerSizesFollowTheSettings)
{
    struct Case {
        Settings settings;
        bool bigger;
        float size;
        float expected;
    };
    // Without settings the steps are uneven: 11 goes up to 12 but 12 goes up to 14, and both 12
    // and 13 go down to 11. The results may leave the range of 7 to 20, as 20 gives 22 and 7 gives
    // 6.
    const Case cases[] = {
        {{}, true, 12, 14},
        {{}, true, 11, 12},
        {{}, true, 20, 22},
        {{}, false, 12, 11},
        {{}, false, 13, 11},
        {{}, false, 7, 6},
        {{{"BigFontSize", 16}}, true, 12, 16},
        {{{"BigFontSize", 16}}, true, 16, 18},  // only a bigger setting wins
        {{{"SmallFontSize", 9}}, false, 12, 9},
        {{{"SmallFontSize", 9}}, false, 9, 8},   // the size must lie above the setting
        {{{"SmallFontSize", 6}}, false, 12, 11}, // settings up to 6 are ignored
    };
    for (const Case& c : cases) {
        apply(c.settings);
        EXPECT_EQ(c.bigger ? biggerFontSize(c.size) : smallerFontSize(c.size), c.expected)
            << (c.bigger ? "bigger " : "smaller ") << c.size;
        clearSettings();
    }
}

TEST_F(FontSizesTest, DefaultUserBigAndSmallSizesComeFromTheSettings)
{
    struct Case {
        Settings settings;
        float defaultSize, userSize, bigSize, smallSize;
    };
    // The big and small sizes step from the default size, not from the user size: with 14 and 10
    // set they are 16 and 12. The user size falls back to the default size when it has no setting,
    // and both are normalised, so 3 reads as 7 and 30 as 20.
    const Case cases[] = {
        {{}, 12, 12, 14, 11},
        {{{"CurrentFontSize", 30}}, 12, 20, 14, 11},
        {{{"CurrentFontSize", 12}}, 12, 12, 14, 11},
        {{{"DefaultFontSize", 3}}, 7, 7, 8, 6},
        {{{"DefaultFontSize", 14}, {"CurrentFontSize", 10}}, 14, 10, 16, 12},
        {{{"DefaultFontSize", 16}, {"BigFontSize", 19}, {"SmallFontSize", 8}}, 16, 16, 19, 8},
    };
    for (const Case& c : cases) {
        apply(c.settings);
        EXPECT_EQ(defaultFontSize(), c.defaultSize);
        EXPECT_EQ(userFontSize(), c.userSize);
        EXPECT_EQ(bigFontSize(), c.bigSize);
        EXPECT_EQ(smallFontSize(), c.smallSize);
        // apply sets only the keys it is given. Without this, the CurrentFontSize of 12 from the
        // third case would stay and give the fourth a user size of 12 instead of 7.
        clearSettings();
    }
}

TEST_F(FontSizesTest, FontsUseTheDefaultFontNameOrFallBackToTheUserFontAtTwelve)
{
    // QFontInfo tells the family really in use, which can differ from the one the application font
    // asks for.
    const QString userFamily = QFontInfo(QGuiApplication::font()).family();
    struct Case {
        Settings settings;
        Font defaultFont, displayFont;
    };
    // A family is found whatever the case of its name. The default font then takes DefaultFontSize
    // and the display font CurrentFontSize. With a name that is unknown or not set, both size
    // settings are ignored: 16 and 18 still give 12.
    const Case cases[] = {
        {{{"DefaultFontName", "DejaVu Serif"}, {"DefaultFontSize", 14}, {"CurrentFontSize", 16}},
         Font(QStringLiteral("DejaVu Serif"), 14),
         Font(QStringLiteral("DejaVu Serif"), 16)},
        {{{"DefaultFontName", "dejavu sans mono"}}, Font(QStringLiteral("DejaVu Sans Mono"), 12),
         Font(QStringLiteral("DejaVu Sans Mono"), 12)},
        {{{"DefaultFontName", "No Such Font"}, {"DefaultFontSize", 16}, {"CurrentFontSize", 18}},
         Font(userFamily, 12), Font(userFamily, 12)},
        {{{"DefaultFontSize", 16}}, Font(userFamily, 12), Font(userFamily, 12)},
    };
    for (const Case& c : cases) {
        apply(c.settings);
        EXPECT_EQ(defaultUserFont(), c.defaultFont) << defaultUserFont().description().toStdString();
        EXPECT_EQ(displayUserFont(), c.displayFont) << displayUserFont().description().toStdString();
        clearSettings();
    }
    EXPECT_FALSE(userFamily.isEmpty());
}

TEST_F(FontSizesTest, DefaultAttributesAreKeptUntilReset)
{
    apply({{"DefaultFontName", "DejaVu Serif"}});
    // This must be a copy, since it is compared below with what later calls return.
    const TextAttributes first = defaultXMLUserAttributes();
    EXPECT_EQ(first.font, Font(QStringLiteral("DejaVu Serif"), 12));
    TextAttributes onlyFont;
    onlyFont.font = first.font;
    EXPECT_EQ(first, onlyFont);

    // The new settings are written without a reset, so the attributes made by the first call are
    // still returned. Only resetDefaultUserAttributes lets the name and the size of 15 through.
    apply({{"DefaultFontName", "DejaVu Sans Mono"}, {"DefaultFontSize", 15}});
    EXPECT_EQ(defaultXMLUserAttributes(), first);
    resetDefaultUserAttributes();
    EXPECT_EQ(defaultXMLUserAttributes().font, Font(QStringLiteral("DejaVu Sans Mono"), 15));
}

using NormalizedComparisonTest = RichTextFixture;

TEST_F(NormalizedComparisonTest, OnlyVisibleFormattingCounts)
{
    apply({{"DefaultFontName", "DejaVu Sans"}});
    const Font base(QStringLiteral("DejaVu Sans"), 12);
    // Gives "plain " in the base font at indexes 0 to 5, then "styled" in the given font from
    // index 6. The extra step is optional and an empty std::function must not be called, hence the
    // check.
    auto text = [&](const Font& font, std::function<void(TextAttributes&)> extra = {}) {
        TextAttributes a;
        a.font = font;
        if (extra)
            extra(a);
        MutableAttributedString s(QStringLiteral("plain "), fontAttributes(base));
        s.append(QStringLiteral("styled"), a);
        return AttributedString(s);
    };
    const auto red = [](TextAttributes& a) { a.foregroundColor = RGBColor{255, 0, 0}; };
    const auto underlined = [](TextAttributes& a) { a.underlineStyle = UnderlineStyleSingle; };
    const auto linked = [](TextAttributes& a) { a.link = QUrl(QStringLiteral("http://example.com/")); };
    const auto centred = [](TextAttributes& a) { a.paragraphStyle = ParagraphStyle{TextAlignment::Center}; };
    const auto natural = [](TextAttributes& a) { a.paragraphStyle = ParagraphStyle(); };

    struct Case {
        const char* name;
        AttributedString left, right;
        bool equal;
    };
    // Sizes count only as bigger than, smaller than or equal to the default of 12. So 15 matches
    // 19 and 8 matches 11, but 11 and 13 lie on opposite sides and 13 differs from 12 itself.
    const Case cases[] = {
        {"colour", text(base), text(base, red), true},
        {"underline", text(base), text(base, underlined), true},
        {"both bigger", text(base.withSize(15)), text(base.withSize(19)), true},
        {"both smaller", text(base.withSize(8)), text(base.withSize(11)), true},
        {"either side", text(base.withSize(11)), text(base.withSize(13)), false},
        {"bigger and default", text(base.withSize(13)), text(base), false},
        {"traits", text(base), text(base.addingTraits(BoldFontMask)), false},
        {"family", text(base), text(base.withFamily(QStringLiteral("DejaVu Serif"))), false},
        {"link", text(base), text(base, linked), false},
        {"alignment", text(base), text(base, centred), false},
        {"the default paragraph style or none", text(base), text(base, natural), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isEqualToNormalizedAttributedString(c.left, c.right), c.equal) << c.name;

    // The normalised run has the bigger size of the default size.
    const AttributedString normalized = normalizedAttributedString(text(base.withSize(19), red));
    // Index 8 lies inside "styled". The whole attributes are compared, so the red must be gone as
    // well as the size changed from 19 to 14.
    EXPECT_EQ(normalized.attributesAtIndex(8), fontAttributes(base.withSize(14)));
}

TEST_F(NormalizedComparisonTest, StringSizedToKeepsTheStepsAroundTheDefaultSize)
{
    apply({{"DefaultFontSize", 12}});
    const Font base(QStringLiteral("DejaVu Sans"), 12);
    MutableAttributedString s;
    s.append(QStringLiteral("a"), fontAttributes(base));
    TextAttributes coloured = fontAttributes(base.withSize(14));
    coloured.foregroundColor = RGBColor{1, 2, 3};
    s.append(QStringLiteral("b"), coloured);
    s.append(QStringLiteral("c"), fontAttributes(base.withSize(11)));
    TextAttributes link;
    link.link = QUrl(QStringLiteral("http://example.com/"));
    s.append(QStringLiteral("d"), link);

    // With a default of 12, the run at 12 takes the new size of 16, the bigger one at 14 becomes
    // 20 and the smaller one at 11 becomes 14. The 20 is a wider step than the 18 that
    // biggerFontSize gives for 16.
    const AttributedString sized = DyAttributedStringExtensions::stringSizedTo(s, 16);
    EXPECT_EQ(sized.string(), s.string());
    EXPECT_EQ(sized.attributesAtIndex(0).font, base.withSize(16));
    coloured.font = base.withSize(20);
    // Only the font was replaced in the expected value, so this also proves that the colour
    // survives the resizing.
    EXPECT_EQ(sized.attributesAtIndex(1), coloured);
    EXPECT_EQ(sized.attributesAtIndex(2).font, base.withSize(14));
    // The link run has no font, so there is nothing to resize and its attributes come back
    // unchanged.
    EXPECT_EQ(sized.attributesAtIndex(3), s.attributesAtIndex(3));
}

} // namespace
