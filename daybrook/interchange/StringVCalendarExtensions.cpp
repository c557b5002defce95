#include <daybrook/interchange/StringVCalendarExtensions.h>

#include <daybrook/interchange/VContentScanner.h>
#include <daybrook/interchange/VTimeZoneTable.h>

#include <platform/core/Log.h>

#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <array>

namespace StringVCalendarExtensions {

using platform::CalendarDate;

namespace {

constexpr qint64 kMaxDays = 3660000;            // about 10,000 years
constexpr qint64 kMaxSeconds = kMaxDays * 86400;

QTimeZone localZone() { return CalendarDate::defaultTimeZone(); }

// "yyyy-MM-dd HH:mm:ss" of fields known to be in range, followed by the
// suffix: written digit by digit, since a calendar's dates are read by the
// ten thousand, and kept as a reading keeps its values (VContentScanner).
QString keptDateText(int year, int month, int day, int hour, int minute, int second, bool isDay, QStringView suffix)
{
    const qsizetype length = isDay ? 10 : 19;
    QVarLengthArray<char16_t, 64> text(length + suffix.size());
    char16_t* out = text.data();
    // Two digits of a field below 100 at a time.
    const auto put = [&](int at, int value) {
        out[at] = char16_t(u'0' + value / 10);
        out[at + 1] = char16_t(u'0' + value % 10);
    };
    put(0, year / 100), put(2, year % 100), put(5, month), put(8, day);
    out[4] = out[7] = u'-';
    if (!isDay) {
        put(11, hour), put(14, minute), put(17, second);
        out[10] = u' ';
        out[13] = out[16] = u':';
    }
    std::copy(suffix.utf16(), suffix.utf16() + suffix.size(), out + length);
    return VContentScanner::ownedText(QStringView(text.data(), text.size()));
}

// What follows the time for each zone, worked out once per zone: nothing in
// the local zone, " UTC", or " " and the zone's id; a null text for a zone
// without an id that dates read back. A calendar's dates mostly share a few
// zones: the latest ones are kept in a short list, made anew when the local
// zone changes.
struct ZoneSuffixes {
    QByteArray localId;
    struct Entry {
        QByteArray id;
        QString suffix;
    };
    std::array<Entry, 8> entries;
    size_t next = 0; // the entry the next new zone takes

    const QString& suffixOf(const QTimeZone& zone, const QTimeZone& local)
    {
        const QByteArray id = zone.id();
        for (const Entry& entry : entries)
            if (!entry.id.isNull() && entry.id == id)
                return entry.suffix;
        QString text;
        if (isSameTimeZone(zone, local))
            text = QStringLiteral("");
        else if (isUtcZoneId(id))
            text = QStringLiteral(" UTC");
        else if (platform::CalendarDate::timeZoneWithName(QString::fromLatin1(id)).isValid())
            text = u' ' + QString::fromLatin1(id);
        Entry& entry = entries[next];
        next = (next + 1) % entries.size();
        entry = {id, text};
        return entry.suffix;
    }
};

} // namespace

bool isUtcZoneId(const QByteArray& id)
{
    static const QSet<QByteArray> ids{"UTC", "Etc/UTC", "UCT", "Etc/UCT", "Universal", "Etc/Universal", "Zulu",
                                      "Etc/Zulu", "GMT", "Etc/GMT", "GMT0", "Etc/GMT0", "Greenwich", "Etc/Greenwich",
                                      "UTC+00:00", "UTC-00:00"};
    return ids.contains(id);
}

bool isSameTimeZone(const QTimeZone& a, const QTimeZone& b)
{
    const QByteArray first = a.id();
    const QByteArray second = b.id();
    return first == second || (isUtcZoneId(first) && isUtcZoneId(second));
}

namespace {

// The kept text of a value in the zone (see dateTextFromiCalendarString).
// Where the time is written with a suffix, the suffix of its zone is taken
// from the slot given for it (zoneSuffix, or utcSuffix for a time in UTC)
// when the slot holds one, and stored there when it is empty.
std::optional<QString> keptTextOf(const QString& value, const QTimeZone& zone, QString* zoneSuffix, QString* utcSuffix)
{
    QStringView text(value);
    text = text.trimmed();
    const qsizetype n = text.size();
    const bool isDay = n == 8;
    const bool isMidnight = n == 9 && (text[8] == u'T' || text[8] == u't');
    const bool isUtc = n == 16 && (text[15] == u'Z' || text[15] == u'z');
    if (!isDay && !isMidnight && n != 15 && !isUtc)
        return std::nullopt;
    if (n >= 9 && text[8] != u'T' && text[8] != u't')
        return std::nullopt;
    const int year = digitsValue(text, 0, 4);
    const int month = digitsValue(text, 4, 2);
    const int day = digitsValue(text, 6, 2);
    int hour = 0, minute = 0, second = 0;
    if (n >= 15) {
        hour = digitsValue(text, 9, 2);
        minute = digitsValue(text, 11, 2);
        second = digitsValue(text, 13, 2);
    }
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > CalendarDate::daysInMonth(year, month)
        || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60)
        return std::nullopt;
    second = std::min(second, 59); // a leap second is the second before it

