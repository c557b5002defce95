#pragma once

#include <daybrook/interchange/StringVCalendarExtensions.h>
#include <daybrook/interchange/VContentRecord.h>
#include <daybrook/interchange/VProperty.h>

#include <platform/core/CalendarDate.h>

#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariantMap>
#include <optional>
#include <vector>

class VContentScanner;

// Reads one VEVENT, VTODO or VJOURNAL block into an item record
// ("Appointment", "ToDo", "Note") with the attributes and children the
// domain classes read: times, uid, sequence, priority, status, colour, the
// texts, organizer and attendees, attachments, the repetition rule with its
// exception days, and reminders.
//
// Dates are kept as their texts (the local forms, or the zoned form with the
// zone's IANA id). A value that is no date leaves its property out with a
// log line naming the line. A day start with no end, or with an end on the
// same day, lasts that whole day. Reminders keep their distance from the
// start: a trigger after the start is a negative value, one related to the
// end counts from the item's end, seconds are rounded to minutes. EXDATE
// lines give exception days wherever they stand. A rule keeps its own week
// start (WKST, else iCalendar's Monday). Rule parts the item has no place
// for are logged with the uid; values RFC 5545 does not allow are left out
// where the days stay the same, else the rule is (an unreadable UNTIL or a
// COUNT below 1 leaves the other end, a rule without one goes), with a log
// line either way. Extra dates (RDATE) are named in a log line. A to-do
// without a start counts its reminders from its due date. Nested components
// other than alarms are passed over whole.
class VItemReader {
public:
    // "Appointment", "ToDo", "Note" for "VEVENT", "VTODO", "VJOURNAL" in any
    // case; nothing for another type.
    static QString elementNameForType(const QString& type);

    // What a reader takes from the configuration: the calendar's default
    // zone ("x-wr-timezone") and whether its writer ("prodid") is the old one.
    // Worked out once for the items of a calendar.
    struct Settings {
        QTimeZone defaultZone;
        bool oldWriter = false;
        static Settings of(const QVariantMap& configuration);
    };
    VItemReader(const QString& elementName, const QString& type, const QVariantMap& configuration);
    VItemReader(const QString& elementName, const QString& type, const Settings& settings);

    // Reads the block after its BEGIN line, up to its END (any case) or the
    // end of the text.
    VContentRecord read(VContentScanner& scanner);

private:
    struct Alarm {
        QString action;
        QString status;
        std::vector<VContentRecord> note;
        bool hasNote = false;
        std::optional<StringVCalendarExtensions::Duration> trigger;
        bool relatedToEnd = false;
        QString time; // an absolute trigger's date text
    };

    void readProperty(const VProperty& property, VContentScanner& scanner);
    void readText(const VProperty& property, const QString& childName);
    void readRule(const VProperty& property);
    void readAttachment(const VProperty& property);
    void readPerson(const VProperty& property, VContentRecord& person);
    void readAlarm(VContentScanner& scanner);
    std::optional<QString> dateOf(const VProperty& property, VContentScanner& scanner) const;
    void setDate(const QString& attribute, const QString& dateText);
    void finish();
    void finishTimes();
    void finishRule();
    void finishAlarms();
    QString uidForLog() const;

    QString m_type;
    QTimeZone m_defaultZone;
    // The file's writer is the old one: priorities 1 to 5, rules in the user's week.
    bool m_oldWriter = false;
    VContentRecord m_record;

    // The dates as kept texts (empty: none); made into dates only where
    // arithmetic needs them.
    QString m_start;
    QString m_end;
    QString m_due;
    std::optional<StringVCalendarExtensions::Duration> m_duration;
    QStringList m_exceptionDates;
    QStringList m_extraDates; // RDATE values as written
    // The parts of the last RRULE by upper-case name; empty without a rule.
    std::vector<std::pair<QString, QString>> m_rule;
    bool m_hasRule = false;
    std::vector<Alarm> m_alarms;
};
