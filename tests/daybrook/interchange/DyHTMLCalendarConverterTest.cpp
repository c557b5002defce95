// Items as HTML: the fragment of each item by its options, pages made from
// templates, and texts from outside that stay text on every page.
#include "InterchangeTestSupport.h"

#include <daybrook/interchange/DyHTMLCalendarConverter.h>
#include <daybrook/interchange/DySearchSupport.h>
#include <daybrook/interchange/Event+HTMLSupport.h>

#include <daybrook/model/Event+EventItemExtensions.h>
#include <daybrookLogic/Appointment.h>
#include <daybrookLogic/Note.h>
#include <platform/core/KeyValueCoding.h>
#include <platform/core/RGBColor.h>
#include <platform/core/TextEncoding.h>
#include <platform/core/UserDefaults.h>
#include <support/TestDates.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

using platform::AttributedString;
using platform::CalendarDate;

const QString kTimed = QStringLiteral("2005-03-10 09:00:00");

// Stands in for the summarising service with a predictable result, the leading share of the
// characters, and records the share it was asked for. The member is mutable because the method is
// const; -1 means that it was not asked.
class SummariserDouble : public DySearchSupport {
public:
    bool hasSearchKit() const override { return true; }
    QString summarizeString(const QString& text, float percent) const override
    {
        asked = percent;
        return text.left(qsizetype(text.size() * percent));
    }
    mutable float asked = -1;
};

class DyHTMLCalendarConverterTest : public ::testing::Test {
protected:
    // Both settings belong to the whole process. A double left behind could shorten the notes of a
    // later test, and the template path would name a temporary folder that is gone.
    ~DyHTMLCalendarConverterTest() override
    {
        DySearchSupport::setSharedSearchManager(nullptr);
        platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("TemplatePath"));
    }
};

// What every text of a page reads as, joined; the names of its elements.
struct ParsedPage {
    // Pieces of text are joined without a separator, so words from neighbouring elements can
    // touch. An empty error means that the page was well-formed to its end.
    QString text;
    QStringList elements;
    QString error;
};

// Works on bytes, not on a string, so the encoding the page declares is put to use and a wrong
// declaration shows. Escaped markup such as "&lt;b&gt;" comes back as the text "<b>" and adds no
// element.
ParsedPage parsed(const QByteArray& bytes)
{
    ParsedPage page;
    QXmlStreamReader reader(bytes);
    // atEnd() is also true once an error has occurred, so a broken page ends the loop and keeps
    // the text read up to that point.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters())
            page.text += reader.text();
        else if (reader.isStartElement())
            page.elements << reader.name().toString();
    }
    if (reader.hasError())
        page.error = reader.errorString();
    return page;
}

} // namespace

