// Writing and reading calendar dates with %-directive formats.

#include "platform/core/CalendarDate.h"

#include <QRegularExpression>

namespace platform {

namespace {

// The width is a minimum and counts digits only, with the sign put in front: 5 at width 2 gives
// "05", -5 at width 4 gives "-0005", and 2005 at width 2 stays whole.
QString number(qint64 value, int width)
{
    const QString digits = QString::number(value < 0 ? -value : value).rightJustified(width, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

// The locale format a %c, %x or %X stands for; null for other directives.
QString localeFormat(QChar directive, const LocaleInfo& locale)
{
    switch (directive.unicode()) {
    case 'c': return locale.timeFormat + QLatin1Char(' ') + locale.dateFormat;
    case 'x': return locale.dateFormat;
    case 'X': return locale.timeFormat;
    default: return QString();
    }
}

// The format with %c, %x and %X replaced by the locale's formats (one level,
// so a locale format that names them again cannot loop).
QString expandLocaleFormats(const QString& format, const LocaleInfo& locale)
{
    if (!format.contains(QLatin1Char('%')))
        return format;
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) == QLatin1Char('%') && i + 1 < format.size()) {
            const QString expansion = localeFormat(format.at(i + 1), locale);
            if (!expansion.isNull()) {
                out += expansion;
                ++i;
                continue;
            }
            // Other directives are copied as a pair. Otherwise the second sign of "%%c" would be
            // taken for the start of "%c" and expanded, where a plain "%c" is meant to come out.
            out += format.at(i);
            out += format.at(++i);
            continue;
        }
        out += format.at(i);
    }
    return out;
}

// What a zone name is made of: letters, digits and "/_+-:".
bool isZoneTokenCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('/') || c == QLatin1Char('_') || c == QLatin1Char('+')
           || c == QLatin1Char('-') || c == QLatin1Char(':');
}

// Reads the text from a position, one format element at a time.
class DateReader {
public:
    // Only a reference to the text is kept, so the text must outlive the reader; a temporary must
    // not be passed to a reader that is used later.
    explicit DateReader(const QString& text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_pos >= m_text.size(); }

