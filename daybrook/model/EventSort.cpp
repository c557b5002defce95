#include "daybrook/model/EventSort.h"

#include "daybrookLogic/ToDo.h"

#include <functional>

using platform::CalendarDate;

namespace EventSort {

namespace {

ComparisonResult ascendingWhen(bool ascending)
{
    return ascending ? ComparisonResult::Ascending : ComparisonResult::Descending;
}

int dayInDefaultZone(const CalendarDate& date)
{
    return date.withTimeZone(CalendarDate::defaultTimeZone()).dayOfCommonEra();
}

// Top-down merge sort: each element is moved exactly once per level, so a
// comparison that contradicts itself only changes the order, never the
// content. Ties take the left run first, which keeps the sort stable.
void mergeSort(std::vector<std::shared_ptr<Event>>& events, std::vector<std::shared_ptr<Event>>& buffer,
               size_t begin, size_t end, const Comparison& compare)
{
    if (end - begin < 2)
        return;
    const size_t middle = begin + (end - begin) / 2;
    mergeSort(events, buffer, begin, middle, compare);
    mergeSort(events, buffer, middle, end, compare);
    size_t left = begin;
    size_t right = middle;
    size_t out = begin;
    while (left < middle && right < end) {
        if (compare(*events[right], *events[left]) == ComparisonResult::Ascending)
            buffer[out++] = std::move(events[right++]);
        else
            buffer[out++] = std::move(events[left++]);
    }
    while (left < middle)
        buffer[out++] = std::move(events[left++]);
    while (right < end)
        buffer[out++] = std::move(events[right++]);
    for (size_t i = begin; i < end; ++i)
        events[i] = std::move(buffer[i]);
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

ComparisonResult eventSort(const Event& event, const Event& other)
{
    const CalendarDate time = listTime(event);
    const CalendarDate otherTime = listTime(other);
    if (time.isValid() && otherTime.isValid() && time != otherTime)
        return ascendingWhen(time < otherTime);
    return event.compare(other);
}

ComparisonResult eventSortDesc(const Event& event, const Event& other)
{
    const CalendarDate time = listTime(event);
    const CalendarDate otherTime = listTime(other);
    if (time.isValid() && otherTime.isValid() && time != otherTime) {
        if (dayInDefaultZone(time) == dayInDefaultZone(otherTime))
            return ascendingWhen(time < otherTime);
        return ascendingWhen(time > otherTime);
    }
    return event.compare(other);
}

void stableSort(std::vector<std::shared_ptr<Event>>& events, const Comparison& compare)
{
    if (events.size() < 2)
        return;
    std::vector<std::shared_ptr<Event>> buffer(events.size());
    mergeSort(events, buffer, 0, events.size(), compare);
}

void sortEvents(std::vector<std::shared_ptr<Event>>& events, bool ascending)
{
    stableSort(events, ascending ? Comparison(eventSort) : Comparison(eventSortDesc));
}

} // namespace EventSort
