#pragma once

#include "platform/core/CalendarDate.h"

// A record of two dates, passed by value.
struct DyDateRange {
    platform::CalendarDate start;
    platform::CalendarDate end;
};
