#pragma once

#include "platform/core/AttributedString.h"

#include <QString>
#include <QVariantMap>

class Event;

// The HTML fragment of one item for a page, shaped by a dictionary of
// options: "Style" ("item" or "list", the class names' middle part), "Date"
// (the day whose occurrence is described), "Color" (a platform::RGBColor,
// used with "display-colors"), and the switches "display-divider",
// "display-date", "display-time" (on unless false), "display-summary" (on
// unless false), "display-location", "display-note"; "SummarizeValue"
// shortens the note through the search plug-in when one is installed.
//
// Every text of the item is escaped for the page: summary and note as rich
// text, the location as plain text. Links in rich text keep only http,
// https, mailto and file addresses; others are written as their text.
namespace EventHTMLSupport {

QString HTMLRepresentationWithDictionary(const Event& event, const QVariantMap& context);
QString HTMLRepresentation(const Event& event);

// Rich text as page markup (see above).
QString htmlString(const platform::AttributedString& text);
// The note as page markup, summarised when the context's "SummarizeValue"
// lies strictly between 0 and 1 and a summariser answers a shorter text.
QString summarizedHTMLString(const platform::AttributedString& note, const QVariantMap& context);

} // namespace EventHTMLSupport
