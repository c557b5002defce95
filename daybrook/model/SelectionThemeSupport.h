#pragma once

#include "platform/core/CalendarDate.h"

#include <QString>

// Duration themes: a date range relative to now written as a short
// expression such as "-0W > 0W" or "-7D > 7D". The first term is the from
// side, the second (after an optional ">") the to side. A term is an
// optional sign, a decimal number and one unit letter: d, w, m or y, in
// either case. "*" means "no range"; callers test for it before evaluating.
namespace SelectionThemeSupport {

// The offset in seconds from now to the date one side names: from the start
// of today for the from side (`left`), from the last second of today for
// the to side. Zero weeks, months or years give the first (from side) or
// last (to side) moment of the current week, month or year. An invalid side,
// or one beyond the calendar, gives 0.
double timeIntervalForDuration(const QString& duration, bool left);

// Evaluates a whole expression against one reading of now: `fromDate` is now
// moved by the first term's offset, `toDate` by the second's, each rounded up
// to a whole second. An out date whose term is missing (or a null pointer)
// is left untouched; an empty text sets nothing.
void selectionIntervalForTheme(const QString& theme, platform::CalendarDate* fromDate,
                               platform::CalendarDate* toDate);

} // namespace SelectionThemeSupport
