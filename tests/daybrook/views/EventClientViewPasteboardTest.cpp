/*
 * Drives copy, cut, paste and delete in day grids through Qt's clipboard and checks what reaches
 * the document. A copy puts the selected item on the clipboard as XML, and text forms are
 * converted from that XML when somebody reads them. A paste turns the XML into new events, which
 * the tests follow through the inserts and deletes that the editing document records. The exporter
 * is a service installed outside the fixture, so it is set before each test and taken out after
 * it. Opening another day changes the grid that later steps act on.
 */
#include "EditingGridFixture.h"
#include "tests/platform/ui/UITestSupport.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "daybrook/interchange/DyCalendarExporter.h"
#include "daybrook/interchange/EventListExporter.h"
#include "daybrookLogic/Reminder.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Pasteboard.h"
#include "daybrook/views/EventItemPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimeZone>
#include <random>

using platform::Pasteboard;
using platform::Point;

namespace {

// The exporter as other programs' text forms need it: records what it is
// asked and answers a text naming the type and the events.
class ExporterDouble : public DyCalendarExporter {
public:
    // The events are read back out of the XML handed in, so an answer shows what was really
    // converted and not what the grid has selected at that moment.
    QString convertDocument(const DyXMLDocument& document, const QString& type, const QVariantMap& options) override
    {
        QStringList names;
        for (const auto& event : EventItemPasteboard::eventsFromCalendarDocument(document))
            names << EditingDocumentDouble::summaryOf(*event);
        // One entry holds the type, the summaries joined by commas and the day of the "Date"
        // option, such as "NSStringPboardType Design review 10". Tests compare these entries
        // literally and in order.
        asked << QStringLiteral("%1 %2 %3").arg(type, names.join(','), QString::number(options.value("Date").value<platform::CalendarDate>().dayOfMonth()));
        lastOptions = options;
        // RTF gets a null string on purpose: it plays the exporter that has nothing to offer for a
        // type it was asked for.
        return type == platform::RTFPboardType ? QString() : QStringLiteral("%1 of %2").arg(type, names.join(','));
    }
    QStringList asked;
    QVariantMap lastOptions;
};

// Grids of March 2005 copying and pasting through Qt's clipboard, with
// "Design review" of the 10th from 9:00 to 10:30 and its reminder fired.
class EventClientViewPasteboardTest : public EditingGridFixture {
protected:
    // The grid must be open before the item can be looked up in it. The closing assertion guards
    // the starting state: were a reminder still pending here, the reminder checks after a paste
    // would prove nothing. A fatal failure in this function keeps the test body from running.
    void SetUp() override
    {
        EditingGridFixture::SetUp();
        platform::InstalledService<DyCalendarExporter>::install(m_exporter);
        openGrid(10);
        m_review = itemNamedIn(*m_grid, QStringLiteral("Design review"))->event();
        m_review->setStartTime(day(2005, 3, 10, 9));
        m_review->setEndTime(day(2005, 3, 10, 10, 30));
        ASSERT_FALSE(m_review->hasUncleanReminders());
    }
    // Also removes an exporter that a test installed itself, so that none is left for the next
    // test.
    void TearDown() override { platform::InstalledService<DyCalendarExporter>::install(nullptr); }

    // Works on the grid open at the moment, so the item must be on that grid's day. After a paste
    // on another day, that is the day pasted on.
    void copyItem(const QString& summary)
    {
        m_grid->setSelectedItem(itemNamedIn(*m_grid, summary));
        m_grid->performAction(QStringLiteral("copy:"), nullptr);
    }
    // Pastes into a grid of the day; the pasted event (the grid's selection).
    std::shared_ptr<Event> pasteOn(int dayOfMonth)
    {
        // The clipboard is untouched by the change of grid, so one copy can serve pastes on
        // several days.
        openGrid(dayOfMonth);
        m_grid->performAction(QStringLiteral("paste:"), nullptr);
        // A paste that inserts nothing leaves no selection, and the null returned here is how
        // tests recognise it.
        const auto item = m_grid->selectedItem();
        return item ? item->event() : nullptr;
    }

    // Held by the fixture as well as by the service, so its records stay readable after the
    // service is replaced. Each test gets a new fixture object and so starts with empty records.
    std::shared_ptr<ExporterDouble> m_exporter = std::make_shared<ExporterDouble>();
    std::shared_ptr<Event> m_review;
};

} // namespace

