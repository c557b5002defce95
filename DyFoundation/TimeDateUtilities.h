#pragma once

#include "platform/core/CalendarDate.h"

#include <QDateTime>

namespace TimeDateUtilities {

// The same moment as a calendar date in the default time zone, with the
// format "%Y-%m-%d %H:%M:%S %z".
platform::CalendarDate localTimeZoneDate(const QDateTime& moment);

} // namespace TimeDateUtilities
