#include "DOMTestSupport.h"

#include "DyDOMModel/DyXMLElement.h"
#include "platform/core/Log.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {
// A calendar longer than the pieces the bytes are decoded in, with characters
// of two to four bytes throughout.
QByteArray longCalendar()
{
    QByteArray bytes = kDaybrookHeader.toUtf8() + "<events>\n";
    for (int i = 0; i < 3000; ++i)
        bytes += "    <Appointment uid=\"" + QByteArray::number(i) + "\" status=\"\xC3\xA9\">\n\t<location>Caf\xC3\xA9 \xE2\x82\xAC "
            + QByteArray::number(i) + " \xF0\x9F\x98\x80 &lt;&amp;</location>\n    </Appointment>\n";
    return bytes + "</events>\n";
}
} // namespace

// Read from bytes a piece at a time, a document is the one its decoded text
// gives, and writes the same bytes.
TEST(DyXMLDocumentFromBytes, AsTheDecodedTextGivesIt)
{
    const QByteArray bytes = longCalendar();
    ASSERT_GT(bytes.size(), 4 * 64 * 1024);
    platform::LogCapture bytesLog;
    const auto fromBytes = DyXMLDocument::documentWithData(bytes);
    ASSERT_TRUE(fromBytes);
    const QStringList bytesLines = bytesLog.lines();
    platform::LogCapture textLog;
    const auto fromText = DyXMLDocument::documentWithString(QStringDecoder(QStringDecoder::Utf8).decode(bytes));
    EXPECT_EQ(bytesLines, textLog.lines());
    EXPECT_EQ(fromBytes->description(), fromText->description());
    EXPECT_TRUE(fromBytes->description().contains(QStringLiteral("Caf\u00e9 \u20ac 2999 \U0001F600 &lt;&amp;")));

    const auto events = fromBytes->elementWithName(QStringLiteral("events"));
    ASSERT_TRUE(events);
    EXPECT_EQ(events->numberOfChildren(), 3000);
}

// Bytes that are not UTF-8 far into the document are refused as a whole,
// as they are at its start: one log line and no document.
TEST(DyXMLDocumentFromBytes, BytesThatAreNotUTF8LateInTheDocumentAreRefused)
{
    QByteArray bytes = longCalendar();
    bytes.insert(bytes.size() - 20, "\xFF");
    platform::LogCapture log;
    EXPECT_EQ(DyXMLDocument::documentWithData(bytes), nullptr);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("documentWithData: %1 bytes are not valid UTF-8; no document made").arg(bytes.size())});
}

// Every document of the test data reads the same from its bytes as from its
// decoded text: the same log lines, the same tree written back.
TEST(DyXMLDocumentFromBytes, EveryDataDocumentReadsAsItsText)
{
    const int read = forEachDataDocument([](const QString& path, const QByteArray& bytes) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_FALSE(bytes.isEmpty());
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(bytes);
        platform::LogCapture bytesLog;
        const auto fromBytes = DyXMLDocument::documentWithData(bytes);
        const QStringList bytesLines = bytesLog.lines();
        if (decoder.hasError()) {
            EXPECT_EQ(fromBytes, nullptr);
            return;
        }
        ASSERT_TRUE(fromBytes);
        platform::LogCapture textLog;
        const auto fromText = DyXMLDocument::documentWithString(text);
        EXPECT_EQ(bytesLines, textLog.lines());
        EXPECT_EQ(fromBytes->description(), fromText->description());
    });
    EXPECT_GE(read, 20);
}

// A stray "<" in an item's text (a calendar another program wrote without
// escaping it) keeps the text and every item after it: read from bytes or
// from text, the calendar holds its three items, and written and read again
// it holds them still, the "<"s escaped.
TEST(DyXMLDocumentFromBytes, AStrayLessThanSignKeepsEveryItem)
{
    const QByteArray bytes = kDaybrookHeader.toUtf8()
                             + "<events><Appointment uid=\"a\"><summary>x<<y </summary></Appointment>"
                               "<Appointment uid=\"b\"/><Appointment uid=\"c\"/></events>";
    platform::LogCapture log;
    const auto fromBytes = DyXMLDocument::documentWithData(bytes);
    ASSERT_TRUE(fromBytes);
    const auto fromText = DyXMLDocument::documentWithString(QString::fromUtf8(bytes));
    const QString written = fromBytes->description();
    EXPECT_EQ(written, fromText->description());
    EXPECT_TRUE(written.contains(QStringLiteral("<summary>x&lt;&lt;y </summary>"))) << written.toStdString();
    const auto reread = DyXMLDocument::documentWithString(written);
    for (const auto& document : {fromBytes, reread}) {
        const auto events = document->elementWithName(QStringLiteral("events"));
        ASSERT_TRUE(events);
        QStringList uids;
        for (const DyXMLNodeRef& item : events->childNodes())
            uids.append(item->name() + u' ' + dyXMLAttributeText(item->attributeForName(QStringLiteral("uid")).value_or(QString())));
        EXPECT_EQ(uids, QStringList({QStringLiteral("Appointment a"), QStringLiteral("Appointment b"), QStringLiteral("Appointment c")}));
    }
    EXPECT_EQ(reread->description(), written);
}
