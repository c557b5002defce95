#pragma once

#include "daybrook/interchange/DyCalendarExporter.h"

class Event;

// The calendar exporter the program installs. Plain text is a tab-separated
// list, one line per item: date, time (a span "start - end" fills two
// columns), summary, then location and note unless the options' "Location"
// or "Note" is false; each column ends with a tab, each line with a line
// feed. Tabs and line breaks inside an item's texts become blanks, so an
// item stays one line of its columns. RTF is an RTF document of that text;
// HTML the page of the items' fragments through the options' "Template"
// (see DyHTMLCalendarConverter).
class EventListExporter : public DyCalendarExporter {
public:
    QString convertDocument(const DyXMLDocument& document, const QString& type, const QVariantMap& options) override;
    // With the options {"Template": "EventList"}.
    QString convertDocument(const DyXMLDocument& document, const QString& type);

    // The item's line of the plain text.
    static QString textLine(const Event& event, const QVariantMap& options);
};
