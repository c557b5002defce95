#pragma once

#include "platform/ui/FieldEditor.h"

// The one field editor of all time fields: a click selects the hour, the
// minutes or the AM/PM designator; the left and right arrows and Tab move
// between them; the up and down arrows go to the field's delegate, which
// steps the time; Backspace does nothing. The field's delegate hears every
// selection the editor makes (willChangedTimeSelectionRange:forObject:).
class DyTimeTextView : public platform::FieldEditor {
public:
    QString className() const override { return QStringLiteral("DyTimeTextView"); }

    void setSelectedRange(const platform::TextRange& range) override;
    // In a text with a ":", the part the selection starts in (the whole text
    // for a longer one).
    platform::TextRange selectionRangeForProposedRange(const platform::TextRange& proposed, SelectionGranularity granularity) override;
    void moveLeft(platform::Object* sender) override;
    void moveRight(platform::Object* sender) override;
    void insertTab(platform::Object* sender) override;
    void moveUp(platform::Object* sender) override;
    void moveDown(platform::Object* sender) override;
    void deleteBackward(platform::Object* sender) override;

private:
    void willChangeSelection(const platform::TextRange& range);
    // The separator before the part after the selection's: the blank from
    // the minutes on in a text with a designator, else the ":"; -1 when none.
    qsizetype separator() const;
};
