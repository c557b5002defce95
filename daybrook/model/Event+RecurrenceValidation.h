#pragma once

#include "DyFoundation/DyDateRange.h"
#include "platform/core/CalendarDate.h"

#include <memory>
#include <optional>
#include <vector>

class Event;

// On which days a repeated item occurs, read as iCalendar (RFC 5545) reads
// the rule parts the model holds: frequency, interval, count, until, weekdays
// with ordinals, one list of month days, months, year days, week numbers or
// set positions, the week start, plus the exception days.
//
// - The item's own occurrence is the first of the series and counts towards
//   count; the first period is a period like any other.
// - Every listed weekday and month day is used; a weekday without an ordinal
//   in a monthly or yearly rule means every such weekday. Day numbers count
//   from the month's end when negative (-1 the last day); a day the month
//   lacks yields nothing there (no roll-over).
// - Year days (negative: from the year's end) and week numbers select the
//   days of a yearly rule, limited by its weekdays; a week-number rule
//   without weekdays takes every day of its weeks. In other rules they only
//   narrow the days. Set positions pick from each period's days in date order
//   (-1 the last), after everything else.
// - Weeks (the periods of weekly rules, the places of weekdays, set
//   positions within a week) start on the rule's week start, else on the
//   user's. Week numbers count weeks with at least four days in the year
//   (ISO 8601 weeks when the rule has no week start).
// - until bounds the starts and is inclusive. An until in the day form (a
//   date without a time) covers its whole day; one with a time zone is the
//   moment it names, compared with each start taken in the item's own zone;
//   one with a time and no zone is read on the item's wall clock.
// - An exception day suppresses only the occurrence that starts on it, the
//   item's own included; it still counts towards count.
//
// Every occurrence starts at the item's clock time on its own day and lasts
// as long as the item by the clock; an all-day item lasts its whole number of
// days. The clock is that of the item's own zone when its start has one (a
// time read with a TZID or in UTC: RFC 5545 3.3.10), so that its repetitions
// move against the user's clock across the two zones' daylight-saving
// changes; a start without a zone (a day, a floating time) repeats on the
// user's clock. The days asked about are the user's days, and occurrences
// are answered in the user's zone. Replacements are matched in wall-clock
// form (the same fields read in the default time zone). Matching a day and expanding a range share one
// enumeration, so they always agree: a day matches exactly when an occurrence
// that expansion would give (or the item's own) touches it.
namespace RecurrenceValidation {

using platform::CalendarDate;
using EventList = std::vector<std::shared_ptr<Event>>;

// Occurrences of one item overlap when it lasts longer than its rule's
// period: a daily item lasting a hundred years overlaps some 36,500 of its
// own on every day. A day shows at most this many occurrences of one item,
// the latest starting: each is shown up to the day on which the
// this-many-th later occurrence starts (its shown end), excluded ones not
// counted. Occurrences are looked for from this many periods of the rule
// before the days asked about, so that the work depends on those days and
// not on how long the item lasts (of a rule whose periods may give no day,
// an occurrence that started earlier is not shown).
inline constexpr int kMostOverlappingOccurrences = 16;

struct Occurrence {
    CalendarDate start;
    CalendarDate end;
    CalendarDate shownEnd;   // end, or the start of the first day later occurrences are shown on instead
    bool isOwn = false;      // the item's own start and end
    bool isExcluded = false; // starts on an exception day
};

// The occurrences (own included, excluded ones flagged) whose shown span
// touches the days from `from` to `to`, period by period; within a period in
// the order of the weekdays (Sunday first), of the stored month days, months
// or year days, or by date for week numbers and set positions. A span
// touches a day when it starts before the day ends and ends after it begins;
// a span of no length touches the day it lies on.
std::vector<Occurrence> occurrencesTouchingDays(const Event& event, const CalendarDate& from,
                                                const CalendarDate& to);

// False only when no occurrence of the item can touch the days from `from`
// to `to`: it starts after them, or its rule surely ends before them (an
// until date, or a count of daily or weekly occurrences). Cheap beside
// occurrencesTouchingDays, which it spares for most items of a large
// calendar; true when unsure.
bool mayTouchDays(const Event& event, const CalendarDate& from, const CalendarDate& to);

// The item occurs on the date's day (its own occurrence included). On
// success the outs hold that occurrence's start and end (the latest starting
// one when several touch the day); on failure they are left alone.
bool isRepeatedOnDay(const Event& event, const CalendarDate& date, CalendarDate* starts = nullptr,
                     CalendarDate* ends = nullptr);

// Whether the start isRepeatedOnDay gives for the day (the item's own start
// when no occurrence touches it) falls on that day.
bool occurrenceStartsOnDay(const Event& event, const CalendarDate& date);

// Instance items for the repeated occurrences (never the own one) that touch
// the days from `from` to `to`, skipping exception days and the occurrences
// a replacement item stands for (its recurid equals the occurrence's start).
// Each instance is a copy of the item with the item's XML element (not
// owned) and the occurrence's start and end. For a daily rule without
// addOnce an occurrence is listed once for every day of the range its shown
// span touches. Nothing when no instance results.
std::optional<EventList> recurrenciesFromDate(const Event& event, const CalendarDate& from, const CalendarDate& to,
                                              const EventList* replacedEvents, bool addOnce);
std::optional<EventList> repeatedEventsFromDate(const Event& event, const CalendarDate& from, const CalendarDate& to,
                                                const EventList* replacedEvents = nullptr, bool addOnce = false);

// Whole days the item lasts, rounded up: 1 without a stored end, 0 for an end
// not after the start.
int durationDays(const Event& event);
// The days an occurrence starting on the date is shown across: durationDays,
// except for a one-day all-day item repeated every day up to an until date,
// which is shown as one span reaching through until's day.
int recurrenceDurationDaysSince(const Event& event, const CalendarDate& date);
// No until, or until (wall clock) strictly later than the date.
bool isLaterUntil(const Event& event, const CalendarDate& date);
// Some replacement's recurid equals the date by the wall clock, to the second.
bool hasReplacements(const EventList* replacedEvents, const CalendarDate& date);
// No rule, or the date's day lies within the days of the item's own span.
bool isOriginalForDate(const Event& event, const CalendarDate& date);

} // namespace RecurrenceValidation
