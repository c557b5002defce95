#pragma once

#include "platform/core/AttributedString.h"
#include "platform/core/CalendarDate.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class Event;

// How scripts see an item's properties: dates as text in the default
// calendar-date form ("%Y-%m-%d %H:%M:%S %z"), "summary" and "note" as
// plain text.
namespace EventScriptingSupport {

// The date keys ("startTime", "endTime", "created", "recurid") and the text
// keys ("summary", "note").
const QStringList& dateKeys();
const QStringList& textKeys();

// A text in the default calendar-date form; nothing for any other text.
std::optional<platform::CalendarDate> coerceCalendarDateValue(const QString& text);
// Styled text without attributes.
platform::AttributedString coerceAttributedStringValue(const QString& text);

// The item's script properties that have a value, as text, with its "uid"
// and its kind ("Appointment", "ToDo", "Note") under "class".
QVariantMap scriptProperties(const Event& event);

// Stores one property's text on the item as it is (no undo, no notice):
// false and the reason when the key is no script property or the text does
// not convert.
bool takeScriptValue(Event& event, const QString& key, const QString& text, QString* error);

// Whether the setting "NSScriptingDebugLogLevel" asks for the handlers'
// lines; debugLog writes one when it does.
bool isDebugLogging();
void debugLog(const QString& line);

} // namespace EventScriptingSupport
