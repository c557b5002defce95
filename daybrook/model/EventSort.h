#pragma once

#include "daybrookLogic/Event.h"

#include <QTimeZone>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The orders of the flat event list.
//
// An item's list time is its start, or the expiration time of a to-do
// without a start. Items without a list time come after all others, in
// either order. Equal times (and two items without one) fall back to
// Event::compare: the longer first, then priority, then the earlier created.
namespace EventSort {

// The list time described above; no date when the item has neither.
platform::CalendarDate listTime(const Event& event);

// Everything the orders read of one item, read once per sort.
struct Keys {
    bool hasTime = false;
    qint64 time = 0; // milliseconds since the epoch
    qint64 day = 0;  // the list time's calendar day in the default time zone
    Event::OrderKeys order;
};
// The day is counted in the zone given; asking the system for its zone is
// slow, so a sort asks once for all of its items.
Keys keysOf(const Event& event, const QTimeZone& zone);

// Ascending: the earlier time first.
ComparisonResult eventSort(const Event& event, const Event& other);
// Descending by day; two items on the same calendar day (in the default time
// zone) keep ascending time order.
ComparisonResult eventSortDesc(const Event& event, const Event& other);
// The same two orders on keys already read.
ComparisonResult compareKeys(const Keys& keys, const Keys& other, bool ascending);

// The same item for a day: equal, non-empty uids and, when a date is given,
// the item starting on that date's calendar day.
// Occurrences of one repeated item share the uid; the date tells them apart.
bool isSameEvent(const Event& event, const Event& other, const platform::CalendarDate& date = {});

// The positions of the keys in sorted order (ascending or days descending).
// Times and days order strictly and go to a stable sort; the comparisons of
// items of one time are not transitive once missing durations and
// priorities meet, so each run of one time goes to a stable merge sort of
// our own, which takes any answer without losing an element and keeps equal
// ones in their given order.
std::vector<size_t> sortedOrder(const std::vector<Keys>& keys, bool ascending);

// Puts the elements in the given order of their positions.
template <typename T>
void applyOrder(std::vector<T>& items, const std::vector<size_t>& order)
{
    std::vector<T> sorted;
    sorted.reserve(order.size());
    for (size_t index : order)
        sorted.push_back(std::move(items[index]));
    items = std::move(sorted);
}

// Sorts any list whose entries lead to an item (`itemOf(entry)` gives a
// `const Event&`), reading each item's keys once.
template <typename Entry, typename ItemOf>
void sortEntries(std::vector<Entry>& entries, bool ascending, ItemOf&& itemOf)
{
    if (entries.size() < 2)
        return;
    const QTimeZone zone = platform::CalendarDate::defaultTimeZone();
    std::vector<Keys> keys;
    keys.reserve(entries.size());
    for (const Entry& entry : entries)
        keys.push_back(keysOf(itemOf(entry), zone));
    applyOrder(entries, sortedOrder(keys, ascending));
}

void sortEvents(std::vector<std::shared_ptr<Event>>& events, bool ascending);

// The same stable sort over any three-way comparison of items, for every
// list of items whose order is not a strict weak order.
using Comparison = std::function<ComparisonResult(const Event&, const Event&)>;
void stableSort(std::vector<std::shared_ptr<Event>>& events, const Comparison& compare);

} // namespace EventSort
