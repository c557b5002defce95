/*
 * Checks how DyXMLParser turns XML text into calls on a model by comparing hand-written lists with
 * the lines a RecordingModel writes down and the log lines a LogCapture holds. Many of the tests
 * are tables: a row gives a text and the lines it must yield, a new model reads it, and
 * SCOPED_TRACE names the row when it fails. Where depth or the lifetime of texts matters, a test
 * brings a small model of its own. A LogCapture has to exist before the parse whose lines are
 * counted. Two further tests cover what DyXMLStringModel writes back and the text constants.
 */
#include "RecordingModel.h"

#include "DyXMLParser/DyXMLParser.h"
#include "DyXMLParser/DyXMLStringModel.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"
#include "platform/core/Scanner.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Exception;
using platform::LogCapture;

namespace {

// Each call makes its own parser and model, so nothing the parser remembers about names or
// attribute positions carries over from one table row to the next. A test about such memory must
// therefore put the tags concerned into a single text or keep one parser itself.
QStringList parse(const QString& xml, bool ignoreEmptyTextNodes = false)
{
    auto model = std::make_shared<RecordingModel>();
    DyXMLParser parser;
    parser.setIgnoreEmptyTextNodes(ignoreEmptyTextNodes);
    parser.parseXMLString(xml, model);
    return model->lines;
}

// One table row. The flag comes last and has a default, so that a row may leave it out and is then
// read with white space reported as it stands.
struct DocumentCase {
    const char* what;
    QString xml;
    QStringList expected;
    bool ignoreEmptyTextNodes = false;
};

// Runs the rows with EXPECT rather than ASSERT, so a failing row doesn't keep the later ones from
// being read.
void expectDocuments(const std::vector<DocumentCase>& cases)
{
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parse(c.xml, c.ignoreEmptyTextNodes), c.expected);
    }
}

} // namespace

// A recorded line names the construct, its attributes in braces, "empty" for a tag closed by "/>",
// and after "in" the node it was reported under. For an end tag that node is the element being
// closed, so a well-formed pair reads "end a in a".
TEST(DyXMLParser, ReportsDocumentsAsTheyStand)
{
    // An end tag closes the innermost open element whatever its name. In "<a><b></a>x</b>" the
    // "</a>" closes b and gives "end a in b", the x then falls to a, and "</b>" closes a. With
    // nothing open, as in "<a/></b><c/>", the end tag is still reported but stops the parse, so c
    // never appears. Ignoring empty text doesn't drop a white-space text: the line feed and tab in
    // "<a>\n\t<b/></a>" reach the model as one blank.
    expectDocuments({
        {"quoted attributes, text and end tag", QStringLiteral("<a x=\"1\" y='2'>hi</a>"),
         {QStringLiteral("element a {x=1, y=2} in root"), QStringLiteral("text \"hi\" in a"), QStringLiteral("end a in a")}},
        {"empty element", QStringLiteral("<b/>"), {QStringLiteral("element b empty in root")}},
        {"empty element with a blank", QStringLiteral("<b />"), {QStringLiteral("element b empty in root")}},
        {"text stays escaped", QStringLiteral("<a>x &amp; y</a>"),
         {QStringLiteral("element a in root"), QStringLiteral("text \"x &amp; y\" in a"), QStringLiteral("end a in a")}},
        {"comment loses its leading blank only", QStringLiteral("<!-- note -->"), {QStringLiteral("comment note  in root")}},
        {"empty comment", QStringLiteral("<!---->"), {QStringLiteral("comment <null> in root")}},
        {"XML declaration", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
         {QStringLiteral("pi xml {version=1.0, encoding=UTF-8} in root")}},
        {"nesting", QStringLiteral("<a><b><c/></b>t</a>"),
         {QStringLiteral("element a in root"), QStringLiteral("element b in a"), QStringLiteral("element c empty in b"),
          QStringLiteral("end b in b"), QStringLiteral("text \"t\" in a"), QStringLiteral("end a in a")}},
        {"end tag names are not compared", QStringLiteral("<a><b></a>x</b>"),
         {QStringLiteral("element a in root"), QStringLiteral("element b in a"), QStringLiteral("end a in b"),
          QStringLiteral("text \"x\" in a"), QStringLiteral("end b in a")}},
        {"end tag at the top level ends the parse", QStringLiteral("<a/></b><c/>"),
         {QStringLiteral("element a empty in root"), QStringLiteral("end b in root")}},
        {"text keeps leading blanks, tabs and line feeds but not carriage returns", QStringLiteral("<a>\r\n\t x</a>"),
         {QStringLiteral("element a in root"), QStringLiteral("text \"\n\t x\" in a"), QStringLiteral("end a in a")}},
        {"white space between tags", QStringLiteral("<a>\n\t<b/></a>"),
         {QStringLiteral("element a in root"), QStringLiteral("text \"\n\t\" in a"), QStringLiteral("element b empty in a"),
          QStringLiteral("end a in a")}},
        {"white space between tags, ignoring empty text", QStringLiteral("<a>\n\t<b/></a>"),
         {QStringLiteral("element a in root"), QStringLiteral("text \" \" in a"), QStringLiteral("element b empty in a"),
          QStringLiteral("end a in a")},
         true},
        {"empty quoted value before another attribute", QStringLiteral("<a x=\"\" y=\"2\"/>"),
         {QStringLiteral("element a {x=, y=2} empty in root")}},
        {"blanks after an opening quote are skipped", QStringLiteral("<a x='  x y'/>"),
         {QStringLiteral("element a {x=x y} empty in root")}},
        {"a blank-only value is empty and the next attribute keeps its name", QStringLiteral("<a x=\"  \" y=\"2\"/>"),
         {QStringLiteral("element a {x=, y=2} empty in root")}},
        {"attribute order is kept; a repeated attribute replaces the value in place",
         QStringLiteral("<a z=\"1\" b=\"2\" z=\"3\"/>"), {QStringLiteral("element a {z=3, b=2} empty in root")}},
        {"unquoted value ends at a blank", QStringLiteral("<a x=1 y=2/>"), {QStringLiteral("element a {x=1, y=2} empty in root")}},
        {"the attribute name keeps blanks before the =", QStringLiteral("<a x =\"1\"/>"),
         {QStringLiteral("element a {x =1} empty in root")}},
        {"an attribute without = is dropped", QStringLiteral("<a x y=\"1\"/>"), {QStringLiteral("element a {x y=1} empty in root")}},
        {"lower-case doctype keyword", QStringLiteral("<!doctype cal SYSTEM \"cal.dtd\">\n<cal/>"),
         {QStringLiteral("doctype cal system=cal.dtd public=<null> ndata=<null> internal=<null> in root"),
          QStringLiteral("text \"\n\" in root"), QStringLiteral("element cal empty in root")}},
        {"public identifiers", QStringLiteral("<!DOCTYPE cal PUBLIC \"-//x//EN\" \"cal.dtd\">\n"),
         {QStringLiteral("doctype cal system=cal.dtd public=-//x//EN ndata=<null> internal=<null> in root")}},
        {"internal subset", QStringLiteral("<!DOCTYPE cal SYSTEM \"c.dtd\" [ <!ENTITY x \"1\"> ]>\n<cal/>"),
         {QStringLiteral("doctype cal system=c.dtd public=<null> ndata=<null> internal=<!ENTITY x \"1\">  in root"),
          QStringLiteral("text \"\n\" in root"), QStringLiteral("element cal empty in root")}},
    });
}

