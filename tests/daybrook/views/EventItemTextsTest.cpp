/*
 * Checks the texts an EventItem builds from its event: the bar description, the time column, the
 * shortened strings and the attachment line, along with the sizes and links that follow from them.
 * Font size and strike-through come from the user defaults and the time format from the current
 * locale, so the tests set these first and build the item afterwards. Built texts are kept by the
 * item, and measured sizes are shared by all items. A changed setting therefore needs a new item
 * or clearCache, and a changed locale needs resetSizes.
 */
#include "ItemFixture.h"

#include "daybrook/views/AttachmentCell.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "platform/ui/URLOpener.h"

using platform::AttributedString;
using platform::Rect;
using platform::Size;

namespace {

class EventItemTextsTest : public ItemFixture {
protected:
    // The defaults are shared by the whole process, so a font size of 14 left behind would change
    // the texts of later tests. The destructor also runs after a test that stopped at a failed
    // assertion. A key newly set through setDefault has to be added to this list.
    ~EventItemTextsTest() override
    {
        for (const char* key : {"StrikeThroughStyle", "CurrentFontSize", "DefaultFontSize"})
            platform::UserDefaults::standard().removeVolatileObjectForKey(QString::fromLatin1(key));
    }

    static void setDefault(const char* key, const QVariant& value)
    {
        // The value comes before the key here, the reverse of this helper's own parameters.
        platform::UserDefaults::standard().setVolatileObject(value, QString::fromLatin1(key));
    }

