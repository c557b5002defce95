#pragma once

#include "platform/core/OrderedDictionary.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// A diagnostic table of repetition rules, kept while the user default
// "LogRRules" is on: callers start a log, hand in rows, and at the end the
// rows, ordered by their "aDate" values, are written to the log as one text.
// One process-wide log, used on the main thread.
namespace RecurrenceLogging {

using Row = platform::OrderedDictionary<QString, QVariant>;

// Drops the current log; starts an empty one when "LogRRules" is on.
void startLoggingRule();
// Appends the row; without a log nothing happens.
void logRRule(const Row& row);
// With "LogRRules" on and rows logged: writes a line break, the first row's
// keys (each followed by a tab), a line break, and each row's values in the
// same key order, rows ordered by "aDate". The rows stay until the next start.
void endLoggingRule();
// The rows logged since the last start; nothing when no log is kept.
std::optional<std::vector<Row>> loggedRows();

// The order of two rows by their values for the key: -1, 0 or 1.
int rruleSort(const Row& a, const Row& b, const QString& key);

} // namespace RecurrenceLogging
