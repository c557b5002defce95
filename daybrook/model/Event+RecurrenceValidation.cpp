#include "daybrook/model/Event+RecurrenceValidation.h"

#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace RecurrenceValidation {

namespace {

using namespace DayUtilities;

struct WeekdayEntry {
    int ordinal = 0; // 0: every such weekday of the month or year
    int weekday = 0; // 0 Sunday .. 6 Saturday
};

int weekdayOf(const QDate& date) { return date.dayOfWeek() % 7; }

// The weekday entries of the byDay text ("2mo,-1fr,we"), each with its own
// ordinal, ordered by weekday number; pieces that name no weekday are skipped.
std::vector<WeekdayEntry> weekdayEntries(const QString& byDay)
{
    static const QStringList codes = {u"su"_qs, u"mo"_qs, u"tu"_qs, u"we"_qs, u"th"_qs, u"fr"_qs, u"sa"_qs};
    std::vector<WeekdayEntry> entries;
    for (const QString& rawPiece : byDay.split(u',', Qt::SkipEmptyParts)) {
        const QString piece = rawPiece.trimmed().toLower();
        if (piece.size() < 2)
            continue;
        const int weekday = codes.indexOf(piece.right(2));
        if (weekday < 0)
            continue;
        const QString prefix = piece.chopped(2);
        bool ok = true;
        const int ordinal = prefix.isEmpty() ? 0 : prefix.toInt(&ok);
        if (!ok || ordinal < -53 || ordinal > 53)
            continue;
        entries.push_back({ordinal, weekday});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const WeekdayEntry& a, const WeekdayEntry& b) { return a.weekday < b.weekday; });
    return entries;
}

