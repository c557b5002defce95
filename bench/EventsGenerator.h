#pragma once

#include <QByteArray>

// A realistic "events.xml" of a calendar package with `count` appointments:
// rich-text summaries and notes, locations, reminders, some repeated items
// with day rules, attendees, attachments and escaped text. The same count and
// seed give the same bytes.
QByteArray generateEventsDocument(int count, unsigned seed = 1);
