/*
 * Reads XML rich text into attributed strings and checks the text, the attributes of every run
 * and, in many cases, the XML written back from it. Expected values are built from the helpers for
 * plain and linked text, and the fixture sets the default font they assume before each test.
 * Further tests cover very deep and very long input, paragraph alignment, attributes handed in by
 * the caller and form controls. The round trip tests at the end demand that reading and writing
 * undo each other.
 */
#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLDocumentType.h"
#include "DyXMLInterface/DyXMLAttachmentCell.h"
#include "DyXMLInterface/DyXMLAttributedStringExtensions.h"
#include "DyXMLInterface/DyXMLAttributedStringRepresentation.h"
#include "RichTextFixture.h"
#include "RichTextTree.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace DyXMLAttributedStringExtensions;
using DyXMLAttributedStringRepresentation::xmlStringRepresentation;

namespace {

// The expected fonts name this family, so it has to agree with the default that SetUp selects for
// reading.
const QString kFamily = QStringLiteral("DejaVu Sans");

// The attributes of text inside a "summary": the default font with the traits
// and size, and the default paragraph style.
TextAttributes body(FontTraitMask traits = 0, float size = 12, const QString& family = kFamily)
{
    TextAttributes a;
    a.font = Font(family, size, traits);
    a.paragraphStyle = ParagraphStyle::defaultStyle();
    return a;
}

// What an anchor with a valid address adds to body text: the link itself, a single underline by
// word and blue. Reading has to set all three, since runs are compared by their full attributes.
TextAttributes linked(const QString& url)
{
    TextAttributes a = body();
    a.link = QUrl(url);
    a.underlineStyle = UnderlineByWordMask | UnderlineStyleSingle;
    a.foregroundColor = RGBColor::blueColor();
    return a;
}

// Fixture for the reading tests. The static read helper reports a failed parse or read as a test
// failure and still returns a string, so table loops go on to their next case.
class ReadingTest : public RichTextFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, so that the font choice is made on top of its state.
        RichTextFixture::SetUp();
        useDejaVuSans();
    }

    static AttributedString read(const QString& xml)
    {
        const DyXMLNodeRef node = parseRichText(xml);
        // This must be an EXPECT: the ASSERT macros return without a value and do not compile in a
        // function that returns a string.
        EXPECT_TRUE(node) << xml.toStdString();
        const auto text = attributedString(node);
        EXPECT_TRUE(text.has_value()) << xml.toStdString();
        // After a failed read the empty string keeps the caller from using an optional without a
        // value.
        return text.value_or(AttributedString());
    }
};

