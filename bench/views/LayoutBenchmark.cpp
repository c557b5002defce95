// The overlap layout of a day of 200 heavily overlapping items, laid out item
// by item, then one item dragged across the day in 300 steps (goal: a re-check
// within 1 ms); and 2,000 typical item summaries measured and drawn (goal:
// within one frame at 60 frames per second, 16 ms), again (the texts of the
// frame before) and new (every text laid out first), laid out ahead and
// blended in bands side by side and, for comparison, on the calling thread
// alone; and the first frame of 2,000 items' new summaries, laid out by the
// items as the item views lay them out (their summaries laid out ahead)
// and, for comparison, as they did before (one by one). The processor time
// is the calling thread's.

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/views/DrawingLayoutManager.h"
#include "daybrook/views/EventItem.h"
#include "daybrook/views/EventItemNode.h"
#include "daybrookLogic/Appointment.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Log.h"
#include "platform/ui/GraphicsContext.h"
#include "ViewBenchmarkMain.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using platform::Rect;
using platform::Size;

namespace {

const Rect kArea(40, 0, 160, 1440);  // a day column, one point per minute
constexpr int kItems = 200;
constexpr int kSteps = 300;

// 200 items between 8:00 and 18:00, 30 minutes to 3 hours long: each
// overlaps many others.
std::vector<std::unique_ptr<EventItem>> busyDay()
{
    std::mt19937 random(200);
    std::vector<std::unique_ptr<EventItem>> items;
    for (int i = 0; i < kItems; ++i) {
        const double start = 480 + 15 * std::uniform_int_distribution<int>(0, 36)(random);
        const double length = 30 + 15 * std::uniform_int_distribution<int>(0, 10)(random);
        items.push_back(std::make_unique<EventItem>(Rect(0, start, 0, length)));
    }
    return items;
}

std::shared_ptr<EventItemNode> layOut(const std::vector<std::unique_ptr<EventItem>>& items)
{
    auto root = std::make_shared<EventItemNode>();
    for (const auto& item : items)
        root->buildTreeWithItems({}, item.get(), kArea);
    return root;
}

// Step s of the drag: from 0:00 down to 23:00 and back.
double dragPosition(int step)
{
    const int leg = step % (2 * kSteps);
    const int along = leg < kSteps ? leg : 2 * kSteps - leg;
    return 1380.0 * along / kSteps;
}

void BM_LayOutBusyDay(benchmark::State& state)
{
    const auto items = busyDay();
    for (auto _ : state) {
        for (const auto& item : items)
            item->setFrame(Rect(0, item->frame().y(), 0, item->frame().height()));
        benchmark::DoNotOptimize(layOut(items));
    }
    state.counters["items"] = kItems;
}

// One iteration is one drag step: the item moved and checked again.
void BM_DragAcrossBusyDay(benchmark::State& state)
{
    const auto items = busyDay();
    const auto root = layOut(items);
    EventItem* dragged = items[kItems / 2].get();
    int step = 0;
    for (auto _ : state) {
        const Rect f = dragged->frame();
        dragged->setFrame(Rect(f.x(), dragPosition(step++), f.width(), f.height()));
        benchmark::DoNotOptimize(root->buildTreeWithItems({}, dragged, kArea));
    }
}

// Typical summaries: a few words, some long enough to wrap in a 120-point column.
std::vector<platform::AttributedString> summaries()
{
    const char* words[] = {"Team", "meeting", "with", "Anna", "review", "of", "the", "design", "lunch", "call",
                           "the", "bank", "about", "budget", "planning", "for", "Q3", "dentist", "yoga", "trip"};
    platform::TextAttributes attributes;
    attributes.font = DyXMLUserDefaultAttributes::displayUserFont();
    std::mt19937 random(2000);
    std::vector<platform::AttributedString> texts;
    for (int i = 0; i < 2000; ++i) {
        QString text;
        const int count = std::uniform_int_distribution<int>(1, 7)(random);
        for (int w = 0; w < count; ++w)
            text += (w ? QStringLiteral(" ") : QString()) + QString::fromLatin1(words[std::uniform_int_distribution<int>(0, 19)(random)]);
        texts.emplace_back(text, attributes);
    }
    return texts;
}

// Measures each summary in its column and draws it into a 1600 × 1000
// picture: laid out one by one as measured, the texts blended in bands side
// by side on worker threads (bands: at most that many; 1, on the calling
// thread). With `ahead`, the texts are first laid out side by side on
// worker threads. The texts alone, without the items that show them.
void measureAndDraw(const std::vector<platform::AttributedString>& texts, QImage& image, int bands = 0,
                    bool ahead = false)
{
    QPainter painter(&image);
    platform::GraphicsContext context(painter);
    context.setFlipped(true);
    context.setDrawsInBands(true);
    context.setBandCount(bands);
    const DrawingLayoutManager& manager = DrawingLayoutManager::sharedDrawingLayoutManager();
    if (ahead) {
        std::vector<DrawingLayoutManager::TextInWidth> ahead;
        ahead.reserve(texts.size());
        for (const auto& text : texts)
            ahead.push_back({text, 120});
        manager.layOutAhead(ahead);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const double x = double(i % 20) * 80, y = double(i / 20) * 10;
        const Size size = manager.requiredSizeForString(texts[i], Size(120, 48));
        manager.drawString(texts[i], Rect(x, y, 120, std::max(size.height, 14.0)));
    }
}

// A picture of 1600 × 1000 points at 72 dots per inch, as a window's back buffer.
QImage picture()
{
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    return image;
}

void BM_MeasureAndDrawSummaries(benchmark::State& state)
{
    const auto texts = summaries();
    QImage image = picture();
    for (auto _ : state) {
        image.fill(Qt::white);
        measureAndDraw(texts, image);
    }
    state.counters["summaries"] = double(texts.size());
}

// The first frame of new texts: every summary laid out, then drawn (the
// arguments: at most that many bands, 0 as many as the worker threads; and
// whether the texts are laid out ahead).
void BM_MeasureAndDrawNewSummaries(benchmark::State& state)
{
    const int bands = int(state.range(0));
    const bool ahead = state.range(1) != 0;
    const auto texts = summaries();
    QImage image = picture();
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<platform::AttributedString> fresh;
        const QString suffix = QStringLiteral(" #%1").arg(++frame);
        for (const auto& text : texts)
            fresh.emplace_back(text.string() + suffix, text.attributesAtIndex(0));
        image.fill(Qt::white);
        state.ResumeTiming();
        measureAndDraw(fresh, image, bands, ahead);
    }
    state.counters["summaries"] = double(texts.size());
}

