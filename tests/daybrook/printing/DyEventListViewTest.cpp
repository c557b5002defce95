#include "PrintFixture.h"

#include "daybrook/printing/DyEventListView.h"

#include "support/QtPrinters.h"

using platform::PrintInfo;

namespace {

class DyEventListViewTest : public PrintFixture {
protected:
    // Every item of March, day by day, times copies.
    DyEventListView::EventList march(int copies = 1)
    {
        DyEventListView::EventList events;
        for (int c = 0; c < copies; ++c)
            for (int d = 1; d <= 31; ++d)
                for (const auto& event : eventsOn(d))
                    events.push_back(event);
        return events;
    }

    std::shared_ptr<DyEventListView> listOf(const Size& size, const DyEventListView::EventList& events,
                                            const QVariantMap& options = {})
    {
        auto list = std::make_shared<DyEventListView>(Rect(0, 0, size.width, size.height));
        auto layout = CalendarLayout::layoutForTheme(QStringLiteral("List"), QStringLiteral("Vertical"));
        for (auto it = options.begin(); it != options.end(); ++it)
            layout->setLayoutValue(it.value(), it.key());
        list->setCalendarLayout(layout);
        list->setEvents(events);
        list->layoutEvents(list->events());
        return list;
    }
};

} // namespace

// Items flow down newspaper columns 20 points apart; an item that does not
// fit moves on only when it starts in the lower half of the column.
TEST_F(DyEventListViewTest, ItemsFlowThroughColumnsAndPages)
{
    const auto list = listOf(Size(500, 300), march(2));
    ASSERT_TRUE(list->eventItems());
    const auto& items = *list->eventItems();
    ASSERT_GT(list->pagesToPrint(), 1u);
    std::size_t counted = 0;
    for (const auto& [first, count] : list->pageIndexes()) {
        EXPECT_EQ(first, counted) << "pages follow each other";
        counted += count;
        for (std::size_t i = first; i < first + count; ++i) {
            const Rect frame = items[i]->frame();
            EXPECT_TRUE(frame.x() == 0 || frame.x() == 260) << toString(frame).toStdString();
            EXPECT_EQ(frame.width(), 240);
            if (frame.y() >= 150) {
                EXPECT_LE(frame.maxY(), 300) << "moved on from the lower half";
            }
            if (i > first && items[i - 1]->frame().x() == frame.x())
                EXPECT_EQ(items[i - 1]->frame().maxY(), frame.y()) << "items touch";
            else
                EXPECT_EQ(frame.y(), 0) << "a column starts at the top";
        }
    }
    EXPECT_EQ(counted, items.size());

    // One tall column: an item starting high stays even when it runs past
    // the bottom.
    const auto low = listOf(Size(500, 40), march());
    EXPECT_EQ(low->pageIndexes().front(), DyEventListView::PageRange(0, 2)) << "one item a column, two a page";

    const auto empty = listOf(Size(500, 300), {});
    EXPECT_FALSE(empty->eventItems());
    EXPECT_EQ(empty->pagesToPrint(), 1u);
}

// The first item of a day shows the date; colours follow "display-colors";
// the page asked for is kept in range.
TEST_F(DyEventListViewTest, DatesColoursAndPages)
{
    const auto list = listOf(Size(500, 300), march());
    const auto& items = *list->eventItems();
    int dated = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool first = i == 0 || !DayUtilities::isSameDay(items[i - 1]->event()->startTime(), items[i]->event()->startTime());
        EXPECT_EQ(items[i]->displayDate(), first) << i;
        dated += first;
    }
    EXPECT_LT(dated, int(items.size()));
    const auto meeting = std::find_if(items.begin(), items.end(),
                                      [](const auto& item) { return item->event()->summary()->string() == "Team meeting"; });
    ASSERT_NE(meeting, items.end());
    EXPECT_TRUE((*meeting)->backgroundColor().has_value()) << "colours unless switched off";
    const auto plain = listOf(Size(500, 300), march(), {{QStringLiteral("display-colors"), false}});
    for (const auto& item : *plain->eventItems())
        EXPECT_FALSE(item->backgroundColor().has_value());

    const auto long_ = listOf(Size(500, 300), march(3));
    const unsigned pages = long_->pagesToPrint();
    struct Case {
        unsigned set, read;
    };
    for (const Case& c : {Case{0, 1}, Case{2, 2}, Case{pages + 4, pages}}) {
        long_->setCurrentPage(c.set);
        EXPECT_EQ(long_->currentPage(), c.read) << c.set;
    }
}

