/*
 * Checks the property list writer and reader against each other and against fixed documents.
 * Several tests send a value through dataFromPropertyList and propertyListFromData, then compare
 * the result with the normalized value, because reading gives fewer types than writing accepts.
 * Others feed hand-made XML to the reader or unsupported values to the writer and look at the
 * reason given. A refused write shows as a null byte array and a failed read as an invalid
 * QVariant, with the reason in an optional error string. The file functions are tested in a
 * temporary directory, and withTextLeaves on a map with one leaf of each kind.
 */
#include "platform/core/PropertyList.h"
#include "support/LoopbackHTTPServer.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantHash>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace platform;

namespace {

// Writes the value and reads the bytes back, with both steps reporting into the same error string.
// After a refused write the reader is not run, so the writer's reason is not replaced by a
// complaint about empty input.
QVariant roundTrip(const QVariant& value, QString* error = nullptr)
{
    const QByteArray xml = PropertyList::dataFromPropertyList(value, error);
    if (xml.isNull())
        return QVariant();
    return PropertyList::propertyListFromData(xml, error);
}

// Gives each byte value once, 0 to 255 in order, so that NUL and bytes that are not valid UTF-8 by
// themselves pass through the data element too.
QByteArray allBytes()
{
    QByteArray bytes;
    // The counter is an int because a char cannot reach 256 on the usual platforms, and the loop
    // would then never end.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

} // namespace

TEST(PropertyList, EveryTypeReadsBackAsWritten)
{
    const QDateTime date(QDate(2005, 3, 1), QTime(12, 30, 15), Qt::UTC);
    // The texts hold what an XML parser would change or reject if it were written raw: markup, the
    // sequence ]]>, and carriage returns, which XML turns into plain line feeds on reading. The
    // integers sit at both ends of the signed 64-bit range, and one is the largest unsigned value,
    // 18446744073709551615, which no qlonglong can hold.
    const std::vector<std::pair<const char*, QVariant>> cases = {
        {"plain text", QStringLiteral("Home")},
        {"empty text", QStringLiteral("")},
        {"markup and line ends", QStringLiteral("a <b> & c ]]> \"d\" 'e'\r\nnext\rline\n")},
        {"surrounding blanks", QStringLiteral("  padded\t ")},
        {"non-Latin text", QString::fromUtf16(u"Kalender \u00e4\u00df \u65e5\u672c \U0001F600")},
        {"zero", qlonglong(0)},
        {"smallest integer", std::numeric_limits<qlonglong>::min()},
        {"largest integer", std::numeric_limits<qlonglong>::max()},
        {"beyond signed integers", std::numeric_limits<qulonglong>::max()},
        {"real", 0.1},
        {"negative real", -2.5e-300},
        {"large real", 1.7976931348623157e308},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"minus infinity", -std::numeric_limits<double>::infinity()},
        {"true", true},
        {"false", false},
        {"date", date},
        {"empty data", QByteArray("")},
        {"binary data", allBytes()},
        {"empty array", QVariantList()},
        {"empty dictionary", QVariantMap()},
        {"nested", QVariantMap {{"Layout Week", QVariantMap {{"UseCols", 7}, {"Hours", QVariantList {8, 18}}}},
                                {"Names", QStringList {"a", "b"}},
                                {"", QStringLiteral("empty key")},
                                {"when", date}}},
    };
    for (const auto& [what, value] : cases) {
        QString error;
        const QVariant back = roundTrip(value, &error);
        EXPECT_TRUE(error.isEmpty()) << what << ": " << error.toStdString();
        // The expected side is normalized because containers change on the way: the QStringList
        // under Names comes back as a QVariantList, and the int 7 as a qlonglong.
        EXPECT_EQ(back, PropertyList::normalized(value)) << what;
        // QVariant compares numbers by value across types, so a qlonglong 0 would equal a double
        // 0.0. The type therefore needs a check of its own; it covers the outermost value only.
        EXPECT_EQ(back.metaType(), PropertyList::normalized(value).metaType()) << what;
    }
    // NaN is unequal even to itself, so it cannot go in the table above, which compares with
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(roundTrip(std::numeric_limits<double>::quiet_NaN()).toDouble()));
}

