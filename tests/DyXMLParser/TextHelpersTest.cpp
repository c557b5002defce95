/*
 * Checks the XML text helpers: character sets, indentation, blank tests, cleanup, entity and
 * percent escapes, names, and reading of quoted values from a scanner. Most tests loop over a
 * table of inputs and expected results, with a scoped trace that names the failing row.
 * Text-to-text helpers mostly run through expectTexts(), which also tells null from empty and
 * checks that unchanged text keeps its storage. Failures reported as assertions are captured by
 * assertionOf(), which swaps the assertion handler for the length of one call.
 */
#include "DyXMLParser/CharSetDyXMLExtensions.h"
#include "DyXMLParser/ScannerDyXMLExtensions.h"
#include "DyXMLParser/StringDyXMLExtensions.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "DyXMLParser/StringStringExtensions.h"
#include "platform/core/Assertion.h"
#include "platform/core/Exception.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrent>
#include <gtest/gtest.h>
#include <functional>

using namespace StringDyXMLExtensions;
using namespace StringStringExtensions;
using namespace StringDyXMLURLStringExtensions;

namespace {

// The description of the assertion failure an operation reports, or nothing.
QString assertionOf(const std::function<void()>& operation)
{
    QString description;
    // The handler refers to the local description, so it must not stay installed after this
    // function returns. If several failures are reported, the last one wins.
    auto previous = platform::setAssertionHandler([&](const platform::AssertionFailure& f) { description = f.description; });
    // Swallowing the platform exception lets control reach the line that puts the previous handler
    // back.
    try {
        operation();
    } catch (const platform::Exception&) {
    }
    platform::setAssertionHandler(previous);
    return description;
}

// Compares addresses, not contents: true when both strings use the same buffer. constData() does
// not detach, so the check itself cannot cause a copy.
bool sameText(const QString& a, const QString& b) { return a.constData() == b.constData(); }

// A null out and an empty out are different expectations, see expectTexts().
struct TextCase {
    QString in;
    QString out;
};

// Each operation over its table; a receiver that comes back unchanged must
// come back as the same (shared) text.
void expectTexts(const char* operation, QString (*fn)(const QString&), const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string(operation) + " of \"" + c.in.toStdString() + "\"");
        const QString result = fn(c.in);
        EXPECT_EQ(result, c.out);
        // QString's == treats null and empty as equal, so this is checked separately. Without it,
        // "" in place of the null expected for a broken percent escape would pass.
        EXPECT_EQ(result.isNull(), c.out.isNull());
        // Rows with equal in and out also demand that no new buffer was made, which a comparison
        // of contents would not notice.
        if (c.in == c.out) {
            EXPECT_TRUE(sameText(result, c.in)) << "the receiver itself";
        }
    }
}

} // namespace

TEST(TextHelpers, CharacterSets)
{
    using namespace CharSetDyXMLExtensions;
    struct Case {
        char16_t c;
        bool newline;
        bool whitespace;
    };
    // The tab counts as a newline character here, beside LF and CR; the blank is only in the wider
    // set. U+00A0 and U+2028 are in neither, although Unicode treats them as a space and a line
    // separator.
    for (const Case& c : {Case{u'\t', true, true}, Case{u'\n', true, true}, Case{u'\r', true, true}, Case{u' ', false, true},
                          Case{u'\u00A0', false, false}, Case{u'\u2028', false, false}, Case{u'a', false, false}}) {
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(xmlNewlineCharacterSet().contains(c.c), c.newline);
        EXPECT_EQ(xmlWhitespaceAndNewlineCharacterSet().contains(c.c), c.whitespace);
    }
    EXPECT_EQ(&xmlNewlineCharacterSet(), &xmlNewlineCharacterSet()) << "one shared set";

    // First use from many threads at once still sees one set.
    QList<const platform::CharacterSet*> seen = QtConcurrent::blockingMapped(QList<int>(8), [](int) {
        // The eight list entries carry no meaning; each leads to one call, which QtConcurrent may
        // place on another thread. Addresses are returned so that identity can be compared.
        return &xmlWhitespaceAndNewlineCharacterSet();
    });
    for (const platform::CharacterSet* set : seen)
        EXPECT_EQ(set, &xmlWhitespaceAndNewlineCharacterSet());
}

