#pragma once

#include "platform/core/CalendarDate.h"

#include <QString>

// The key under which a day is filed: the year, month and day fields of the
// date in its own time zone joined with slashes ("2005/03/27"). The time of
// day plays no part; the zone does.
namespace DyDateKeySupport {

QString dictionaryKey(const platform::CalendarDate& date);

} // namespace DyDateKeySupport