TEST(PropertyList, NormalizedGivesTheTypesReadingGives)
{
    QVariantHash hash;
    // 1.5, like the 0.5 below, is exact in binary, so widening the float to double leaves the same
    // number and a plain comparison is enough.
    hash.insert("k", float(1.5));
    const QVariant value = PropertyList::normalized(QVariantList {int(3), uint(4), float(0.5), QStringList {"x"}, hash,
                                                                  QDateTime(QDate(2005, 1, 1), QTime(1, 2, 3, 456), Qt::UTC)});
    // Stops the test here if the result is no list: toList() would then give an empty one, and the
    // indexing below would run past its end.
    ASSERT_EQ(value.metaType().id(), QMetaType::QVariantList);
    const QVariantList list = value.toList();
    EXPECT_EQ(list[0].metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(list[1].metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(list[2].metaType().id(), QMetaType::Double);
    EXPECT_EQ(list[3].metaType().id(), QMetaType::QVariantList);
    EXPECT_EQ(list[4].metaType().id(), QMetaType::QVariantMap);
    EXPECT_EQ(list[4].toMap().value("k").toDouble(), 1.5);
    // Files hold whole seconds.
    EXPECT_EQ(list[5].toDateTime(), QDateTime(QDate(2005, 1, 1), QTime(1, 2, 3), Qt::UTC));
}

TEST(PropertyList, WritesTheStandardDocument)
{
    const QByteArray xml = PropertyList::dataFromPropertyList(QVariantMap {{"b", true}, {"a", QStringLiteral("x")}});
    // No document type declaration naming an outside DTD.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<plist version=\"1.0\">\n";
    // The two lines must follow each other directly, so a DOCTYPE between the XML declaration and
    // the plist element would fail here.
    EXPECT_TRUE(xml.startsWith(expected)) << xml.toStdString();
    // Keys in order, booleans as empty elements.
    EXPECT_LT(xml.indexOf("<key>a</key>"), xml.indexOf("<key>b</key>"));
    EXPECT_TRUE(xml.contains("<true/>"));
    // Trimming keeps the check independent of a line break after the closing tag.
    EXPECT_TRUE(xml.trimmed().endsWith("</plist>"));
}

// A property list with any document type declaration reads as one without;
// the DTD it names is never fetched. What daybrook writes has none and reads
// back the same.
TEST(PropertyList, ADeclaredDocumentTypeIsNeverFetched)
{
    // The server would answer with a usable DTD, so a reader that fetched it could still succeed.
    // Only the request count below tells the two behaviours apart.
    LoopbackHTTPServer server([](const LoopbackHTTPServer::Request&) {
        return LoopbackHTTPServer::Answer{200, {}, "<!ELEMENT plist ANY>"};
    });
    const QByteArray foreign = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<!DOCTYPE plist PUBLIC \"-//Other Maker//DTD PLIST 1.0//EN\" \""
                               + server.url("/PropertyList-1.0.dtd") + "\">\n"
                               "<plist version=\"1.0\"><dict><key>Name</key><string>Anna</string></dict></plist>\n";
    QString error;
    const QVariantMap read = PropertyList::propertyListFromData(foreign, &error).toMap();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(read, (QVariantMap{{"Name", QStringLiteral("Anna")}}));
    EXPECT_EQ(server.requestCount(), 0);

    const QByteArray written = PropertyList::dataFromPropertyList(read);
    // The declaration that was read must not reappear on writing: the map carries the values only,
    // not the form of the document they came from.
    EXPECT_FALSE(written.contains("<!DOCTYPE")) << written.toStdString();
    EXPECT_EQ(PropertyList::propertyListFromData(written), QVariant(read));
}

TEST(PropertyList, ReadsHandWrittenDocumentsTolerantly)
{
    // Blanks and comments between elements are ignored, while blanks inside a string count. The
    // integer elements may have blanks around the digits or use the 0x form, and base64 may be
    // broken over indented lines. Name occurs twice on purpose, to show that a repeated key
    // replaces the earlier value and is no error.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- written by hand -->
<plist version="1.0">
  <dict>
    <key>Name</key>   <string>Tom &amp; Jerry&#33; <![CDATA[<raw>]]></string>
    <!-- a comment between entries -->
    <key>Count</key> <integer> 42 </integer>
    <key>Hex</key> <integer>0x1F</integer>
    <key>Negative</key> <integer>-7</integer>
    <key>Ratio</key> <real>2</real>
    <key>When</key> <date>2005-03-01T14:00:00+02:00</date>
    <key>Bare date</key> <date>2005-03-01T12:00:00</date>
    <key>Bytes</key>
    <data>
        AAEC
        /w==
    </data>
    <key>On</key> <true></true>
    <key>List</key> <array> <string/> <false/> </array>
    <key>Name</key> <string>the later entry wins</string>
  </dict>
</plist>
)";
    QString error;
    const QVariantMap map = PropertyList::propertyListFromData(xml, &error).toMap();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Both dates mean this instant: 14:00 at an offset of +02:00 is 12:00 UTC, and a date without
    // a zone is taken as UTC.
    const QDateTime noon(QDate(2005, 3, 1), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(map.value("Name"), QStringLiteral("the later entry wins"));
    EXPECT_EQ(map.value("Count"), qlonglong(42));
    EXPECT_EQ(map.value("Hex"), qlonglong(31));
    EXPECT_EQ(map.value("Negative"), qlonglong(-7));
    // The element decides the type, not the digits: the 2 has no decimal point and still reads as
    // a double.
    EXPECT_EQ(map.value("Ratio").metaType().id(), QMetaType::Double);
    EXPECT_EQ(map.value("When").toDateTime(), noon);
    EXPECT_EQ(map.value("Bare date").toDateTime(), noon);
    // AAEC decodes to 00 01 02 and /w== to ff. The length is passed because the first byte is NUL,
    // where a plain C string would end.
    EXPECT_EQ(map.value("Bytes").toByteArray(), QByteArray("\x00\x01\x02\xff", 4));
    EXPECT_EQ(map.value("On"), true);
    EXPECT_EQ(map.value("List"), (QVariantList {QStringLiteral(""), false}));

    // The array stands without a plist element around it and is still read. This also checks the
    // mixed text that the later Name entry hid above: the entity, the character reference &#33;
    // for an exclamation mark and the CDATA section join into one string.
    const QVariant bare = PropertyList::propertyListFromData("<array><string>Tom &amp; Jerry&#33; <![CDATA[<raw>]]></string></array>", &error);
    EXPECT_EQ(bare, QVariantList {QStringLiteral("Tom & Jerry! <raw>")});
}

// Each document must give an invalid value, with no partial result for the part read before the
// fault.
TEST(PropertyList, MalformedDocumentsGiveNothingAndTheReason)
{
    struct Case {
        const char* what;
        QByteArray xml;
        // Searched for as a substring, so the wording around it may change without breaking the
        // test.
        const char* reasonFragment;
    };
    // -9223372036854775809 is one below the smallest qlonglong, so it must be refused and not
    // wrapped or clamped. An empty integer element is an error, although an empty string element
    // is a valid text. The 400 nested arrays are well-formed with matching tags, so only the
    // reader's limit on depth can refuse them.
    const std::vector<Case> cases = {
        {"no bytes", "", "line"},
        {"cut short", "<plist><dict><key>a</key><string>b</string>", "line"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>", "\"a\" has no value"},
        {"entry without key", "<plist><dict><string>a</string></dict></plist>", "needs a <key>"},
        {"key outside a dictionary", "<plist><array><key>a</key></array></plist>", "outside a <dict>"},
        {"unknown element", "<plist><set/></plist>", "unknown element <set>"},
        {"text between values", "<plist><array>stray<true/></array></plist>", "unexpected text"},
        {"element inside text", "<plist><string>a<b/>c</string></plist>", "<b> inside <string>"},
        {"not an integer", "<plist><integer>12abc</integer></plist>", "not an integer"},
        {"integer out of range", "<plist><integer>-9223372036854775809</integer></plist>", "not an integer"},
        {"empty integer", "<plist><integer/></plist>", "not an integer"},
        {"not a real", "<plist><real>one</real></plist>", "not a real"},
        {"not a date", "<plist><date>yesterday</date></plist>", "not a date"},
        {"not base64", "<plist><data>!!!!</data></plist>", "not base64"},
        {"boolean with text", "<plist><true>yes</true></plist>", "must be empty"},
        {"two values", "<plist><true/><false/></plist>", "more than one value"},
        {"empty plist", "<plist version=\"1.0\">\n</plist>", "empty"},
        {"mismatched tags", "<plist><array></dict></plist>", "line 1"},
        {"trailing garbage", "<plist><true/></plist><plist/>", "line"},
        {"external entity", "<!DOCTYPE plist [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>"
                            "<plist><string>&secret;</string></plist>", "external entity \"secret\""},
        {"deep nesting", QByteArray("<plist>") + QByteArray("<array>").repeated(400) + QByteArray("</array>").repeated(400) + "</plist>",
         "nested too deeply"},
    };
    for (const auto& c : cases) {
        QString error;
        const QVariant value = PropertyList::propertyListFromData(c.xml, &error);
        EXPECT_FALSE(value.isValid()) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.reasonFragment))) << c.what << ": " << error.toStdString();
        // The position comes first in the reason. For the cases whose fragment is just the word
        // line, this is the stricter of the two checks.
        EXPECT_TRUE(error.startsWith("line ")) << c.what << ": " << error.toStdString();
    }
}

