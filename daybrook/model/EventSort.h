#pragma once

#include "daybrookLogic/Event.h"

#include <functional>
#include <memory>
#include <vector>

// The orders of the flat event list.
//
// An item's list time is its start, or the expiration time of a to-do
// without a start. Equal or missing times fall back to Event::compare (the
// longer first, then priority, then the earlier created).
namespace EventSort {

// The list time described above; no date when the item has neither.
platform::CalendarDate listTime(const Event& event);

// Ascending: the earlier time first.
ComparisonResult eventSort(const Event& event, const Event& other);
// Descending by time, except that two items on the same calendar day (in the
// default time zone) keep ascending time order.
ComparisonResult eventSortDesc(const Event& event, const Event& other);

// Sorts with eventSort or eventSortDesc. The comparisons are not transitive
// once missing times or missing durations and priorities meet, so they are
// never handed to std::sort: a stable merge sort of our own takes any answer
// without leaving the list, and keeps equal items in their given order.
void sortEvents(std::vector<std::shared_ptr<Event>>& events, bool ascending);

// The same stable sort over any three-way comparison of items, for every
// list of items whose order is not a strict weak order.
using Comparison = std::function<ComparisonResult(const Event&, const Event&)>;
void stableSort(std::vector<std::shared_ptr<Event>>& events, const Comparison& compare);

} // namespace EventSort