    // Whether every character of the text is struck through.
    static bool struck(const AttributedString& text)
    {
        for (const auto& run : text.runs())
            if (run.attributes.strikethroughStyle != platform::UnderlineStyleSingle)
                return false;
        // An empty text has no run that could fail the loop, so without this check it would count
        // as struck through.
        return !text.isEmpty();
    }
};

TEST_F(EventItemTextsTest, TheBarDescriptionIsTheSummaryWithLocationAndNotes)
{
    // The last field speaks of the summary part only; the location and notes behind it are not
    // checked for the line.
    struct Case {
        const char* summary;
        bool location;
        bool notes;
        bool strikeDefault;
        const char* text;
        bool struck;
    };
    const Case cases[] = {
        {"Team meeting", false, false, true, "Team meeting", false},
        {"Team meeting", true, false, true, "Team meeting\nRoom 4", false},
        {"Team meeting", true, true, true, "Team meeting\nRoom 4\nAgenda in the wiki", false},
        {"Team meeting", false, true, true, "Team meeting\nAgenda in the wiki", false},
        // No location, no note: no line break.
        {"Design review", true, true, true, "Design review", false},
        // Completed and cancelled items are struck through while the setting is on.
        {"Send the report", false, false, true, "Send the report", true},
        {"Send the report", false, false, false, "Send the report", false},
        {"Dentist", true, false, true, "Dentist\nHauptstra\u00dfe 5", true},
        {"Buy tickets", false, false, true, "Buy tickets", false},
    };
    for (const Case& c : cases) {
        // Set before the item builds its text, because the text is kept from then on.
        setDefault("StrikeThroughStyle", c.strikeDefault);
        const auto item = itemNamed(QString::fromUtf8(c.summary));
        item->setDisplayLocation(c.location);
        item->setDisplayNotes(c.notes);
        const AttributedString text = item->barDescriptionString();
        EXPECT_EQ(text.string(), QString::fromUtf8(c.text)) << c.summary << " " << c.location << c.notes;
        // Cuts the summary off the front of the text. strlen counts bytes, which equals the number
        // of characters only because the summaries in this table are plain ASCII.
        const AttributedString summary = text.attributedSubstring({0, qsizetype(strlen(c.summary))});
        EXPECT_EQ(struck(summary), c.struck) << c.summary << " " << c.strikeDefault;
        // The first character after the line break belongs to the location: in "Team meeting\nRoom
        // 4" the break is at 12 and the R at 13. The design review has no location and so no
        // break, and is passed over.
        if (c.location && text.string().contains(u'\n'))
            EXPECT_EQ(text.attributesAtIndex(text.string().indexOf(u'\n') + 1).font, item->defaultFontAttributes().font)
                << "the location in the item's font";
    }

    // Kept until the caches are cleared.
    setDefault("StrikeThroughStyle", true);
    const auto item = itemNamed(QStringLiteral("Team meeting"));
    EXPECT_EQ(item->barDescriptionString().string(), QStringLiteral("Team meeting"));
    // Switching the location on does not drop the kept text by itself, so the next call still
    // answers the summary alone.
    item->setDisplayLocation(true);
    EXPECT_EQ(item->barDescriptionString().string(), QStringLiteral("Team meeting"));
    item->clearCache();
    EXPECT_EQ(item->barDescriptionString().string(), QStringLiteral("Team meeting\nRoom 4"));
}

TEST_F(EventItemTextsTest, TheCurrentFontSizeResizesTheText)
{
    // Makes a new item on every call, since a kept text would hide the changed default. The font
    // is read at the last character, which belongs to the location.
    const auto sizeOf = [&] {
        const auto item = itemNamed(QStringLiteral("Team meeting"));
        item->setDisplayLocation(true);
        const AttributedString text = item->barDescriptionString();
        const auto font = text.attributesAtIndex(text.length() - 1).font;
        // A missing font gives 0, which fails the comparison instead of reading through a null
        // pointer.
        return font ? font->pointSize() : 0.0f;
    };
    EXPECT_EQ(sizeOf(), 12);
    setDefault("CurrentFontSize", 0);
    EXPECT_EQ(sizeOf(), 12) << "0 means the default";
    // With both sizes at 12 there is nothing to scale. The 14 set afterwards is then measured
    // against this default.
    setDefault("DefaultFontSize", 12);
    setDefault("CurrentFontSize", 12);
    EXPECT_EQ(sizeOf(), 12) << "the default size changes nothing";
    setDefault("CurrentFontSize", 14);
    EXPECT_EQ(sizeOf(), 14);
}

TEST_F(EventItemTextsTest, ShortStrings)
{
    // One hundred characters is the longest text that is returned unchanged.
    const QString hundred(100, u'x');
    EXPECT_EQ(EventItem::shortString(hundred), hundred);
    // At 101 characters the first 49 and the last 50 are kept. The b in the middle and the first c
    // make up the two that are left out.
    const QString long101 = QString(49, u'a') + u'b' + QString(51, u'c');
    EXPECT_EQ(EventItem::shortString(long101), QString(49, u'a') + QStringLiteral(" ... ") + QString(50, u'c'));
    // With blanks in both halves: cut at the last blank of the head and the first of the tail.
    const QString words = QStringLiteral("one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen");
    ASSERT_GT(words.size(), 100);
    // Here the head ends in "nine ten " and the tail begins with "twelve thirteen". Cutting at the
    // blanks leaves "ten" before the dots and " thirteen" after them, so eleven and twelve are
    // lost. The tail keeps its leading blank, the head does not.
    const QString head = words.left(49);
    const QString tail = words.right(50);
    EXPECT_EQ(EventItem::shortString(words),
              head.left(head.lastIndexOf(u' ')) + QStringLiteral("\n...\n") + tail.mid(tail.indexOf(u' ')));
    EXPECT_EQ(EventItem::shortString(QString()), QString());
}

TEST_F(EventItemTextsTest, ANewSummaryIsStoredUnlessEmptyOrTheSame)
{
    const auto item = itemNamed(QStringLiteral("Team meeting"));
    // Building the text now puts it into the item's cache, which the last check depends on.
    const AttributedString before = item->barDescriptionString();
    item->setNeedsLayout(false);
    // Neither an empty summary nor the one already stored may mark the layout stale.
    item->setSummaryString(AttributedString());
    item->setSummaryString(*item->event()->summary());
    EXPECT_FALSE(item->needsLayout());
    item->setSummaryString(AttributedString(QStringLiteral("Team lunch")));
    EXPECT_EQ(item->event()->summary()->string(), QStringLiteral("Team lunch"));
    EXPECT_TRUE(item->needsLayout());
    EXPECT_EQ(item->barDescriptionString(), before) << "the drawn text stays until the caches are cleared";
}

// The time column's text, shortened to its width: date, comma and start
// time for ordinary items, the date alone for items of a day or longer.
TEST_F(EventItemTextsTest, TheTimeTextFallsBackToWhatFits)
{
    // A null text stands for an empty answer, expected when neither time nor date is shown.
    struct Case {
        const char* summary;
        bool time;
        bool date;
        bool twelveHours;
        const char* text;
    };
    // "Today" is the day of the team meeting, 10 March 2005 in the test data, which makes the
    // holiday's "Tomorrow" the 11th. With 12 hours the AM is written once, behind the end of the
    // range.
    const Case cases[] = {
        {"Team meeting", false, false, false, nullptr},
        {"Team meeting", true, false, false, "09:00 - 10:00"},
        {"Team meeting", true, false, true, "9:00 - 10:00 AM"},
        {"Team meeting", false, true, false, "Today"},
        // The column of date items is 86 wide (106 with 12 hours): the whole
        // "Today, 09:00 - 10:00" (110) is not.
        {"Team meeting", true, true, false, "Today, 09:00"},
        {"Team meeting", true, true, true, "Today, 9:00 AM"},
        {"Lunch with Carla", true, true, false, "Today, 12:00"},
        // Items of a day or longer keep the date alone.
        {"Holiday", true, true, false, "Tomorrow"},
        {"Conference", true, true, false, "Mar 14"},
        {"Call the bank", true, false, false, "at 16:00"},
    };
    for (const Case& c : cases) {
        // Starts from the plain English locale each time, so the 12-hour format of one case does
        // not reach the next.
        platform::LocaleInfo locale = platform::LocaleInfo::english();
        if (c.twelveHours) {
            locale.timeFormat = QStringLiteral("%1I:%M:%S %p");
            locale.amPmDesignations = {QStringLiteral("AM"), QStringLiteral("PM")};
        }
        platform::LocaleInfo::setCurrent(locale);
        // Both resets have to follow the new locale and precede the item. Otherwise formats and
        // column widths found for the previous case would be used again.
        UserDefaultTimeUtilities::resetCaches();
        EventItem::resetSizes();
        const auto item = itemNamed(QString::fromLatin1(c.summary));
        item->setFrame(Rect(0, 0, 300, 60));
        item->setPadding(Rect(1, 1, 1, 1));
        item->setDisplayTime(c.time);
        item->setDisplayDate(c.date);
        EXPECT_EQ(item->timeDescriptionString(), c.text ? QString::fromUtf8(c.text) : QString())
            << c.summary << " time " << c.time << " date " << c.date << " 12 hours " << c.twelveHours;
    }
    // Drops the widths measured for the last case, which would otherwise stay for items of later
    // tests.
    EventItem::resetSizes();
}

// An item read from a calendar of another zone shows its times on the
// user's clock: 08:00 UTC is 09:00 in Berlin.
TEST_F(EventItemTextsTest, TimesOfAnotherZoneAreOnTheUsersClock)
{
    platform::LocaleInfo::setCurrent(platform::LocaleInfo::english());
    UserDefaultTimeUtilities::resetCaches();
    EventItem::resetSizes();
    const auto event = eventNamed(QStringLiteral("Team meeting"));
    // The zone is part of the text that is read. The end, 09:30 UTC, moves by the same hour as the
    // start and is shown as 10:30.
    event->setStartTime(*CalendarDate::fromDocumentText(QStringLiteral("2005-03-10 08:00:00 UTC")));
    event->setEndTime(*CalendarDate::fromDocumentText(QStringLiteral("2005-03-10 09:30:00 UTC")));
    const auto item = itemFor(event);
    item->setFrame(Rect(0, 0, 300, 60));
    item->setPadding(Rect(1, 1, 1, 1));
    item->setDisplayTime(true);
    EXPECT_EQ(item->timeDescriptionString(), QStringLiteral("09:00 - 10:30"));
    EventItem::resetSizes();
}

// Each person or link takes one attachment character followed by its label and a blank. The
// character carries the cell, and the text behind it carries the label's font and offset.
TEST_F(EventItemTextsTest, TheAttachmentLineHoldsACellAndALabelForEachPersonAndLink)
{
    const auto item = itemNamed(QStringLiteral("Team meeting"));
    const std::optional<AttributedString> line = item->attachmentString();
    ASSERT_TRUE(line);
    const QString icon(QChar(AttributedString::AttachmentCharacter));
    EXPECT_EQ(line->string(), icon + QStringLiteral("Anna ") + icon + QStringLiteral("Ben ") + icon + QStringLiteral("Agenda "))
        << "attendees first, then attachments";
    // The elements in the order the line is expected to show them, so the loop can walk both side
    // by side.
    const auto& event = *item->event();
    const std::vector<std::shared_ptr<platform::Object>> elements{event.attendees()[0], event.attendees()[1],
                                                                  event.attachments()[0]};
    qsizetype at = 0;
    for (const auto& element : elements) {
        const platform::TextAttributes attributes = line->attributesAtIndex(at);
        ASSERT_TRUE(attributes.attachment) << at;
        const auto cell = std::dynamic_pointer_cast<AttachmentCell>(attributes.attachment->attachmentCell());
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->urlAttachment(), element);
        EXPECT_EQ(cell->delegate(), item) << "the item answers the link to open";
        EXPECT_EQ(cell->textSize(), Size(12, 12)) << "one line of the display font";
        EXPECT_EQ(cell->cellSize(), Size(16, 16));
        const platform::TextAttributes label = line->attributesAtIndex(at + 1);
        EXPECT_EQ(label.baselineOffset, 2.0);
        EXPECT_EQ(label.font, item->summaryAttributes().font);
        // Moves on to the next icon. "Anna " takes five characters after the icon at 0, so the
        // second icon is at 6, and with "Ben " the third is at 11.
        at = line->string().indexOf(icon, at + 1);
    }
    // Kept; an item without links has no line.
    EXPECT_EQ(item->attachmentString(), line);
    EXPECT_FALSE(itemNamed(QStringLiteral("Design review"))->attachmentString());
}