TEST_F(ReadingTest, VocabularyReadsIntoStyledTextAndWritesBack)
{
    struct Case {
        const char* xml;
        Runs expected;
        const char* written;
    };
    // Reading flattens structure into characters: a paragraph adds a line break after its text, a
    // table cell adds a tab after it, and a row puts a line break before it. So two cells x and y
    // become "x\ty\t" and are written as x&#9;y&#9;. Synonyms are not kept apart either: strong,
    // em and eg come back as b, i and code. The written column therefore often differs from the
    // source while the styled text is the same.
    const Case cases[] = {
        {"<summary>Hello <b>world</b></summary>", {{"Hello ", body()}, {"world", body(BoldFontMask)}},
         "Hello <b>world</b>"},
        {"<summary>a<br/>b</summary>", {{"a\nb", body()}}, "a<br />b"},
        {"<summary><p>one</p><p>two</p></summary>", {{"one\ntwo\n", body()}}, "one<br />two<br />"},
        {"<summary><td>x</td><td>y</td></summary>", {{"x\ty\t", body()}}, "x&#9;y&#9;"},
        {"<summary><tr>row</tr></summary>", {{"\nrow", body()}}, "<br />row"},
        {"<summary>a &lt; b &amp; &quot;c&quot;&#9;d</summary>", {{"a < b & \"c\"\td", body()}},
         "a &lt; b &amp; \"c\"&#9;d"},
        {"<summary><strong><em>x</em></strong> <i>y</i></summary>",
         {{"x", body(BoldFontMask | ItalicFontMask)}, {" ", body()}, {"y", body(ItalicFontMask)}},
         "<b><i>x</i></b> <i>y</i>"},
        // The small element sets one font over its content: the inner bold is lost.
        {"<summary><small>s<b>b</b></small></summary>", {{"sb", body(SmallCapsFontMask, 11)}}, "<small>sb</small>"},
        {"<summary><big>B</big></summary>", {{"B", body(PosterFontMask, 14)}}, "<big>B</big>"},
        {"<summary><code>c</code> and <eg>e</eg></summary>",
         {{"c", body(FixedPitchFontMask, 12, QStringLiteral("Courier"))},
          {" and ", body()},
          {"e", body(FixedPitchFontMask, 12, QStringLiteral("Courier"))}},
         "<code>c</code> and <code>e</code>"},
        {"<summary>see <a href=\"http://example.com/?a=1&amp;b=2\">here</a></summary>",
         {{"see ", body()}, {"here", linked(QStringLiteral("http://example.com/?a=1&b=2"))}},
         "see <a href=\"http://example.com/?a=1&amp;b=2\">here</a>"},
        // A missing or invalid href adds nothing.
        {"<summary><a href=\"not a url\">x</a><a>y</a><a href=\"\">z</a></summary>", {{"xyz", body()}}, "xyz"},
        {"<note><unknown>u</unknown></note>", {{"u", body()}}, "u"},
        // "card" has no formatting of its own: no default attributes either.
        {"<card>plain <b>bold</b></card>",
         {{"plain ", TextAttributes()}, {"bold", fontAttributes(Font(kFamily, 12, BoldFontMask))}},
         "plain <b>bold</b>"},
    };
    for (const Case& c : cases) {
        const AttributedString text = read(QString::fromUtf8(c.xml));
        // The whole string is compared, including where runs begin and end, so equal text with a
        // stray attribute still fails.
        const AttributedString expected = styled(c.expected);
        EXPECT_EQ(text, expected) << c.xml << "\n got: " << text.description().toStdString()
                                  << "\n expected: " << expected.description().toStdString();
        EXPECT_EQ(xmlStringRepresentation(text), QString::fromUtf8(c.written)) << c.xml;
    }
}

// A file may nest inline elements as deep as it likes: reading them must
// not run out of stack.
TEST_F(ReadingTest, DeeplyNestedElementsAreRead)
{
    // One stack frame per level would need 100,000 nested calls, far beyond what an ordinary
    // thread stack holds for a function of any size.
    constexpr int depth = 100000;
    QString xml = QStringLiteral("<summary>");
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("<b>");
    xml += QStringLiteral("x");
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("</b>");
    xml += QStringLiteral("</summary>");
    const AttributedString text = read(xml);
    // Bold inside bold stays bold, so all the levels collapse into a single run.
    EXPECT_EQ(text, styled({{"x", body(BoldFontMask)}})) << text.description().toStdString();
}

// A long note of many lines is many texts side by side: each is read once,
// not looked up again among all its siblings.
TEST_F(ReadingTest, ManyLinesAreReadInOnePass)
{
    // The note gets 200,001 children: 100,000 texts, as many breaks and the closing text.
    // Searching the siblings again for each one would take billions of steps, and the test would
    // seem to hang.
    constexpr int lines = 100000;
    QString xml = QStringLiteral("<note>");
    for (int i = 0; i < lines; ++i)
        xml += QStringLiteral("line<br />");
    xml += QStringLiteral("end</note>");
    const AttributedString text = read(xml);
    EXPECT_EQ(text.string(), QStringLiteral("line\n").repeated(lines) + QStringLiteral("end"));
}

