// The item views lay the summaries of the items a frame shows out ahead,
// side by side, before they draw the items one by one: the first frame of
// never-drawn items measures and draws every summary already laid out, and
// the items come out where their own layout puts them.

#include "DayCellFixture.h"

#include "daybrook/views/DayMonthView.h"
#include "daybrook/views/DrawingLayoutManager.h"

#include <QImage>
#include <QPainter>

using platform::Rect;
using platform::Size;

namespace {

class SummariesLaidOutAheadTest : public DayCellFixture {
protected:
    // A day of March 2005 with timed items through the working day, some
    // overlapping, and two all-day items; summaries of one to seven words
    // that no other test draws (tag).
    static std::shared_ptr<DayModel> busyDay(int dayOfMonth, const QString& tag)
    {
        const char* words[] = {"Team", "meeting", "with", "Anna", "review", "of", "the", "design", "lunch", "call"};
        auto model = std::make_shared<DayModel>(day(2005, 3, dayOfMonth));
        for (int i = 0; i < 26; ++i) {
            auto event = std::make_shared<Appointment>();
            if (i < 24) {
                event->setStartTime(day(2005, 3, dayOfMonth, 7).dateByAddingTimeInterval(i * 25 * 60));
                event->setEndTime(event->startTime().dateByAddingTimeInterval((30 + 20 * (i % 4)) * 60));
            } else {
                event->setStartTime(day(2005, 3, dayOfMonth));
                event->setEndTime(day(2005, 3, dayOfMonth + 1));
            }
            QString summary = tag;
            for (int w = 0; w <= i % 7; ++w)
                summary += QStringLiteral(" ") + QString::fromLatin1(words[(i + 3 * w) % 10]);
            event->setSummary(platform::AttributedString(QStringLiteral("%1 %2").arg(summary).arg(i)));
            event->setUid(QStringLiteral("ahead-%1-%2").arg(tag).arg(i));
            model->insertEvent(event);
        }
        return model;
    }

    // The cell in a window of its size, not drawn yet.
    template <class Cell>
    std::shared_ptr<Cell> cellIn(const std::shared_ptr<DayModel>& model, const Size& size, const CalendarLayoutRef& layout)
    {
        auto controller = std::make_shared<WindowControllerDouble>(size);
        controller->setDocument(m_document);
        m_controllers.push_back(controller);
        auto cell = CalendarClientView::create<Cell>(Rect(0, 0, size.width, size.height), model, layout);
        cell->setFocus(true);
        controller->window()->contentView()->addSubview(cell);
        return cell;
    }

    // The item views in and under the view.
    static void collectItemViews(platform::View& view, std::vector<EventClientView*>& found)
    {
        if (auto* items = dynamic_cast<EventClientView*>(&view))
            found.push_back(items);
        for (const auto& subview : view.subviews())
            collectItemViews(*subview, found);
    }

    struct Layout {
        Rect image, time, summary;
        bool operator==(const Layout&) const = default;
    };

    // The layout each drawn item of the views keeps.
    static std::vector<Layout> keptLayouts(const std::vector<EventClientView*>& views)
    {
        std::vector<Layout> kept;
        for (EventClientView* view : views)
            for (const auto& item : view->eventItems().value_or(EventClientView::ItemList()))
                if (!item->needsLayout())
                    kept.push_back({item->imageRect(), item->timeRect(nullptr, item->contentRect(), nullptr, {}),
                                    item->summaryRect()});
        return kept;
    }

