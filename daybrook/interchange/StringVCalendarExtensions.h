#pragma once

#include <daybrook/interchange/VProperty.h>

#include <platform/core/CalendarDate.h>

#include <QString>
#include <QTimeZone>
#include <optional>

class VTimeZoneTable;

// The dates and durations of iCalendar and vCalendar values, and the text
// forms in which calendar items keep dates ("%Y-%m-%d" for a day,
// "%Y-%m-%d %H:%M:%S" in the local zone, "%Y-%m-%d %H:%M:%S %Z" in another
// zone, the zone written as its IANA id or "UTC").
namespace StringVCalendarExtensions {

// A value read as a date: "YYYYMMDD" is a day (whatever zone a TZID
// names: a day is the same day everywhere), "YYYYMMDDTHHMMSS" a date-time in
// the zone (invalid: the local zone), with a trailing "Z" in UTC, and
// "YYYYMMDDT" midnight. Nothing for a value that is not one of these, or whose
// fields are out of range (years 1 to 9999). The date's calendar format is
// its text form: the local forms when its zone is the local zone, else the
// zoned form.
std::optional<platform::CalendarDate> calendarDateFromiCalendarString(const QString& value,
                                                                      const QTimeZone& zone = QTimeZone());

// The date of a property's value, in the zone its TZID names: an IANA id
// (also after a "/…/" prefix), a Windows zone name, or a zone of the
// calendar's VTIMEZONE components (zones may be nullptr); for a TZID that
// names none, defaultZone (invalid: the local zone), with one log line per
// name. Without TZID the local zone. Nothing, with a log line naming the
// line, when the value is no date.
std::optional<platform::CalendarDate> calendarDateFromiCalendarDict(const VProperty& property,
                                                                    const QTimeZone& defaultZone,
                                                                    VTimeZoneTable* zones);

// The same dates as the texts calendar items keep, written from the value's
// fields (no date arithmetic): what the reader stores. With zones, the
// times of each zone are written as the first of them was
// (VTimeZoneTable::dateSuffixes), the zone not looked for again.
std::optional<QString> dateTextFromiCalendarString(const QString& value, const QTimeZone& zone = QTimeZone());
std::optional<QString> dateTextFromiCalendarDict(const VProperty& property, const QTimeZone& defaultZone,
                                                 VTimeZoneTable* zones);

// The date as calendar items keep it (its description in its own format).
QString dateText(const platform::CalendarDate& date);
// A kept date text read back by its length; nothing when it is no date.
std::optional<platform::CalendarDate> dateFromText(const QString& text);

// The number the count digits from position from make; -1 when one of them
// is no digit or the text is too short.
// (Inline: a date's fields are read by the ten thousand.)
inline int digitsValue(QStringView text, qsizetype from, qsizetype count)
{
    if (from < 0 || from + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Whether the two zones are the same zone (the ids of UTC count as one).
bool isSameTimeZone(const QTimeZone& a, const QTimeZone& b);
// Whether the zone id is one of the names of UTC.
bool isUtcZoneId(const QByteArray& id);

// An iCalendar duration ("-P1DT2H", "PT15M", "+P2W"): days and weeks are
// calendar days (a day keeps its wall-clock time across a daylight-saving
// change), hours, minutes and seconds are elapsed time; whole numbers in 64
// bits.
struct Duration {
    qint64 days = 0;    // weeks included
    qint64 seconds = 0; // hours, minutes and seconds
    bool negative = false;
    // The unit of the last component read: "weeks", "days", "hours",
    // "minutes" or "seconds".
    QString lastUnit;

    // The signed length in seconds, a day counted as 86400.
    qint64 totalSeconds() const { return (negative ? -1 : 1) * (days * 86400 + seconds); }
    // The date moved by the duration.
    platform::CalendarDate addedTo(const platform::CalendarDate& date) const;
};
// The duration of the text; nothing when it holds no "P", no component, or
// an amount beyond 10,000 years. A sign "-" or "+" may stand before "P".
std::optional<Duration> iCalendarDuration(const QString& text);
// The signed seconds of the duration and its last unit (left untouched when
// nothing was read); 0 when the text is no duration.
qint64 iCalendarDurationLastUnit(const QString& text, QString* unit);
// Seconds as an amount of the unit ("minutes", "hours", "days", "weeks"; any
// other name: the seconds).
double durationForSeconds(qint64 seconds, const QString& unit);
// The length of one unit in seconds; 1 for any other name.
qint64 secondsInUnit(const QString& unit);

} // namespace StringVCalendarExtensions
