/*
 * Checks the colours, font sizes and baseline offset that an EventItem reports, by asking its
 * getters and drawing nothing. The tests set up an item through its setters (background, text
 * colour, border, follow-up piece, selection), read the derived colours back and compare them with
 * hand-computed values. Selection reaches the item in two ways: as an argument of the ForSelection
 * getters, and as state set by setSelected for getters that take no argument. The fill colours at
 * the top are shared by the tests, and the fading test relies on the fixture's calendar and its
 * fixed present time.
 */
#include "ItemFixture.h"

using platform::Color;

namespace {

using EventItemColorsTest = ItemFixture;

::testing::AssertionResult sameColor(const Color& actual, const Color& expected)
{
    // The largest difference over the four components decides, so a single wrong channel, alpha
    // included, fails the comparison. The tolerance is needed because the expected values are
    // rounded decimals while the item computes its own.
    const double d = std::max({std::abs(actual.redComponent() - expected.redComponent()),
                               std::abs(actual.greenComponent() - expected.greenComponent()),
                               std::abs(actual.blueComponent() - expected.blueComponent()),
                               std::abs(actual.alphaComponent() - expected.alphaComponent())});
    if (d < 1e-4)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.description().toStdString() << " instead of "
                                         << expected.description().toStdString();
}

// #3366cc and what its fills and outlines are made of.
const Color blue(0.2, 0.4, 0.8);
// Per component c + (1 - c) × 0.25: 0.2 + 0.8 × 0.25 = 0.4, 0.4 + 0.6 × 0.25 = 0.55, 0.8 + 0.2 ×
// 0.25 = 0.85.
const Color blueFill(0.4, 0.55, 0.85);       // towards white by 0.25
const Color blueOutline(0.16, 0.32, 0.64);   // towards black by 0.2
const Color selection = Color::selectedControlColor();
const Color selectionOutline(0.568, 0.668, 0.8);
// Comes to about 0.917; the bordered pieces below expect 0.8 of it, about 0.733, as their outline.
const double paleGray = 2.0 / 3.0 * 0.25 + 0.75;  // light gray towards white by 0.75

TEST_F(EventItemColorsTest, FillFollowUpAndOutlineColours)
{
    enum Piece { Whole, Middle, Last };
    struct Case {
        const char* name;
        std::optional<Color> itemColor;
        bool selected;
        Piece piece;
        bool border;
        double alpha;
        Color fill;
        Color outline;
    };
    const std::nullopt_t none = std::nullopt;
    // Switching the border off makes the outline equal the fill only for unselected items that
    // have no colour or are pieces; a whole blue item and selected ones keep their outline. A
    // whole blue item's outline is darkened from the item colour (0.2 × 0.8 = 0.16), a blue
    // piece's from the lightened fill (0.4 × 0.8 = 0.32). The alpha applies to fill and outline
    // alike.
    const Case cases[] = {
        {"no colour", none, false, Whole, true, 1.0, Color::whiteColor(), Color::lightGrayColor()},
        {"no colour, no border", none, false, Whole, false, 1.0, Color::whiteColor(), Color::whiteColor()},
        {"no colour, half transparent", none, false, Whole, true, 0.5, Color::white(1, 0.5), Color::white(2.0 / 3.0, 0.5)},
        {"no colour, selected", none, true, Whole, true, 1.0, selection, selectionOutline},
        {"no colour, selected, no border", none, true, Whole, false, 1.0, selection, selectionOutline},
        {"blue", blue, false, Whole, true, 1.0, blueFill, blueOutline},
        {"blue, no border", blue, false, Whole, false, 1.0, blueFill, blueOutline},
        {"blue, selected", blue, true, Whole, true, 0.8, blue.withAlphaComponent(0.8), blueOutline.withAlphaComponent(0.8)},
        {"middle piece, no colour", none, false, Middle, true, 1.0, Color::white(paleGray), Color::white(paleGray * 0.8)},
        {"middle piece, no colour, no border", none, false, Middle, false, 1.0, Color::white(paleGray), Color::white(paleGray)},
        {"last piece, no colour, half transparent", none, false, Last, true, 0.5, Color::white(paleGray, 0.5),
         Color::white(paleGray * 0.8, 0.5)},
        {"middle piece, blue", blue, false, Middle, true, 1.0, blueFill, Color(0.32, 0.44, 0.68)},
        {"middle piece, blue, no border", blue, false, Middle, false, 1.0, blueFill, blueFill},
        {"middle piece, blue, selected, no border", blue, true, Middle, false, 0.5, blue.withAlphaComponent(0.5),
         blueOutline.withAlphaComponent(0.5)},
        {"last piece, no colour, selected", none, true, Last, false, 1.0, selection, selectionOutline},
    };
    for (const Case& c : cases) {
        // A new item for each row, so that no setting carries over from the row before.
        EventItem item;
        item.setBackgroundColor(c.itemColor);
        item.setDrawBorder(c.border);
        // Starts with a false second argument gives the middle piece, ends with true the last one.
        // A whole item gets neither call.
        if (c.piece == Middle)
            item.setFollowUpStarts(true, false);
        else if (c.piece == Last)
            item.setFollowUpEnds(true, true);
        EXPECT_TRUE(sameColor(item.backgroundColorForSelection(c.selected, c.alpha), c.fill)) << c.name;
        EXPECT_TRUE(sameColor(item.borderColorForSelection(c.selected, c.alpha), c.outline)) << c.name;
        // Whole items are left out because their follow-up colour can differ from their fill:
        // without a colour the fill is white but the follow-up colour is the pale gray checked
        // below.
        if (c.piece != Whole) {
            EXPECT_TRUE(sameColor(item.followUpColorForSelection(c.selected, c.alpha), c.fill)) << c.name;
        }
    }

    // A whole item's follow-up colour is what its pieces would get.
    EventItem item;
    EXPECT_TRUE(sameColor(item.followUpColorForSelection(false, 1.0), Color::white(paleGray)));
    item.setBackgroundColor(blue);
    EXPECT_TRUE(sameColor(item.followUpColorForSelection(true, 0.3), blue.withAlphaComponent(0.3)));
}

TEST_F(EventItemColorsTest, TextsAreWhiteOnDarkFills)
{
    // Lightened by 0.25 it becomes (0.325, 0.325, 0.55), which still has to count as dark.
    const Color dark(0.1, 0.1, 0.4);    // #1a1a66 of the lunch: dark even lightened
    const Color light(1.0, 1.0, 0.6);   // #ffff99
    const Color middle = blue;          // its fill is medium dark, not dark
    enum Piece { Whole, Last };
    struct Case {
        const char* name;
        std::optional<Color> itemColor;
        std::optional<Color> textColor;
        bool drawBackground;
        Piece piece;
        Color text;
        Color time;
        bool white;
    };
    const std::nullopt_t none = std::nullopt;
    // A dark fill overrides the text colour. Without a drawn background the text stays white, but
    // the time falls back to the text colour, or to dark gray if there is none. On the medium dark
    // fill the two part the other way: black text, white time. In the last row the white flag
    // comes from the text colour, not from the fill.
    const Case cases[] = {
        {"no colour", none, none, true, Whole, Color::blackColor(), Color::darkGrayColor(), false},
        {"no colour, last piece", none, none, true, Last, Color::darkGrayColor(), Color::darkGrayColor(), false},
        {"light, red text", light, Color::redColor(), true, Whole, Color::redColor(), Color::redColor(), false},
        {"dark, red text", dark, Color::redColor(), true, Whole, Color::whiteColor(), Color::whiteColor(), true},
        {"dark, no background", dark, Color::redColor(), false, Whole, Color::whiteColor(), Color::redColor(), true},
        {"dark, no background, no text colour", dark, none, false, Whole, Color::whiteColor(), Color::darkGrayColor(), true},
        {"medium dark", middle, none, true, Whole, Color::blackColor(), Color::whiteColor(), false},
        {"light, white text", light, Color::whiteColor(), true, Whole, Color::whiteColor(), Color::whiteColor(), true},
    };
    for (const Case& c : cases) {
        EventItem item;
        item.setBackgroundColor(c.itemColor);
        item.setTextColor(c.textColor);
        item.setDrawBackground(c.drawBackground);
        if (c.piece == Last)
            item.setFollowUpEnds(true, true);
        EXPECT_TRUE(sameColor(item.textColor(), c.text)) << c.name;
        EXPECT_TRUE(sameColor(item.timeColor(), c.time)) << c.name;
        EXPECT_EQ(item.useWhiteTextColor(), c.white) << c.name;
        // The summary follows the white flag alone: in the row with red text on a light fill,
        // textColor is red while the summary is still black.
        const platform::RGBColor summary = *item.summaryAttributes().foregroundColor;
        EXPECT_EQ(summary, (c.white ? Color::whiteColor() : Color::blackColor()).toRGBColor()) << c.name;
    }

    // Selected, the fill is the item colour itself: blue is then dark.
    EventItem item;
    item.setBackgroundColor(blue);
    EXPECT_FALSE(item.isDarkBackgroundColor());
    EXPECT_TRUE(item.isMediumDarkBackgroundColor());
    // The dark and medium dark getters take no selection argument, so the state has to be set on
    // the item. The fill they judge then changes from (0.4, 0.55, 0.85) to (0.2, 0.4, 0.8).
    item.setSelected(true);
    EXPECT_TRUE(item.isDarkBackgroundColor());
    EXPECT_TRUE(sameColor(item.textColor(), Color::whiteColor()));
}

// In a list that keeps its time column and draws no background, the time
// of a past item is lighter than that of a coming one (now: 10 March, noon).
TEST_F(EventItemColorsTest, TimesOfPastItemsAreFadedMoreThanThoseOfComingOnes)
{
    const double gray = 1.0 / 3.0;
    // Towards white by a quarter: 1/3 + 2/3 × 0.25 = 0.5. The coming shade moves half as far, to
    // about 0.417.
    const double past = gray + (1 - gray) * 0.25;
    const double coming = gray + (1 - gray) * 0.125;
    struct Case {
        const char* summary;
        bool drawBackground;
        bool keepLayout;
        double white;
    };
    // Fading needs both conditions, no background and a kept layout; each of the last two rows
    // breaks one of them and expects the plain gray.
    const Case cases[] = {
        {"Send the report", false, true, past},    // 9 March, ended
        {"Ideas", false, true, past},              // this morning
        {"Team meeting", false, true, past},
        {"Board meeting", false, true, coming},    // this afternoon
        {"Call the bank", false, true, coming},    // no end, starts at 16:00
        {"Plan the trip", false, true, coming},    // no end, tomorrow
        {"Send the report", true, true, gray},     // a background: not faded
        {"Send the report", false, false, gray},   // no fixed time column: not faded
    };
    for (const Case& c : cases) {
        const auto item = itemNamed(QString::fromLatin1(c.summary));
        // Both switches are set in every row, since the same summary comes up several times and
        // must not depend on what an earlier row left behind.
        item->setDrawBackground(c.drawBackground);
        item->setDisplayDate(true, c.keepLayout);
        const Color expected = Color::white(c.white);
        for (const auto& attributes : {item->defaultTimeAttributes(), item->defaultBigTimeAttributes()})
            EXPECT_EQ(*attributes.foregroundColor, expected.toRGBColor()) << c.summary << " background " << c.drawBackground;
    }

    // An occurrence is judged by its own end.
    const auto yoga = itemNamed(QStringLiteral("Yoga"));
    yoga->setDrawBackground(false);
    yoga->setDisplayDate(true, true);
    // 22 March lies after the fixed present of 10 March, so the coming shade is expected.
    yoga->setStartTime(day(2005, 3, 22, 18));
    yoga->setEndTime(day(2005, 3, 22, 19));
    EXPECT_EQ(*yoga->defaultTimeAttributes().foregroundColor, Color::white(coming).toRGBColor());
}

TEST_F(EventItemColorsTest, TextAttributesOfTheItemFonts)
{
    EventItem item;
    item.setBackgroundColor(Color(0.1, 0.1, 0.4));
    const platform::TextAttributes big = item.defaultBigFontAttributes();
    // Stops the test here if there is no font, because the next line dereferences it.
    ASSERT_TRUE(big.font);
    EXPECT_EQ(big.font->pointSize(), 13) << "the user font's size + 1";
    EXPECT_EQ(big.baselineOffset, 2.0);
    EXPECT_EQ(*big.foregroundColor, Color::whiteColor().toRGBColor());
    EXPECT_EQ(*item.defaultBigGrayFontAttributes().foregroundColor, Color::whiteColor().toRGBColor());
    EXPECT_EQ(item.defaultBigTimeAttributes().font->pointSize(), 14) << "the bigger size of 12";
    EXPECT_EQ(item.defaultTimeAttributes().font->pointSize(), 11) << "the smaller size of 12";
    EXPECT_FALSE(item.defaultTimeAttributes().baselineOffset);
    EXPECT_EQ(*item.defaultFontAttributes().foregroundColor, Color::whiteColor().toRGBColor());
    // Here the default font behaves like the time colour and not like textColor, which stays white
    // on a dark item even without a background.
    item.setDrawBackground(false);
    EXPECT_EQ(*item.defaultFontAttributes().foregroundColor, Color::darkGrayColor().toRGBColor())
        << "white only over the item's own fill";

    // With no colour set, the big gray font shows its own dark gray, which the dark fill above had
    // turned white.
    EventItem plain;
    EXPECT_EQ(*plain.defaultBigGrayFontAttributes().foregroundColor, Color::darkGrayColor().toRGBColor());
    EXPECT_EQ(*plain.defaultBigFontAttributes().foregroundColor, Color::blackColor().toRGBColor());
    EXPECT_EQ(plain.summaryAttributes().font->pointSize(), 12);
}

} // namespace
