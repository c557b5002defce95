#pragma once

#include <QByteArray>

// A realistic iCalendar file of `count` VEVENTs, the same for a given count:
// times in Europe/Berlin and America/New_York with their VTIMEZONE components,
// some in UTC, about one in eight a day item (with DTEND or DURATION), one in
// five repeated (weekly, monthly with set positions, yearly, with exception
// days), one in three with alarms, attendees, and texts with non-ASCII
// characters, commas, semicolons and line breaks, folded at 75 octets.
QByteArray generateICalendar(int count);
