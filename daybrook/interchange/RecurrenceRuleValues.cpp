/*
 * Filters the values of recurrence rule parts. allowedValues gets the limits for a part and
 * frequency from rangeOf, then judges each comma-separated piece by itself; BYDAY pieces go
 * through isWeekdayCode instead. Kept pieces stay in their order and spelling, apart from trimmed
 * blanks.
 */
#include <daybrook/interchange/RecurrenceRuleValues.h>

#include <cstdlib>
#include <optional>

namespace RecurrenceRuleValues {

namespace {

// An optionally signed whole number, nothing else.
std::optional<int> number(QStringView text)
{
    // toInt also fails on empty text and on numbers too large for int, so these give nothing
    // rather than 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

struct Range {
    int largest = 0;
    bool negative = false; // counts from the end too
};

std::optional<Range> rangeOf(const QString& part, const QString& frequency)
{
    const bool yearly = frequency == QLatin1String("yearly");
    if (part == QLatin1String("BYMONTH"))
        return Range{12, false};
    if (part == QLatin1String("BYMONTHDAY"))
        return frequency == QLatin1String("weekly") ? std::nullopt : std::optional<Range>(Range{31, true});
    if (part == QLatin1String("BYYEARDAY"))
        return yearly ? std::optional<Range>(Range{366, true}) : std::nullopt;
    if (part == QLatin1String("BYWEEKNO"))
        return yearly ? std::optional<Range>(Range{53, true}) : std::nullopt;
    if (part == QLatin1String("BYSETPOS"))
        return Range{366, true};
    return std::nullopt;
}

} // namespace

bool isWeekdayCode(QStringView code)
{
    static const QStringList codes{"su", "mo", "tu", "we", "th", "fr", "sa"};
    return codes.contains(code, Qt::CaseInsensitive);
}

bool isModelFrequency(const QString& frequency)
{
    return frequency == QLatin1String("daily") || frequency == QLatin1String("weekly")
        || frequency == QLatin1String("monthly") || frequency == QLatin1String("yearly");
}

std::optional<int> positiveNumber(const QString& text)
{
    const std::optional<int> value = number(text);
    return value && *value >= 1 ? value : std::nullopt;
}

QString allowedValues(const QString& part, const QString& list, const QString& frequency, QStringList* refused)
{
    QStringList kept;
    const bool byDay = part == QLatin1String("BYDAY");
    const std::optional<Range> range = byDay ? std::nullopt : rangeOf(part, frequency);
    const bool ordinals = frequency == QLatin1String("monthly") || frequency == QLatin1String("yearly");
    // Empty pieces vanish unreported, but a piece of blanks is trimmed to an empty text and counts
    // as refused.
    for (const QString& piece : list.split(u',', Qt::SkipEmptyParts)) {
        const QString value = piece.trimmed();
        bool allowed = false;
        // The size test comes first because last(2) needs two characters.
        if (byDay && value.size() >= 2 && isWeekdayCode(QStringView(value).last(2))) {
            const QStringView ordinal = QStringView(value).chopped(2);
            const std::optional<int> n = ordinal.isEmpty() ? std::optional<int>(0) : number(ordinal);
            allowed = n && (ordinal.isEmpty() || (ordinals && *n != 0 && std::abs(*n) <= 53));
        } else if (range) {
            const std::optional<int> n = number(value);
            // Zero is refused for every part. BYMONTHDAY in a monthly rule keeps -31 but not 32;
            // BYMONTH refuses -1.
            allowed = n && *n != 0 && std::abs(*n) <= range->largest && (range->negative || *n > 0);
        }
        if (allowed)
            kept.append(value);
        else if (refused)
            refused->append(value);
    }
    return kept.join(u',');
}

} // namespace RecurrenceRuleValues
