// One timer refresh of a calendar of 2,000 items with reminders, as a
// document hands its items to the alarm scheduler after its data or the day
// changed: every item's timers dropped and registered again, the agent's
// schedule offered every pending alarm (each accepted offer is a write of
// the schedule's file), then the alarm list rebuilt. 100 of the items repeat
// daily. Prints the time of one refresh and the number of schedule writes.
#include "daybrook/app/DyAlarmWindowController.h"

#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/Reminder.h"
#include "platform/core/Clock.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "SmokeArguments.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

using platform::CalendarDate;

namespace {

int gItems = 2000;
int gWrites = 0;
int gRefreshes = 0;

std::vector<std::shared_ptr<Event>> makeCalendar(int count)
{
    std::vector<std::shared_ptr<Event>> items;
    const CalendarDate now = CalendarDate::now();
    for (int i = 0; i < count; ++i) {
        auto event = std::make_shared<Appointment>();
        // Spread over four weeks from yesterday, a quarter of them today.
        const int hours = i % 4 == 0 ? 1 + (i % 14) : -24 + (i * 7) % (28 * 24);
        event->setStartTime(now.dateByAddingTimeInterval(hours * 3600.0 + (i % 60) * 60));
        event->setEndTime(event->startTime().dateByAddingTimeInterval(3600));
        event->setUid(QStringLiteral("bench-%1").arg(i));
        Event::ReminderList reminders{std::make_shared<Reminder>(QStringLiteral("display"), Reminder::Minutes, QStringLiteral("15"))};
        if (i % 3 == 0)
            reminders.push_back(std::make_shared<Reminder>(QStringLiteral("sound:Glass"), Reminder::Hours, QStringLiteral("1")));
        if (i % 5 == 0)
            reminders.back()->setStatusType(Reminder::Clean);
        event->setReminders(reminders);
        if (i % 20 == 0) {
            auto rule = std::make_shared<Recurrence>();
            rule->setFrequenceType(Recurrence::Daily);
            event->setRecurrence(rule);
        }
        items.push_back(event);
    }
    return items;
}

void BM_TimerRefresh(benchmark::State& state)
{
    QTemporaryDir folder;
    platform::UserDefaults defaults(QStringLiteral("com.norwent.daybrook"), folder.path());
    DyAlarmWindowController::Environment environment;
    environment.schedule.defaults = &defaults;
    environment.schedule.applicationName = QStringLiteral("daybrook");
    environment.schedule.registerWakeUp = [] { ++gWrites; };
    environment.playSound = [](const QString&) { return true; };
    const auto controller = DyAlarmWindowController::create(environment);
    const auto items = makeCalendar(int(state.range(0)));
    gWrites = 0;
    gRefreshes = 0;
    for (auto _ : state) {
        for (const auto& event : items)
            controller->updateTimerWithUserInfo({{QStringLiteral("event"), platform::toVariant(event)}});
        controller->update();
        ++gRefreshes;
    }
    state.counters["schedule writes per refresh"] = double(gWrites) / std::max(gRefreshes, 1);
    state.counters["waiting"] = double(controller->waitingTimers().size());
    controller->removeAllActiveTimers();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setLogSink([](const QString&) {});
    CalendarDate::setDefaultTimeZone(QTimeZone::utc());
    // A fixed moment: the same alarms fall on today in every run.
    platform::FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(6, 0), Qt::UTC));
    auto [args, smoke] = smokeArguments(argc, argv);
    if (smoke)
        gItems = 200;
    benchmark::RegisterBenchmark("BM_TimerRefresh", BM_TimerRefresh)->Arg(gItems)->Unit(benchmark::kMillisecond);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    std::printf("one timer refresh of %d items: schedule writes per refresh %.0f (goal: under 100 ms)\n", gItems,
                double(gWrites) / std::max(gRefreshes, 1));
    benchmark::Shutdown();
    return 0;
}