// A text node is reported once the markup after it is found, so characters behind the last tag
// never reach the model. A lone line feed there passes silently; other characters leave one log
// line.
TEST(DyXMLParser, TextAfterTheLastMarkupIsDroppedWithALogLine)
{
    {
        // Each block has a LogCapture of its own, so the lines compared come from that block's
        // parse alone.
        LogCapture log;
        EXPECT_EQ(parse(QStringLiteral("<a/>\n")), QStringList{QStringLiteral("element a empty in root")});
        EXPECT_TRUE(log.lines().isEmpty());
    }
    {
        LogCapture log;
        EXPECT_EQ(parse(QStringLiteral("<a/>tail")), QStringList{QStringLiteral("element a empty in root")});
        // The location is the end of the text: four characters of "<a/>" and four of "tail" make
        // 8.
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("-parseWithScanner:parent: scanLocation=8")});
    }
    {
        LogCapture log;
        // After the unknown keyword is logged, reading goes on behind "<!FOO", and "bar>" is taken
        // as a start tag although it has no "<" of its own. Without a "/" it counts as an open
        // element, hence no "empty" in the line.
        EXPECT_EQ(parse(QStringLiteral("<!FOO bar>")), QStringList{QStringLiteral("element bar in root")})
            << "the text after an unknown keyword is read again";
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("unknown characters <!FOO ...")});
    }
}

// A scanner of the caller's that skips nothing: carriage returns alone after
// the last markup are text without a "<", dropped once with its log line.
TEST(DyXMLParser, CarriageReturnsAfterTheLastMarkupEndAScannerThatSkipsNothing)
{
    LogCapture log;
    auto model = std::make_shared<RecordingModel>();
    DyXMLParser parser(model);
    // Four characters of markup and two carriage returns, so the end, and the location expected in
    // the log, is 6.
    const QString text = QStringLiteral("<a/>\r\r");
    platform::Scanner scanner(text);
    // A null set means that nothing is skipped. The carriage returns therefore stay in front of
    // the scanner as unread text, and the parser itself has to get past them for the parse to end.
    scanner.setCharactersToBeSkipped(nullptr);
    // With a scanner of the caller's, the node that top-level constructs belong to is passed in as
    // well. The model's own root is used, so the lines read "in root" as they do after
    // parseXMLString.
    parser.parseWithScanner(scanner, model->rootElement());
    EXPECT_EQ(model->lines, QStringList{QStringLiteral("element a empty in root")});
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("-parseWithScanner:parent: scanLocation=6")});
    EXPECT_TRUE(scanner.isAtEnd());
}

