/*
 * Turns a date format into one whose parts stand at 0, 3 and 6, and rewrites the text after a
 * typed digit so that it keeps that shape. Making a formatter normalises its format and writes the
 * order of its parts to the user defaults. The segment lookup and the validation of typing read
 * the order from there and not from the instance, so the formatter made last decides what a
 * position means for the others too.
 */
#include "Datefold/DyDateFormatter.h"

#include "platform/core/UserDefaults.h"

#include <QRegularExpression>

#include <algorithm>

using platform::TextRange;

namespace {

// Normalises the format and stores its ordering, as every formatter made does.
QString prepared(const QString& format)
{
    // The order must be taken from the normalised format, because orderingForFormat looks for "%d"
    // and "%m" and would not find them in "%1d" and "%1m". This runs while the base's argument is
    // worked out, so the order is stored before the base is constructed.
    const QString normalized = DyDateFormatter::normalizedFormat(format);
    platform::UserDefaults::standard().setObject(DyDateFormatter::orderingForFormat(normalized), DyDateFormatter::OrderingKey);
    return normalized;
}

// The stored order may be empty or come unchanged from the system's setting. Three different
// letters also mean at least three characters, so indexing with location / 3 stays in range once
// this holds.
bool hasAllParts(const QString& ordering)
{
    return ordering.contains(QLatin1Char('D')) && ordering.contains(QLatin1Char('M')) && ordering.contains(QLatin1Char('Y'));
}

// The segment at 0, 3 or 6 of a text of length n.
TextRange segmentAt(qsizetype location, qsizetype n)
{
    // A text of 10 characters gives {6, 4} for the third segment and one of 8 gives {6, 2}; below
    // 6 the length is held at 0 instead of going negative.
    return TextRange{location, location == 6 ? std::max<qsizetype>(n - 6, 0) : 2};
}

bool isDigit(QChar c)
{
    // Only the ASCII digits count; QChar::isDigit would also accept the digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

DyDateFormatter::DyDateFormatter(const QString& format, bool allowNaturalLanguage)
    : DateFormatter(prepared(format), allowNaturalLanguage)
{
}

bool DyDateFormatter::replaceFirst(QString& format, const QString& from, const QString& to)
{
    const qsizetype at = format.indexOf(from);
    if (at < 0)
        return false;
    format.replace(at, from.size(), to);
    return true;
}

QString DyDateFormatter::normalizedFormat(const QString& format)
{
    QString normalized = format;
    replaceFirst(normalized, QStringLiteral("%1m"), QStringLiteral("%m"));
    if (!replaceFirst(normalized, QStringLiteral("%1d"), QStringLiteral("%d")))
        replaceFirst(normalized, QStringLiteral("%e"), QStringLiteral("%d"));
    replaceFirst(normalized, QStringLiteral("%y"), QStringLiteral("%Y"));
    return normalized;
}

QString DyDateFormatter::numericFormat(const QString& format)
{
    // The parts in the order they stand; the text between the first two gives the mark.
    static const QRegularExpression part(QStringLiteral("%1?([demBbyY])"));
    QString order;
    QString separator;
    qsizetype end = -1;
    for (auto it = part.globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QChar c = match.captured(1).at(0);
        const QChar letter = c == QLatin1Char('d') || c == QLatin1Char('e')   ? QLatin1Char('D')
                             : c == QLatin1Char('y') || c == QLatin1Char('Y') ? QLatin1Char('Y')
                                                                              : QLatin1Char('M');
        // The first place of a part decides its order; a later directive for the same part adds
        // nothing.
        if (order.contains(letter))
            continue;
        // With one letter in order, this match is the second part and end still marks the end of
        // the first. "%d. %m. %Y" gives "."; in "%1d %b %Y" the blank trims to nothing and "/" is
        // used below. One character at most is kept, so that the parts stay three places apart.
        if (order.size() == 1)
            separator = format.mid(end, match.capturedStart() - end).trimmed().left(1);
        order += letter;
        end = match.capturedEnd();
    }
    if (order.size() != 3)
        return format;
    if (separator.isEmpty())
        separator = QStringLiteral("/");
    QStringList parts;
    for (QChar letter : order)
        parts << (letter == QLatin1Char('D') ? QStringLiteral("%d") : letter == QLatin1Char('M') ? QStringLiteral("%m") : QStringLiteral("%Y"));
    return parts.join(separator);
}

QString DyDateFormatter::orderingForFormat(const QString& format)
{
    const qsizetype day = format.indexOf(QStringLiteral("%d"));
    const qsizetype month = format.indexOf(QStringLiteral("%m"));
    qsizetype year = format.indexOf(QStringLiteral("%y"));
    if (year < 0)
        year = format.indexOf(QStringLiteral("%Y"));
    if (day < 0 || month < 0 || year < 0)
        return platform::UserDefaults::standard().stringForKey(QStringLiteral("NSDateTimeOrdering"));
    // Halving a directive's index gives its rank: in "%d/%m/%Y" they stand at 0, 3 and 6, which
    // gives 0, 1 and 3, the last capped to 2, hence "DMY". This counts on nothing before the first
    // directive and on at most one character between them. The initial letters are only
    // placeholders.
    QString ordering = QStringLiteral("MDY");
    ordering[std::min<qsizetype>(day / 2, 2)] = QLatin1Char('D');
    ordering[std::min<qsizetype>(month / 2, 2)] = QLatin1Char('M');
    ordering[std::min<qsizetype>(year / 2, 2)] = QLatin1Char('Y');
    return ordering;
}

QString DyDateFormatter::dateOrdering()
{
    return platform::UserDefaults::standard().stringForKey(OrderingKey);
}

DyDateFormatter::SegmentKind DyDateFormatter::selectionStateForRange(const TextRange& range, TextRange* proposedRange)
{
    // The order is read afresh at each call, so a formatter made in between changes the answer.
    const QString ordering = dateOrdering();
    if ((range.location != 0 && range.location != 3 && range.location != 6) || !hasAllParts(ordering))
        return NoSegment;
    // Locations 0, 3 and 6 become indexes 0, 1 and 2: with "DMY", location 3 is the month.
    const QChar letter = ordering.at(range.location / 3);
    const SegmentKind kind = letter == QLatin1Char('D')   ? DaySegment
                             : letter == QLatin1Char('M') ? MonthSegment
                             : letter == QLatin1Char('Y') ? YearSegment
                                                          : NoSegment;
    if (kind != NoSegment && proposedRange)
        proposedRange->location = range.location;
    return kind;
}

bool DyDateFormatter::isPartialStringValid(QString* partial, TextRange* proposedSelection, const QString& original,
                                           const TextRange& originalSelection, QString* error) const
{
    // The base gets the same pointers, so everything below reads the text and selection as the
    // base leaves them. Its answer stands for the edits not handled here.
    const bool inherited = DateFormatter::isPartialStringValid(partial, proposedSelection, original, originalSelection, error);
    const SegmentKind kind = selectionStateForRange(originalSelection, nullptr);
    // The end of the proposed selection is the caret after the edit, so the typed character is the
    // one before it. At 0 there is none, and past the text the index would be out of range.
    const qsizetype end = proposedSelection->end();
    if (original.size() <= 9 || end == 0 || kind == NoSegment || end > partial->size())
        return inherited;
    // A caret or a selection other than the segment at 0, 3 or 6 acts on that
    // segment when something was typed; taking text away is left alone.
    const TextRange segment = segmentAt(originalSelection.location, original.size());
    // In "31/12/2024" a digit typed at a caret makes 11 characters, more than 10, and is handled;
    // a deletion makes 9 and is left to the base. With exactly the segment selected a deletion
    // goes on: taking out the 12 leaves the caret after a mark, which is refused as no digit.
    if (originalSelection != segment && partial->size() <= original.size() - originalSelection.length)
        return inherited;

    const QChar typed = partial->at(end - 1);
    if (!isDigit(typed)) {
        *partial = original;
        *proposedSelection = originalSelection;
        return false;
    }
    const QString old = original.mid(segment.location, segment.length);
    const int c = typed.digitValue();
    // For a day or month this is the old last digit, which moves to the front if the new digit may
    // follow it. Day "12" and a typed 5 give "25"; "03" and 1 give "31", but "03" and 2 give "02".
    // Month "11" and 2 give "12"; "01" and 3 give "03".
    const int p = old.mid(1).toInt();
    const QString second = old.mid(1, 1);
    QString value;
    switch (kind) {
    case DaySegment:
        value = (p <= 2 || (p == 3 && c <= 1) ? second : QStringLiteral("0")) + typed;
        break;
    case MonthSegment:
        value = (p == 0 || (p == 1 && c <= 2) ? second : QStringLiteral("0")) + typed;
        break;
    default: {
        // The old last digit and the new one make the year: "2024" and a typed 7 give 47, so 2047,
        // while a typed 9 gives 49, so 2049; "2025" and 1 give 51, so 1951.
        const int y = 10 * (old.isEmpty() ? 0 : old.back().digitValue()) + c;
        value = QString::number(y <= 49 ? 2000 + y : 1900 + y);
        // A year in the first or second segment has only two places, so the century is cut off to
        // keep the parts after it where they are.
        if (old.size() == 2 && value.size() == 4)
            value = value.right(2);
        break;
    }
    }
    // The text is rebuilt from original and not from *partial, so a digit typed at a caret or over
    // the whole text leaves the other parts as they were.
    const QString after = original.mid(segment.end());
    *partial = segment.location == 0   ? value + after
               : segment.location == 3 ? original.left(3) + value + after
                                       : original.left(6) + value;
    *proposedSelection = segment;
    // False here goes with a rewritten *partial: the text and selection to use are those stored
    // there, with the segment selected for the next digit.
    return false;
}
