/*
 * Makes up calendar packages for the benchmarks: XML text is built in memory, then put on disk as
 * three documents. Times, uids and sequence numbers follow from an item's index alone, while texts
 * and optional parts come from one seeded random sequence that the helpers advance. A draw added,
 * dropped or moved therefore changes what is generated after it. The calendar model benchmark
 * repeats the day arithmetic and searches the text by its line layout, so changes to either must
 * be made there too.
 */
#include "EventsGenerator.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <random>

namespace {

const char* const kWords[] = {"Team", "meeting", "Lunch", "with", "Anna", "review", "Budget", "Dentist", "call",
                              "Project", "kick-off", "Weekly", "sync", "Café", "Zürich", "plan", "design", "Ölberg",
                              "report", "Q3", "draft", "dinner", "train", "Berlin", "flight", "yoga", "school"};
// These go into the XML as they stand, so markup characters must already be written as entities.
const char* const kPlaces[] = {"Room 4.12", "Main office", "Café &amp; Bar", "Hauptstraße 5, Berlin", "Online",
                               "Conference hall &lt;B&gt;", "Home"};

QString words(std::mt19937& rng, int n)
{
    QString s;
    // Both bounds are inclusive, hence the minus one.
    std::uniform_int_distribution<int> pick(0, int(std::size(kWords)) - 1);
    for (int i = 0; i < n; ++i) {
        if (i)
            s += QLatin1Char(' ');
        s += QString::fromUtf8(kWords[pick(rng)]);
    }
    return s;
}

// Counts 28 days to a month and 336 to a year, so every index from 0 up gives a date that exists,
// February included. Index 400 gives year 2021, month 1 + 14 % 12 = 3 and day 1 + 8 = 9. A
// negative index would break this, so callers clamp first.
QString dateTime(int dayIndex, int hour, int minute)
{
    const int year = 2020 + dayIndex / 336;
    const int month = 1 + (dayIndex / 28) % 12;
    const int day = 1 + dayIndex % 28;
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:00", year, month, day, hour, minute);
}

} // namespace

