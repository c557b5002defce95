// Content lines: decoding, unfolding, splitting, quoted-printable values,
// escapes and the rich text made of text values.
#include "InterchangeTestSupport.h"

#include <daybrook/interchange/ScannerCalendarExtensions.h>
#include <daybrook/interchange/StringDyStringiCalendarSupport.h>
#include <daybrook/interchange/StringVContentParsingExtension.h>
#include <daybrook/interchange/StringVStringExtensions.h>
#include <daybrook/interchange/VContentScanner.h>

#include <platform/core/Log.h>

namespace {

// Every property of the scanner as "NAME|param=value,…|content".
QStringList properties(VContentScanner& scanner)
{
    QStringList lines;
    // Reading stops at the end of the text or at the first call that gives no property; what was
    // read before stays in the result. A line without a name part still counts and gives "||".
    while (!scanner.isAtEnd()) {
        const auto property = ScannerCalendarExtensions::scanProperty(scanner);
        if (!property)
            break;
        QStringList parameters;
        // Names come in lower case and in the order of their first appearance, so ";A=1;a=2" gives
        // the single entry "a=2".
        for (const auto& [name, value] : property->parameters)
            parameters.append(name + u'=' + value);
        // The separators are not escaped: a CN of "B, C" followed by a role gives "cn=B,
        // C,role=CHAIR". Expected strings have to be written in this same form.
        lines.append(property->name + u'|' + parameters.join(u',') + u'|' + property->content);
    }
    return lines;
}

// Goes through the scanner's byte constructor, so finding the encoding is tested together with
// unfolding and splitting.
QStringList propertiesOfBytes(const QByteArray& bytes)
{
    VContentScanner scanner(bytes);
    return properties(scanner);
}

// Starts from characters, so no encoding has to be found; a failure here but not with bytes points
// to the text path.
QStringList propertiesOfText(const QString& text)
{
    VContentScanner scanner(text);
    return properties(scanner);
}

struct LineCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    // A QByteArray made from a plain literal ends at its first zero byte. The UTF-16 rows
    // therefore give their length, 12 and 16 bytes.
    QByteArray bytes;
    QStringList expected;
};

class VContentLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(VContentLines, ReadsTheProperties)
{
    EXPECT_EQ(propertiesOfBytes(GetParam().bytes), GetParam().expected);
}

