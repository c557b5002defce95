/*
 * Builds an iCalendar text in memory: a header with two time zone definitions, then one VEVENT per
 * index, then the closing line. A single random stream decides each event's dates, kind, texts and
 * optional parts, so adding, removing or moving a draw changes what follows it. The count only
 * ends the loop, so a shorter calendar has the same events as the beginning of a longer one.
 * Summaries, locations and descriptions go through the folding helper, which also ends their
 * lines.
 */
#include "ICalendarGenerator.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <random>

namespace {

// Each TZID used by the events needs its definition here, so a new zone in the event loop needs a
// new block as well.
const char* const kTimeZones = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\n"
                               "TZOFFSETTO:+0200\r\nTZNAME:CEST\r\nDTSTART:19700329T020000\r\n"
                               "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
                               "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\n"
                               "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                               "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\n"
                               "TZOFFSETTO:-0400\r\nTZNAME:EDT\r\nDTSTART:19700308T020000\r\n"
                               "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
                               "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\nDTSTART:19701101T020000\r\n"
                               "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

// The texts in these tables are already escaped for iCalendar: the doubled backslash in the source
// puts one backslash before a comma, semicolon or n. The number passed to pick must follow when a
// table changes its length.
const char* const kSummaries[] = {"Besprechung\\, Raum 3\\; Köln", "Déjeuner avec l'équipe", "Weekly sync – Q3 planning",
                                  "Zahnarzt", "Review: \"Roadmap\" 2024", "東京オフィスとの電話", "Sprint demo 🚀",
                                  "Lunch with Ana & Bo"};
const char* const kLocations[] = {"Hauptstraße 5\\, 2. OG", "Room 4.12", "Café Müller\\, Berlin", "https://meet.example.org/abc-defg",
                                  "Conference line\\; PIN 1234"};
const char* const kDescriptions[] = {
    "Agenda:\\n1. Zahlen prüfen\\n2. Größe klären\\; danach Kaffee\\, Kuchen und ein längerer Text\\, der "
    "über mehrere Zeilen gefaltet wird",
    "Please bring the slides. See http://intranet.example.org/docs?id=42&view=full for details.",
    "Notes\\nLine two\\nLine three with ünïcödé and emoji 😀",
};

// Breaks a content line so that no output line exceeds 75 octets, not counting CR LF, and never
// splits a UTF-8 character.
QByteArray folded(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    QByteArray out;
    int used = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar b = uchar(bytes[i]);
        // The lead byte tells the length of the sequence: 0xC3, the start of "ö", gives 2 and
        // 0xF0, the start of an emoji, gives 4.
        const int size = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        // With 74 octets used, a two-octet character would reach 76, so it moves to the next line.
        // That line starts at 1, for the space that marks a continuation.
        if (used + size > 75) {
            out += "\r\n ";
            used = 1;
        }
        out += bytes.mid(i, size);
        used += size;
        i += size;
    }
    return out + "\r\n";
}

// Local date and time in iCalendar's basic form: 2024, 3, 5, 7, 15 gives 20240305T071500.
QString stamp(int year, int month, int day, int hour, int minute)
{
    // The seconds are written apart: "%500" would read as the placeholder %50.
    return QString::asprintf("%04d%02d%02dT%02d%02d00", year, month, day, hour, minute);
}

} // namespace