// ---- Summaries of items, as the item views lay them out and draw them

// 2,000 appointments showing the summaries in 20 columns of items 122
// points wide (120 inside their padding) and 48 high, 10 points under each
// other as in a crowded page, for a day of March 2025; with `time`, each
// with its time column as in the time grid.
std::vector<std::shared_ptr<EventItem>> summaryItems(const std::vector<platform::AttributedString>& texts, bool time)
{
    std::vector<std::shared_ptr<EventItem>> items;
    for (size_t i = 0; i < texts.size(); ++i) {
        auto event = std::make_shared<Appointment>();
        const int minutes = 7 * 60 + int(i % 60) * 10;
        event->setStartTime(platform::CalendarDate::dateWithYear(2025, 3, 12, minutes / 60, minutes % 60, 0));
        event->setEndTime(event->startTime().dateByAddingTimeInterval(45 * 60));
        event->setSummary(texts[i]);
        auto item = EventItem::newItemOfClass(EventItem::itemClassNameForEvent(*event));
        item->initWithEvent(event);
        item->setFrame(Rect(double(i % 20) * 80, double(i / 20) * 10, 122, 48));
        item->setPadding(Rect(1, 1, 1, 1));
        item->setDisplayTime(time);
        items.push_back(item);
    }
    return items;
}

// The first frame of the items' new summaries: each item's summary laid
// out by the item (as drawing the item lays it out: its time column, then
// the summary measured in the room left) and drawn where the layout puts
// it. With `ahead`, the summaries are first laid out ahead as the item
// views do before they draw their items; without, one by one as measured,
// as the views did before. The picture is drawn in bands as a window draws.
void layOutAndDrawItemSummaries(const std::vector<std::shared_ptr<EventItem>>& items, QImage& image, bool ahead)
{
    QPainter painter(&image);
    platform::GraphicsContext context(painter);
    context.setFlipped(true);
    context.setDrawsInBands(true);
    context.setBandCount(0);
    const platform::CalendarDate day = platform::CalendarDate::dateWithYear(2025, 3, 12, 0, 0, 0);
    if (ahead) {
        std::vector<EventItem*> shown;
        shown.reserve(items.size());
        for (const auto& item : items)
            shown.push_back(item.get());
        EventItem::layOutSummariesAhead(shown, day);
    }
    for (const auto& item : items) {
        const Rect content = item->contentRect();
        const Rect time = item->timeRect(nullptr, content, nullptr, day);
        const platform::AttributedString summary = item->barDescriptionString();
        EventItem::drawString(summary, item->summaryRectForString(summary, content, time));
        item->setNeedsLayout(false);
    }
}

