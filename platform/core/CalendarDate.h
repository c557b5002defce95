#pragma once

#include "platform/core/LocaleInfo.h"

#include <QDateTime>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QTimeZone>
#include <compare>
#include <optional>

namespace platform {

// The calendar date value: a moment (milliseconds since 1970 UTC), the time
// zone in which its calendar fields are read, and its calendar format, the
// text form its description uses.
//
// Calendar fields follow the proleptic Gregorian calendar: day of week 0 =
// Sunday, day of year 1 to 366. Field arithmetic composes the wall-clock
// fields and then normalises them (day 32 of March is April 1; January 31
// plus one month is March 3, or March 2 in a leap year), so adding days keeps
// the wall-clock time across a daylight-saving change. A wall-clock time that
// a spring-forward change skips moves forward by the length of the gap; one
// that a fall-back change repeats keeps the offset of the date it was derived
// from when it can, else the first of the two.
//
// Formats use the directives
//   %Y year (at least four digits)  %y two-digit year   %m month 01-12
//   %d day 01-31   %e day 1-31   %j day of year 001-366   %w weekday 0-6
//   %H hour 00-23  %I hour 01-12  %M minute  %S second  %F milliseconds 000-999
//   %p AM/PM designation  %A/%a weekday name/abbreviation  %B/%b month name/abbreviation
//   %Z time zone name  %z offset from GMT as +hhmm  %x/%X/%c the locale's date/time/both
//   %% a percent sign
// and "%1" before d, m, H, I, M, S, j for a number without leading zero.
//
// %Z writes the name the zone was read with ("UTC", "GMT", "CEST", "+0100",
// "Europe/Berlin"); a zone not read from text is written as "UTC", as its
// IANA id, or as "+hhmm" for a fixed offset, so that every written text
// reads back to the same zone. Reading %Z accepts the abbreviations of
// abbreviationDictionary(), IANA ids, and offsets ("+0100", "GMT+01:00").
//
// An offset says when, not where. A document date whose text gives only an
// offset that the default time zone has at that moment is read in the
// default zone (fromDocumentText), so that moving it by days keeps its
// wall-clock time across a daylight-saving change. %Z writes the offset text
// it was read with while the date has that offset, and its own offset
// ("+hhmm") once it has another.
class CalendarDate {
public:
    // The format of a date made without one.
    static inline const QString DefaultFormat = QStringLiteral("%Y-%m-%d %H:%M:%S %z");
    // The three forms of dates in calendar documents, told apart by length.
    static inline const QString DayFormat = QStringLiteral("%Y-%m-%d");
    static inline const QString DateTimeFormat = QStringLiteral("%Y-%m-%d %H:%M:%S");
    static inline const QString ZonedDateTimeFormat = QStringLiteral("%Y-%m-%d %H:%M:%S %Z");

    // No date: isValid() is false.
    CalendarDate() = default;

    // The moment in the zone (an invalid zone means the default time zone).
    explicit CalendarDate(const QDateTime& moment, const QTimeZone& zone = QTimeZone(),
                          const QString& format = DefaultFormat);
    static CalendarDate fromMSecsSinceEpoch(qint64 msecs, const QTimeZone& zone = QTimeZone(),
                                            const QString& format = DefaultFormat);

    // The clock's current moment in the zone.
    static CalendarDate now(const QTimeZone& zone = QTimeZone());

    // The wall-clock fields in the zone; fields out of range are normalised.
    static CalendarDate dateWithYear(int year, int month, int day, int hour, int minute, int second,
                                     const QTimeZone& zone = QTimeZone(),
                                     const QString& format = DefaultFormat);

    // Reads the text with the format. Without %Z or %z in the text the fields
    // are taken in `zone` (invalid: the default time zone); fields the format
    // lacks default to 2001-01-01 00:00:00. The result carries `format`.
    // Nothing when the text does not match the format.
    static std::optional<CalendarDate> dateWithString(const QString& text, const QString& format,
                                                      const QTimeZone& zone = QTimeZone(),
                                                      const LocaleInfo* locale = nullptr);

    // A date of a calendar document, in the form its length gives: up to 10
    // characters DayFormat, up to 19 DateTimeFormat, else ZonedDateTimeFormat;
    // a text with an offset alone is read in the default time zone where that
    // zone has the offset (see above).
    static std::optional<CalendarDate> fromDocumentText(const QString& text);

    bool isValid() const { return m_valid; }

    qint64 toMSecsSinceEpoch() const { return m_msecs; }
    QDateTime toUTC() const;      // the moment as a UTC QDateTime
    QDateTime toDateTime() const; // the moment in the date's zone

    QTimeZone timeZone() const { return m_zone; }
    // The text %Z writes for this date.
    QString timeZoneName() const;
    // The zone's abbreviation at this moment ("CEST").
    QString timeZoneAbbreviation() const;
    // Seconds east of GMT of the date's zone at its moment.
    int secondsFromGMT() const { return m_offset; }
    bool isDaylightSavingTime() const;

    // The same moment in another zone; `name` is what %Z writes for it
    // (null: derived from the zone).
    void setTimeZone(const QTimeZone& zone, const QString& name = QString());
    CalendarDate withTimeZone(const QTimeZone& zone, const QString& name = QString()) const;

    QString calendarFormat() const { return m_format; }
    void setCalendarFormat(const QString& format) { m_format = format; }
    CalendarDate withCalendarFormat(const QString& format) const;

