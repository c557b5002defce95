/*
 * Computes when a reminder fires, tells whether an occurrence is dealt with or snoozed, and runs
 * the timers that call a delegate. Unit, action and status are stored as text and converted to
 * numbers on each query, so the text is the single source of truth. For scheduling,
 * fireDateForDate() gives the raw time, alarmDateForDate() narrows it to the window around now,
 * and registerTimerForAlarmDate() starts the timer. One general timer and a list of timers per
 * occurrence exist side by side; both kinds are created by the same method, and the destructor
 * invalidates whatever is left.
 */
#include "daybrookLogic/Reminder.h"

#include "DyXMLInterface/DyAttributedStringExtensions.h"
#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/TimeDateUtilities.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/ReminderTimerDelegate.h"
#include "daybrookLogic/TextNumbers.h"
#include "platform/core/Log.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

const DomainClassRegistration<Reminder> registration(QStringLiteral("Reminder"));

// The order is fixed by the Unit enum: a keyword's index plus one is its number, so "days" at
// index 2 is Days, 3. unitType() and setUnitType() both rely on this.
const QStringList kUnits = {QStringLiteral("minutes"), QStringLiteral("hours"), QStringLiteral("days"),
                            QStringLiteral("weeks"),   QStringLiteral("months"), QStringLiteral("time")};
const QString kClean = QStringLiteral("clean");

} // namespace

// A unitType outside 1 to 6 leaves the unit empty, and such a reminder has no fire time.
Reminder::Reminder(const QString& action, int unitType, const QString& value)
{
    setUnitType(unitType);
    setValue(value);
    setAction(action);
}

// The timer callbacks hold the delegate, not the reminder, so they would not notice its end; the
// timers have to be invalidated here.
Reminder::~Reminder() { releaseTimer(); }

QString Reminder::className() const { return QStringLiteral("Reminder"); }

const platform::KeyTableBase& Reminder::keyTable() const
{
    static const DomainKeyTable<Reminder> keys = DomainKeyTable<Reminder>()
        .add(QStringLiteral("unit"), &Reminder::unit, &Reminder::setUnit)
        .add(QStringLiteral("value"), &Reminder::value, &Reminder::setValue)
        .add(QStringLiteral("action"), &Reminder::action, &Reminder::setAction)
        .add(QStringLiteral("status"), &Reminder::status, &Reminder::setStatus)
        .add(QStringLiteral("acknowledged"), &Reminder::acknowledged, &Reminder::setAcknowledged)
        .add(QStringLiteral("snoozed"), &Reminder::snoozed, &Reminder::setSnoozed)
        .add(QStringLiteral("snoozedOccurrence"), &Reminder::snoozedOccurrence, &Reminder::setSnoozedOccurrence)
        .add(QStringLiteral("note"), &Reminder::note, &Reminder::setNote);
    return keys;
}

QString Reminder::actionTypeStringForType(int type)
{
    switch (type) {
    case URL:
        return QStringLiteral("url");
    case Sound:
        return QStringLiteral("sound");
    case Email:
        return QStringLiteral("email");
    default:
        return QStringLiteral("display");
    }
}

// The match is exact and case-sensitive: "sound:Ping" gives Sound, while "Sound:Ping" and an empty
// text give Display.
int Reminder::reminderTypeForAction(const QString& action)
{
    const QString keyword = action.section(QLatin1Char(':'), 0, 0);
    if (keyword == u"url")
        return URL;
    if (keyword == u"email")
        return Email;
    if (keyword == u"sound")
        return Sound;
    return Display;
}

int Reminder::reminderStatusTypeForString(const QString& status) { return status == kClean ? Clean : NoStatus; }

QString Reminder::reminderActionForType(int type, const QString& argument)
{
    const QString keyword = actionTypeStringForType(type);
    return argument.isEmpty() ? keyword : keyword + QLatin1Char(':') + argument;
}

// Only the keyword of the action text survives: "email:old" with the argument "new" becomes
// "email:new", and an unknown keyword becomes "display".
std::shared_ptr<Reminder> Reminder::reminderForActionType(const QString& action, const QString& argument, int unitType,
                                                          const QString& value)
{
    return std::make_shared<Reminder>(reminderActionForType(reminderTypeForAction(action), argument), unitType, value);
}

void Reminder::setUnit(const QString& unit)
{
    willChange();
    m_unit = unit;
}

void Reminder::setValue(const QString& value)
{
    willChange();
    m_value = value;
}

void Reminder::setAction(const QString& action)
{
    willChange();
    m_action = action;
}

void Reminder::setStatus(const QString& status)
{
    willChange();
    m_status = status;
}

