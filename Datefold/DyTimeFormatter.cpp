/*
 * Keeps a typed time complete while it is edited. The constructor reduces the user's format to the
 * shape the editing code counts on, with fixed positions for hour, minutes and designator. On each
 * edit the base class checks first, then the selection before the edit tells which part was typed
 * into. That part is rebuilt from the old text and the new character, and the result goes back
 * through partial and proposedSelection with false returned.
 */
#include "Datefold/DyTimeFormatter.h"

#include "Datefold/DyDateFormatter.h"
#include "platform/core/UserDefaults.h"

using platform::TextRange;

namespace {

// Accepts ASCII digits only. Empty text gives false, which is why deleting the hour or the minutes
// ends in undo().
bool startsWithDigit(const QString& text)
{
    return !text.isEmpty() && text.front() >= QLatin1Char('0') && text.front() <= QLatin1Char('9');
}

// The edit is undone.
bool undo(QString* partial, TextRange* selection, const QString& original, const TextRange& originalSelection)
{
    *partial = original;
    *selection = originalSelection;
    return false;
}

} // namespace

DyTimeFormatter::DyTimeFormatter(const QString& format, bool allowNaturalLanguage)
    : DateFormatter(normalizedFormat(format), allowNaturalLanguage)
{
}

QString DyTimeFormatter::normalizedFormat(const QString& format)
{
    QString normalized = format;
    // Decided before the replacements, while either spelling of the 12-hour hour can still be
    // found. "%1I:%M:%S %p" becomes "%I:%M %p".
    const bool twelveHour = normalized.contains(QStringLiteral("%1I")) || normalized.contains(QStringLiteral("%I"));
    DyDateFormatter::replaceFirst(normalized, QStringLiteral("%1I"), QStringLiteral("%I"));
    if (!twelveHour)
        DyDateFormatter::replaceFirst(normalized, QStringLiteral("%1H"), QStringLiteral("%H"));
    DyDateFormatter::replaceFirst(normalized, QStringLiteral(":%S"), QString());
    return normalized;
}

bool DyTimeFormatter::isPartialStringValid(QString* partial, TextRange* proposedSelection, const QString& original,
                                           const TextRange& originalSelection, QString* error) const
{
    const bool inherited = DateFormatter::isPartialStringValid(partial, proposedSelection, original, originalSelection, error);
    const qsizetype colon = partial->indexOf(QLatin1Char(':'));

    // Typing 7 over the minutes of "14:35" gives "14:7" here; the old last digit 5 can be a tens
    // digit, so the result is "14:57". From "14:38" the 8 cannot, and the result is "14:07".
    // Whatever follows the typed digit, such as " PM", stays in typed and is carried along.
    if (originalSelection == TextRange{3, 2} && original.size() >= 5) {
        *proposedSelection = TextRange{3, 2};
        if (colon < 0)
            return inherited;
        const QString typed = partial->mid(colon + 1);
        if (!startsWithDigit(typed))
            return undo(partial, proposedSelection, original, originalSelection);
        const QChar p = original.at(4);
        *partial = original.left(2) + QLatin1Char(':') + (p.digitValue() <= 5 ? QString(p) : QStringLiteral("0")) + typed;
        return false;
    }

    // The old last digit moves to the tens if the hour stays within 23: over "12", typing 3 gives
    // "23" and typing 5 gives "05".
    if (originalSelection == TextRange{0, 2} && original.size() >= 2) {
        *proposedSelection = TextRange{0, 2};
        if (colon < 0)
            return inherited;
        const QString typed = partial->left(colon);
        if (!startsWithDigit(typed))
            return undo(partial, proposedSelection, original, originalSelection);
        const QChar p = original.at(1);
        const QString hour = (p.digitValue() <= 1 || (p.digitValue() == 2 && typed.toInt() <= 3) ? QString(p) : QStringLiteral("0")) + typed;
        // More than one typed character makes the hour longer than two; the text is then left as
        // the base class left it.
        if (hour.size() != 2)
            return inherited;
        *partial = hour + QLatin1Char(':') + partial->mid(colon + 1);
        return false;
    }

    if (originalSelection.location == 6) {
        const QVariantList designators = platform::UserDefaults::standard().arrayForKey(QStringLiteral("NSAMPMDesignation"));
        if (designators.size() != 2 || original.size() <= 6)
            return inherited;
        // Only the last character counts: "02:30 PM" with "a" typed over the designator arrives as
        // "02:30 a" and becomes "02:30 AM". With no match, as after a deletion, the original text
        // returns.
        const QString last = partial->right(1).toLower();
        QString chosen;
        for (const QVariant& designator : designators) {
            if (!last.isEmpty() && designator.toString().left(1).toLower() == last) {
                chosen = designator.toString();
                break;
            }
        }
        *proposedSelection = TextRange{6, original.size() - 6};
        *partial = chosen.isNull() ? original : original.left(6) + chosen;
        return false;
    }
    return inherited;
}