TEST_F(EventItemTextsTest, OpeningAllLinksSendsOneMailToEveryoneAndOpensTheRest)
{
    std::vector<QUrl> opened;
    // The handler records the links instead of opening them and answers true, as if each had been
    // opened.
    const auto previous = platform::URLOpener::setHandler([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const auto item = itemNamed(QStringLiteral("Team meeting"));
    item->openAllAttachments();
    // Three links give two calls, because the two mail addresses are joined into one message,
    // which comes after the other links.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://example.org/agenda")));
    EXPECT_EQ(opened[1].toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:anna@example.org,%20ben@example.org?subject=Team%20meeting"));

    // The subject is the first phrase, escaped so that it stays one value.
    struct Case {
        const char* summary;
        const char* subject;
    };
    // A colon or a full stop ends the phrase, so "One. Two" leaves "One". A question mark, an
    // ampersand or an equals sign inside the phrase is escaped, because in a link these would
    // start or divide the query.
    for (const Case& c : {Case{"Lunch: with Carla", "Lunch"}, Case{"?Really", "%3FReally"},
                          Case{"Pay & go=now", "Pay%20%26%20go%3Dnow"}, Case{"One. Two", "One"}}) {
        // The handler only appends, so the list is emptied before each summary to keep the count
        // at two.
        opened.clear();
        item->event()->setSummary(AttributedString(QString::fromUtf8(c.summary)));
        item->openAllAttachments();
        ASSERT_EQ(opened.size(), 2u) << c.summary;
        EXPECT_EQ(opened[1].toString(QUrl::FullyEncoded),
                  QStringLiteral("mailto:anna@example.org,%20ben@example.org?subject=") + QString::fromUtf8(c.subject))
            << c.summary;
    }

    // Without e-mail links no mail; without links nothing.
    opened.clear();
    item->event()->setAttendees({});
    item->openAllAttachments();
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("http://example.org/agenda"))});
    opened.clear();
    itemNamed(QStringLiteral("Design review"))->openAllAttachments();
    EXPECT_TRUE(opened.empty());
    // The handler refers to the local list, which ends with this test, so the previous one is put
    // back.
    platform::URLOpener::setHandler(previous);
}