void Reminder::setAcknowledged(const platform::CalendarDate& acknowledged)
{
    willChange();
    m_acknowledged = acknowledged;
}

bool Reminder::isDoneForOccurrence(const platform::CalendarDate& start) const
{
    if (statusType() == Clean)
        return true;
    // The comparison includes the acknowledged occurrence itself. An invalid start is never done
    // by date, only through the "clean" status above.
    return m_acknowledged.isValid() && start.isValid() && start <= m_acknowledged;
}

void Reminder::setSnoozed(const platform::CalendarDate& snoozed)
{
    willChange();
    m_snoozed = snoozed;
}

void Reminder::setSnoozedOccurrence(const platform::CalendarDate& occurrence)
{
    willChange();
    m_snoozedOccurrence = occurrence;
}

platform::CalendarDate Reminder::snoozedAlarmForOccurrence(const platform::CalendarDate& start) const
{
    // An occurrence that starts exactly at the snoozed one still counts as snoozed; only later
    // ones fall back to nothing.
    if (!m_snoozed.isValid() || !m_snoozedOccurrence.isValid() || !start.isValid() || start > m_snoozedOccurrence)
        return platform::CalendarDate();
    return m_snoozed;
}

void Reminder::setNote(const std::optional<platform::AttributedString>& note)
{
    willChange();
    m_note = note ? std::optional(DyAttributedStringExtensions::plainText(*note)) : std::nullopt;
}

// indexOf() answers -1 for an unknown or empty unit, which the added one turns into NoUnit.
int Reminder::unitType() const { return int(kUnits.indexOf(m_unit) + 1); }

void Reminder::setUnitType(int type)
{
    if (type >= Minutes && type <= Time)
        setUnit(kUnits.at(type - 1));
}

QString Reminder::actionString() const
{
    const qsizetype colon = m_action.indexOf(QLatin1Char(':'));
    // Only the first colon separates, so "display:a:b" gives "a:b".
    return colon < 0 ? QString() : m_action.mid(colon + 1);
}

void Reminder::setActionType(int type)
{
    platform::log(QStringLiteral("Reminder: not implemented: - setActionType:%1").arg(actionTypeStringForType(type)));
}

void Reminder::setStatusType(int type) { setStatus(type == Clean ? kClean : QString()); }

platform::CalendarDate Reminder::fireDateForDate(const platform::CalendarDate& start) const
{
    const int unit = unitType();
    // Tested before the start is, because a fixed time does not depend on the occurrence and works
    // with an invalid start.
    if (unit == Time) {
        if (m_value.isEmpty())
            return platform::CalendarDate();
        // Shown on the user's clock, as the item's times are.
        return Event::inUserTimeZone(platform::CalendarDate::fromDocumentText(m_value).value_or(platform::CalendarDate()));
    }
    if (unit == NoUnit || !start.isValid())
        return platform::CalendarDate();
    // The value in single precision, negated and cut toward zero: 1.5 hours
    // move back by one hour.
    // Values beyond any calendar are held to a range an int can carry.
    const double number = TextNumbers::doubleValue(m_value);
    // The clamp comes before the conversion because casting an out-of-range float to int is
    // undefined. Even times 7 for weeks, the limit gives 7e8, well inside a 32-bit int. NaN or
    // infinity becomes 0, which fires at the start itself.
    const float value = std::isfinite(number) ? std::clamp(float(number), -1e8f, 1e8f) : 0.0f;
    // Weeks are multiplied before the cut, so a fraction of a week still counts in days: 1.5 weeks
    // gives -10.5, cut to 10 days back. A negative value moves the alarm after the start: "-10"
    // minutes gives +10.
    const int k = int(unit == Weeks ? value * -7.0f : -value);
    switch (unit) {
    case Minutes:
        return start.dateByAddingYears(0, 0, 0, 0, k, 0);
    case Hours:
        return start.dateByAddingYears(0, 0, 0, k, 0, 0);
    case Days:
    case Weeks:
        return start.dateByAddingYears(0, 0, k, 0, 0, 0);
    // Only Months gets here, since NoUnit and Time have returned above.
    default:
        return start.dateByAddingYears(0, k, 0, 0, 0, 0);
    }
}

platform::CalendarDate Reminder::alarmDateForDate(const platform::CalendarDate& start) const
{
    const platform::CalendarDate now = platform::CalendarDate::now();
    const platform::CalendarDate yesterday = DayUtilities::previousDay(now);
    const platform::CalendarDate tomorrow = DayUtilities::nextDay(now);
    // Only the past is cut off here. A start days ahead may still qualify, as a reminder set 3
    // days before an occurrence 3 days away fires today.
    if (!start.isValid() || start <= yesterday)
        return platform::CalendarDate();
    const platform::CalendarDate fire = fireDateForDate(start);
    if (!fire.isValid() || !DayUtilities::isBetween(fire, yesterday, tomorrow))
        return platform::CalendarDate();
    return fire;
}

