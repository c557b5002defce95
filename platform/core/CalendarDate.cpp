#include "platform/core/CalendarDate.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

namespace {

constexpr qint64 MSecsPerDay = 86400000;
// Dates beyond these years are no dates: keeps all arithmetic inside 64 bits.
constexpr qint64 MaxYear = 100000;

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

qint64 floorMod(qint64 a, qint64 b)
{
    return a - floorDiv(a, b) * b;
}

} // namespace

qint64 daysFromCivil(qint64 year, int month, int day)
{
    year -= month <= 2;
    const qint64 era = floorDiv(year, 400);
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

namespace {

struct Civil {
    qint64 year;
    int month;
    int day;
};

Civil civilFromDays(qint64 days)
{
    days += 719468;
    const qint64 era = floorDiv(days, 146097);
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    return {yearOfEra + era * 400 + (month <= 2), month, day};
}

int qtOffsetAt(const QTimeZone& zone, qint64 msecs)
{
    return zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC));
}

// A zone's offsets from 1900 up to its last listed change, worked out once
// per zone: asking Qt each time is slow. Qt lists no changes that only the
// zone's rule string gives (beyond 2037), so later moments still ask Qt,
// unless the zone changes no more after its last listed change (a zone
// that has given up summer time, or one that never changed at all).
struct OffsetTable {
    static constexpr qint64 From = -2208988800000; // 1900-01-01T00:00:00Z
    static constexpr qint64 To = 4102444800000;    // 2100-01-01T00:00:00Z
    int initialOffset = 0;
    QList<qint64> moments; // changes, ascending
    QList<int> offsets;    // in force from each change on
    bool settled = false;  // no change after the last one listed
    bool hasRuleChanges = false;

    // withRuleChanges: with the changes after 2037 as well (finding them
    // takes a while: only for zones asked about those years).
    OffsetTable(const QTimeZone& zone, bool withRuleChanges)
        : initialOffset(qtOffsetAt(zone, From)), hasRuleChanges(withRuleChanges)
    {
        const auto transitions = zone.transitions(QDateTime::fromMSecsSinceEpoch(From, Qt::UTC),
                                                  QDateTime::fromMSecsSinceEpoch(To, Qt::UTC));
        for (const QTimeZone::OffsetData& transition : transitions) {
            moments << transition.atUtc.toMSecsSinceEpoch();
            offsets << transition.offsetFromUtc;
        }
        // Summer time in the zone's rule shows as another offset in
        // January and July of the table's last year.
        const int lastOffset = offsets.isEmpty() ? initialOffset : offsets.last();
        constexpr qint64 january2099 = 4072118400000, july2099 = 4087756800000; // the 15th, 0:00 UTC
        settled = qtOffsetAt(zone, january2099) == lastOffset && qtOffsetAt(zone, july2099) == lastOffset;
        if (!settled && withRuleChanges)
            addRuleChanges(zone);
    }

    bool covers(qint64 msecs) const
    {
        return msecs >= From && (settled || (!moments.isEmpty() && msecs <= moments.last()));
    }

    // The changes the zone's rule gives after the last listed one, up to
    // the table's end: Qt answers offsets there but lists no changes. Found
    // week by week (no zone changes twice in a week), each to the second.
    void addRuleChanges(const QTimeZone& zone)
    {
        constexpr qint64 week = 7 * qint64(MSecsPerDay);
        qint64 before = moments.isEmpty() ? From : moments.last();
        int offset = offsets.isEmpty() ? initialOffset : offsets.last();
        for (qint64 probe = before + week; before < To; probe = std::min(probe + week, To)) {
            const int probed = qtOffsetAt(zone, probe);
            if (probed != offset) {
                // The change lies after `before` and at or before `probe`:
                // the second it happens at.
                qint64 low = before / 1000, high = probe / 1000;
                while (high - low > 1) {
                    const qint64 middle = low + (high - low) / 2;
                    (qtOffsetAt(zone, middle * 1000) == offset ? low : high) = middle;
                }
                moments << high * 1000;
                offsets << probed;
                offset = probed;
            }
            before = probe;
        }
    }

    int offsetAt(qint64 msecs) const
    {
        const auto after = std::upper_bound(moments.cbegin(), moments.cend(), msecs);
        return after == moments.cbegin() ? initialOffset : offsets.at(after - moments.cbegin() - 1);
    }
};

