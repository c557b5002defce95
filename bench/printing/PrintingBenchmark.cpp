// Printing on a calendar of 20,000 items with 2,000 in the shown month: the
// month page printed as one Letter PDF page (goal: 0.5 s); the month's
// items as a printed list of 500, 1,000 and 2,000 items, laid out and
// printed over all its pages (goal: 2 s for 2,000; the time per item stays
// flat); and the preview of the month page handed over anew and drawn as a
// 600 x 800 raster (goal: 50 ms).

#include "BusyMonthCalendar.h"
#include "ViewBenchmarkMain.h"

#include "daybrook/model/CalendarRanges.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/printing/DyCalPrintController.h"
#include "daybrook/printing/DyCalPrintPreview.h"
#include "daybrook/printing/DyCalPrintView.h"
#include "daybrook/printing/DyEventListView.h"
#include "daybrook/printing/DyViewPrinting.h"
#include "daybrook/views/DyCalContainer.h"
#include "platform/pdf/PDFImage.h"
#include "platform/ui/Button.h"
#include "platform/ui/PrintOperation.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

using platform::PrintInfo;
using platform::Rect;

namespace {

PrintInfo letter()
{
    PrintInfo info;
    info.setPaperName(QStringLiteral("Letter"));
    return info;
}

// The month page of the calendar and its print view.
struct PrintedMonth {
    PrintedMonth()
    {
        page = std::make_shared<DyCalContainer>(Rect(0, 0, 1400, 900));
        page->setCalendarLayout(CalendarLayout::layoutForTheme(QStringLiteral("Month"), QStringLiteral("Vertical")));
        const DyCalendarViewRange range = CalendarRanges::rangeForMonthWithDate(shownDay());
        calendar().model->buildMonthModelForDate(shownDay());
        calendar().model->setCalendarRange({range.start, range.end, shownDay()});
        page->setCalendarRange({range.start, range.end, shownDay()});
        page->setCalendarModel(calendar().model);
        printed = DyViewPrinting::printViewForPage(*page, letter());
    }

    std::shared_ptr<DyCalContainer> page;
    DyViewPrinting::PrintPage printed;
};

void BM_MonthPageToPDF(benchmark::State& state)
{
    PrintedMonth month;
    for (auto _ : state) {
        QByteArray data;
        const bool done = platform::PrintOperation::PDFOperationWithView(*month.printed.view, &data, letter())->runOperation();
        benchmark::DoNotOptimize(done);
        state.counters["bytes"] = double(data.size());
    }
}

// The month's items, day by day.
DyEventListView::EventList monthItems(int count)
{
    DyEventListView::EventList events;
    for (int d = 1; d <= 31 && int(events.size()) < count; ++d)
        if (const auto model = calendar().model->dayModelForDate(day(2025, 3, d)))
            for (const auto& event : model->events())
                if (int(events.size()) < count)
                    events.push_back(event);
    return events;
}

void BM_MonthAsList(benchmark::State& state)
{
    calendar().model->buildMonthModelForDate(shownDay());
    const DyEventListView::EventList events = monthItems(int(state.range(0)));
    const PrintInfo info = letter();
    const auto size = DyViewPrinting::pageContentSize(info);
    for (auto _ : state) {
        DyCalPrintView view(Rect(0, 0, size.width, size.height));
        auto list = std::make_shared<DyEventListView>(Rect(0, 0, size.width, size.height));
        list->setCalendarLayout(CalendarLayout::layoutForTheme(QStringLiteral("List"), QStringLiteral("Vertical")));
        view.addSubview(list);
        view.setPrintContainer(list.get());
        list->setEvents(events);
        list->layoutEvents(list->events());
        QByteArray data;
        benchmark::DoNotOptimize(platform::PrintOperation::PDFOperationWithView(view, &data, info)->runOperation());
        state.counters["pages"] = double(list->pagesToPrint());
    }
    state.counters["per item"] = benchmark::Counter(double(events.size()), benchmark::Counter::kIsIterationInvariantRate
                                                                               | benchmark::Counter::kInvert);
}

// The preview of the month page as a 600 x 800 raster. Fresh: the page
// handed to the preview anew (as the print panel does after every change)
// and drawn; kept: only drawn again. Beside them, the way the page used to
// reach the preview: its PDF made once, then rendered anew by poppler at
// the printable area's pixels.
struct Preview {
    Preview()
    {
        month.printed.view->rectForPage(1);
        preview = std::make_shared<DyCalPrintPreview>(Rect(0, 0, 600, 800));
        preview->setPrintInfo(letter());
        preview->setPreview(month.printed.view);
        data = month.printed.view->dataWithPDFInsideRect(month.printed.view->bounds()).value_or(QByteArray());
        area = preview->printableRect();
    }

