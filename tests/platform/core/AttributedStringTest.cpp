/*
 * Pins how a text keeps its attributes as runs, stretches of the text that share the same
 * attributes, with equal neighbours joined into one. The tests build texts from a plain font and
 * variations of it, change parts, and read the runs back by index, by enumeration or from a
 * substring. A range is a start and a length, so {10, 5} covers the indexes 10 to 14. Equality
 * takes in the text and its attributes, and positions outside the text raise an exception.
 */
#include "platform/core/AttributedString.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The other entries stay unset, so texts built with this differ by font alone.
TextAttributes fontAttributes(const Font& font)
{
    TextAttributes a;
    a.font = font;
    return a;
}

const Font kPlain(QStringLiteral("DejaVu Sans"), 12);

} // namespace

TEST(AttributedString, AppendJoinsEqualRunsAndKeepsDifferentOnes)
{
    MutableAttributedString s;
    s.append(QStringLiteral("Hello "), fontAttributes(kPlain));
    s.append(QStringLiteral("big "), fontAttributes(kPlain));
    s.append(QStringLiteral("world"), fontAttributes(kPlain.addingTraits(BoldFontMask)));

    EXPECT_EQ(s.string(), QStringLiteral("Hello big world"));
    ASSERT_EQ(s.runs().size(), 2u);
    // "Hello " has 6 characters and "big " has 4, so the joined plain run is 10 long and the bold
    // one starts at 10.
    TextRange range;
    EXPECT_EQ(s.attributesAtIndex(3, &range), fontAttributes(kPlain));
    EXPECT_EQ(range, (TextRange{0, 10}));
    EXPECT_TRUE(s.attributesAtIndex(14, &range).font->hasTrait(BoldFontMask));
    EXPECT_EQ(range, (TextRange{10, 5}));
}

// Appending looks only where the two texts meet, so a long text of many
// runs (a note with many links) is built in one pass.
TEST(AttributedString, AppendingManyRunsJoinsOnlyWhereTheyMeet)
{
    MutableAttributedString s;
    const TextAttributes plain = fontAttributes(kPlain);
    const TextAttributes bold = fontAttributes(kPlain.addingTraits(BoldFontMask));
    // Even rounds add a bold b, odd ones a plain one that joins its neighbours. The text therefore
    // runs a, bold b, then "aba" as one plain run of 3, bold b, and so on: 50000 bold runs with
    // 50001 plain ones around them.
    for (int i = 0; i < 100000; ++i) {
        s.append(QStringLiteral("a"), plain);
        s.append(QStringLiteral("b"), i % 2 ? plain : bold);
    }
    // An empty text adds no run, even with attributes unlike those before it, so the last run is
    // still the plain {199998, 2}.
    s.append(QString(), bold);
    EXPECT_EQ(s.string().size(), 200000);
    ASSERT_EQ(s.runs().size(), 100001u);
    EXPECT_EQ(s.runs()[0].range, (TextRange{0, 1}));
    EXPECT_EQ(s.runs()[1].range, (TextRange{1, 1}));
    EXPECT_EQ(s.runs()[2].range, (TextRange{2, 3}));
    EXPECT_EQ(s.runs().back().range, (TextRange{199998, 2}));
}

TEST(AttributedString, AddAndSetAttributesSplitRunsOnlyInsideTheRange)
{
    MutableAttributedString s(QStringLiteral("abcdef"), fontAttributes(kPlain));
    TextAttributes link;
    link.link = QUrl(QStringLiteral("http://example.com/"));
    link.foregroundColor = RGBColor::blueColor();
    // The range covers "cd" and cuts the single run into {0, 2}, {2, 2} and {4, 2}.
    s.addAttributes(link, {2, 2});

    TextRange range;
    TextAttributes middle = s.attributesAtIndex(2, &range);
    EXPECT_EQ(range, (TextRange{2, 2}));
    EXPECT_EQ(middle.font, kPlain);  // kept under the added entries
    EXPECT_EQ(middle.link, link.link);
    EXPECT_EQ(s.attributesAtIndex(5, &range), fontAttributes(kPlain));
    EXPECT_EQ(range, (TextRange{4, 2}));

    // Setting the plain attributes back joins the three runs into one.
    s.setAttributes(fontAttributes(kPlain), {2, 2});
    ASSERT_EQ(s.runs().size(), 1u);
    EXPECT_EQ(s, AttributedString(QStringLiteral("abcdef"), fontAttributes(kPlain)));
}

