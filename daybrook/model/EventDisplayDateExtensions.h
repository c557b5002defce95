#pragma once

#include "platform/core/CalendarDate.h"

#include <QStringList>

// The texts of dates and durations that the application shows about items.
// Texts are looked up by their English key in the application's strings
// table "Localizable" (resources/<language>.lproj/Localizable.strings); a key
// without an entry stands for itself.
namespace EventDisplayDateExtensions {

using platform::CalendarDate;

// The table's text for the key (the key itself when it has none).
QString localizedText(const QString& key);
// The format with each "%@" and "%d" replaced by the next argument and "%%"
// by "%"; missing arguments leave nothing.
QString formatText(const QString& format, const QStringList& arguments);

// The calendar format of exported dates: the text for "%a, %d.%m.%y" with the
// user's short date format as its argument.
QString exportDateFormat();

// The calendar difference between the dates in whole units, those the
// granulation allows (0 down to seconds, 1 minutes, 2 hours, 3 days, 4 and 5
// months, 6 years, 7 or more nothing), each part followed by a space. The
// text for "No end time" without the other date; nothing when no part shows.
QString durationDescriptionSinceDate(const CalendarDate& date, const CalendarDate& other, int granulation = 1);

// The word for today, yesterday or tomorrow with its first word capitalised;
// nothing for other dates. Worked out once per run.
QString dayDesignation(const CalendarDate& date);

// The date as a text of the type: 2 the date in the format; otherwise today's
// word, or yesterday's and tomorrow's word (type 1 with the long date), or a
// day of this month in its short (type 0) or long (type 1) form, else the
// date in the format.
QString descriptionForType(const CalendarDate& date, int type, const QString& format);
// The date with its time: type 1 long, 0 long with seconds, others the export
// form with the time.
QString timeDescription(int type, const CalendarDate& date);
QString timeDescriptionForDate(const CalendarDate& date);
QString shortTimeDescriptionForDate(const CalendarDate& date);

} // namespace EventDisplayDateExtensions