// The whole text is measured for the width left between the paddings, 150 - 1 - 1 = 148, and 20
// points are added to the height when attachments are shown.
TEST_F(EventItemTextsTest, TheWholeTextNeedsTwentyPointsMoreWithLinks)
{
    const auto item = itemNamed(QStringLiteral("Team meeting"));
    item->setFrame(Rect(0, 100, 150, 20));
    item->setPadding(Rect(1, 1, 1, 1));
    item->setDisplayLocation(true);
    item->setDisplayNotes(true);
    // Switched off first, so that the second measurement differs from the first by the attachment
    // line alone.
    item->setDisplayAttachments(false);
    const Size without = item->maxSize();
    item->setDisplayAttachments(true);
    const Size with = item->maxSize();
    EXPECT_EQ(with.width, 148);
    EXPECT_EQ(with.height, without.height + 20);
    EXPECT_GT(without.height, 3 * 12) << "three lines of text";
    // It does not depend on the layout kept, and leaves it alone.
    item->setNeedsLayout(false);
    EXPECT_EQ(item->maxSize(), with);
    // The rectangle is still zero, so measuring did not run a layout on the item.
    EXPECT_EQ(item->summaryRect(), Rect());

    // Never below the minimum: here one line with 10 points of margin above and below.
    const auto small = itemNamed(QStringLiteral("Design review"));
    small->setFrame(Rect(0, 0, 300, 100));
    // One line of 12 between the two margins gives 10 + 12 + 10 = 32. The image, 16 high and
    // starting at 10, needs only 26, so the minimum decides.
    small->setMargin(Rect(0, 10, 0, 10));
    EXPECT_EQ(small->minSize().height, 32);
    EXPECT_EQ(small->maxSize().height, 32) << "the image (16) ends at 26";
}

} // namespace
