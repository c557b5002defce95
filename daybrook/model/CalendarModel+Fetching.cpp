#include "daybrook/model/CalendarModel.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/model/EventSort.h"
#include "daybrook/model/RecurrenceLogging.h"
#include "daybrookLogic/DayRule.h"
#include "daybrookLogic/ObjectDyUniqueKeySupport.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/core/Assertion.h"
#include "platform/core/NotificationCenter.h"

#include <QTimeZone>

#include <algorithm>
#include <functional>
#include <unordered_map>

using platform::CalendarDate;

namespace {

DyXMLEditingContext& editingContext() { return DyXMLEditingContext::defaultEditingContext(); }

CalendarDate nextDayOf(const CalendarDate& date) { return DayUtilities::nextDay(date); }

void postProgress(const QString& name, bool showWheel)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(
        name, QVariant(), QVariantMap{{QStringLiteral("showWheel"), showWheel}});
}

// The dates a build visits: from the first second of the start's day, by the
// stepping operation, while the date's day is not after the end's day. A
// missing end, or one whose day is not after the start's, gives the start's
// day alone. A step that does not move forward ends the walk.
std::vector<CalendarDate> visitedDates(const CalendarDate& start, const CalendarDate& end,
                                       const CalendarModel::SkipSelector& skip)
{
    std::vector<CalendarDate> dates;
    if (!start.isValid())
        return dates;
    CalendarDate date = DayUtilities::firstOfDay(start);
    dates.push_back(date);
    if (!end.isValid() || !DayUtilities::isLessThanDay(date, end))
        return dates;
    const CalendarModel::SkipSelector& step = skip ? skip : nextDayOf;
    for (CalendarDate next = step(date); next.isValid() && next > date && !DayUtilities::isLessThanDay(end, next);
         next = step(date)) {
        date = next;
        dates.push_back(date);
    }
    return dates;
}

// The domain item of an item element, made on first use; nullptr for an
// element that stands for no item.
std::shared_ptr<Event> itemOfElement(const platform::ObjectRef& element)
{
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
    return record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
}

// An item with neither start nor end.
bool isTimeless(const Event& event)
{
    return EventDateExtensions::durationType(event) == EventDateExtensions::NoDates;
}

// The first day of an item's span (its start, else its end).
CalendarDate firstDateOf(const Event& event)
{
    return event.hasStartTime() ? event.startTime() : event.endTime();
}

// The last day of an item's span: the day before an end that falls exactly
// on midnight, else the end's day; without an end the start's day.
CalendarDate lastDayOf(const Event& event)
{
    const CalendarDate end = event.endTime();
    if (!end.isValid())
        return DayUtilities::endsOnDate(firstDateOf(event));
    return DayUtilities::isDayAligned(end) ? DayUtilities::endsOnDate(end) : DayUtilities::firstOfDay(end);
}

// The item was read from the calendar, or from a document that is gone (the
// item is left over from an earlier load). Documents hold their locations,
// which compare as they are.
bool isFromCalendarOrGone(const Event& event, const DyDocumentLocation& calendar)
{
    const DyDocumentLocation owner = DyXMLDocumentManager::locationOfObject(event.XMLElement().get());
    return owner.isNull() || owner == calendar;
}

} // namespace

// ================= Building

void CalendarModel::buildDayModelsFromDate(const CalendarDate& start, const CalendarDate& end, const SkipSelector& skip,
                                           bool forceFetch)
{
    setDateRangeFrom(start, end);
    if (forceFetch)
        m_items.clear(); // the fetch reads them all again
    m_cache.setDays({});
    m_cache.setDays(dayModelsFromDate(m_fetchRange.start, m_fetchRange.end, skip, forceFetch));
}

void CalendarModel::buildDayModelsFromDate(const CalendarDate& start, const CalendarDate& end, bool forceFetch)
{
    buildDayModelsFromDate(start, end, nextDayOf, forceFetch);
}

