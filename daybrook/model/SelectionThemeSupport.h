#pragma once

#include "platform/core/CalendarDate.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// Duration themes: a date range relative to now written as a short
// expression such as "-0W > 0W" or "-7D > 7D". The first term is the from
// side, the second (after an optional ">") the to side. A term is an
// optional sign, a decimal number and one unit letter: d, w, m or y, in
// either case. "*" means "no range"; callers test for it before evaluating.
//
// A theme is a record {"name", "value"}: a name shown through the strings
// table (a name without a translation shows as itself) and an expression.
// The themes form a table identified by row; the row is also the number in
// the theme's selection key "Theme<row>".
namespace SelectionThemeSupport {

// ---- Evaluation

// The offset in seconds from now to the date one side names: from the start
// of today for the from side (`left`), from the last second of today for
// the to side. Zero weeks, months or years give the first (from side) or
// last (to side) moment of the current week, month or year. Months and
// years keep the day of the month, or take the target month's last day when
// it is shorter (31 March less a month is 28 or 29 February). An invalid
// side, or one more than 10,000 years away, gives 0.
double timeIntervalForDuration(const QString& duration, bool left);

// Evaluates a whole expression against one reading of now: `fromDate` is now
// moved by the first term's offset, `toDate` by the second's, each rounded up
// to a whole second. An out date whose term is missing (or a null pointer)
// is left untouched; an empty text sets nothing.
void selectionIntervalForTheme(const QString& theme, platform::CalendarDate* fromDate,
                               platform::CalendarDate* toDate);

// ---- The tables

// The setting that holds the user's themes (an array of records).
inline const QString kDurationThemesKey = QStringLiteral("DurationThemes");
// The selected theme's key, in a window's layout and in the settings.
inline const QString kUseDurationThemeKey = QStringLiteral("UseDurationTheme");

// The fifteen factory themes, from "everything" ("*") to a year either side;
// their names are translated once, when first asked for, except row 0's,
// which keeps its key and is translated when shown.
const QVariantList& defaultThemes();
// The themes stored under "DurationThemes"; the factory themes when the
// setting is missing or not an array.
QVariantList userThemes();
// The editing copy while an edit is pending, else the user's themes. Every
// row operation below reads this table.
QVariantList localThemes();

// The record of a row; nothing outside the table.
std::optional<QVariantMap> themeDictForRow(int row);
// The row's name through the strings table; a null text outside the table.
QString localNameForRow(int row);
// The row's expression; a null text outside the table.
QString localValueForRow(int row);

// Changes of the editing copy (made from the user's themes first when there
// is none). The stored setting stays as it is until applyEditingCopy().
// Rows outside the table change nothing.
void setLocalName(const QString& name, int row);
// Keeps the row's name as shown: a factory key becomes its translation.
void setLocalValue(const QString& value, int row);
// Inserts {"name": "Theme<row>", "value": "-2D > 4W"} at the row; a row
// outside the table appends it at the end.
void addThemeAtRow(int row);
// Removes the row; a row outside the table removes nothing.
void deleteThemeAtRow(int row);

bool hasEditingCopy();
// The editing copy becomes the factory themes (stored only on apply).
void useFactoryThemes();
// Forgets the editing copy: the user's themes show again.
void dropEditingCopy();
// Stores the editing copy under "DurationThemes" and forgets it; nothing
// happens without one.
void applyEditingCopy();

// ---- Selection keys

// "Theme<row>".
QString selectionKeyForRow(int row);
// The row a selection key names: the integer after the first "Theme" in it
// (white space and a sign allowed before the digits). A key without "Theme"
// or without digits after it, or a row outside 0 to count - 1, gives row 0.
int rowForSelectionKey(const QString& key, int count);

} // namespace SelectionThemeSupport