// The encoding is chosen for the whole text: one F6 in line X makes the C3 A9 of line Y two Latin
// 1 characters. A fold between C3 and B6 must not count as broken UTF-8, the two still give "ö".
// In "ab=", "cd=", "ef" both soft breaks go and "abcdef" is left, while a "=" before a blank line
// has nothing to join and stays. A hex escape swallows every hex digit after it, so the byte-order
// mark and "BEGIN" must stay two literals.
INSTANTIATE_TEST_SUITE_P(
    Table, VContentLines,
    ::testing::Values(
        // One of the two blanks is the fold marker.
        LineCase{"FoldKeepsTheSecondBlank", "SUMMARY:Lunch\r\n  at noon\r\n", {"SUMMARY||Lunch at noon"}},
        LineCase{"FoldWithTab", "SUMMARY:Lun\n\tch\n", {"SUMMARY||Lunch"}},
        // A continuation holding only the blank ends the line; blank lines vanish.
        LineCase{"BlankContinuationEndsTheLine", "A:1\r\n \r\n\r\n\r\nB:2\r\n", {"A||1", "B||2"}},
        LineCase{"LineEndsOfEveryKind", "A:1\rB:2\nC:3\r\nD:4", {"A||1", "B||2", "C||3", "D||4"}},
        // Lines long enough to be searched several characters at a time,
        // each kind of line end standing at each place in such a stretch.
        LineCase{"LongLinesWithEveryLineEnd", "SUMMARY:abcdefghij\rLOCATION:klmnopq\nDESCRIPTION:rstuvw\r\nCOMMENT:xyz\x01!\r\n",
                 {"SUMMARY||abcdefghij", "LOCATION||klmnopq", "DESCRIPTION||rstuvw", "COMMENT||xyz\x01!"}},
        LineCase{"LongLatin1Lines", "SUMMARY:K\xF6ln und D\xFCsseldorf\rX:\xE9t\xE9 ensemble\n",
                 {"SUMMARY||K\u00f6ln und D\u00fcsseldorf", "X||\u00e9t\u00e9 ensemble"}},
        LineCase{"ColonInQuotes", "ATTENDEE;CN=\"Doe: John\";ROLE=CHAIR:mailto:x\r\n",
                 {"ATTENDEE|cn=Doe: John,role=CHAIR|mailto:x"}},
        // Quotes after the first ":" belong to the value.
        LineCase{"QuotesInTheValue", "X:a\"b:c\r\nY;A=1:\"v:w\"\r\n", {"X||a\"b:c", "Y|a=1|\"v:w\""}},
        LineCase{"TypeWords", "TEL;WORK;VOICE:123\r\n", {"TEL|work=WORK,voice=VOICE|123"}},
        LineCase{"LaterParameterWins", "X;A=1;a=2:v\r\n", {"X|a=2|v"}},
        // A quote without a partner hides nothing.
        LineCase{"OpenQuote", "X;CN=\"Doe:v\r\n", {"X|cn=Doe|v"}},
        LineCase{"NoNamePart", "just text\r\n:v\r\nA:1\r\n", {"||", "||", "A||1"}},
        LineCase{"EmptyValue", "A:\r\n", {"A||"}},
        // Bytes are decoded once, first.
        LineCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF" "BEGIN:VCALENDAR\r\nX:\xC3\xA9\r\n", {"BEGIN||VCALENDAR", "X||\u00e9"}},
        LineCase{"Utf8SplitAcrossAFold", "X:G\xC3\r\n \xB6teborg\r\n", {"X||G\u00f6teborg"}},
        LineCase{"Latin1WhenNotUtf8", "X:K\xF6ln\r\nY:\xC3\xA9\r\n", {"X||K\u00f6ln", "Y||\u00c3\u00a9"}},
        // Sequences UTF-8 does not allow make the bytes Latin 1: an overlong
        // form, an encoded surrogate, a code beyond U+10FFFF, a character cut
        // off at the end.
        LineCase{"Latin1WhenOverlong", "X:\xC0\xAF\r\nY:\xC3\xA9\r\n", {"X||\u00c0\u00af", "Y||\u00c3\u00a9"}},
        LineCase{"Latin1WhenASurrogate", "X:\xED\xA0\x80\r\n", {"X||\u00ed\u00a0\u0080"}},
        LineCase{"Latin1WhenBeyondUnicode", "X:\xF4\x90\x80\x80\r\n", {"X||\u00f4\u0090\u0080\u0080"}},
        LineCase{"Latin1WhenCutOffAtTheEnd", "X:\xC3\xA9\xE2\x82", {"X||\u00c3\u00a9\u00e2\u0082"}},
        // A second byte-order mark is a character of the text.
        LineCase{"Utf8SecondByteOrderMark", "\xEF\xBB\xBFX:\xEF\xBB\xBF\xC3\xA9\r\n", {"X||\ufeff\u00e9"}},
        LineCase{"Utf16LittleEndianWithMark", QByteArray("\xFF\xFEX\0:\0\xE9\0\r\0\n\0", 12), {"X||\u00e9"}},
        LineCase{"Utf16BigEndianWithoutMark", QByteArray("\0X\0:\0""A\0\r\0\n\0Y\0:\0""B", 16), {"X||A", "Y||B"}},
        // Quoted-printable soft line breaks join the next line.
        LineCase{"QuotedPrintableSoftBreak", "N;ENCODING=QUOTED-PRINTABLE:ab=\r\ncd=\r\nef\r\nX:1\r\n",
                 {"N|encoding=QUOTED-PRINTABLE|abcdef", "X||1"}},
        LineCase{"SoftBreakBeforeABlankLine", "N;ENCODING=QUOTED-PRINTABLE:ab=\r\n\r\nX:1\r\n",
                 {"N|encoding=QUOTED-PRINTABLE|ab=", "X||1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A reader keeps one property for all its lines: each line reads as it does
// into a property of its own, nothing of the line before it staying (its
// parameters, its value, a parameter given twice).
TEST(VContentLines, APropertyKeptForAllLinesHoldsOnlyTheLastLine)
{
    // Each line lacks something an earlier one had: DTEND has no parameters after DTSTART's two,
    // SUMMARY has no value, the fifth line no name, and the last ATTENDEE none of the parameters
    // of the first. Anything left standing in the kept property would show.
    const QByteArray text = "DTSTART;TZID=America/New_York;VALUE=DATE-TIME:20240305T100000\r\n"
                            "DTEND:20240305T110000\r\n"
                            "ATTENDEE;CN=A;CN=\"B, C\";ROLE=CHAIR;PARTSTAT=ACCEPTED;RSVP=TRUE:mailto:b@x.org\r\n"
                            "SUMMARY;LANGUAGE=de:\r\n"
                            ":no name\r\n"
                            "ATTENDEE:mailto:d@x.org\r\n";
    // The reference reading, with a new property for each line.
    const QStringList fresh = propertiesOfBytes(text);
    // Stops here if lines are missing, since fresh[2] and fresh[4] are read below.
    ASSERT_EQ(fresh.size(), 6);
    VContentScanner scanner(text);
    // Must stand outside the loop. Declared inside, it would be new for each line and the test
    // would compare two equal ways of reading.
    VProperty kept;
    QStringList reused;
    bool emptyValueIsNull = false;
    // This overload fills the given property and tells by its result whether there was one, so the
    // loop needs no isAtEnd().
    while (ScannerCalendarExtensions::scanProperty(scanner, kept)) {
        QStringList parameters;
        for (const auto& [name, value] : kept.parameters)
            parameters.append(name + u'=' + value);
        reused.append(kept.name + u'|' + parameters.join(u',') + u'|' + kept.content);
        // A null and an empty QString compare equal and join to the same text, so the comparison
        // of the lists can't tell them apart. The flag starts as false, so a SUMMARY line that
        // never came fails the test too.
        if (kept.name == "SUMMARY")
            emptyValueIsNull = kept.content.isNull();
    }
    EXPECT_EQ(reused, fresh);
    // Checked against written text as well, because both readings could be wrong in the same way.
    // The second CN replaces "A" but keeps its place before the role.
    EXPECT_EQ(fresh[2], "ATTENDEE|cn=B, C,role=CHAIR,partstat=ACCEPTED,rsvp=TRUE|mailto:b@x.org");
    EXPECT_EQ(fresh[4], "||");
    EXPECT_TRUE(emptyValueIsNull);
}

TEST(VContentLines, ReadsTextAsGiven)
{
    // The fold stands between two characters outside Latin 1; the line break and one blank go, the
    // characters around them stay.
    EXPECT_EQ(propertiesOfText(QStringLiteral("SUMMARY:\u6771\u4eac\r\n \u2615\r\n")), QStringList{"SUMMARY||\u6771\u4eac\u2615"});
}

TEST(VContentLines, ReadsATenMegabyteLine)
{
    QByteArray longLine = "SUMMARY:" + QByteArray(10 * 1024 * 1024, 'x') + "\r\n";
    const QStringList lines = propertiesOfBytes(longLine);
    ASSERT_EQ(lines.size(), 1);
    // The nine further characters are the seven of "SUMMARY" and the two bars around the empty
    // parameter list.
    EXPECT_EQ(lines[0].size(), 10 * 1024 * 1024 + 9);
}

TEST(VContentLines, KnownNamesInAnyCaseShareTheirLowerCase)
{
    // Every name the readers compare, written in upper, lower and mixed
    // case, and names that differ from one of them only inside.
    const char* const known[] = {"BEGIN", "END", "SUMMARY", "DESCRIPTION", "LOCATION", "DTSTART", "DTEND", "DTSTAMP", "DUE",
                                 "DURATION", "UID", "SEQUENCE", "PRIORITY", "STATUS", "RRULE", "EXDATE", "RECURRENCE-ID",
                                 "ORGANIZER", "ATTENDEE", "ATTACH", "URL", "ACTION", "TRIGGER", "CREATED", "LAST-MODIFIED",
                                 "CLASS", "TRANSP", "CATEGORIES", "VERSION", "PRODID", "CALSCALE", "METHOD", "TZID", "TZNAME",
                                 "TZOFFSETFROM", "TZOFFSETTO", "RDATE", "X-WR-TIMEZONE", "X-WR-CALNAME", "X-DYBK-COLOR",
                                 "X-DYBK-ALARMSTATUS", "REPEAT"};
    for (const char* name : known) {
        const QString upper = QString::fromLatin1(name);
        QString mixed = upper.toLower();
        // Gives forms such as "Dtstart". No name in the table is empty, so there is a first
        // character.
        mixed[0] = mixed[0].toUpper();
        QString inside = upper;
        // Changes the middle letter to Q, or to R where it is Q already: "DTSTART" has index 7 / 2
        // = 3 and becomes "DTSQART". Length, first and last letter stay the same, so a look-up
        // that compares only these would take it for the known name.
        inside[upper.size() / 2] = upper[upper.size() / 2] == u'Q' ? u'R' : u'Q';
        for (const QString& written : {upper, upper.toLower(), mixed, inside}) {
            // A name can end at ":" or at ";", and both ends have to give the same result, which
            // makes eight lines for each name.
            for (const QString& line : {written + QStringLiteral(":v"), written + QStringLiteral(";X-P=1:v")}) {
                VContentScanner scanner(line.toUtf8());
                const auto property = ScannerCalendarExtensions::scanProperty(scanner);
                // Must be an ASSERT: the lines below reach into the optional.
                ASSERT_TRUE(property) << line.toStdString();
                EXPECT_EQ(property->name, written) << line.toStdString();
                // lowerName must fit the changed names too, which no table of known names can
                // supply.
                EXPECT_EQ(property->lowerName, written.toLower()) << line.toStdString();
            }
        }
    }
}

TEST(VContentLines, RecordsKeepNoPartOfTheWholeText)
{
    // The lines of a text share its characters while it is read; what an
    // item keeps has characters of its own, so the text can go.
    QByteArray bytes = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:abc\r\nSTATUS:CONFIRMED\r\nEND:VEVENT\r\n";
    // The filler makes the whole text more than 100000 characters long, so a value holding on to
    // it would stand out from one with three characters of its own.
    bytes += "X-FILLER:" + QByteArray(100000, 'x') + "\r\nEND:VCALENDAR\r\n";
    QVariantMap configuration;
    const std::vector<VContentRecord> records = StringVContentParsingExtension::vContentWithData(bytes, &configuration);
    ASSERT_EQ(records.size(), 1u);
    const QString uid = records[0].attribute(QStringLiteral("uid"));
    EXPECT_EQ(uid, QStringLiteral("abc"));
    // The limit leaves room for an allocation rounded up and still lies far below the length of
    // the filler.
    EXPECT_LT(uid.capacity(), 1000);
    // The configuration outlives the reading as the records do, so its values are held to the same
    // limit.
    EXPECT_LT(configuration.value(QStringLiteral("Type")).toString().capacity(), 1000);
}

TEST(VContentValues, CaseAsQtMakesIt)
{
    // ASCII text takes the quick way; any other character, Qt's tables.
    for (const QString& text : {QString(), QStringLiteral(""), QStringLiteral("VEVENT"), QStringLiteral("needs-action"),
                                QStringLiteral("Mo,Tu;@[`{~09"), QStringLiteral("stra\u00dfe"), QStringLiteral("\u0130STANBUL"),
                                QStringLiteral("\u212Aelvin"), QStringLiteral("\u00c9t\u00e9 \U0001D400")}) {
        // Qt's own result is the measure, also where the length changes, as with the upper case of
        // "ß", which is "SS". The row with "@[`{" holds the neighbours of A to Z and a to z, which
        // a range check off by one would change.
        EXPECT_EQ(StringVStringExtensions::lowerCase(text), text.toLower()) << text.toStdString();
        EXPECT_EQ(StringVStringExtensions::upperCase(text), text.toUpper()) << text.toStdString();
        // Null and empty strings compare equal, so the lines above would not notice a null that
        // became empty.
        EXPECT_EQ(StringVStringExtensions::lowerCase(text).isNull(), text.isNull());
    }
}

TEST(VContentLists, SplitAtEveryUnescapedSemicolonOutsideQuotes)
{
    using StringVContentParsingExtension::vLists;
    // Four semicolons give five parts; the empty ones at the end count, because the place of a
    // part in a list tells what it stands for.
    EXPECT_EQ(vLists("Doe;John;;;"), (QStringList{"Doe", "John", "", "", ""}));
    EXPECT_EQ(vLists(";John;;;"), (QStringList{"", "John", "", "", ""}));
    EXPECT_EQ(vLists("A;"), (QStringList{"A", ""}));
    // Quotes and backslashes stay in the parts. Splitting only finds the borders, and resolving
    // the escapes is a separate step.
    EXPECT_EQ(vLists("a;\"b;c\";d"), (QStringList{"a", "\"b;c\"", "d"}));
    EXPECT_EQ(vLists("a\\;b;c"), (QStringList{"a\\;b", "c"}));
    // The open quote has no partner, so the semicolon after it still splits.
    EXPECT_EQ(vLists("x;\"open;y"), (QStringList{"x", "\"open", "y"}));
}

TEST(VContentLists, AttributeDictionaryIsLowerCased)
{
    const QVariantMap dictionary = StringVContentParsingExtension::vAttributeDict("DTSTART;TZID=Europe/Paris");
    // Only the keys change case. The name before the first ";" is kept under "property" as
    // written, and so is the value of TZID.
    EXPECT_EQ(dictionary.value("property").toString(), "DTSTART");
    EXPECT_EQ(dictionary.value("tzid").toString(), "Europe/Paris");
}

TEST(VContentValues, QuotedPrintable)
{
    using StringVStringExtensions::decodeQuotedPrintable;
    // Takes in the complaint that "=ZZx" causes, so that it can be checked below.
    platform::LogCapture log;
    EXPECT_EQ(decodeQuotedPrintable("=41=42C"), "ABC");
    // A "=" with a single digit at the end is no pair: the sign goes and the digit stays as text.
    EXPECT_EQ(decodeQuotedPrintable("A=0"), "A0");
    // Here the two characters after "=" are dropped with it.
    EXPECT_EQ(decodeQuotedPrintable("=ZZx"), "x");
    // The position counts from 0 and is that of the character after the "=".
    EXPECT_TRUE(log.contains("can't scan quoted character at position: 1"));
    EXPECT_EQ(decodeQuotedPrintable("caf=C3=A9"), "caf\u00e9");
    EXPECT_EQ(decodeQuotedPrintable("K=F6ln", "ISO-8859-1"), "K\u00f6ln");
    EXPECT_EQ(decodeQuotedPrintable("K=F6ln"), "K\u00f6ln"); // not UTF-8: read as Latin 1
    EXPECT_EQ(decodeQuotedPrintable("=E2=82=AC 5", "utf-8"), "\u20ac 5");
    // In Latin 1 the byte 80 is a control character, so this passes only if the named charset is
    // used.
    EXPECT_EQ(decodeQuotedPrintable("=80 5", "windows-1252"), "\u20ac 5");
    EXPECT_EQ(decodeQuotedPrintable("Zeile=0D=0AZwei"), "Zeile\r\nZwei");
    EXPECT_EQ(decodeQuotedPrintable("=00x"), "x");
}

TEST(VContentValues, EscapesResolveInOnePass)
{
    using StringVStringExtensions::replaceControlChars;
    // Seen as characters, the fourth value is C:\\new. One pass takes the two backslashes together
    // and leaves "new" alone; a second pass would find \n in the result and break the line. An
    // escaped \r goes, so \r\n gives one line break, and a lone backslash at the end is dropped.
    const std::pair<QString, QString> cases[] = {
        {"Line1\\nLine2", "Line1\nLine2"},
        {"Line1\\NLine2", "Line1\nLine2"},
        {"a\\,b\\;c", "a,b;c"},
        {"C:\\\\new", "C:\\new"},
        {"\\\\\\\\", "\\\\"},
        {"say \\\"hi\\\"", "say \"hi\""},
        {"tab\\there", "tab\there"},
        {"old\\r\\nbreak", "old\nbreak"},
        {"end\\", "end"},
        {"\\,start", ",start"},
        {"plain", "plain"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(replaceControlChars(value), expected) << value.toStdString();
}

TEST(VContentValues, RichTextOfATextValue)
{
    using StringDyStringiCalendarSupport::XMLStringFromiCalendarString;
    const std::pair<QString, QString> cases[] = {
        {"a < b & c\\td", "a &lt; b &amp; c&#9;d"},
        {"x\\ny", "x<br />y"},
        // Entity references from outside are text.
        {"Tom &amp; Jerry", "Tom &amp;amp; Jerry"},
        {"R&D; meeting", "R&amp;D; meeting"},
        {"see http://x.org/?a=1&b=2 now",
         "see <a href=\"http://x.org/?a=1&amp;b=2\">http://x.org/?a=1&amp;b=2</a> now"},
        // The text stays as written; only the link target gets its scheme.
        {"www.example.com", "<a href=\"http://www.example.com\">www.example.com</a>"},
        // The earliest address of any kind is linked, text before it stays.
        {"(https://a.org/x) or http://b.org",
         "(<a href=\"https://a.org/x\">https://a.org/x</a>) or <a href=\"http://b.org\">http://b.org</a>"},
        {"\"www.q.de\", then", "\"<a href=\"http://www.q.de\">www.q.de</a>\", then"},
        {"http:// nothing", "http:// nothing"},
        {"a <http://x.org> b", "a &lt;<a href=\"http://x.org\">http://x.org</a>&gt; b"},
        {"line\\nhttp://x.org\\nnext", "line<br /><a href=\"http://x.org\">http://x.org</a><br />next"},
        {"\u6771\u4eac \u2615", "\u6771\u4eac \u2615"},
        {QString::fromUtf16(u"bell\u0007 and nul") + QChar(0), "bell and nul"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(XMLStringFromiCalendarString(value), expected) << value.toStdString();
}

TEST(VContentValues, PlainText)
{
    // The plain form makes no elements: a line break becomes the reference &#10; where the rich
    // form writes a br.
    EXPECT_EQ(StringDyStringiCalendarSupport::plainXMLStringFromiCalendarString("Park\\, 72nd St\\nNew York & <co>"),
              "Park, 72nd St&#10;New York &amp; &lt;co&gt;");
}

TEST(VContentValues, SeparatorsOutsideQuotes)
{
    using StringVStringExtensions::devideByString;
    using StringVStringExtensions::rangeInQuotedString;
    // The ":" at index 3 lies between the quotes at 1 and 5, so the one at 6 is found.
    EXPECT_EQ(rangeInQuotedString(u"a\"b:c\":d", u':'), 6);
    // Without a closing quote nothing is quoted, and index 3 counts.
    EXPECT_EQ(rangeInQuotedString(u"a\"b:c", u':'), 3);
    EXPECT_EQ(rangeInQuotedString(u"abc", u':'), -1);
    QString left, right;
    EXPECT_FALSE(devideByString("abc", u':', &left, &right));
    // Without a separator the whole text goes to the right side and the left is null, not just
    // empty.
    EXPECT_TRUE(left.isNull());
    EXPECT_EQ(right, "abc");
    // Only the first separator divides; later ones stay in the right part.
    EXPECT_TRUE(devideByString("a:b:c", u':', &left, &right));
    EXPECT_EQ(left, "a");
    EXPECT_EQ(right, "b:c");
    EXPECT_EQ(StringVStringExtensions::reverseAttendeeName("John Doe"), "Doe John");
    EXPECT_EQ(StringVStringExtensions::reverseAttendeeName("Cher"), "Cher");
}

} // namespace
