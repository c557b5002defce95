/*
 * Holds one pending alarm in a persistent defaults domain that another process can read. An
 * offered time is compared with the stored one and, when it wins, goes to the single writing
 * method, which replaces the cached map, then the stored domain, and then asks for the wake-up and
 * posts the announcement. Clearing takes the same path with an invalid date. Reads go through the
 * cached map, which is filled on first use.
 */
#include "daybrook/app/DyAlarmSchedule.h"

#include "daybrookLogic/Event.h"
#include "daybrookLogic/Reminder.h"
#include "platform/core/DistributedNotificationCenter.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

namespace {

const QString kApplication = QStringLiteral("Application");
const QString kSource = QStringLiteral("Source");
const QString kNextLaunch = QStringLiteral("NextLaunch");
const QString kEvent = QStringLiteral("Event");

} // namespace

DyAlarmSchedule::DyAlarmSchedule(Environment environment) : m_environment(std::move(environment)) {}

QVariantMap DyAlarmSchedule::schedule() const
{
    // An empty map is cached as well, so a missing domain is looked up only once.
    if (!m_schedule)
        m_schedule = m_environment.defaults ? m_environment.defaults->persistentDomainForName(kDomain) : QVariantMap();
    return *m_schedule;
}

platform::CalendarDate DyAlarmSchedule::nextLaunch() const
{
    // QVariant would convert a date string too; anything but a real QDateTime counts as no stored
    // alarm.
    const QVariant value = schedule().value(kNextLaunch);
    if (value.metaType() != QMetaType::fromType<QDateTime>() || !value.toDateTime().isValid())
        return platform::CalendarDate();
    return platform::CalendarDate(value.toDateTime());
}

void DyAlarmSchedule::writeScheduleWithDate(const platform::CalendarDate& date, const Event* event, bool deliverNow)
{
    write(date, event, std::nullopt, deliverNow);
}

void DyAlarmSchedule::write(const platform::CalendarDate& date, const Event* event, const std::optional<QString>& given,
                            bool deliverNow)
{
    QVariantMap dictionary{{kApplication, m_environment.applicationName}};
    const QString source = given ? *given
                                 : (event && m_environment.sourceForEvent ? m_environment.sourceForEvent(*event) : QString());
    if (!source.isEmpty())
        dictionary.insert(kSource, source);
    // Leaving both keys out is how the schedule is cleared: nextLaunch() then gives an invalid
    // date and no uid matches.
    if (date.isValid()) {
        dictionary.insert(kNextLaunch, date.toUTC());
        if (event && !event->uid().isEmpty())
            dictionary.insert(kEvent, event->uid());
    }
    m_schedule = dictionary;
    // Stored before the wake-up request and the announcement, so whoever answers them by reading
    // the domain finds the new alarm.
    if (m_environment.defaults) {
        m_environment.defaults->setPersistentDomain(dictionary, kDomain);
        m_environment.defaults->synchronize();
    }
    if (m_environment.registerWakeUp)
        m_environment.registerWakeUp();
    if (deliverNow && m_environment.notifications)
        m_environment.notifications->postNotificationName(kNotification, kDomain, dictionary);
}

void DyAlarmSchedule::registerReminder(const Reminder& reminder, const Event& event, const platform::CalendarDate& fire)
{
    offer(reminder, event, fire, std::nullopt);
}

void DyAlarmSchedule::registerReminder(const Reminder& reminder, const Event& event, const platform::CalendarDate& fire,
                                       const QString& source)
{
    offer(reminder, event, fire, source);
}

void DyAlarmSchedule::offer(const Reminder& reminder, const Event& event, const platform::CalendarDate& fire,
                            const std::optional<QString>& source)
{
    const QVariantMap stored = schedule();
    const platform::CalendarDate next = nextLaunch();
    const platform::CalendarDate now = platform::CalendarDate::now();
    const QString uid = event.uid();
    // With 10:00 stored for this uid, its new time 11:00 replaces it; 11:00 of another item would
    // lose to the earlier alarm.
    const bool changed = !uid.isEmpty() && stored.value(kEvent).toString() == uid && next.isValid() && fire.isValid()
                         && fire.timeIntervalSinceDate(next) != 0;
    if (reminder.statusType() != Reminder::NoStatus || !fire.isValid() || fire < now)
        return;
    if (!next.isValid() || next <= now || fire < next || changed)
        write(fire, &event, source, true);
}

void DyAlarmSchedule::unregisterRemindersForEvent(const Event& event)
{
    // The first test keeps an item without a uid from matching a schedule that has no "Event".
    if (!event.uid().isEmpty() && schedule().value(kEvent).toString() == event.uid())
        writeScheduleWithDate(platform::CalendarDate(), &event, true);
}

void DyAlarmSchedule::removeGarbage()
{
    const platform::CalendarDate next = nextLaunch();
    // A launch that passed yesterday stays; one 172800 seconds old or more goes.
    if (!next.isValid() || platform::CalendarDate::now().timeIntervalSinceDate(next) < kGarbageAge)
        return;
    platform::log(QStringLiteral("remove garbage launch: %1").arg(next.description()));
    writeScheduleWithDate(platform::CalendarDate(), nullptr, true);
}
