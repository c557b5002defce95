#pragma once

#include <daybrook/interchange/ContentUids.h>
#include <daybrook/interchange/VContentOutput.h>

#include <DyDOMModel/DyXMLNode.h>

#include <QString>
#include <QTimeZone>
#include <QVariantMap>
#include <optional>
#include <utility>
#include <vector>

// Writes calendar items as one iCalendar 2.0 VCALENDAR, as other programs
// read it (RFC 5545):
//   - UTF-8 lines end in CR LF and are folded at 75 octets (VContentOutput);
//   - dates keep their kind: a day as VALUE=DATE, a time in a zone with an
//     IANA id as TZID=id (one VTIMEZONE per zone, made from its changes over
//     the years its dates fall in), a time in UTC or a zone without an id as
//     UTC; local times in the default zone; DTSTAMP and absolute alarm times
//     in UTC;
//   - values never leave their line: texts are escaped, addresses and names
//     lose what a line cannot hold;
//   - a rule holds only what RFC 5545 allows (COUNT or UNTIL, values in
//     their ranges); one that does not repeat is not written. Rules and
//     reminders are written with or without a start: a to-do's due date
//     stands in for it (RELATED=END).
// Items are read from their stored values (VItemValues), so writing binds no
// domain object. Zones are found once per name.
class VCalendarWriter {
public:
    // The product identifier of this version's files.
    static const QString productID;

    // context: "Calendar" (a DyCalendarRef: its name, unique id and
    // description go into the header), nothing else is read here.
    explicit VCalendarWriter(const QVariantMap& context = QVariantMap());
    ~VCalendarWriter();

    // Before the first item: room for about that many items and for the
    // header in front of them, so that the calendar's data is neither grown
    // by copies nor copied whole to put its header in front. Any number is
    // safe: the data grows as it needs.
    void reserve(qsizetype itemCount);
    // Appends the block of one item element ("Appointment" and others:
    // VEVENT, "ToDo": VTODO, "Note": VJOURNAL).
    void appendItem(const DyXMLNode& element);
    // The VCALENDAR in UTF-8: header, the zones the items use, the items,
    // the end; the items are handed over (the writer is spent). unencodable
    // (may be nullptr) tells whether some text was a lone half of a surrogate
    // pair, which no encoding holds (written as U+FFFD).
    QByteArray takeCalendarData(bool* unencodable = nullptr);
    // The blocks of the items appended so far, in UTF-8.
    QByteArrayView itemsData() const { return m_items.bytes().sliced(m_itemsStart); }

    // How a date is written.
    enum class DateForm {
        AsStored, // a day, a zoned time, a local time or UTC, as the date is
        Day,      // its day, as VALUE=DATE
        UTC,      // the moment in UTC
    };
    // Appends the line of a stored date text; false, with a log line, for a
    // text that is no date. Notes each zone written with the years it is used in.
    bool appendDateLine(VContentOutput& out, QLatin1StringView property, const QString& dateText, DateForm form);

    // --- Dates as stored texts
    struct StoredDate {
        enum Kind { None, Day, Local, Zoned, UTC } kind = None;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        QTimeZone zone; // Zoned: a zone with an IANA id
    };
    // A date text of a calendar document read into its fields and kind; a
    // zone named by an abbreviation or an offset is read as the moment in the
    // zone it names (an IANA one) or else in UTC.
    StoredDate storedDate(const QString& dateText);
    // The moment of a stored date (a day: its midnight in the default zone).
    static QDateTime momentOf(const StoredDate& date);

private:
    class ItemWriter;
    void appendHeader(VContentOutput& out) const;
    void appendDateLine(VContentOutput& out, QLatin1StringView property, const StoredDate& date, DateForm form);
    // The line of a date text already read into its date; false, with a log line, for no date.
    bool appendDateLine(VContentOutput& out, QLatin1StringView property, const QString& dateText, const StoredDate& date,
                        DateForm form);
    // A zone name of a stored date read once: UTC, a zone known by that IANA
    // id, or neither (an abbreviation or an offset, read with its date).
    struct NamedZone {
        StoredDate::Kind kind = StoredDate::None;
        QTimeZone zone;
    };
    const NamedZone& zoneNamed(QStringView name);
    // Whether the moment of one stored date is after another's.
    bool isAfter(const StoredDate& later, const StoredDate& earlier);
    // Whether a zone keeps one offset from the first day to the last (days
    // since 1970-01-01).
    bool keepsOffset(const QTimeZone& zone, qint64 firstDay, qint64 lastDay);
    // Notes a zone written in a year; its id.
    const QByteArray& noteZone(const QTimeZone& zone, int year);
    // The text of a reminder without a note, looked up once per calendar.
    const QString& reminderText();

    QVariantMap m_context;
    QString m_reminderText;
    ContentUids m_madeUids; // of the items written without one
    VContentOutput m_items;
    qsizetype m_itemsStart = 0; // the room for the header before them
    QTimeZone m_defaultZone;
    bool m_defaultZoneHasIanaId = false;
    // Every zone name read so far: a calendar's dates name a few, compared
    // in turn (most differ in length), with no text made per date.
    std::vector<std::pair<QString, NamedZone>> m_zones;
    // The zones written, with the first and last year of their dates.
    struct ZoneUse {
        QTimeZone zone;
        QByteArray id;
        int firstYear = 0;
        int lastYear = 0;
    };
    std::vector<ZoneUse> m_zoneUses;
    // Spans of one offset: from a moment (ms since the epoch, UTC) on, the
    // zone keeps its offset up to its next change.
    struct OffsetSpan {
        QTimeZone zone;
        qint64 from = 0;
        qint64 nextChange = 0;
    };
    std::vector<OffsetSpan> m_offsetSpans;
};
