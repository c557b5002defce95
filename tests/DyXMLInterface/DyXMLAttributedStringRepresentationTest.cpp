/*
 * Checks how attributed strings are written as XML and how links are turned into plain text. The
 * helpers build attributes with a font, a link or an attachment, and tables of runs made from them
 * are compared with the exact output. Font sizes are written relative to a reference size, 12 in
 * these tests unless the CurrentFontSize setting gives another. Separate tests cover writing part
 * of a string and expanding links.
 */
#include "DyXMLInterface/DyXMLAttachmentCell.h"
#include "DyXMLInterface/DyXMLAttributedStringRepresentation.h"
#include "RichTextFixture.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace DyXMLAttributedStringRepresentation;

namespace {

const QString kFamily = QStringLiteral("DejaVu Sans");

TextAttributes withFont(FontTraitMask traits = 0, float size = 12, const QString& family = kFamily)
{
    TextAttributes a;
    a.font = Font(family, size, traits);
    return a;
}

TextAttributes withLink(const QString& url, FontTraitMask traits = 0)
{
    TextAttributes a = withFont(traits);
    a.link = QUrl(url);
    return a;
}

// The cell gets a title but no XML element, so the title is all the writer has for the image
// source.
TextAttributes withAttachmentTitled(const QString& title)
{
    auto cell = std::make_shared<DyXMLAttachmentCell>();
    cell->setTitle(title);
    auto attachment = std::make_shared<TextAttachment>();
    attachment->setAttachmentCell(cell);
    TextAttributes a = withFont();
    a.attachment = attachment;
    return a;
}

class WritingTest : public RichTextFixture {
protected:
    void SetUp() override
    {
        RichTextFixture::SetUp();
        useDejaVuSans();
    }
};

TEST_F(WritingTest, RunsAreWrittenWithTheirTags)
{
    const QString a(QChar(AttributedString::AttachmentCharacter));
    struct Case {
        const char* name;
        Runs runs;
        const char* xml;
    };
    // Run order matters in several cases. Small caps at the reference size gives a small tag at
    // the start or after another small run, but not after plain text. A blank with bold alone is
    // dropped, so x and y end up side by side, while a blank that carries a link is kept with its
    // tags. Fixed pitch and the Courier family each lead to code on their own.
    const Case cases[] = {
        {"plain and escaped", {{"a < b & c > d\ne\tf \"g\"", withFont()}}, "a &lt; b &amp; c &gt; d<br />e&#9;f \"g\""},
        {"bold italic", {{"x", withFont(BoldFontMask | ItalicFontMask)}}, "<b><i>x</i></b>"},
        {"fixed pitch", {{"x", withFont(FixedPitchFontMask)}}, "<code>x</code>"},
        {"Courier", {{"x", withFont(0, 12, QStringLiteral("Courier"))}}, "<code>x</code>"},
        {"smaller and bigger", {{"s", withFont(0, 10)}, {"n", withFont()}, {"b", withFont(0, 16)}},
         "<small>s</small>n<big>b</big>"},
        {"small caps first", {{"s", withFont(SmallCapsFontMask)}}, "<small>s</small>"},
        {"small caps after small caps", {{"s", withFont(SmallCapsFontMask, 10)}, {"t", withFont(SmallCapsFontMask)}},
         "<small>s</small><small>t</small>"},
        // At the reference size the trait alone counts only after another small run.
        {"small caps after plain", {{"p", withFont()}, {"s", withFont(SmallCapsFontMask)}}, "ps"},
        {"poster after plain", {{"p", withFont()}, {"s", withFont(PosterFontMask)}}, "ps"},
        {"tags in order", {{"x", withLink(QStringLiteral("http://example.com/"), BoldFontMask | ItalicFontMask)}},
         "<b><i><a href=\"http://example.com/\">x</a></i></b>"},
        {"link escaped", {{"q", withLink(QStringLiteral("http://example.com/?a=1&b=2"))}},
         "<a href=\"http://example.com/?a=1&amp;b=2\">q</a>"},
        {"lone styled blank left out",
         {{"x", withFont(ItalicFontMask)}, {" ", withFont(BoldFontMask)}, {"y", withFont(ItalicFontMask)}},
         "<i>x</i><i>y</i>"},
        {"linked blank kept", {{"x", withFont()}, {" ", withLink(QStringLiteral("http://e.com/"), BoldFontMask)}},
         "x<b><a href=\"http://e.com/\"> </a></b>"},
        {"plain blank kept", {{"x", withFont(BoldFontMask)}, {" ", withFont()}, {"y", withFont(BoldFontMask)}},
         "<b>x</b> <b>y</b>"},
        {"attachment", {{"see ", withFont()}, {a, withAttachmentTitled(QStringLiteral("a \"b\" & <c>"))}},
         "see <img src=\"a &quot;b&quot; &amp; &lt;c&gt;\" />"},
        {"no font", {{"x", TextAttributes()}}, "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xmlStringRepresentation(styled(c.runs)), QString::fromUtf8(c.xml)) << c.name;
}

TEST_F(WritingTest, SizesCompareWithTheCurrentFontSizeWhenItIsSet)
{
    // The same three runs are written under three references. With no setting, 12 is plain and 14
    // and 16 are big; with 14 the middle run becomes the plain one.
    const AttributedString text = styled({{"a", withFont(0, 12)}, {"b", withFont(0, 14)}, {"c", withFont(0, 16)}});
    EXPECT_EQ(xmlStringRepresentation(text), QStringLiteral("a<big>b</big><big>c</big>"));
    // The setting is looked up at writing time, as the string itself is not rebuilt.
    apply({{"CurrentFontSize", 14}});
    EXPECT_EQ(xmlStringRepresentation(text), QStringLiteral("<small>a</small>b<big>c</big>"));
    // Not normalised: a setting beyond the display range still is the reference.
    apply({{"CurrentFontSize", 30}});
    EXPECT_EQ(xmlStringRepresentation(text), QStringLiteral("<small>a</small><small>b</small><small>c</small>"));
}

TEST_F(WritingTest, RangeWritesOnlyItsOwnText)
{
    const AttributedString text = styled({{"Hello ", withFont()}, {"big world", withFont(BoldFontMask)}});
    struct Case {
        TextRange range;
        const char* xml;
    };
    // A range is a location and a length, not an end. Location 4 with length 5 covers "o " from
    // the plain run and "big" from the bold one, so the tags close where the range cuts the run.
    // An empty range on the border of two runs writes no tags at all.
    const Case cases[] = {
        {{0, 15}, "Hello <b>big world</b>"},
        {{2, 3}, "llo"},
        {{4, 5}, "o <b>big</b>"},
        {{6, 0}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xmlStringInRange(text, c.range), QString::fromUtf8(c.xml)) << c.range.location << "," << c.range.length;
}

TEST_F(WritingTest, ExpandingLinksWritesOutLongLinkRunsOnly)
{
    const QString url = QStringLiteral("http://example.com/");
    struct Case {
        const char* name;
        Runs runs;
        const char* expected;
    };
    // A link run of thirteen characters is replaced by its address, while the four of "here" are
    // dropped, leaving the blanks on both sides: "see  now". If dropping would leave nothing, the
    // original text is returned instead of an empty string.
    const Case cases[] = {
        {"short link dropped", {{"see ", withFont()}, {"here", withLink(url)}, {" now", withFont()}}, "see  now"},
        {"long link expanded", {{"see ", withFont()}, {"the example site", withLink(url)}}, "see http://example.com/"},
        {"thirteen characters", {{"1234567890123", withLink(url)}}, "http://example.com/"},
        {"everything dropped", {{"here", withLink(url)}}, "here"},
        {"no links", {{"plain", withFont()}}, "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stringByExpandingLinks(styled(c.runs)), QString::fromUtf8(c.expected)) << c.name;
}

} // namespace