    // The kept forms, written from the fields as they stand.
    if (isDay)
        return keptDateText(year, month, day, 0, 0, 0, true, {});
    QString* const slot = isUtc ? utcSuffix : zoneSuffix;
    if (slot && !slot->isNull())
        return keptDateText(year, month, day, hour, minute, second, false, *slot);
    struct Zones {
        QTimeZone utc = QTimeZone::utc();
        ZoneSuffixes suffixes;
    };
    thread_local Zones zones;
    const QTimeZone local = localZone();
    const QTimeZone& in = isUtc ? zones.utc : (zone.isValid() ? zone : local);
    ZoneSuffixes& suffixes = zones.suffixes;
    if (const QByteArray localId = local.id(); suffixes.localId != localId)
        suffixes = ZoneSuffixes{localId, {}, 0};
    const QString& suffix = suffixes.suffixOf(in, local);
    if (!suffix.isNull()) {
        if (slot)
            *slot = suffix;
        return keptDateText(year, month, day, hour, minute, second, false, suffix);
    }
    // The moment with its offset.
    return dateText(CalendarDate::dateWithYear(year, month, day, hour, minute, second, in, CalendarDate::ZonedDateTimeFormat));
}

} // namespace

std::optional<QString> dateTextFromiCalendarString(const QString& value, const QTimeZone& zone)
{
    return keptTextOf(value, zone, nullptr, nullptr);
}

std::optional<CalendarDate> calendarDateFromiCalendarString(const QString& value, const QTimeZone& zone)
{
    const std::optional<QString> text = dateTextFromiCalendarString(value, zone);
    return text ? dateFromText(*text) : std::nullopt;
}

std::optional<CalendarDate> calendarDateFromiCalendarDict(const VProperty& property, const QTimeZone& defaultZone,
                                                          VTimeZoneTable* zones)
{
    const std::optional<QString> text = dateTextFromiCalendarDict(property, defaultZone, zones);
    return text ? dateFromText(*text) : std::nullopt;
}

