// 2,000 items of mixed kinds (appointments, to-dos, notes) with their
// summaries, locations and notes, times, badges (reminders, repetitions,
// statuses, notes, links, locks, priorities) and a drop shadow each, drawn
// into a 1600 × 1000 picture as a busy time grid draws them (goal: 60 frames
// per second); and the time to lay all of them out again after the font
// size changed.

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/views/EventItem.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/Reminder.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/View.h"
#include "ViewBenchmarkMain.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using platform::AttributedString;
using platform::CalendarDate;
using platform::Rect;

namespace {

constexpr int kItems = 2000;
constexpr int kColumns = 25;  // 64 points apart
constexpr double kRowStep = 12.5;

// The page: 25 columns of items 120 × 40 points, each column 64 points on and
// each item 12.5 points under the one before, so that items overlap as in a
// crowded week; every item casts a shadow.
std::vector<std::shared_ptr<EventItem>> busyPage()
{
    const char* words[] = {"Team", "meeting", "with", "Anna", "review", "of", "the", "design", "lunch", "call",
                           "the", "bank", "about", "budget", "planning", "for", "Q3", "dentist", "yoga", "trip"};
    std::mt19937 random(2005);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<std::shared_ptr<EventItem>> items;
    for (int i = 0; i < kItems; ++i) {
        std::shared_ptr<Event> event;
        switch (i % 3) {
        case 0: event = std::make_shared<Appointment>(); break;
        case 1: event = std::make_shared<ToDo>(); break;
        default: event = std::make_shared<Note>(); break;
        }
        const int hour = 7 + pick(11);
        event->setStartTime(CalendarDate::dateWithYear(2005, 3, 7 + pick(5), hour, 15 * pick(4), 0));
        event->setEndTime(CalendarDate::dateWithYear(2005, 3, 7, hour + 1 + pick(2), 0, 0));
        QString summary;
        for (int w = 0, count = 1 + pick(5); w < count; ++w)
            summary += (w ? QStringLiteral(" ") : QString()) + QString::fromLatin1(words[pick(20)]);
        event->setSummary(AttributedString(summary));
        if (pick(3) == 0)
            event->setLocation(QStringLiteral("Room %1").arg(pick(20)));
        if (pick(4) == 0)
            event->setNote(AttributedString(QStringLiteral("Bring the figures")));
        if (pick(3) == 0)
            event->addToReminders(std::make_shared<Reminder>());
        if (pick(5) == 0)
            event->setRecurrence(std::make_shared<Recurrence>());
        if (pick(6) == 0)
            event->addAttendeeWithName(QStringLiteral("Anna"), QStringLiteral("mailto:anna@example.org"));
        if (pick(8) == 0)
            event->addAttachmentWithUrlString(QStringLiteral("http://example.org/agenda"));
        if (pick(7) == 0)
            event->lock();
        event->setPriorityType(pick(6));
        event->setStatusType(pick(4));
        auto item = EventItem::newItemOfClass(EventItem::itemClassNameForEvent(*event));
        item->initWithEvent(event);
        item->setFrame(Rect(double(i % kColumns) * 64, double(i / kColumns) * kRowStep, 120, 40));
        item->setPadding(Rect(1, 1, 1, 1));
        item->setBackgroundColor(platform::Color::fromQt(QColor::fromHsvF(float(pick(12)) / 12, 0.5f, 0.9f)));
        item->setDisplayTime(true);
        item->setDisplayLocation(true);
        item->setDisplayNotes(i % 2 == 0);
        item->setDrawShadow(true);
        item->setSelected(i % 97 == 0);
        items.push_back(item);
    }
    return items;
}

// A picture of 1600 × 1000 points at 72 dots per inch, as a window's back buffer.
QImage picture()
{
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    return image;
}

// The view items draw into: flipped, as item views are.
struct Page : platform::View {
    using View::View;
    bool isFlipped() const override { return true; }
};

void drawAll(const std::vector<std::shared_ptr<EventItem>>& items, QImage& image, Page& page)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::GraphicsContext context(painter);
    context.setFlipped(true);
    const Rect all(0, 0, 1600, 1000);
    for (const auto& item : items)
        item->drawRect(all, &page);
}

