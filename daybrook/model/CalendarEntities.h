#pragma once

#include <QString>
#include <QStringList>

class Event;

// The entity documents of a calendar: one XML document each for its events
// (appointments), to-dos and notes, named "<entity>.xml" inside a calendar
// package.
namespace CalendarEntities {

inline const QString Events = QStringLiteral("events");
inline const QString Todos = QStringLiteral("todos");
inline const QString Notes = QStringLiteral("notes");

// In that order.
inline QStringList all() { return {Events, Todos, Notes}; }

// The entity whose document holds the item: "todos", "notes" or "events".
QString entityNameForEvent(const Event& event);

} // namespace CalendarEntities