void CalendarModel::refetchData()
{
    buildDayModelsFromDate(m_fetchRange.start, m_fetchRange.end, nextDayOf, true);
}

// ================= Fetching

CalendarModel::DayModelDict CalendarModel::dayModelsToFetchFromDate(const CalendarDate& start, const CalendarDate& end,
                                                                    const SkipSelector& skip, bool forceFetch)
{
    DayModelDict toFetch;
    for (const CalendarDate& date : visitedDates(start, end, skip)) {
        const DayModelRef cached = dayModelForDate(date);
        if (forceFetch || !cached || cached->needsFetch())
            toFetch[DayModel::keyForDate(date)] = std::make_shared<DayModel>(date);
    }
    return toFetch;
}

CalendarModel::DayModelList CalendarModel::fetchDayModelsFromDate(const CalendarDate& start, const CalendarDate& end,
                                                                  const SkipSelector& skip, bool)
{
    const bool filling = m_dayModelsToFetch && !m_dayModelsToFetch->empty();
    if (filling) {
        // Nothing is filed outside the days being filled: their span is the
        // range test of the elements (the fetch set's keys sort by date).
        m_fillRange = {DayUtilities::firstOfDay(m_dayModelsToFetch->begin()->second->date()),
                       DayUtilities::lastOfDay(m_dayModelsToFetch->rbegin()->second->date())};
        postProgress(QStringLiteral("DyStartProgress"), true);
        try {
            enumerateForFetch();
            RecurrenceLogging::startLoggingRule();
            fileRepeatedOccurrences(start, end);
            for (const auto& [key, day] : *m_dayModelsToFetch) {
                day->sortEvents();
                day->setNeedsFetch(false);
                dayModelForDate(day->date()); // makes the month model when missing
                monthModelForDate(day->date())->setDayModel(day, day->date());
            }
            RecurrenceLogging::endLoggingRule();
        } catch (...) {
            m_dayModelsToFetch.reset();
            throw;
        }
    }
    m_dayModelsToFetch.reset();
    DayModelList models = dayModelArrayFromDate(start, end, skip);
    if (filling)
        updateRecuridModels();
    postProgress(QStringLiteral("DyEndProgress"), false);
    return models;
}

CalendarModel::DayModelList CalendarModel::dayModelsFromDate(const CalendarDate& start, const CalendarDate& end,
                                                             const SkipSelector& skip, bool forceFetch)
{
    m_dayModelsToFetch = dayModelsToFetchFromDate(start, end, skip, forceFetch);
    return fetchDayModelsFromDate(start, end, skip, forceFetch);
}

CalendarModel::DayModelList CalendarModel::dayModelsFromDate(const CalendarDate& start, const CalendarDate& end)
{
    return dayModelsFromDate(start, end, nextDayOf, false);
}

CalendarModel::DayModelList CalendarModel::dayModelArrayFromDate(const CalendarDate& start, const CalendarDate& end,
                                                                 const SkipSelector& skip)
{
    DayModelList models;
    for (const CalendarDate& date : visitedDates(start, end, skip))
        if (DayModelRef day = dayModelForDate(date))
            models.push_back(std::move(day));
    return models;
}

CalendarModel::DayModelDict CalendarModel::supposedDayModelsFromDate(const CalendarDate& start, const CalendarDate& end)
{
    DayModelDict models;
    for (const CalendarDate& date : visitedDates(start, end, nextDayOf)) {
        DayModelRef day = dayModelForDate(date);
        models[DayModel::keyForDate(date)] = day ? day : std::make_shared<DayModel>(date);
    }
    return models;
}

std::optional<CalendarModel::DayModelDict> CalendarModel::supposedDayModelsForEvent(const Event& event)
{
    if (isTimeless(event))
        return std::nullopt;
    return supposedDayModelsFromDate(firstDateOf(event), lastDayOf(event));
}

