#pragma once

#include "platform/core/AttributedString.h"
#include "platform/ui/Responder.h"

#include <QMetaObject>

class QLineEdit;

namespace platform {

class TextField;

// The editor of a text field while the field is edited: the window's own,
// or one a window's delegate gives for a field (shared by fields of a kind).
// It edits the field's hosted line edit. Keys reach it from the window's
// event queue through the key-binding table as actions ("moveLeft:",
// "insertTab:", "deleteBackward:" ...) or as typed text; clicks and drags
// select, widened by selectionRangeForProposedRange; and every change of
// the text is an edit the field's formatter judges. The field is the
// editor's delegate and next responder while it is edited.
class FieldEditor : public Responder {
public:
    enum class SelectionGranularity { Character = 0, Word = 1, Paragraph = 2 };

    FieldEditor();
    ~FieldEditor() override;

    QString className() const override { return QStringLiteral("NSTextView"); }

    bool isFieldEditor() const { return m_isFieldEditor; }
    void setFieldEditor(bool flag) { m_isFieldEditor = flag; }
    // What a click selects: a character (a caret), a word, or everything.
    SelectionGranularity selectionGranularity() const { return m_granularity; }
    void setSelectionGranularity(SelectionGranularity granularity) { m_granularity = granularity; }

    // The field being edited, or nullptr.
    TextField* delegate() const { return m_field; }
    // Called by the field: edits it with its whole text selected; a field
    // edited before loses the editor. / Stops editing the field.
    void beginEditing(TextField* field);
    void endEditing();

    QString string() const;
    TextRange selectedRange() const;
    // Selects the range (kept inside the text); every selection the editor
    // makes on its own account goes through here.
    virtual void setSelectedRange(const TextRange& range);
    // The selection a click or drag that proposes range makes.
    virtual TextRange selectionRangeForProposedRange(const TextRange& proposed, SelectionGranularity granularity);
    // The position in the text nearest to a point of the field's window.
    qsizetype characterIndexForPoint(const Point& pointInWindow) const;

    // Replaces the range (kept inside the text) by text as the user's edit:
    // the field's formatter judges it. Answers whether the text became what was asked.
    bool replaceCharactersInRange(const TextRange& range, const QString& text);

    void keyDown(const Event& event) override;
    void mouseDown(const Event& event) override;
    void insertText(const QString& text) override;

    // ---- Actions, by the names of the key-binding table.
    // Left and right move the caret, or collapse a selection to its start or end.
    virtual void moveLeft(Object* sender);
    virtual void moveRight(Object* sender);
    // Up and down move to the start and the end of the line.
    virtual void moveUp(Object* sender);
    virtual void moveDown(Object* sender);
    // Tab and Shift-Tab end the editing and go to the next or previous key view.
    virtual void insertTab(Object* sender);
    virtual void insertBacktab(Object* sender);
    // Return ends the editing, sends the field's action and selects the text again.
    virtual void insertNewline(Object* sender);
    virtual void deleteBackward(Object* sender);
    virtual void deleteForward(Object* sender);
    void moveToBeginningOfLine(Object* sender);
    void moveToEndOfLine(Object* sender);
    void moveLeftAndModifySelection(Object* sender);
    void moveRightAndModifySelection(Object* sender);
    void selectAll(Object* sender);
    void copy(Object* sender);
    void cut(Object* sender);
    void paste(Object* sender);

    // Called by the field: its text was set from outside the editing.
    void textWasSet();

protected:
    // Selects without telling anyone (caret moves, edits).
    void setSelection(const TextRange& range);

private:
    QLineEdit* lineEdit() const;
    // Shows the text with the selection, as the editor's own change.
    void applyText(const QString& text, const TextRange& selection);
    // Judges an edit from original to proposed and shows the outcome.
    bool judgeAndApply(const QString& proposed, const TextRange& proposedSelection, const QString& original,
                       const TextRange& originalSelection);
    // The line edit changed its text by itself (a paste from its menu, a drop).
    void lineEditWasEdited();
    void lineEditSelectionChanged();
    void disconnectLineEdit();
    // Goes to the next (or previous) key view of the field's window.
    void leaveField(bool forward);

    TextField* m_field = nullptr;
    bool m_isFieldEditor = false;
    SelectionGranularity m_granularity = SelectionGranularity::Character;
    // The text and selection the editor last knew, the original of an edit
    // the line edit makes by itself.
    QString m_text;
    TextRange m_selection;
    // The fixed end of a selection extended with Shift and the arrows.
    qsizetype m_anchor = -1;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace platform
