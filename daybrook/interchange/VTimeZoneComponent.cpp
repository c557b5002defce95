/*
 * Builds the VTIMEZONE text for a zone's offset changes over a span of years. componentForZone
 * collects the changes with changesBetween, groups them by kind and looks in each kind for the
 * latest run of years that one YearlyRule describes. A rule that still holds after the span is
 * written as an RRULE without an end; changes it does not cover are listed by date. part writes
 * each such group as one STANDARD or DAYLIGHT block, and the blocks are joined in order of their
 * first change.
 */
#include <daybrook/interchange/VTimeZoneComponent.h>

#include <daybrook/interchange/StringVStringExtensions.h>

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <map>
#include <vector>

namespace VTimeZoneComponent {

namespace {

// A change of offset: when, the offsets around it and what it is called after.
struct Change {
    QDateTime at;
    int before = 0;
    int after = 0;
    QString name;
    bool daylight = false;
    // The wall-clock time at which it happens (the time before the change).
    QDateTime local() const { return at.addSecs(before); }
};

// Seconds are written only when there are some: -12600 gives -0330 and 3600 gives +0100. The sign
// is taken off first so that the divisions work on a positive number.
QString offsetText(int seconds)
{
    const QChar sign = seconds < 0 ? u'-' : u'+';
    seconds = std::abs(seconds);
    QString text = QStringLiteral("%1%2%3").arg(sign).arg(seconds / 3600, 2, 10, QChar(u'0')).arg(seconds % 3600 / 60, 2, 10, QChar(u'0'));
    if (seconds % 60)
        text += QStringLiteral("%1").arg(seconds % 60, 2, 10, QChar(u'0'));
    return text;
}

QString localText(const QDateTime& local) { return local.toString(QStringLiteral("yyyyMMdd'T'HHmmss")); }

std::vector<Change> changesBetween(const QTimeZone& zone, const QDateTime& from, const QDateTime& to)
{
    std::vector<Change> changes;
    int current = zone.offsetFromUtc(from);
    for (const QTimeZone::OffsetData& data : zone.transitions(from, to)) {
        // A transition that keeps the offset, such as a mere change of name, is left out, so
        // before and after differ in each change returned.
        if (data.offsetFromUtc == current)
            continue;
        changes.push_back({data.atUtc, current, data.offsetFromUtc, data.abbreviation, data.daylightTimeOffset != 0});
        current = data.offsetFromUtc;
    }
    return changes;
}

// A yearly rule: the month, the weekday (Qt's numbers) with its place in the
// month (1 … 4, or -1 for the last), and the wall-clock time.
struct YearlyRule {
    int month = 0;
    int weekday = 0;
    int ordinal = 0;
    QTime time;

