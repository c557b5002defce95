#pragma once

#include <QString>
#include <QUrl>

class Event;

// Links that hand an item to outside web services: the web calendar's page
// that adds an event, filled in with the item, and a map search for its place.
namespace DyGoogleExtensions {

// Where new events go unless the user default "GoogleURL" names another base.
inline const QString kDefaultCalendarURL = QStringLiteral("https://www.google.com/calendar/event");

// The item's times for the web calendar: "%Y%m%d" of its own days for an
// all-day item, else "%Y%m%dT%H%M%SZ" in universal time; "start/end" with an
// end, the start alone without; the empty text without a start.
QString googleDates(const Event& event);

// The add-event page: "action=TEMPLATE", then "text" (the summary),
// "dates", "location" and "details" (the note), each only when not empty,
// "trp=true" and the "sprop" fields naming the program (and its web site,
// the user default "ProductWebSite", when set). Every value is escaped as
// one query value, so that an item's text cannot add fields of its own.
// An invalid URL for an unusable base.
QUrl googleActionURL(const Event& event);

// The map search of the item's location; an invalid URL without one.
QUrl googleMapActionURL(const Event& event);

} // namespace DyGoogleExtensions
