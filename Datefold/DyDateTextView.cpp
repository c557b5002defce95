/*
 * Makes the selection, and not the caret, the unit of movement in a date: mouse, arrows and Tab
 * all end on a whole part or on the whole text. The up and down arrows change the field's date
 * value, using the order stored by DyDateFormatter to tell which unit the selected part is.
 * Selections are announced to the field's delegate before they take effect.
 */
#include "Datefold/DyDateTextView.h"

#include "Datefold/DyDateFormatter.h"
#include "Datefold/DyFieldDelegate.h"
#include "platform/core/CalendarDate.h"
#include "platform/ui/TextField.h"

using platform::TextRange;

void DyDateTextView::willChangeSelection(const TextRange& range)
{
    if (DyFieldDelegate* delegate = DyFieldDelegate::of(this->delegate()))
        delegate->willChangedDateSelectionRange(range, this->delegate());
}

void DyDateTextView::setSelectedRange(const TextRange& range)
{
    // Told first, so during the message the editor still has its old selection.
    willChangeSelection(range);
    FieldEditor::setSelectedRange(range);
}

TextRange DyDateTextView::selectionRangeForProposedRange(const TextRange& proposed, SelectionGranularity granularity)
{
    TextRange range = FieldEditor::selectionRangeForProposedRange(proposed, granularity);
    const qsizetype n = string().size();
    // More than 7 characters leaves at least two for the third part, so n - 6 is never too small.
    // In "31/12/2024" a click at 4 gives {3, 2} and a drag over {2, 5} gives {0, 10}. The limit of
    // 4 is the length of a four-digit year, which must not count as the whole text.
    if (n > 7) {
        if (range.length > 4)
            range = TextRange{0, n};
        else if (range.location <= 2)
            range = TextRange{0, 2};
        else if (range.location <= 5)
            range = TextRange{3, 2};
        else
            range = TextRange{6, n - 6};
    }
    // The delegate hears the range as proposed here, and hears it again if it is then applied
    // through setSelectedRange.
    willChangeSelection(range);
    return range;
}

void DyDateTextView::moveLeft(platform::Object* sender)
{
    const qsizetype n = string().size();
    const TextRange s = selectedRange();
    // From the whole text or the middle part it goes to the first, from the third to the middle;
    // on the first part nothing happens, so the arrow does not leave the field.
    if (n <= 7)
        FieldEditor::moveLeft(sender);
    else if (s.length > 4 || (s.location >= 3 && s.location <= 5))
        setSelectedRange(TextRange{0, 2});
    else if (s.location >= 6)
        setSelectedRange(TextRange{3, 2});
}

void DyDateTextView::moveRight(platform::Object* sender)
{
    const qsizetype n = string().size();
    const TextRange s = selectedRange();
    // The mirror of moveLeft: from the whole text it goes to the third part, and on the third part
    // it stays.
    if (n <= 7)
        FieldEditor::moveRight(sender);
    else if (s.length > 4 || (s.location >= 3 && s.location <= 5))
        setSelectedRange(TextRange{6, n - 6});
    else if (s.location <= 2)
        setSelectedRange(TextRange{3, 2});
}

void DyDateTextView::insertTab(platform::Object* sender)
{
    const qsizetype n = string().size();
    const TextRange s = selectedRange();
    // From the third part or the whole text, Tab is left to the base editor; otherwise it moves
    // one part on.
    if (n <= 7 || s.length > 4 || s.location >= 6)
        FieldEditor::insertTab(sender);
    else if (s.location <= 2)
        setSelectedRange(TextRange{3, 2});
    else
        setSelectedRange(TextRange{6, n - 6});
}

// The delegate is told even when skipDate changed nothing, and its answer is not used.
void DyDateTextView::moveUp(platform::Object*)
{
    platform::TextField* field = delegate();
    skipDate(1);
    if (DyFieldDelegate* fieldDelegate = DyFieldDelegate::of(field))
        fieldDelegate->moveUp(field);
}

void DyDateTextView::moveDown(platform::Object*)
{
    platform::TextField* field = delegate();
    skipDate(-1);
    if (DyFieldDelegate* fieldDelegate = DyFieldDelegate::of(field))
        fieldDelegate->moveDown(field);
}

void DyDateTextView::skipDate(int amount)
{
    platform::TextField* field = delegate();
    if (!field)
        return;
    const TextRange s = selectedRange();
    const QString ordering = DyDateFormatter::dateOrdering();
    // Steps the field's value, not the text in the editor.
    const platform::CalendarDate date = field->objectValue().value<platform::CalendarDate>();
    if (!date.isValid() || (s.location != 0 && s.location != 3 && s.location != 6) || string().size() <= 7
        || !ordering.contains(QLatin1Char('D')) || !ordering.contains(QLatin1Char('M')) || !ordering.contains(QLatin1Char('Y')))
        return;
    // The checks above make the index 0, 1 or 2 valid: with "DMY", a selection at 3 steps the
    // month.
    const QChar unit = ordering.at(s.location / 3);
    platform::CalendarDate stepped;
    if (unit == QLatin1Char('D'))
        stepped = date.dateByAddingYears(0, 0, amount, 0, 0, 0);
    else if (unit == QLatin1Char('M'))
        stepped = date.dateByAddingYears(0, amount, 0, 0, 0, 0);
    else if (unit == QLatin1Char('Y'))
        stepped = date.dateByAddingYears(amount, 0, 0, 0, 0, 0);
    if (stepped.isValid())
        field->setObjectValue(QVariant::fromValue(stepped));
}
