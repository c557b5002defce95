// A month page of a 20,000-item calendar with 2,000 items in the shown
// month (about 65 a day): the month build of the calendar model, the day
// cells handed their days, the items made, the layout and the first drawing
// of a 1400 x 900 page, each step printed; the whole page redrawn (goal:
// 60 frames per second); and the selection moved from day to day in a
// collapsing layout (relayout and redraw). A busy week page of seven day
// columns, each with 60 timed items and 8 banner items in its strip,
// redrawn whole (goal: 60 frames per second). A week page of the
// calendar stepping one week forward (model build, days to the cells,
// layout, drawing; goal: 50 ms), and one frame of a page transition at
// 1600 x 1000 (goal: 16 ms). The calendar holds a daily item that lasts a
// hundred years (each day overlaps some 36,500 of its occurrences): the
// pages' work must not grow with it.

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "EventsGenerator.h"
#include "daybrook/model/CalendarRanges.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/views/DayMonthClientView.h"
#include "daybrook/views/DayMonthView.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/views/CalendarView.h"
#include "daybrook/views/CalendarViewController.h"
#include "daybrook/views/DayView.h"
#include "daybrook/views/DyCalContainer.h"
#include "daybrook/views/DyNSViewImageSupport.h"
#include "daybrook/views/SimpleClientView.h"
#include "daybrookLogic/Appointment.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Document.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"
#include "BusyMonthCalendar.h"
#include "ViewBenchmarkMain.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using platform::CalendarDate;
using platform::Rect;

namespace {

constexpr double kWidth = 1400;
constexpr double kHeight = 900;
// A month page in a scroll view of a window.
struct MonthPage {
    explicit MonthPage(bool collapse = false)
    {
        window = std::make_shared<platform::Window>(Rect(0, 0, kWidth, kHeight));
        auto layout = CalendarLayout::layoutForTheme(QStringLiteral("Month"), QStringLiteral("Vertical"));
        layout->setAutoCollapseViews(collapse);
        auto scroll = std::make_shared<platform::ScrollView>(Rect(0, 0, kWidth, kHeight));
        page = std::make_shared<DyCalContainer>(Rect(0, 0, kWidth, kHeight));
        page->setCalendarLayout(layout);
        scroll->setDocumentView(page);
        window->contentView()->addSubview(scroll);
    }

    // The month built by the model, handed to the page and drawn.
    void show(CalendarModel& model)
    {
        const DyCalendarViewRange range = CalendarRanges::rangeForMonthWithDate(shownDay());
        model.buildMonthModelForDate(shownDay());
        model.setCalendarRange({range.start, range.end, shownDay()});
        page->setCalendarRange({range.start, range.end, shownDay()});
        page->setCalendarModel(calendar().model);
        window->display();
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<DyCalContainer> page;
};

std::size_t itemsShown(const DyCalContainer& page)
{
    std::size_t count = 0;
    for (const auto& view : *page.dayViews())
        if (auto* cell = dynamic_cast<DayMonthView*>(view.get()); cell && cell->itemList())
            count += cell->itemList()->eventItems().value_or(EventClientView::ItemList()).size();
    return count;
}

void BM_MonthPageFirstDrawing(benchmark::State& state)
{
    for (auto _ : state) {
        MonthPage month;
        month.show(*calendar().model);
        benchmark::DoNotOptimize(itemsShown(*month.page));
    }
}

void BM_RedrawMonthPage(benchmark::State& state)
{
    MonthPage month;
    month.show(*calendar().model);
    for (auto _ : state)
        month.window->display();
}

void BM_MoveSelectionCollapsing(benchmark::State& state)
{
    MonthPage month(true);
    month.show(*calendar().model);
    const auto& views = *month.page->dayViews();
    std::size_t selected = 0;
    for (auto _ : state) {
        views[selected]->setSelected(false);
        selected = (selected + 1) % views.size();
        views[selected]->setSelected(true);
        month.page->setLayoutChanged(true);
        month.window->display();
    }
}

// ---- The busy week page

// A day of March 2025 with timed items through the day (every third one
// overlapping the one before it) and day-long banner items.
std::shared_ptr<DayModel> busyWeekDay(int dayOfMonth, int timed, int banners)
{
    auto model = std::make_shared<DayModel>(day(2025, 3, dayOfMonth));
    DayModel::EventList events;
    const double minutes = 24.0 * 60 / timed;
    for (int i = 0; i < timed + banners; ++i) {
        auto event = std::make_shared<Appointment>();
        if (i < timed) {
            const double start = std::floor(i * minutes - (i % 3 == 2 ? minutes / 2 : 0));
            event->setStartTime(day(2025, 3, dayOfMonth).dateByAddingTimeInterval(std::max(start, 0.0) * 60));
            event->setEndTime(event->startTime().dateByAddingTimeInterval(std::floor(minutes * 0.8) * 60));
        } else {
            event->setStartTime(day(2025, 3, dayOfMonth));
            event->setEndTime(day(2025, 3, dayOfMonth + 1));
        }
        event->setSummary(platform::AttributedString(QStringLiteral("Week item %1").arg(i)));
        event->setUid(QStringLiteral("W-%1-%2").arg(dayOfMonth).arg(i));
        events.push_back(event);
    }
    model->setEvents(events);
    model->setNeedsFetch(false);
    return model;
}

// Seven day columns of 60 timed and 8 banner items side by side in a
// 1400 x 900 window, laid out and drawn once.
struct BusyWeek {
    BusyWeek()
    {
        window = std::make_shared<platform::Window>(Rect(0, 0, kWidth, kHeight));
        const auto layout = CalendarLayout::layoutForTheme(QStringLiteral("Week"), QStringLiteral("Vertical"));
        const double column = kWidth / 7;
        for (int d = 0; d < 7; ++d) {
            auto cell = CalendarClientView::create<DayView>(Rect(d * column, 0, column, kHeight), busyWeekDay(10 + d, 60, 8), layout);
            cell->setFocus(true);
            cell->setBackgroundColor(platform::Color::whiteColor());
            window->contentView()->addSubview(cell);
            cells.push_back(cell);
        }
        window->display();
        window->display();
    }
    ~BusyWeek() { window->close(); }