    // Calendar fields in the date's zone.
    int yearOfCommonEra() const;
    int monthOfYear() const;
    int dayOfMonth() const;
    int dayOfWeek() const;     // 0 = Sunday
    int dayOfYear() const;     // 1 to 366
    int dayOfCommonEra() const; // January 1 of the year 1 is day 1
    int hourOfDay() const;
    int minuteOfHour() const;
    int secondOfMinute() const;
    int millisecondOfSecond() const;

    // Field arithmetic in the date's zone (see above); the result keeps the
    // zone and the format. No date when the result lies beyond the calendar.
    CalendarDate dateByAddingYears(int years, int months, int days, int hours, int minutes,
                                   int seconds) const;
    // Another date given by wall-clock fields (normalised as above) in this
    // date's zone; keeps zone and format.
    CalendarDate withFields(int year, int month, int day, int hour, int minute, int second) const;
    // Elapsed-time arithmetic; keeps zone and format.
    CalendarDate dateByAddingTimeInterval(double seconds) const;

    // The difference from another date in calendar units, counted in this
    // date's zone from the earlier date forward: the largest number of the
    // first asked unit, then of the next one in what remains, and so on.
    // Negative components when this date is the earlier one. Units not asked
    // for stay 0 and their amount goes to the smaller units.
    enum Unit { Years = 1, Months = 2, Days = 4, Hours = 8, Minutes = 16, Seconds = 32, AllUnits = 63 };
    struct Difference {
        int years = 0;
        int months = 0;
        int days = 0;
        int hours = 0;
        int minutes = 0;
        int seconds = 0;
        bool operator==(const Difference&) const = default;
    };
    Difference differenceSince(const CalendarDate& other, int units = AllUnits) const;

    // Elapsed seconds from the other date to this one.
    double timeIntervalSinceDate(const CalendarDate& other) const;

    // The same wall-clock fields in another zone (a skipped time moves
    // forward); keeps the format. Milliseconds are kept.
    CalendarDate sameWallClockInTimeZone(const QTimeZone& zone) const;
    // The wall-clock fields read again in the default time zone, with the
    // format DateTimeFormat (whole seconds).
    CalendarDate ignoringTimeZone() const;

    // The date in its own format / the given one, with the locale's names
    // (nullptr: LocaleInfo::current()).
    QString description() const;
    QString descriptionWithCalendarFormat(const QString& format, const LocaleInfo* locale = nullptr) const;

    // Dates compare by their moments; zone and format play no part.
    bool operator==(const CalendarDate& other) const
    {
        return m_valid == other.m_valid && m_msecs == other.m_msecs;
    }
    std::strong_ordering operator<=>(const CalendarDate& other) const;

    // The time zone of dates made without one: QTimeZone::systemTimeZone()
    // unless set. An invalid zone restores the system zone.
    static QTimeZone defaultTimeZone();
    static void setDefaultTimeZone(const QTimeZone& zone);

    // The zone a %Z text names (abbreviation, IANA id or offset); invalid
    // when the text names none.
    static QTimeZone timeZoneWithName(const QString& text);
    // Abbreviation -> IANA id of the zones known by abbreviation.
    static const QMap<QString, QString>& abbreviationDictionary();

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);

private:
    // What %Z writes: the text the zone was read with (null: derived from
    // the zone); for an offset text that stands for a zone with changes, the
    // offset it names, and so the only offset at which it is written.
    struct ZoneName {
        QString text;
        std::optional<int> offset;
    };

    struct Fields {
        qint64 year = 1;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int millisecond = 0;
        int dayOfWeek = 0;
        int dayOfYear = 1;
        qint64 dayNumber = 0; // days since 1970-01-01
    };

    CalendarDate(qint64 msecs, const QTimeZone& zone, const ZoneName& zoneName, const QString& format);
    Fields fields() const;
    // Local milliseconds of wall-clock fields, any of which may overflow;
    // nothing beyond the supported years.
    static std::optional<qint64> composeLocal(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute,
                                              qint64 second, qint64 millisecond);
    qint64 localMSecs() const { return m_msecs + qint64(m_offset) * 1000; }
    static QTimeZone resolveTimeZoneName(const QString& name);
    // "+hhmm" / "-hhmm" for seconds east of GMT.
    static QString offsetText(int seconds);
    static CalendarDate fromLocalMSecs(qint64 local, const QTimeZone& zone, const ZoneName& zoneName,
                                       const QString& format, std::optional<int> preferredOffset);
    // Read in the default time zone when the zone was read from an offset
    // text that the default zone has at this moment.
    void takeDefaultZoneForOffset();

    qint64 m_msecs = 0;
    int m_offset = 0;
    bool m_valid = false;
    QTimeZone m_zone;
    ZoneName m_zoneName;
    QString m_format;
};

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12, day 1-31),
// with no object made (for readers and writers of many dates).
qint64 daysFromCivil(qint64 year, int month, int day);

// Sets the default time zone while it lives and restores the previous one
// after (tests).
class DefaultTimeZoneScope {
public:
    explicit DefaultTimeZoneScope(const QTimeZone& zone);
    explicit DefaultTimeZoneScope(const char* ianaId);
    ~DefaultTimeZoneScope();
    DefaultTimeZoneScope(const DefaultTimeZoneScope&) = delete;
    DefaultTimeZoneScope& operator=(const DefaultTimeZoneScope&) = delete;

private:
    QTimeZone m_previous; // invalid: the system zone was in use
};

} // namespace platform

Q_DECLARE_METATYPE(platform::CalendarDate)
