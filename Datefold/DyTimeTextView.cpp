/*
 * Makes the time field's selection jump between whole parts, which it locates by the ":" and the
 * blank in the text. Mouse selections are widened to a part in selectionRangeForProposedRange(),
 * while Tab and the arrow keys compute the neighbouring part and go through setSelectedRange().
 * Both paths tell the field's delegate the new range, so it can know which part an up or down
 * arrow is to step.
 */
#include "Datefold/DyTimeTextView.h"

#include "Datefold/DyFieldDelegate.h"
#include "platform/ui/TextField.h"

using platform::TextRange;

void DyTimeTextView::willChangeSelection(const TextRange& range)
{
    if (DyFieldDelegate* delegate = DyFieldDelegate::of(this->delegate()))
        delegate->willChangedTimeSelectionRange(range, this->delegate());
}

void DyTimeTextView::setSelectedRange(const TextRange& range)
{
    // The delegate is told first, so during its call selectedRange() still gives the old
    // selection.
    willChangeSelection(range);
    FieldEditor::setSelectedRange(range);
}

// In "02:30 PM" a click at 1 gives {0, 2}, at 4 gives {3, 2} and at 7 gives {6, 2}; a range from
// the start longer than two characters gives the whole text.
TextRange DyTimeTextView::selectionRangeForProposedRange(const TextRange& proposed, SelectionGranularity granularity)
{
    TextRange range = FieldEditor::selectionRangeForProposedRange(proposed, granularity);
    const QString text = string();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return range;
    const qsizetype n = text.size();
    if (range.location <= colon) {
        range = range.length <= colon ? TextRange{0, colon} : range.length > 2 ? TextRange{0, n} : TextRange{0, 2};
    } else if (n > 7 && range.location > 4) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            range = TextRange{blank + 1, 2};
    } else {
        range = TextRange{colon + 1, 2};
    }
    willChangeSelection(range);
    return range;
}

// In "02:30 PM" the result is 2 with the hour selected and 5 with the minutes or the designator
// selected.
qsizetype DyTimeTextView::separator() const
{
    const QString text = string();
    const bool designator = text.size() > 7 && selectedRange().location > 2;
    return text.indexOf(designator ? QLatin1Char(' ') : QLatin1Char(':'));
}

void DyTimeTextView::insertTab(platform::Object* sender)
{
    const qsizetype n = string().size();
    const qsizetype at = separator();
    const TextRange s = selectedRange();
    if (n == 0 || at < 0)
        return;
    // Tab leaves the field from the last part, whose separator lies before the selection, or when
    // the whole text is selected. In "14:30" it goes from the hour to {3, 2}, then out.
    if ((s.location == 0 && s.length == n) || at <= s.location)
        FieldEditor::insertTab(sender);
    else
        setSelectedRange(TextRange{at + 1, 2});
}

// On the last part the separator is the one just before it, so the same part is selected again.
void DyTimeTextView::moveRight(platform::Object*)
{
    const qsizetype at = separator();
    if (!string().isEmpty() && at >= 0)
        setSelectedRange(TextRange{at + 1, 2});
}

void DyTimeTextView::moveLeft(platform::Object*)
{
    const QString text = string();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return;
    if (text.size() > 7 && selectedRange().location > 4)
        setSelectedRange(TextRange{colon + 1, 2});
    else
        setSelectedRange(TextRange{0, colon});
}

void DyTimeTextView::moveUp(platform::Object* sender)
{
    // The base class moves the cursor only when there is no delegate or it declines by returning
    // false.
    DyFieldDelegate* delegate = DyFieldDelegate::of(this->delegate());
    if (!delegate || !delegate->moveUp(this->delegate()))
        FieldEditor::moveUp(sender);
}

void DyTimeTextView::moveDown(platform::Object* sender)
{
    DyFieldDelegate* delegate = DyFieldDelegate::of(this->delegate());
    if (!delegate || !delegate->moveDown(this->delegate()))
        FieldEditor::moveDown(sender);
}

void DyTimeTextView::deleteBackward(platform::Object*)
{
}
