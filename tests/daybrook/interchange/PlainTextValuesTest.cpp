// Alarm descriptions and attachment summaries are plain text: what another
// program wrote reads as it was written, and styled text stored earlier
// reads back as its characters.
#include "InterchangeTestSupport.h"

#include <daybrookLogic/Attachment.h>
#include <daybrookLogic/Reminder.h>

#include <platform/core/Clock.h>

namespace {

// Plain text is at most one run with default attributes. With a single run, the attributes at
// index 0 hold for the whole text; an empty text has no index 0, so it is tested first.
bool hasNoAttributes(const platform::AttributedString& text)
{
    return text.runs().size() <= 1 && (text.isEmpty() || text.attributesAtIndex(0) == platform::TextAttributes());
}

TEST(PlainTextValues, AnotherProgramsDescriptionReadsAsWritten)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    // Characters with a meaning in XML, a line break, an address with "&", and text that only
    // looks like markup or an entity. Each has to come back character for character.
    const QString descriptions[] = {"Call <Bob> & bring 5 > 3", "Two\nlines", "See http://example.com/a?b=1&c=2",
                                    "<b>not bold</b> &amp; not an entity"};
    for (const QString& description : descriptions) {
        SCOPED_TRACE(description.toStdString());
        QString escaped = description;
        // A real line break would end the DESCRIPTION line, so it is written as a backslash and
        // "n". The reader has to turn it back, since the result is compared with the unescaped
        // text.
        escaped.replace("\n", "\\n");
        const QByteArray calendar = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20240301T100000Z\r\n"
                                    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:"
                                    + escaped.toUtf8() + "\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        const BoundItems items = readItems(calendar);
        // The sizes are checked fatally because the next lines index into the lists.
        ASSERT_EQ(items.events.size(), 1u);
        ASSERT_EQ(items.events[0]->reminders().size(), 1u);
        const auto& note = items.events[0]->reminders()[0]->note();
        ASSERT_TRUE(note);
        EXPECT_EQ(note->string(), description);
        EXPECT_TRUE(hasNoAttributes(*note));
    }
}

TEST(PlainTextValues, StyledTextStoredEarlierReadsAsItsCharacters)
{
    // The note and summary hold child elements, as styled text is stored, so this reads the stored
    // form directly without going through the iCalendar reader.
    const auto document = DyXMLDocument::documentWithString(
        DyXMLEditingContext::documentHeader()
        + R"(<events><Appointment uid="a" startTime="2024-03-01 10:00:00 +0100">)"
          R"(<reminders><Reminder action="display" value="15" unit="minutes"><note>Hello <b>world</b><br />again <do label="OK"/></note></Reminder></reminders>)"
          R"(<attachments><Attachment href="http://example.com/"><summary><i>Site</i> map</summary></Attachment></attachments>)"
          R"(</Appointment></events>)");
    ASSERT_TRUE(document);
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(document->elementWithName("events")->firstChild());
    ASSERT_TRUE(record);
    record->valueForKey("uid"); // binds the element to its event
    const auto event = std::dynamic_pointer_cast<Event>(record->userObjectRef());
    ASSERT_TRUE(event);
    ASSERT_EQ(event->reminders().size(), 1u);
    ASSERT_EQ(event->attachments().size(), 1u);
    const auto& note = event->reminders()[0]->note();
    const auto& summary = event->attachments()[0]->summary();
    ASSERT_TRUE(note && summary);
    // The tags vanish, the br element becomes a line break, and the do element adds no characters,
    // so the space before it ends the text.
    EXPECT_EQ(note->string(), "Hello world\nagain ");
    EXPECT_TRUE(hasNoAttributes(*note));
    EXPECT_EQ(summary->string(), "Site map");
    EXPECT_TRUE(hasNoAttributes(*summary));

    // Styled text given later is kept as its characters.
    platform::TextAttributes bold;
    // The bold word gives the text a second run with other attributes, so hasNoAttributes holds
    // below only if the setters drop the styling.
    bold.font = platform::Font(QStringLiteral("DejaVu Sans"), 12, platform::BoldFontMask);
    platform::MutableAttributedString styled;
    styled.append("Leave ", platform::TextAttributes());
    styled.append("now", bold);
    event->reminders()[0]->setNote(styled);
    EXPECT_EQ(event->reminders()[0]->note()->string(), "Leave now");
    EXPECT_TRUE(hasNoAttributes(*event->reminders()[0]->note()));
    event->attachments()[0]->setSummary(styled);
    EXPECT_TRUE(hasNoAttributes(*event->attachments()[0]->summary()));
}

} // namespace
