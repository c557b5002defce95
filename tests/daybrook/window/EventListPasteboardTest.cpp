/*
 * Covers copying from the event list and pasting into it, using a pasteboard that carries the
 * items as calendar XML beside HTML, RTF and plain text. The XML form is what a paste turns back
 * into items, and the other forms come from whichever exporter is installed as a service. An
 * exporter double is installed for the lifetime of each test, so that the tests can see when it is
 * asked and with which options. One test swaps in the real exporter to check the actual output.
 */
#include "EventListFixture.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "daybrook/interchange/DyCalendarExporter.h"
#include "daybrook/interchange/EventListExporter.h"
#include "platform/ui/Pasteboard.h"

#include <gtest/gtest.h>

namespace {

using platform::CalendarDate;

// The exporter: the text it was asked for, with what it was given.
class ExporterDouble : public DyCalendarExporter {
public:
    // Counts only the element children of the events node, so whitespace text between items does
    // not matter. Three items give "3 items as text". Types other than plain text get an empty
    // string, which stands for an exporter with nothing to offer.
    QString convertDocument(const DyXMLDocument& document, const QString& type, const QVariantMap& options) override
    {
        asked << type;
        lastOptions = options;
        int count = 0;
        if (const auto events = document.elementWithName(QStringLiteral("events")))
            for (const auto& child : events->childNodes())
                count += std::dynamic_pointer_cast<DyXMLElement>(child) ? 1 : 0;
        return type == platform::StringPboardType ? QStringLiteral("%1 items as text").arg(count) : QString();
    }
    QStringList asked;
    QVariantMap lastOptions;
};

class EventListPasteboardTest : public EventListFixture {
protected:
    // The member initialiser of m_exporter has already run when this body starts, so the double
    // exists by the time it is installed.
    EventListPasteboardTest() { platform::InstalledService<DyCalendarExporter>::install(m_exporter); }
    // The service is global, so it is cleared here to keep the double out of later tests. This
    // runs before the base destructor hides the lists.
    ~EventListPasteboardTest() override { platform::InstalledService<DyCalendarExporter>::install(nullptr); }

    static void select(EventController& list, const QStringList& summaries)
    {
        list.tableView()->deselectAll();
        const QStringList shown = rows(list);
        for (const QString& summary : summaries)
            list.tableView()->selectRow(int(shown.indexOf(summary)), true);
    }