// The arguments: whether the summaries are laid out ahead (as the item
// views draw now) or one by one (as they drew before); and whether the
// items show their time column too.
void BM_LayOutAndDrawNewItemSummaries(benchmark::State& state)
{
    const bool ahead = state.range(0) != 0;
    const auto texts = summaries();
    const auto items = summaryItems(texts, state.range(1) != 0);
    QImage image = picture();
    int frame = 0;
    qsizetype asked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // New summaries, made as the items are made for a page, never laid out.
        const QString suffix = QStringLiteral(" #%1").arg(++frame);
        for (size_t i = 0; i < items.size(); ++i) {
            items[i]->event()->setSummary(platform::AttributedString(texts[i].string() + suffix, texts[i].attributesAtIndex(0)));
            items[i]->clearCache();
            items[i]->setNeedsLayout(true);
            items[i]->barDescriptionString();
        }
        image.fill(Qt::white);
        state.ResumeTiming();
        const qsizetype before = DrawingLayoutManager::sharedDrawingLayoutManager().layoutsMadeWhenAsked();
        layOutAndDrawItemSummaries(items, image, ahead);
        asked = DrawingLayoutManager::sharedDrawingLayoutManager().layoutsMadeWhenAsked() - before;
    }
    state.counters["summaries"] = double(items.size());
    // Texts the frame laid out on the calling thread as it measured or drew them.
    state.counters["laid out when asked"] = double(asked);
}

// The longest and the mean re-check of one sweep of the drag, in ms.
void printDragSweep()
{
    const auto items = busyDay();
    const auto root = layOut(items);
    EventItem* dragged = items[kItems / 2].get();
    double longest = 0, total = 0;
    for (int step = 0; step < kSteps; ++step) {
        const Rect f = dragged->frame();
        dragged->setFrame(Rect(f.x(), dragPosition(step), f.width(), f.height()));
        QElapsedTimer timer;
        timer.start();
        root->buildTreeWithItems({}, dragged, kArea);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        longest = std::max(longest, ms);
        total += ms;
    }
    std::printf("drag over %d items in %d steps: mean re-check %.3f ms, longest %.3f ms (goal: at most 1 ms)\n", kItems,
                kSteps, total / kSteps, longest);
}

} // namespace

int main(int argc, char** argv)
{
    return runViewBenchmarks(
        argc, argv,
        [](bool) {
            benchmark::RegisterBenchmark("BM_LayOutBusyDay", BM_LayOutBusyDay)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_DragAcrossBusyDay", BM_DragAcrossBusyDay)->Unit(benchmark::kMicrosecond);
            // The fastest of the repetitions beside the median: what the
            // frame costs when nothing else takes the processor.
            const auto fastest = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
            benchmark::RegisterBenchmark("BM_MeasureAndDrawSummaries", BM_MeasureAndDrawSummaries)
                ->Unit(benchmark::kMillisecond)
                ->ComputeStatistics("fastest", fastest);
            // The texts alone: blended in bands side by side, on the
            // calling thread alone, and laid out ahead on worker threads.
            benchmark::RegisterBenchmark("BM_MeasureAndDrawNewSummaries", BM_MeasureAndDrawNewSummaries)
                ->Args({0, 0})
                ->Args({1, 0})
                ->Args({0, 1})
                ->ArgNames({"bands", "ahead"})
                ->Unit(benchmark::kMillisecond)
                ->ComputeStatistics("fastest", fastest);
            // The items' summaries as the item views lay them out (ahead),
            // and as they did before (one by one).
            benchmark::RegisterBenchmark("BM_LayOutAndDrawNewItemSummaries", BM_LayOutAndDrawNewItemSummaries)
                ->Args({1, 0})
                ->Args({0, 0})
                ->Args({1, 1})
                ->Args({0, 1})
                ->ArgNames({"ahead", "time"})
                ->Unit(benchmark::kMillisecond)
                ->ComputeStatistics("fastest", fastest);
        },
        [](bool) { printDragSweep(); });
}
