// Copied items as other programs take them: a tab-separated list, the same
// list as RTF, and an HTML page.
#include "InterchangeTestSupport.h"

#include <daybrook/interchange/EventListExporter.h>

#include <DyDOMModel/DyXMLDocument.h>
#include <DyXMLControl/DyXMLGenericRecord.h>
#include <daybrook/model/CopyPasteSupport.h>
#include <daybrook/model/Event+EventItemExtensions.h>
#include <daybrookLogic/Appointment.h>
#include <daybrookLogic/Note.h>
#include <platform/core/RTFText.h>
#include <support/QtPrinters.h>
#include <support/TestDates.h>

#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using platform::AttributedString;
// The items as a copy puts them on the pasteboard, read back.
std::shared_ptr<DyXMLDocument> copied(const std::vector<std::shared_ptr<Event>>& events)
{
    std::vector<std::shared_ptr<DyXMLGenericRecord>> records;
    for (const auto& event : events)
        records.push_back(DyXMLGenericRecord::recordWithUserObject(event));
    return DyXMLDocument::documentWithData(CopyPasteSupport::calendarDocumentDataForEvents(events));
}

} // namespace

// One line per item: date, time (a span in two columns), summary, location,
// note, each column ended by a tab; tabs and line breaks inside a text
// become blanks, so the columns stay in place.
TEST(EventListExporterTest, EachItemIsOneLineOfColumns)
{
    const auto timed = appointmentWithSummary("2005-03-10 09:00:00", "2005-03-10 10:30:00", "Lunch");
    timed->setLocation("Harbour");
    timed->setNote(AttributedString("first\tsecond\nthird\r\nfourth\u2028fifth"));
    const auto wholeDay = appointmentWithSummary("2005-03-11 00:00:00", "2005-03-12 00:00:00", "Holiday\twith a tab");
    const auto emptyNote = appointmentWithSummary("2005-03-10 09:00:00", "2005-03-10 10:30:00", "Lunch");
    emptyNote->setNote(AttributedString(""));
    const auto noNote = appointmentWithSummary("2005-03-10 09:00:00", "2005-03-10 10:30:00", "Lunch");
    const auto note = std::make_shared<Note>();
    note->setSummary(AttributedString("Idea"));
    ASSERT_TRUE(exportTimeText(*timed).contains(" - "));
    ASSERT_FALSE(exportTimeText(*wholeDay).contains(" - "));
    const QString span = exportTimeText(*timed).replace(" - ", "\t");

    struct Case {
        const char* name;
        std::shared_ptr<Event> event;
        QVariantMap options;
        QString line;
    };
    const std::vector<Case> cases = {
        {"a timed item: its span fills two columns; the note one line", timed, {},
         exportDateText(*timed) + "\t" + span + "\tLunch\tHarbour\tfirst second third fourth fifth\t\n"},
        {"one whole day: a single time column", wholeDay, {},
         exportDateText(*wholeDay) + "\t" + exportTimeText(*wholeDay) + "\tHoliday with a tab\t\t\t\n"},
        {"an empty note", emptyNote, {}, exportDateText(*timed) + "\t" + span + "\tLunch\t\t\t\n"},
        {"no note, exactly alike", noNote, {}, exportDateText(*timed) + "\t" + span + "\tLunch\t\t\t\n"},
        {"a note item: two empty columns first", note, {}, "\t\tIdea\t\t\t\n"},
        {"without the location column", timed, {{"Location", false}},
         exportDateText(*timed) + "\t" + span + "\tLunch\tfirst second third fourth fifth\t\n"},
        {"without the note column", timed, {{"Note", false}}, exportDateText(*timed) + "\t" + span + "\tLunch\tHarbour\t\n"},
        {"without both", timed, {{"Location", false}, {"Note", false}}, exportDateText(*timed) + "\t" + span + "\tLunch\t\n"},
    };
    EventListExporter exporter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventListExporter::textLine(*c.event, c.options), c.line);
        const auto document = copied({c.event});
        ASSERT_TRUE(document);
        EXPECT_EQ(exporter.convertDocument(*document, "NSStringPboardType", c.options), c.line) << "through a copy";
    }
}

// The three types of the same copy: the lines, an RTF document that reads
// back as those lines, and a page showing the items; others give nothing.
TEST(EventListExporterTest, TextRTFAndHTMLOfOneCopy)
{
    const auto first = appointmentWithSummary("2005-03-10 09:00:00", "2005-03-10 10:30:00", "Caf\u00e9 {brace} \\ <b>");
    const auto second = appointmentWithSummary("2005-03-10 12:00:00", "2005-03-10 13:00:00", "Second \u20ac");
    const auto document = copied({first, second});
    ASSERT_TRUE(document);
    EventListExporter exporter;
    const QString text = exporter.convertDocument(*document, "NSStringPboardType");
    EXPECT_EQ(text, EventListExporter::textLine(*first, {}) + EventListExporter::textLine(*second, {}));

    const QString rtf = exporter.convertDocument(*document, "NSRTFPboardType");
    EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.toStdString();
    // A reader leaves out the document's last line break.
    EXPECT_EQ(RTFText::stringWithRTF(rtf.toLatin1()), std::optional<QString>(text.chopped(1)));

    const QString html = exporter.convertDocument(*document, "NSHTMLPboardType");
    QXmlStreamReader reader(html);
    QString shown;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::Characters)
            shown += reader.text();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_TRUE(shown.contains(first->summary()->string()));
    EXPECT_TRUE(shown.contains(second->summary()->string()));

    EXPECT_TRUE(exporter.convertDocument(*document, "DyXMLPasteboard").isNull());
    const auto empty = copied({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(exporter.convertDocument(*empty, "NSStringPboardType"), "");
    EXPECT_TRUE(exporter.convertDocument(*empty, "NSHTMLPboardType").contains("<body>"));
}