// The layout that drawing asks for: image, time column, summary and links.
void layOutAll(const std::vector<std::shared_ptr<EventItem>>& items)
{
    for (const auto& item : items) {
        item->clearCache();
        item->setNeedsLayout(true);
        item->imageRect();
        const Rect time = item->timeRect();
        const Rect summary = item->summaryRectForString(item->barDescriptionString(), item->contentRect(), time);
        benchmark::DoNotOptimize(item->attachmentRectForSummaryRectTimeRect(summary, time));
        item->setNeedsLayout(false);
    }
}

void setFontSize(int size)
{
    platform::UserDefaults::standard().setVolatileObject(size, QStringLiteral("CurrentFontSize"));
    EventItem::resetSizes();
}

// Two frames before timing: a page comes out laid out from its first drawing
// and kept as pictures from its second.
void drawTwice(const std::vector<std::shared_ptr<EventItem>>& items, QImage& image, Page& page)
{
    drawAll(items, image, page);
    drawAll(items, image, page);
}

// One iteration is one frame of the whole page, its layout and pictures kept.
void BM_DrawBusyPage(benchmark::State& state)
{
    const auto items = busyPage();
    QImage image = picture();
    Page page(Rect(0, 0, 1600, 1000));
    drawTwice(items, image, page);
    for (auto _ : state)
        drawAll(items, image, page);
    state.counters["items"] = kItems;
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One iteration: the font size changes and every item is laid out again.
void BM_LayOutAfterFontChange(benchmark::State& state)
{
    const auto items = busyPage();
    int size = 12;
    for (auto _ : state) {
        size = size == 12 ? 13 : 12;
        setFontSize(size);
        layOutAll(items);
    }
    platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("CurrentFontSize"));
    state.counters["items"] = kItems;
}

// The first frame after a font change: every item laid out while it is drawn.
void BM_FirstFrameAfterFontChange(benchmark::State& state)
{
    const auto items = busyPage();
    QImage image = picture();
    Page page(Rect(0, 0, 1600, 1000));
    int size = 12;
    for (auto _ : state) {
        size = size == 12 ? 13 : 12;
        setFontSize(size);
        for (const auto& item : items) {
            item->clearCache();
            item->setNeedsLayout(true);
        }
        drawAll(items, image, page);
    }
    platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("CurrentFontSize"));
    state.counters["items"] = kItems;
}

// Frames per second of the kept layout, over a few frames.
void printFramesPerSecond()
{
    const auto items = busyPage();
    QImage image = picture();
    Page page(Rect(0, 0, 1600, 1000));
    drawTwice(items, image, page);
    constexpr int kFrames = 10;
    QElapsedTimer timer;
    timer.start();
    for (int frame = 0; frame < kFrames; ++frame)
        drawAll(items, image, page);
    const double ms = double(timer.nsecsElapsed()) / 1e6 / kFrames;
    std::printf("%d items with texts, badges and shadows on 1600 x 1000: %.1f ms a frame, %.1f frames per second (goal: 60)\n",
                kItems, ms, 1000.0 / ms);
    if (const char* path = std::getenv("BENCH_ITEMS_PNG"))
        image.save(QString::fromLocal8Bit(path));
}

} // namespace

int main(int argc, char** argv)
{
    return runViewBenchmarks(
        argc, argv,
        [](bool) {
            benchmark::RegisterBenchmark("BM_DrawBusyPage", BM_DrawBusyPage)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_LayOutAfterFontChange", BM_LayOutAfterFontChange)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_FirstFrameAfterFontChange", BM_FirstFrameAfterFontChange)
                ->Unit(benchmark::kMillisecond);
        },
        [](bool smoke) {
            if (!smoke)
                printFramesPerSecond();
        });
}