// Each option picks its pieces; the structure of the fragment is exact.
TEST_F(DyHTMLCalendarConverterTest, FragmentsFollowTheirOptions)
{
    const auto timed = appointmentWithSummary(kTimed, "2005-03-10 10:30:00", "Lunch");
    const auto wholeDay = appointmentWithSummary("2005-03-11 00:00:00", "2005-03-12 00:00:00", "Holiday");
    const auto note = std::make_shared<Note>();
    note->setSummary(AttributedString(QStringLiteral("Idea")));
    // The dates and times come from helpers and not from literals, so the cases check the
    // structure around these texts and not their format.
    const QString timedDate = exportDateText(*timed), timedTime = exportTimeText(*timed), dayDate = exportDateText(*wholeDay);
    // The first marker takes the style, "item" or "list", which is part of the class names; the
    // second takes the summary.
    const QString name = QStringLiteral("\t\t<div class=\"event-%1-name\">\n\t\t  %2\n\t\t</div>\n");
    // Lightening by a third moves each channel a third of the way to 255: red stays 255, while
    // green and blue go from 0 to 85, which is 55 in hexadecimal, hence #ff5555 below.
    const QVariant red = QVariant::fromValue(platform::RGBColor{255, 0, 0, 255});

    struct Case {
        const char* name;
        std::shared_ptr<Event> event;
        // An absent option has its own default: time and summary are shown unless switched off,
        // date and colours only when switched on.
        QVariantMap options;
        QString fragment;
    };
    // A timed item's date ends in "<br />" even when no time follows; a whole day's date does not.
    // The list style adds a wrapper around the name, and that wrapper takes the colour. A divider
    // goes to the container as a solid line when the date is shown, and to the wrapper as a dashed
    // line when it is not. White space counts, since whole strings are compared.
    const std::vector<Case> cases = {
        {"a note: its kind in the date block, never a time line", note, {},
         "<div class=\"event-item-container\">\n\t\t<div class=\"event-item-date\">\n\t\t  "
             + EventItemExtensions::eventTypeDescription(*note) + "\n\t\t</div>\n" + name.arg("item", "Idea") + "</div>\n"},
        {"one whole day without the date: an empty date block", wholeDay, {},
         "<div class=\"event-item-container\">\n\t\t<div class=\"event-item-date\">\n\t\t</div>\n" + name.arg("item", "Holiday")
             + "</div>\n"},
        {"one whole day with the date: the date alone", wholeDay, {{"display-date", true}},
         "<div class=\"event-item-container\">\n\t\t<div class=\"event-item-date\">\n\t\t  " + dayDate + "\n\t\t</div>\n"
             + name.arg("item", "Holiday") + "</div>\n"},
        {"a timed item without a date option: the time line only", timed, {},
         "<div class=\"event-item-container\">\n\t\t<div class=\"event-item-date\">\n\t\t<div class=\"event-item-time\">"
             + timedTime + "</div>\n\t\t</div>\n" + name.arg("item", "Lunch") + "</div>\n"},
        {"a timed item with the date, no time, no summary", timed,
         {{"display-date", true}, {"display-time", false}, {"display-summary", false}},
         "<div class=\"event-item-container\">\n\t\t<div class=\"event-item-date\">\n\t\t  " + timedDate
             + "<br />\n\t\t</div>\n</div>\n"},
        {"a colour only with display-colors", timed, {{"Color", red}, {"display-time", false}},
         "<div class=\"event-item-container\">\n\t\t<div class=\"event-item-date\">\n\t\t</div>\n" + name.arg("item", "Lunch")
             + "</div>\n"},
        {"display-colors without a colour: none", timed, {{"display-colors", true}, {"display-time", false}},
         "<div class=\"event-item-container\">\n\t\t<div class=\"event-item-date\">\n\t\t</div>\n" + name.arg("item", "Lunch")
             + "</div>\n"},
        {"a colour lightened by a third", timed, {{"Color", red}, {"display-colors", true}, {"display-time", false}},
         "<div style=\"background-color: #ff5555\" class=\"event-item-container\">\n\t\t<div class=\"event-item-date\">\n\t\t</div>\n"
             + name.arg("item", "Lunch") + "</div>\n"},
        {"list with divider and date: a solid container, a plain wrapper", timed,
         {{"Style", "list"}, {"display-divider", true}, {"display-date", true}, {"display-time", false}},
         "<div style=\"border-top: 1px solid #ccc\" class=\"event-list-container\">\n\t\t<div class=\"event-list-date\">\n\t\t  "
             + timedDate + "<br />\n\t\t</div>\n<div class=\"event-list-item\">\n" + name.arg("list", "Lunch") + "</div>\n</div>\n"},
        {"list with divider, no date: a dashed wrapper", timed, {{"Style", "list"}, {"display-divider", true}, {"display-time", false}},
         "<div class=\"event-list-container\">\n\t\t<div class=\"event-list-date\">\n\t\t</div>\n"
         "<div style=\"border-top: 1px dashed #ccc\" class=\"event-list-item\">\n"
             + name.arg("list", "Lunch") + "</div>\n</div>\n"},
        {"list with a colour: the wrapper takes it", timed,
         {{"Style", "list"}, {"Color", red}, {"display-colors", true}, {"display-time", false}},
         "<div class=\"event-list-container\">\n\t\t<div class=\"event-list-date\">\n\t\t</div>\n"
         "<div style=\"background-color: #ff5555\" class=\"event-list-item\">\n"
             + name.arg("list", "Lunch") + "</div>\n</div>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventHTMLSupport::HTMLRepresentationWithDictionary(*c.event, c.options), c.fragment);
    }
}

// Location and note show only when asked and when they have text; the
// note is shortened only for a share strictly between 0 and 1.
TEST_F(DyHTMLCalendarConverterTest, LocationAndNoteShowWhenAskedAndSummariesOnlyForAShare)
{
    const auto event = appointmentWithSummary(kTimed, "2005-03-10 10:30:00", "Lunch");
    event->setNote(AttributedString(QStringLiteral("abcdefghij")));
    // With time and summary off, the fragment holds little besides the location or the note that a
    // check asks for.
    const QVariantMap base{{"display-time", false}, {"display-summary", false}};
    // insert() lets the extra options override the base. The event is captured by reference, so a
    // location set later shows in the calls that follow it.
    const auto with = [&](QVariantMap extra) {
        QVariantMap options = base;
        options.insert(extra);
        return EventHTMLSupport::HTMLRepresentationWithDictionary(*event, options);
    };
    EXPECT_FALSE(with({}).contains("event-item-location"));
    // This has to run before the location is set below, as it covers an option that is on with
    // nothing to show.
    EXPECT_FALSE(with({{"display-location", true}}).contains("event-item-location")) << "an empty location";
    event->setLocation(QStringLiteral("Harbour"));
    EXPECT_TRUE(with({{"display-location", true}}).contains("<div class=\"event-item-location\">\n\t\t  Harbour\n\t\t</div>\n"));
    EXPECT_TRUE(with({{"display-note", true}}).contains("<div class=\"event-item-note\">\n\t\t  abcdefghij\n\t\t</div>\n"));

    const auto summariser = std::make_shared<SummariserDouble>();
    // The checks above run without this double, so they show the note as it is when no share is
    // given.
    DySearchSupport::setSharedSearchManager(summariser);
    for (const double share : {0.0, 1.0, -0.5})
        EXPECT_TRUE(with({{"display-note", true}, {"SummarizeValue", share}}).contains("abcdefghij")) << share;
    // Half of the ten letters is five. The line end after "abcde" proves that the text stops
    // there, as the full note would also contain these letters.
    EXPECT_TRUE(with({{"display-note", true}, {"SummarizeValue", 0.5}}).contains("\t\t  abcde\n"));
    EXPECT_FLOAT_EQ(summariser->asked, 0.5f);
}

// The template vocabulary: Title, EventList, anything else removed; blanks
// after "<$" passed over; a broken placeholder ends the filling.
TEST_F(DyHTMLCalendarConverterTest, TemplatesFillTheirPlaceholders)
{
    struct Case {
        const char* name;
        const char* templateText;
        QString page; // null: no page from this template
    };
    // In the first row Title gives "T", EventList gives "X" and the unknown key gives nothing:
    // "ATBXCD". Blanks are passed over only before a key, so "Title " is another, unknown key. A
    // broken placeholder stops the filling and the rest is copied as it stands, good placeholders
    // included. If nothing was filled before that point, there is no page at all, as in the last
    // row.
    const Case cases[] = {
        {"the three kinds of key", "A<$Title$>B<$EventList$>C<$Other$>D", "ATBXCD"},
        {"nothing but the list", "<$EventList$>", "X"},
        {"placeholders side by side", "<$Title$><$EventList$><$Title$>", "TXT"},
        {"blanks and line ends after the opening", "<$ \n\tTitle$>", "T"},
        {"a trailing blank is part of the key", "[<$Title $>]", "[]"},
        {"keys are compared with their case", "[<$title$>]", "[]"},
        {"an unterminated placeholder after a good one", "A<$Title$>B<$EventList", "ATB<$EventList"},
        {"an empty placeholder ends the filling", "A<$Title$>B<$$>C<$EventList$>", "ATB<$$>C<$EventList$>"},
        {"a blank placeholder ends it too", "A<$Title$>B<$  $>C", "ATB<$  $>C"},
        {"no placeholder", "plain page", QString()},
        {"a broken one first", "<$ $>A<$Title$>", QString()},
    };
    // The items' text is passed as an argument of its own and not through the context, which is
    // why only the title stands here.
    const QVariantMap context{{"Title", "T"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DyHTMLCalendarConverter::pageWithTemplate(QString::fromUtf8(c.templateText), "X", context), c.page);
    }
}

// A page without template declares the encoding it is written in; the
// template's own declaration is made to name it.
TEST_F(DyHTMLCalendarConverterTest, PagesDeclareTheirEncoding)
{
    // finishConvertedString() returns a string, not bytes, so the declaration is a promise about
    // the encoding in which the caller will write the page. The caller has to use the same number
    // for both, as the test of outside texts does.
    const DyHTMLCalendarConverter converter;
    EXPECT_EQ(converter.finishConvertedString("X", {}), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\nX");
    // A template that cannot be found gives the same bare page as no template at all, still with
    // the encoding that was asked for.
    EXPECT_EQ(converter.finishConvertedString("X", {{"Template", "NoSuchTemplate"}, {"Encoding", 5}}),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\nX");
    const QString page = converter.finishConvertedString("X", {{"Template", "EventList"}, {"Encoding", 5}});
    EXPECT_TRUE(page.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << page.left(80).toStdString();
}

// A template in the user's folder comes before the program's own; it is
// read as UTF-8 with or without a byte-order mark, or as UTF-16 after one.
TEST_F(DyHTMLCalendarConverterTest, TemplatesOfTheUserAreReadAsUnicode)
{
    QTemporaryDir folder;
    platform::UserDefaults::standard().setObject(folder.path(), QStringLiteral("TemplatePath"));
    // The "ü" tells the encodings apart: it is the two bytes C3 BC in UTF-8 but the single byte FC
    // in Latin-1, which is not valid UTF-8.
    const QString text = QStringLiteral("Müller <$EventList$>");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString read;
    };
    // The encoded form has to start with a byte-order mark, because that is how the reader
    // recognises UTF-16.
    const std::optional<QByteArray> utf16 = platform::TextEncoding::encodingWithNumber(10)->encode(text);
    ASSERT_TRUE(utf16);
    // In the last row the user's file exists but cannot be read as Unicode. The result is then
    // null: the program's own EventList does not step in.
    const Case cases[] = {
        {"UTF-8", text.toUtf8(), text},
        {"UTF-8 after a mark", "\xEF\xBB\xBF" + text.toUtf8(), text},
        {"UTF-16 after a mark", *utf16, text},
        {"Latin-1 is no template", QString("M\u00fcller").toLatin1(), QString()},
    };
    // Each case overwrites the same file and reads it by the same name, so templateNamed() has to
    // go to the disk at every call; a cached template would fail from the second row on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(folder.filePath("EventList.html"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Closing writes out the buffered bytes, so it has to come before the template is read.
        file.close();
        EXPECT_EQ(DyHTMLCalendarConverter::templateNamed("EventList"), c.read);
    }
    // The user's folder holds no PrintWeek, so the search goes on to the program's templates. The
    // name in the next check leads out of the folder and gives no template.
    EXPECT_TRUE(DyHTMLCalendarConverter::templateNamed("PrintWeek").contains("<$EventList$>")) << "the program's own";
    EXPECT_TRUE(DyHTMLCalendarConverter::templateNamed("../EventList").isNull());
}

// Texts from outside (a subscribed calendar, a calendar's name) stay text on
// every page, in UTF-8 and in Latin-1: no element of theirs, no broken page.
TEST_F(DyHTMLCalendarConverterTest, OutsideTextsStayTextOnEveryPage)
{
    // The euro sign does not exist in Latin-1, so it has to reach that page as a character
    // reference, while the accented letters fit both encodings. The doubled backslash leaves the
    // calendar's own escape for a line break, which gives the note two lines. A hexadecimal escape
    // in C++ takes in every hexadecimal digit after it, so a literal must be split where a letter
    // from a to f would follow one.
    const QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                                "BEGIN:VEVENT\r\nUID:outside-1\r\nDTSTART:20050310T090000Z\r\nDTEND:20050310T103000Z\r\n"
                                "SUMMARY:<script>alert(1)</script> & \"Z\xC3\xBCrich\" caf\xC3\xA9 \xE2\x82\xAC\r\n"
                                "LOCATION:<b onclick=\"x()\">Caf\xC3\xA9</b> & 'Bar' <script>steal()</script>\r\n"
                                "DESCRIPTION:Notes <script>evil()</script> & \"quoted\"\\nsecond l\xC3\xAFne\r\n"
                                "END:VEVENT\r\nEND:VCALENDAR\r\n";
    const BoundItems items = readItems(calendar);
    ASSERT_EQ(items.events.size(), 1u);
    const Event& event = *items.events.front();
    // The title reaches the page through the context and not through the items, a separate way in
    // for outside text.
    const QString title = QString::fromUtf8("<script>x</script> F\xC3\xAAte & \"Co\"");
    const DyHTMLCalendarConverter converter;
    for (const char* templateName : {"EventList", "PrintDay", "PrintWeek", "PrintMonth", "PrintYear", "PrintList"})
        for (const int encoding : {4, 5}) {
            SCOPED_TRACE(std::string(templateName) + (encoding == 4 ? " in UTF-8" : " in Latin-1"));
            // Location and note are off by default, so without these options their texts would be
            // missing and the check at the end would fail.
            const QVariantMap context{{"Template", templateName}, {"Title", title},       {"Encoding", encoding},
                                      {"Style", "list"},          {"display-note", true}, {"display-location", true}};
            // The way to a page has three stages: fragments as bytes in the page's encoding, the
            // same decoded and set into the template, and the finished page encoded again. One
            // encoding has to serve all three.
            const std::optional<QByteArray> fragments = converter.dataForDocuments(items.documents, "HTML", context);
            ASSERT_TRUE(fragments);
            const platform::TextEncoding pageEncoding = *platform::TextEncoding::encodingWithNumber(encoding);
            const QString page = converter.finishConvertedString(*pageEncoding.decode(*fragments), context);
            const std::optional<QByteArray> bytes = pageEncoding.encode(page);
            // Encoding fails if a single character has no form, so this shows that the euro sign
            // was already replaced by a reference.
            ASSERT_TRUE(bytes) << "every character has a form in the page's encoding";
            const ParsedPage read = parsed(*bytes);
            EXPECT_EQ(read.error, QString());
            // This covers the templates as well: one that used a "script" or "b" element of its
            // own would fail here.
            EXPECT_FALSE(read.elements.contains("script")) << read.elements.join(' ').toStdString();
            EXPECT_FALSE(read.elements.contains("b"));
            // The first line of the note and the rest are looked for separately, because the page
            // may put an element between them, and the joined text would then lack the line break.
            for (const QString& shown : {title, event.summary()->string(), event.location(), event.note()->string().section('\n', 0, 0),
                                         event.note()->string().section('\n', 1)})
                EXPECT_TRUE(read.text.contains(shown)) << shown.toStdString();
        }
}

// Links in rich text keep only addresses a page may follow.
TEST_F(DyHTMLCalendarConverterTest, LinksKeepOnlyWebMailAndFileAddresses)
{
    struct Case {
        const char* link;
        bool kept;
    };
    // The scheme decides: https, http, mailto and file stay, anything else is dropped, the
    // program's own scheme included.
    const Case cases[] = {{"https://example.org/a?b=1", true}, {"http://example.org", true}, {"mailto:a@example.org", true},
                          {"file:///home/a/b.txt", true},      {"javascript:alert(1)", false}, {"data:text/html,<script>", false},
                          {"daybrook://x", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        platform::TextAttributes attributes;
        attributes.link = QUrl(QString::fromLatin1(c.link));
        const QString html = EventHTMLSupport::htmlString(AttributedString("here", attributes));
        // Refusing a link removes only the anchor around the text. The words it stood on have to
        // remain in either case.
        EXPECT_EQ(html.contains("<a href="), c.kept) << html.toStdString();
        EXPECT_TRUE(html.contains("here"));
    }
}
