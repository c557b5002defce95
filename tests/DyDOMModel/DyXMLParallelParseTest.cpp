#include "DOMTestSupport.h"

#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyXMLParallelParse.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace {

// A calendar of `count` items with characters of two to four bytes, items
// with and without children, comments and instructions between them.
QByteArray calendar(int count)
{
    QByteArray bytes = kDaybrookHeader.toUtf8() + "<events>\n";
    for (int i = 0; i < count; ++i) {
        if (i % 7 == 3)
            bytes += "    <!-- item " + QByteArray::number(i) + " -->\n";
        if (i % 11 == 5)
            bytes += "    <?mark " + QByteArray::number(i) + "?>\n";
        if (i % 5 == 0) {
            bytes += "    <Appointment uid=\"" + QByteArray::number(i) + "\" status='tentative'/>\n";
            continue;
        }
        bytes += "    <Appointment uid=\"" + QByteArray::number(i) + "\" href=\"a/b\" status=\"\xC3\xA9\">\n\t<summary>Caf\xC3\xA9 \xE2\x82\xAC "
                 + QByteArray::number(i) + " \xF0\x9F\x98\x80 &lt;&amp;<b>x</b></summary>\n\t<reminders><Reminder unit=\"minutes\" value=\"5\"/></reminders>\n    </Appointment>\n";
    }
    return bytes + "</events>\n";
}

// What one parse answers: whether a document came, its text written back,
// the lines logged.
struct Outcome {
    bool made = false;
    QString written;
    QStringList logged;
    bool operator==(const Outcome&) const = default;
};

[[maybe_unused]] void PrintTo(const Outcome& outcome, std::ostream* out)
{
    *out << (outcome.made ? "document" : "no document") << ", logged: " << outcome.logged.join(u" | ").toStdString()
         << "\n" << outcome.written.toStdString();
}

Outcome serial(const QByteArray& bytes)
{
    platform::LogCapture log;
    const auto document = DyXMLDocument::documentWithData(bytes);
    return {bool(document), document ? document->description() : QString(), log.lines()};
}

Outcome inParts(const QByteArray& bytes, int parts, int* joined = nullptr)
{
    platform::LogCapture log;
    const auto document = DyXMLParallelParse::documentWithData(bytes, parts, joined);
    return {bool(document), document ? document->description() : QString(), log.lines()};
}

} // namespace

// Parsed in parts, a document is the one a single parse makes: the same
// tree written back, the same lines logged, every node owned by the one
// document, the parts' documents gone.
TEST(DyXMLParallelParse, PartsJoinIntoTheTreeOneParseMakes)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int parts;
        int joined;
    };
    const Case cases[] = {
        {"calendar in four parts", calendar(400), 4, 4},
        {"calendar in two parts", calendar(400), 2, 2},
        {"byte order mark, no document type, no indentation",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- top -->\n<list>" + QByteArray("<a x=\"1\">one<b>two</b></a><a/>").repeated(200) + "</list>\n", 3, 3},
        {"more parts than children", kDaybrookHeader.toUtf8() + "<events>\n <Appointment uid=\"a\"/>\n <Appointment uid=\"b\"/>\n</events>", 4, 2},
        // A cut that falls on a deeper element's start loses its mark.
        {"cut inside a child", "<list>" + QByteArray("<a><a>x</a></a>").repeated(2) + "<a>" + QByteArray("<a>x</a>").repeated(100) + "</a></list>", 2, 1},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const std::vector<qsizetype> cuts = DyXMLParallelParse::cuts(each.bytes, each.parts);
        ASSERT_FALSE(cuts.empty());
        EXPECT_LE(cuts.size(), size_t(each.parts - 1));
        for (const qsizetype cut : cuts)
            EXPECT_EQ(each.bytes.at(cut), '<');
        const Outcome one = serial(each.bytes);
        ASSERT_TRUE(one.made);
        int joined = 0;
        EXPECT_EQ(inParts(each.bytes, each.parts, &joined), one);
        EXPECT_EQ(joined, each.joined);
    }

    const QByteArray bytes = calendar(400);
    const auto document = DyXMLParallelParse::documentWithData(bytes, 4);
    ASSERT_TRUE(document);
    const auto events = document->elementWithName(QStringLiteral("events"));
    ASSERT_TRUE(events);
    ASSERT_EQ(events->numberOfChildren(), 400 + 400 / 7 + 400 / 11);
    const DyXMLNodeRef last = events->lastChild();
    ASSERT_TRUE(last && last->firstChild() && last->firstChild()->firstChild());
    EXPECT_EQ(last->firstChild()->firstChild()->ownerDocument(), document.get());
    EXPECT_EQ(last->parentNode(), events.get());
    // A node taken out of the joined list keeps its owner, as any other.
    const DyXMLNodeRef moved = events->childNodes()[events->childNodes().size() / 2];
    events->removeChildIdenticalTo(moved.get());
    EXPECT_EQ(moved->ownerDocument(), document.get());
}