void CalendarModel::enumerateForFetch()
{
    const OverdueMoves moves = OverdueMoves::current();
    std::vector<DyDocumentLocation> shown;
    for (const DyCalendarRef& calendar : calendarsToDisplay())
        if (calendar) {
            shown.push_back(calendar->usedLocation());
            fetchFromIndex(shown.back(), moves);
        }
    // The indexes of calendars no longer shown go, with the items they hold.
    std::erase_if(m_spanIndexes, [&](const std::unique_ptr<CalendarSpanIndex>& index) {
        return std::none_of(shown.begin(), shown.end(), [&](const DyDocumentLocation& location) {
            return location.key() == index->calendar().key();
        });
    });
}

CalendarSpanIndex& CalendarModel::spanIndexFor(const DyDocumentLocation& calendar)
{
    for (const auto& index : m_spanIndexes)
        if (index->calendar().key() == calendar.key())
            return *index;
    m_spanIndexes.push_back(std::make_unique<CalendarSpanIndex>(
        calendar, entities(), [](const Event& item) { return willMoveEvent(item, OverdueMoves::all()); }));
    return *m_spanIndexes.back();
}

void CalendarModel::fetchFromIndex(const DyDocumentLocation& calendar, const OverdueMoves& moves)
{
    CalendarSpanIndex& index = spanIndexFor(calendar);
    const auto qualify = [&](const DyXMLNodeRef& element) { return qualifiedEvent(element, moves); };
    index.update(editingContext(), qualify);
    if (moves.any()) {
        const CalendarDate today = DayUtilities::firstOfDay(CalendarDate::now());
        for (const EventRef& item : index.movableItemsBefore(today))
            if (willMoveEvent(*item, moves))
                doMoveEvent(*item);
        // A series stays; its overdue occurrence moves as a replacement.
        for (const EventRef& item : index.storedItems())
            if (item->recurrence() && willMoveEvent(*item, moves))
                replaceOverdueOccurrence(item, index);
        index.update(editingContext(), qualify); // catches up with the moves
    }
    for (const EventRef& item : index.storedItems()) {
        insertRepeatedEvent(item);
        insertTimelessEvent(item);
        insertRecuridEvent(item);
    }
    for (const EventRef& item : index.itemsMeeting(m_fillRange))
        fileFetchedEvent(item);
}

CalendarModel::EventRef CalendarModel::qualifiedEvent(const platform::ObjectRef& element, const OverdueMoves& moves)
{
    const auto item = itemOfElement(element);
    if (!item)
        return nullptr;
    if (item->uid().isEmpty())
        item->setUid(ObjectDyUniqueKeySupport::uidString());
    if (moves.any() && willMoveEvent(*item, moves))
        doMoveEvent(*item);
    insertRepeatedEvent(item);
    insertTimelessEvent(item);
    insertRecuridEvent(item);
    return item;
}

std::optional<bool> CalendarModel::willQualifyElement(const platform::ObjectRef& element)
{
    qualifiedEvent(element, OverdueMoves::current());
    return true;
}

void CalendarModel::enumerateElement(const DyXMLNodeRef& element)
{
    fileFetchedEvent(qualifiedEvent(element, OverdueMoves::current()));
}

void CalendarModel::fileFetchedEvent(const EventRef& item)
{
    if (!item || !m_dayModelsToFetch || !EventDateExtensions::intersectsWithDateRange(*item, m_fillRange))
        return;
    for (const QString& key : DayModel::keysForEvent(*item, m_fillRange)) {
        const auto found = m_dayModelsToFetch->find(key);
        if (found != m_dayModelsToFetch->end())
            found->second->insertEvent(item);
    }
}

// ================= Repeated items on the fetched days

namespace {

// Two dates the expansion reads alike: the same moment in the same zone and
// format (the zone gives the wall clock, the format an until's day form).
bool readAlike(const CalendarDate& a, const CalendarDate& b)
{
    return a == b && (!a.isValid() || (a.timeZone() == b.timeZone() && a.calendarFormat() == b.calendarFormat()));
}

bool readAlike(const std::vector<CalendarDate>& a, const std::vector<CalendarDate>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CalendarDate& x, const CalendarDate& y) { return readAlike(x, y); });
}