QByteArray generateICalendar(int count)
{
    std::mt19937 random(20240601);
    // Gives 0 to n - 1, and n must be positive. The remainder is taken directly because the
    // mapping of the standard distributions differs between libraries.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    QByteArray out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Generator 1.0//EN\r\nCALSCALE:GREGORIAN\r\n"
                     "X-WR-CALNAME:Work\r\nX-WR-TIMEZONE:Europe/Berlin\r\n";
    out += kTimeZones;
    for (int i = 0; i < count; ++i) {
        // Days stop at 28 so that they exist in each month. Hours run from 7 to 17, so the end one
        // hour later is still on the same day.
        const int year = 2023 + pick(3), month = 1 + pick(12), day = 1 + pick(28), hour = 7 + pick(11), minute = 15 * pick(4);
        out += "BEGIN:VEVENT\r\n";
        // The index keeps the UIDs distinct even when the random part repeats.
        out += QStringLiteral("UID:%1-%2@generator.example.org\r\n").arg(i).arg(random() % 1000000).toUtf8();
        out += "DTSTAMP:" + stamp(2023, 1 + pick(12), 1 + pick(28), pick(24), 0).toUtf8() + "Z\r\n";
        // 0 is a day item, 1 is in UTC, 2 in New York, and 3 to 7 in Berlin.
        const int kind = pick(8);
        if (kind == 0) {
            out += QStringLiteral("DTSTART;VALUE=DATE:%1%2%3\r\n").arg(year).arg(month, 2, 10, QChar('0')).arg(day, 2, 10, QChar('0')).toUtf8();
            // Both forms describe one day. DTEND is exclusive, hence the following day: 28
            // February 2023 ends on 20230301.
            out += pick(2) ? QByteArray("DURATION:P1D\r\n")
                           : "DTEND;VALUE=DATE:" + QDate(year, month, day).addDays(1).toString(u"yyyyMMdd").toUtf8() + "\r\n";
        } else {
            const QString zone = kind == 1 ? QString() : kind == 2 ? QStringLiteral(";TZID=America/New_York") : QStringLiteral(";TZID=Europe/Berlin");
            const QString z = kind == 1 ? QStringLiteral("Z") : QString();
            out += ("DTSTART" + zone + ":" + stamp(year, month, day, hour, minute) + z + "\r\n").toUtf8();
            out += ("DTEND" + zone + ":" + stamp(year, month, day, hour + 1, minute) + z + "\r\n").toUtf8();
        }
        // The second arg call also scans the inserted summary, so a summary must not contain a
        // percent sign followed by a digit.
        out += folded(QStringLiteral("SUMMARY:%1 #%2").arg(QString::fromUtf8(kSummaries[pick(8)])).arg(i));
        if (pick(2))
            out += folded(QStringLiteral("LOCATION:") + QString::fromUtf8(kLocations[pick(5)]));
        if (pick(3) == 0)
            out += folded(QStringLiteral("DESCRIPTION:") + QString::fromUtf8(kDescriptions[pick(3)]));
        if (pick(5) == 0) {
            static const char* const rules[] = {"FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH;UNTIL=20251231T230000Z",
                                                "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=12", "FREQ=YEARLY",
                                                "FREQ=DAILY;COUNT=10"};
            out += QByteArray("RRULE:") + rules[pick(4)] + "\r\n";
            // Only the Berlin kinds get an exception, since its TZID is fixed. It repeats the
            // event's own start, so it excludes the first occurrence.
            if (kind > 2 && pick(2))
                out += ("EXDATE;TZID=Europe/Berlin:" + stamp(year, month, day, hour, minute) + "\r\n").toUtf8();
        }
        if (pick(4) == 0) {
            // The quotes keep the comma inside the CN parameter from separating two values.
            out += "ORGANIZER;CN=\"Lima, Ana\":mailto:ana@example.org\r\n";
            out += "ATTENDEE;CUTYPE=INDIVIDUAL;ROLE=REQ-PARTICIPANT;PARTSTAT=ACCEPTED;CN=Bo Berg:mailto:bo@example.org\r\n";
        }
        if (pick(3) == 0) {
            out += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Erinnerung\r\n";
            out += pick(2) ? "TRIGGER:-PT15M\r\n" : "TRIGGER;RELATED=START:-P1D\r\n";
            out += "END:VALARM\r\n";
        }
        out += "END:VEVENT\r\n";
    }
    return out + "END:VCALENDAR\r\n";
}