TEST(TextHelpers, IndentationStringWithLevel)
{
    const QString tabs12(12, u'\t');
    // Two levels make one tab and an odd level adds four blanks: level 3 gives one tab and four
    // blanks. Growth stops at level 25, twelve tabs and four blanks, so 26 and 1000 give the same
    // text as 25.
    const std::vector<std::pair<unsigned, QString>> cases{
        {0, QStringLiteral("")},          {1, QStringLiteral("    ")},           {2, QStringLiteral("\t")},
        {3, QStringLiteral("\t    ")},    {24, tabs12},                          {25, tabs12 + QStringLiteral("    ")},
        {26, tabs12 + QStringLiteral("    ")}, {1000, tabs12 + QStringLiteral("    ")},
    };
    for (const auto& [level, expected] : cases) {
        SCOPED_TRACE(level);
        EXPECT_EQ(indentationStringWithLevel(level), expected);
        // Level 0 must give an empty string and not a null one, which the comparison above cannot
        // tell apart.
        EXPECT_FALSE(indentationStringWithLevel(level).isNull());
    }
}

TEST(TextHelpers, WhiteSpaceTests)
{
    struct Case {
        QString text;
        // Tabs count as newlines here too, and an empty text passes because nothing in it speaks
        // against it.
        bool justNewLines;
        bool justWhitespaces;
        // Not the opposite of justWhitespaces: " - ; " is false for both, since punctuation alone
        // is not enough. The rows that are true hold a letter or a digit.
        bool moreThanBlanks;
        // The percent sign in front is what matters: "%;" passes even without a name, "attrs;"
        // does not.
        bool entityReference;
    };
    const Case cases[] = {
        {QStringLiteral(""), true, true, false, false},
        {QStringLiteral("\t\n\r"), true, true, false, false},
        {QStringLiteral(" \n"), false, true, false, false},
        {QStringLiteral(" - ; "), false, false, false, false},
        {QStringLiteral(" x "), false, false, true, false},
        {QStringLiteral("\u00E4"), false, false, true, false},
        {QStringLiteral("7"), false, false, true, false},
        {QString::fromUcs4(U"\U0001D400"), false, false, true, false}, // a letter beyond U+FFFF
        {QStringLiteral("%attrs;"), false, false, true, true},
        {QStringLiteral("%;"), false, false, false, true},
        {QStringLiteral("attrs;"), false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(containsJustNewLines(c.text), c.justNewLines);
        EXPECT_EQ(containsJustWhitespaces(c.text), c.justWhitespaces);
        EXPECT_EQ(containsMoreThanBlanks(c.text), c.moreThanBlanks);
        EXPECT_EQ(isEntityReference(c.text), c.entityReference);
    }
}

TEST(TextHelpers, StrippedString)
{
    // Only the end is stripped, and only of XML whitespace: leading blanks and a trailing U+00A0
    // stay. Text made up of blanks becomes empty, not null; null stays null.
    expectTexts("strippedString", strippedString,
                {{QStringLiteral("abc \t\r\n"), QStringLiteral("abc")},
                 {QStringLiteral("   "), QStringLiteral("")},
                 {QStringLiteral(" a b"), QStringLiteral(" a b")},
                 {QStringLiteral("a\u00A0"), QStringLiteral("a\u00A0")},
                 {QStringLiteral(""), QStringLiteral("")},
                 {QString(), QString()}});
}

TEST(TextHelpers, XmlSubstitutedEntity)
{
    struct Case {
        QString name;
        QString result;    // when it succeeds
        QString assertion; // the failure it reports otherwise
    };
    // The placeholder takes the reference name with its #, as it was passed in.
    const QString hexFailure = QStringLiteral("parsing entity hex value %1");
    const QString zero = QStringLiteral("parsing entity value result 0");
    // Digits are read as far as they go: "#x41zz" stops after 41 and gives A, while "#abc" has no
    // decimal digit and reports 0. The upper limit is tried on both sides, with 10FFFF accepted
    // and 110000 refused; D800 is refused as a lone surrogate, and the ten-digit value needs more
    // than 32 bits. A minus sign is refused with the hex message although the number is decimal.
    // Names without a known replacement come back as they are.
    const Case cases[] = {
        {QStringLiteral("#65"), QStringLiteral("A"), {}},
        {QStringLiteral("#x41"), QStringLiteral("A"), {}},
        {QStringLiteral("#X41"), QStringLiteral("A"), {}}, // upper-case X reads hex too
        {QStringLiteral("#x0x41"), QStringLiteral("A"), {}},
        {QStringLiteral("#x41zz"), QStringLiteral("A"), {}},
        {QStringLiteral("#228"), QStringLiteral("\u00E4"), {}},
        {QStringLiteral("#x1F600"), QString::fromUcs4(U"\U0001F600"), {}}, // a surrogate pair, not cut to 16 bits
        {QStringLiteral("#65536"), QString::fromUcs4(U"\U00010000"), {}},
        {QStringLiteral("#x10FFFF"), QString::fromUcs4(U"\U0010FFFF"), {}},
        {QStringLiteral("#x"), {}, zero},
        {QStringLiteral("#0"), {}, zero},
        {QStringLiteral("#abc"), {}, zero},
        {QStringLiteral("#xzz"), {}, hexFailure.arg(u"#xzz")},
        {QStringLiteral("#x110000"), {}, hexFailure.arg(u"#x110000")},
        {QStringLiteral("#xFFFFFFFFFF"), {}, hexFailure.arg(u"#xFFFFFFFFFF")},
        {QStringLiteral("#xD800"), {}, hexFailure.arg(u"#xD800")},
        {QStringLiteral("#-65"), {}, hexFailure.arg(u"#-65")},
        {QStringLiteral("#"), QStringLiteral("#"), {}},
        {QStringLiteral("Ouml"), QStringLiteral("\u00D6"), {}},
        {QStringLiteral("szlig"), QStringLiteral("\u00DF"), {}},
        {QStringLiteral("quot"), QStringLiteral("\""), {}},
        {QStringLiteral("apos"), QStringLiteral("'"), {}},
        {QStringLiteral("LT"), QStringLiteral("LT"), {}}, // names are case-sensitive
        {QStringLiteral("nbsp"), QStringLiteral("nbsp"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QString result;
        // An empty description means that nothing was reported, so rows without an assertion also
        // demand that the call stays silent.
        const QString assertion = assertionOf([&] { result = xmlSubstitutedEntity(c.name); });
        EXPECT_EQ(assertion, c.assertion);
        if (c.assertion.isEmpty()) {
            EXPECT_EQ(result, c.result);
        }
    }
}

TEST(TextHelpers, ReplaceEntities)
{
    // An ampersand that starts no reference stays, and so does "&;", which has no name. An unknown
    // reference loses its & and ; but keeps the name. In "\nx&lt;\ny" the first line end goes,
    // &lt; becomes <, and the line end right behind it goes, leaving "x<y"; the one inside
    // "a\nb&gt;" touches neither place and stays.
    expectTexts("replaceEntities", replaceEntities,
                {{QStringLiteral("a &lt; b"), QStringLiteral("a < b")},
                 {QStringLiteral("fish &amp; chips"), QStringLiteral("fish & chips")},
                 {QStringLiteral("x&#228;y"), QStringLiteral("x\u00E4y")},
                 {QStringLiteral("&quot;hi&quot; &apos;"), QStringLiteral("\"hi\" '")},
                 {QStringLiteral("&#x1F600;!"), QString::fromUcs4(U"\U0001F600!")},
                 {QStringLiteral("no references"), QStringLiteral("no references")},
                 {QStringLiteral("a & b"), QStringLiteral("a & b")},
                 {QStringLiteral("a &; b"), QStringLiteral("a &; b")},
                 {QStringLiteral("&unknown;"), QStringLiteral("unknown")},
                 // Line ends at the start and right after a reference go once something is replaced.
                 {QStringLiteral("\nx&lt;\ny"), QStringLiteral("x<y")},
                 {QStringLiteral("a\nb&gt;"), QStringLiteral("a\nb>")},
                 {QStringLiteral("&lt;\r\n"), QStringLiteral("<")},
                 {QStringLiteral("&lt; & more"), QStringLiteral("< & more")},
                 {QStringLiteral("&lt;&;"), QStringLiteral("<&;")},
                 {QString(), QString()}});
    // The failure names only the reference, not the text around it.
    EXPECT_EQ(assertionOf([] { replaceEntities(QStringLiteral("a &#xzz; b")); }), QStringLiteral("parsing entity hex value #xzz"));
}

TEST(TextHelpers, CleanupXMLString)
{
    // Tabs and line ends are dropped wherever they stand, and a leading run of blanks shrinks to
    // one: "   a\nb" becomes " ab". Blanks after a break inside the text stay, as in "a\n  b", but
    // blanks enclosed by two breaks go with them. Trailing blanks are kept. Text of nothing but
    // whitespace is returned unchanged, breaks included.
    expectTexts("cleanupXMLString", cleanupXMLString,
                {{QStringLiteral("\n\t\tLunch\n\t"), QStringLiteral("Lunch")},
                 {QStringLiteral("   a\nb"), QStringLiteral(" ab")},
                 {QStringLiteral("a\n  b"), QStringLiteral("a  b")},
                 {QStringLiteral("a b  "), QStringLiteral("a b  ")},
                 {QStringLiteral("\n\t"), QStringLiteral("\n\t")},
                 {QStringLiteral("   "), QStringLiteral("   ")},
                 {QStringLiteral("a\n   \nb"), QStringLiteral("ab")},
                 {QStringLiteral("\n  x\ty"), QStringLiteral(" xy")},
                 {QStringLiteral("  \n x"), QStringLiteral("  x")},
                 {QStringLiteral("Lunch"), QStringLiteral("Lunch")},
                 {QString(), QString()}});
}

// The test for nothing to clean reads several characters at a time: a tab or
// line end is found wherever it stands in a text of any length, and a text
// without one is answered as it is.
TEST(TextHelpers, CleanupXMLStringFindsEveryBreak)
{
    for (qsizetype length = 1; length <= 40; ++length) {
        const QString plain(length, u'x');
        EXPECT_TRUE(isCleanXMLString(plain)) << length;
        EXPECT_TRUE(sameText(cleanupXMLString(plain), plain)) << length;
        // Starts as a second owner of plain's buffer, so the result can still be checked by
        // address after the move.
        QString handedOver = plain; // moved, not shared: the same characters
        EXPECT_TRUE(sameText(cleanupXMLString(std::move(handedOver)), plain)) << length;
        // (A break alone stays as it is: the table above has such texts.)
        for (qsizetype at = 0; length > 1 && at < length; ++at) {
            for (char16_t lineBreak : {u'\t', u'\n', u'\r'}) {
                QString text = plain;
                // Writing through the index detaches text from plain, which therefore stays all x
                // for the next round.
                text[at] = lineBreak;
                EXPECT_FALSE(isCleanXMLString(text)) << length << " " << at;
                // One break removed leaves one character less, wherever it stood: "xx\nxx" of
                // length 5 becomes four x.
                EXPECT_EQ(cleanupXMLString(text), QString(length - 1, u'x')) << length << " " << at;
                // The same text passed as a temporary, which must give the same result as the
                // named string.
                EXPECT_EQ(cleanupXMLString(QString(text)), QString(length - 1, u'x')) << length << " " << at;
            }
        }
    }
    // Two leading blanks would be shortened to one, so such text is not clean although it holds no
    // break. One leading blank and any trailing ones need no change.
    EXPECT_FALSE(isCleanXMLString(u"  x"));
    EXPECT_TRUE(isCleanXMLString(u" x  "));
    EXPECT_TRUE(isCleanXMLString(QStringView()));
}

// Other characters below a blank are not breaks: a text with them is clean,
// and one of them before a break, in the same block or an earlier one, does
// not hide the break.
TEST(TextHelpers, CleanXMLStringTellsBreaksFromOtherControlCharacters)
{
    for (qsizetype length = 1; length <= 24; ++length) {
        for (qsizetype at = 0; at < length; ++at) {
            // Chosen close to the real breaks: U+0008 lies just below the tab, U+000B and U+000C
            // between LF and CR, and U+001F just below the blank.
            for (char16_t control : {u'\x01', u'\x08', u'\x0B', u'\x0C', u'\x1F'}) {
                // The filler lies above ASCII, unlike the x in the test before.
                QString text(length, u'\u00e9');
                text[at] = control;
                EXPECT_TRUE(isCleanXMLString(text)) << length << " " << at;
                for (qsizetype breakAt = at + 1; breakAt < length; ++breakAt) {
                    QString broken = text;
                    broken[breakAt] = u'\n';
                    EXPECT_FALSE(isCleanXMLString(broken)) << length << " " << at << " " << breakAt;
                }
            }
        }
    }
}

// A text that only loses formatting at its ends keeps its characters where
// they are (no copy per parsed text), and a change to either stays apart.
TEST(TextHelpers, CleanupXMLStringTrimsInPlace)
{
    // fromUtf8() gives the string memory of its own, where QStringLiteral would refer to static
    // data.
    QString source = QString::fromUtf8("\n\t\tLunch at caf\u00e9\n\t");
    QString cleaned = cleanupXMLString(source);
    EXPECT_EQ(cleaned, QStringLiteral("Lunch at caf\u00e9"));
    // One line end and two tabs go at the front, so the cleaned text begins three characters into
    // the source's buffer.
    EXPECT_EQ(cleaned.constData(), source.constData() + 3);
    // cleaned[0] and source[3] are the same character in memory at this point. Each write must
    // detach first; otherwise the l or the M would show up in both strings.
    cleaned[0] = u'l';
    source[3] = u'M';
    EXPECT_EQ(cleaned, QStringLiteral("lunch at caf\u00e9"));
    EXPECT_EQ(source, QString::fromUtf8("\n\t\tMunch at caf\u00e9\n\t"));
}

TEST(TextHelpers, EscapingAndLineBreaks)
{
    // The ampersand of an inserted &lt; is not escaped again. LF turns into <br />, while CR and
    // both kinds of quotes pass through.
    expectTexts("insertEntities", insertEntities,
                {{QStringLiteral("a<b & c\nd"), QStringLiteral("a&lt;b &amp; c<br />d")},
                 {QStringLiteral("x>"), QStringLiteral("x&gt;")},
                 {QStringLiteral("\"q\" 'a'\r"), QStringLiteral("\"q\" 'a'\r")},
                 {QStringLiteral("plain"), QStringLiteral("plain")},
                 {QString(), QString()}});
    // 9 is the decimal code of the tab, so it is written as a character reference; ordinary blanks
    // stay.
    expectTexts("fixWhiteSpaces", fixWhiteSpaces,
                {{QStringLiteral("a\tb\t"), QStringLiteral("a&#9;b&#9;")}, {QStringLiteral("a b"), QStringLiteral("a b")}});
    // Only LF is removed, without a blank in its place, so "b\r\nc" keeps its CR and "a\nb" closes
    // up to "ab".
    expectTexts("replaceLineBreaks", replaceLineBreaks,
                {{QStringLiteral("a\nb\r\nc\n"), QStringLiteral("ab\rc")}, {QStringLiteral("one line"), QStringLiteral("one line")}});
}

TEST(TextHelpers, QualifiedNames)
{
    // The split is at the first colon: "a:b:c" gives "a" here and "b:c" from localPart(). Without
    // a colon both return the whole name, so an empty prefix cannot serve as the sign of an
    // unqualified name.
    expectTexts("namespacePrefix", namespacePrefix,
                {{QStringLiteral("xml:lang"), QStringLiteral("xml")}, {QStringLiteral("a:b:c"), QStringLiteral("a")},
                 {QStringLiteral("plain"), QStringLiteral("plain")}});
    expectTexts("localPart", localPart,
                {{QStringLiteral("xml:lang"), QStringLiteral("lang")}, {QStringLiteral("a:b:c"), QStringLiteral("b:c")},
                 {QStringLiteral("plain"), QStringLiteral("plain")}});
}

TEST(TextHelpers, XMLNames)
{
    // Digits, the hyphen, the dot, U+00B7 and U+0301 are accepted behind the first character.
    // U+10000 takes two UTF-16 units and must be read as one character, at the start as well as at
    // the end.
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("Appointment"), QStringLiteral("_x"), QStringLiteral("xml:lang"),
                                QStringLiteral("a-b.c1"), QStringLiteral("\u00E9t\u00E9"), QStringLiteral("x\u00B7\u0301"),
                                QStringLiteral("\U00010000x"), QStringLiteral("ab\U00010000")})
        EXPECT_TRUE(isXMLName(name)) << name.toStdString();
    // Several rows hold characters that are fine later in a name but not at its start: 1, -, . and
    // U+00B7. U+00D7 sits among the Latin-1 letters but is refused in either place. The last two
    // rows are halves of a surrogate pair without their partner.
    for (const QString& name : {QString(), QStringLiteral("!--"), QStringLiteral("?"), QStringLiteral("1a"), QStringLiteral("-a"),
                                QStringLiteral(".a"), QStringLiteral("a b"), QStringLiteral("a/"), QStringLiteral("a\"b"),
                                QStringLiteral("a>"), QStringLiteral("\u00D7"), QStringLiteral("ab\u00D7"), QStringLiteral("\u00B7a"), QString(QChar(0xD800)),
                                QStringLiteral("a") + QChar(0xDC00)})
        EXPECT_FALSE(isXMLName(name)) << name.toStdString();
}

TEST(TextHelpers, PercentEscapes)
{
    // Escapes are made from the UTF-8 bytes: U+00FC is C3 BC and becomes %C3%BC. The percent sign
    // is escaped as well, so running this on text that is already escaped escapes it a second
    // time. Characters that structure a URL, such as : / ? & and =, stay.
    expectTexts("percentEscapeString", percentEscapeString,
                {{QStringLiteral("My Work.calendar"), QStringLiteral("My%20Work.calendar")},
                 {QStringLiteral("a\"#%<>[\\]^`{|}"), QStringLiteral("a%22%23%25%3C%3E%5B%5C%5D%5E%60%7B%7C%7D")},
                 {QStringLiteral("M\u00FCller\n"), QStringLiteral("M%C3%BCller%0A")},
                 {QStringLiteral("mailto:a@b.c?subject=x&y=(1)!$'*+,-./:;=_~"),
                  QStringLiteral("mailto:a@b.c?subject=x&y=(1)!$'*+,-./:;=_~")},
                 {QString(), QString()}});
    // One bad escape makes the whole result null instead of a partly decoded text. "%C3" is well
    // formed but decodes to only the first byte of a two-byte UTF-8 sequence. Hex digits are read
    // in either case.
    expectTexts("unpercentEscapeString", unpercentEscapeString,
                {{QStringLiteral("My%20Work.calendar"), QStringLiteral("My Work.calendar")},
                 {QStringLiteral("M%C3%bCller"), QStringLiteral("M\u00FCller")},
                 {QStringLiteral("\u00E4%20"), QStringLiteral("\u00E4 ")},
                 {QStringLiteral("100%"), QString()},
                 {QStringLiteral("%zz"), QString()},
                 {QStringLiteral("%C3"), QString()}, // not UTF-8
                 {QStringLiteral("plain"), QStringLiteral("plain")},
                 {QString(), QString()}});
}

TEST(TextHelpers, NoFilePathIsDerivedFromAURL)
{
    // The result is null even for a local file URL, which does carry a path.
    EXPECT_TRUE(filePathForURL(QStringLiteral("x"), QUrl::fromLocalFile(QStringLiteral("/tmp/x.calendar"))).isNull());
}

TEST(TextHelpers, ScanEscapedString)
{
    struct Case {
        const char* what;
        QString text;
        qsizetype start;
        bool found;
        QString value;
        // Counted from the beginning of the text, not from start: the row that starts at 2 reads
        // one quote and ends at 3.
        qsizetype locationAfter;
    };
    // In "'  x y'" the quote is at 0, two blanks are skipped, the value fills 3 to 5 and the
    // closing quote at 6 leaves the scanner at 7. An unquoted value stops in front of the blank
    // without consuming it, and a line end does not stop it. A failed read goes back to the start
    // if no quote was met, but stays just behind an opening quote that was.
    const Case cases[] = {
        {"double quotes", QStringLiteral("\"1\" y"), 0, true, QStringLiteral("1"), 3},
        {"single quotes", QStringLiteral("'2'"), 0, true, QStringLiteral("2"), 3},
        {"blanks and line ends before the quote", QStringLiteral(" \n\t\"v\""), 0, true, QStringLiteral("v"), 6},
        {"blanks after the opening quote are skipped", QStringLiteral("'  x y'"), 0, true, QStringLiteral("x y"), 7},
        {"other quote inside", QStringLiteral("\"it's\""), 0, true, QStringLiteral("it's"), 6},
        {"empty value", QStringLiteral("\"\" y=\"2\""), 0, true, QStringLiteral(""), 2},
        {"blank-only value", QStringLiteral("\"  \" y"), 0, true, QStringLiteral(""), 4},
        {"no closing quote", QStringLiteral("\"abc def"), 0, true, QStringLiteral("abc def"), 8},
        {"unquoted value ends at a blank", QStringLiteral("abc def"), 0, true, QStringLiteral("abc"), 3},
        {"unquoted value runs over a line end", QStringLiteral("ab\ncd ef"), 0, true, QStringLiteral("ab\ncd"), 5},
        {"text ends before a value", QStringLiteral(" \n "), 0, false, QString(), 0},
        {"text ends after the opening quote", QStringLiteral("x=\""), 2, false, QString(), 3},
        {"text ends after blanks in quotes", QStringLiteral("\"  "), 0, false, QString(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Scanner scanner(c.text);
        scanner.setScanLocation(c.start);
        // Starts null, so rows that find nothing expect it to come back without text.
        QString value;
        EXPECT_EQ(ScannerDyXMLExtensions::scanEscapedString(scanner, &value), c.found);
        EXPECT_EQ(value, c.value);
        if (c.found) {
            // Needed for the empty and blank-only rows, since the comparison above would accept
            // null for "".
            EXPECT_FALSE(value.isNull()) << "a read value is text, never nothing";
        }
        // Checked for failed reads too, because they do not all leave the scanner where it began.
        EXPECT_EQ(scanner.scanLocation(), c.locationAfter);
    }
}
