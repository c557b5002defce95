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

using WeekdayCode = Recurrence::WeekdayCode;

int weekdayOf(const QDate& date) { return date.dayOfWeek() % 7; }

// The days of [first, last] that the codes select: the n-th such weekday
// counted from the start (from the end when negative), or all of them.
std::vector<QDate> weekdaysBetween(const std::vector<WeekdayCode>& codes, const QDate& first, const QDate& last)
{
    std::vector<QDate> days;
    for (const WeekdayCode& code : codes) {
        const QDate firstOne = first.addDays((code.weekday - weekdayOf(first) + 7) % 7);
        const qint64 howMany = firstOne > last ? 0 : firstOne.daysTo(last) / 7 + 1;
        if (code.ordinal == 0) {
            for (qint64 i = 0; i < howMany; ++i)
                days.push_back(firstOne.addDays(7 * i));
        } else {
            const qint64 index = code.ordinal > 0 ? code.ordinal - 1 : howMany + code.ordinal;
            if (index >= 0 && index < howMany)
                days.push_back(firstOne.addDays(7 * index));
        }
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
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

// The date format holds one of the directives ("%H", "%1H" …).
bool formatHasDirective(const QString& format, QStringView directives)
{
    for (qsizetype i = 0; i + 1 < format.size(); ++i) {
        if (format.at(i) != u'%')
            continue;
        qsizetype next = i + 1;
        if (format.at(next) == u'1' && next + 1 < format.size())
            ++next;
        if (directives.contains(format.at(next)))
            return true;
        i = next;
    }
    return false;
}

// How until bounds the starts of occurrences (inclusive). An until in the
// day form covers its whole day; one with a time zone is the moment it
// names, compared with each start in the item's own zone; one with a time
// and no zone is read on the item's wall clock.
class UntilBound {
public:
    UntilBound() = default;
    UntilBound(const CalendarDate& until, const CalendarDate& itemStart)
    {
        if (!until.isValid())
            return;
        const QString format = until.calendarFormat();
        if (!formatHasDirective(format, u"HIMSXcp")) { // no time of day
            m_kind = WholeDay;
            m_day = QDate(until.yearOfCommonEra(), until.monthOfYear(), until.dayOfMonth());
            return;
        }
        CalendarDate local = until;
        if (formatHasDirective(format, u"Zz")) { // a zone
            m_kind = Instant;
            m_moment = until;
            m_itemStart = itemStart;
            local = until.withTimeZone(itemStart.timeZone());
        } else {
            m_kind = WallClock;
        }
        m_day = QDate(local.yearOfCommonEra(), local.monthOfYear(), local.dayOfMonth());
        m_clock = QTime(local.hourOfDay(), local.minuteOfHour(), local.secondOfMinute());
    }

    // An occurrence starting on the day at the item's clock time starts after until.
    bool isAfter(const QDate& day, const QTime& clock) const
    {
        if (m_kind == None || day < m_day)
            return false;
        if (day > m_day)
            return true;
        switch (m_kind) {
        case WholeDay:
            return false;
        case WallClock:
            return clock > m_clock;
        default:
            // On until's own day the moments decide (daylight-saving changes
            // move the clock, never the day).
            return m_itemStart.withFields(day.year(), day.month(), day.day(), clock.hour(), clock.minute(),
                                          clock.second())
                > m_moment;
        }
    }

private:
    enum Kind { None, WholeDay, WallClock, Instant };
    Kind m_kind = None;
    QDate m_day;   // until's day (in the item's zone for a moment)
    QTime m_clock; // its time of day
    CalendarDate m_moment;
    CalendarDate m_itemStart;
};

// The rule as the enumeration reads it.
struct Rule {
    int frequency = Recurrence::Daily;
    int interval = 1;
    int count = 0; // 0: unlimited
    bool repeats = false;
    UntilBound until;
    std::vector<WeekdayCode> weekdays; // by weekday number, Sunday first
    std::vector<int> monthDays;        // stored order
    std::vector<int> months;           // stored order
    std::vector<int> yearDays;         // stored order
    std::vector<int> weekNumbers;
    std::vector<int> setPositions;
    int weekStart = 0;       // first day of the rule's weeks (periods and weekday places)
    int weekNumberStart = 1; // first day of the numbered weeks of the year
};

Rule ruleOf(const Recurrence& recurrence, const CalendarDate& itemStart)
{
    Rule rule;
    rule.frequency = recurrence.frequenceType();
    rule.interval = recurrence.interval().value_or(1);
    rule.count = recurrence.count().value_or(0);
    rule.repeats = rule.interval >= 1 && rule.count >= 0;
    rule.until = UntilBound(recurrence.until(), itemStart);
    rule.weekdays = recurrence.weekdayCodes();
    std::stable_sort(rule.weekdays.begin(), rule.weekdays.end(),
                     [](const WeekdayCode& a, const WeekdayCode& b) { return a.weekday < b.weekday; });
    const qint32 type = recurrence.rangeType();
    const bool valuesAreMonths =
        type == Recurrence::ByMonth || (type == Recurrence::NoRange && rule.frequency == Recurrence::Yearly);
    for (int value : recurrence.rangeValueArray()) {
        const int magnitude = std::abs(value);
        if (type == Recurrence::ByMonthDay && magnitude <= 31)
            rule.monthDays.push_back(value);
        else if (valuesAreMonths && value >= 1 && value <= 12)
            rule.months.push_back(value);
        else if (type == Recurrence::ByYearDay && magnitude <= 366)
            rule.yearDays.push_back(value);
        else if (type == Recurrence::ByWeekNo && magnitude <= 53)
            rule.weekNumbers.push_back(value);
        else if (type == Recurrence::BySetPos && magnitude <= 366)
            rule.setPositions.push_back(value);
    }
    const std::optional<int> weekStart = recurrence.weekStartDay();
    rule.weekStart = weekStart.value_or(WeekUtilities::WeekStartsOnDay());
    // Numbered weeks without a week start of the rule are ISO weeks, as
    // iCalendar and this program's own week numbers count them.
    rule.weekNumberStart = weekStart.value_or(1);
    return rule;
}

// Weeks that start on a given weekday, numbered within a year: week 1 is the
// first with at least four days in the year (the one holding 4 January),
// and days before it belong to the previous year's last week.
class WeekNumbering {
public:
    explicit WeekNumbering(int weekStart) : m_weekStart(weekStart) {}

    QDate weekStartOf(const QDate& day) const { return day.addDays(-((weekdayOf(day) - m_weekStart + 7) % 7)); }

    // The week that holds the day is one of the listed (negative: counted
    // from the last week of its year).
    bool isListed(const QDate& day, const std::vector<int>& numbers) const
    {
        const QDate start = weekStartOf(day);
        int year = day.year();
        if (start >= firstWeek(year + 1))
            ++year;
        else if (start < firstWeek(year))
            --year;
        const QDate first = firstWeek(year);
        const int number = int(first.daysTo(start) / 7) + 1;
        const int weeks = int(first.daysTo(firstWeek(year + 1)) / 7);
        return contains(numbers, number) || contains(numbers, number - weeks - 1);
    }

private:
    QDate firstWeek(int year) const { return weekStartOf(QDate(year, 1, 4)); }

    int m_weekStart;
};

bool isListedYearDay(const QDate& day, const std::vector<int>& yearDays)
{
    return contains(yearDays, day.dayOfYear()) || contains(yearDays, day.dayOfYear() - day.daysInYear() - 1);
}

// Walks the periods of a rule and lists the candidate days of each.
class PeriodWalker {
public:
    PeriodWalker(const Rule& rule, const QDate& seriesDay)
        : m_rule(rule), m_seriesDay(seriesDay), m_weekNumbering(rule.weekNumberStart)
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

    // The candidate days of period p in result order: the order of the
    // weekdays, month days, months or year days; by date for week numbers
    // and set positions.
    std::vector<QDate> candidates(qint64 p) const
    {
        const QDate start = periodStart(p);
        std::vector<QDate> days;
        switch (m_rule.frequency) {
        case Recurrence::Weekly: {
            std::vector<int> weekdays;
            for (const WeekdayCode& code : m_rule.weekdays)
                appendUnique(weekdays, code.weekday);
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
            } else if (!m_rule.weekNumbers.empty()) {
                appendDaysOfWeeks(start.year(), days);
            } else if (!m_rule.yearDays.empty()) {
                appendYearDays(start.year(), days);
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
        // Year days and week numbers narrow the rules they do not expand.
        if (m_rule.frequency != Recurrence::Yearly) {
            if (!m_rule.yearDays.empty())
                std::erase_if(days, [this](const QDate& day) { return !isListedYearDay(day, m_rule.yearDays); });
            if (!m_rule.weekNumbers.empty())
                std::erase_if(days,
                              [this](const QDate& day) { return !m_weekNumbering.isListed(day, m_rule.weekNumbers); });
        }
        if (!m_rule.setPositions.empty())
            selectPositions(days);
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
                            [&](const WeekdayCode& code) { return code.weekday == weekdayOf(day); }))
            return false;
        if (!m_rule.monthDays.empty()) {
            const int fromEnd = day.day() - day.daysInMonth() - 1;
            if (!contains(m_rule.monthDays, day.day()) && !contains(m_rule.monthDays, fromEnd))
                return false;
        }
        return true;
    }

    // The rule's weekdays (their ordinals do not apply here); nothing: all.
    bool isListedWeekday(const QDate& day) const
    {
        return m_rule.weekdays.empty()
            || std::any_of(m_rule.weekdays.begin(), m_rule.weekdays.end(),
                           [&](const WeekdayCode& code) { return code.weekday == weekdayOf(day); });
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

    // The days of the year in the listed weeks, on the rule's weekdays (all
    // seven without), in date order; weeks reaching into a neighbouring year
    // give only their days in this one.
    void appendDaysOfWeeks(int year, std::vector<QDate>& days) const
    {
        const QDate last(year, 12, 31);
        for (QDate week = m_weekNumbering.weekStartOf(QDate(year, 1, 1)); week <= last; week = week.addDays(7)) {
            if (!m_weekNumbering.isListed(week, m_rule.weekNumbers))
                continue;
            for (int i = 0; i < 7; ++i) {
                const QDate day = week.addDays(i);
                if (day.year() == year && isListedWeekday(day))
                    days.push_back(day);
            }
        }
    }

    // The listed days of the year (negative: from its end) in stored order,
    // limited by the rule's weekdays.
    void appendYearDays(int year, std::vector<QDate>& days) const
    {
        const QDate first(year, 1, 1);
        const int length = first.daysInYear();
        for (int value : m_rule.yearDays) {
            const int day = value > 0 ? value : length + 1 + value;
            if (day < 1 || day > length)
                continue;
            const QDate date = first.addDays(day - 1);
            if (isListedWeekday(date))
                appendUnique(days, date);
        }
    }

    // Keeps the days at the listed positions of the period's days in date
    // order (negative: from the last), in date order.
    void selectPositions(std::vector<QDate>& days) const
    {
        std::sort(days.begin(), days.end());
        const qint64 size = qint64(days.size());
        std::vector<QDate> chosen;
        for (int position : m_rule.setPositions) {
            const qint64 index = position > 0 ? position - 1 : size + position;
            if (index >= 0 && index < size)
                chosen.push_back(days[size_t(index)]);
        }
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        days = std::move(chosen);
    }

    const Rule& m_rule;
    QDate m_seriesDay;
    QDate m_seriesWeekStart;
    WeekNumbering m_weekNumbering;
};

QDate dayOf(const CalendarDate& date)
{
    return QDate(date.yearOfCommonEra(), date.monthOfYear(), date.dayOfMonth());
}

// The item's length in whole seconds. Dates span at most a few hundred
// thousand years, so the count always fits 64 bits (an item of more than 68
// years does not fit 32).
qint64 durationSeconds(const Event& event) { return qint64(std::ceil(event.duration())); }

// What every occurrence of the item shares.
struct Series {
    CalendarDate start; // wall clock
    qint64 duration = 0; // seconds
    int days = 1;
    bool allDay = false;

    CalendarDate endFor(const CalendarDate& occurrenceStart) const
    {
        if (allDay)
            return occurrenceStart.dateByAddingYears(0, 0, days, 0, 0, 0);
        // Whole days and the seconds left, each within the range of the
        // field arithmetic.
        constexpr qint64 day = 86400;
        return occurrenceStart.dateByAddingYears(0, 0, int(duration / day), 0, 0, int(duration % day));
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

// The start the series repeats from: a start with a zone of its own keeps
// its wall-clock time in that zone, one without (a day, a floating time)
// the user's wall clock.
CalendarDate seriesStart(const Event& event)
{
    const CalendarDate& start = event.storedStartTime();
    if (!Event::hasOwnTimeZone(start))
        return wallClock(start);
    // Whole seconds, as the wall-clock form has them.
    return start.dateByAddingTimeInterval(-double(start.millisecondOfSecond()) / 1000.0);
}

// Each occurrence is shown up to the day on which the kMostOverlappingOccurrences-th
// later one (not excluded) starts: from that day on the later ones stand in for
// it, so that a day shows at most that many occurrences of one item however
// long each lasts.
void limitOverlapping(std::vector<Occurrence>& occurrences)
{
    std::vector<CalendarDate> starts;
    starts.reserve(occurrences.size());
    for (const Occurrence& occurrence : occurrences)
        if (!occurrence.isExcluded)
            starts.push_back(occurrence.start);
    if (starts.size() <= size_t(kMostOverlappingOccurrences))
        return;
    std::sort(starts.begin(), starts.end());
    for (Occurrence& occurrence : occurrences) {
        const auto later = std::upper_bound(starts.begin(), starts.end(), occurrence.start);
        if (starts.end() - later < kMostOverlappingOccurrences)
            continue;
        const CalendarDate replacedFrom = firstOfDay(*(later + (kMostOverlappingOccurrences - 1)));
        if (replacedFrom < occurrence.shownEnd)
            occurrence.shownEnd = std::max(replacedFrom, occurrence.start);
    }
}

} // namespace

int durationDays(const Event& event)
{
    if (!event.storedEndTime().isValid())
        return 1;
    const qint64 seconds = durationSeconds(event);
    constexpr qint64 day = 86400;
    return int(seconds / day + (seconds % day > 0 ? 1 : 0));
}

std::vector<Occurrence> occurrencesTouchingDays(const Event& event, const CalendarDate& from, const CalendarDate& to)
{
    std::vector<Occurrence> result;
    if (!event.hasStartTime() || !from.isValid() || !to.isValid())
        return result;
    Series series;
    series.start = seriesStart(event);
    series.duration = durationSeconds(event);
    series.days = durationDays(event);
    series.allDay = EventDateExtensions::isAllDayEvent(event);

    // The range is the user's days; the series walks the days of its own zone.
    const CalendarDate rangeStart = firstOfDay(wallClock(from));
    const CalendarDate rangeEnd = nextDay(wallClock(to));
    const Recurrence* recurrence = event.recurrence().get();
    const auto shown = [](const CalendarDate& date) { return Event::inUserTimeZone(date); };

    const CalendarDate ownEnd = series.endFor(series.start);
    Occurrence own{shown(series.start), shown(ownEnd), shown(ownEnd), true,
                   recurrence && recurrence->isExcludedForDate(series.start)};
    const Rule rule = recurrence ? ruleOf(*recurrence, series.start) : Rule();
    if (!recurrence || !rule.repeats || rule.count == 1) {
        if (touches(series.start, ownEnd, rangeStart, rangeEnd))
            result.push_back(std::move(own));
        return result;
    }

    const QDate seriesDay = dayOf(series.start);
    const QTimeZone seriesZone = series.start.timeZone();
    const QDate firstDay = dayOf(rangeStart.withTimeZone(seriesZone));
    const QDate lastDay = dayOf(rangeEnd.dateByAddingTimeInterval(-1).withTimeZone(seriesZone));
    const PeriodWalker walker(rule, seriesDay);
    // At most one occurrence starts on each day; the days before the range
    // give at most the periods looked back over.
    const qint64 lookBack = qint64(kMostOverlappingOccurrences) * rule.interval;
    result.reserve(size_t(std::min<qint64>(firstDay.daysTo(lastDay) + std::min<qint64>(series.days, lookBack * 366) + 3, 1 << 16)));
    result.push_back(std::move(own));

    // Counted rules are walked from their first period; the others from the
    // period that holds the earliest start still reaching into the range,
    // but at most from the periods that can give an occurrence shown in it.
    qint64 firstPeriod = 0;
    if (rule.count == 0) {
        const qint64 index = std::max(walker.periodIndexOf(firstDay.addDays(-series.days - 1)), walker.periodIndexOf(firstDay) - lookBack);
        if (index > 0)
            firstPeriod = index - index % rule.interval;
    }

    // Candidates are compared by their wall-clock day and time; a date is
    // built only for those that can reach into the range.
    const QTime clock(series.start.hourOfDay(), series.start.minuteOfHour(), series.start.secondOfMinute());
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
            if ((rule.count > 0 && seen >= rule.count) || rule.until.isAfter(day, clock)) {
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
                const CalendarDate shownEnd = shown(end);
                result.push_back({shown(start), shownEnd, shownEnd, false, excluded});
            }
        }
    }
    limitOverlapping(result);
    std::erase_if(result, [&](const Occurrence& o) { return !touches(o.start, o.shownEnd, rangeStart, rangeEnd); });
    return result;
}

bool mayTouchDays(const Event& event, const CalendarDate& from, const CalendarDate& to)
{
    if (!event.hasStartTime() || !from.isValid() || !to.isValid())
        return true;
    // Zones read days up to a day apart, and a day lasts one more.
    constexpr qint64 margin = 3 * qint64(86400000);
    const qint64 start = event.startTime().toMSecsSinceEpoch();
    if (start > to.toMSecsSinceEpoch() + margin)
        return false;
    const Recurrence* recurrence = event.recurrence().get();
    if (!recurrence)
        return true;
    // When the last occurrence starts at the latest.
    qint64 lastStart = 0;
    const int interval = recurrence->interval().value_or(1);
    const int count = recurrence->count().value_or(0);
    const int frequency = recurrence->frequenceType();
    if (recurrence->until().isValid()) {
        lastStart = recurrence->until().toMSecsSinceEpoch();
    } else if (count > 0 && interval >= 1 && recurrence->rangeValueArray().isEmpty()
               && (frequency == Recurrence::Weekly || (frequency == Recurrence::Daily && recurrence->weekdayCodes().empty()))) {
        // Every period of these rules holds an occurrence (the first may
        // hold none after the item's start): count and one periods at most.
        const qint64 periodDays = frequency == Recurrence::Daily ? 1 : 7;
        const qint64 days = (qint64(count) + 1) * interval * periodDays;
        if (days > 400000)
            return true;
        lastStart = start + days * 86400000;
    } else {
        return true;
    }
    const qint64 duration = std::max<qint64>(0, durationSeconds(event)) * 1000;
    return std::max(lastStart, start) + duration + margin >= from.toMSecsSinceEpoch();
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

bool occurrenceStartsOnDay(const Event& event, const CalendarDate& date)
{
    const CalendarDate start = event.startTime();
    // An item that does not repeat has only its own occurrence, which starts
    // at its wall-clock time read in the default zone. In that zone the
    // reading has the start's own fields, day included, so the start answers
    // whether or not the occurrence touches the day; only a start in another
    // zone, whose time the default zone may skip into the next day, needs the
    // occurrence. (Laying out a day asks this for every item.)
    if (!event.recurrence() && (!event.hasStartTime() || start.timeZone() == CalendarDate::defaultTimeZone()))
        return isSameDay(start, date);
    CalendarDate starts = start;
    isRepeatedOnDay(event, date, &starts);
    return isSameDay(starts, date);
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
    // Daily, listed once for every day of the range an occurrence's shown
    // span touches (occurrences come in time order, and their shown spans
    // end in that order too).
    size_t first = 0;
    const CalendarDate lastDay = firstOfDay(wallClock(to));
    for (CalendarDate day = firstOfDay(wallClock(from)); day <= lastDay; day = nextDay(day)) {
        const CalendarDate dayEnd = nextDay(day);
        while (first < occurrences.size() && !touches(occurrences[first].start, occurrences[first].shownEnd, day, dayEnd)
               && occurrences[first].start < day)
            ++first;
        for (size_t i = first; i < occurrences.size() && occurrences[i].start < dayEnd; ++i) {
            if (touches(occurrences[i].start, occurrences[i].shownEnd, day, dayEnd))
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
    const CalendarDate& until = recurrence->until();
    if (formatHasDirective(until.calendarFormat(), u"Zz"))
        return until > date;
    return wallClock(until) > wallClock(date);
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
