#pragma once

#include "platform/core/DateFormatter.h"

// The formatter of the time fields: two-digit hours, no seconds, and each
// digit or letter typed into the hour, the minutes or the AM/PM designator
// turned into a complete part. The text is "14:30" or "02:30 PM".
class DyTimeFormatter : public platform::DateFormatter {
public:
    // Formats and reads times with the normalised format.
    DyTimeFormatter(const QString& format, bool allowNaturalLanguage);

    QString className() const override { return QStringLiteral("DyTimeFormatter"); }

    // "%1I" becomes "%I"; without a 12-hour hour "%1H" becomes "%H"; ":%S"
    // goes: each its first occurrence.
    static QString normalizedFormat(const QString& format);

    // With the hour (0, 2) or the minutes (3, 2) selected, the two last digits
    // typed form the part while they stay in range (hours 00-23, minutes
    // 00-59; a digit that cannot follow starts again as 0 and itself); with
    // the designator selected (from 6), a letter chooses the AM/PM
    // designator ("NSAMPMDesignation") it starts, in either case. The part
    // stays selected; anything else typed there is refused.
    bool isPartialStringValid(QString* partial, platform::TextRange* proposedSelection, const QString& original,
                              const platform::TextRange& originalSelection, QString* error) const override;
};