TEST(AttributedString, ApplyFontTraitsAddsToEachRunAndUsesFallbackWhereThereIsNoFont)
{
    MutableAttributedString s;
    s.append(QStringLiteral("ab"), fontAttributes(kPlain.addingTraits(ItalicFontMask)));
    s.append(QStringLiteral("cd"), TextAttributes());
    s.append(QStringLiteral("ef"), fontAttributes(kPlain.withSize(9)));

    // The range covers the indexes 1 to 4, so it cuts the first run after "a" and the last one
    // after "e". Each piece inside keeps its own font and gains bold; "cd" has no font and starts
    // from the fallback.
    s.applyFontTraits(BoldFontMask, {1, 4}, kPlain.withFamily(QStringLiteral("Fallback")));

    struct Case {
        qsizetype index;
        std::optional<Font> font;
    };
    const Case cases[] = {
        {0, kPlain.addingTraits(ItalicFontMask)},
        {1, kPlain.addingTraits(ItalicFontMask | BoldFontMask)},
        {2, kPlain.withFamily(QStringLiteral("Fallback")).addingTraits(BoldFontMask)},
        {4, kPlain.withSize(9).addingTraits(BoldFontMask)},
        {5, kPlain.withSize(9)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.attributesAtIndex(c.index).font, c.font) << "index " << c.index;

    MutableAttributedString bare(QStringLiteral("x"));
    // With neither a font nor a fallback there is nothing to carry the trait, and the run stays
    // without attributes.
    bare.applyFontTraits(BoldFontMask, {0, 1});
    EXPECT_TRUE(bare.attributesAtIndex(0).isEmpty());
}

TEST(AttributedString, EqualityLooksAtTextAndEveryAttribute)
{
    const AttributedString base(QStringLiteral("abc"), fontAttributes(kPlain));
    auto attachment = std::make_shared<TextAttachment>();
    TextAttributes withAttachment;
    withAttachment.attachment = attachment;

    struct Case {
        const char* name;
        std::function<void(MutableAttributedString&)> change;
    };
    const Case cases[] = {
        {"text", [](MutableAttributedString& s) { s.append(QStringLiteral("d"), fontAttributes(kPlain)); }},
        {"size", [](MutableAttributedString& s) { s.setAttributes(fontAttributes(kPlain.withSize(13)), {0, 1}); }},
        {"traits", [](MutableAttributedString& s) { s.applyFontTraits(SmallCapsFontMask, {1, 1}); }},
        {"colour",
         [](MutableAttributedString& s) {
             TextAttributes a;
             a.foregroundColor = RGBColor{255, 0, 0};
             s.addAttributes(a, {2, 1});
         }},
        {"underline",
         [](MutableAttributedString& s) {
             TextAttributes a;
             a.underlineStyle = UnderlineStyleSingle;
             s.addAttributes(a, {2, 1});
         }},
        {"alignment",
         [](MutableAttributedString& s) {
             TextAttributes a;
             a.paragraphStyle = ParagraphStyle{TextAlignment::Right};
             s.addAttributes(a, {0, 3});
         }},
        {"attachment", [&](MutableAttributedString& s) { s.addAttributes(withAttachment, {0, 1}); }},
    };
    for (const Case& c : cases) {
        MutableAttributedString changed(base);
        // The copy equals the base before the change, so the difference found afterwards comes
        // from that change alone.
        EXPECT_EQ(changed, base) << c.name;
        c.change(changed);
        EXPECT_FALSE(changed == base) << c.name;
    }

    // Attachments compare by identity.
    TextAttributes other;
    // Both attachments are freshly made and hold the same, yet they are two objects and so differ.
    other.attachment = std::make_shared<TextAttachment>();
    EXPECT_FALSE(withAttachment == other);
}

TEST(AttributedString, AttachmentStringIsOneCharacterWithTheAttachment)
{
    auto attachment = std::make_shared<TextAttachment>();
    auto cell = std::make_shared<TextAttachmentCell>();
    attachment->setAttachmentCell(cell);
    cell->setAttachment(attachment);

    const AttributedString s = AttributedString::withAttachment(attachment);
    ASSERT_EQ(s.length(), 1);
    // The attachment hangs on a placeholder character and so takes up one index in the text, as a
    // letter does.
    EXPECT_EQ(s.string().at(0).unicode(), AttributedString::AttachmentCharacter);
    EXPECT_EQ(s.attributesAtIndex(0).attachment, attachment);
    EXPECT_EQ(cell->attachment(), attachment);
}

TEST(AttributedString, SubstringAndEnumerationClipRunsToTheRange)
{
    MutableAttributedString s;
    s.append(QStringLiteral("aaa"), fontAttributes(kPlain));
    s.append(QStringLiteral("bbb"), fontAttributes(kPlain.withSize(20)));

    std::vector<TextRange> seen;
    // The runs {0, 3} and {3, 3} are clipped to the indexes 1 to 4, which leaves {1, 2} and {3,
    // 2}. The positions reported are those of the whole text.
    s.enumerateAttributes({1, 4}, [&](const TextAttributes&, TextRange r) { seen.push_back(r); });
    EXPECT_EQ(seen, (std::vector<TextRange>{{1, 2}, {3, 2}}));

    // A substring counts from its own start: the indexes 2 and 3 become 0 and 1, so its second run
    // is {1, 1} and not {3, 1}.
    const AttributedString sub = s.attributedSubstring({2, 2});
    EXPECT_EQ(sub.string(), QStringLiteral("ab"));
    ASSERT_EQ(sub.runs().size(), 2u);
    EXPECT_EQ(sub.runs()[1].range, (TextRange{1, 1}));
}

TEST(AttributedString, PositionsOutsideTheTextRaiseRangeException)
{
    MutableAttributedString s(QStringLiteral("abc"));
    // Three characters have the indexes 0 to 2, so 3 is already outside. The range {2, 2} starts
    // inside but would end past the text, and an empty text has no valid index at all.
    const std::function<void()> misuses[] = {
        [&] { s.attributesAtIndex(3); },
        [&] { s.attributesAtIndex(-1); },
        [&] { s.addAttributes(TextAttributes(), {2, 2}); },
        [&] { s.attributedSubstring({-1, 1}); },
        [&] { MutableAttributedString().attributesAtIndex(0); },
    };
    for (const auto& misuse : misuses) {
        try {
            misuse();
            // Without this line a misuse that returned quietly would pass the test.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.name(), QStringLiteral("NSRangeException"));
        }
    }
}
