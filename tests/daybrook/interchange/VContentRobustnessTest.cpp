// Calendar text from outside may be anything: the reader gives a result in
// bounded time, never an exception or a crash, and its records always make
// valid calendar documents.
#include "InterchangeTestSupport.h"

#include <support/TestFiles.h>

#include <platform/core/Log.h>

#include <random>

using StringVContentParsingExtension::vContentWithData;

namespace {

// The directory macro has to be a string literal, as QStringLiteral joins it to the path while
// compiling.
QByteArray fixture(const char* name) { return readTestFile(QStringLiteral(DY_TEST_DATA_DIR "/interchange/") + name); }

class VContentRobustness : public ::testing::Test {
protected:
    // Times without a usable zone are read as local time, so the tests need a fixed one whatever
    // machine they run on.
    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    platform::LogCapture m_log; // keeps the expected complaints out of the output
};

TEST_F(VContentRobustness, CutOffFilesGiveTheItemsBeforeTheCut)
{
    const QByteArray whole = fixture("google-utc.ics");
    const size_t all = vContentWithData(whole, nullptr).size();
    // Without this a fixture that gave no items would let the loop below pass with nothing tested.
    ASSERT_EQ(all, 4u);
    // Steps of 7 bytes put the cuts inside names, values and line ends as well as between lines,
    // beginning with an empty text.
    for (qsizetype cut = 0; cut < whole.size(); cut += 7) {
        const std::vector<VContentRecord> records = vContentWithData(whole.left(cut), nullptr);
        ASSERT_LE(records.size(), all) << cut;
        // Every record must bind to an object, also one whose item was cut off.
        EXPECT_EQ(bindRecords(records).events.size(), records.size()) << cut;
    }
}

TEST_F(VContentRobustness, MalformedLinesAreReportedAndPassedOver)
{
    const QByteArray text = "no colon here\nBEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:u\n;;;\n:only value\n"
                            "ATTENDEE;CN=\"Doe:mailto:x\nSUMMARY;X=\"a;b\":text\nDTSTART;TZID=\"unclosed:20240305T100000\n"
                            "END:VEVENT\nEND:VCALENDAR\n";
    QVariantMap configuration;
    const std::vector<VContentRecord> records = vContentWithData(text, &configuration);
    ASSERT_EQ(records.size(), 1u);
    // The open quote in CN hides nothing, so the first ":" ends the name "Doe" and "mailto:x" is
    // the value. The zone "unclosed" is unknown and the calendar names none, so the time is
    // written as local time, without a zone.
    EXPECT_EQ(records[0].xmlString(),
              R"(<Appointment uid="u" startTime="2024-03-05 10:00:00"><attendees><Attendee name="Doe" href="mailto:x" /></attendees><summary>text</summary></Appointment>)");
    EXPECT_TRUE(configuration.value("message").toString().contains("no colon here"));
    EXPECT_TRUE(m_log.contains("unknown time zone \"unclosed\"")) << m_log.lines().join("\n").toStdString();
}

TEST_F(VContentRobustness, TheReportedTextReadsAsTheFileIsEncoded)
{
    const QString text = QStringLiteral("no colon – Köln\nBEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:u\nEND:VEVENT\nEND:VCALENDAR\n");
    QByteArray utf16("\xFF\xFE");
    // Copied in the machine's own byte order, which agrees with the mark FF FE on a little-endian
    // machine. The length is in bytes, two for each unit.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // The Latin 1 row has a text of its own because that encoding has no "–".
    const struct {
        const char* encoding;
        QByteArray data;
        QString shown;
    } cases[] = {
        {"UTF-8", text.toUtf8(), QStringLiteral("no colon – Köln")},
        {"ISO Latin 1", QByteArray("no colon K\xF6ln\nBEGIN:VCALENDAR\nEND:VCALENDAR\n"), QStringLiteral("no colon Köln")},
        {"UTF-16", utf16, QStringLiteral("no colon – Köln")},
    };
    for (const auto& c : cases) {
        QVariantMap configuration;
        vContentWithData(c.data, &configuration);
        EXPECT_TRUE(configuration.value("message").toString().startsWith(c.shown)) << c.encoding;
    }
}

TEST_F(VContentRobustness, DeepNestingCostsNoStack)
{
    const int depth = 100000;
    // "inside" stands within the skipped X blocks and must not appear. "outside" follows the last
    // END:X and belongs to the event again. The second event opens alarms within alarms and closes
    // none.
    const QByteArray nested = "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:deep\n" + QByteArray("BEGIN:X\n").repeated(depth)
                              + "SUMMARY:inside\n" + QByteArray("END:X\n").repeated(depth) + "SUMMARY:outside\nEND:VEVENT\n"
                              + "BEGIN:VEVENT\nBEGIN:VALARM\n" + QByteArray("BEGIN:VALARM\n").repeated(depth)
                              + "END:VCALENDAR\n";
    const std::vector<VContentRecord> records = vContentWithData(nested, nullptr);
    // The second event counts although neither it nor its alarms have an END.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].xmlString(), R"(<Appointment uid="deep"><summary>outside</summary></Appointment>)");
    // Openings alone give no records, neither of calendars nor of events.
    EXPECT_TRUE(vContentWithData(QByteArray("BEGIN:VCALENDAR\n").repeated(depth), nullptr).empty());
    EXPECT_TRUE(vContentWithData(QByteArray("BEGIN:VEVENT\n").repeated(depth), nullptr).empty());
}

TEST_F(VContentRobustness, HugeLinesAndValues)
{
    const QByteArray plain = "BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:" + QByteArray(10 * 1024 * 1024, 'x') + "\nEND:VEVENT\n";
    const std::vector<VContentRecord> records = vContentWithData(plain, nullptr);
    ASSERT_EQ(records.size(), 1u);
    // The summary is the only child, and "x" needs no escaping, so the length must be exactly that
    // of the value.
    EXPECT_EQ(records[0].children()[0].childrenXMLString().size(), 10 * 1024 * 1024);

    // Many links, backslashes and quoted-printable pairs in one value.
    const QByteArray busy = "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDESCRIPTION:" + QByteArray("http://a.b www. \\\\\\n").repeated(50000)
                            + "\nLOCATION;ENCODING=QUOTED-PRINTABLE:" + QByteArray("=C3=A9=ZZ").repeated(100000)
                            + "\nRRULE:FREQ=DAILY;" + QByteArray("BYDAY=MO;").repeated(100000) + "\nEND:VEVENT\n";
    const BoundItems bound = bindRecords(vContentWithData(busy, nullptr));
    ASSERT_EQ(bound.events.size(), 1u);
    // Each "=C3=A9=ZZ" leaves one "é", as the unreadable pair is dropped: 100000 repeats, 100000
    // characters.
    EXPECT_EQ(bound.events[0]->location().size(), 100000);
}

TEST_F(VContentRobustness, BinaryBytes)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random() & 0xFF);
        // Random bytes hardly ever open an event by themselves. Every second round puts them
        // inside one, so that the reading of items meets them too.
        if (round % 2 == 1)
            bytes.prepend("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n");
        const std::vector<VContentRecord> records = vContentWithData(bytes, nullptr);
        EXPECT_EQ(bindRecords(records).events.size(), records.size());
    }
    // Zero bytes in a value are no text.
    const QByteArray zeros("BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:a\0b\0\nEND:VEVENT\n", 53);
    // The length 53 is 16 + 13 + 13 + 11 bytes for the four lines; without it the text would end
    // at the first zero byte.
    const std::vector<VContentRecord> records = vContentWithData(zeros, nullptr);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].xmlString(), R"(<Appointment><summary>ab</summary></Appointment>)");
}

} // namespace
