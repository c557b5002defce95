#include "RecordingModel.h"

#include "DyXMLParser/DyXMLParser.h"
#include "platform/core/Log.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <iterator>
#include <random>

using platform::LogCapture;

namespace {

struct Parsed {
    std::optional<qsizetype> parsed;
    QStringList lines;
    QStringList log;
};

std::shared_ptr<RecordingModel> recordingModel(const QString& dtd)
{
    auto model = std::make_shared<RecordingModel>();
    model->recordStartAndFinish = true;
    model->dtdForDocumentTypes = dtd;
    return model;
}

// The bytes decoded at once and parsed as one text, as callers holding a text do.
Parsed parsedAsText(const QByteArray& bytes, const QString& dtd = QString())
{
    LogCapture log;
    auto model = recordingModel(dtd);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    DyXMLParser().parseXMLString(text.isNull() ? QStringLiteral("") : text, model);
    return {text.size(), model->lines, log.lines()};
}

Parsed parsedInPieces(const QByteArray& bytes, qsizetype pieceBytes, const QString& dtd = QString(),
                      DyXMLParser::UTF8Check check = DyXMLParser::UTF8Check::BeforeParsing)
{
    LogCapture log;
    auto model = recordingModel(dtd);
    const std::optional<qsizetype> parsed = DyXMLParser().parseXMLData(bytes, model, pieceBytes, check);
    return {parsed, model->lines, log.lines()};
}

// Every kind of construct, several holding "<" or ">", characters of two to
// four bytes beside a "<", and a comment cut off by the end of the text.
const char* const everyConstruct =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE cal SYSTEM \"cal.dtd\" [\n"
    "  <!ENTITY who \"Zo\xC3\xAB <b>\">\n"
    "  <!ELEMENT cal (item|x)*>\n"
    "  <!ATTLIST item id CDATA #IMPLIED>\n"
    "]>\n"
    "<!-- a comment with <tags> and > in it -->\n"
    "<cal a=\"x<y\" b='1>2'>\r\n"
    "  <?pi target=\"<here>\"?>\n"
    "  <item id=\"\xC3\xA9<\xF0\x9F\x98\x80\">Gr\xC3\xBC\xC3\x9F" "e &lt;&#x1F600; \xE2\x82\xAC<b>\xC3\xB6</b>\xC3\xBC</item>\n"
    "  <![CDATA[ a < b ]]>\n"
    "  <!FOO bar>\n"
    "  < !-- not a comment -->\n"
    "  <!ENTITY inner \"in an element\">\n"
    "  <!DOCTYPE late>\n"
    "  <x/><y z=\"\"/></cal>\n"
    "trailing <!-- cut off";

} // namespace

// A document decoded and read a piece at a time must give exactly the
// callbacks and log lines of the whole text, wherever the pieces end: the
// least piece size runs over every length, so that a piece ends after every
// "<" of the document, first alone and then together with all the others.
TEST(DyXMLParserPieces, PiecesEndingAnywhereReadAsTheWholeText)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString dtd;
        qsizetype readTo = -1; // the characters read, when not all
    };
    const Case cases[] = {
        {"every construct", QByteArray(everyConstruct), QString()},
        {"every construct, the document type reading its DTD through the parser", QByteArray(everyConstruct),
         QStringLiteral("<!ELEMENT item (#PCDATA)><!ENTITY e \"v\">")},
        {"cut off inside a start tag", QByteArray("<a><b>t</b><c x=\"1\""), QString()},
        {"cut off inside a doctype", QByteArray("<a/><!DOCTYPE x [ <!ENTITY"), QString()},
        {"cut off after <", QByteArray("<a>\xC3\xA4<"), QString()},
        {"text after the root element", QByteArray("<a>1</a><b>2</b>tail"), QString()},
        {"an end tag at the top level ends the parse", QByteArray("<a/></a><b/>"), QString(), 8},
        {"stray \"<\" in text", QByteArray("<a><s>x<<y </s><i/>1 < 2<i/>3 </<i a=\"<\"/></a>"), QString()},
        {"only text", QByteArray("no markup"), QString()},
        {"nothing", QByteArray(""), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed whole = parsedAsText(c.bytes, c.dtd);
        ASSERT_FALSE(whole.lines.isEmpty());
        const qsizetype characters = c.readTo < 0 ? *whole.parsed : c.readTo;
        for (qsizetype pieceBytes = 1; pieceBytes <= c.bytes.size() + 1; ++pieceBytes) {
            const Parsed pieces = parsedInPieces(c.bytes, pieceBytes, c.dtd);
            ASSERT_EQ(pieces.parsed, characters) << "pieces of at least " << pieceBytes << " bytes";
            ASSERT_EQ(pieces.lines, whole.lines) << "pieces of at least " << pieceBytes << " bytes";
            ASSERT_EQ(pieces.log, whole.log) << "pieces of at least " << pieceBytes << " bytes";
        }
    }
}