// Everything of a repeated item that decides the days of its occurrences:
// its times, every part of its rule with the exception days, and the
// occurrences its linked replacements stand for.
struct SeriesReading {
    bool hasUid = false; // items without a uid are not filed
    CalendarDate start;
    CalendarDate end;
    const Recurrence* rule = nullptr;
    QString frequence;
    QString byDay;
    QString byRangeValue;
    QString weekStart;
    std::optional<int> interval;
    std::optional<int> count;
    qint32 rangeType = 0;
    CalendarDate until;
    std::vector<CalendarDate> exceptions;
    std::vector<CalendarDate> replaced;

    SeriesReading() = default;
    SeriesReading(const Event& item, const std::optional<CalendarModel::EventList>& replacements)
        : hasUid(!item.uid().isEmpty()), start(item.startTime()), end(item.storedEndTime()),
          rule(item.recurrence().get())
    {
        if (rule) {
            frequence = rule->frequence();
            byDay = rule->byDay();
            byRangeValue = rule->byRangeValue();
            weekStart = rule->weekStart();
            interval = rule->interval();
            count = rule->count();
            rangeType = rule->rangeType();
            until = rule->until();
            for (const auto& dayRule : rule->dayrules())
                exceptions.push_back(dayRule ? dayRule->date() : CalendarDate());
        }
        for (const auto& replacement : replacements.value_or(CalendarModel::EventList()))
            replaced.push_back(replacement ? replacement->recurid() : CalendarDate());
    }

    bool operator==(const SeriesReading& other) const
    {
        return hasUid == other.hasUid && readAlike(start, other.start) && readAlike(end, other.end) && rule == other.rule
            && frequence == other.frequence && byDay == other.byDay && byRangeValue == other.byRangeValue
            && weekStart == other.weekStart && interval == other.interval && count == other.count
            && rangeType == other.rangeType && readAlike(until, other.until)
            && readAlike(exceptions, other.exceptions) && readAlike(replaced, other.replaced);
    }
};

// The keys of the days from `from` to `to` that a repeated item's
// occurrences touch, each occurrence's days in turn (a day twice when two
// occurrences touch it); its own occurrence, excluded ones and those a
// replacement stands for left out.
QStringList occurrenceDayKeys(const Event& item, const CalendarModel::EventList* replacements, const CalendarDate& from,
                              const CalendarDate& to)
{
    // Whether the day starting at a lies before the one starting at b (as
    // DayUtilities::isLessThanDay compares two dates' days).
    const auto dayBefore = [](const CalendarDate& a, const CalendarDate& b) {
        return (a.toMSecsSinceEpoch() - b.toMSecsSinceEpoch()) / 1000 < 0;
    };
    const CalendarDate fromDay = from.isValid() ? DayUtilities::firstOfDay(from) : CalendarDate();
    const CalendarDate toDay = to.isValid() ? DayUtilities::firstOfDay(to) : CalendarDate();
    QStringList keys;
    for (const auto& occurrence : RecurrenceValidation::occurrencesTouchingDays(item, from, to)) {
        if (occurrence.isOwn || occurrence.isExcluded
            || RecurrenceValidation::hasReplacements(replacements, occurrence.start))
            continue;
        // The days it is shown on: up to its shown end (later occurrences of
        // a long item stand in for it from there on).
        CalendarDate last = occurrence.shownEnd > occurrence.start && DayUtilities::isDayAligned(occurrence.shownEnd)
            ? DayUtilities::endsOnDate(occurrence.shownEnd)
            : occurrence.shownEnd;
        // Only the range's days are walked, however long the occurrence.
        // Days are compared by their starts, each worked out once (a day's
        // start costs a zone conversion).
        CalendarDate first = occurrence.start;
        CalendarDate firstDay = DayUtilities::firstOfDay(first);
        CalendarDate lastDay = last.isValid() ? DayUtilities::firstOfDay(last) : CalendarDate();
        if (!last.isValid() || dayBefore(lastDay, firstDay)) {
            last = first;
            lastDay = firstDay;
        }
        if (from.isValid() && dayBefore(firstDay, fromDay)) {
            first = from;
            firstDay = fromDay;
        }
        if (to.isValid() && dayBefore(toDay, lastDay)) {
            last = to;
            lastDay = toDay;
        }
        if (dayBefore(lastDay, firstDay))
            continue;
        for (const CalendarDate& day : visitedDates(first, last, nextDayOf))
            keys.append(DayModel::keyForDate(day));
    }
    return keys;
}