    std::shared_ptr<ExporterDouble> m_exporter = std::make_shared<ExporterDouble>();
};

TEST_F(EventListPasteboardTest, CopiedItemsPasteIntoAnotherWindowAsNewItemsInOneInsertion)
{
    auto source = openList(2);
    // The selection is made in the reverse of date order, Review on the 10th before Kickoff on the
    // 7th, so the ascending check below cannot pass by merely keeping the order of selection.
    select(*source, {"Review", "Kickoff"});
    const auto pasteboard = source->pasteboardWithSelectedItems();
    ASSERT_TRUE(pasteboard);
    EXPECT_TRUE(m_exporter->asked.isEmpty()) << "the text forms are made only when asked";

    const auto otherDocument = makeDocument(QStringLiteral("/calendars/Other.calendar"));
    // Ordinal 1 makes this a window other than the default one. Its document has another file name
    // but shares the model of the first, so pasted items land in the same calendar as the
    // originals, which is why Review is counted twice further down.
    auto target = openList(2, otherDocument, 1);
    target->tableView()->performAction(QStringLiteral("paste:"), nullptr);
    ListWindowController* window = windowOf(*target);
    ASSERT_EQ(window->inserted.size(), 1u) << "one insertion";
    const auto items = window->inserted.front();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(ListWindowController::summaryOf(items[0]), u"Kickoff") << "ascending";
    EXPECT_EQ(ListWindowController::summaryOf(items[1]), u"Review");
    for (const auto& item : items) {
        // The pasted copies are already in the shared model under the same summaries, so this
        // comparison relies on storedNamed returning the first match, which is the original.
        EXPECT_NE(item->uid(), storedNamed(ListWindowController::summaryOf(item))->uid());
        EXPECT_FALSE(item->uid().isEmpty());
        EXPECT_EQ(item->sequence(), 0);
        EXPECT_FALSE(item->recurid().isValid());
        // The fixture holds the clock at 10 March 2005, 12:00, so the difference can be compared
        // with exactly 0.
        EXPECT_EQ(item->created().timeIntervalSinceDate(CalendarDate::now()), 0) << "created when pasted";
    }
    EXPECT_NE(items[0]->uid(), items[1]->uid());
    EXPECT_EQ(rows(*target).count(QStringLiteral("Review")), 2) << "the list shows the pasted item beside the first";

    // A second paste makes two more, with uids of their own again.
    target->paste(nullptr);
    ASSERT_EQ(window->inserted.size(), 2u);
    EXPECT_NE(window->inserted[1][0]->uid(), items[0]->uid());
}

TEST_F(EventListPasteboardTest, TheTextFormsComeFromTheExporterWithTheListsOptions)
{
    auto list = openList(2);
    // Set on the window's layout, this value has to turn up in the exporter's options below. The
    // date option is expected there too, although the test does not set it.
    windowOf(*list)->layout->setLayoutValue(true, QStringLiteral("display-location"));
    select(*list, {"Review", "Minutes", "Sketch"});
    list->copy(nullptr);
    const auto pasteboard = platform::Pasteboard::generalPasteboard();
    EXPECT_EQ(pasteboard->types(), (QStringList{"DyXMLPasteboard", platform::HTMLPboardType, platform::RTFPboardType,
                                                platform::StringPboardType}));
    // The text forms are made on demand, so this read is what makes the exporter run and fills
    // lastOptions for the checks that follow.
    EXPECT_EQ(pasteboard->stringForType(platform::StringPboardType), u"3 items as text");
    EXPECT_EQ(m_exporter->lastOptions.value(QStringLiteral("Template")).toString(), u"EventList");
    EXPECT_EQ(m_exporter->lastOptions.value(QStringLiteral("Style")).toString(), u"item");
    EXPECT_TRUE(m_exporter->lastOptions.value(QStringLiteral("SupressCopyright")).toBool());
    EXPECT_TRUE(m_exporter->lastOptions.value(QStringLiteral("display-location")).toBool());
    EXPECT_TRUE(m_exporter->lastOptions.value(QStringLiteral("display-date")).toBool());
    // An empty answer leaves the type without data.
    EXPECT_FALSE(pasteboard->dataForType(platform::HTMLPboardType));
}

// With the program's exporter, another program gets the copied items as
// one text line each, as an RTF document and as a page showing them.
TEST_F(EventListPasteboardTest, TheProgramsExporterOffersTextRTFAndHTML)
{
    // Takes the place of the double installed by the constructor. The destructor clears the
    // service whichever exporter is in it, so nothing has to be restored here.
    platform::InstalledService<DyCalendarExporter>::install(std::make_shared<EventListExporter>());
    auto list = openList(2);
    select(*list, {"Review", "Kickoff"});
    list->copy(nullptr);
    const auto pasteboard = platform::Pasteboard::generalPasteboard();
    const QString text = pasteboard->stringForType(platform::StringPboardType);
    // Each item ends its line with a newline, so two items give two newlines.
    EXPECT_EQ(text.count(u'\n'), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Review") && text.contains(u"Kickoff"));
    const QString rtf = pasteboard->stringForType(platform::RTFPboardType);
    EXPECT_TRUE(rtf.startsWith(u"{\\rtf1") && rtf.contains(u"Review")) << rtf.toStdString();
    const QString html = pasteboard->stringForType(platform::HTMLPboardType);
    EXPECT_TRUE(html.contains(u"event-item-name") && html.contains(u"Kickoff")) << html.toStdString();
}

TEST_F(EventListPasteboardTest, NothingSelectedCopiesNothingAndPlainTextPastesNothing)
{
    auto list = openList(2);
    const auto pasteboard = platform::Pasteboard::generalPasteboard();
    pasteboard->declareTypes({platform::StringPboardType}, nullptr);
    pasteboard->setString(QStringLiteral("Lunch at noon"), platform::StringPboardType);
    // Taken after the text has been written, so an equal count later shows that an empty selection
    // did not claim the pasteboard and the text is still there to be tried as a paste.
    const int count = pasteboard->changeCount();
    list->tableView()->deselectAll();
    EXPECT_FALSE(list->pasteboardWithSelectedItems());
    EXPECT_EQ(pasteboard->changeCount(), count);

    // Plain text is no calendar data, so the call reports false and the window is not asked to
    // insert even an empty list.
    EXPECT_FALSE(list->insertItemsFromPasteboard(*pasteboard));
    EXPECT_TRUE(windowOf(*list)->inserted.empty());

    // Calendar data without items inserts nothing either.
    pasteboard->declareTypes({QStringLiteral("DyXMLPasteboard")}, nullptr);
    pasteboard->setString(QStringLiteral("<?xml version=\"1.0\"?><events></events>"), QStringLiteral("DyXMLPasteboard"));
    EXPECT_TRUE(list->eventsFromPasteboard(*pasteboard).empty());
    EXPECT_TRUE(windowOf(*list)->inserted.empty());
}

} // namespace