// Bytes whose structure the parts could read otherwise than the whole's
// parse are parsed whole, or their parts' marks tell: the same document,
// the same lines, whatever is in them.
TEST(DyXMLParallelParse, DoubtfulBytesAreParsedWhole)
{
    const QByteArray items = QByteArray("<Appointment uid=\"a\"/>").repeated(50);
    const QByteArray head = kDaybrookHeader.toUtf8();
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"internal subset", "<?xml version=\"1.0\"?><!DOCTYPE events [<!ENTITY e \"x\">]><events>" + items + "</events>"},
        {"CDATA", head + "<events>" + items + "<![CDATA[<x>]]>" + items + "</events>"},
        {"end tag of another element", head + "<events>" + items + "<Appointment></Reminder>" + items + "</events>"},
        {"quoted >", head + "<events>" + items + "<Appointment uid=\"a>b\"/>" + items + "</events>"},
        {"stray <", head + "<events>" + items + "<Appointment><summary>x<<y </summary></Appointment>" + items + "</events>"},
        {"text after the root", head + "<events>" + items + "</events>tail"},
        {"root not closed", head + "<events>" + items},
        {"root closed early", head + "<events>" + items + "<Appointment><reminders></remindees></Appointment>" + items + "</events>"},
        {"comment after the root", head + "<events>" + items + "</events><!-- after -->"},
        {"empty root", head + "<events/>"},
        {"not UTF-8", head + "<events>" + items + "<Appointment uid=\"\xFF\"/>" + items + "</events>"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // A document type read for the first time logs that once.
        serial(each.bytes);
        const Outcome one = serial(each.bytes);
        EXPECT_EQ(inParts(each.bytes, 4), one);
    }
    EXPECT_TRUE(DyXMLParallelParse::cuts(cases[0].bytes, 4).empty());
    EXPECT_TRUE(DyXMLParallelParse::cuts(cases[9].bytes, 4).empty());
}

// Every document of the test data, and a thousand mutations of a calendar
// (fixed seed: bytes changed to markup signs, removed, doubled), read the
// same in parts as whole.
TEST(DyXMLParallelParse, DataDocumentsAndMutationsReadAsWhole)
{
    const int read = forEachDataDocument([](const QString& path, const QByteArray& bytes) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_FALSE(bytes.isEmpty());
        serial(bytes);
        const Outcome one = serial(bytes);
        EXPECT_EQ(inParts(bytes, 3), one);
    });
    EXPECT_GE(read, 20);

    const QByteArray base = calendar(12);
    std::mt19937 random(102);
    const QByteArray signs = "<>/\"'!-?&[]= \n\xC3\xA9\xFF";
    int cut = 0;
    for (int round = 0; round < 1000; ++round) {
        QByteArray bytes = base;
        const int changes = 1 + int(random() % 3);
        for (int change = 0; change < changes; ++change) {
            const qsizetype at = qsizetype(random() % quint32(bytes.size()));
            switch (random() % 3) {
            case 0:
                bytes[at] = signs.at(qsizetype(random() % quint32(signs.size())));
                break;
            case 1:
                bytes.remove(at, 1 + qsizetype(random() % 8));
                break;
            default:
                bytes.insert(at, bytes.mid(at, 1 + qsizetype(random() % 40)));
                break;
            }
        }
        SCOPED_TRACE(bytes.toStdString());
        // A document type read for the first time logs that once.
        serial(bytes);
        const Outcome one = serial(bytes);
        int joined = 0;
        ASSERT_EQ(inParts(bytes, 4, &joined), one);
        if (joined > 1)
            ++cut;
    }
    // Most mutations leave bytes that are still parsed in parts.
    EXPECT_GT(cut, 250);
}

// Small documents are one part; large ones a few, never more than the
// machine's processors.
TEST(DyXMLParallelParse, PartsForSize)
{
    EXPECT_EQ(DyXMLParallelParse::partsFor(0), 1);
    EXPECT_EQ(DyXMLParallelParse::partsFor(200 * 1024), 1);
    const int large = DyXMLParallelParse::partsFor(8 * 1024 * 1024);
    EXPECT_GE(large, 1);
    EXPECT_LE(large, int(std::max(1u, std::thread::hardware_concurrency())));
    EXPECT_LE(large, 4);
}
