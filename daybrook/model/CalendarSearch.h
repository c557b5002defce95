#pragma once

#include "daybrook/model/DyCalendar.h"

#include <QString>
#include <memory>

class Event;

// Finding a calendar in a list and an item by its uid in a loaded calendar.
namespace CalendarSearch {

// The first calendar of the list with the calendar's used location; nullptr
// for none or a calendar without one.
DyCalendarRef searchCalendar(const DyCalendarRef& calendar, const DyCalendarList& calendars);
// The item of the entity ("events", "todos", "notes") with the uid in the
// calendar's loaded documents; nullptr for an empty uid.
std::shared_ptr<Event> eventWithIdentifier(const QString& identifier, const DyCalendarRef& calendar,
                                           const QString& entity);
// The same over all three entities.
std::shared_ptr<Event> searchEventWithIdentifier(const QString& identifier, const DyCalendarRef& calendar);

} // namespace CalendarSearch