// With dividers, a light line runs over the whole first item of a day and
// only over the summary of the others.
TEST_F(DyEventListViewTest, DividersSpanTheFirstItemOfADay)
{
    const auto list = listOf(Size(500, 600), march(),
                             {{QStringLiteral("display-divider"), true}, {QStringLiteral("display-colors"), false}});
    const QImage image = list->renderToImage();
    uitest::savePNG(image, QStringLiteral("list-dividers"));
    int firsts = 0, others = 0;
    for (const auto& item : *list->eventItems()) {
        const Rect frame = item->frame();
        // At the item's top edge, left of its summary (past its icon).
        if (frame.maxY() > 600 || item->summaryRect().x() < frame.x() + 4)
            continue;
        const bool lined = image.pixelColor(int(frame.x() + 2), int(frame.y())) != QColor(Qt::white);
        EXPECT_EQ(lined, item->displayDate()) << item->event()->summary()->string().toStdString();
        ++(item->displayDate() ? firsts : others);
    }
    EXPECT_GT(firsts, 0);
    EXPECT_GT(others, 0);
}

// The list's HTML: the escaped heading, then three nested divisions
// around the items.
TEST_F(DyEventListViewTest, HTMLWrapsTheItemsUnderAnEscapedHeading)
{
    const auto empty = listOf(Size(500, 300), {});
    const QString frame = QStringLiteral("\t<div class=\"list-container\">\n\t<div class=\"list-view\">\n\t<div class=\"list-content\">\n"
                                         "\t</div>\n\t</div>\n\t</div>\n");
    EXPECT_EQ(empty->HTMLRepresentation(), frame);
    EXPECT_EQ(empty->HTMLRepresentationWithDictionary(QVariantMap{{QStringLiteral("Title"), QStringLiteral("R&D <b>")}}),
              QStringLiteral("\t<h1 class=\"list-title\">R&amp;D &lt;b&gt;</h1>") + frame);
    EXPECT_TRUE(empty->canExportHTML());
}

// A list over three pages on paper: each page's footer numbers it, in both
// orientations.
TEST_F(DyEventListViewTest, AListPrintsOverItsPages)
{
    for (const auto orientation : {PrintInfo::PortraitOrientation, PrintInfo::LandscapeOrientation}) {
        SCOPED_TRACE(int(orientation));
        const PrintInfo info = letter(orientation);
        const Size size = DyViewPrinting::pageContentSize(info);
        DyCalPrintView view(Rect(0, 0, size.width, size.height));
        // As many copies of March as make three pages.
        std::shared_ptr<DyEventListView> list;
        for (int copies = 1; copies < 20; ++copies) {
            list = listOf(size, march(copies));
            if (list->pagesToPrint() >= 3)
                break;
        }
        ASSERT_EQ(list->pagesToPrint(), 3u);
        view.addSubview(list);
        view.setPrintContainer(list.get());
        const QString path = printToFile(view, info, QStringLiteral("list-%1").arg(int(orientation)));
        EXPECT_EQ(PDFProbes::info(path).pages, 3);
        const auto words = PDFProbes::words(path);
        for (int p = 1; p <= 3; ++p) {
            const QString text = PDFProbes::pageText(words, p);
            EXPECT_TRUE(text.contains(QStringLiteral("Page %1/3").arg(p))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Printed with daybrook")));
        }
        // The pages differ: each shows its own items.
        EXPECT_NE(PDFProbes::pageText(words, 1), PDFProbes::pageText(words, 2));
    }
}
