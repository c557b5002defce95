#include "PrintFixture.h"

#include "daybrook/printing/DyPrintTitleView.h"
#include "daybrook/views/DayMonthClientView.h"
#include "daybrook/views/DayMonthView.h"
#include "daybrookLogic/Event.h"

#include <QSet>
#include <QStringList>

namespace {

class DyCalPrintViewMonthTest : public PrintFixture {};

} // namespace

// A printed month page starts with its title and holds exactly the items
// its cells show: every one of them, and no other item of the calendar.
TEST_F(DyCalPrintViewMonthTest, AMonthPageHoldsItsTitleAndTheItemsItsCellsShow)
{
    const auto page = pageOf(QStringLiteral("Month"), 7, 6, day(2005, 3, 10));
    const auto view = printViewOf(*page, letter());
    view->setPrintRange({day(2005, 3, 1), day(2005, 3, 31), day(2005, 3, 1)});
    const QString path = printToFile(*view, letter(), QStringLiteral("month"));
    ASSERT_EQ(PDFProbes::info(path).pages, 1);
    const auto words = PDFProbes::words(path);
    const QString text = PDFProbes::pageText(words, 1);
    EXPECT_TRUE(text.startsWith(view->titleView()->stringValue())) << text.toStdString();

    // The summaries the cells show, as the page holds them after printing.
    auto* container = dynamic_cast<DyCalContainer*>(view->printContainer());
    ASSERT_TRUE(container && container->dayViews());
    QStringList shown;
    for (const auto& cell : *container->dayViews()) {
        auto* month = dynamic_cast<DayMonthView*>(cell.get());
        if (!month || !month->itemList())
            continue;
        // The list scrolls inside its cell: only what is visible counts.
        const Rect visible = month->itemList()->visibleRect();
        for (const auto& item : month->itemList()->eventItems().value_or(EventClientView::ItemList()))
            if (!item->frame().isEmpty() && visible.intersects(item->frame()))
                shown << item->event()->summary()->string();
    }
    ASSERT_FALSE(shown.isEmpty());
    // Every item shown is on paper (its summary cut to the cell's width: its
    // first four letters at least); an item of the calendar that no cell
    // shows is not.
    for (const QString& summary : shown)
        EXPECT_TRUE(text.contains(summary.left(4))) << summary.toStdString();
    QSet<QString> summaries;
    for (int d = 1; d <= 31; ++d)
        for (const auto& event : eventsOn(d))
            summaries.insert(event->summary()->string());
    int hidden = 0;
    for (const QString& summary : summaries)
        if (!shown.contains(summary)) {
            ++hidden;
            EXPECT_FALSE(text.contains(summary)) << summary.toStdString() << " is on paper but in no cell";
        }
    EXPECT_GT(hidden, 0) << "the busy 10th shows only some of its items";
}
