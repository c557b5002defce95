#pragma once

#include "platform/core/DateFormatter.h"

// The formatter of the date fields: dates as text of fixed width (two-digit
// day and month, four-digit year) in the user's order of day, month and
// year, and each digit typed into a selected part of the text turned into
// a complete part.
//
// The parts (segments) stand at fixed places whatever the format: the first
// at 0 (2 long), the second at 3 (2 long), the third at 6 (to the end).
// Which field each holds is the order of the user default "DyDateOrdering"
// ("DMY", "MDY" ...), written by every formatter made (the last one wins).
class DyDateFormatter : public platform::DateFormatter {
public:
    static inline const QString OrderingKey = QStringLiteral("DyDateOrdering");
    enum SegmentKind { NoSegment = 0, DaySegment = 1, MonthSegment = 2, YearSegment = 3 };

    // Normalises the format, stores its order of day, month and year, and
    // formats and reads dates with the normalised format.
    DyDateFormatter(const QString& format, bool allowNaturalLanguage);

    QString className() const override { return QStringLiteral("DyDateFormatter"); }

    // A step of a format's normalisation: replaces the first occurrence
    // only; answers whether there was one.
    static bool replaceFirst(QString& format, const QString& from, const QString& to);
    // "%1m" becomes "%m"; "%1d" becomes "%d" (or else "%e" does); "%y"
    // becomes "%Y": each its first occurrence.
    static QString normalizedFormat(const QString& format);
    // A short date format as the date fields write it, so that its parts
    // stand at the fixed places: day, month and year as numbers in the
    // format's order, joined by the mark between the first two ("/" where
    // only blanks are). "%1d %b %Y" gives "%d/%m/%Y". A format without the
    // three parts is answered as it is.
    static QString numericFormat(const QString& format);
    // "DMY", "MDY" ... by the places of the directives in a normalised
    // format; a format without day, month or year gives the system's
    // date-time ordering ("NSDateTimeOrdering") as it is.
    static QString orderingForFormat(const QString& normalizedFormat);
    // The stored order.
    static QString dateOrdering();
    // The segment a selection starting at 0, 3 or 6 lies in (stored into
    // *proposedRange's location when it answers one), else NoSegment.
    static SegmentKind selectionStateForRange(const platform::TextRange& range, platform::TextRange* proposedRange);

    // A digit typed into a segment becomes the segment's new value: the two
    // last digits typed in a day or month while they stay in range (days
    // 01-31, months 01-12; a digit that cannot follow starts again as 0
    // and itself), the two last digits of a year pivoting at 49 (2000-2049,
    // 1950-1999). The segment stays selected; anything but a digit is
    // refused. A caret or the whole text at 0, 3 or 6 acts on the segment
    // there. Other edits, and texts of 9 characters or fewer, are accepted.
    bool isPartialStringValid(QString* partial, platform::TextRange* proposedSelection, const QString& original,
                              const platform::TextRange& originalSelection, QString* error) const override;
};
