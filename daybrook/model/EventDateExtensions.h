#pragma once

#include "DyFoundation/DyDateRange.h"
#include "platform/core/CalendarDate.h"

#include <QVariantMap>

class Event;

// How an item's span is classified (duration types) and whether it touches a
// date range. The types:
//   0 no end, or no length by the clock;  1 under a day within one day;
//   2 exactly one day by the clock;       3 several whole days, midnight to midnight;
//   4 any other span;                     8 neither start nor end.
namespace EventDateExtensions {

using platform::CalendarDate;

enum DurationType { NoDuration = 0, WithinDay = 1, OneDay = 2, WholeDays = 3, OtherSpan = 4, NoDates = 8 };

// Seconds from `other` to `date` by the clock: the elapsed time plus the
// change of the GMT offset, so a span across a daylight-saving change counts
// as the clock shows it.
double durationSinceDate(const CalendarDate& date, const CalendarDate& other);
// The type of the span from `start` to `end` (an invalid end: none).
int durationTypeUntilDate(const CalendarDate& start, const CalendarDate& end);

// The item's type: NoDates when it has neither start nor end.
int durationType(const Event& event);
// Type 2 or 3: a 24-hour item from 10:00 to 10:00 counts.
bool isAllDayEvent(const Event& event);

// The item's span touches the range: it starts no later than the range's end
// and ends after its start; an item without length when its start lies in the
// range. A range without a start matches every item with a date; an item with
// neither start nor end matches nothing.
bool intersectsWithDateRange(const Event& event, const DyDateRange& range);
// The range of the dates under "from" and "to".
bool intersectsWithDateRangeDictionary(const Event& event, const QVariantMap& range);
// The range from the date's first to its last second.
bool intersectsWithDate(const Event& event, const CalendarDate& date);

} // namespace EventDateExtensions