// The days each repeated item's occurrences touch over the last few ranges,
// with what they were worked out from. They follow from the item and the
// range alone, so every model of the process shares them; day, week and
// month pages have ranges of their own, and keeping a few lets a switch
// between them expand only what changed. Main thread only.
class RepeatedFiling {
public:
    static RepeatedFiling& shared()
    {
        static RepeatedFiling filing;
        return filing;
    }

    // The id of the range, made anew (the oldest range dropped) when it is
    // not one of the kept ones. Days and weeks are the default zone's and
    // start on the user's weekday: a change of either makes every day kept
    // void.
    quint64 rangeFor(const CalendarDate& from, const CalendarDate& to)
    {
        const QTimeZone zone = CalendarDate::defaultTimeZone();
        const int weekStart = WeekUtilities::WeekStartsOnDay();
        if (m_zone != zone || m_weekStart != weekStart) {
            m_zone = zone;
            m_weekStart = weekStart;
            m_ranges.clear();
            m_series.clear();
        }
        for (const Range& range : m_ranges)
            if (readAlike(range.from, from) && readAlike(range.to, to))
                return range.id;
        if (m_ranges.size() == kRanges)
            m_ranges.erase(m_ranges.begin());
        m_ranges.push_back({from, to, ++m_lastRange});
        // The series of items that are gone go with them.
        std::erase_if(m_series, [](const auto& entry) { return entry.second.item.expired(); });
        return m_lastRange;
    }

    // The item's day keys over the range; worked out again, and the keys of
    // other ranges forgotten, when the item does not read as it did.
    const QStringList& dayKeys(const std::shared_ptr<Event>& item, SeriesReading reading, quint64 range,
                               const std::function<QStringList()>& expand)
    {
        Series& kept = m_series[item.get()];
        if (kept.item.lock() != item || !(kept.reading == reading))
            kept = Series{item, std::move(reading), {}};
        std::erase_if(kept.dayKeys, [&](const auto& entry) {
            return std::none_of(m_ranges.begin(), m_ranges.end(), [&](const Range& r) { return r.id == entry.first; });
        });
        for (const auto& [id, keys] : kept.dayKeys)
            if (id == range)
                return keys;
        kept.dayKeys.emplace_back(range, expand());
        return kept.dayKeys.back().second;
    }

private:
    static constexpr std::size_t kRanges = 8;
    struct Range {
        CalendarDate from;
        CalendarDate to;
        quint64 id = 0;
    };
    struct Series {
        std::weak_ptr<Event> item;
        SeriesReading reading;
        std::vector<std::pair<quint64, QStringList>> dayKeys; // range id → keys
    };

    QTimeZone m_zone;
    int m_weekStart = -1;
    std::vector<Range> m_ranges; // the oldest first
    quint64 m_lastRange = 0;
    std::unordered_map<const Event*, Series> m_series;
};

} // namespace

