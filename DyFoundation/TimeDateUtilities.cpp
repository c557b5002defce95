/*
 * Passes the moment on as it is and fixes only the zone and the text format it is shown with.
 */
#include "DyFoundation/TimeDateUtilities.h"

namespace TimeDateUtilities {

platform::CalendarDate localTimeZoneDate(const QDateTime& moment)
{
    return platform::CalendarDate(moment, platform::CalendarDate::defaultTimeZone(),
                                  QStringLiteral("%Y-%m-%d %H:%M:%S %z"));
}

} // namespace TimeDateUtilities