TEST(PropertyList, RefusesToWriteWhatAFileCannotHold)
{
    struct Case {
        const char* what;
        QVariant value;
        const char* reasonFragment;
    };
    // XML 1.0 has no way to hold U+0007 or U+0000, not even as a character reference, and U+DC00
    // is half of a surrogate pair, which UTF-8 cannot encode. The last case checks that the reason
    // says where the value sits: /list[1] is the second item, counted from 0, under the key list.
    const std::vector<Case> cases = {
        {"nothing", QVariant(), "no value"},
        {"a URL", QUrl("http://example.com/"), "QUrl"},
        {"an invalid date", QDateTime(), "date is not valid"},
        {"a control character", QStringLiteral("bell\x07"), "U+0007"},
        {"a NUL", QString(QChar(0)), "U+0000"},
        {"a lone surrogate in a key", QVariantMap {{QString(QChar(0xDC00)), 1}}, "U+dc00"},
        {"deep inside", QVariantMap {{"list", QVariantList {1, QVariant()}}}, "/list[1]"},
    };
    for (const auto& c : cases) {
        QString error;
        // A refusal is told by a null array, the same test that roundTrip uses.
        EXPECT_TRUE(PropertyList::dataFromPropertyList(c.value, &error).isNull()) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.reasonFragment))) << c.what << ": " << error.toStdString();
        // isPropertyList has to agree with the writer, so that a caller can ask first and not be
        // refused afterwards.
        EXPECT_FALSE(PropertyList::isPropertyList(c.value)) << c.what;
    }
}