void CalendarModel::fileRepeatedOccurrences(const CalendarDate& from, const CalendarDate& to)
{
    if (!m_items.repeatedEvents() || !m_dayModelsToFetch)
        return;
    // Each repeated item is expanded once over the range and filed as
    // itself, once per day, into the days of its occurrences; the same
    // kinds as the item lists (appointments, to-dos and notes with a uid).
    // The days found for a kept range serve again for every item that reads
    // as it did then.
    const QVariantMap allKinds{{QStringLiteral("events"), true},
                               {QStringLiteral("todos"), true},
                               {QStringLiteral("notes"), true}};
    RepeatedFiling& filing = RepeatedFiling::shared();
    const quint64 range = filing.rangeFor(from, to);
    const EventList repeated = *m_items.repeatedEvents();
    for (const EventRef& item : repeated) {
        if (!item || !RecurrenceValidation::mayTouchDays(*item, from, to))
            continue;
        const auto replacements = replacementsForRecurrentEvent(*item);
        // An item's kind never changes, so it is asked only when expanding;
        // a change of its uid's presence is part of its reading.
        const QStringList& keys = filing.dayKeys(item, SeriesReading(*item, replacements), range, [&] {
            if (item->uid().isEmpty() || !isKindListed(*item, allKinds))
                return QStringList();
            return occurrenceDayKeys(*item, replacements ? &*replacements : nullptr, from, to);
        });
        for (const QString& key : keys) {
            const auto found = m_dayModelsToFetch->find(key);
            if (found != m_dayModelsToFetch->end())
                found->second->insertEvent(item);
        }
    }
}

// ================= Refetching

void CalendarModel::refetchForURL(const QUrl& url, bool isLoaded)
{
    DayModelDict visible;
    for (const DayModelRef& day : m_cache.days())
        if (day)
            visible[DayModel::keyForDate(day->date())] = day;
    const DyDocumentLocation location = DyDocumentLocation::withURL(url);

    // What the calendar showed before goes, also from the cached days that
    // are not on screen; a loaded calendar's items come back from its
    // documents into the visible days, and the other cached days are fetched
    // again when they are next built.
    const DayModelList cached = m_cache.cachedDays();
    forgetEventsOfCalendar(location, isLoaded ? m_cache.days() : cached);
    if (!isLoaded)
        std::erase_if(m_spanIndexes, [&](const std::unique_ptr<CalendarSpanIndex>& index) {
            return index->calendar().key() == location.key();
        });
    if (isLoaded)
        for (const DayModelRef& day : cached)
            if (!visible.count(DayModel::keyForDate(day->date())))
                day->setNeedsFetch(true);
    if (visible.empty())
        return;

    const std::optional<DayModelDict> outer = std::move(m_dayModelsToFetch);
    m_dayModelsToFetch = visible;
    m_fillRange = {DayUtilities::firstOfDay(visible.begin()->second->date()),
                   DayUtilities::lastOfDay(visible.rbegin()->second->date())};
    if (isLoaded)
        fetchFromIndex(location, OverdueMoves::current());
    RecurrenceLogging::startLoggingRule();
    for (const auto& [key, day] : visible) {
        day->setEvents(addRepeatedToForDate(day->events(), day->date()));
        day->sortEvents();
        dayModelForDate(day->date());
        monthModelForDate(day->date())->setDayModel(day, day->date());
    }
    RecurrenceLogging::endLoggingRule();
    m_dayModelsToFetch = outer;
    // The repeated items just added include the occurrences that
    // replacements stand for; they are taken out again.
    updateRecuridModels();
}

void CalendarModel::forgetEventsOfCalendar(const DyDocumentLocation& calendar, const DayModelList& days)
{
    const auto isForgotten = [&](const EventRef& event) { return event && isFromCalendarOrGone(*event, calendar); };
    for (const DayModelRef& day : days) {
        if (!day)
            continue;
        EventList kept = day->events();
        std::erase_if(kept, isForgotten);
        if (kept.size() != day->events().size())
            day->setEvents(kept);
    }
    m_items.forgetEvents(isForgotten);
}

