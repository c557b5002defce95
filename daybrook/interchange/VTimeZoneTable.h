#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <optional>
#include <vector>

class VContentScanner;

// The time zones a calendar text names in its TZID parameters, as zones of
// the system's zone database:
//   - an IANA id, also behind a "/…/" prefix ("/mozilla.org/…/Europe/Berlin"),
//     or a name the platform's dates read (abbreviations, "GMT+01:00");
//   - a Windows zone name, through the CLDR table ("W. Europe Standard Time");
//   - otherwise the calendar's own VTIMEZONE of that TZID, wherever it
//     stands in the text, matched to the IANA zone with the same offsets and
//     the same transitions (a zone whose city the TZID names is preferred).
// Each name is resolved once per text; matches of VTIMEZONE definitions are
// kept for the process.
class VTimeZoneTable {
public:
    // Reads the VTIMEZONE definitions of the scanner's text when a name needs them.
    explicit VTimeZoneTable(VContentScanner* scanner = nullptr);

    // The zone of a TZID; an invalid zone when nothing names one.
    QTimeZone zoneForName(const QString& tzid);
    // The zone of an IANA id (also after a "/…/" prefix), a name the
    // platform reads, or a Windows zone name; invalid otherwise.
    static QTimeZone knownZoneForName(const QString& name);
    // True the first time an unresolved name is noted (one log line per name).
    bool noteUnknownName(const QString& name);

    // What follows a time of this reading (StringVCalendarExtensions) in
    // UTC and in the zone of each TZID (the empty name: the local zone), as
    // its first time there was written; null while unknown. The local zone
    // of a reading is the one its first time in a zone met.
    struct DateSuffixes {
        QString utc;
        QHash<QString, QString> zones;
    };
    DateSuffixes& dateSuffixes() { return m_dateSuffixes; }

    // One STANDARD or DAYLIGHT part of a VTIMEZONE.
    struct Observance {
        int offsetFrom = 0; // seconds east of UTC before the change
        int offsetTo = 0;   // and after it
        // DTSTART: the first change, as local wall-clock fields (held in a UTC QDateTime).
        QDateTime start;
        // A yearly rule: the months, the weekday (1 Monday … 7 Sunday; 0: none)
        // with its ordinal (-1 last, 1 first …; 0: the weekday among the
        // month days), the month days, and the last change (UTC; invalid: none).
        bool hasRule = false;
        QList<int> months;
        int weekday = 0;
        int ordinal = 0;
        QList<int> monthDays;
        QDateTime until;
        std::optional<int> count;
        // RDATE: further changes, local wall-clock fields.
        QList<QDateTime> dates;
        // A rule this table cannot follow: the definition matches nothing.
        bool unreadable = false;
    };
    struct Definition {
        QString tzid;
        std::vector<Observance> observances;
    };
    // The VTIMEZONE component whose BEGIN line the scanner just read.
    static Definition readDefinition(VContentScanner& scanner);
    // The IANA zone that keeps the definition's offsets and changes: compared
    // in the clock's year, else in the years the definition's parts begin
    // and end; else the zone whose city the TZID names when it has the
    // definition's offsets this year; invalid when none does.
    static QTimeZone zoneMatchingDefinition(const Definition& definition);

private:
    void readDefinitions();

    VContentScanner* m_scanner;
    bool m_definitionsRead = false;
    QHash<QString, Definition> m_definitions;
    QHash<QString, QTimeZone> m_resolved;
    QSet<QString> m_logged;
    DateSuffixes m_dateSuffixes;
};
