/*
 * Resolves the TZID names of a calendar text to zones of the system's database. zoneForName asks
 * knownZoneForName first; when that fails, it reads the text's VTIMEZONE components into
 * definitions and hands the named one to zoneMatchingDefinition. There patternOfDefinition turns
 * the parts into one year's starting offset and UTC changes, and zoneKeepsPattern tells which
 * zones show the same. Local times travel as wall-clock fields inside UTC QDateTimes and become
 * real moments once offsetFrom is subtracted. Resolved names stay in the table, while definition
 * matches go to a process-wide cache behind a mutex.
 */
#include <daybrook/interchange/VTimeZoneTable.h>

#include <daybrook/interchange/ScannerCalendarExtensions.h>
#include <daybrook/interchange/StringVContentParsingExtension.h>
#include <daybrook/interchange/VContentScanner.h>

#include <platform/core/CalendarDate.h>
#include <platform/core/Clock.h>

#include <QDate>
#include <QSet>
#include <algorithm>
#include <mutex>

namespace {

using Observance = VTimeZoneTable::Observance;
using Definition = VTimeZoneTable::Definition;

// A change of offset: the moment (UTC) and the offset after it.
struct Change {
    QDateTime at;
    int offset = 0;
    // Orders by moment alone, so that after sorting the last element is the latest change.
    bool operator<(const Change& other) const { return at < other.at; }
};

// "YYYYMMDDTHHMMSS" (a "Z" allowed) as wall-clock fields in a UTC QDateTime.
QDateTime fieldsOf(QStringView value)
{
    // A bare date such as "20240310" is too short and gives an invalid QDateTime; anything after
    // the fifteenth character is ignored here, so the caller has to look for the "Z" itself.
    if (value.size() < 15 || (value[8] != u'T' && value[8] != u't'))
        return QDateTime();
    bool ok[6];
    const int year = value.mid(0, 4).toInt(&ok[0]);
    const int month = value.mid(4, 2).toInt(&ok[1]);
    const int day = value.mid(6, 2).toInt(&ok[2]);
    const int hour = value.mid(9, 2).toInt(&ok[3]);
    const int minute = value.mid(11, 2).toInt(&ok[4]);
    const int second = value.mid(13, 2).toInt(&ok[5]);
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
        return QDateTime();
    const QDate date(year, month, day);
    // QTime has no second 60, so a leap second is read as 59 instead of making the whole value
    // invalid.
    const QTime time(hour, minute, std::min(second, 59));
    return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

// "+0100", "-0500", "+053000" in seconds.
std::optional<int> offsetOf(QStringView value)
{
    if (value.size() < 5 || (value[0] != u'+' && value[0] != u'-'))
        return std::nullopt;
    bool okHours = false, okMinutes = false, okSeconds = true;
    const int hours = value.mid(1, 2).toInt(&okHours);
    const int minutes = value.mid(3, 2).toInt(&okMinutes);
    // The seconds are optional: "+0530" gives 5 * 3600 + 30 * 60 = 19800, and okSeconds stays true
    // because nothing was read.
    const int seconds = value.size() >= 7 ? value.mid(5, 2).toInt(&okSeconds) : 0;
    if (!okHours || !okMinutes || !okSeconds || hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    return (value[0] == u'-' ? -1 : 1) * (hours * 3600 + minutes * 60 + seconds);
}

// Numbers the days as QDate::dayOfWeek does, 1 for Monday to 7 for Sunday, so the results can be
// subtracted from each other; 0 means the code is unknown.
int weekdayOf(QStringView code)
{
    static const char* const codes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    for (int i = 0; i < 7; ++i)
        if (code.compare(QLatin1String(codes[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

QList<int> numbersOf(const QString& list, bool* ok)
{
    QList<int> numbers;
    for (const QString& piece : list.split(u',')) {
        bool read = false;
        // A piece that is no number still enters the list, as 0. The flag is only ever lowered, so
        // an earlier failure of the caller survives, and it is what keeps such a list from being
        // used.
        numbers.append(piece.trimmed().toInt(&read));
        *ok = *ok && read;
    }
    return numbers;
}

// Reads the parts of an RRULE into the observance. A part that cannot be followed exactly marks
// the observance unreadable instead of being dropped, because a half-read rule could match the
// wrong zone. offsetFrom must be set before the call, as a floating UNTIL is converted with it.
void readRule(Observance& observance, const QString& rule)
{
    observance.hasRule = true;
    bool ok = true;
    for (const QString& part : StringVContentParsingExtension::vLists(rule)) {
        const qsizetype equals = part.indexOf(u'=');
        const QString name = part.left(equals).trimmed().toUpper();
        const QString value = part.mid(equals + 1).trimmed();
        if (name == QLatin1String("FREQ")) {
            ok = ok && value.compare(QLatin1String("YEARLY"), Qt::CaseInsensitive) == 0;
        } else if (name == QLatin1String("INTERVAL")) {
            ok = ok && value == QLatin1String("1");
        } else if (name == QLatin1String("BYMONTH")) {
            observance.months = numbersOf(value, &ok);
        } else if (name == QLatin1String("BYMONTHDAY")) {
            observance.monthDays = numbersOf(value, &ok);
        } else if (name == QLatin1String("BYDAY")) {
            // One weekday, with an ordinal or among the month days.
            const QStringView day(value);
            if (value.contains(u',') || day.size() < 2) {
                ok = false;
                continue;
            }
            observance.weekday = weekdayOf(day.right(2));
            bool read = true;
            const QStringView ordinal = day.left(day.size() - 2);
            // "-1SU" gives the ordinal -1 and "2SU" gives 2; a plain "SU" gives 0, which leaves
            // the choice to the month days.
            observance.ordinal = ordinal.isEmpty() ? 0 : ordinal.toInt(&read);
            ok = ok && read && observance.weekday != 0;
        } else if (name == QLatin1String("UNTIL")) {
            observance.until = fieldsOf(value);
            // A floating until is local time before the change.
            if (observance.until.isValid() && !value.endsWith(u'Z', Qt::CaseInsensitive))
                observance.until = observance.until.addSecs(-observance.offsetFrom);
            ok = ok && observance.until.isValid();
        } else if (name == QLatin1String("COUNT")) {
            bool read = false;
            observance.count = value.toInt(&read);
            ok = ok && read;
        } else if (name != QLatin1String("WKST")) {
            // WKST is let through because the start of the week has no bearing on a weekday
            // counted within a month; any other part not handled above makes the rule unreadable.
            ok = false;
        }
    }
    observance.unreadable = observance.unreadable || !ok;
}

// The changes of one observance whose local time falls in the year.
void appendChangesInYear(const Observance& observance, int year, std::vector<Change>& changes)
{
    // Takes a local time, drops it when it lies before DTSTART or after UNTIL, and stores the rest
    // in UTC. The start is compared in local fields and UNTIL in UTC, matching how each is held. A
    // change exactly at UNTIL still counts. With offsetFrom -21600, 02:00 local is stored as 08:00
    // UTC.
    auto add = [&](const QDateTime& local) {
        if (!local.isValid() || local < observance.start)
            return;
        const QDateTime at = local.addSecs(-observance.offsetFrom);
        if (observance.until.isValid() && at > observance.until)
            return;
        changes.push_back({at, observance.offsetTo});
    };
    if (!observance.hasRule) {
        // Without a rule DTSTART is itself a change; with one, the changes come from the rule and
        // DTSTART only gives the time of day, the earliest moment and the default month.
        if (observance.start.date().year() == year)
            add(observance.start);
    } else if (!observance.count || year - observance.start.date().year() < *observance.count) {
        const QList<int> months = observance.months.isEmpty() ? QList<int>{observance.start.date().month()} : observance.months;
        for (const int month : months) {
            const QDate first(year, month, 1);
            if (!first.isValid())
                continue;
            QDate day;
            if (observance.weekday != 0 && observance.ordinal > 0) {
                // Steps to the first such weekday, then on by whole weeks. For 2SU in March 2024
                // the 1st is a Friday: (7 - 5 + 7) % 7 = 2 days to Sunday the 3rd, plus 7, gives
                // the 10th.
                day = first.addDays((observance.weekday - first.dayOfWeek() + 7) % 7 + 7 * (observance.ordinal - 1));
            } else if (observance.weekday != 0 && observance.ordinal < 0) {
                const QDate last(year, month, first.daysInMonth());
                // Counts back from the month's end. For -1SU in October 2024 the 31st is a
                // Thursday: (4 - 7 + 7) % 7 = 4 days back gives the 27th, and -2 would go back one
                // week more.
                day = last.addDays(-((last.dayOfWeek() - observance.weekday + 7) % 7) + 7 * (observance.ordinal + 1));
            } else {
                QList<int> days = observance.monthDays;
                // Sorted so that the earliest fitting day wins. BYMONTHDAY=8,9,10,11,12,13,14 with
                // BYDAY=SU means the second Sunday, which is the 10th in March 2024. Days the
                // month does not have are passed over.
                std::sort(days.begin(), days.end());
                for (const int d : days) {
                    const QDate candidate(year, month, d);
                    if (candidate.isValid() && (observance.weekday == 0 || candidate.dayOfWeek() == observance.weekday)) {
                        day = candidate;
                        break;
                    }
                }
            }
            // A fifth weekday in a month with only four of them lands in the next month and is
            // dropped here.
            if (day.isValid() && day.month() == month)
                add(QDateTime(day, observance.start.time(), Qt::UTC));
        }
    }
    for (const QDateTime& date : observance.dates)
        if (date.date().year() == year)
            add(date);
}

// The definition's offset when the year begins, and its changes in the year.
struct YearPattern {
    int offset = 0;
    std::vector<Change> changes;
};

// Gathers the changes of the year and, separately, those before it, since the latest earlier
// change decides the offset in force on 1 January UTC. The result is sorted and holds only changes
// that alter the offset; one unreadable observance voids the whole definition.
std::optional<YearPattern> patternOfDefinition(const Definition& definition, int year)
{
    const QDateTime begin(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    std::vector<Change> before;
    YearPattern pattern;
    for (const Observance& observance : definition.observances) {
        if (observance.unreadable)
            return std::nullopt;
        appendChangesInYear(observance, year, pattern.changes);
        // The latest change before the year: in the year before, or in the
        // last year the observance was in effect.
        int last = year - 1;
        if (observance.until.isValid())
            last = std::min(last, observance.until.date().year());
        // A rule from 2005 with COUNT=3 reaches 2005 + 3 - 1 = 2007.
        if (observance.count)
            last = std::min(last, observance.start.date().year() + *observance.count - 1);
        // Two years are tried because an UNTIL early in its year leaves the rule's last change in
        // the year before: an October rule with UNTIL=20070101T000000Z last changes in 2006.
        for (int y = last; y >= std::max(last - 1, observance.start.date().year()); --y)
            appendChangesInYear(observance, y, before);
        // Listed dates follow no yearly pattern, so all the earlier ones are taken, however old.
        for (const QDateTime& date : observance.dates)
            if (date.date().year() < year)
                before.push_back({date.addSecs(-observance.offsetFrom), observance.offsetTo});
    }
    std::erase_if(before, [&](const Change& change) { return change.at >= begin; });
    std::sort(before.begin(), before.end());
    std::sort(pattern.changes.begin(), pattern.changes.end());
    std::erase_if(pattern.changes, [&](const Change& change) { return change.at < begin; });
    if (!before.empty()) {
        pattern.offset = before.back().offset;
    } else if (!definition.observances.empty()) {
        const auto first = std::min_element(definition.observances.begin(), definition.observances.end(),
                                            [](const Observance& a, const Observance& b) { return a.start < b.start; });
        // With no earlier change found, the offset is the one that held before the earliest part
        // took effect.
        pattern.offset = first->offsetFrom;
    }
    // Changes that change nothing are no changes.
    std::vector<Change> real;
    // zoneKeepsPattern skips transitions of equal offset in the zone as well, so both sides are
    // compared without them.
    int current = pattern.offset;
    for (const Change& change : pattern.changes)
        if (change.offset != current) {
            real.push_back(change);
            current = change.offset;
        }
    pattern.changes = std::move(real);
    return pattern;
}

// Walks the zone's transitions and the pattern's changes side by side; the starting offset, each
// moment and each new offset must agree exactly.
bool zoneKeepsPattern(const QTimeZone& zone, int year, const YearPattern& pattern)
{
    const QDateTime begin(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime end(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
    int current = zone.offsetFromUtc(begin);
    if (current != pattern.offset)
        return false;
    size_t next = 0;
    for (const QTimeZone::OffsetData& data : zone.transitions(begin, end)) {
        if (data.offsetFromUtc == current)
            continue;
        if (next >= pattern.changes.size() || data.atUtc != pattern.changes[next].at
            || data.offsetFromUtc != pattern.changes[next].offset)
            return false;
        current = data.offsetFromUtc;
        ++next;
    }
    // Changes left over in the pattern are ones the zone never makes, so they rule it out too.
    return next == pattern.changes.size();
}

// The candidates' order: a zone whose city the TZID names, then a zone that
// stands for a Windows zone, then by id.
// The TZID names the zone's city ("Chicago" in "America-Chicago").
bool namesCityOf(const QString& tzid, const QByteArray& id)
{
    // "America/New_York" gives "New York"; an id without a slash is used whole, since lastIndexOf
    // returns -1. Names under three characters are refused below, as they would turn up inside
    // unrelated words.
    QString city = QString::fromLatin1(id.mid(id.lastIndexOf('/') + 1));
    city.replace(u'_', u' ');
    return city.size() >= 3 && tzid.contains(city, Qt::CaseInsensitive);
}

// Picks the lowest rank and, within a rank, the smallest id, so the result does not depend on the
// order of the ids. An empty list gives an empty id, which the caller reads as no match.
QByteArray preferredZone(const QList<QByteArray>& ids, const QString& tzid)
{
    auto rank = [&](const QByteArray& id) {
        if (namesCityOf(tzid, id))
            return 0;
        const QByteArray windows = QTimeZone::ianaIdToWindowsId(id);
        // Rank 1 goes to an id that comes back unchanged from the Windows name and its default, so
        // of several zones sharing a Windows name only the default one gets it.
        return !windows.isEmpty() && QTimeZone::windowsIdToDefaultIanaId(windows) == id ? 1 : 2;
    };
    QByteArray best;
    int bestRank = 3;
    for (const QByteArray& id : ids) {
        const int r = rank(id);
        if (r < bestRank || (r == bestRank && id < best)) {
            best = id;
            bestRank = r;
        }
    }
    return best;
}

// Rules of past years written as if they held for ever match no zone in
// any year: then the zone whose city the TZID names, when it has the same
// offsets this year (winter and summer).
QTimeZone zoneNamedByCity(const Definition& definition, const QList<QByteArray>& ids)
{
    QSet<int> offsets;
    for (const Observance& observance : definition.observances)
        offsets.insert(observance.offsetTo);
    const int year = platform::Clock::now().date().year();
    for (const QByteArray& id : ids) {
        if (!namesCityOf(definition.tzid, id))
            continue;
        const QTimeZone zone(id);
        // January and July show both offsets of a zone with daylight time in either hemisphere,
        // and sets make their order irrelevant. The sets must be equal: a definition that also
        // lists an offset no longer used does not match.
        const QSet<int> zoneOffsets{zone.offsetFromUtc(QDateTime(QDate(year, 1, 1), QTime(12, 0), Qt::UTC)),
                                    zone.offsetFromUtc(QDateTime(QDate(year, 7, 1), QTime(12, 0), Qt::UTC))};
        if (zone.isValid() && zoneOffsets == offsets)
            return zone;
    }
    return QTimeZone();
}

// The key of the match cache. It must hold everything the match depends on: the year, the rule
// fields patternOfDefinition reads, and the TZID, because preferredZone chooses by it. A new field
// of Observance that affects the changes has to be added here, or differing definitions would
// share one cached zone.
QString signatureOf(const Definition& definition, int year)
{
    QString signature = definition.tzid + u'|' + QString::number(year);
    for (const Observance& o : definition.observances) {
        signature += QStringLiteral("|%1,%2,%3,%4,").arg(o.offsetFrom).arg(o.offsetTo).arg(o.start.toString(Qt::ISODate)).arg(o.hasRule);
        for (int m : o.months)
            signature += QString::number(m) + u' ';
        signature += QStringLiteral(",%1,%2,").arg(o.weekday).arg(o.ordinal);
        for (int d : o.monthDays)
            signature += QString::number(d) + u' ';
        signature += o.until.toString(Qt::ISODate) + u',' + QString::number(o.count.value_or(0)) + u',';
        for (const QDateTime& date : o.dates)
            signature += date.toString(Qt::ISODate) + u' ';
    }
    return signature;
}

} // namespace

// The scanner is kept as a bare pointer and read when a name first needs the definitions, so it
// must live that long. Without one, only names known to the system resolve.
VTimeZoneTable::VTimeZoneTable(VContentScanner* scanner) : m_scanner(scanner) {}

QTimeZone VTimeZoneTable::knownZoneForName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 256)
        return QTimeZone();
    QTimeZone zone = platform::CalendarDate::timeZoneWithName(trimmed);
    if (zone.isValid())
        return zone;
    if (trimmed.startsWith(u'/')) {
        // Drops one leading segment at a time, longest remainder first: "/a/b/Europe/Berlin" tries
        // "b/Europe/Berlin", then "Europe/Berlin". The size limit above also bounds this loop.
        for (qsizetype slash = trimmed.indexOf(u'/', 1); slash >= 0; slash = trimmed.indexOf(u'/', slash + 1)) {
            zone = platform::CalendarDate::timeZoneWithName(trimmed.mid(slash + 1));
            if (zone.isValid())
                return zone;
        }
    }
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(trimmed.toUtf8());
    return iana.isEmpty() ? QTimeZone() : platform::CalendarDate::timeZoneWithName(QString::fromLatin1(iana));
}

QTimeZone VTimeZoneTable::zoneForName(const QString& tzid)
{
    const auto resolved = m_resolved.constFind(tzid);
    if (resolved != m_resolved.constEnd())
        return resolved.value();
    QTimeZone zone = knownZoneForName(tzid);
    if (!zone.isValid() && m_scanner) {
        readDefinitions();
        const auto definition = m_definitions.constFind(tzid);
        if (definition != m_definitions.constEnd())
            zone = zoneMatchingDefinition(definition.value());
    }
    // Failures are stored as invalid zones too, so an unknown name is not searched for again.
    m_resolved.insert(tzid, zone);
    return zone;
}

bool VTimeZoneTable::noteUnknownName(const QString& name)
{
    if (m_logged.contains(name))
        return false;
    m_logged.insert(name);
    return true;
}

void VTimeZoneTable::readDefinitions()
{
    if (m_definitionsRead)
        return;
    // Set before the checks, so a text without definitions is not looked through again for each
    // unknown name.
    m_definitionsRead = true;
    if (!m_scanner || !m_scanner->contains(QLatin1String("VTIMEZONE")))
        return;
    // The scanner may be in the middle of the caller's reading; its position is put back at the
    // end, also when a property cannot be scanned.
    const qsizetype position = m_scanner->position();
    m_scanner->setPosition(0);
    while (!m_scanner->isAtEnd()) {
        const std::optional<VProperty> property = ScannerCalendarExtensions::scanProperty(*m_scanner);
        if (!property)
            break;
        if (property->lowerName == QLatin1String("begin")
            && property->content.compare(QLatin1String("vtimezone"), Qt::CaseInsensitive) == 0) {
            Definition definition = readDefinition(*m_scanner);
            // The first definition of a TZID wins. readDefinition has moved the scanner past the
            // component, so the loop goes on behind it.
            if (!definition.tzid.isEmpty() && !m_definitions.contains(definition.tzid))
                m_definitions.insert(definition.tzid, std::move(definition));
        }
    }
    m_scanner->setPosition(position);
}

VTimeZoneTable::Definition VTimeZoneTable::readDefinition(VContentScanner& scanner)
{
    Definition definition;
    Observance* observance = nullptr;
    QString rule;
    // Closes the current part. The rule waits until here because TZOFFSETFROM may follow RRULE in
    // the text and readRule needs it. The pointer is cleared before the vector grows, which could
    // otherwise leave it dangling.
    auto finish = [&] {
        if (observance && !rule.isEmpty())
            readRule(*observance, rule);
        if (observance && !observance->start.isValid())
            observance->unreadable = true;
        observance = nullptr;
        rule.clear();
    };
    while (!scanner.isAtEnd()) {
        const std::optional<VProperty> property = ScannerCalendarExtensions::scanProperty(scanner);
        if (!property)
            break;
        const QString& name = property->lowerName;
        const QString value = property->content.trimmed();
        if (name == QLatin1String("end")) {
            finish();
            if (value.compare(QLatin1String("vtimezone"), Qt::CaseInsensitive) == 0)
                break;
        } else if (name == QLatin1String("begin")) {
            finish();
            // Any nested BEGIN opens a part, without a look at its name; the offsets alone tell
            // daylight from standard time.
            definition.observances.emplace_back();
            observance = &definition.observances.back();
        } else if (name == QLatin1String("tzid") && !observance) {
            definition.tzid = property->content;
        } else if (!observance) {
            continue;
        } else if (name == QLatin1String("dtstart")) {
            observance->start = fieldsOf(value);
        } else if (name == QLatin1String("tzoffsetfrom") || name == QLatin1String("tzoffsetto")) {
            const std::optional<int> offset = offsetOf(value);
            if (!offset)
                observance->unreadable = true;
            (name == QLatin1String("tzoffsetfrom") ? observance->offsetFrom : observance->offsetTo) = offset.value_or(0);
        } else if (name == QLatin1String("rrule")) {
            rule = value;
        } else if (name == QLatin1String("rdate")) {
            for (const QString& date : value.split(u',')) {
                const QDateTime fields = fieldsOf(date.trimmed());
                if (fields.isValid())
                    observance->dates.append(fields);
            }
        }
    }
    finish();
    return definition;
}

QTimeZone VTimeZoneTable::zoneMatchingDefinition(const Definition& definition)
{
    if (definition.observances.empty())
        return QTimeZone();
    // The years to compare: this year, else the years the parts begin and end.
    QList<int> years{platform::Clock::now().date().year()};
    for (const Observance& observance : definition.observances) {
        // An absent UNTIL gives 0, and so does an invalid DTSTART; the range test below drops
        // both.
        for (const int year : {observance.start.date().year(), observance.until.isValid() ? observance.until.date().year() : 0})
            if (year > 1970 && year < 10000 && !years.contains(year))
                years.append(year);
    }
    static std::mutex mutex;
    static QHash<QString, QByteArray> matches;
    static const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
    for (const int year : years) {
        const std::optional<YearPattern> pattern = patternOfDefinition(definition, year);
        // An unreadable definition gives up at once, without trying the city's name either.
        if (!pattern)
            return QTimeZone();
        const QString signature = signatureOf(definition, year);
        QByteArray match;
        bool known = false;
        {
            // The lock covers only the cache, not the search through every zone. Two threads may
            // therefore search for the same definition at once; both reach the same result, and
            // the second insert changes nothing.
            std::lock_guard lock(mutex);
            const auto it = matches.constFind(signature);
            if ((known = it != matches.constEnd()))
                match = it.value();
        }
        if (!known) {
            const QDateTime begin(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
            QList<QByteArray> candidates;
            for (const QByteArray& id : ids) {
                const QTimeZone zone(id);
                if (zone.isValid() && zone.offsetFromUtc(begin) == pattern->offset && zoneKeepsPattern(zone, year, *pattern))
                    candidates.append(id);
            }
            match = preferredZone(candidates, definition.tzid);
            std::lock_guard lock(mutex);
            // An empty match is stored as well, so a definition without a zone costs the full
            // search once per year compared.
            matches.insert(signature, match);
        }
        if (!match.isEmpty())
            return QTimeZone(match);
    }
    return zoneNamedByCity(definition, ids);
}