platform::TimerRef Reminder::registerTimerForDate(const platform::CalendarDate& start,
                                                  const std::shared_ptr<ReminderTimerDelegate>& delegate,
                                                  const QVariantMap& userInfo)
{
    return registerTimerForAlarmDate(alarmDateForDate(start), delegate, userInfo);
}

platform::TimerRef Reminder::registerTimerForAlarmDate(const platform::CalendarDate& alarm,
                                                       const std::shared_ptr<ReminderTimerDelegate>& delegate,
                                                       const QVariantMap& userInfo)
{
    // Only the one timer: the occurrences' timers stay.
    if (m_timer)
        std::exchange(m_timer, nullptr)->invalidate();
    // Stored before the early return, so the user information is replaced even when no timer is
    // scheduled.
    m_userInfo = userInfo;
    if (!delegate || !alarm.isValid())
        return nullptr;
    // An alarm that is due or past fires a second from now.
    const double seconds = std::max(alarm.timeIntervalSinceDate(platform::CalendarDate::now()), 1.0);
    // Held weakly so that a pending timer does not keep the delegate alive; if it is gone when the
    // timer fires, nothing happens.
    std::weak_ptr<ReminderTimerDelegate> target = delegate;
    m_timer = platform::Timer::scheduledTimer(
        seconds,
        [target](platform::Timer& timer) {
            if (auto receiver = target.lock())
                receiver->timerFired(timer);
        },
        m_userInfo, false);
    return m_timer;
}

platform::TimerRef Reminder::registerTimerForOccurrence(const platform::CalendarDate& occurrence, const platform::CalendarDate& alarm,
                                                        const std::shared_ptr<ReminderTimerDelegate>& delegate,
                                                        const QVariantMap& userInfo)
{
    // The one timer's registration, kept aside under the occurrence.
    platform::TimerRef single = std::exchange(m_timer, nullptr);
    // The general timer is moved out first because registerTimerForAlarmDate() invalidates
    // whatever m_timer holds. The occurrence's old timer is dropped even if no new one can be
    // made.
    releaseTimerForOccurrence(occurrence);
    platform::TimerRef timer = registerTimerForAlarmDate(alarm, delegate, userInfo);
    // Overwrites the new timer that the call left in m_timer; the list entry below is then what
    // keeps it in this object.
    m_timer = std::move(single);
    if (timer)
        m_occurrenceTimers.emplace_back(occurrence, timer);
    return timer;
}

platform::TimerRef Reminder::timerForOccurrence(const platform::CalendarDate& occurrence) const
{
    // An invalidated timer can remain in the list until its occurrence or all timers are released,
    // hence the validity test.
    for (const auto& [start, timer] : m_occurrenceTimers)
        if (start == occurrence && timer->isValid())
            return timer;
    return nullptr;
}

void Reminder::releaseTimerForOccurrence(const platform::CalendarDate& occurrence)
{
    std::erase_if(m_occurrenceTimers, [&occurrence](const auto& entry) {
        if (entry.first != occurrence)
            return false;
        // Dropping the entry alone would not stop the timer, since callers received a reference to
        // it too.
        entry.second->invalidate();
        return true;
    });
}

void Reminder::releaseTimer()
{
    // The list is emptied before the first invalidate(), so the loop runs over a separate copy and
    // the member is already clear.
    for (const auto& entry : std::exchange(m_occurrenceTimers, {}))
        entry.second->invalidate();
    if (!m_timer)
        return;
    m_timer->invalidate();
    m_timer.reset();
}

platform::CalendarDate Reminder::fireDate() const
{
    // Looks at the general timer only; timers registered for occurrences are not reported here.
    if (!m_timer || !m_timer->isValid())
        return platform::CalendarDate();
    return TimeDateUtilities::localTimeZoneDate(m_timer->fireDate());
}

std::shared_ptr<Reminder> Reminder::copy() const
{
    // The status is left out, so in the copy only the acknowledged date can make
    // isDoneForOccurrence() true.
    auto other = std::make_shared<Reminder>();
    other->m_unit = m_unit;
    other->m_value = m_value;
    other->m_action = m_action;
    other->m_note = m_note;
    other->m_acknowledged = m_acknowledged;
    other->m_snoozed = m_snoozed;
    other->m_snoozedOccurrence = m_snoozedOccurrence;
    other->m_userInfo = m_userInfo;
    return other;
}