TEST(PropertyList, FilesAreWrittenWholeAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.plist");
    const QVariantMap value {{"NextLaunch", QDateTime(QDate(2006, 2, 3), QTime(4, 5, 6), Qt::UTC)}, {"Event", "uid-1"}};
    QString error;
    // An assertion, because the checks below need this file to exist with this value.
    ASSERT_TRUE(PropertyList::writeFile(value, path, &error)) << error.toStdString();
    EXPECT_EQ(PropertyList::readFile(path, &error), value);

    // A refused value leaves the file as it was.
    EXPECT_FALSE(PropertyList::writeFile(QVariantMap {{"bad", QUrl("x:y")}}, path, &error));
    // The file functions put the path into the reason, which the in-memory functions cannot know.
    EXPECT_TRUE(error.contains(path));
    EXPECT_EQ(PropertyList::readFile(path), value);

    EXPECT_FALSE(PropertyList::readFile(dir.filePath("missing.plist"), &error).isValid());
    EXPECT_TRUE(error.contains("missing.plist"));
    QFile broken(dir.filePath("broken.plist"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<plist><dict><key>a</key>");
    // Closing flushes the buffered bytes; without it the reader could find an empty file and fail
    // for another reason than the missing end tags.
    broken.close();
    EXPECT_FALSE(PropertyList::readFile(broken.fileName(), &error).isValid());
    // The file name stands directly before the reader's own reason, which begins with the line.
    EXPECT_TRUE(error.contains("broken.plist: line"));
}

// The old-style text form: every leaf comes back as text, numbers in their
// shortest decimal text (a float as the float it is), flags 1 or 0, and the
// structure stays; a value the writer refuses stays refused.
TEST(PropertyList, WithTextLeavesTurnsEveryLeafIntoText)
{
    // The right margin is the float 56.692913 widened to double. It must still give the short text
    // of the float and not the longer digits a double would need, while 0.1, which no float holds
    // exactly, keeps its own short form.
    const QVariantMap value{
        {"margins", QVariantMap{{"NSPrintLeftMargin", 36.0f}, {"NSPrintTopMargin", 56.692913f},
                                {"NSPrintRightMargin", double(56.692913f)}, {"NSPrintBottomMargin", 0.1}}},
        {"scale", 0.75},
        {"whole", 2.0},
        {"orientation", 1},
        {"big", qulonglong(18446744073709551615ull)},
        {"negative", qlonglong(-3)},
        {"fullsize", true},
        {"legend", false},
        {"title", "Week 12"},
        {"list", QVariantList{1.5, false, QStringList{"a"}}},
        {"when", QDateTime(QDate(2005, 3, 1), QTime(8, 0), Qt::UTC)},
        {"data", QByteArray("\x01\xff", 2)},
    };
    // A whole real loses its point, so 2.0 becomes 2. Dates turn into ISO text in UTC, and data
    // into hex digits between angle brackets, so the bytes 01 ff give <01ff>.
    const QVariantMap expected{
        {"margins", QVariantMap{{"NSPrintLeftMargin", "36"}, {"NSPrintTopMargin", "56.692913"},
                                {"NSPrintRightMargin", "56.692913"}, {"NSPrintBottomMargin", "0.1"}}},
        {"scale", "0.75"},
        {"whole", "2"},
        {"orientation", "1"},
        {"big", "18446744073709551615"},
        {"negative", "-3"},
        {"fullsize", "1"},
        {"legend", "0"},
        {"title", "Week 12"},
        {"list", QVariantList{"1.5", "0", QVariantList{"a"}}},
        {"when", "2005-03-01T08:00:00Z"},
        {"data", "<01ff>"},
    };
    const QVariant text = PropertyList::withTextLeaves(value);
    EXPECT_EQ(text, QVariant(expected));
    // The text form is itself a property list and passes through the file format unchanged.
    EXPECT_EQ(roundTrip(text), QVariant(expected));
    // The URL must not be turned into text, or a value the writer refuses would slip through as a
    // string.
    EXPECT_FALSE(PropertyList::isPropertyList(PropertyList::withTextLeaves(QVariantMap{{"bad", QUrl("x:y")}})));
}