// A caller's scanner whose skip set holds characters that start or end a tag
// reads each tag by that set: its characters are passed over before the tag's
// name, and a set holding ">" reads up to the ">" as the scanner reads it.
TEST(DyXMLParser, TagsAreReadByTheSkipSetOfTheCallersScanner)
{
    struct Case {
        const char* what;
        QString skipped;
        QString text;
        QStringList lines;
    };
    // The skip set acts inside tags, not on text. With "x" skipped, "<xxc>" opens c and "</xc>"
    // closes it, yet the x between two tags is still reported as a text. With a blank and "/"
    // skipped, "< b/>" is read as b and is still empty, "</c>" is still an end tag, and the text "
    // t" keeps its blank.
    const Case cases[] = {
        {"letters", QStringLiteral("x"), QStringLiteral("<a><xb/>x<xxc>t</xc></a>"),
         {QStringLiteral("element a in root"), QStringLiteral("element b empty in a"), QStringLiteral("text \"x\" in a"),
          QStringLiteral("element c in a"), QStringLiteral("text \"t\" in c"), QStringLiteral("end c in c"),
          QStringLiteral("end a in a")}},
        // The scanner passes over the ">" it looks for: every tag is cut off.
        {"a close", QStringLiteral(">"), QStringLiteral("<a><b/>t<>c</b></a>"), {}},
        {"blanks and a slash", QStringLiteral(" /"), QStringLiteral("<a>< b/><c> t</c></a>"),
         {QStringLiteral("element a in root"), QStringLiteral("element b empty in a"), QStringLiteral("element c in a"),
          QStringLiteral("text \" t\" in c"), QStringLiteral("end c in c"), QStringLiteral("end a in a")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        auto model = std::make_shared<RecordingModel>();
        DyXMLParser parser(model);
        // The scanner is given the address of this set, so the set is declared before the scanner
        // and outlives it.
        const platform::CharacterSet skip = platform::CharacterSet::fromCharacters(c.skipped);
        platform::Scanner scanner(c.text);
        scanner.setCharactersToBeSkipped(&skip);
        parser.parseWithScanner(scanner, model->rootElement());
        EXPECT_EQ(model->lines, c.lines);
        // The row whose tags are cut off must be silent too: reaching the end inside a tag isn't
        // logged here, and the scanner still has to stand at the end.
        EXPECT_TRUE(log.lines().isEmpty());
        EXPECT_TRUE(scanner.isAtEnd());
    }
}

// Each malformed text must end, with what could be read reported.
TEST(DyXMLParser, MalformedTextEndsWithoutHangingOrCrashing)
{
    // Keeps the log lines of all these texts in one capture. They aren't compared; the test
    // asserts on what reached the model.
    LogCapture log;
    expectDocuments({
        {"<>", QStringLiteral("<><a/>"), {QStringLiteral("element a empty in root")}},
        {"< >", QStringLiteral("< ><a/>"), {QStringLiteral("element a empty in root")}},
        {"</>", QStringLiteral("<a></><b/></a>"),
         {QStringLiteral("element a in root"), QStringLiteral("element b empty in a"), QStringLiteral("end a in a")}},
        {"empty processing instruction", QStringLiteral("<?" "?><a/>"), {QStringLiteral("element a empty in root")}},
        {"= where an attribute name belongs", QStringLiteral("<a =\"1\" b=\"2\"/>"), {QStringLiteral("element a {b=2} empty in root")}},
        {"= alone", QStringLiteral("<a =/>"), {QStringLiteral("element a empty in root")}},
        {"unterminated quote", QStringLiteral("<a x=\"1><b/>"),
         {QStringLiteral("element a {x=1} in root"), QStringLiteral("element b empty in a")}},
        {"unterminated comment", QStringLiteral("<a/><!-- never closed"), {QStringLiteral("element a empty in root")}},
        {"cut off inside a start tag", QStringLiteral("<a><b x=\"1\""), {QStringLiteral("element a in root")}},
        {"cut off inside an end tag", QStringLiteral("<a></a"), {QStringLiteral("element a in root")}},
        {"cut off inside a processing instruction", QStringLiteral("<?xml version"), {}},
        {"cut off after <", QStringLiteral("<a><"), {QStringLiteral("element a in root")}},
        {"cut off after <!", QStringLiteral("<a><!"), {QStringLiteral("element a in root")}},
        {"cut off inside a doctype", QStringLiteral("<!DOCTYPE"), {}},
        {"cut off inside a declaration", QStringLiteral("<!ELEMENT"), {}},
        {"end tag at the top level", QStringLiteral("</a>"), {QStringLiteral("end a in root")}},
        {"unclosed elements", QStringLiteral("<a><b>text"),
         {QStringLiteral("element a in root"), QStringLiteral("element b in a")}},
    });
}

// Only a tag that starts with an XML name is an element or an instruction:
// anything else after "<" is passed over up to the next ">", so that the
// writer never writes "< !--" back as a comment or "< ?" as an instruction.
TEST(DyXMLParser, TagsWithoutXMLNameArePassedOverWithALogLine)
{
    // The lines for "<b/></a>", which follow the odd tag in each text. They show that reading took
    // up again right behind that tag and that a was still the open element.
    const QStringList after = {QStringLiteral("element b empty in a"), QStringLiteral("end a in a")};
    // Puts the start of a before and the two closing lines after the given ones: three lines when
    // the tag under test is passed over, four when it is read as an element.
    auto inA = [&after](const QStringList& before) { return QStringList{QStringLiteral("element a in root")} + before + after; };
    struct Case {
        const char* what;
        QString xml;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"a comment opener after a blank", QStringLiteral("<a>< !-- uid=\"x\"/><b/></a>"), inA({})},
        {"a question mark after a blank", QStringLiteral("<a>< ?><b/></a>"), inA({})},
        {"no name before the /", QStringLiteral("<a>< /><b/></a>"), inA({})},
        {"a name starting with a digit", QStringLiteral("<a><1x y=\"1\"><b/></a>"), inA({})},
        {"a name with a quote", QStringLiteral("<a><x\"y/><b/></a>"), inA({})},
        {"a / inside the name", QStringLiteral("<a><x/ ><b/></a>"), inA({})},
        {"a no-break space where the name belongs", QStringLiteral("<a><\u00A0><b/></a>"), inA({})},
        {"an instruction without target", QStringLiteral("<a><?\u00A0?><b/></a>"), inA({})},
        {"an instruction whose target is no name", QStringLiteral("<a><?-x y=\"1\"?><b/></a>"), inA({})},
        {"names outside ASCII are names", QStringLiteral("<a><\u00E9t\u00E9\u00B7x/><b/></a>"),
         inA({QStringLiteral("element \u00E9t\u00E9\u00B7x empty in a")})},
        {"a name with a colon, a dot and a dash", QStringLiteral("<a><x:y.z-1/><b/></a>"),
         inA({QStringLiteral("element x:y.z-1 empty in a")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(parse(c.xml), c.expected);
        // Three expected lines mean that nothing was reported between the start of a and b, which
        // is the mark of a skipped tag. A row that changes the lines built by inA must keep this
        // count in step.
        const bool skipped = c.expected.size() == 3;
        EXPECT_EQ(log.lines().size(), skipped ? 1 : 0) << log.lines().join(u'\n').toStdString();
        // The EXPECT above lets the test go on after a wrong count, so the list may be empty here,
        // and front() needs an element.
        if (skipped && !log.lines().isEmpty())
            EXPECT_TRUE(log.lines().front().contains(QStringLiteral("skipped"))) << log.lines().front().toStdString();
    }
}

// A "<" that opens no tag (the text holds a tag's "<" before the next ">",
// outside a quoted value) is a stray character of the text: it stays text,
// escaped, up to the next "<", so that the elements after it keep their
// places rather than being read as that tag's attributes.
TEST(DyXMLParser, AStrayLessThanSignStaysTextAndSwallowsNoElement)
{
    // Builds the recorded line of a text inside a. The argument goes through QLatin1String, so it
    // has to be plain Latin-1 characters, as it is in these rows.
    const auto text = [](const char* t) { return QStringLiteral("text \"%1\" in a").arg(QLatin1String(t)); };
    const QString b = QStringLiteral("element b empty in a"), end = QStringLiteral("end a in a");
    const QString a = QStringLiteral("element a in root");
    struct Case {
        const char* what;
        QString xml;
        QStringList expected;
    };
    // A stray "<" starts a text node of its own rather than joining the one before. In "<a>x<<y
    // <b/></a>" the first "<" meets another "<" before any ">", and so does the second, which
    // gives "x", "&lt;" and "&lt;y " before b is read. In "<x y=\"<\"<b/>" the tag x never closes
    // before "<b", so its quoted "<" becomes text as well and is escaped with the rest. Inside a
    // tag that does close, the quoted "<" stays in the value unescaped.
    const std::vector<Case> cases = {
        {"doubled before a name", QStringLiteral("<a>x<<y <b/></a>"), {a, text("x"), text("&lt;"), text("&lt;y "), b, end}},
        {"before a blank", QStringLiteral("<a>1 < 2<b/></a>"), {a, text("1 "), text("&lt; 2"), b, end}},
        {"before the end tag's name", QStringLiteral("<a>1 </<b/></a>"), {a, text("1 "), text("&lt;/"), b, end}},
        {"an end tag holding one", QStringLiteral("<a></x <b/></a>"), {a, text("&lt;/x "), b, end}},
        {"a quoted one before it is the text's too", QStringLiteral("<a>1 <x y=\"<\"<b/></a>"),
         {a, text("1 "), text("&lt;x y=\"&lt;\""), b, end}},
        {"inside a quoted value it is the value's",
         QStringLiteral("<a><b x=\"<\" y='<'/></a>"), {a, QStringLiteral("element b {x=<, y=<} empty in a"), end}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(parse(c.xml), c.expected);
        // One log line for each stray "<" kept as text.
        EXPECT_EQ(log.lines().filter(QStringLiteral("opens no tag")).size(), c.expected.filter(QStringLiteral("&lt;")).size())
            << log.lines().join(u'\n').toStdString();
    }
}

// Declarations belong to a document type. One inside an element was kept
// there, and an entity value holding markup was written back as elements.
TEST(DyXMLParser, DeclarationsInsideAnElementArePassedOverWithALogLine)
{
    struct Case {
        QString declaration;
        QString atTopLevel; // how it reads before the root element
    };
    // The entity's quoted value contains ">" twice. Passing over the declaration has to reach the
    // ">" behind the closing quote: stopping at the first one would leave "x</b>" to be read as a
    // text and an end tag, and the lines for a would no longer match.
    const std::vector<Case> cases = {
        {QStringLiteral("<!ENTITY % e \"<b>x</b>\">"), QStringLiteral("entity e = <b>x</b> in root")},
        {QStringLiteral("<!ELEMENT b (#PCDATA)>"), QStringLiteral("elementdecl b = (#PCDATA) in root")},
        {QStringLiteral("<!ATTLIST b uid CDATA #IMPLIED>"), QStringLiteral("attlist b = uid CDATA #IMPLIED in root")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration.toStdString());
        LogCapture log;
        // The blank behind the declaration is still reported inside a, so just the declaration
        // itself is left out. The list stands in parentheses because the preprocessor doesn't
        // treat braces as grouping and would split the macro's arguments at the commas.
        EXPECT_EQ(parse(QStringLiteral("<a>") + c.declaration + QStringLiteral(" <b/></a>"), true),
                  (QStringList{QStringLiteral("element a in root"), QStringLiteral("text \" \" in a"),
                               QStringLiteral("element b empty in a"), QStringLiteral("end a in a")}));
        // ASSERT ends the test here on a wrong count, since the next line takes the first log line
        // and needs one to exist.
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().front().contains(QStringLiteral("declaration inside an element"))) << log.lines().front().toStdString();
        // The same declaration in front of the root element does reach the model, which shows that
        // its place, not its form, decides.
        EXPECT_EQ(parse(c.declaration + QStringLiteral(" <a/>"), true),
                  (QStringList{c.atTopLevel, QStringLiteral("text \" \" in root"), QStringLiteral("element a empty in root")}));
    }
}

namespace {
// Attribute texts as people and other programs write them, odd ones
// included, and how a start tag of each reads.
struct AttributeCase {
    const char* what;
    QString tag; // between "<" and "/>"
    // The whole recorded line. The tag is closed with "/>" at the top level, so each one ends in
    // "empty in root".
    QString expected;
};

// Shared by two tests: one reads each tag alone, the other reads it between tags of the same name.
// The second relies on each of these tags being named a.
std::vector<AttributeCase> attributeCases()
{
    // A name is whatever stands before the next "=", blanks included: "x = \"1\"" gives the name
    // "x " with its blank. Where no "=" follows, the rest is dropped, as "name only" is. A value
    // without quotes ends at a blank but not at a line feed, so "x=v\nw" keeps both lines. A
    // no-break space in front of a quote makes the value start there as an unquoted one, and its
    // quotes stay in it. An empty pair of quotes gives an empty value, while a lone quote at the
    // end gives no attribute.
    return {
        {"plain pairs in either quotes", u"a x=\"1\" y='2'"_qs, u"element a {x=1, y=2} empty in root"_qs},
        {"blanks around the = stay in the name, values without quotes end at a blank", u"a  x = \"1\"\ty=2 z=\"\""_qs, u"element a {x =1, y=2, z=} empty in root"_qs},
        {"blanks inside quotes are skipped before the value", u"a x=\" spaced \" y=\"  \" z='' w=\"\u00A0v\""_qs, u"element a {x=spaced , y=, z=, w=v} empty in root"_qs},
        {"an = where a name belongs passes over its value", u"a =\"lost\" x=1"_qs, u"element a {x=1} empty in root"_qs},
        {"a repeated name keeps its place and takes the later value", u"a x=\"1\" x=\"2\" y=3"_qs, u"element a {x=2, y=3} empty in root"_qs},
        {"a quote left open runs to the end", u"a x=\"open"_qs, u"element a {x=open} empty in root"_qs},
        {"an = at the end has no value", u"a x="_qs, u"element a empty in root"_qs},
        {"blanks after the last = give no value", u"a x=  "_qs, u"element a empty in root"_qs},
        {"line ends around the =", u"a x\n=\n\"v\"\n"_qs, u"element a {x\n=v} empty in root"_qs},
        {"a value without quotes runs over a line end", u"a x=v\nw y=\"q\""_qs, u"element a {x=v\nw, y=q} empty in root"_qs},
        {"pairs without a blank between them", u"a x=\"1\"y=\"2\""_qs, u"element a {x=1, y=2} empty in root"_qs},
        {"a no-break space before a quoted value: the quotes are kept", u"a x=\u00A0\"v\" y=\"w\""_qs, u"element a {x=\"v\", y=w} empty in root"_qs},
        {"a name without = ends the attributes", u"a \u00A0x=\"1\" name only"_qs, u"element a {x=1} empty in root"_qs},
        {"each quote holds the other", u"a x=\"it's\" y='say \"hi\"'"_qs, u"element a {x=it's, y=say \"hi\"} empty in root"_qs},
        {"a last name without = is passed over", u"a x=\"\" y"_qs, u"element a {x=} empty in root"_qs},
        {"blanks after the last value", u"a x=\"v\"   "_qs, u"element a {x=v} empty in root"_qs},
        {"an empty value", u"a x=\"\""_qs, u"element a {x=} empty in root"_qs},
        {"a lone quote at the end", u"a x=\""_qs, u"element a empty in root"_qs},
        {"a line separator before a name", u"a \u2028x=\"1\""_qs, u"element a {x=1} empty in root"_qs},
        {"a vertical tab before a quoted value", u"a x=\v\"v\""_qs, u"element a {x=\"v\"} empty in root"_qs},
        {"a vertical tab alone inside quotes", u"a x=\"\v\""_qs, u"element a {x=} empty in root"_qs},
    };
}
} // namespace

// Every start tag's attributes are read by these rules, and a file read
// again must give the same values.
TEST(DyXMLParser, StartTagAttributesAreReadAsTheyStand)
{
    for (const AttributeCase& c : attributeCases()) {
        SCOPED_TRACE(c.what);
        // The closing "/>" never becomes part of a value: with the quote left open in "<a
        // x=\"open/>" the value is still open, and the element still counts as empty.
        EXPECT_EQ(parse(u'<' + c.tag + QStringLiteral("/>")), QStringList{c.expected});
    }
}

// The parser expects a tag's attributes where the tag's latest tag had
// them: a tag that stands otherwise, after one whose attributes stand
// plainly or after one that stands as it does, reads by the same rules.
TEST(DyXMLParser, StartTagAttributesReadTheSameAfterATagOfTheSameName)
{
    // Carries the name a, like the tags in the table, and four plainly written attributes, so it
    // leaves the parser with a clear expectation for the next tag of that name.
    const QString plain = QStringLiteral("<a x=\"1\" y=\"2\" z=\"3\" w=\"4\"/>");
    for (const AttributeCase& c : attributeCases()) {
        SCOPED_TRACE(c.what);
        const QString tag = u'<' + c.tag + QStringLiteral("/>");
        // The order tries three passages in one parse: the first copy of the tag follows the plain
        // one, the second follows a tag that stands as it does, and the closing plain tag follows
        // the odd one. Each must read as it would alone.
        EXPECT_EQ(parse(plain + tag + tag + plain),
                  (QStringList{u"element a {x=1, y=2, z=3, w=4} empty in root"_qs, c.expected, c.expected,
                               u"element a {x=1, y=2, z=3, w=4} empty in root"_qs}));
    }
}

// Called on its own, the start-tag reader still refuses a text without name.
TEST(DyXMLParser, StartTagReaderRaisesForATextWithoutName)
{
    // No model is set: parseStartTag hands the name back through its first argument and the
    // attributes as its result.
    DyXMLParser parser;
    QString name;
    for (const QString& tag : {QStringLiteral(" "), QStringLiteral("\u00A0")}) {
        try {
            // Must leave by the exception; the failure on the next line is reached only if it
            // returns.
            parser.parseStartTag(name, tag);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.name(), QStringLiteral("DyXMLParserException"));
            EXPECT_TRUE(e.reason().startsWith(QStringLiteral("Can't parse tag name in string="))) << e.reason().toStdString();
        }
    }
    // Called directly, the reader takes "!--" as a name, which a full parse refuses. The check for
    // XML names is therefore made outside parseStartTag, and a caller that needs a proper name has
    // to check it itself.
    const auto attributes = parser.parseStartTag(name, QStringLiteral("!-- uid=\"x\""));
    EXPECT_EQ(name, QStringLiteral("!--"));
    // Ends the test if no attributes came back, since the result is dereferenced next.
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->value(QStringLiteral("uid")), QStringLiteral("x"));
}

// A document type is read at the top level before the root element, once.
// One met anywhere else (inside an item's note, after the root) is passed
// over with a log line and never reaches the model.
TEST(DyXMLParser, DocumentTypeIsReadOnlyBeforeTheRootElement)
{
    const QString doctype = QStringLiteral("doctype daybrookml system=daybrookml_1.0.xml public=<null> ndata=<null> internal=<null> in root");
    struct Case {
        const char* what;
        QString xml;
        QStringList expected;
        // How many document types in the text are passed over, at one log line each.
        int logLines;
    };
    // The passed-over document type leaves the texts around it apart: with a second one before the
    // root, the blank in front of it and the blank behind it are reported as two nodes. In the row
    // inside an element nothing is closed, so the three start lines are all there is. A doctype
    // that was read would add its own line, and the DTD it names could come into play in the
    // middle of an item.
    const std::vector<Case> cases = {
        {"inside an element (69 bytes of a calendar file)",
         QStringLiteral("<events><Note><note><!DOCTYPE daybrookml SYSTEM \"daybrookml_1.0.xml\">"),
         {QStringLiteral("element events in root"), QStringLiteral("element Note in events"), QStringLiteral("element note in Note")},
         1},
        {"after the root element", QStringLiteral("<events/><!DOCTYPE daybrookml SYSTEM \"daybrookml_1.0.xml\">"),
         {QStringLiteral("element events empty in root")}, 1},
        {"before the root element", QStringLiteral("<!DOCTYPE daybrookml SYSTEM \"daybrookml_1.0.xml\"> <events/>"),
         {doctype, QStringLiteral("text \" \" in root"), QStringLiteral("element events empty in root")}, 0},
        {"a second one before the root element",
         QStringLiteral("<!DOCTYPE daybrookml SYSTEM \"daybrookml_1.0.xml\"> <!DOCTYPE x SYSTEM \"x\"> <events/>"),
         {doctype, QStringLiteral("text \" \" in root"), QStringLiteral("text \" \" in root"),
          QStringLiteral("element events empty in root")},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(parse(c.xml), c.expected);
        EXPECT_EQ(log.lines().size(), c.logLines) << log.lines().join(u'\n').toStdString();
    }
}

// A null QString is a caller's error and raises, unlike malformed text, which is read as far as it
// goes.
TEST(DyXMLParser, NullTextIsAnAssertionFailure)
{
    LogCapture log;
    DyXMLParser parser;
    try {
        // QString() is null, not merely empty; the assertion's message speaks of nil.
        parser.parseXMLString(QString(), std::make_shared<RecordingModel>());
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), platform::InternalInconsistencyException);
        // Compares the end of the reason, which is the assertion's own message; whatever stands
        // before the line feed is left open.
        EXPECT_TRUE(e.reason().endsWith(QStringLiteral("\nDyXMLParser: parseXMLString:model: string == nil")));
    }
}

// Nesting lives on an explicit stack: a hundred thousand levels, open or
// closed, are read without running out of call stack.
TEST(DyXMLParser, DeepNesting)
{
    // Measures depth without building a tree: each element's name is its own level as a number,
    // worked out from the parent the parser passes in. A wrong parent at any level would therefore
    // show in the figures below.
    class DepthModel : public DyXMLModel {
    public:
        ObjectRef rootElement() override { return root; }
        ObjectRef createElement(const QString&, std::optional<DyXMLAttributeDictionary>, bool&, const ObjectRef& parent) override
        {
            auto element = std::make_shared<RecordedNode>(QString());
            // The parent is either root or an element made here, and both are RecordedNode
            // objects, so the static_cast holds. A child of root gets 1, a child of that element
            // gets 2, and so on.
            element->name = QString::number(parent == root ? 1 : static_cast<RecordedNode&>(*parent).name.toInt() + 1);
            deepest = std::max(deepest, element->name.toInt());
            return element;
        }
        ObjectRef createEndTag(const QString&, const ObjectRef& parent) override
        {
            // For an end tag the parent is the element being closed, so its name is the level that
            // has just ended.
            lastClosed = static_cast<RecordedNode&>(*parent).name;
            return nullptr;
        }
        // One node for the model's whole life: createElement tells the top level by comparing
        // pointers, so rootElement has to return the same object each time.
        ObjectRef root = std::make_shared<RecordedNode>(QStringLiteral("root"));
        int deepest = 0;
        QString lastClosed;
    };
    // Deep enough that a parser calling itself once per level would be likely to run out of call
    // stack.
    const int levels = 100000;
    const QString open = QStringLiteral("<a>").repeated(levels);
    const QString close = QStringLiteral("</a>").repeated(levels);

    auto closed = std::make_shared<DepthModel>();
    // The element behind the closing tags checks that the stack was emptied. It hangs under root
    // and gets level 1; had the closed elements stayed open it would get 100001, and deepest would
    // no longer equal levels.
    DyXMLParser().parseXMLString(open + close + QStringLiteral("<after/>"), closed);
    EXPECT_EQ(closed->deepest, levels);
    EXPECT_EQ(closed->lastClosed, QStringLiteral("1")) << "the last end tag closes the outermost element";

    auto unclosed = std::make_shared<DepthModel>();
    // Without end tags the text stops with all levels still open, and the parse has to return all
    // the same.
    DyXMLParser().parseXMLString(open, unclosed);
    EXPECT_EQ(unclosed->deepest, levels);
}

// The model is handed a DTD text to use for document types, and its declarations are recorded
// under the doctype node in the midst of the outer document. Their lines stand between the doctype
// line and the line feed that follows the doctype in the document.
TEST(DyXMLParser, DocumentTypeReadsItsDTDThroughTheParser)
{
    auto model = std::make_shared<RecordingModel>();
    // Four line feeds but three recorded texts under doctype: the last one has no markup behind it
    // and is dropped, as at the end of a document. "%attrs;" is passed on as written, not replaced
    // by the entity's value.
    model->dtdForDocumentTypes = QStringLiteral(
        "<!-- daybrookml -->\n"
        "<!ENTITY % attrs 'uid CDATA #IMPLIED'>\n"
        "<!ELEMENT calendar (events)>\n"
        "<!ATTLIST calendar %attrs;>\n");
    DyXMLParser parser;
    parser.parseXMLString(QStringLiteral("<!DOCTYPE calendar SYSTEM \"daybrookml_1.0.xml\">\n<calendar/>"), model);
    EXPECT_EQ(model->lines, (QStringList{
                                QStringLiteral("doctype calendar system=daybrookml_1.0.xml public=<null> ndata=<null> internal=<null> in root"),
                                QStringLiteral("comment daybrookml  in doctype"),
                                QStringLiteral("text \"\n\" in doctype"),
                                QStringLiteral("entity attrs = uid CDATA #IMPLIED in doctype"),
                                QStringLiteral("text \"\n\" in doctype"),
                                QStringLiteral("elementdecl calendar = (events) in doctype"),
                                QStringLiteral("text \"\n\" in doctype"),
                                QStringLiteral("attlist calendar = %attrs; in doctype"),
                                QStringLiteral("text \"\n\" in root"),
                                QStringLiteral("element calendar empty in root"),
                            }));
    // Reading the DTD in the middle must not leave the parser in a declaration's state once the
    // outer parse is over.
    EXPECT_EQ(parser.parseState(), DyXMLParser::TextState);
}

// Calls the two declaration readers directly with the inside of a declaration, so neither the
// keyword nor the element name is part of the text.
TEST(DyXMLParser, DeclarationTokenisers)
{
    // Picks which of the two readers a row goes through.
    enum Tokeniser { ContentModel, AttributeList };
    struct Case {
        Tokeniser tokeniser;
        QString text;
        QStringList expected;
    };
    // In a content model a report is made per delimiter, with the name read before it or null:
    // "x?," gives x with '?', then null with ','. A group's number is its place among the reports,
    // not its depth. In "(a,(b|c))" the second "(" is the third report, so b and c are in g3; in
    // "(a, (b))" the blank is reported too, which makes it g4. An attribute list is cut at blanks
    // into threes, so "kind (a | b) \"a\"" becomes kind, "(a", "|" and then "b)", "\"a\"", null. A
    // reference such as "%attrs;" takes a report by itself.
    const Case cases[] = {
        {ContentModel, QStringLiteral("(x?, y?, z*)"),
         {QStringLiteral("group <null> '(' in decl"), QStringLiteral("group x '?' in g1"), QStringLiteral("group <null> ',' in g1"),
          QStringLiteral("group y '?' in g1"), QStringLiteral("group <null> ',' in g1"), QStringLiteral("group z '*' in g1"),
          QStringLiteral("group <null> ')' in g1")}},
        {ContentModel, QStringLiteral("(#PCDATA)"), {QStringLiteral("group <null> '(' in decl"), QStringLiteral("group #PCDATA ')' in g1")}},
        {ContentModel, QStringLiteral("(a | b )*"),
         {QStringLiteral("group <null> '(' in decl"), QStringLiteral("group a '|' in g1"), QStringLiteral("group b ')' in g1"),
          QStringLiteral("group <null> '*' in decl")}},
        // A blank before a delimiter is reported as a delimiter of its own.
        {ContentModel, QStringLiteral("(a, (b))"),
         {QStringLiteral("group <null> '(' in decl"), QStringLiteral("group a ',' in g1"), QStringLiteral("group <null> ' ' in g1"),
          QStringLiteral("group <null> '(' in g1"), QStringLiteral("group b ')' in g4"), QStringLiteral("group <null> ')' in g1")}},
        {ContentModel, QStringLiteral("(a,(b|c))"),
         {QStringLiteral("group <null> '(' in decl"), QStringLiteral("group a ',' in g1"), QStringLiteral("group <null> '(' in g1"),
          QStringLiteral("group b '|' in g3"), QStringLiteral("group c ')' in g3"), QStringLiteral("group <null> ')' in g1")}},
        {ContentModel, QStringLiteral("a)b"), {QStringLiteral("group a ')' in decl")}}, // ")" at the top level ends the model
        {ContentModel, QStringLiteral("%content;"), {QStringLiteral("group %content; '<end>' in decl")}},
        {AttributeList, QStringLiteral("uid CDATA #REQUIRED"), {QStringLiteral("attribute uid CDATA #REQUIRED in decl")}},
        {AttributeList, QStringLiteral("%attrs;\n  name CDATA #IMPLIED"),
         {QStringLiteral("attribute %attrs; <null> <null> in decl"), QStringLiteral("attribute name CDATA #IMPLIED in decl")}},
        {AttributeList, QStringLiteral("kind (a | b) \"a\""),
         {QStringLiteral("attribute kind (a | in decl"), QStringLiteral("attribute b) \"a\" <null> in decl")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto model = std::make_shared<RecordingModel>();
        auto parser = DyXMLParser::parserWithModel(model);
        // Stands in for the declaration's node, so reports made outside any group read "in decl".
        const auto declaration = std::make_shared<RecordedNode>(QStringLiteral("decl"));
        // Both readers report to the model set on the parser; the node passed in is the parent of
        // the outermost reports.
        if (c.tokeniser == ContentModel)
            parser->parseElementDeclaration(c.text, declaration);
        else
            parser->parseAttributeDeclaration(c.text, declaration);
        EXPECT_EQ(model->lines, c.expected);
    }
}

// Covers three ways to set up a parser: no text at all, a text with a model class to be made by
// the parser, and a text passed with no model named.
TEST(DyXMLParser, ModelAndTextConfiguration)
{
    DyXMLParser empty;
    // Having no text is answered with false here, whereas parseXMLString raises when it is given a
    // null one.
    EXPECT_FALSE(empty.parseXML()) << "no text held";

    auto parser = DyXMLParser::parserWithString(QStringLiteral("<a/>"));
    // Only the class is named, so the test has no model in hand before the parse and has to ask
    // the parser for the one it made.
    parser->setModelClass<RecordingModel>();
    EXPECT_TRUE(parser->parseXML());
    // The cast gives null if the parser made a model of another class, and the ASSERT below then
    // stops before it is used.
    auto made = std::dynamic_pointer_cast<RecordingModel>(parser->xmlModel());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->lines, QStringList{QStringLiteral("element a empty in root")});

    DyXMLParser plain;
    plain.parseXMLString(QStringLiteral("<a/>"));
    ASSERT_TRUE(plain.xmlModel()) << "a plain model is made when none is set";
    EXPECT_EQ(plain.xmlModel()->className(), QStringLiteral("DyXMLModel"));
}

TEST(DyXMLParser, ReadsFilesWithAndWithoutByteOrderMark)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The letter is not ASCII, so a wrong decoding shows: it takes two bytes, C3 A4, in UTF-8 and
    // one 16-bit unit in UTF-16.
    const QString xml = QStringLiteral("<a t=\"\u00E4\"/>");
    // FF FE is the mark of little-endian UTF-16.
    QByteArray utf16 = QByteArray("\xFF\xFE");
    // size() counts 16-bit units, so the byte count is twice that: ten units here, 20 bytes behind
    // the 2 of the mark. The units are copied as they lie in memory, thus in the byte order of the
    // machine running the test, and the mark in front announces little-endian.
    utf16.append(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    const Case cases[] = {{"UTF-8", xml.toUtf8()}, {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + xml.toUtf8()}, {"UTF-16", utf16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.what));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing writes out what QFile still buffers; the parser opens the same path next and
        // must find the whole text.
        file.close();

        auto fromFile = DyXMLParser::parserWithContentsOfFile(path);
        // The mark must be gone from the text as well: a leading one would make the strings
        // differ.
        EXPECT_EQ(fromFile->xmlString(), xml);

        auto model = std::make_shared<RecordingModel>();
        // The second way to the same file: the parser has a model and is given the path for the
        // parse, instead of holding the file's text from the start.
        DyXMLParser::parserWithModel(model)->parseXMLFile(path);
        EXPECT_EQ(model->lines, QStringList{QStringLiteral("element a {t=\u00E4} empty in root")});
    }
    // A file that can't be read raises nothing here. It leaves a null text, which isNull() tells
    // apart from the empty text of an empty file.
    EXPECT_TRUE(DyXMLParser::parserWithContentsOfFile(dir.filePath(QStringLiteral("missing")))->xmlString().isNull());
}

TEST(DyXMLParser, StartAndFinishFrameTheParse)
{
    auto model = std::make_shared<RecordingModel>();
    // Off by default, which is why the lists in the other tests hold neither "start" nor "finish".
    model->recordStartAndFinish = true;
    DyXMLParser().parseXMLString(QStringLiteral("<a/>"), model);
    EXPECT_EQ(model->lines, (QStringList{QStringLiteral("start"), QStringLiteral("element a empty in root"), QStringLiteral("finish")}));
}

// Runs a text through the parser into a string model, first with both normalize hooks overridden
// to rename, drop and change things, then without any overrides.
TEST(DyXMLStringModel, WritesTheParsedConstructsBack)
{
    // Shows what the hooks may do: change the name, the value or the empty mark through the
    // references, or return false to have the tag or attribute left out.
    class Renaming : public DyXMLStringModel {
    public:
        bool normalizeTag(QString& name, bool& isEmpty, bool isStartTag) override
        {
            // Compared before the name is put in upper case; after that "drop" would no longer
            // match.
            if (name == u"drop")
                return false;
            name = name.toUpper();
            // The mark is set on the start tag alone and doesn't hold back the end tag, so
            // "<b></b>" is written as "<B/></B>". A hook that makes an element empty has to return
            // false for its end tag if that is not wanted.
            if (name == u"B" && isStartTag)
                isEmpty = true;
            return true;
        }
        bool normalizeAttribute(QString& name, QString& value, const QString&) override
        {
            // Doubles x from 1 to 11. The value of "secret" is doubled as well, but the result
            // false keeps the attribute out of the output.
            value = value + value;
            return name != u"secret";
        }
    };
    const QString xml = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE cal PUBLIC \"p\" \"s\">\n"
                                       "<a x=\"1\" secret=\"2\"><!-- c -->t<b></b><drop/></a>");
    auto model = std::make_shared<Renaming>();
    DyXMLParser().parseXMLString(xml, model);
    // The instruction comes back without its version, and its name is not put in upper case. The
    // comment gains a blank: the parser drops the leading one and keeps "c ", and the writer sets
    // a blank on either side, which gives "<!-- c  -->".
    EXPECT_EQ(model->contentString(),
              QStringLiteral("<?xml?><!DOCTYPE cal PUBLIC \"p\" \"s\">\n<A x=\"11\"><!-- c  -->t<B/></B></A>"));
    EXPECT_EQ(model->description(), model->contentString());

    auto plain = std::make_shared<DyXMLStringModel>();
    DyXMLParser().parseXMLString(QStringLiteral("<a x=\"&amp;\">t<b/></a>"), plain);
    // Text and values stay escaped through the parser and are written as they are, so "&amp;"
    // doesn't turn into "&amp;amp;".
    EXPECT_EQ(plain->contentString(), QStringLiteral("<a x=\"&amp;\">t<b/></a>"));
}

