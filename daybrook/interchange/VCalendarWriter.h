#pragma once

#include <DyDOMModel/DyXMLNode.h>

#include <QHash>
#include <QString>
#include <QTimeZone>
#include <QVariantMap>
#include <optional>

// Writes calendar items as one iCalendar 2.0 VCALENDAR, as other programs
// read it (RFC 5545):
//   - lines end in CR LF and are folded at 75 octets (VCalendarWriter::line);
//   - dates keep their kind: a day as VALUE=DATE, a time in a zone with an
//     IANA id as TZID=id (one VTIMEZONE per zone, made from its changes over
//     the years its dates fall in), a time in UTC or a zone without an id as
//     UTC; local times in the default zone; DTSTAMP and absolute alarm times
//     in UTC;
//   - values never leave their line: texts are escaped, addresses and names
//     lose what a line cannot hold.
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

    // Appends the block of one item element ("Appointment" and others:
    // VEVENT, "ToDo": VTODO, "Note": VJOURNAL).
    void appendItem(const DyXMLNode& element);
    // The VCALENDAR: header, the zones the items use, the items, the end.
    QString calendarText() const;
    // The blocks of the items appended so far.
    const QString& itemsText() const { return m_items; }

    // --- Lines
    // "NAME:value" (or "NAME;params:value") folded, with CR LF.
    static QString line(const QString& nameAndParameters, const QString& value);
    // A text property: the value escaped.
    static QString textLine(const QString& nameAndParameters, const QString& text);

    // How a date is written.
    enum class DateForm {
        AsStored, // a day, a zoned time, a local time or UTC, as the date is
        Day,      // its day, as VALUE=DATE
        UTC,      // the moment in UTC
    };
    // The line of a stored date text; nothing for a text that is no date.
    // Notes each zone written with the years it is used in.
    std::optional<QString> dateLine(const QString& property, const QString& dateText, DateForm form);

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
    QString header() const;
    QString timeZoneComponents() const;
    // A zone name of a stored date read once: UTC, a zone known by that IANA
    // id, or neither (an abbreviation or an offset, read with its date).
    struct NamedZone {
        StoredDate::Kind kind = StoredDate::None;
        QTimeZone zone;
    };
    const NamedZone& zoneNamed(const QString& name);
    // Whether the moment of one stored date is after another's.
    bool isAfter(const StoredDate& later, const StoredDate& earlier);
    // Whether a zone keeps one offset from the first day to the last.
    bool keepsOffset(const QTimeZone& zone, QDate first, QDate last);
    void noteZone(const QTimeZone& zone, int year);

    QVariantMap m_context;
    QString m_items;
    QTimeZone m_defaultZone;
    // Every zone name read so far.
    QHash<QString, NamedZone> m_zones;
    // The zones written, with the first and last year of their dates.
    struct ZoneUse {
        QTimeZone zone;
        int firstYear = 0;
        int lastYear = 0;
    };
    QHash<QByteArray, ZoneUse> m_zoneUses;
    // Per zone and UTC day: the moment (ms) of the zone's next change of offset.
    QHash<std::pair<QByteArray, qint64>, qint64> m_nextChanges;
};