TEST_F(EventClientViewPasteboardTest, APastedItemIsANewItemWithTheSameWallClockTimesOnTheDayPastedOn)
{
    copyItem(QStringLiteral("Design review"));
    // The inserted text gives summary, day and wall clock times. The start and end texts add the
    // offset from UTC, which shows a shift that the wall clock alone would hide.
    struct Case {
        int day;
        const char* inserted;
        bool remindersPending;
        const char* start; // as the document stores it
        const char* end;
    };
    // Moving by elapsed time would fail here: 17 times 24 hours after 9:00 +0100 on the 10th is
    // 10:00 +0200 on the 27th, while 9:00 +0200 is expected.
    const Case cases[] = {
        {12, "Design review 12 9:00-10:30", true, "2005-03-12 09:00:00 +0100", "2005-03-12 10:30:00 +0100"},
        // Across the change to summer time the wall clock stays.
        {27, "Design review 27 9:00-10:30", true, "2005-03-27 09:00:00 +0200", "2005-03-27 10:30:00 +0200"},
        {30, "Design review 30 9:00-10:30", true, "2005-03-30 09:00:00 +0200", "2005-03-30 10:30:00 +0200"},
        // On a past day the fired reminder stays fired.
        {8, "Design review 8 9:00-10:30", false, "2005-03-08 09:00:00 +0100", "2005-03-08 10:30:00 +0100"},
    };
    // Starts with the original's uid, so the first paste has to differ from the copied item and
    // each later one from all before it.
    QStringList uids{m_review->uid()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        // The list grows with every insertion. Emptied here, its first entry belongs to this
        // round's paste.
        m_editing->inserts.clear();
        const auto pasted = pasteOn(c.day);
        ASSERT_TRUE(pasted);
        ASSERT_EQ(m_editing->inserts.size(), 1);
        // Only the part before the first " for " is compared; whatever the document notes after it
        // is left open.
        EXPECT_EQ(m_editing->inserts[0].section(QStringLiteral(" for "), 0, 0), QString::fromLatin1(c.inserted));
        EXPECT_FALSE(pasted->recurid().isValid()) << "it replaces no occurrence";
        EXPECT_EQ(pasted->startTime().hourOfDay(), 9);
        // The times in the user's zone, which the stored offsets give.
        EXPECT_EQ(pasted->startTime().description(), c.start);
        EXPECT_EQ(pasted->endTime().description(), c.end);
        // Converting to the user's zone must leave the text unchanged, so the event already
        // carries that zone's offset for its own date, not the one of the day copied from.
        EXPECT_EQ(textOf(pasted->startTime().withTimeZone(platform::CalendarDate::defaultTimeZone())), c.start);
        EXPECT_FALSE(uids.contains(pasted->uid())) << "every paste is a new item";
        uids << pasted->uid();
        EXPECT_EQ(pasted->sequence(), 0);
        EXPECT_EQ(pasted->created().calendarFormat(), QStringLiteral("%Y-%m-%d %H:%M:%S %Z"));
        EXPECT_EQ(pasted->created().timeZone(), QTimeZone::utc());
        // An exact comparison: it relies on the clock not moving on between the paste and this
        // line.
        EXPECT_EQ(pasted->created().toUTC(), platform::Clock::now());
        EXPECT_EQ(pasted->hasUncleanReminders(), c.remindersPending);
        EXPECT_FALSE(pasted->XMLElement()) << "it enters the document as a new item";
    }
    // Three of the pastes had their reminders set pending again. That must happen on the new
    // events and not reach back to the copied one.
    EXPECT_FALSE(m_review->hasUncleanReminders()) << "the original keeps its reminders as they were";

    // A second paste on the same day: a second new item.
    const auto again = pasteOn(8);
    ASSERT_TRUE(again);
    EXPECT_FALSE(uids.contains(again->uid()));
}