// A document type inside a note (a 69-byte file once put one there) is no
// text: reading walked into its content models, which lead back to
// themselves, until memory ran out.
TEST_F(ReadingTest, ADocumentTypeInsideTheTextIsNotRead)
{
    LogCapture log; // the missing DTD file
    // The content models of note and b both allow b, and b allows itself, which makes the loop
    // that a walk into the declarations would follow.
    auto document = DyXMLDocument::documentWithString(QStringLiteral(
        "<!DOCTYPE loop SYSTEM \"loop.dtd\" [ <!ELEMENT note (#PCDATA | b)*> <!ELEMENT b (#PCDATA | b)*> ]>\n"
        "<note>Hello <b>world</b></note>"));
    const auto note = document->elementWithName(QStringLiteral("note"));
    ASSERT_TRUE(note && document->documentType());
    // Index 1 puts the document type between "Hello " and the bold element, so reading has to step
    // over it and go on with the next sibling.
    note->insertChild(document->documentType(), 1);
    const auto text = attributedString(note);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, styled({{"Hello ", body()}, {"world", body(BoldFontMask)}})) << text->description().toStdString();
    // The document's own type was placed in the note just for the reading, so it is taken out
    // again before both are released.
    note->removeChild(document->documentType());
}

TEST_F(ReadingTest, ParagraphStyleFollowsTheAlignAttribute)
{
    // An absent align attribute and the unsupported value justify both fall back to natural
    // alignment.
    const std::pair<const char*, TextAlignment> cases[] = {
        {"<p>x</p>", TextAlignment::Natural},
        {"<p align=\"right\">x</p>", TextAlignment::Right},
        {"<p align=\"center\">x</p>", TextAlignment::Center},
        {"<p align=\"left\">x</p>", TextAlignment::Left},
        {"<p align=\"justify\">x</p>", TextAlignment::Natural},
    };
    for (const auto& [xml, alignment] : cases) {
        const DyXMLNodeRef node = parseRichText(QString::fromUtf8(xml));
        // The style is checked twice, first as computed from the node alone and then as it arrives
        // on the text that was read.
        EXPECT_EQ(paragraphStyle(*node).alignment, alignment) << xml;
        EXPECT_EQ(read(QString::fromUtf8(xml)).attributesAtIndex(0).paragraphStyle, ParagraphStyle{alignment}) << xml;
    }
    // A paragraph inside a section brings its own alignment to its text only.
    const AttributedString text = read(QStringLiteral("<summary>a<p align=\"center\">b</p>c</summary>"));
    // The paragraph adds a break after itself but none before, so the string is a, b, line break,
    // c at indexes 0 to 3.
    EXPECT_EQ(text.string(), QStringLiteral("ab\nc"));
    EXPECT_EQ(text.attributesAtIndex(0).paragraphStyle->alignment, TextAlignment::Natural);
    // Index 2 is the line break that ends the paragraph, and it carries the centred style as well.
    // The text after it at index 3 is back to the style of the summary.
    EXPECT_EQ(text.attributesAtIndex(2).paragraphStyle->alignment, TextAlignment::Center);
    EXPECT_EQ(text.attributesAtIndex(3).paragraphStyle->alignment, TextAlignment::Natural);
}

TEST_F(ReadingTest, GivenAttributesLieUnderTheElementsOwn)
{
    const DyXMLNodeRef summary = parseRichText(QStringLiteral("<summary>x<br/></summary>"));
    // The caller's attributes clash with the summary on the font and not on the colour. The
    // summary's font must win over the 20 point serif one, while red shows through because the
    // summary sets no colour.
    TextAttributes red;
    red.foregroundColor = RGBColor{255, 0, 0};
    red.font = Font(QStringLiteral("DejaVu Serif"), 20);
    const auto text = attributedStringWithAttributes(summary, red);
    ASSERT_TRUE(text);
    TextAttributes expected = body();
    expected.foregroundColor = red.foregroundColor;
    EXPECT_EQ(*text, AttributedString(QStringLiteral("x\n"), expected));

    // A lone "br" with no attributes uses the default ones.
    MutableAttributedString built;
    // The string is built in place, starting at position 0 of an empty one, with no attributes
    // from the caller.
    buildAttributedString(parseRichText(QStringLiteral("<br/>")), built, std::nullopt, 0);
    EXPECT_EQ(built, AttributedString(QStringLiteral("\n"), fontAttributes(Font(kFamily, 12))));
}