void CalendarModel::refetchDayModelForDate(const CalendarDate& date)
{
    const DyCalendarViewRange shown = m_dateRange;
    const DyCalendarViewRange fetched = m_fetchRange;
    const CalendarDate first = DayUtilities::firstOfDay(date);
    const CalendarDate last = DayUtilities::lastOfDay(date);
    setDateRangeFrom(first, last);
    dayModelsFromDate(first, last, nextDayOf, true);
    // Both ranges as they were, then the whole range again.
    setDateRangeFrom(shown.start, shown.end);
    setFetchRangeFrom(fetched.start, fetched.end);
    dayModelsFromDate(fetched.start, fetched.end, nextDayOf, true);
}

void CalendarModel::addEventsForDocumentURLString(const QString& urlString)
{
    enumerateForRefetchingURL(DyDocumentLocation::checkedURLWithString(urlString));
}

void CalendarModel::enumerateForRefetchingURL(const QUrl& url)
{
    const DyDocumentLocation location = DyDocumentLocation::withURL(url);
    if (location.isNull())
        return;
    editingContext().enumerateObjectsInDocumentPath(location, entities(),
                                                    [this](const DyXMLNodeRef& element) { enumerateRefetchedElement(element); });
}

void CalendarModel::enumerateRefetchedElement(const DyXMLNodeRef& element)
{
    const EventRef item = qualifiedEvent(element, OverdueMoves::current());
    if (!item)
        return;
    if (isTimeless(*item))
        return;
    // Only days already built take the item: a day built later reads it
    // with the rest (fetching each item's days here would read every
    // calendar once per item).
    // The cached days are looked through rather than the item's span, which
    // may be centuries long.
    const CalendarDate first = DayUtilities::firstOfDay(firstDateOf(*item));
    CalendarDate last = lastDayOf(*item);
    if (!last.isValid() || DayUtilities::isLessThanDay(last, first))
        last = first;
    bool appended = false;
    for (const DayModelRef& day : m_cache.cachedDays()) {
        const CalendarDate& date = day->date();
        if (DayUtilities::isLessThanDay(date, first) || DayUtilities::isLessThanDay(last, date))
            continue;
        if (!day->containsEvent(*item)) {
            day->insertEvent(item);
            appended = true;
        }
    }
    if (appended)
        updateAllModelsForRepeatedEvent(item);
}

void CalendarModel::removeEventsForDocumentURLString(const QString& urlString)
{
    const DyDocumentLocation location = DyDocumentLocation::withString(urlString);
    if (location.isNull())
        return;
    const auto document = DyXMLDocumentManager::sharedDocumentManager().registeredDocumentAt(location);
    if (!document)
        return;
    for (const auto& [key, month] : m_cache.monthDictionary())
        month->removeEventsForDocument(*document);
}

// ================= Items and days

std::optional<CalendarModel::DayModelList> CalendarModel::dayModelsForEvent(const Event& event)
{
    if (isTimeless(event))
        return std::nullopt;
    const CalendarDate start = firstDateOf(event);
    const CalendarDate last = lastDayOf(event);
    if (!last.isValid() || !DayUtilities::isLessThanDay(start, last))
        if (DayModelRef day = dayModelForDate(start))
            return DayModelList{day};
    return dayModelsFromDate(start, last.isValid() ? last : start);
}

CalendarModel::DayModelList CalendarModel::allDayModelsForEvent(const Event& event)
{
    if (!event.recurrence())
        return dayModelsForEvent(event).value_or(DayModelList());
    DayModelList models;
    for (const auto& [key, month] : m_cache.monthDictionary())
        if (const auto holding = month->dayModelsForEvent(event))
            models.insert(models.end(), holding->begin(), holding->end());
    return models;
}

bool CalendarModel::containsEvent(const Event& event)
{
    if (repeatedEventSimilar(event))
        return true;
    if (event.hasStartTime())
        if (const DayModelRef day = dayModelForDate(event.startTime()); day && day->containsEvent(event))
            return true;
    return m_items.holdsTimelessEvent(event);
}