// What offsetAt needs to know of a zone. Dates are built by the thousand in
// a few zones (the user's, and UTC for days without a zone), so each thread
// keeps the answers of the last few zones and asks the shared tables (a
// lock and a hash lookup) only for another. Zones that compare equal have
// the same id, and a table belongs to its id.
std::shared_ptr<const OffsetTable> sharedOffsetTable(const QTimeZone& zone, bool withRuleChanges);

struct ZoneOffsets {
    QTimeZone zone;
    bool hasTransitions = false;
    mutable std::shared_ptr<const OffsetTable> table; // only for zones with changes
    int fixedOffset = 0;                              // the one offset of a zone without changes

    int offsetAt(qint64 msecs) const
    {
        if (!hasTransitions)
            return fixedOffset;
        if (msecs < OffsetTable::From || msecs >= OffsetTable::To)
            return qtOffsetAt(zone, msecs);
        if (!table->covers(msecs) && !table->hasRuleChanges)
            table = sharedOffsetTable(zone, true);
        return table->covers(msecs) ? table->offsetAt(msecs) : qtOffsetAt(zone, msecs);
    }
};

std::shared_ptr<const OffsetTable> sharedOffsetTable(const QTimeZone& zone, bool withRuleChanges)
{
    static std::mutex mutex;
    static QHash<std::pair<QByteArray, bool>, std::shared_ptr<const OffsetTable>> tables;
    const std::pair<QByteArray, bool> key(zone.id(), withRuleChanges);
    {
        std::lock_guard lock(mutex);
        if (auto table = tables.value(key))
            return table;
    }
    auto table = std::make_shared<const OffsetTable>(zone, withRuleChanges);
    std::lock_guard lock(mutex);
    tables.insert(key, table);
    return table;
}

// The answer stays valid until this thread has asked for a few other zones.
const ZoneOffsets& zoneOffsets(const QTimeZone& zone)
{
    constexpr size_t kept = 4;
    thread_local std::array<std::optional<ZoneOffsets>, kept> recent;
    thread_local size_t next = 0; // the slot filled next, the one filled longest ago
    for (const std::optional<ZoneOffsets>& offsets : recent)
        if (offsets && offsets->zone == zone)
            return *offsets;
    const bool hasTransitions = zone.hasTransitions();
    std::optional<ZoneOffsets>& slot = recent[next];
    next = (next + 1) % kept;
    slot = ZoneOffsets{zone, hasTransitions, hasTransitions ? sharedOffsetTable(zone, false) : nullptr,
                       hasTransitions ? 0 : qtOffsetAt(zone, 0)};
    return *slot;
}

int offsetAt(const QTimeZone& zone, qint64 msecs)
{
    return zoneOffsets(zone).offsetAt(msecs);
}

// The default time zone; nothing while the system zone is in use.
std::mutex& defaultZoneMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<QTimeZone>& explicitDefaultZone()
{
    static std::optional<QTimeZone> zone;
    return zone;
}

// Seconds east of GMT of an offset text ("+0100", "-05", "GMT+01:00"); nothing
// for any other text.
std::optional<int> offsetOfZoneName(const QString& name)
{
    // Read by hand: dates are read by the thousand and most carry an offset.
    QStringView rest(name);
    if (rest.startsWith(QLatin1String("GMT"), Qt::CaseInsensitive) || rest.startsWith(QLatin1String("UTC"), Qt::CaseInsensitive))
        rest = rest.mid(3);
    if (rest.isEmpty() || (rest.front() != u'+' && rest.front() != u'-'))
        return std::nullopt;
    const int sign = rest.front() == u'-' ? -1 : 1;
    rest = rest.mid(1);
    const auto digits = [&rest](qsizetype most) {
        int value = 0;
        qsizetype count = 0;
        while (count < most && count < rest.size() && rest[count] >= u'0' && rest[count] <= u'9')
            value = value * 10 + (rest[count++].unicode() - u'0');
        rest = rest.mid(count);
        return std::pair{value, count};
    };
    const auto [hours, hourDigits] = digits(2);
    if (hourDigits == 0)
        return std::nullopt;
    int minutes = 0;
    if (!rest.isEmpty()) {
        const bool colon = rest.front() == u':';
        if (colon)
            rest = rest.mid(1);
        const auto [value, minuteDigits] = digits(2);
        if (minuteDigits != 2 || !rest.isEmpty() || value >= 60)
            return std::nullopt;
        minutes = value;
    }
    return (hours * 3600 + minutes * 60) * sign;
}