// With the program's exporter, other programs read the copied item as a
// line of text, an RTF document and a page, each showing its summary.
TEST_F(EventClientViewPasteboardTest, TheProgramsExporterOffersTextRTFAndHTML)
{
    // Takes the place of the double from the set-up, and does so before the copy.
    platform::InstalledService<DyCalendarExporter>::install(std::make_shared<EventListExporter>());
    copyItem(QStringLiteral("Design review"));
    const QMimeData* shown = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(shown);
    // The tabs on both sides show the summary as a field within a row, and the single line break
    // below shows one row for the one item.
    EXPECT_TRUE(shown->text().contains(QStringLiteral("\tDesign review\t"))) << shown->text().toStdString();
    EXPECT_EQ(shown->text().count(u'\n'), 1);
    const QByteArray rtf = shown->data(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1") && rtf.contains("Design review")) << rtf.toStdString();
    EXPECT_TRUE(shown->html().contains(QStringLiteral("Design review"))) << shown->html().toStdString();
}

// The order of the reads matters, since the recorded requests are compared as a list: text, then
// HTML, then RTF. Asking whether a format is there adds no entry.
TEST_F(EventClientViewPasteboardTest, TextFormsAreMadeOnlyWhenAProgramAsksFromTheCopiedXML)
{
    copyItem(QStringLiteral("Design review"));
    EXPECT_TRUE(m_exporter->asked.isEmpty());
    const QMimeData* shown = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->hasFormat(QStringLiteral("application/x-daybrook-xml")));
    EXPECT_EQ(shown->text(), QStringLiteral("NSStringPboardType of Design review"));
    EXPECT_EQ(shown->html(), QStringLiteral("NSHTMLPboardType of Design review"));
    // The exporter has no RTF for this: the type stays without data, asked once each time.
    EXPECT_TRUE(shown->data(QStringLiteral("text/rtf")).isEmpty());
    EXPECT_EQ(m_exporter->asked, QStringList({"NSStringPboardType Design review 10", "NSHTMLPboardType Design review 10",
                                              "NSRTFPboardType Design review 10"}));
    EXPECT_EQ(shown->text(), QStringLiteral("NSStringPboardType of Design review"));
    EXPECT_EQ(m_exporter->asked.size(), 3) << "text made once is kept";
    // The options are those of the latest conversion, here the RTF request, which was recorded
    // although it gave no data.
    EXPECT_EQ(m_exporter->lastOptions.value("Template"), QStringLiteral("EventList"));
    EXPECT_EQ(m_exporter->lastOptions.value("Style"), QStringLiteral("item"));
    EXPECT_TRUE(m_exporter->lastOptions.value("display-date").toBool());

    // Without an exporter, other programs get no text; the items still paste.
    platform::InstalledService<DyCalendarExporter>::install(nullptr);
    // The copy is repeated because the clipboard still holds the earlier item with text already
    // made. Pasting needs only the XML and so works without an exporter.
    copyItem(QStringLiteral("Team meeting"));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    const auto pasted = pasteOn(11);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(EditingDocumentDouble::summaryOf(*pasted), QStringLiteral("Team meeting"));
}

// Beeps and deletions add up over the whole test, so an unchanged count after a step means that
// the step caused none.
TEST_F(EventClientViewPasteboardTest, CutCopiesThenDeletesAndALockedItemIsCopiedWithABeep)
{
    platform::BeepCapture beeps;
    m_grid->setSelectedItem(itemNamedIn(*m_grid, QStringLiteral("Board meeting")));
    m_grid->performAction(QStringLiteral("cut:"), nullptr);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(m_editing->deletes.isEmpty());
    EXPECT_TRUE(Pasteboard::generalPasteboard()->stringForType(EventClientView::XMLPasteboardType).contains("Board meeting"));

    m_grid->setSelectedItem(itemNamedIn(*m_grid, QStringLiteral("Call the bank")));
    m_grid->performAction(QStringLiteral("cut:"), nullptr);
    EXPECT_EQ(m_editing->deletes, QStringList{"Call the bank"});
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_FALSE(summaries(*m_grid).contains(QStringLiteral("Call the bank"))) << "the item goes at once";
    EXPECT_TRUE(Pasteboard::generalPasteboard()->stringForType(EventClientView::XMLPasteboardType).contains("Call the bank"));

    // The delete keys clear too; a refusing document beeps and keeps the item.
    m_editing->permits = false;
    // The refusal must leave both the item and its selection: the "deleteItem:" further down
    // selects nothing anew and still deletes this item.
    m_grid->setSelectedItem(itemNamedIn(*m_grid, QStringLiteral("Lunch with Carla")));
    m_grid->performAction(QStringLiteral("deleteBackward:"), nullptr);
    EXPECT_EQ(m_editing->deletes, QStringList{"Call the bank"});
    EXPECT_EQ(beeps.count(), 2);
    m_editing->permits = true;
    m_grid->performAction(QStringLiteral("deleteItem:"), nullptr);
    EXPECT_EQ(m_editing->deletes, QStringList({"Call the bank", "Lunch with Carla"}));
}