QByteArray generateEventsDocument(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    QString out;
    out.reserve(qsizetype(count) * 700);
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE daybrookml PUBLIC \"-//NORWENT//DTD DAYBROOKML 1.0//EN\" "
                          "\"http://www.norwent.com/DTD/daybrookml_1.0.xml\">\n\n<events>");
    for (int i = 0; i < count; ++i) {
        // Three items share a day, starting at 8, 11 and 14 and lasting 90 minutes, so they don't
        // overlap: item 7 falls on day index 2 at 11:00.
        const int day = i / 3;
        const int hour = 8 + (i % 3) * 3;
        // The decimal part keeps the uid unique within a document, since the hexadecimal part
        // repeats after 4096 items: item 4097 gets 784097-0001. Documents made with different
        // seeds share these uids.
        out += QStringLiteral("\n    <Appointment startTime=\"%1\" endTime=\"%2\" created=\"%3 +0000\" uid=\"%4-%5\" sequence=\"%6\"")
                   .arg(dateTime(day, hour, 0), dateTime(day, hour + 1, 30), dateTime(day > 10 ? day - 10 : 0, 9, 15))
                   .arg(780000 + i)
                   .arg(QString::number(i % 4096, 16).toUpper().rightJustified(4, QLatin1Char('0')))
                   .arg(i % 3);
        if (percent(rng) < 30)
            out += QStringLiteral(" priority=\"%1\"").arg(1 + percent(rng) % 3);
        // The added 0x1000000 forces a seventh digit that right(6) drops, which keeps leading
        // zeros: a draw of 1 gives 028f5d.
        if (percent(rng) < 20)
            out += QStringLiteral(" color=\"#%1\"").arg(QString::number(0x1000000 + (percent(rng) * 167773), 16).right(6));
        out += QStringLiteral(" status=\"%1\">").arg(percent(rng) < 80 ? QStringLiteral("confirmed") : QStringLiteral("tentative"));

        // Rich-text summary: plain words, sometimes bold, italic or a link.
        out += QStringLiteral("\n\t<summary>") + words(rng, 2 + percent(rng) % 4);
        // One draw picks the style, so an item has at most one: 15% bold, 10% italic, 5% a link.
        const int style = percent(rng);
        if (style < 15)
            out += QStringLiteral(" <b>") + words(rng, 1) + QStringLiteral("</b>");
        else if (style < 25)
            out += QStringLiteral(" <i>") + words(rng, 2) + QStringLiteral("</i>");
        else if (style < 30)
            out += QStringLiteral(" <a href=\"http://example.org/e?id=%1&amp;x=1\">link</a>").arg(i);
        out += QStringLiteral("</summary>");
        if (percent(rng) < 40)
            out += QStringLiteral("\n\t<note>") + words(rng, 8) + QStringLiteral("<br />") + words(rng, 6)
                + QStringLiteral(" &amp; more</note>");
        if (percent(rng) < 60)
            out += QStringLiteral("\n\t<location>") + QString::fromUtf8(kPlaces[percent(rng) % std::size(kPlaces)])
                + QStringLiteral("</location>");
        if (percent(rng) < 15) {
            // The calendar model benchmark strips these rules by matching the newline, the tab and
            // the tag name; with another layout they would stay in.
            out += QStringLiteral("\n\t<recurrence frequence=\"weekly\" interval=\"%1\" byDay=\"MO,TH\"").arg(1 + percent(rng) % 2);
            if (percent(rng) < 50)
                out += QStringLiteral(" count=\"%1\"/>").arg(5 + percent(rng) % 20);
            else
                out += QStringLiteral(" until=\"%1\">\n\t    <dayrules>\n\t\t<DayRule date=\"%2\"/>\n\t    </dayrules>\n\t</recurrence>")
                           .arg(dateTime(day + 90, 0, 0).left(10), dateTime(day + 7, 0, 0).left(10));
        }
        if (percent(rng) < 50)
            out += QStringLiteral("\n\t<reminders>\n\t    <Reminder unit=\"minutes\" value=\"%1\" action=\"display\"/>\n\t</reminders>")
                       .arg(5 * (1 + percent(rng) % 6));
        if (percent(rng) < 10)
            out += QStringLiteral("\n\t<attendees>\n\t    <Attendee name=\"Anna M&#252;ller\" href=\"mailto:anna@example.org\"/>"
                                  "\n\t    <Attendee name=\"Bob &quot;B&quot; Smith\" href=\"mailto:bob@example.org\"/>\n\t</attendees>");
        if (percent(rng) < 5)
            out += QStringLiteral("\n\t<attachments>\n\t    <Attachment href=\"file:///home/user/Documents/agenda%1.pdf\">"
                                  "\n\t\t<summary>Agenda</summary>\n\t    </Attachment>\n\t</attachments>")
                       .arg(i);
        out += QStringLiteral("\n    </Appointment>");
    }
    // The closing tag needs its own line: the benchmark inserts its extra appointments by
    // replacing the newline and this tag.
    out += QStringLiteral("\n</events>\n");
    return out.toUtf8();
}

bool writeCalendarPackage(const QString& folder, const QByteArray& events)
{
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile out(QDir(folder).filePath(name));
        if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
            return true;
        std::fprintf(stderr, "can't write %s\n", qPrintable(out.fileName()));
        return false;
    };
    const auto empty = [](const char* entity) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE daybrookml PUBLIC \"-//NORWENT//DTD DAYBROOKML 1.0//EN\" "
                              "\"http://www.norwent.com/DTD/daybrookml_1.0.xml\">\n\n<%1/>\n")
            .arg(QLatin1String(entity))
            .toUtf8();
    };
    QDir().mkpath(folder);
    // Stops at the first document that fails, leaving those already written in place. A folder
    // that couldn't be created shows up here as a failure to write events.xml.
    return write(QStringLiteral("events.xml"), events) && write(QStringLiteral("todos.xml"), empty("todos")) &&
           write(QStringLiteral("notes.xml"), empty("notes"));
}
