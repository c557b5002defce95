#pragma once

#include <QString>
#include <QTimeZone>

// The VTIMEZONE component of a zone, made from the zone's changes of offset:
// every change from the year before firstYear to the end of lastYear, each
// kind of change (to daylight time or back, between the same offsets) as one
// STANDARD or DAYLIGHT part. Changes that follow a yearly pattern up to the
// last year and go on with it afterwards are written as that rule
// (RRULE:FREQ=YEARLY;BYMONTH=…;BYDAY=…), so later years read right too; the
// others as RDATE lists. A zone without changes gets one STANDARD part.
// Lines end in CR LF; the component ends with "END:VTIMEZONE\r\n".
namespace VTimeZoneComponent {

QString componentForZone(const QTimeZone& zone, int firstYear, int lastYear);

} // namespace VTimeZoneComponent