    PrintedMonth month;
    std::shared_ptr<DyCalPrintPreview> preview;
    QByteArray data;
    Rect area;
};

void BM_PreviewRaster(benchmark::State& state)
{
    Preview preview;
    for (auto _ : state) {
        preview.preview->setPreview(preview.month.printed.view);
        benchmark::DoNotOptimize(preview.preview->renderToImage());
    }
}

void BM_PreviewDrawing(benchmark::State& state)
{
    Preview preview;
    for (auto _ : state)
        benchmark::DoNotOptimize(preview.preview->renderToImage());
}

void BM_PreviewPageAsPDFRendered(benchmark::State& state)
{
    Preview preview;
    for (auto _ : state) {
        const auto page = platform::PDFImage::imageWithData(preview.data);
        benchmark::DoNotOptimize(page ? page->renderedImage(int(preview.area.width()), int(preview.area.height())) : QImage());
    }
}

// The print panel on the month of a calendar window: a preview refresh after
// an option change (the time check box), without fetching (goal: 100 ms)
// and with the items fetched again (goal: 300 ms).
class MonthWindow : public platform::Object, public DyCalendarPrinting {
public:
    platform::Window* window() override { return &win; }
    DyCalendarViewRange calendarViewRange() const override
    {
        const DyCalendarViewRange range = CalendarRanges::rangeForMonthWithDate(shownDay());
        return {range.start, range.end, shownDay()};
    }
    QString displayedCalendarType() const override { return QStringLiteral("Month"); }
    DyCalendarList displayedCalendars() const override { return calendar().model->calendarsToDisplay(); }
    QString eventListTheme() const override { return QStringLiteral("Month"); }
    std::shared_ptr<CalendarModel> calendarModel() const override { return calendar().model; }
    QString printTitle() const override { return QStringLiteral("Busy month"); }
    CalendarLayout* calendarLayout() const override { return layout.get(); }
    QString calendarLayoutKey() const override { return QStringLiteral("PrintingBenchmarkWindow"); }
    platform::Size documentSizeForLayoutTheme(const QString&) const override { return platform::Size(1400, 900); }
    platform::Size documentSize() const override { return platform::Size(1400, 900); }
    PrintInfo printInfo() const override { return letter(); }
    void setPrintInfo(const PrintInfo&) override {}

    platform::Window win{Rect(0, 0, 400, 300)};
    std::shared_ptr<CalendarLayout> layout = CalendarLayout::layoutForTheme(QStringLiteral("Month"), QStringLiteral("Vertical"));
};

void BM_PanelRefreshAfterOptionChange(benchmark::State& state)
{
    const bool fetch = state.range(0) != 0;
    calendar().model->buildMonthModelForDate(shownDay());
    const auto window = std::make_shared<MonthWindow>();
    const auto panel = std::make_shared<DyCalPrintController>();
    if (!panel->beginPrintWithDelegate(window)) {
        state.SkipWithError("the panel did not open");
        return;
    }
    platform::Button* time = panel->outlets().displayTimeButton;
    for (auto _ : state) {
        time->setState(time->state() == 1 ? 0 : 1);
        panel->updateAndFetch(fetch, false);
        benchmark::DoNotOptimize(panel->printPreview()->imageRep());
    }
    panel->cancel(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    platform::DefaultTimeZoneScope zone("Europe/Berlin");
    return runViewBenchmarks(
        argc, argv,
        [](bool smoke) {
            useSmallCalendarForSmokeRun(smoke);
            benchmark::RegisterBenchmark("BM_MonthPageToPDF", BM_MonthPageToPDF)->Unit(benchmark::kMillisecond);
            auto* list = benchmark::RegisterBenchmark("BM_MonthAsList", BM_MonthAsList)->Unit(benchmark::kMillisecond);
            if (smoke)
                list->Arg(100);
            else
                list->Arg(500)->Arg(1000)->Arg(2000);
            benchmark::RegisterBenchmark("BM_PreviewRaster", BM_PreviewRaster)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_PreviewDrawing", BM_PreviewDrawing)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_PreviewPageAsPDFRendered", BM_PreviewPageAsPDFRendered)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_PanelRefreshAfterOptionChange", BM_PanelRefreshAfterOptionChange)
                ->ArgName("fetch")
                ->Arg(0)
                ->Arg(1)
                ->Unit(benchmark::kMillisecond);
        },
        [](bool) {});
}
