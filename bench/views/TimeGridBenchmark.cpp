// The time grids of a busy week: 7 day columns of 60 timed items each (a
// third of them overlapping others) in clip views of a 1400 × 900 window,
// redrawn whole (goal: 60 frames per second); the overlap layout of one
// day of 100 and 500 items, all items passed through the grid's layout
// (goal: 500 items within 16 ms), printed per item; and the cost of one
// tick of the now marker (the marker moved and its rects redrawn).

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/views/DayTimebarView.h"
#include "daybrook/views/Timebar.h"
#include "daybrookLogic/Appointment.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/Window.h"
#include "ViewBenchmarkMain.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using platform::CalendarDate;
using platform::Rect;

namespace {

constexpr int kDays = 7;
constexpr double kWidth = 1400;
constexpr double kHeight = 900;

// A day of count items: two thirds follow one another through the day
// without overlapping, the other third starts at random in the working
// hours and overlaps them.
std::shared_ptr<DayModel> busyDay(const CalendarDate& day, int count, unsigned seed)
{
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const char* colours[] = {"#aa0000", "#2f6fd6", "#3a9d2c", "#d98c1a"};
    auto model = std::make_shared<DayModel>(day);
    const int sequential = count - count / 3;
    const double step = 24.0 * 60 / sequential;
    DayModel::EventList events;
    for (int i = 0; i < count; ++i) {
        auto event = std::make_shared<Appointment>();
        const double start = i < sequential ? i * step : 8 * 60 + pick(10 * 60);
        const double length = i < sequential ? step * 0.8 : 30 + 15 * pick(6);
        event->setStartTime(day.dateByAddingTimeInterval(std::floor(start) * 60));
        event->setEndTime(day.dateByAddingTimeInterval(std::floor(std::min(start + length, 24.0 * 60 - 1)) * 60));
        event->setSummary(platform::AttributedString(QStringLiteral("Item %1 of the day").arg(i)));
        event->setColor(QString::fromLatin1(colours[pick(4)]));
        events.push_back(event);
    }
    model->setEvents(events);
    model->setNeedsFetch(false);
    return model;
}

CalendarLayoutRef weekLayout()
{
    return CalendarLayout::layoutForTheme(QStringLiteral("Week"), QStringLiteral("Vertical"));
}

// A window with one clip view per day, each holding the day's time grid,
// scrolled to the working hours.
struct Week {
    explicit Week(const CalendarDate& firstDay, int itemsPerDay = 60)
    {
        window = std::make_shared<platform::Window>(Rect(0, 0, kWidth, kHeight));
        const auto layout = weekLayout();
        const double column = kWidth / kDays;
        const platform::Size content =
            DayTimebarView::contentSizeForFrameSize(platform::Size(column, kHeight), layout.get());
        for (int d = 0; d < kDays; ++d) {
            auto clip = std::make_shared<platform::ClipView>(Rect(d * column, 0, column, kHeight));
            auto grid = CalendarClientView::create<DayTimebarView>(
                Rect(0, 0, content.width, content.height),
                busyDay(firstDay.dateByAddingTimeInterval(d * 86400.0), itemsPerDay, 2005 + d), layout);
            grid->setBackgroundColor(platform::Color::whiteColor());
            clip->setDocumentView(grid);
            window->contentView()->addSubview(clip);
            grids.push_back(grid);
        }
        // Twice: laid out in the first frame, items kept as pictures from the second.
        window->display();
        window->display();
    }
    ~Week() { window->close(); }

    std::shared_ptr<platform::Window> window;
    std::vector<std::shared_ptr<DayTimebarView>> grids;
};

const CalendarDate& monday()
{
    static const CalendarDate day = CalendarDate::dateWithYear(2005, 3, 7, 0, 0, 0);
    return day;
}

// One iteration is one whole frame of the week.
void BM_RedrawBusyWeek(benchmark::State& state)
{
    Week week(monday());
    for (auto _ : state)
        week.window->display();
    state.counters["items"] = kDays * 60;
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One iteration: every item of the day placed among the others anew.
void BM_OverlapLayout(benchmark::State& state)
{
    const int count = int(state.range(0));
    Week week(monday(), 0);
    DayTimebarView& grid = *week.grids.front();
    grid.setDayModel(busyDay(monday(), count, 500));
    grid.display();
    for (auto _ : state) {
        grid.setEventItems(grid.eventItems());
        grid.updateEventItemsFrames();
    }
    state.counters["items"] = count;
    state.counters["per item"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One iteration: one second of the clock, the tick and the redraw it asks for.
void BM_NowMarkerTick(benchmark::State& state)
{
    const CalendarDate today = CalendarDate::dateWithYear(2005, 3, 10, 0, 0, 0);
    platform::FixedClock clock(QDateTime::fromString(QStringLiteral("2005-03-10T10:30:00"), Qt::ISODate));
    Week week(today.dateByAddingTimeInterval(-3 * 86400.0));
    DayTimebarView& grid = *week.grids[3];
    const auto timer = platform::Timer::scheduledTimer(3600, [](platform::Timer&) {});
    for (auto _ : state) {
        clock.advance(1000);
        grid.timerFired(*timer);
        week.window->displayIfNeeded();
    }
    timer->invalidate();
}

void printGoals()
{
    {
        Week week(monday());
        constexpr int kFrames = 20;
        QElapsedTimer timer;
        timer.start();
        for (int frame = 0; frame < kFrames; ++frame)
            week.window->display();
        const double ms = double(timer.nsecsElapsed()) / 1e6 / kFrames;
        std::printf("a busy week (7 grids of 60 items) redrawn whole at 1400 x 900: %.2f ms a frame, %.1f frames per "
                    "second (goal: 60)\n",
                    ms, 1000.0 / ms);
    }
    for (const int count : {100, 500}) {
        Week week(monday(), 0);
        DayTimebarView& grid = *week.grids.front();
        grid.setDayModel(busyDay(monday(), count, 500));
        grid.display();
        constexpr int kRounds = 10;
        QElapsedTimer timer;
        timer.start();
        for (int round = 0; round < kRounds; ++round) {
            grid.setEventItems(grid.eventItems());
            grid.updateEventItemsFrames();
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6 / kRounds;
        std::printf("the overlap layout of %d items of one day: %.2f ms, %.1f us per item%s\n", count, ms,
                    ms * 1000 / count, count == 500 ? " (goal: 16 ms)" : "");
    }
}

} // namespace

int main(int argc, char** argv)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    return runViewBenchmarks(
        argc, argv,
        [](bool) {
            benchmark::RegisterBenchmark("BM_RedrawBusyWeek", BM_RedrawBusyWeek)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_OverlapLayout", BM_OverlapLayout)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_NowMarkerTick", BM_NowMarkerTick)->Unit(benchmark::kMicrosecond);
        },
        [](bool smoke) {
            if (!smoke)
                printGoals();
        });
}