    std::shared_ptr<platform::Window> window;
    std::vector<std::shared_ptr<DayView>> cells;
};

// One iteration is one whole frame of the week page.
void BM_RedrawBusyWeekPage(benchmark::State& state)
{
    BusyWeek week;
    for (auto _ : state)
        week.window->display();
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// ---- A week page stepping forwards, and a page transition frame.

// The document of the bench's windows: the calendar's model.
class BenchDocument : public platform::Document, public DyCalendarDocument {
public:
    QString documentRepositoryName() const override { return QStringLiteral("Bench"); }
    DyCalendarRef calendar() const override { return nullptr; }
    void setCalendar(const DyCalendarRef&) override {}
    DyCalendarList calendars() const override { return {}; }
    CalendarModel* calendarModel() const override { return ::calendar().model.get(); }
};

class BenchWindowController : public platform::WindowController {
public:
    explicit BenchWindowController(const platform::Size& size) : m_size(size) {}

protected:
    std::shared_ptr<platform::Window> makeWindow() override
    {
        return std::make_shared<platform::Window>(Rect(0, 0, m_size.width, m_size.height));
    }

private:
    platform::Size m_size;
};

// A page of the type in a window of the size, with its controller, the
// shown day selected and the page drawn.
struct ControlledPage {
    ControlledPage(const QString& theme, const platform::Size& size)
    {
        document = std::make_shared<BenchDocument>();
        windowController = std::make_shared<BenchWindowController>(size);
        windowController->setDocument(document);
        auto layout = CalendarLayout::layoutForTheme(theme, QStringLiteral("Vertical"));
        auto scroll = std::make_shared<platform::ScrollView>(Rect(0, 0, size.width, size.height));
        view = std::make_shared<CalendarView>(Rect(0, 0, size.width, size.height));
        view->setCalendarLayout(layout);
        scroll->setDocumentView(view);
        windowController->window()->contentView()->addSubview(scroll);
        controller = std::make_shared<CalendarViewController>();
        controller->setCalendarView(view.get());
        controller->setDelegate(windowController.get());
        controller->setCalendarTypeValue(theme);
        controller->setSelectedDate(shownDay());
        windowController->window()->display();
    }

    std::shared_ptr<BenchDocument> document;
    std::shared_ptr<BenchWindowController> windowController;
    std::shared_ptr<CalendarView> view;
    std::shared_ptr<CalendarViewController> controller;
};

// One week forward among the busy weeks of the shown month (about 450
// items a week): the model builds the next week, the cells take their
// days, lay out their items and draw. Every third step the page goes back
// to the month's first week, untimed.
void BM_WeekPageStepForward(benchmark::State& state)
{
    ControlledPage week(QStringLiteral("Week"), platform::Size(kWidth, kHeight));
    platform::Window& window = *week.windowController->window();
    const CalendarDate first = day(2025, 3, 2);
    int step = 0;
    for (auto _ : state) {
        if (step++ % 3 == 0) {
            state.PauseTiming();
            week.controller->setStartViewDate(first);
            window.display();
            state.ResumeTiming();
        }
        week.controller->later(nullptr);
        window.display();
        benchmark::DoNotOptimize(week.view->dayViews()->size());
    }
}

// One frame of a page sliding to the next week at 1600 x 1000.
void BM_TransitionFrame(benchmark::State& state)
{
    platform::UserDefaults::standard().setObject(true, QStringLiteral("AnimateMoves"));
    ControlledPage week(QStringLiteral("Week"), platform::Size(1600, 1000));
    platform::Window& window = *week.windowController->window();
    const auto picture = DyNSViewImageSupport::backingImageForView(*week.view);
    double progress = 0;
    week.controller->startAnimationWithImage(picture, DyMoveRight, QVariantMap{{QStringLiteral("AnimationTime"), 1000.0}});
    for (auto _ : state) {
        progress = progress >= 0.95 ? 0.05 : progress + 0.05;
        week.controller->animation()->setCurrentProgress(progress);
        window.display();
    }
    week.controller->stopAnimation();
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("AnimateMoves"));
}

void printSteps()
{
    CalendarModel& model = *calendar().model;
    MonthPage month;
    QElapsedTimer timer;
    timer.start();
    model.buildMonthModelForDate(shownDay(), true);
    const DyCalendarViewRange range = CalendarRanges::rangeForMonthWithDate(shownDay());
    model.setCalendarRange({range.start, range.end, shownDay()});
    const double build = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    month.page->setCalendarRange({range.start, range.end, shownDay()});
    month.page->setCalendarModel(calendar().model);
    month.page->rebuildViews();
    const double cells = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    // The cells' layout makes their items.
    month.page->layoutSubviews();
    for (const auto& view : *month.page->dayViews())
        view->layoutSubviews();
    const double layout = double(timer.nsecsElapsed()) / 1e6;
    const std::size_t items = itemsShown(*month.page);
    timer.restart();
    month.window->display();
    const double drawing = double(timer.nsecsElapsed()) / 1e6;
    std::printf("month page of %d items, %zu in the month: month build %.2f ms, cells %.2f ms, items and layout %.2f ms, "
                "first drawing %.2f ms, together %.2f ms\n",
                g_calendarItems, items, build, cells, layout, drawing, build + cells + layout + drawing);

    constexpr int kFrames = 20;
    timer.restart();
    for (int frame = 0; frame < kFrames; ++frame)
        month.window->display();
    const double ms = double(timer.nsecsElapsed()) / 1e6 / kFrames;
    std::printf("the month page redrawn whole at 1400 x 900: %.2f ms a frame, %.1f frames per second (goal: 60)\n", ms,
                1000.0 / ms);

    BusyWeek week;
    timer.restart();
    for (int frame = 0; frame < kFrames; ++frame)
        week.window->display();
    const double weekMs = double(timer.nsecsElapsed()) / 1e6 / kFrames;
    std::printf("the busy week page (7 columns of 60 timed and 8 banner items) redrawn whole at 1400 x 900: %.2f ms a "
                "frame, %.1f frames per second (goal: 60)\n",
                weekMs, 1000.0 / weekMs);

    // A week forward with its items fetched afresh (a new start date forces the fetch).
    ControlledPage page(QStringLiteral("Week"), platform::Size(kWidth, kHeight));
    page.controller->setStartViewDate(day(2025, 3, 2));
    page.windowController->window()->display();
    timer.restart();
    page.controller->setStartViewDate(day(2025, 3, 9));
    page.windowController->window()->display();
    std::printf("a week page a week forward, fetched afresh: %.2f ms (goal: 50)\n", double(timer.nsecsElapsed()) / 1e6);
}

} // namespace

int main(int argc, char** argv)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    return runViewBenchmarks(
        argc, argv,
        [](bool smoke) {
            useSmallCalendarForSmokeRun(smoke);
            benchmark::RegisterBenchmark("BM_MonthPageFirstDrawing", BM_MonthPageFirstDrawing)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_RedrawMonthPage", BM_RedrawMonthPage)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_MoveSelectionCollapsing", BM_MoveSelectionCollapsing)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_RedrawBusyWeekPage", BM_RedrawBusyWeekPage)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_WeekPageStepForward", BM_WeekPageStepForward)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_TransitionFrame", BM_TransitionFrame)->Unit(benchmark::kMillisecond);
        },
        [](bool smoke) {
            if (!smoke)
                printSteps();
        });
}
