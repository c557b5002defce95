#include "daybrook/model/EventSort.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrookLogic/ToDo.h"

#include <algorithm>
#include <cstddef>

using platform::CalendarDate;

namespace EventSort {

namespace {

ComparisonResult ascendingWhen(bool ascending)
{
    return ascending ? ComparisonResult::Ascending : ComparisonResult::Descending;
}

// Top-down merge sort of positions: `before(a, b)` says whether the element
// at b must come before the one at a. Each position is moved exactly once
// per level, so a comparison that contradicts itself only changes the
// order, never the content. Ties take the left run first, which keeps the
// sort stable.
template <typename Before>
void mergeSort(std::vector<size_t>& order, std::vector<size_t>& buffer, size_t begin, size_t end, const Before& before)
{
    if (end - begin < 2)
        return;
    const size_t middle = begin + (end - begin) / 2;
    mergeSort(order, buffer, begin, middle, before);
    mergeSort(order, buffer, middle, end, before);
    size_t left = begin;
    size_t right = middle;
    size_t out = begin;
    while (left < middle && right < end)
        buffer[out++] = before(order[left], order[right]) ? order[right++] : order[left++];
    while (left < middle)
        buffer[out++] = order[left++];
    while (right < end)
        buffer[out++] = order[right++];
    std::copy(buffer.begin() + std::ptrdiff_t(begin), buffer.begin() + std::ptrdiff_t(end),
              order.begin() + std::ptrdiff_t(begin));
}

template <typename Before>
std::vector<size_t> stableOrder(size_t count, const Before& before)
{
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    std::vector<size_t> buffer(count);
    mergeSort(order, buffer, 0, count, before);
    return order;
}

} // namespace

namespace {

// The list time on the user's clock: the start, else a to-do's due date.
CalendarDate listTimeOf(const Event& event)
{
    if (event.hasStartTime())
        return event.startTime();
    if (const auto* toDo = dynamic_cast<const ToDo*>(&event))
        return toDo->expirationTime();
    return CalendarDate();
}

} // namespace

CalendarDate listTime(const Event& event)
{
    return listTimeOf(event);
}

Keys keysOf(const Event& event, const QTimeZone& zone)
{
    Keys keys;
    const CalendarDate time = listTimeOf(event);
    keys.hasTime = time.isValid();
    if (keys.hasTime) {
        keys.time = time.toMSecsSinceEpoch();
        // A date read in the zone already holds its offset there; asking the
        // zone again costs more than the rest of the keys together.
        keys.day = time.timeZone() == zone ? time.dayOfCommonEra() : time.withTimeZone(zone).dayOfCommonEra();
    }
    keys.order = event.orderKeys();
    return keys;
}

ComparisonResult compareKeys(const Keys& keys, const Keys& other, bool ascending)
{
    // Items without a time are listed last in both orders.
    if (keys.hasTime != other.hasTime)
        return ascendingWhen(keys.hasTime);
    if (keys.hasTime && keys.time != other.time) {
        if (ascending || keys.day == other.day)
            return ascendingWhen(keys.time < other.time);
        return ascendingWhen(keys.day > other.day);
    }
    return Event::compare(keys.order, other.order);
}

ComparisonResult eventSort(const Event& event, const Event& other)
{
    const QTimeZone zone = CalendarDate::defaultTimeZone();
    return compareKeys(keysOf(event, zone), keysOf(other, zone), true);
}

ComparisonResult eventSortDesc(const Event& event, const Event& other)
{
    const QTimeZone zone = CalendarDate::defaultTimeZone();
    return compareKeys(keysOf(event, zone), keysOf(other, zone), false);
}

bool isSameEvent(const Event& event, const Event& other, const CalendarDate& date)
{
    if (event.uid().isEmpty() || event.uid() != other.uid())
        return false;
    return !date.isValid() || DayUtilities::isSameDay(event.startTime(), date);
}

namespace {

// The part of the orders that is a strict weak order: items with a time
// first, then by day (ascending or the later day first) and time.
bool timeBefore(const Keys& keys, const Keys& other, bool ascending)
{
    if (keys.hasTime != other.hasTime)
        return keys.hasTime;
    if (!keys.hasTime)
        return false;
    if (!ascending && keys.day != other.day)
        return keys.day > other.day;
    return keys.time < other.time;
}

} // namespace

std::vector<size_t> sortedOrder(const std::vector<Keys>& keys, bool ascending)
{
    // Times order strictly, so a plain stable sort places every item among
    // the others; only a run of equal times is left to the merge sort over
    // the items' own comparison, in the order the run's items were given.
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return timeBefore(keys[a], keys[b], ascending); });
    std::vector<size_t> buffer;
    for (size_t begin = 0, end; begin < order.size(); begin = end) {
        end = begin + 1;
        while (end < order.size() && !timeBefore(keys[order[begin]], keys[order[end]], ascending))
            ++end;
        if (end - begin < 2)
            continue;
        buffer.resize(order.size());
        mergeSort(order, buffer, begin, end, [&](size_t a, size_t b) {
            return Event::compare(keys[b].order, keys[a].order) == ComparisonResult::Ascending;
        });
    }
    return order;
}

void sortEvents(std::vector<std::shared_ptr<Event>>& events, bool ascending)
{
    sortEntries(events, ascending, [](const std::shared_ptr<Event>& event) -> const Event& { return *event; });
}

void stableSort(std::vector<std::shared_ptr<Event>>& events, const Comparison& compare)
{
    if (events.size() < 2)
        return;
    applyOrder(events, stableOrder(events.size(), [&](size_t a, size_t b) {
        return compare(*events[b], *events[a]) == ComparisonResult::Ascending;
    }));
}

} // namespace EventSort
