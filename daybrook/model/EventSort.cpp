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

CalendarDate listTime(const Event& event)
{
    if (event.startTime().isValid())
        return event.startTime();
    if (const auto* toDo = dynamic_cast<const ToDo*>(&event))
        return toDo->expirationTime();
    return CalendarDate();
}

Keys keysOf(const Event& event, const QTimeZone& zone)
{
    Keys keys;
    const CalendarDate time = listTime(event);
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
        return ascendingWhen(keys.time > other.time);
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

std::vector<size_t> sortedOrder(const std::vector<Keys>& keys, bool ascending)
{
    return stableOrder(keys.size(), [&](size_t a, size_t b) {
        return compareKeys(keys[b], keys[a], ascending) == ComparisonResult::Ascending;
    });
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