CalendarModel::EventRef CalendarModel::eventSimilar(const EventRef& event)
{
    if (!event)
        return nullptr;
    if (EventRef repeated = repeatedEventSimilar(*event))
        return repeated;
    if (event->hasStartTime()) {
        if (const DayModelRef day = dayModelForDate(event->startTime())) {
            const QString uid = event->uid();
            const CalendarDate& recurid = event->recurid();
            for (const EventRef& held : day->events()) {
                if (held == event)
                    return held;
                if (held->uid() == uid && (!recurid.isValid() || held->recurid() == recurid)
                    && ReplacementStore::isSameCalendar(*held, *event))
                    return held;
            }
        }
    }
    if (m_items.holdsTimelessEvent(*event))
        return event;
    return nullptr;
}

std::optional<platform::ObjectList> CalendarModel::objectsForDate(const CalendarDate& date, const QString& entityName)
{
    DyXMLFetchSelector intersects{
        QStringLiteral("intersectsWithDate:"), [](const platform::ObjectRef& element, const QVariant& day) -> std::optional<bool> {
            const auto item = itemOfElement(element);
            if (!item)
                return std::nullopt;
            return EventDateExtensions::intersectsWithDate(*item, day.value<CalendarDate>());
        }};
    auto specification = DyXMLFetchSpecification::fetchSpecificationWithEntityName(
        entityName, std::move(intersects), QVariant::fromValue(date));
    specification->setDelegate(this);
    const auto objects = editingContext().objectsInDocumentPath(locationOfPath(documentPath()), specification);
    if (!objects)
        return std::nullopt;
    // In day order; the objects that are no items keep their place after them.
    EventList items;
    platform::ObjectList others;
    for (const platform::ObjectRef& object : *objects) {
        if (auto item = std::dynamic_pointer_cast<Event>(object))
            items.push_back(std::move(item));
        else
            others.push_back(object);
    }
    const CalendarDate day = DayUtilities::firstOfDay(date).ignoringTimeZone();
    EventSort::stableSort(items, [&](const Event& a, const Event& b) { return DayModel::dateSort(a, b, day); });
    platform::ObjectList sorted(items.begin(), items.end());
    sorted.insert(sorted.end(), others.begin(), others.end());
    return sorted;
}

// ================= Calendars and element lists

void CalendarModel::setCalendarsToDisplay(const std::optional<DyCalendarList>& calendars)
{
    m_calendarsToDisplay = calendars;
}

DyCalendarList CalendarModel::calendarsToDisplay() const
{
    if (m_calendarsToDisplay && !m_calendarsToDisplay->empty())
        return *m_calendarsToDisplay;
    return m_calendar ? m_calendar->calendarsToLoad() : DyCalendarList();
}

std::optional<DyXMLNodeList> CalendarModel::elementsForEntityInCalendar(const QString& entity,
                                                                        const DyCalendarRef& calendar)
{
    DY_ASSERT(calendar, QStringLiteral("Calendar needs to be specified."));
    const DyDocumentLocation location = calendar->usedLocation();
    if (location.isNull())
        return std::nullopt;
    // The store's search of a path (a bundled calendar when no file is there).
    auto elements = editingContext().elementsForDocumentPath(DyDocumentLocation::withSearchPath(location.key()), entity);
    if (!elements || elements->empty())
        return std::nullopt;
    return elements;
}

std::optional<DyXMLNodeList> CalendarModel::elementsForEntity(const QString& entity)
{
    DyXMLNodeList joined;
    for (const DyCalendarRef& calendar : calendarsToDisplay())
        if (calendar)
            if (const auto elements = elementsForEntityInCalendar(entity, calendar))
                joined.insert(joined.end(), elements->begin(), elements->end());
    if (joined.empty())
        return std::nullopt;
    return joined;
}