// Ties each constant's text to its identifier, so a change to the one without the other fails
// here.
TEST(DyXMLParser, TextConstantsEqualTheirNames)
{
    // The first entry is spelled as a std::pair because it fixes the list's element type; the
    // entries in bare braces take theirs from it.
    for (const auto& [constant, name] : {std::pair{XMLTreeTagName, "XMLTreeTagName"}, {XMLTreeParagraphStyle, "XMLTreeParagraphStyle"},
                                         {XMLTreeData, "XMLTreeData"}, {XMLTreeFilename, "XMLTreeFilename"}, {XMLTree, "XMLTree"},
                                         {XMLDocument, "XMLDocument"}, {XMLParsed, "XMLParsed"}})
        EXPECT_EQ(constant, QLatin1String(name));
}

namespace {

// Keeps every text and attribute value it is handed, as a tree does.
class KeepingModel : public DyXMLModel {
public:
    QStringList kept;
    ObjectRef createTextNode(const QString& text, const ObjectRef&) override
    {
        // Stores the QString itself. Qt strings share their characters until one is changed, so
        // this alone makes no copy of them.
        kept << text;
        return nullptr;
    }
    ObjectRef createElement(const QString&, std::optional<DyXMLAttributeDictionary> attributes, bool&,
                            const ObjectRef& parent) override
    {
        // The attributes are optional and must be tested before the loop dereferences them.
        if (attributes)
            for (const auto& [name, value] : *attributes)
                kept << value;
        // Makes no node of its own: handing the parent back puts whatever is nested under the same
        // object.
        return parent;
    }
};

} // namespace