std::optional<QString> dateTextFromiCalendarDict(const VProperty& property, const QTimeZone& defaultZone,
                                                 VTimeZoneTable* zones)
{
    QTimeZone zone;
    const QString tzid = property.parameter(u"tzid");
    // A reading writes the times of a zone (named by TZID, or none: the
    // local zone) with the suffix its first time took, the zone not looked
    // for again.
    VTimeZoneTable::DateSuffixes* kept = zones ? &zones->dateSuffixes() : nullptr;
    QString zoneSuffix = kept ? kept->zones.value(tzid) : QString();
    const bool wasKept = !zoneSuffix.isNull();
    if (!wasKept && !tzid.isEmpty()) {
        zone = zones ? zones->zoneForName(tzid) : VTimeZoneTable::knownZoneForName(tzid);
        if (!zone.isValid()) {
            zone = defaultZone.isValid() ? defaultZone : localZone();
            if (!zones || zones->noteUnknownName(tzid))
                platform::log(QStringLiteral("iCalendar Parser: unknown time zone \"%1\", read in %2")
                                  .arg(tzid, QString::fromLatin1(zone.id())));
            // Read in the calendar's zone, which another calendar of the
            // text may not share: nothing is kept.
            kept = nullptr;
        }
    }
    const std::optional<QString> date =
        keptTextOf(property.content, zone, kept ? &zoneSuffix : nullptr, kept ? &kept->utc : nullptr);
    if (kept && !wasKept && !zoneSuffix.isNull())
        kept->zones.insert(tzid, zoneSuffix);
    if (!date)
        platform::log(QStringLiteral("iCalendar Parser: can't read the date of the line %1:%2")
                          .arg(property.name, property.content));
    return date;
}

QString dateText(const CalendarDate& date) { return date.isValid() ? date.description() : QString(); }

std::optional<CalendarDate> dateFromText(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return CalendarDate::fromDocumentText(text);
}

CalendarDate Duration::addedTo(const CalendarDate& date) const
{
    const int sign = negative ? -1 : 1;
    CalendarDate moved = days != 0 ? date.dateByAddingYears(0, 0, int(sign * days), 0, 0, 0) : date;
    return seconds != 0 && moved.isValid() ? moved.dateByAddingTimeInterval(double(sign * seconds)) : moved;
}

std::optional<Duration> iCalendarDuration(const QString& text)
{
    const qsizetype p = text.indexOf(u'P', 0, Qt::CaseInsensitive);
    if (p < 0)
        return std::nullopt;
    Duration duration;
    duration.negative = !text.startsWith(u'P', Qt::CaseInsensitive) && text.startsWith(u'-');
    bool read = false;
    const qsizetype n = text.size();
    qsizetype i = p + 1;
    while (i < n) {
        if (!text[i].isDigit()) {
            ++i; // the "T", or anything that is no number
            continue;
        }
        qint64 number = 0;
        while (i < n && text[i].isDigit()) {
            number = number * 10 + text[i].digitValue();
            if (number > kMaxSeconds)
                return std::nullopt;
            ++i;
        }
        if (i >= n)
            break; // a number without a unit counts for nothing
        switch (text[i].toUpper().unicode()) {
        case u'W':
            duration.days += number * 7, duration.lastUnit = QStringLiteral("weeks"), read = true;
            break;
        case u'D':
            duration.days += number, duration.lastUnit = QStringLiteral("days"), read = true;
            break;
        case u'H':
            duration.seconds += number * 3600, duration.lastUnit = QStringLiteral("hours"), read = true;
            break;
        case u'M':
            duration.seconds += number * 60, duration.lastUnit = QStringLiteral("minutes"), read = true;
            break;
        case u'S':
            duration.seconds += number, duration.lastUnit = QStringLiteral("seconds"), read = true;
            break;
        default:
            break;
        }
        if (duration.days > kMaxDays || duration.seconds > kMaxSeconds)
            return std::nullopt;
        ++i;
    }
    if (!read)
        return std::nullopt;
    return duration;
}

qint64 iCalendarDurationLastUnit(const QString& text, QString* unit)
{
    const std::optional<Duration> duration = iCalendarDuration(text);
    if (!duration)
        return 0;
    if (unit)
        *unit = duration->lastUnit;
    return duration->totalSeconds();
}

qint64 secondsInUnit(const QString& unit)
{
    if (unit == QLatin1String("minutes"))
        return 60;
    if (unit == QLatin1String("hours"))
        return 3600;
    if (unit == QLatin1String("days"))
        return 86400;
    if (unit == QLatin1String("weeks"))
        return 604800;
    return 1;
}

double durationForSeconds(qint64 seconds, const QString& unit) { return double(seconds) / double(secondsInUnit(unit)); }

} // namespace StringVCalendarExtensions