// The system's zone, under defaultZoneMutex. Qt looks at the zone files
// (several file system calls) each time it is asked, and dates are made by
// the thousand while a list is drawn: the answer is kept for a second, and
// asked again at once when TZ changes.
QTimeZone systemTimeZone()
{
    static QTimeZone zone;
    static QByteArray tz;
    static std::optional<std::chrono::steady_clock::time_point> askedAt;
    const auto now = std::chrono::steady_clock::now();
    QByteArray currentTz = qgetenv("TZ");
    if (!askedAt || now - *askedAt >= std::chrono::seconds(1) || currentTz != tz) {
        zone = QTimeZone::systemTimeZone();
        tz = std::move(currentTz);
        askedAt = now;
    }
    return zone;
}

bool isTimeZoneIdKnown(const QByteArray& id)
{
    // Only plain IANA names reach Qt, never paths or rule strings from outside.
    static const QRegularExpression plainId(QStringLiteral("^[A-Za-z][A-Za-z0-9_+\\-]*(/[A-Za-z0-9_+\\-]+)*$"));
    if (id.size() > 64 || !plainId.match(QString::fromLatin1(id)).hasMatch())
        return false;
    static std::mutex mutex;
    static QHash<QByteArray, bool> known;
    std::lock_guard lock(mutex);
    auto it = known.constFind(id);
    if (it == known.constEnd())
        it = known.insert(id, QTimeZone::isTimeZoneIdAvailable(id) && QTimeZone(id).isValid());
    return it.value();
}

} // namespace

std::optional<qint64> CalendarDate::composeLocal(qint64 year, qint64 month, qint64 day, qint64 hour,
                                                qint64 minute, qint64 second, qint64 millisecond)
{
    year += floorDiv(month - 1, 12);
    month = floorMod(month - 1, 12) + 1;
    if (year > MaxYear || year < -MaxYear)
        return std::nullopt;
    const qint64 dayNumber = daysFromCivil(year, int(month), 1) + (day - 1);
    const qint64 local = dayNumber * MSecsPerDay + hour * 3600000 + minute * 60000 + second * 1000 + millisecond;
    const qint64 limit = daysFromCivil(MaxYear, 12, 31) * MSecsPerDay;
    if (local > limit || local < -limit)
        return std::nullopt;
    return local;
}