    static YearlyRule of(const Change& change)
    {
        const QDateTime local = change.local();
        const QDate day = local.date();
        // A weekday with no further one in its month counts as the last: 31 March gives -1, as 31
        // + 7 > 31, while 10 March gives (10 - 1) / 7 + 1 = 2. A fifth weekday is therefore always
        // -1.
        const int ordinal = day.day() + 7 > day.daysInMonth() ? -1 : (day.day() - 1) / 7 + 1;
        return {day.month(), day.dayOfWeek(), ordinal, local.time()};
    }
    bool matches(const Change& change) const
    {
        const QDateTime local = change.local();
        const QDate day = local.date();
        // Under a last-weekday rule any other day gets 0, which cannot equal -1. Otherwise the
        // count from the month's start decides, so a fourth weekday that is also the last still
        // matches 4.
        const int place = ordinal == -1 ? (day.day() + 7 > day.daysInMonth() ? -1 : 0) : (day.day() - 1) / 7 + 1;
        return day.month() == month && day.dayOfWeek() == weekday && place == ordinal && local.time() == time;
    }
    QString text() const
    {
        static const char* const days[] = {"", "MO", "TU", "WE", "TH", "FR", "SA", "SU"};
        return QStringLiteral("FREQ=YEARLY;BYMONTH=%1;BYDAY=%2%3").arg(month).arg(ordinal).arg(QLatin1String(days[weekday]));
    }
};

// One STANDARD or DAYLIGHT part.
QString part(const Change& first, const std::vector<Change>& more, const YearlyRule* rule)
{
    const QString kind = first.daylight ? QStringLiteral("DAYLIGHT") : QStringLiteral("STANDARD");
    QString text = QStringLiteral("BEGIN:%1\r\nTZOFFSETFROM:%2\r\nTZOFFSETTO:%3\r\n").arg(kind, offsetText(first.before), offsetText(first.after));
    if (!first.name.isEmpty())
        text += StringVStringExtensions::foldedString(QStringLiteral("TZNAME:") + StringVStringExtensions::insertControlChars(first.name)) + QStringLiteral("\r\n");
    text += QStringLiteral("DTSTART:") + localText(first.local()) + QStringLiteral("\r\n");
    if (rule)
        text += QStringLiteral("RRULE:") + rule->text() + QStringLiteral("\r\n");
    // These dates share the offsets and name written above, so the caller must pass changes of one
    // kind.
    if (!more.empty()) {
        QStringList dates;
        for (const Change& change : more)
            dates.append(localText(change.local()));
        text += StringVStringExtensions::foldedString(QStringLiteral("RDATE:") + dates.join(u',')) + QStringLiteral("\r\n");
    }
    return text + QStringLiteral("END:%1\r\n").arg(kind);
}

} // namespace

QString componentForZone(const QTimeZone& zone, int firstYear, int lastYear)
{
    QString text = QStringLiteral("BEGIN:VTIMEZONE\r\nTZID:") + QString::fromLatin1(zone.id()) + QStringLiteral("\r\n");
    // Starts a year early, so that a zone with yearly changes already has one before firstYear
    // begins.
    const QDateTime from(QDate(firstYear - 1, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(lastYear + 1, 1, 1), QTime(0, 0), Qt::UTC);
    const std::vector<Change> changes = changesBetween(zone, from, to);
    if (changes.empty()) {
        const int offset = zone.offsetFromUtc(from);
        // Without changes, one STANDARD part with equal offsets stands for the zone. local() adds
        // back the offset subtracted here, so DTSTART reads 19700101T000000 whatever the offset.
        const Change none{QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC).addSecs(-offset), offset, offset,
                          zone.abbreviation(from), false};
        return text + part(none, {}, nullptr) + QStringLiteral("END:VTIMEZONE\r\n");
    }
    // The changes after the last year, to see which rules go on.
    const std::vector<Change> later = changesBetween(zone, to, to.addYears(3));

    // Changes of one kind: to daylight time or not, between the same offsets, with the same name.
    std::map<std::tuple<bool, int, int, QString>, std::vector<Change>> kinds;
    for (const Change& change : changes)
        kinds[{change.daylight, change.before, change.after, change.name}].push_back(change);

    std::vector<std::pair<QDateTime, QString>> parts;
    for (const auto& [key, list] : kinds) {
        // The latest change sets the rule, and the loop goes back while earlier ones fit it in
        // consecutive years. With changes on 3 April 2005, 2 April 2006, 11 March 2007 and 9 March
        // 2008 the rule is the second Sunday in March, and first stops at 2, the change of 2007.
        const YearlyRule rule = YearlyRule::of(list.back());
        // The changes from which on the rule holds, one a year.
        size_t first = list.size() - 1;
        while (first > 0 && rule.matches(list[first - 1])
               && list[first - 1].local().date().year() + 1 == list[first].local().date().year())
            --first;
        const Change& last = list.back();
        // The RRULE has no end, so it needs at least two fitting changes in the three years after
        // the span. Without them first becomes the list's size and the whole kind is written as
        // dates.
        const bool goesOn = std::count_if(later.begin(), later.end(), [&](const Change& change) {
                                return change.daylight == last.daylight && change.before == last.before
                                       && change.after == last.after && rule.matches(change);
                            }) >= 2;
        if (!goesOn)
            first = list.size();
        // The front change gives DTSTART, and the others before first become the RDATE values.
        if (first > 0)
            parts.emplace_back(list.front().at,
                               part(list.front(), std::vector<Change>(list.begin() + 1, list.begin() + qsizetype(first)), nullptr));
        if (first < list.size())
            parts.emplace_back(list[first].at, part(list[first], {}, &rule));
    }
    // The map hands out the kinds in key order, not by time.
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, component] : parts)
        text += component;
    return text + QStringLiteral("END:VTIMEZONE\r\n");
}

} // namespace VTimeZoneComponent
