// Dragging an item across a busy day: 40 timed items (most of them
// overlapping others) in one time grid; one item is pressed and dragged
// through the day by 300 mouse events posted to the window's queue. Every
// step snaps the item, lays the overlapping items out again and redraws
// what changed. Printed: the median and worst step (goal: 8 ms, so that a
// drag keeps 60 frames per second).

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/views/DayTimebarView.h"
#include "daybrookLogic/Appointment.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Log.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/Event.h"
#include "platform/ui/Window.h"
#include "ViewBenchmarkMain.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using platform::CalendarDate;
using platform::Point;
using platform::Rect;

namespace {

constexpr int kItems = 40;
constexpr int kSteps = 300;
constexpr int kSmokeSteps = 20;

// A grid that redraws after every step of a drag, as the screen would, and
// notes when each step was done.
class TimedGrid : public DayTimebarView {
public:
    using DayTimebarView::DayTimebarView;
    void didMoveItem(EventItem* item, ResizeType type) override
    {
        DayTimebarView::didMoveItem(item, type);
        window()->displayIfNeeded();
        stamps.push_back(clock.nsecsElapsed());
    }
    QElapsedTimer clock;
    std::vector<qint64> stamps;
};

// Forty items between 7:00 and 19:00: every item starts 18 minutes after
// the one before and lasts one to three hours, so each overlaps several.
std::shared_ptr<DayModel> busyDay(const CalendarDate& day)
{
    auto model = std::make_shared<DayModel>(day);
    DayModel::EventList events;
    for (int i = 0; i < kItems; ++i) {
        auto event = std::make_shared<Appointment>();
        const int start = 7 * 60 + i * 18;
        const int length = 60 + (i % 5) * 30;
        event->setStartTime(day.dateByAddingTimeInterval(start * 60.0));
        event->setEndTime(day.dateByAddingTimeInterval(std::min(start + length, 24 * 60 - 1) * 60.0));
        event->setSummary(platform::AttributedString(QStringLiteral("Busy item %1").arg(i)));
        event->setColor(i % 2 ? QStringLiteral("#2f6fd6") : QStringLiteral("#aa0000"));
        events.push_back(event);
    }
    model->setEvents(events);
    model->setNeedsFetch(false);
    return model;
}

// The day column of a 300 x 900 window, scrolled to the morning, its grid
// focused and the item of 10:00 selected.
struct Day {
    Day()
    {
        window = std::make_shared<platform::Window>(Rect(0, 0, 300, 900));
        const auto layout = CalendarLayout::layoutForTheme(QStringLiteral("Day"), QStringLiteral("Vertical"));
        const platform::Size content = DayTimebarView::contentSizeForFrameSize(platform::Size(300, 900), layout.get());
        auto clip = std::make_shared<platform::ClipView>(Rect(0, 0, 300, 900));
        grid = CalendarClientView::create<TimedGrid>(Rect(0, 0, content.width, content.height),
                                                     busyDay(CalendarDate::dateWithYear(2005, 3, 10, 0, 0, 0)), layout);
        grid->setBackgroundColor(platform::Color::whiteColor());
        clip->setDocumentView(grid);
        window->contentView()->addSubview(clip);
        window->display();
        window->makeFirstResponder(grid.get());
        for (const auto& item : grid->eventItems().value_or(EventClientView::ItemList()))
            if (item->startDate().hourOfDay() == 10 && !dragged)
                dragged = item;
        const Rect f = dragged->frame();
        press = Point(f.x() + 5, f.y() + f.height() / 2);
        post(platform::EventType::LeftMouseDown, press);
        post(platform::EventType::LeftMouseUp, press);
        window->dispatchQueuedEvents();
    }
    ~Day() { window->close(); }

    void post(platform::EventType type, const Point& point)
    {
        window->postEvent(platform::Event::mouseEvent(type, grid->convertPointToView(point, nullptr), 0, 0,
                                                      window->windowNumber(), 1));
    }

    // One drag of the selected item: down five hours and back up, again and
    // again, one snapping step (a quarter hour) per event, released where it
    // was pressed (so nothing is committed). The times of the steps, in
    // milliseconds.
    std::vector<double> drag(int steps)
    {
        grid->stamps.clear();
        const double quarter = grid->moveOffset().y;
        post(platform::EventType::LeftMouseDown, press);
        for (int i = 1; i <= steps; ++i) {
            const int along = i % 40 <= 20 ? i % 40 : 40 - i % 40;
            post(platform::EventType::LeftMouseDragged, Point(press.x, press.y + 1 + along * quarter));
        }
        post(platform::EventType::LeftMouseUp, press);
        grid->clock.start();
        window->dispatchQueuedEvents();
        std::vector<double> times;
        qint64 last = 0;
        for (const qint64 stamp : grid->stamps) {
            times.push_back(double(stamp - last) / 1e6);
            last = stamp;
        }
        return times;
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<TimedGrid> grid;
    std::shared_ptr<EventItem> dragged;
    Point press;
};

// One iteration: one whole drag.
void BM_DragAcrossBusyDay(benchmark::State& state)
{
    const int steps = int(state.range(0));
    Day day;
    std::size_t moved = 0;
    for (auto _ : state)
        moved += day.drag(steps).size();
    state.counters["steps"] = double(moved) / double(state.iterations());
    state.counters["per step"] =
        benchmark::Counter(double(moved), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void printGoals()
{
    Day day;
    std::vector<double> times = day.drag(kSteps);
    if (times.empty()) {
        std::printf("dragging across a busy day: no step moved the item\n");
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("dragging an item across a busy day (%d items) by %d events: %zu steps, median %.2f ms, worst %.2f ms "
                "a step (goal: 8 ms)\n",
                kItems, kSteps, times.size(), times[times.size() / 2], times.back());
}

} // namespace

int main(int argc, char** argv)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    return runViewBenchmarks(
        argc, argv,
        [](bool smoke) {
            benchmark::RegisterBenchmark("BM_DragAcrossBusyDay", BM_DragAcrossBusyDay)
                ->Arg(smoke ? kSmokeSteps : kSteps)
                ->Unit(benchmark::kMillisecond);
        },
        [](bool smoke) {
            if (!smoke)
                printGoals();
        });
}