// A document handed over as runs of bytes (a part of a file with a head
// before it, say) reads as the bytes joined, wherever the runs end between
// two characters: one cut at every place, in a run of its own or with
// empty runs around it, and with pieces of several sizes.
TEST(DyXMLParserPieces, RunsReadAsTheirBytesJoined)
{
    const QByteArray bytes(everyConstruct);
    const auto startsCharacter = [&](qsizetype at) { return at == bytes.size() || (uchar(bytes[at]) & 0xC0) != 0x80; };
    for (const qsizetype pieceBytes : {qsizetype(1), qsizetype(7), qsizetype(64 * 1024)}) {
        const Parsed joined = parsedInPieces(bytes, pieceBytes);
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            if (!startsCharacter(cut))
                continue;
            const QByteArrayView all(bytes);
            const std::vector<QByteArrayView> runs = cut % 3 == 0
                ? std::vector<QByteArrayView>{all.first(cut), all.sliced(cut)}
                : std::vector<QByteArrayView>{QByteArrayView(), all.first(cut), QByteArrayView(), all.sliced(cut)};
            LogCapture log;
            auto model = recordingModel(QString());
            const std::optional<qsizetype> parsed = DyXMLParser().parseXMLData(runs, model, pieceBytes);
            ASSERT_EQ(parsed, joined.parsed) << "cut at " << cut << ", pieces of " << pieceBytes;
            ASSERT_EQ(model->lines, joined.lines) << "cut at " << cut << ", pieces of " << pieceBytes;
            ASSERT_EQ(log.lines(), joined.log) << "cut at " << cut << ", pieces of " << pieceBytes;
        }
    }
    // Bytes that are not UTF-8 in a later run are found before anything is read.
    auto model = recordingModel(QString());
    const QByteArrayView bad[] = {QByteArrayView("<a><b>"), QByteArrayView("\x80</b></a>")};
    EXPECT_FALSE(DyXMLParser().parseXMLData(bad, model).has_value());
    EXPECT_TRUE(model->lines.isEmpty());
}

