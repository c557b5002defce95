#pragma once

#include <QByteArray>

// A realistic "events.xml" of a calendar package with `count` appointments:
// rich-text summaries and notes, locations, reminders, some repeated items
// with day rules, attendees, attachments and escaped text. The same count and
// seed give the same bytes.
QByteArray generateEventsDocument(int count, unsigned seed = 1);

class QString;

// Writes a calendar package into `folder` (made when missing): "events.xml"
// with the given bytes, and empty "todos.xml" and "notes.xml". False, with a
// line on standard error, when a file could not be written.
bool writeCalendarPackage(const QString& folder, const QByteArray& events);