    // Each drawn item laid out anew on its own, as drawing it lays it out.
    static std::vector<Layout> layoutsOneByOne(const std::vector<EventClientView*>& views)
    {
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        platform::GraphicsContext context(painter);
        context.setFlipped(true);
        for (EventClientView* view : views)
            for (const auto& item : view->eventItems().value_or(EventClientView::ItemList()))
                if (!item->needsLayout()) {
                    item->setNeedsLayout(true);
                    item->drawRect(item->drawRect(), view);
                }
        return keptLayouts(views);
    }
};

TEST_F(SummariesLaidOutAheadTest, TheFirstFrameFindsEverySummaryLaidOutWhereTheItemsOwnLayoutPutsIt)
{
    struct Case {
        const char* what;
        const char* theme;
        bool month;
        Size size;
    };
    const Case cases[] = {
        {"a day column, wide", "Day", false, Size(600, 900)},
        {"a week column, narrow", "Week", false, Size(110, 900)},
        {"a month cell, narrow", "Month", true, Size(100, 300)},
        {"a month cell, wide", "Month", true, Size(260, 300)},
    };
    const DrawingLayoutManager& manager = DrawingLayoutManager::sharedDrawingLayoutManager();
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto layout = CalendarLayout::layoutForTheme(c.theme, "Vertical");
        const QString tag = QStringLiteral("Ahead%1").arg(++run);
        std::shared_ptr<platform::View> cell;
        if (c.month)
            cell = cellIn<DayMonthView>(busyDay(9, tag), c.size, layout);
        else
            cell = cellIn<DayView>(busyDay(9, tag), c.size, layout);
        // The texts that are not summaries (the "..." of a summary with no
        // room) are laid out once by a first frame of other items.
        const auto warmUp = c.month ? std::static_pointer_cast<platform::View>(cellIn<DayMonthView>(busyDay(10, tag + "w"), c.size, layout))
                                    : std::static_pointer_cast<platform::View>(cellIn<DayView>(busyDay(10, tag + "w"), c.size, layout));
        warmUp->window()->display();

        const qsizetype before = manager.layoutsMadeWhenAsked();
        cell->window()->display();
        EXPECT_EQ(manager.layoutsMadeWhenAsked(), before) << "every summary measured and drawn was laid out ahead";

        std::vector<EventClientView*> views;
        collectItemViews(*cell, views);
        const std::vector<Layout> kept = keptLayouts(views);
        ASSERT_GE(kept.size(), c.month ? 3u : 10u) << "items drawn";
        EXPECT_EQ(layoutsOneByOne(views), kept);
    }
}

// What an item's layout takes from the pass that laid its summary out ahead
// is what it would work out itself: a change before it draws (its frame,
// its event after a later pass) is laid out anew.
TEST_F(SummariesLaidOutAheadTest, ALayoutWorkedOutAheadGivesWayToChanges)
{
    const CalendarDate shown = day(2005, 3, 9);
    const auto itemAt = [&](const Rect& frame) {
        auto event = std::make_shared<Appointment>();
        event->setStartTime(day(2005, 3, 9, 9));
        event->setEndTime(day(2005, 3, 9, 10));
        event->setSummary(platform::AttributedString(QStringLiteral("Review of the design with Anna")));
        auto item = itemFor(event);
        item->setFrame(frame);
        item->setPadding(Rect(1, 1, 1, 1));
        item->setDisplayTime(true);
        return item;
    };
    struct Laid {
        Rect time, summary;
        QString text;
        bool operator==(const Laid&) const = default;
    };
    const auto layOut = [&](EventItem& item) {
        Laid laid;
        const Rect content = item.contentRect();
        laid.time = item.timeRect(&laid.text, content, nullptr, shown);
        laid.summary = item.summaryRectForString(item.barDescriptionString(), content, laid.time);
        item.setNeedsLayout(false);
        return laid;
    };
    const Rect wide(0, 0, 200, 60), narrow(0, 0, 90, 60);

    auto moved = itemAt(wide);
    auto kept = itemAt(wide);
    EventItem::layOutSummariesAhead({moved.get(), kept.get()}, shown);
    moved->setFrame(narrow);
    EXPECT_EQ(layOut(*moved), layOut(*itemAt(narrow))) << "moved after the pass";
    EXPECT_EQ(layOut(*kept), layOut(*itemAt(wide))) << "as it was laid out ahead";

    auto changed = itemAt(wide);
    EventItem::layOutSummariesAhead({changed.get()}, shown);
    changed->event()->setEndTime(day(2005, 3, 9, 11));
    EventItem::layOutSummariesAhead({itemAt(wide).get()}, shown);
    auto reference = itemAt(wide);
    reference->event()->setEndTime(day(2005, 3, 9, 11));
    const Laid later = layOut(*changed);
    EXPECT_EQ(later, layOut(*reference)) << "its event changed before a later pass";
    EXPECT_NE(later.text, layOut(*itemAt(wide)).text) << "the new end shows";
}

} // namespace