TEST_F(ReadingTest, OtherNodesAreReadAsTheirTextAsHeld)
{
    TextAttributes red;
    red.foregroundColor = RGBColor{255, 0, 0};
    struct Case {
        const char* xml;
        std::optional<TextAttributes> attributes;
        AttributedString expected;
    };
    // Handed in as the top node, an anchor or title is not interpreted: the entity stays as the
    // four characters &lt; and the anchor gets no link. Attributes from the caller are applied as
    // they are, and without any the text has none.
    const Case cases[] = {
        {"<a href=\"http://example.com/\">a &lt; b</a>", std::nullopt, AttributedString(QStringLiteral("a &lt; b"))},
        {"<title>t</title>", red, AttributedString(QStringLiteral("t"), red)},
    };
    for (const Case& c : cases) {
        const auto text = attributedStringWithAttributes(parseRichText(QString::fromUtf8(c.xml)), c.attributes);
        ASSERT_TRUE(text) << c.xml;
        EXPECT_EQ(*text, c.expected) << c.xml;
    }
    // A text node without text has none.
    EXPECT_FALSE(attributedString(std::make_shared<DyXMLText>()));
}

TEST_F(ReadingTest, FormControlsBecomeAttachmentsWrittenAsImages)
{
    // The content of the input is left out of the text, as is the option inside the select: a
    // control takes up exactly one character.
    const AttributedString text = read(QStringLiteral(
        "<summary>Go <input name=\"n\">ignored</input><do label=\"Send\"/><do/>"
        "<select title=\"Pick &amp; go\"><option>One</option></select><img src=\"pic\"/></summary>"));
    const QChar a(AttributedString::AttachmentCharacter);
    EXPECT_EQ(text.string(), QStringLiteral("Go ") + QString(5, a));

    struct Expected {
        DyXMLControlCell::Kind kind;
        const char* title;
        const char* element;
    };
    // An input is titled with its element name even though it has a name attribute. A do element
    // uses its label or else OK, a select its title with entities decoded, and an image its
    // source.
    const Expected expected[] = {
        {DyXMLControlCell::Kind::TextField, "input", "input"},
        {DyXMLControlCell::Kind::PushButton, "Send", "do"},
        {DyXMLControlCell::Kind::PushButton, "OK", "do"},
        {DyXMLControlCell::Kind::PopUpButton, "Pick & go", "select"},
        {DyXMLControlCell::Kind::ImageButton, "pic", "img"},
    };
    for (qsizetype i = 0; i < 5; ++i) {
        // "Go " fills indexes 0 to 2, so the five controls sit at 3 to 7.
        const TextAttributes attributes = text.attributesAtIndex(3 + i);
        ASSERT_TRUE(attributes.attachment) << i;
        auto cell = std::dynamic_pointer_cast<DyXMLAttachmentCell>(attributes.attachment->attachmentCell());
        ASSERT_TRUE(cell) << i;
        // The link between cell and attachment has to hold in both directions.
        EXPECT_EQ(cell->attachment(), attributes.attachment);
        EXPECT_EQ(cell->attachmentCell()->kind(), expected[i].kind) << i;
        EXPECT_EQ(cell->title(), QString::fromUtf8(expected[i].title)) << i;
        EXPECT_EQ(cell->element()->name(), QString::fromUtf8(expected[i].element)) << i;
        // The action of a control is sent to the XML element it was read from.
        EXPECT_EQ(cell->attachmentCell()->target(), cell->element()) << i;
        EXPECT_TRUE(cell->attachmentCell()->isEnabled) << i;
    }
    // Writing does not keep the kind of control: each becomes an image with its title as source,
    // so reading this text again would give five image buttons.
    EXPECT_EQ(xmlStringRepresentation(text),
              QStringLiteral("Go <img src=\"input\" /><img src=\"Send\" /><img src=\"OK\" />"
                             "<img src=\"Pick &amp; go\" /><img src=\"pic\" />"));
}

