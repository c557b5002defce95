#pragma once

#include "platform/core/CalendarDate.h"

// The range a calendar page shows: its first and last moment and the
// selected date, each of which may be unset (an invalid date). Passed by value.
struct DyCalendarViewRange {
    platform::CalendarDate start;
    platform::CalendarDate end;
    platform::CalendarDate selected;
};