    void skipBlanks()
    {
        while (!atEnd() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    bool literal(QChar c)
    {
        if (atEnd() || m_text.at(m_pos) != c)
            return false;
        ++m_pos;
        return true;
    }

    // Up to `maxDigits` digits (after blanks; with a sign when allowed).
    bool integer(int maxDigits, qint64* value, bool signedValue = false)
    {
        skipBlanks();
        // A local position is advanced first, so a failure leaves *value untouched and the reader
        // just past the blanks. A sign without digits fails too.
        qsizetype pos = m_pos;
        bool negative = false;
        if (signedValue && pos < m_text.size() && (m_text.at(pos) == QLatin1Char('-') || m_text.at(pos) == QLatin1Char('+'))) {
            negative = m_text.at(pos) == QLatin1Char('-');
            ++pos;
        }
        qint64 result = 0;
        int digits = 0;
        // The limit separates numbers that touch: "20050327" under "%Y%m%d" gives 2005, 3 and 27.
        // The sign is not counted. isDigit() also accepts the digits of other scripts, for which
        // subtracting '0' would give nonsense, hence the ASCII bound.
        while (pos < m_text.size() && digits < maxDigits && m_text.at(pos).isDigit() && m_text.at(pos).unicode() < 128) {
            result = result * 10 + (m_text.at(pos).unicode() - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0)
            return false;
        m_pos = pos;
        *value = negative ? -result : result;
        return true;
    }

    // The longest of the names that stands at the position (any case);
    // its index, or -1.
    int name(const QList<const QStringList*>& lists)
    {
        // The index is the place within the name's own list, so lists passed together must run in
        // parallel, as full and short month names do: "March" and "Mar" both give 2. Taking the
        // longest match keeps "Mar" from leaving "ch" unread.
        int found = -1;
        qsizetype length = 0;
        for (const QStringList* list : lists) {
            for (int i = 0; i < list->size(); ++i) {
                const QString& candidate = list->at(i);
                if (candidate.size() > length && !candidate.isEmpty()
                    && QStringView(m_text).mid(m_pos).startsWith(candidate, Qt::CaseInsensitive)) {
                    found = i;
                    length = candidate.size();
                }
            }
        }
        // Without a match the length is 0 and the position stays, so the caller can try other
        // lists at the same place.
        m_pos += length;
        return found;
    }

    // A zone name: letters, digits and "/_+-:".
    QString zoneToken()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        while (!atEnd() && isZoneTokenCharacter(m_text.at(m_pos)))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

// The number the ASCII digits at [from, from + count) spell; -1 when one of
// them is no such digit.
int fixedDigits(const QString& text, qsizetype from, int count)
{
    // There is no bounds check: the caller must have made sure that the text reaches from + count.
    // Signs and blanks are refused, so -1 cannot be mistaken for a number read.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The fields of a text in the exact layout the document formats write
// ("2005-03-27", "2005-03-27 10:00:00", "2005-03-27 10:00:00 +0100"), every
// number in range; the zone text (null when the layout has none). Nothing
// for any other text, which the general reader then reads (or refuses):
// every document date is read here without walking the format.
struct FixedLayoutFields {
    // The time fields stay 0 for the layout without a time, which makes such a date midnight.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    QString zone;
};

// Layout 0 is the day alone, 1 adds the time and 2 adds the zone; dateWithString() picks the
// number from the format.
std::optional<FixedLayoutFields> readFixedLayout(const QString& text, int layout)
{
    const qsizetype size = text.size();
    // The size test comes first because the fixed positions below are read unchecked. A zoned text
    // needs 19 characters of date and time, a blank and at least one zone character, so 21.
    if (layout == 0 ? size != 10 : layout == 1 ? size != 19 : size < 21)
        return std::nullopt;
    if (text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return std::nullopt;
    FixedLayoutFields f;
    f.year = fixedDigits(text, 0, 4);
    f.month = fixedDigits(text, 5, 2);
    f.day = fixedDigits(text, 8, 2);
    // The lower bounds also catch the -1 of fixedDigits(). The day is held against 31 whatever the
    // month, as in the general reader.
    if (f.year < 0 || f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31)
        return std::nullopt;
    if (layout == 0)
        return f;
    if (text.at(10) != QLatin1Char(' ') || text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':'))
        return std::nullopt;
    f.hour = fixedDigits(text, 11, 2);
    f.minute = fixedDigits(text, 14, 2);
    f.second = fixedDigits(text, 17, 2);
    if (f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59)
        return std::nullopt;
    if (layout == 1)
        return f;
    if (text.at(19) != QLatin1Char(' '))
        return std::nullopt;
    // The same characters as in zoneToken(). A trailing blank therefore leads to the general
    // reader, which skips blanks at the end.
    for (qsizetype i = 20; i < size; ++i)
        if (!isZoneTokenCharacter(text.at(i)))
            return std::nullopt;
    f.zone = text.mid(20);
    return f;
}

} // namespace

// Gives a null string for an invalid date. Locale directives are expanded first, then one pass
// writes the fields; names come from the given locale, or from the current one when none is given.
QString CalendarDate::descriptionWithCalendarFormat(const QString& calendarFormat, const LocaleInfo* locale) const
{
    if (!m_valid)
        return QString();
    // The current locale is fetched only when none was given. The copy is a local so that the
    // reference below stays valid to the end.
    const LocaleInfo current = locale ? LocaleInfo() : LocaleInfo::current();
    const LocaleInfo& names = locale ? *locale : current;
    const QString format = expandLocaleFormats(calendarFormat, names);
    const Fields f = fields();
    // Hours 0 and 12 are both written as 12, and 13 becomes 1.
    const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;

    QString out;
    out.reserve(format.size() + 16);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A lone "%" at the end of the format is ordinary text.
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        QChar directive = format.at(++i);
        int width = 2;
        // A "1" before one of these directives drops the zero padding: day 5 is "05" with "%d" and
        // "5" with "%1d". Before any other letter the "1" is itself the unknown directive, so
        // "%1Y" writes "%1Y".
        if (directive == QLatin1Char('1') && i + 1 < format.size()
            && QStringLiteral("dmHIMSj").contains(format.at(i + 1))) {
            directive = format.at(++i);
            width = 1;
        }
        switch (directive.unicode()) {
        case '%': out += QLatin1Char('%'); break;
        case 'Y': out += number(f.year, 4); break;
        // The remainder of a negative year is negative in C++, so 100 is added: year -5 gives 95.
        case 'y': out += number(f.year % 100 < 0 ? f.year % 100 + 100 : f.year % 100, 2); break;
        case 'm': out += number(f.month, width); break;
        case 'd': out += number(f.day, width); break;
        case 'e': out += number(f.day, 1); break;
        // Three digits by default: day 86 is "086", and "86" with "%1j".
        case 'j': out += number(f.dayOfYear, width == 1 ? 1 : 3); break;
        case 'w': out += number(f.dayOfWeek, 1); break;
        case 'H': out += number(f.hour, width); break;
        case 'I': out += number(hour12, width); break;
        case 'M': out += number(f.minute, width); break;
        case 'S': out += number(f.second, width); break;
        case 'F': out += number(f.millisecond, 3); break;
        case 'p': out += names.amPmDesignations.value(f.hour < 12 ? 0 : 1); break;
        case 'A': out += names.weekdayNames.value(f.dayOfWeek); break;
        case 'a': out += names.shortWeekdayNames.value(f.dayOfWeek); break;
        // Months count from 1 and the list from 0. value() gives an empty string when the locale's
        // list is too short, where at() would fail.
        case 'B': out += names.monthNames.value(f.month - 1); break;
        case 'b': out += names.shortMonthNames.value(f.month - 1); break;
        case 'Z': out += timeZoneName(); break;
        case 'z': out += offsetText(m_offset); break;
        default:
            // Not a directive: written as it stands.
            out += QLatin1Char('%');
            out += directive;
            break;
        }
    }
    return out;
}

// Tries the fixed layouts first, then walks the format and the text side by side. The fields are
// only collected during the walk and joined afterwards, since directives may come in any order.
// Nothing is returned as soon as one element does not match.
std::optional<CalendarDate> CalendarDate::dateWithString(const QString& text, const QString& calendarFormat,
                                                         const QTimeZone& zone, const LocaleInfo* locale)
{
    // Documents hold hundreds of thousands of dates in these formats: read
    // straight from their places when the text is laid out as written.
    const int layout = calendarFormat == DayFormat ? 0 : calendarFormat == DateTimeFormat ? 1
                                                     : calendarFormat == ZonedDateTimeFormat ? 2 : -1;
    if (layout >= 0)
        if (const auto f = readFixedLayout(text, layout)) {
            const QTimeZone readZone = f->zone.isNull() ? QTimeZone() : timeZoneWithName(f->zone);
            const auto local = composeLocal(f->year, f->month, f->day, f->hour, f->minute, f->second, 0);
            // An unknown zone name or fields that composeLocal() refuses do not end the reading
            // here: the general reader below has the last word.
            if (local && (f->zone.isNull() || readZone.isValid()))
                return fromLocalMSecs(*local, readZone.isValid() ? readZone : zone.isValid() ? zone : defaultTimeZone(),
                                      readZone.isValid() ? ZoneName{f->zone, std::nullopt} : ZoneName(), calendarFormat,
                                      std::nullopt);
        }

    const LocaleInfo current = locale ? LocaleInfo() : LocaleInfo::current();
    const LocaleInfo& names = locale ? *locale : current;
    const QString format = expandLocaleFormats(calendarFormat, names);
    // Accepted besides the locale's own designations, so "PM" can be read under a locale that
    // writes it otherwise.
    static const QStringList englishDesignations = {QStringLiteral("AM"), QStringLiteral("PM")};

    // Fields the format does not name keep these values: "10:30" under "%H:%M" is 10:30 on 1
    // January 2001.
    qint64 year = 2001, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    std::optional<qint64> dayOfYear;
    std::optional<int> designation; // 0 AM, 1 PM
    bool twelveHour = false;
    QTimeZone readZone;
    QString readZoneName;

    DateReader reader(text);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A blank in the format matches any run of blanks in the text, even none.
        if (c.isSpace()) {
            reader.skipBlanks();
            continue;
        }
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            if (!reader.literal(c))
                return std::nullopt;
            continue;
        }
        QChar directive = format.at(++i);
        // The "1" matters only for writing. integer() takes one or two digits for a day either
        // way, so "%1d" reads as "%d".
        if (directive == QLatin1Char('1') && i + 1 < format.size()
            && QStringLiteral("dmHIMSj").contains(format.at(i + 1)))
            directive = format.at(++i);
        bool ok = true;
        qint64 value = 0;
        switch (directive.unicode()) {
        case '%': ok = reader.literal(QLatin1Char('%')); break;
        case 'Y': ok = reader.integer(4, &year, true); break;
        case 'y':
            // Two-digit years: 00-49 are 2000-2049, 50-99 are 1950-1999.
            ok = reader.integer(2, &value);
            // When no digits were read, value is still 0 and the year set here is dropped with the
            // failed reading below.
            year = value < 50 ? 2000 + value : 1900 + value;
            break;
        case 'm': ok = reader.integer(2, &month) && month >= 1 && month <= 12; break;
        case 'd':
        case 'e': ok = reader.integer(2, &day) && day >= 1 && day <= 31; break;
        case 'j':
            ok = reader.integer(3, &value) && value >= 1 && value <= 366;
            dayOfYear = value;
            break;
        // The weekday is checked for its range but does not influence the date; the names under %A
        // and %a are treated alike.
        case 'w': ok = reader.integer(1, &value) && value <= 6; break;
        case 'H': ok = reader.integer(2, &hour) && hour <= 23; break;
        case 'I':
            // The hour is kept as read until the walk is over, because %p may stand before or
            // after it.
            ok = reader.integer(2, &hour) && hour >= 1 && hour <= 12;
            twelveHour = true;
            break;
        case 'M': ok = reader.integer(2, &minute) && minute <= 59; break;
        case 'S': ok = reader.integer(2, &second) && second <= 59; break;
        case 'F': ok = reader.integer(3, &millisecond); break;
        case 'p': {
            reader.skipBlanks();
            int found = reader.name({&names.amPmDesignations});
            if (found < 0)
                found = reader.name({&englishDesignations});
            ok = found >= 0;
            designation = found;
            break;
        }
        case 'A':
        case 'a':
            reader.skipBlanks();
            ok = reader.name({&names.weekdayNames, &names.shortWeekdayNames}) >= 0;
            break;
        case 'B':
        case 'b': {
            reader.skipBlanks();
            const int found = reader.name({&names.monthNames, &names.shortMonthNames});
            ok = found >= 0;
            month = found + 1;
            break;
        }
        // Both directives read the same kind of token, and timeZoneWithName() decides whether it
        // names a zone. The name is kept as read, to be handed on with the date.
        case 'Z':
        case 'z': {
            readZoneName = reader.zoneToken();
            readZone = timeZoneWithName(readZoneName);
            ok = readZone.isValid();
            break;
        }
        default:
            // The counterpart of writing: an unknown directive must stand in the text just as the
            // format has it, sign and letter.
            ok = reader.literal(QLatin1Char('%')) && reader.literal(directive);
            break;
        }
        if (!ok)
            return std::nullopt;
    }
    // Blanks may follow the last element, but any other leftover text refuses the whole date.
    reader.skipBlanks();
    if (!reader.atEnd())
        return std::nullopt;

    if (designation) {
        if (twelveHour)
            hour = hour % 12 + (*designation == 1 ? 12 : 0);
        else if (*designation == 1 && hour < 12)
            hour += 12;
    }
    // The day of the year wins over a month and day that were also read. It is passed as a day of
    // January, so composeLocal() has to count on past the 31st: day 86 of 2005 is 27 March.
    if (dayOfYear) {
        month = 1;
        day = *dayOfYear;
    }
    const auto local = composeLocal(year, month, day, hour, minute, second, millisecond);
    if (!local)
        return std::nullopt;
    // A zone in the text comes before the caller's, and the default zone is the last resort. Only
    // a zone that was read also hands its name on.
    const QTimeZone dateZone = readZone.isValid() ? readZone : zone.isValid() ? zone : defaultTimeZone();
    return fromLocalMSecs(*local, dateZone, readZone.isValid() ? ZoneName{readZoneName, std::nullopt} : ZoneName(), calendarFormat,
                          std::nullopt);
}

} // namespace platform