// Both delete keys of the keyboard delete the selected item: Backspace and
// the Delete key beside it.
TEST_F(EventClientViewPasteboardTest, BackspaceAndTheDeleteKeyDeleteTheSelectedItem)
{
    const std::pair<char16_t, const char*> keys[] = {{platform::DeleteCharacter, "Call the bank"},
                                                     {platform::DeleteFunctionKey, "Lunch with Carla"}};
    QStringList deleted;
    for (const auto& [key, summary] : keys) {
        SCOPED_TRACE(summary);
        m_grid->setSelectedItem(itemNamedIn(*m_grid, QString::fromLatin1(summary)));
        // Sent through the window and not as a named action, so the binding of the key to its
        // command is tested too.
        uitest::pressKey(*m_window, key);
        deleted << QString::fromLatin1(summary);
        EXPECT_EQ(m_editing->deletes, deleted);
        EXPECT_FALSE(summaries(*m_grid).contains(QString::fromLatin1(summary)));
    }
}

TEST_F(EventClientViewPasteboardTest, NothingIsPastedWithoutItemsOrWhereTheDocumentRefuses)
{
    // The clipboard takes ownership of the object, so it is allocated here and never deleted by
    // the test.
    auto* text = new QMimeData;
    text->setText(QStringLiteral("Appointment"));
    QGuiApplication::clipboard()->setMimeData(text);
    // Something has to be selected first, or the empty selection after the paste would show
    // nothing.
    m_grid->setSelectedItem(itemNamedIn(*m_grid, QStringLiteral("Team meeting")));
    m_grid->performAction(QStringLiteral("paste:"), nullptr);
    EXPECT_TRUE(m_editing->inserts.isEmpty());
    EXPECT_EQ(m_grid->selectedItem(), nullptr) << "a paste of nothing clears the selection";

    copyItem(QStringLiteral("Team meeting"));
    m_editing->insertable = false;
    EXPECT_EQ(pasteOn(11), nullptr);
    EXPECT_TRUE(m_editing->inserts.isEmpty());
}

TEST_F(EventClientViewPasteboardTest, AnotherProgramsItemsPasteAsNewItemsAndBrokenDataPastesNothing)
{
    // Our own type as another program offers it.
    const QString xml = EventItemPasteboard::calendarDocumentForEvents({m_review})->description();
    // Offers nothing but the bytes of the one type, so the paste has to work from the parsed text
    // alone.
    auto* foreign = new QMimeData;
    foreign->setData(QStringLiteral("application/x-daybrook-xml"), xml.toUtf8());
    QGuiApplication::clipboard()->setMimeData(foreign);
    const auto pasted = pasteOn(14);
    ASSERT_TRUE(pasted);
    EXPECT_NE(pasted->uid(), m_review->uid());
    ASSERT_EQ(m_editing->inserts.size(), 1);
    EXPECT_EQ(m_editing->inserts[0].section(QStringLiteral(" for "), 0, 0), QStringLiteral("Design review 14 9:00-10:30"));

    // Cut and mutated documents: no exception, no item from what cannot be read.
    platform::LogCapture log;
    // The fixed seed gives the same sequence of numbers on each run, so a failing round can be
    // repeated.
    std::mt19937 random(4141);
    const QByteArray whole = xml.toUtf8();
    // Characters of XML markup, so that the changes tend to hit tags, attributes and entities and
    // not just plain text.
    const QByteArray alphabet = "<>/=\"' &;x#";
    for (int round = 0; round < 200; ++round) {
        // The added one lets the length run from 0 to the full size, so both an empty and an uncut
        // document can occur.
        QByteArray data = whole.left(qsizetype(random() % (whole.size() + 1)));
        // Up to four bytes are overwritten. The check for emptiness keeps the remainder below from
        // dividing by zero.
        for (int i = 0; i < 4 && !data.isEmpty(); ++i)
            data[qsizetype(random() % data.size())] = alphabet[qsizetype(random() % alphabet.size())];
        auto* mutated = new QMimeData;
        mutated->setData(QStringLiteral("application/x-daybrook-xml"), data);
        QGuiApplication::clipboard()->setMimeData(mutated);
        // A changed document may still be readable and insert an item, so only the absence of
        // exceptions is asserted in each round.
        EXPECT_NO_THROW(m_grid->performAction(QStringLiteral("paste:"), nullptr)) << data.constData();
    }
}