QString CalendarDate::offsetText(int seconds)
{
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

CalendarDate::CalendarDate(qint64 msecs, const QTimeZone& zone, const ZoneName& zoneName, const QString& format)
    : m_msecs(msecs)
    , m_valid(true)
    , m_zone(zone.isValid() ? zone : defaultTimeZone())
    , m_zoneName(zone.isValid() ? zoneName : ZoneName())
    , m_format(format)
{
    m_offset = offsetAt(m_zone, m_msecs);
}

CalendarDate::CalendarDate(const QDateTime& moment, const QTimeZone& zone, const QString& format)
{
    if (moment.isValid())
        *this = CalendarDate(moment.toMSecsSinceEpoch(), zone, ZoneName(), format);
}

CalendarDate CalendarDate::fromMSecsSinceEpoch(qint64 msecs, const QTimeZone& zone, const QString& format)
{
    return CalendarDate(msecs, zone, ZoneName(), format);
}

CalendarDate CalendarDate::now(const QTimeZone& zone)
{
    return CalendarDate(Clock::nowMSecsSinceEpoch(), zone, ZoneName(), DefaultFormat);
}

CalendarDate CalendarDate::dateWithYear(int year, int month, int day, int hour, int minute, int second,
                                        const QTimeZone& zone, const QString& format)
{
    const auto local = composeLocal(year, month, day, hour, minute, second, 0);
    if (!local)
        return {};
    return fromLocalMSecs(*local, zone.isValid() ? zone : defaultTimeZone(), ZoneName(), format, std::nullopt);
}

CalendarDate CalendarDate::fromLocalMSecs(qint64 local, const QTimeZone& zone, const ZoneName& zoneName,
                                          const QString& format, std::optional<int> preferredOffset)
{
    const ZoneOffsets& offsets = zoneOffsets(zone);
    if (!offsets.hasTransitions)
        return CalendarDate(local - qint64(offsets.offsetAt(local)) * 1000, zone, zoneName, format);

    // The offsets in force around this wall-clock time: each one that reads
    // back to the same wall-clock time gives a candidate moment.
    const int around[] = {offsets.offsetAt(local - MSecsPerDay), offsets.offsetAt(local),
                          offsets.offsetAt(local + MSecsPerDay)};
    std::optional<qint64> chosen;
    for (int offset : around) {
        const qint64 moment = local - qint64(offset) * 1000;
        if (offsets.offsetAt(moment) != offset)
            continue;
        if (preferredOffset == offset) {
            chosen = moment;
            break;
        }
        if (!chosen || moment < *chosen)
            chosen = moment;
    }
    if (!chosen) {
        // Skipped by a spring-forward change: read it with the offset before
        // the change, which moves it forward by the length of the gap.
        const int before = *std::min_element(std::begin(around), std::end(around));
        chosen = local - qint64(before) * 1000;
    }
    return CalendarDate(*chosen, zone, zoneName, format);
}

std::optional<CalendarDate> CalendarDate::fromDocumentText(const QString& text)
{
    const QString& format = text.size() < 11 ? DayFormat : text.size() < 20 ? DateTimeFormat : ZonedDateTimeFormat;
    std::optional<CalendarDate> date = dateWithString(text, format);
    if (date)
        date->takeDefaultZoneForOffset();
    // Documents hold four-digit years: another year would be written in a
    // form that does not read back, and the date lost at the next load.
    if (date && (date->yearOfCommonEra() < 1 || date->yearOfCommonEra() > 9999)) {
        log(QStringLiteral("CalendarDate: \"%1\" has a year outside 1-9999; not read").arg(text));
        return std::nullopt;
    }
    return date;
}

void CalendarDate::takeDefaultZoneForOffset()
{
    // Only a zone read from an offset text (a fixed offset, without changes)
    // gives way; named zones stay, and so does an offset the default zone
    // does not have at this moment.
    if (m_zoneName.text.isNull() || m_zone.hasTransitions() || !offsetOfZoneName(m_zoneName.text))
        return;
    const QTimeZone zone = defaultTimeZone();
    if (!zone.hasTransitions() || offsetAt(zone, m_msecs) != m_offset)
        return;
    m_zone = zone;
    m_zoneName.offset = m_offset;
}

QDateTime CalendarDate::toUTC() const
{
    return m_valid ? QDateTime::fromMSecsSinceEpoch(m_msecs, Qt::UTC) : QDateTime();
}

QDateTime CalendarDate::toDateTime() const
{
    return m_valid ? QDateTime::fromMSecsSinceEpoch(m_msecs, m_zone) : QDateTime();
}

QString CalendarDate::timeZoneName() const
{
    if (!m_valid)
        return QString();
    if (!m_zoneName.text.isNull())
        return !m_zoneName.offset || *m_zoneName.offset == m_offset ? m_zoneName.text : offsetText(m_offset);
    if (!m_zone.hasTransitions())
        return m_offset == 0 ? QStringLiteral("UTC") : offsetText(m_offset);
    if (isTimeZoneIdKnown(m_zone.id()))
        return QString::fromLatin1(m_zone.id());
    // A zone without a readable name (a rule string from TZ): its offset
    // still reads back to the same moment.
    return offsetText(m_offset);
}

QString CalendarDate::timeZoneAbbreviation() const
{
    return m_valid ? m_zone.abbreviation(toUTC()) : QString();
}

bool CalendarDate::isDaylightSavingTime() const
{
    return m_valid && m_zone.isDaylightTime(toUTC());
}

void CalendarDate::setTimeZone(const QTimeZone& zone, const QString& name)
{
    m_zone = zone.isValid() ? zone : defaultTimeZone();
    m_zoneName = zone.isValid() ? ZoneName{name, std::nullopt} : ZoneName();
    if (m_valid)
        m_offset = offsetAt(m_zone, m_msecs);
}

CalendarDate CalendarDate::withTimeZone(const QTimeZone& zone, const QString& name) const
{
    CalendarDate date = *this;
    date.setTimeZone(zone, name);
    return date;
}

CalendarDate CalendarDate::withCalendarFormat(const QString& format) const
{
    CalendarDate date = *this;
    date.m_format = format;
    return date;
}

CalendarDate::Fields CalendarDate::fields() const
{
    Fields f;
    const qint64 local = localMSecs();
    f.dayNumber = floorDiv(local, MSecsPerDay);
    const qint64 msOfDay = local - f.dayNumber * MSecsPerDay;
    const Civil civil = civilFromDays(f.dayNumber);
    f.year = civil.year;
    f.month = civil.month;
    f.day = civil.day;
    f.hour = int(msOfDay / 3600000);
    f.minute = int(msOfDay / 60000 % 60);
    f.second = int(msOfDay / 1000 % 60);
    f.millisecond = int(msOfDay % 1000);
    f.dayOfWeek = int(floorMod(f.dayNumber + 4, 7)); // 1970-01-01 was a Thursday
    f.dayOfYear = int(f.dayNumber - daysFromCivil(civil.year, 1, 1) + 1);
    return f;
}

int CalendarDate::yearOfCommonEra() const { return int(fields().year); }
int CalendarDate::monthOfYear() const { return fields().month; }
int CalendarDate::dayOfMonth() const { return fields().day; }
int CalendarDate::dayOfWeek() const { return fields().dayOfWeek; }
int CalendarDate::dayOfYear() const { return fields().dayOfYear; }
int CalendarDate::dayOfCommonEra() const { return int(fields().dayNumber - daysFromCivil(1, 1, 1) + 1); }
int CalendarDate::hourOfDay() const { return fields().hour; }
int CalendarDate::minuteOfHour() const { return fields().minute; }
int CalendarDate::secondOfMinute() const { return fields().second; }
int CalendarDate::millisecondOfSecond() const { return fields().millisecond; }

CalendarDate CalendarDate::dateByAddingYears(int years, int months, int days, int hours, int minutes,
                                             int seconds) const
{
    if (!m_valid)
        return {};
    const Fields f = fields();
    const auto local = composeLocal(f.year + years, qint64(f.month) + months, qint64(f.day) + days,
                                    qint64(f.hour) + hours, qint64(f.minute) + minutes,
                                    qint64(f.second) + seconds, f.millisecond);
    if (!local)
        return {};
    return fromLocalMSecs(*local, m_zone, m_zoneName, m_format, m_offset);
}

CalendarDate CalendarDate::withFields(int year, int month, int day, int hour, int minute, int second) const
{
    if (!m_valid)
        return {};
    const auto local = composeLocal(year, month, day, hour, minute, second, 0);
    if (!local)
        return {};
    return fromLocalMSecs(*local, m_zone, m_zoneName, m_format, m_offset);
}

CalendarDate CalendarDate::dateByAddingTimeInterval(double seconds) const
{
    if (!m_valid || !std::isfinite(seconds) || std::abs(seconds) > 3.0e15)
        return {};
    return CalendarDate(m_msecs + qint64(std::llround(seconds * 1000.0)), m_zone, m_zoneName, m_format);
}

CalendarDate::Difference CalendarDate::differenceSince(const CalendarDate& other, int units) const
{
    Difference result;
    if (!m_valid || !other.m_valid)
        return result;
    const bool negative = m_msecs < other.m_msecs;
    const qint64 target = negative ? other.m_msecs : m_msecs;
    CalendarDate cursor = (negative ? *this : other).withTimeZone(m_zone, m_zoneName.text);

    // For each unit: the largest count that does not pass the target, found
    // from an estimate and corrected step by step.
    auto count = [&](int unit, qint64 estimate, auto add) {
        if (!(units & unit))
            return 0;
        qint64 n = std::clamp<qint64>(estimate, 0, INT_MAX);
        auto reaches = [&](qint64 k) {
            const CalendarDate moved = add(cursor, int(std::min<qint64>(k, INT_MAX)));
            return moved.m_valid && moved.m_msecs <= target;
        };
        while (n > 0 && !reaches(n))
            --n;
        while (n < INT_MAX && reaches(n + 1))
            ++n;
        cursor = add(cursor, int(n));
        return int(n);
    };
    const auto targetFields = CalendarDate(target, m_zone, ZoneName(), QString()).fields();
    const auto cursorFields = [&] { return cursor.fields(); };

    result.years = count(Years, targetFields.year - cursorFields().year,
                         [](const CalendarDate& d, int n) { return d.dateByAddingYears(n, 0, 0, 0, 0, 0); });
    const Fields c = cursorFields();
    result.months = count(Months, (targetFields.year - c.year) * 12 + targetFields.month - c.month,
                          [](const CalendarDate& d, int n) { return d.dateByAddingYears(0, n, 0, 0, 0, 0); });
    result.days = count(Days, (target - cursor.m_msecs) / MSecsPerDay,
                        [](const CalendarDate& d, int n) { return d.dateByAddingYears(0, 0, n, 0, 0, 0); });
    result.hours = count(Hours, (target - cursor.m_msecs) / 3600000,
                         [](const CalendarDate& d, int n) { return d.dateByAddingYears(0, 0, 0, n, 0, 0); });
    result.minutes = count(Minutes, (target - cursor.m_msecs) / 60000,
                           [](const CalendarDate& d, int n) { return d.dateByAddingYears(0, 0, 0, 0, n, 0); });
    result.seconds = count(Seconds, (target - cursor.m_msecs) / 1000,
                           [](const CalendarDate& d, int n) { return d.dateByAddingYears(0, 0, 0, 0, 0, n); });
    if (negative) {
        result = {-result.years, -result.months, -result.days, -result.hours, -result.minutes, -result.seconds};
    }
    return result;
}

double CalendarDate::timeIntervalSinceDate(const CalendarDate& other) const
{
    return double(m_msecs - other.m_msecs) / 1000.0;
}

CalendarDate CalendarDate::sameWallClockInTimeZone(const QTimeZone& zone) const
{
    if (!m_valid)
        return {};
    return fromLocalMSecs(localMSecs(), zone.isValid() ? zone : defaultTimeZone(), ZoneName(), m_format, std::nullopt);
}

CalendarDate CalendarDate::ignoringTimeZone() const
{
    if (!m_valid)
        return {};
    const qint64 local = localMSecs() - floorMod(localMSecs(), 1000);
    return fromLocalMSecs(local, defaultTimeZone(), ZoneName(), DateTimeFormat, std::nullopt);
}

QString CalendarDate::description() const
{
    return descriptionWithCalendarFormat(m_format);
}

std::strong_ordering CalendarDate::operator<=>(const CalendarDate& other) const
{
    if (m_valid != other.m_valid)
        return m_valid ? std::strong_ordering::greater : std::strong_ordering::less;
    return m_msecs <=> other.m_msecs;
}

namespace {


} // namespace

QTimeZone CalendarDate::defaultTimeZone()
{
    std::lock_guard lock(defaultZoneMutex());
    return explicitDefaultZone() ? *explicitDefaultZone() : systemTimeZone();
}

void CalendarDate::setDefaultTimeZone(const QTimeZone& zone)
{
    std::lock_guard lock(defaultZoneMutex());
    if (zone.isValid())
        explicitDefaultZone() = zone;
    else
        explicitDefaultZone().reset();
}

QTimeZone CalendarDate::timeZoneWithName(const QString& text)
{
    // Names already resolved; only names that named a zone are kept, so the
    // table stays as small as the set of real zones.
    static std::mutex mutex;
    static QHash<QString, QTimeZone> resolved;
    {
        std::lock_guard lock(mutex);
        const auto it = resolved.constFind(text);
        if (it != resolved.constEnd())
            return it.value();
    }
    const QTimeZone zone = resolveTimeZoneName(text.trimmed());
    if (zone.isValid()) {
        std::lock_guard lock(mutex);
        resolved.insert(text, zone);
    }
    return zone;
}

QTimeZone CalendarDate::resolveTimeZoneName(const QString& name)
{
    if (name.isEmpty())
        return QTimeZone();
    const QString upper = name.toUpper();
    if (upper == QLatin1String("UTC") || upper == QLatin1String("GMT") || upper == QLatin1String("UT")
        || upper == QLatin1String("Z"))
        return QTimeZone::utc();
    const auto abbreviation = abbreviationDictionary().constFind(upper);
    if (abbreviation != abbreviationDictionary().constEnd())
        return QTimeZone(abbreviation.value().toLatin1());

    if (const std::optional<int> seconds = offsetOfZoneName(name))
        return *seconds == 0 ? QTimeZone::utc() : QTimeZone(*seconds);
    const QByteArray id = name.toLatin1();
    return isTimeZoneIdKnown(id) ? QTimeZone(id) : QTimeZone();
}

const QMap<QString, QString>& CalendarDate::abbreviationDictionary()
{
    static const QMap<QString, QString> dictionary = {
        {QStringLiteral("ADT"), QStringLiteral("America/Halifax")},
        {QStringLiteral("AKDT"), QStringLiteral("America/Juneau")},
        {QStringLiteral("AKST"), QStringLiteral("America/Juneau")},
        {QStringLiteral("ART"), QStringLiteral("America/Argentina/Buenos_Aires")},
        {QStringLiteral("AST"), QStringLiteral("America/Halifax")},
        {QStringLiteral("BDT"), QStringLiteral("Asia/Dhaka")},
        {QStringLiteral("BRST"), QStringLiteral("America/Sao_Paulo")},
        {QStringLiteral("BRT"), QStringLiteral("America/Sao_Paulo")},
        {QStringLiteral("BST"), QStringLiteral("Europe/London")},
        {QStringLiteral("CAT"), QStringLiteral("Africa/Harare")},
        {QStringLiteral("CDT"), QStringLiteral("America/Chicago")},
        {QStringLiteral("CEST"), QStringLiteral("Europe/Paris")},
        {QStringLiteral("CET"), QStringLiteral("Europe/Paris")},
        {QStringLiteral("CLST"), QStringLiteral("America/Santiago")},
        {QStringLiteral("CLT"), QStringLiteral("America/Santiago")},
        {QStringLiteral("COT"), QStringLiteral("America/Bogota")},
        {QStringLiteral("CST"), QStringLiteral("America/Chicago")},
        {QStringLiteral("EAT"), QStringLiteral("Africa/Addis_Ababa")},
        {QStringLiteral("EDT"), QStringLiteral("America/New_York")},
        {QStringLiteral("EEST"), QStringLiteral("Europe/Athens")},
        {QStringLiteral("EET"), QStringLiteral("Europe/Athens")},
        {QStringLiteral("EST"), QStringLiteral("America/New_York")},
        {QStringLiteral("GST"), QStringLiteral("Asia/Dubai")},
        {QStringLiteral("HKT"), QStringLiteral("Asia/Hong_Kong")},
        {QStringLiteral("HST"), QStringLiteral("Pacific/Honolulu")},
        {QStringLiteral("ICT"), QStringLiteral("Asia/Bangkok")},
        {QStringLiteral("IRST"), QStringLiteral("Asia/Tehran")},
        {QStringLiteral("IST"), QStringLiteral("Asia/Kolkata")},
        {QStringLiteral("JST"), QStringLiteral("Asia/Tokyo")},
        {QStringLiteral("KST"), QStringLiteral("Asia/Seoul")},
        {QStringLiteral("MDT"), QStringLiteral("America/Denver")},
        {QStringLiteral("MSD"), QStringLiteral("Europe/Moscow")},
        {QStringLiteral("MSK"), QStringLiteral("Europe/Moscow")},
        {QStringLiteral("MST"), QStringLiteral("America/Denver")},
        {QStringLiteral("NZDT"), QStringLiteral("Pacific/Auckland")},
        {QStringLiteral("NZST"), QStringLiteral("Pacific/Auckland")},
        {QStringLiteral("PDT"), QStringLiteral("America/Los_Angeles")},
        {QStringLiteral("PET"), QStringLiteral("America/Lima")},
        {QStringLiteral("PHT"), QStringLiteral("Asia/Manila")},
        {QStringLiteral("PKT"), QStringLiteral("Asia/Karachi")},
        {QStringLiteral("PST"), QStringLiteral("America/Los_Angeles")},
        {QStringLiteral("SGT"), QStringLiteral("Asia/Singapore")},
        {QStringLiteral("WAT"), QStringLiteral("Africa/Lagos")},
        {QStringLiteral("WEST"), QStringLiteral("Europe/Lisbon")},
        {QStringLiteral("WET"), QStringLiteral("Europe/Lisbon")},
        {QStringLiteral("WIT"), QStringLiteral("Asia/Jakarta")},
    };
    return dictionary;
}

bool CalendarDate::isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int CalendarDate::daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

DefaultTimeZoneScope::DefaultTimeZoneScope(const QTimeZone& zone)
{
    {
        std::lock_guard lock(defaultZoneMutex());
        if (explicitDefaultZone())
            m_previous = *explicitDefaultZone();
    }
    CalendarDate::setDefaultTimeZone(zone);
}

DefaultTimeZoneScope::DefaultTimeZoneScope(const char* ianaId)
    : DefaultTimeZoneScope(QTimeZone(QByteArray(ianaId)))
{
}

DefaultTimeZoneScope::~DefaultTimeZoneScope()
{
    CalendarDate::setDefaultTimeZone(m_previous);
}

} // namespace platform