// Documents as other programs may leave them (a fixed seed): markup put in
// anywhere, pieces dropped or repeated, the text cut off. Read a piece at a
// time, each gives what its whole text gives, whatever the piece size.
TEST(DyXMLParserPieces, MutatedDocumentsReadInPiecesAsTheWholeText)
{
    QFile file(QStringLiteral(DY_TEST_DATA_DIR "/calendar/events.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    static const char* const markup[] = {"<", ">", "\"", "'", "<!--", "-->", "<?", "?>", "<!DOCTYPE x [", "]>",
                                         "</", "/>", "<![CDATA[", "=", "&", "\xC3\xA4<", "\r\n"};
    std::mt19937 random(20261216);
    auto below = [&](qsizetype n) { return n <= 0 ? qsizetype(0) : qsizetype(random() % quint32(n)); };
    int read = 0;
    for (int round = 0; round < 120; ++round) {
        QByteArray bytes = original;
        for (int step = 1 + int(random() % 4); step > 0; --step) {
            switch (random() % 4) {
            case 0:
            case 1:
                bytes.insert(below(bytes.size() + 1), markup[random() % std::size(markup)]);
                break;
            case 2: {
                const qsizetype at = below(bytes.size());
                const QByteArray piece = bytes.mid(at, below(80) + 1);
                if (random() % 2)
                    bytes.remove(at, piece.size());
                else
                    bytes.insert(below(bytes.size() + 1), piece);
                break;
            }
            default:
                bytes.truncate(bytes.size() - below(200));
            }
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString decoded = decoder.decode(bytes); // decoding happens when the result is taken
        if (decoder.hasError())
            continue; // a cut through a character: refused whole, as tested above
        ++read;
        SCOPED_TRACE(round);
        const Parsed whole = parsedAsText(bytes);
        for (const qsizetype pieceBytes : {5, 64, 700}) {
            const Parsed pieces = parsedInPieces(bytes, pieceBytes);
            // A parse that ends early (an end tag at the top level) reads
            // fewer characters than the whole text has: the count is not compared.
            ASSERT_TRUE(pieces.parsed.has_value());
            ASSERT_EQ(pieces.lines, whole.lines) << "pieces of at least " << pieceBytes << " bytes";
            ASSERT_EQ(pieces.log, whole.log) << "pieces of at least " << pieceBytes << " bytes";
        }
    }
    EXPECT_GT(read, 80);
}

// Bytes that are not UTF-8 anywhere, in the first piece or a later one, are
// not read at all; a sequence cut off at the very end is passed over, as Qt's
// decoder passes over it when the bytes are decoded at once.
TEST(DyXMLParserPieces, BytesThatAreNotUTF8AreNotReadAtAll)
{
    const QByteArray start = "<a><b>one</b><b>two</b><b>three</b>";
    struct Case {
        const char* what;
        QByteArray bytes;
        bool parsed;
    };
    const Case cases[] = {
        {"a stray continuation byte in a later piece", start + "<b>\x80</b></a>", false},
        {"an encoded surrogate in a later piece", start + "<b>\xED\xA0\x80</b></a>", false},
        {"an overlong sequence in the first piece", "<a>\xC0\xAF" + start, false},
        {"a sequence cut off by the end", start + "</a>\xE2\x82", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed pieces = parsedInPieces(c.bytes, 4);
        EXPECT_EQ(pieces.parsed.has_value(), c.parsed);
        if (c.parsed) {
            const Parsed whole = parsedAsText(c.bytes);
            EXPECT_EQ(pieces.parsed, whole.parsed);
            EXPECT_EQ(pieces.lines, whole.lines);
        } else
            EXPECT_TRUE(pieces.lines.isEmpty()) << "no callback, not even the start";
    }
}

// Checked while parsing (for a model whose work is dropped when the parse
// fails), bytes that are not UTF-8 end the parse at their piece, in the
// first piece or a later one: what stood before is read as it is otherwise,
// nothing after, and the model is told the parse finished. Bytes that are
// UTF-8, or cut off at the very end, are read as when checked first.
TEST(DyXMLParserPieces, CheckedWhileParsingBytesThatAreNotUTF8EndTheParse)
{
    const QByteArray start = "<a><b>one</b><b>two</b><b>three</b>";
    struct Refused {
        QByteArray before, bad, after;
    };
    const Refused refused[] = {
        {start + "<b>", "\x80", "</b></a>"},
        {start + "<b>", "\xED\xA0\x80", "</b></a>"},
        {start + "<b>", "\xE2\x82x", "</b></a>"},
        {"<a>", "\xC0\xAF", start},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.bad.toHex(' ').toStdString());
        for (const qsizetype pieceBytes : {4, 20, 1000}) {
            const Parsed checkedWhile = parsedInPieces(c.before + c.bad + c.after, pieceBytes, QString(), DyXMLParser::UTF8Check::WhileParsing);
            EXPECT_FALSE(checkedWhile.parsed.has_value()) << pieceBytes;
            const Parsed good = parsedInPieces(c.before + "x" + c.after, pieceBytes);
            ASSERT_FALSE(checkedWhile.lines.isEmpty());
            EXPECT_EQ(checkedWhile.lines.last(), QStringLiteral("finish"));
            const QStringList read = checkedWhile.lines.mid(0, checkedWhile.lines.size() - 1);
            EXPECT_EQ(read, good.lines.mid(0, read.size())) << pieceBytes;
            EXPECT_LT(read.size(), good.lines.size() - 1) << pieceBytes;
        }
    }
    for (const QByteArray& bytes : {start + "</a>\xE2\x82", QByteArray(everyConstruct), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF<a/>")}) {
        SCOPED_TRACE(bytes.left(20).toStdString());
        for (const qsizetype pieceBytes : {4, 64}) {
            const Parsed checkedFirst = parsedInPieces(bytes, pieceBytes);
            const Parsed checkedWhile = parsedInPieces(bytes, pieceBytes, QString(), DyXMLParser::UTF8Check::WhileParsing);
            ASSERT_TRUE(checkedWhile.parsed.has_value());
            EXPECT_EQ(checkedWhile.parsed, checkedFirst.parsed);
            EXPECT_EQ(checkedWhile.lines, checkedFirst.lines);
            EXPECT_EQ(checkedWhile.log, checkedFirst.log);
        }
    }
}

// Every kind of sequence, well-formed or not, wherever it stands among long
// runs of ASCII (which are read many bytes at a time): read, or refused, as
// Qt's decoder reads or refuses the bytes decoded at once.
TEST(DyXMLParserPieces, SequencesAreReadOrRefusedAsTheDecoderReadsThem)
{
    struct Case {
        const char* bytes;
        bool wellFormed;
    };
    const Case cases[] = {
        {"\x7F", true},
        {"\xC2\x80", true},
        {"\xDF\xBF", true},
        {"\xE0\xA0\x80", true},
        {"\xED\x9F\xBF", true}, // U+D7FF, below the surrogates
        {"\xEE\x80\x80", true}, // U+E000, above them
        {"\xEF\xB7\x90", true}, // U+FDD0, a noncharacter
        {"\xEF\xBB\xBF", true}, // a byte-order mark after the start is a character
        {"\xEF\xBF\xBF", true},
        {"\xF0\x90\x80\x80", true},
        {"\xF4\x8F\xBF\xBF", true}, // U+10FFFF
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"\x80", false},
        {"\xBF", false},
        {"\xC0\x80", false},
        {"\xC1\xBF", false},
        {"\xE0\x9F\xBF", false},
        {"\xED\xA0\x80", false},
        {"\xED\xBF\xBF", false},
        {"\xF0\x8F\xBF\xBF", false},
        {"\xF4\x90\x80\x80", false},
        {"\xF5\x80\x80\x80", false},
        {"\xF8\x88\x80\x80\x80", false},
        {"\xFF", false},
        {"\xC3x", false},
        {"\xE2\x82x", false},
        {"\xF0\x9F\x98x", false},
    };
    const QByteArray ascii(70, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(QByteArray(c.bytes).toHex(' ').toStdString());
        for (int shift = 0; shift < 64; ++shift) {
            const QByteArray bytes =
                "<a>" + QByteArray(shift, ' ') + "<b v=\"" + c.bytes + "\">" + ascii + c.bytes + ascii + "</b></a>";
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString decoded = decoder.decode(bytes);
            ASSERT_EQ(decoder.hasError(), !c.wellFormed) << "shift " << shift;
            const Parsed pieces = parsedInPieces(bytes, 16);
            ASSERT_EQ(pieces.parsed.has_value(), c.wellFormed) << "shift " << shift;
            if (c.wellFormed)
                ASSERT_EQ(pieces.lines, parsedAsText(bytes).lines) << "shift " << shift;
        }
    }
}

namespace {
class KeepingModel : public DyXMLModel {
public:
    ObjectRef createTextNode(const QString& text, const ObjectRef&) override
    {
        kept << text;
        return nullptr;
    }
    ObjectRef createElementWithAttributeList(const QString&, DyXMLAttributeList& attributes, bool&, const ObjectRef&) override
    {
        for (const auto& [name, value] : attributes)
            kept << value;
        return nullptr;
    }
    QStringList kept;
};

qsizetype storageCapacity(const QString& text) { return const_cast<QString&>(text).data_ptr().d_ptr()->allocatedCapacity(); }
} // namespace

// What a parse of bytes hands out holds its own characters in small shared
// blocks: no value keeps the document's decoded text, however long it is.
TEST(DyXMLParserPieces, ValuesKeepOnlyTheirOwnCharacters)
{
    QByteArray bytes = "<list>";
    for (int i = 0; i < 20000; ++i)
        bytes += "\n  <item n=\"" + QByteArray::number(i) + "\">caf\xC3\xA9 " + QByteArray::number(i) + "</item>";
    bytes += "\n</list>\n";
    auto model = std::make_shared<KeepingModel>();
    ASSERT_EQ(DyXMLParser().parseXMLData(bytes, model), bytes.size() - 20000); // each é is one character of two bytes
    // Each item's indentation, number and text, and the line end before the list's end.
    ASSERT_EQ(model->kept.size(), 3 * 20000 + 1);
    EXPECT_EQ(model->kept[0], QStringLiteral("\n  "));
    EXPECT_EQ(model->kept[1], QStringLiteral("0"));
    EXPECT_EQ(model->kept[2], QStringLiteral("caf\u00e9 0"));
    EXPECT_EQ(model->kept.last(), QStringLiteral("\n"));
    qsizetype largest = 0;
    for (const QString& value : model->kept)
        largest = std::max(largest, storageCapacity(value));
    EXPECT_LE(largest, 8192) << "of " << bytes.size() << " bytes";

    // A value changed alone; its neighbours in the block stay.
    model->kept[2][0] = u'C';
    EXPECT_EQ(model->kept[2], QStringLiteral("Caf\u00e9 0"));
    EXPECT_EQ(model->kept[1], QStringLiteral("0"));
    EXPECT_EQ(model->kept[3], QStringLiteral("\n  "));
}