// Texts and values share the parsed text's characters: they must stay right
// once the parsed text is gone, and a change to one must leave the others and
// the parser's next parse alone.
TEST(DyXMLParser, KeptTextsOutliveTheParsedTextAndChangeAlone)
{
    // In the order the model is called: the two values of a, the value of b, the text in b, then
    // the text behind it. The empty value of y is kept as an entry too.
    const QStringList expected{QStringLiteral("one"), QStringLiteral(""), QStringLiteral("two words"),
                               QStringLiteral("caf\u00e9 &amp; bar"), QStringLiteral("last")};
    struct Source {
        const char* what;
        QString text;
    };
    const QString markup = QStringLiteral("<a x=\"one\" y=\"\"><b z='two words'>caf\u00e9 &amp; bar</b>last</a>");
    // Two kinds of storage that end differently. The constructor taking a pointer and a length
    // copies the characters into a buffer of the string's own, which goes with its last holder,
    // while a QStringLiteral refers to constant data built into the program and never to be
    // written to.
    std::vector<Source> sources{
        {"text with storage of its own", QString(markup.constData(), markup.size())},
        {"literal text", QStringLiteral("<a x=\"one\" y=\"\"><b z='two words'>caf\u00e9 &amp; bar</b>last</a>")},
    };
    // One parser for both sources and for the parses in between, so anything it kept from an
    // earlier text would show in a later one.
    DyXMLParser parser;
    for (Source& source : sources) {
        SCOPED_TRACE(source.what);
        auto model = std::make_shared<KeepingModel>();
        parser.parseXMLString(source.text, model);
        // The assignment drops the source's hold on the parsed characters, so the kept strings
        // must keep them alive or have their own.
        source.text = QStringLiteral("<c>replaced</c>"); // the parsed text is released
        ASSERT_EQ(model->kept, expected);

        // In the parsed text "one" is followed at once by its quote and the next attribute.
        // Appending into shared characters would write over those, so the string has to take a
        // buffer of its own first. The same goes for the changed letter on the next line, and the
        // comparison covers all five entries to catch a change that spread.
        model->kept[0].append(QStringLiteral(" more"));
        model->kept[2][0] = u'T';
        EXPECT_EQ(model->kept, (QStringList{QStringLiteral("one more"), QStringLiteral(""), QStringLiteral("Two words"),
                                            QStringLiteral("caf\u00e9 &amp; bar"), QStringLiteral("last")}));
        // The last holder of the shared characters may grow in place.
        QString last = model->kept.takeLast();
        // Drops the other four, so that only last may still hold the characters, besides whatever
        // the parser keeps.
        model->kept.clear();
        last.append(QStringLiteral("ing"));
        EXPECT_EQ(last, QStringLiteral("lasting"));

        auto next = std::make_shared<KeepingModel>();
        // Run after the changes above, so it also shows that they haven't reached anything the
        // parser keeps for itself.
        parser.parseXMLString(source.text, next);
        EXPECT_EQ(next->kept, QStringList{QStringLiteral("replaced")});
    }
}