TEST_F(ReadingTest, ControlActionLogsItsSender)
{
    const AttributedString text = read(QStringLiteral("<summary><do label=\"Send\"/></summary>"));
    auto cell = std::dynamic_pointer_cast<DyXMLAttachmentCell>(text.attributesAtIndex(0).attachment->attachmentCell());
    // The capture starts after the reading, so the single line counted below can come from the
    // action alone.
    LogCapture capture;
    cell->attachmentCell()->performAction();
    // The count is asserted, not just expected, because taking the first line of an empty list is
    // not allowed.
    ASSERT_EQ(capture.lines().size(), 1);
    EXPECT_TRUE(capture.lines().first().startsWith(QStringLiteral("elementAction: sender=")));
    EXPECT_TRUE(capture.lines().first().contains(QStringLiteral("Send")));
}

// Styled text read from a summary, written and read again, is the same.
TEST_F(ReadingTest, SummariesRoundTripThroughWriting)
{
    // These use just the forms that survive writing. An element such as p would come back as a
    // line break and lose its alignment.
    const char* const summaries[] = {
        "Hello <b>world</b> and <i>more</i><br />a &lt; b &gt; c<a href=\"http://example.com/page\">link text</a>&#9;x",
        "<b>bold <i>both</i></b> <small>little</small> <big>large</big> <code>mono</code>",
        "He said \"hi\" &amp; left<br /><br />twice",
        "<a href=\"http://example.com/?q=a&amp;r=%22b%22\">query</a> after",
        "<b><i>a</i></b><i>b</i><br />",
    };
    for (const char* summary : summaries) {
        const AttributedString first = read(QStringLiteral("<summary>%1</summary>").arg(QString::fromUtf8(summary)));
        const QString written = xmlStringRepresentation(first);
        // Only the marker in the template is replaced. Percent signs inside the inserted text,
        // such as the %22 in the query address, are not taken for markers in a single call.
        const AttributedString second = read(QStringLiteral("<summary>%1</summary>").arg(written));
        EXPECT_EQ(second, first) << summary << "\n written: " << written.toStdString();
        // Styled text that compares equal must also be written in the same way, so saving again
        // does not alter a file.
        EXPECT_EQ(xmlStringRepresentation(second), written) << summary;
    }
}

// Typed or imported text with markup characters is escaped when written and
// reads back equal.
TEST_F(ReadingTest, TypedMarkupCharactersReadBackEqual)
{
    // The last run begins with the five typed characters &amp; and must come back as those, not as
    // a lone ampersand. That works only if the ampersand is itself escaped when written.
    const AttributedString typed = styled({
        {"if a<b && c>\"d\" then 'e'\n\tnext", body()},
        {"<b>not a tag</b>", body(BoldFontMask)},
        {"&amp; too", linked(QStringLiteral("http://example.com/?x=\"1\"&y=<2>"))},
    });
    const QString written = xmlStringRepresentation(typed);
    // The typed tag sits in a bold run, so the output does contain a real b tag. The check
    // therefore looks for the tag directly followed by the typed word.
    EXPECT_FALSE(written.contains(QStringLiteral("<b>not")));
    const AttributedString again = read(QStringLiteral("<summary>%1</summary>").arg(written));
    EXPECT_EQ(again, typed) << written.toStdString() << "\n got: " << again.description().toStdString();
}

} // namespace
