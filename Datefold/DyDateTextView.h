#pragma once

#include "platform/ui/FieldEditor.h"

// The one field editor of all date fields: it edits the date part by part.
// A click selects a whole part; the left and right arrows and Tab move
// between the parts; the up and down arrows add or take one day, month or
// year. The parts stand at 0, 3 and 6 (see DyDateFormatter); texts of 7
// characters or fewer edit as plain text. The field's delegate hears every
// selection the editor makes (willChangedDateSelectionRange:forObject:).
class DyDateTextView : public platform::FieldEditor {
public:
    QString className() const override { return QStringLiteral("DyDateTextView"); }

    void setSelectedRange(const platform::TextRange& range) override;
    // The whole text for a selection longer than 4, else the part it starts in.
    platform::TextRange selectionRangeForProposedRange(const platform::TextRange& proposed, SelectionGranularity granularity) override;
    void moveLeft(platform::Object* sender) override;
    void moveRight(platform::Object* sender) override;
    void insertTab(platform::Object* sender) override;
    // Step the selected part by one, then tell the field's delegate.
    void moveUp(platform::Object* sender) override;
    void moveDown(platform::Object* sender) override;
    // Adds amount days, months or years, by the selected part, to the field's
    // date; nothing without a date or a part selected.
    void skipDate(int amount);

private:
    void willChangeSelection(const platform::TextRange& range);
};