// The parser keeps one text per name and remembers whether it may stand as a
// tag: names that hash alike, names met first as attributes, and names past
// the table's room must each still read as themselves.
TEST(DyXMLParser, NamesAreToldApartAndCheckedWhereverTheyFirstStand)
{
    QString manyNames; // more distinct names than the parser keeps texts for
    // Gives "<n0/>" to "<n599/>", 600 different names in a single text.
    for (int i = 0; i < 600; ++i)
        manyNames += QStringLiteral("<n%1/>").arg(i);
    // Same length, first, middle and last letter: alike to a quick hash.
    const QString alikeA = QStringLiteral("axbxc"), alikeB = QStringLiteral("aybyc");
    // Both have five characters with the accented letter first and last and x in the middle; just
    // the second and fourth are swapped.
    const QString accentedA = QStringLiteral("\u00e9axb\u00e9"), accentedB = QStringLiteral("\u00e9bxa\u00e9");
    struct Case {
        const char* what;
        QString xml;
        QStringList expected;
        // How many tags are passed over for having no XML name, at one log line each.
        int skippedTags;
    };
    // The names are put in by arg(), so the lists show which of the two look-alikes is meant
    // where. In the row with nine attributes a9 comes twice and keeps its place with 10, and in
    // the tag after it a late a1 changes the first entry to 10, although b9 stands where a9 was.
    // In the row of longer names, "abc" must not be taken for the "ab" read before it, and "x ="
    // still gives the name "x " with its blank.
    const std::vector<Case> cases = {
        {"names alike to a hash are distinct tags and attributes",
         QStringLiteral("<%1 %1=\"1\" %2=\"2\"><%2 %2=\"3\" %1=\"4\" %2=\"5\"/></%1>").arg(alikeA, alikeB),
         {QStringLiteral("element %1 {%1=1, %2=2} in root").arg(alikeA, alikeB),
          QStringLiteral("element %2 {%2=5, %1=4} empty in %1").arg(alikeA, alikeB), QStringLiteral("end %1 in %1").arg(alikeA)},
         0},
        {"an end tag alike to the open element's name closes it under its own name",
         QStringLiteral("<%1><%2></%1></%2>").arg(alikeA, alikeB),
         {QStringLiteral("element %1 in root").arg(alikeA), QStringLiteral("element %2 in %1").arg(alikeA, alikeB),
          QStringLiteral("end %1 in %2").arg(alikeA, alikeB), QStringLiteral("end %2 in %1").arg(alikeA, alikeB)},
         0},
        {"a tag followed by another tag than the latest time",
         QStringLiteral("<s><r/><%1/><r/><%2/><r/><1x/><r/><%1/></s>").arg(alikeA, alikeB),
         {QStringLiteral("element s in root"), QStringLiteral("element r empty in s"), QStringLiteral("element %1 empty in s").arg(alikeA),
          QStringLiteral("element r empty in s"), QStringLiteral("element %1 empty in s").arg(alikeB), QStringLiteral("element r empty in s"),
          QStringLiteral("element r empty in s"), QStringLiteral("element %1 empty in s").arg(alikeA), QStringLiteral("end s in s")},
         1},
        {"a tag's attributes in another order than in its latest tag",
         QStringLiteral("<r><a x=\"1\" %1=\"2\"/><a x=\"3\" %2=\"4\" %1=\"5\" x=\"6\"/><a %1=\"7\"/></r>").arg(alikeA, alikeB),
         {QStringLiteral("element r in root"), QStringLiteral("element a {x=1, %1=2} empty in r").arg(alikeA),
          QStringLiteral("element a {x=6, %2=4, %1=5} empty in r").arg(alikeA, alikeB),
          QStringLiteral("element a {%1=7} empty in r").arg(alikeA), QStringLiteral("end r in r")},
         0},
        {"more attributes than the parser remembers per tag",
         QStringLiteral("<r><a a1=\"1\" a2=\"2\" a3=\"3\" a4=\"4\" a5=\"5\" a6=\"6\" a7=\"7\" a8=\"8\" a9=\"9\" a9=\"10\"/>"
                        "<a a1=\"1\" a2=\"2\" a3=\"3\" a4=\"4\" a5=\"5\" a6=\"6\" a7=\"7\" a8=\"8\" b9=\"9\" a1=\"10\"/></r>"),
         {QStringLiteral("element r in root"), QStringLiteral("element a {a1=1, a2=2, a3=3, a4=4, a5=5, a6=6, a7=7, a8=8, a9=10} empty in r"),
          QStringLiteral("element a {a1=10, a2=2, a3=3, a4=4, a5=5, a6=6, a7=7, a8=8, b9=9} empty in r"), QStringLiteral("end r in r")},
         0},
        {"non-ASCII names alike to a hash",
         QStringLiteral("<%1 %2=\"x\" %1=\"y\"><%2/></%1>").arg(accentedA, accentedB),
         {QStringLiteral("element %1 {%2=x, %1=y} in root").arg(accentedA, accentedB),
          QStringLiteral("element %1 empty in %2").arg(accentedB, accentedA), QStringLiteral("end %1 in %1").arg(accentedA)},
         0},
        {"a name that is no tag name, met first as an attribute, is still refused as a tag",
         QStringLiteral("<a 1x=\"1\"><1x/><1x/><b/></a>"),
         {QStringLiteral("element a {1x=1} in root"), QStringLiteral("element b empty in a"), QStringLiteral("end a in a")},
         2},
        {"a tag name met first as an attribute is a tag",
         QStringLiteral("<a b=\"1\"><b/></a>"),
         {QStringLiteral("element a {b=1} in root"), QStringLiteral("element b empty in a"), QStringLiteral("end a in a")},
         0},
        {"names expected from earlier tags that start a longer name or stand before other characters",
         QStringLiteral("<r><ab x=\"1\" xy=\"2\"/><ab xy=\"3\" x=\"4\"/><ab x =\"5\"/><abc/><ab/><r/><ab\tx=\"6\"/><abc/><ab\nxy=\"7\"/></r>"),
         {QStringLiteral("element r in root"), QStringLiteral("element ab {x=1, xy=2} empty in r"),
          QStringLiteral("element ab {xy=3, x=4} empty in r"), QStringLiteral("element ab {x =5} empty in r"),
          QStringLiteral("element abc empty in r"), QStringLiteral("element ab empty in r"), QStringLiteral("element r empty in r"),
          QStringLiteral("element ab {x=6} empty in r"), QStringLiteral("element abc empty in r"),
          QStringLiteral("element ab {xy=7} empty in r"), QStringLiteral("end r in r")},
         0},
        {"past the table's room, names are read and checked all the same",
         QStringLiteral("<a>") + manyNames + QStringLiteral("<m q=\"1\" q=\"2\" r=\"3\"/><1y/><2z/></a>"),
         {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const QStringList lines = parse(c.xml);
        EXPECT_EQ(log.lines().size(), c.skippedTags) << log.lines().join(u'\n').toStdString();
        // An empty list marks the row with 600 names, whose lines are checked by sample below
        // instead of being written out.
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(lines, c.expected);
            continue;
        }
        // One line for the start of a, 600 for the n elements, one for m and one for the end of a.
        // Ending the test on a wrong size also keeps the fixed indexes below within the list.
        ASSERT_EQ(lines.size(), 600 + 3);
        EXPECT_EQ(lines[1], QStringLiteral("element n0 empty in a"));
        EXPECT_EQ(lines[600], QStringLiteral("element n599 empty in a"));
        // Read after the 600 names, where new names have no place in the table: the repeated q
        // must still be known as the same attribute and take the later value 2 in its first place.
        EXPECT_EQ(lines[601], QStringLiteral("element m {q=2, r=3} empty in a"));
    }
}
