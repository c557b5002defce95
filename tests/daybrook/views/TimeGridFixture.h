#pragma once

#include "ItemViewFixture.h"

#include "daybrook/views/DayTimebarView.h"
#include "daybrook/views/StripViewOwner.h"
#include "daybrook/views/Timebar.h"
#include "platform/core/Timer.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/Image.h"

#include <QApplication>
#include <QDateTime>
#include <QRegularExpression>

// The day cell around a time grid: the grid in a clip view and the strip
// of day-long items pinned over its top.
class DayCellDouble : public platform::View, public StripViewOwner, public ItemControlView {
public:
    DayCellDouble(const platform::Rect& frame, double stripHeight) : View(frame)
    {
        clip->setDrawsBackground(false);
        addSubview(clip);
        if (stripHeight > 0) {
            strip = std::make_shared<uitest::FlippedView>(platform::Rect(0, 0, frame.width(), stripHeight));
            addSubview(strip);
        }
    }
    bool isFlipped() const override { return true; }
    platform::View* stripView() const override { return strip.get(); }
    bool isPrinting() const override { return printing; }

    bool printing = false;
    std::shared_ptr<platform::ClipView> clip =
        std::make_shared<platform::ClipView>(platform::Rect(0, 0, frame().width(), frame().height()));
    std::shared_ptr<platform::View> strip;
};

// A grid that records the steps of its drawing.
class RecordingGrid : public DayTimebarView {
public:
    using DayTimebarView::DayTimebarView;
    void drawTimerInRect(const Rect& rect, double fraction) override
    {
        steps << QStringLiteral("timer %1").arg(fraction);
        DayTimebarView::drawTimerInRect(rect, fraction);
    }
    void drawTips(const std::vector<EventItem*>& items) override
    {
        steps << QStringLiteral("tips %1").arg(items.size());
        DayTimebarView::drawTips(items);
    }
    void drawRubberband(const Rect& rect) override
    {
        steps << QStringLiteral("rubberband");
        DayTimebarView::drawRubberband(rect);
    }
    void drawSideLines(const Rect& rect) override
    {
        steps << QStringLiteral("sidelines");
        DayTimebarView::drawSideLines(rect);
    }
    void drawItem(EventItem& item, const Rect& rect) override
    {
        steps << QStringLiteral("item %1").arg(StackingItemView::summaryOf(&item));
        DayTimebarView::drawItem(item, rect);
    }
    void setRubberband(const Rect& rect) { setRubberbandRectValue(rect); }
    // The steps other than the items.
    QStringList stepsBesideItems() const { return steps.filter(QRegularExpression(QStringLiteral("^(?!item )"))); }

    QStringList steps;
};

// Time grids of March 2005 in day cells of test windows: a layout with the
// top and bottom margins 5 and no side margins, so that a grid 970 points
// high has hours of 40 points and 10:30 stands at y 425. The hour legend
// is 14 points wide (fixed font metrics).
class TimeGridFixture : public ItemViewFixture {
protected:
    TimeGridFixture()
    {
        m_images = {DayTimebarView::timerImage(), DayTimebarView::timerImageH()};
        // The grid's images as the program has them.
        DayTimebarView::setTimerImages(platform::Image::imageNamed(QStringLiteral("Timer")),
                                       platform::Image::imageNamed(QStringLiteral("TimerH")));
    }
    ~TimeGridFixture() override
    {
        // A finished rubber band leaves its creation menu open.
        for (QWidget* popup = QApplication::activePopupWidget(); popup && popup->close();
             popup = QApplication::activePopupWidget()) {
        }
        m_tick->invalidate();
        DayTimebarView::setTimerImages(m_images.first, m_images.second);
    }

    static CalendarLayoutRef gridLayout(int top = 5, int bottom = 5, int left = 0, int right = 0)
    {
        const QVariantMap margins{{"Top", QString::number(top)},
                                  {"Bottom", QString::number(bottom)},
                                  {"Left", QString::number(left)},
                                  {"Right", QString::number(right)}};
        const QVariantMap entry{{"Rows", 1}, {"Cols", 1}, {"Margins", margins}};
        const QVariantMap own{{"Grid", QVariantMap{{"Vertical", entry}, {"Horizontal", entry}}}};
        return CalendarLayout::layoutWithDictionary(own, QStringLiteral("Grid"), QStringLiteral("Vertical"));
    }

    // A grid of the day in a cell (width × visible height, with a strip of
    // that height) in a window; the grid is as high as its hours need.
    template <class Grid = RecordingGrid>
    std::shared_ptr<Grid> gridOn(int dayOfMonth, double width = 200, double visibleHeight = 500, double strip = 30,
                                 const CalendarLayoutRef& layout = gridLayout(), double gridHeight = 970)
    {
        auto controller = std::make_shared<WindowControllerDouble>(platform::Size(width, visibleHeight));
        controller->setDocument(m_document);
        m_controllers.push_back(controller);
        auto grid = CalendarClientView::create<Grid>(platform::Rect(0, 0, width, gridHeight),
                                                     m_model->dayModelForDate(day(2005, 3, dayOfMonth)), layout);
        grid->setFocus(true);
        grid->setBackgroundColor(platform::Color::whiteColor());
        auto cell = std::make_shared<DayCellDouble>(platform::Rect(0, 0, width, visibleHeight), strip);
        cell->clip->setDocumentView(grid);
        controller->window()->contentView()->addSubview(cell);
        return grid;
    }

    static platform::ClipView* clipOf(const DayTimebarView& grid)
    {
        return dynamic_cast<platform::ClipView*>(grid.superview());
    }
    static DayCellDouble* cellOf(const DayTimebarView& grid)
    {
        return dynamic_cast<DayCellDouble*>(grid.superview()->superview());
    }

    // The clock at a time of 10 March 2005 in Berlin.
    void setTime(const char* time)
    {
        m_clock.set(QDateTime::fromString(QStringLiteral("2005-03-10T%1+01:00").arg(QLatin1String(time)), Qt::ISODate));
    }

    std::pair<std::shared_ptr<platform::Image>, std::shared_ptr<platform::Image>> m_images;
    // The calendar view's tick as the day cell passes it on (never due: the clock stands).
    std::shared_ptr<platform::Timer> m_tick = platform::Timer::scheduledTimer(3600, [](platform::Timer&) {});
};