// The days of [first, last] that the entries select: the n-th such weekday
// counted from the start (from the end when negative), or all of them.
std::vector<QDate> weekdaysBetween(const std::vector<WeekdayEntry>& entries, const QDate& first, const QDate& last)
{
    std::vector<QDate> days;
    for (const WeekdayEntry& entry : entries) {
        const QDate firstOne = first.addDays((entry.weekday - weekdayOf(first) + 7) % 7);
        const qint64 howMany = firstOne > last ? 0 : firstOne.daysTo(last) / 7 + 1;
        if (entry.ordinal == 0) {
            for (qint64 i = 0; i < howMany; ++i)
                days.push_back(firstOne.addDays(7 * i));
        } else {
            const qint64 index = entry.ordinal > 0 ? entry.ordinal - 1 : howMany + entry.ordinal;
            if (index >= 0 && index < howMany)
                days.push_back(firstOne.addDays(7 * index));
        }
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

// The rule as the enumeration reads it.
struct Rule {
    int frequency = Recurrence::Daily;
    int interval = 1;
    int count = 0; // 0: unlimited
    bool repeats = false;
    CalendarDate until; // inclusive bound on starts, wall clock; invalid: none
    std::vector<WeekdayEntry> weekdays;
    std::vector<int> monthDays; // stored order
    std::vector<int> months;    // stored order
    int weekStart = 0;
};

Rule ruleOf(const Recurrence& recurrence)
{
    Rule rule;
    rule.frequency = recurrence.frequenceType();
    rule.interval = recurrence.interval().value_or(1);
    rule.count = recurrence.count().value_or(0);
    rule.repeats = rule.interval >= 1 && rule.count >= 0;
    if (recurrence.until().isValid()) {
        const CalendarDate until = ignoringTimeZone(recurrence.until());
        rule.until = isDayAligned(until) ? lastOfDay(until) : until;
    }
    rule.weekdays = weekdayEntries(recurrence.byDay());
    const QList<int> values = recurrence.rangeValueArray();
    const bool valuesAreMonths = recurrence.rangeType() == Recurrence::ByMonth
        || (recurrence.rangeType() == Recurrence::NoRange && rule.frequency == Recurrence::Yearly);
    for (int value : values) {
        if (recurrence.rangeType() == Recurrence::ByMonthDay && value >= -31 && value <= 31)
            rule.monthDays.push_back(value);
        else if (valuesAreMonths && value >= 1 && value <= 12)
            rule.months.push_back(value);
    }
    rule.weekStart = WeekUtilities::WeekStartsOnDay();
    return rule;
}

bool contains(const std::vector<int>& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

template <class T> void appendUnique(std::vector<T>& list, const T& value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

// Walks the periods of a rule and lists the candidate days of each.
class PeriodWalker {
public:
    PeriodWalker(const Rule& rule, const QDate& seriesDay) : m_rule(rule), m_seriesDay(seriesDay)
    {
        const int local = (weekdayOf(seriesDay) - rule.weekStart + 7) % 7;
        m_seriesWeekStart = seriesDay.addDays(-local);
    }

    // The first day of period p (0: the series' own period).
    QDate periodStart(qint64 p) const
    {
        switch (m_rule.frequency) {
        case Recurrence::Weekly:
            return m_seriesWeekStart.addDays(7 * p);
        case Recurrence::Monthly:
            return QDate(m_seriesDay.year(), m_seriesDay.month(), 1).addMonths(int(p));
        case Recurrence::Yearly:
            return QDate(m_seriesDay.year(), 1, 1).addYears(int(p));
        default:
            return m_seriesDay.addDays(p);
        }
    }

    // The index of the period that holds the day (negative before the series).
    qint64 periodIndexOf(const QDate& day) const
    {
        switch (m_rule.frequency) {
        case Recurrence::Weekly: {
            const qint64 days = m_seriesWeekStart.daysTo(day);
            return days >= 0 ? days / 7 : -((-days + 6) / 7);
        }
        case Recurrence::Monthly:
            return qint64(day.year() - m_seriesDay.year()) * 12 + (day.month() - m_seriesDay.month());
        case Recurrence::Yearly:
            return day.year() - m_seriesDay.year();
        default:
            return m_seriesDay.daysTo(day);
        }
    }

    // The candidate days of period p in result order.
    std::vector<QDate> candidates(qint64 p) const
    {
        const QDate start = periodStart(p);
        std::vector<QDate> days;
        switch (m_rule.frequency) {
        case Recurrence::Weekly: {
            std::vector<int> weekdays;
            for (const WeekdayEntry& entry : m_rule.weekdays)
                appendUnique(weekdays, entry.weekday);
            if (weekdays.empty())
                weekdays.push_back(weekdayOf(m_seriesDay));
            for (int weekday : weekdays) {
                const QDate day = start.addDays((weekday - m_rule.weekStart + 7) % 7);
                if (m_rule.months.empty() || contains(m_rule.months, day.month()))
                    days.push_back(day);
            }
            break;
        }
        case Recurrence::Monthly:
            if (m_rule.months.empty() || contains(m_rule.months, start.month()))
                appendDaysOfMonth(start, days);
            break;
        case Recurrence::Yearly:
            if (!m_rule.months.empty()) {
                for (int month : m_rule.months)
                    appendDaysOfMonth(QDate(start.year(), month, 1), days);
            } else if (!m_rule.weekdays.empty() && m_rule.monthDays.empty()) {
                for (const QDate& day : weekdaysBetween(m_rule.weekdays, start, QDate(start.year(), 12, 31)))
                    days.push_back(day);
            } else if (!m_rule.monthDays.empty()) {
                for (int month = 1; month <= 12; ++month)
                    appendDaysOfMonth(QDate(start.year(), month, 1), days);
            } else {
                appendDaysOfMonth(QDate(start.year(), m_seriesDay.month(), 1), days);
            }
            break;
        default:
            if (selectsDay(start))
                days.push_back(start);
            break;
        }
        return days;
    }

private:
    // A daily rule's weekdays, months and month days limit its days.
    bool selectsDay(const QDate& day) const
    {
        if (!m_rule.months.empty() && !contains(m_rule.months, day.month()))
            return false;
        if (!m_rule.weekdays.empty()
            && std::none_of(m_rule.weekdays.begin(), m_rule.weekdays.end(),
                            [&](const WeekdayEntry& entry) { return entry.weekday == weekdayOf(day); }))
            return false;
        if (!m_rule.monthDays.empty()) {
            const int fromEnd = day.day() - day.daysInMonth() - 1;
            if (!contains(m_rule.monthDays, day.day()) && !contains(m_rule.monthDays, fromEnd))
                return false;
        }
        return true;
    }

    // The days of the month the rule selects: the month days in stored order
    // (limited by the weekdays when there are both), else the weekdays, else
    // the series' own day of the month.
    void appendDaysOfMonth(const QDate& first, std::vector<QDate>& days) const
    {
        const int length = first.daysInMonth();
        const QDate last(first.year(), first.month(), length);
        if (!m_rule.monthDays.empty()) {
            const std::vector<QDate> allowed = m_rule.weekdays.empty()
                ? std::vector<QDate>()
                : weekdaysBetween(m_rule.weekdays, first, last);
            for (int value : m_rule.monthDays) {
                const int day = value > 0 ? value : length + 1 + value;
                if (day < 1 || day > length)
                    continue;
                const QDate date(first.year(), first.month(), day);
                if (m_rule.weekdays.empty() || std::binary_search(allowed.begin(), allowed.end(), date))
                    appendUnique(days, date);
            }
        } else if (!m_rule.weekdays.empty()) {
            for (const QDate& date : weekdaysBetween(m_rule.weekdays, first, last))
                appendUnique(days, date);
        } else if (m_seriesDay.day() <= length) {
            appendUnique(days, QDate(first.year(), first.month(), m_seriesDay.day()));
        }
    }

    const Rule& m_rule;
    QDate m_seriesDay;
    QDate m_seriesWeekStart;
};

QDate dayOf(const CalendarDate& date)
{
    return QDate(date.yearOfCommonEra(), date.monthOfYear(), date.dayOfMonth());
}

// What every occurrence of the item shares.
struct Series {
    CalendarDate start; // wall clock
    double duration = 0;
    int days = 1;
    bool allDay = false;

    CalendarDate endFor(const CalendarDate& occurrenceStart) const
    {
        if (allDay)
            return occurrenceStart.dateByAddingYears(0, 0, days, 0, 0, 0);
        return occurrenceStart.dateByAddingYears(0, 0, 0, 0, 0, int(std::ceil(duration)));
    }
};

// The span from start to end touches the time from dayStart up to (not
// including) dayEnd; a span of no length touches where it lies.
bool touches(const CalendarDate& start, const CalendarDate& end, const CalendarDate& rangeStart,
             const CalendarDate& rangeEnd)
{
    if (start >= rangeEnd)
        return false;
    return end > rangeStart || (end <= start && start >= rangeStart);
}

CalendarDate wallClock(const CalendarDate& date) { return ignoringTimeZone(date); }

} // namespace

int durationDays(const Event& event)
{
    if (!event.storedEndTime().isValid())
        return 1;
    return int(std::ceil(event.duration() / dayTimeInterval()));
}

std::vector<Occurrence> occurrencesTouchingDays(const Event& event, const CalendarDate& from, const CalendarDate& to)
{
    std::vector<Occurrence> result;
    if (!event.hasStartTime() || !from.isValid() || !to.isValid())
        return result;
    Series series;
    series.start = wallClock(event.startTime());
    series.duration = event.duration();
    series.days = durationDays(event);
    series.allDay = EventDateExtensions::isAllDayEvent(event);

    const CalendarDate rangeStart = firstOfDay(wallClock(from));
    const CalendarDate rangeEnd = nextDay(wallClock(to));
    const Recurrence* recurrence = event.recurrence().get();

    const CalendarDate ownEnd = series.endFor(series.start);
    if (touches(series.start, ownEnd, rangeStart, rangeEnd))
        result.push_back({series.start, ownEnd, true, recurrence && recurrence->isExcludedForDate(series.start)});
    if (!recurrence)
        return result;
    const Rule rule = ruleOf(*recurrence);
    if (!rule.repeats || rule.count == 1)
        return result;

    const QDate seriesDay = dayOf(series.start);
    const QDate firstDay = dayOf(rangeStart);
    const QDate lastDay = dayOf(rangeEnd).addDays(-1);
    const PeriodWalker walker(rule, seriesDay);
    // At most one occurrence starts on each day.
    result.reserve(size_t(std::min<qint64>(firstDay.daysTo(lastDay) + series.days + 3, 1 << 16)));

    // Counted rules are walked from their first period; the others from the
    // period that holds the earliest start still reaching into the range.
    qint64 firstPeriod = 0;
    if (rule.count == 0) {
        const qint64 index = walker.periodIndexOf(firstDay.addDays(-series.days - 1));
        if (index > 0)
            firstPeriod = index - index % rule.interval;
    }

    // Candidates are compared by their wall-clock day and time; a date is
    // built only for those that can reach into the range.
    const QTime clock(series.start.hourOfDay(), series.start.minuteOfHour(), series.start.secondOfMinute());
    const QDate untilDay = rule.until.isValid() ? dayOf(rule.until) : QDate();
    const QTime untilClock = rule.until.isValid()
        ? QTime(rule.until.hourOfDay(), rule.until.minuteOfHour(), rule.until.secondOfMinute())
        : QTime();
    const QDate earliestTouching = firstDay.addDays(-series.days - 1);

    int seen = 1; // the item's own occurrence is the first
    bool finished = false;
    for (qint64 p = firstPeriod; !finished; p += rule.interval) {
        const QDate periodStart = walker.periodStart(p);
        if (!periodStart.isValid() || periodStart > lastDay)
            break;
        const std::vector<QDate> days = walker.candidates(p);
        // count and until apply in time order, the result keeps period order.
        std::vector<QDate> chronological = days;
        std::sort(chronological.begin(), chronological.end());
        QDate lastAccepted;
        for (const QDate& day : chronological) {
            if (day <= seriesDay)
                continue;
            if ((rule.count > 0 && seen >= rule.count)
                || (untilDay.isValid() && (day > untilDay || (day == untilDay && clock > untilClock)))) {
                finished = true;
                break;
            }
            ++seen;
            lastAccepted = day;
        }
        for (const QDate& day : days) {
            if (day <= seriesDay || !lastAccepted.isValid() || day > lastAccepted || day < earliestTouching
                || day > lastDay)
                continue;
            CalendarDate start =
                series.start.withFields(day.year(), day.month(), day.day(), clock.hour(), clock.minute(), clock.second());
            CalendarDate end = series.endFor(start);
            if (touches(start, end, rangeStart, rangeEnd)) {
                const bool excluded = recurrence->isExcludedForDate(start);
                result.push_back({std::move(start), std::move(end), false, excluded});
            }
        }
    }
    return result;
}

bool isRepeatedOnDay(const Event& event, const CalendarDate& date, CalendarDate* starts, CalendarDate* ends)
{
    const Occurrence* found = nullptr;
    const std::vector<Occurrence> occurrences = occurrencesTouchingDays(event, date, date);
    for (const Occurrence& occurrence : occurrences) {
        if (!occurrence.isExcluded && (!found || occurrence.start > found->start))
            found = &occurrence;
    }
    if (!found)
        return false;
    if (starts)
        *starts = found->start;
    if (ends)
        *ends = found->end;
    return true;
}

bool hasReplacements(const EventList* replacedEvents, const CalendarDate& date)
{
    if (!replacedEvents || replacedEvents->empty())
        return false;
    const CalendarDate wanted = wallClock(date);
    return std::any_of(replacedEvents->begin(), replacedEvents->end(), [&](const std::shared_ptr<Event>& item) {
        return item && item->recurid().isValid() && wallClock(item->recurid()) == wanted;
    });
}

std::optional<EventList> recurrenciesFromDate(const Event& event, const CalendarDate& from, const CalendarDate& to,
                                              const EventList* replacedEvents, bool addOnce)
{
    if (!event.recurrence() || !event.hasStartTime())
        return std::nullopt;
    std::vector<Occurrence> occurrences = occurrencesTouchingDays(event, from, to);
    std::erase_if(occurrences, [replacedEvents](const Occurrence& occurrence) {
        return occurrence.isOwn || occurrence.isExcluded || hasReplacements(replacedEvents, occurrence.start);
    });
    if (occurrences.empty())
        return std::nullopt;

    auto instanceFor = [&event](const Occurrence& occurrence) {
        std::shared_ptr<Event> instance = event.copy();
        instance->setXMLElement(event.XMLElement());
        instance->setStartTime(occurrence.start);
        instance->setEndTime(occurrence.end);
        return instance;
    };
    EventList result;
    result.reserve(occurrences.size());
    if (addOnce || event.recurrence()->frequenceType() != Recurrence::Daily) {
        for (const Occurrence& occurrence : occurrences)
            result.push_back(instanceFor(occurrence));
        return result;
    }
    // Daily, listed once for every day of the range an occurrence touches
    // (occurrences come in time order and all last equally long).
    size_t first = 0;
    const CalendarDate lastDay = firstOfDay(wallClock(to));
    for (CalendarDate day = firstOfDay(wallClock(from)); day <= lastDay; day = nextDay(day)) {
        const CalendarDate dayEnd = nextDay(day);
        while (first < occurrences.size() && !touches(occurrences[first].start, occurrences[first].end, day, dayEnd)
               && occurrences[first].start < day)
            ++first;
        for (size_t i = first; i < occurrences.size() && occurrences[i].start < dayEnd; ++i) {
            if (touches(occurrences[i].start, occurrences[i].end, day, dayEnd))
                result.push_back(instanceFor(occurrences[i]));
        }
    }
    return result;
}

std::optional<EventList> repeatedEventsFromDate(const Event& event, const CalendarDate& from, const CalendarDate& to,
                                                const EventList* replacedEvents, bool addOnce)
{
    return recurrenciesFromDate(event, from, to, replacedEvents, addOnce);
}

int recurrenceDurationDaysSince(const Event& event, const CalendarDate& date)
{
    const int days = durationDays(event);
    const Recurrence* recurrence = event.recurrence().get();
    if (!recurrence || days != 1 || !EventDateExtensions::isAllDayEvent(event))
        return days;
    if (recurrence->interval().value_or(1) != 1 || !recurrence->until().isValid() || !date.isValid())
        return 1;
    return std::max(1, daysSinceDate(recurrence->until(), date) + 1);
}

bool isLaterUntil(const Event& event, const CalendarDate& date)
{
    const Recurrence* recurrence = event.recurrence().get();
    if (!recurrence || !recurrence->until().isValid())
        return true;
    return wallClock(recurrence->until()) > wallClock(date);
}

bool isOriginalForDate(const Event& event, const CalendarDate& date)
{
    if (!event.recurrence())
        return true;
    if (!event.hasStartTime())
        return false;
    const CalendarDate start = event.startTime();
    const CalendarDate end = event.endTime().isValid() ? event.endTime() : start;
    return isBetween(date, firstOfDay(start), lastOfDay(end));
}

} // namespace RecurrenceValidation
