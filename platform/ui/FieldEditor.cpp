/*
 * Edits a text field's line edit in answer to key commands, typed text and mouse selection.
 * beginEditing attaches the editor to one field at a time and connects the line edit's signals;
 * endEditing undoes both. Caret commands end in setSelection, while commands that change text go
 * through replaceCharactersInRange. Those changes, and edits the line edit makes by itself, meet
 * in judgeAndApply, where the field's formatter can refuse or replace the result before applyText
 * shows it. m_text and m_selection hold the last known state, which serves as the original when
 * the line edit has already changed.
 */
#include "platform/ui/FieldEditor.h"

#include "platform/core/Formatter.h"
#include "platform/ui/ControlDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

} // namespace

FieldEditor::FieldEditor()
{
    using Method = void (FieldEditor::*)(Object*);
    // Calls through a member pointer still dispatch virtually, so a subclass that overrides
    // moveLeft, say, is reached by both names bound to it.
    auto bind = [this](const char* name, Method method) {
        registerAction(QString::fromLatin1(name), [this, method](Object* sender) { (this->*method)(sender); });
    };
    bind("moveLeft:", &FieldEditor::moveLeft);
    bind("moveBackward:", &FieldEditor::moveLeft);
    bind("moveRight:", &FieldEditor::moveRight);
    bind("moveForward:", &FieldEditor::moveRight);
    bind("moveUp:", &FieldEditor::moveUp);
    bind("moveDown:", &FieldEditor::moveDown);
    bind("insertTab:", &FieldEditor::insertTab);
    bind("insertBacktab:", &FieldEditor::insertBacktab);
    bind("insertNewline:", &FieldEditor::insertNewline);
    bind("deleteBackward:", &FieldEditor::deleteBackward);
    bind("deleteForward:", &FieldEditor::deleteForward);
    // The text is a single line, so line, paragraph and document have the same beginning and end.
    for (const char* name : {"moveToBeginningOfLine:", "moveToBeginningOfParagraph:", "moveToBeginningOfDocument:",
                             "scrollToBeginningOfDocument:"})
        bind(name, &FieldEditor::moveToBeginningOfLine);
    for (const char* name : {"moveToEndOfLine:", "moveToEndOfParagraph:", "moveToEndOfDocument:", "scrollToEndOfDocument:"})
        bind(name, &FieldEditor::moveToEndOfLine);
    bind("moveLeftAndModifySelection:", &FieldEditor::moveLeftAndModifySelection);
    bind("moveRightAndModifySelection:", &FieldEditor::moveRightAndModifySelection);
    bind("selectAll:", &FieldEditor::selectAll);
    bind("copy:", &FieldEditor::copy);
    bind("cut:", &FieldEditor::cut);
    bind("paste:", &FieldEditor::paste);
}

FieldEditor::~FieldEditor()
{
    // The signal connections have the line edit as their context and capture this, so they would
    // outlive the editor if they were not cut here.
    endEditing();
}

QLineEdit* FieldEditor::lineEdit() const
{
    return m_field ? m_field->lineEdit() : nullptr;
}

// ---- Editing a field.

void FieldEditor::beginEditing(TextField* field)
{
    // Beginning again on the current field changes nothing, so its selection is kept.
    if (field == m_field || !field || !field->lineEdit())
        return;
    // Releases the previous field and its connections before m_field is replaced; afterwards there
    // would be no way back to that field.
    endEditing();
    m_field = field;
    field->setCurrentEditor(this);
    setNextResponder(field);
    QLineEdit* edit = field->lineEdit();
    m_connections.push_back(QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { lineEditWasEdited(); }));
    m_connections.push_back(QObject::connect(edit, &QLineEdit::selectionChanged, edit, [this] { lineEditSelectionChanged(); }));
    m_connections.push_back(
        QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, [this] { lineEditSelectionChanged(); }));
    // Must precede setSelection: lineEditSelectionChanged ignores signals while the shown text
    // differs from m_text.
    m_text = string();
    setSelection(TextRange{0, m_text.size()});
}

// Does no harm when no field is edited. m_field is cleared before the field is told, so a nested
// call made from there finds no field to release twice.
void FieldEditor::endEditing()
{
    disconnectLineEdit();
    TextField* field = m_field;
    m_field = nullptr;
    m_anchor = -1;
    setNextResponder(nullptr);
    if (field)
        field->setCurrentEditor(nullptr);
}

void FieldEditor::disconnectLineEdit()
{
    for (const auto& connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
}

// While the field replaced the text, lineEditSelectionChanged saw a text other than m_text and
// left m_selection alone. The old selection can thus be put back here, cut to the new length by
// setSelection.
void FieldEditor::textWasSet()
{
    m_text = string();
    setSelection(m_selection);
}

// ---- Text and selection.

QString FieldEditor::string() const
{
    QLineEdit* edit = lineEdit();
    return edit ? edit->text() : QString();
}

TextRange FieldEditor::selectedRange() const
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return TextRange();
    // QLineEdit reports a selectionStart of -1 when nothing is selected, so a caret has to be read
    // from the cursor position instead.
    if (edit->hasSelectedText())
        return TextRange{edit->selectionStart(), edit->selectedText().size()};
    return TextRange{edit->cursorPosition(), 0};
}

void FieldEditor::setSelectedRange(const TextRange& range)
{
    setSelection(range);
}

// Clamps the location first and then the length to what remains. In a text of 5 characters {3, 9}
// becomes {3, 2}, and {7, 1} becomes a caret at 5.
void FieldEditor::setSelection(const TextRange& range)
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    const qsizetype n = edit->text().size();
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, n);
    const qsizetype length = std::clamp<qsizetype>(range.length, 0, n - location);
    m_selection = TextRange{location, length};
    if (length > 0) {
        edit->setSelection(int(location), int(length));
    } else {
        edit->deselect();
        edit->setCursorPosition(int(location));
    }
}

// Widens a proposal to whole units. In "ab, cd" by words, a caret at 1 gives {0, 2}, a caret at 3
// (between the comma and the space) gives {3, 1}, and a drag over {1, 4} gives {0, 6}. Paragraph
// takes the whole text whatever was proposed.
TextRange FieldEditor::selectionRangeForProposedRange(const TextRange& proposed, SelectionGranularity granularity)
{
    const QString text = string();
    const qsizetype n = text.size();
    qsizetype start = std::clamp<qsizetype>(proposed.location, 0, n);
    qsizetype end = std::clamp<qsizetype>(proposed.end(), start, n);
    switch (granularity) {
    case SelectionGranularity::Character:
        return TextRange{start, end - start};
    case SelectionGranularity::Paragraph:
        return TextRange{0, n};
    case SelectionGranularity::Word:
        break;
    }
    // A caret between two other characters takes the one after it.
    if (start == end && !(start < n && isWordCharacter(text[start])) && !(start > 0 && isWordCharacter(text[start - 1])))
        return TextRange{start, start < n ? 1 : 0};
    // Each end grows outwards on its own while the character beyond it belongs to a word, so a
    // caret at the edge of a word takes that word.
    while (start > 0 && isWordCharacter(text[start - 1]))
        --start;
    while (end < n && isWordCharacter(text[end]))
        ++end;
    return TextRange{start, end - start};
}

qsizetype FieldEditor::characterIndexForPoint(const Point& pointInWindow) const
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return 0;
    // The widget covers the field's bounds, whose y runs down as the widget's does.
    const Point local = m_field->convertPointFromView(pointInWindow, nullptr);
    // floor keeps points just outside on their own side: -0.5 becomes -1, where a plain cast would
    // give 0.
    return edit->cursorPositionAt(QPoint(int(std::floor(local.x)), int(std::floor(local.y))));
}

// ---- Edits.

bool FieldEditor::replaceCharactersInRange(const TextRange& range, const QString& text)
{
    if (!m_field)
        return false;
    const QString original = string();
    const TextRange originalSelection = selectedRange();
    // With "abcdef", replacing {2, 10} by "X" is cut to {2, 4}, which proposes "abX" with the
    // caret at 3.
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, original.size());
    const qsizetype length = std::clamp<qsizetype>(range.length, 0, original.size() - location);
    QString proposed = original;
    proposed.replace(location, length, text);
    return judgeAndApply(proposed, TextRange{location + text.size(), 0}, original, originalSelection);
}

// Callers make sure that m_field is set. Without a formatter the proposal is shown as it is. The
// result compares texts, so a refusal that corrects just the selection still answers true.
bool FieldEditor::judgeAndApply(const QString& proposed, const TextRange& proposedSelection, const QString& original,
                                const TextRange& originalSelection)
{
    QString shown = proposed;
    TextRange selection = proposedSelection;
    bool refused = false;
    QString error;
    if (const auto& formatter = m_field->formatter()) {
        QString partial = proposed;
        TextRange partialSelection = proposedSelection;
        // The formatter works on copies, so the proposal stays at hand to tell whether it changed
        // anything. When it accepts, its selection is used but its text is not.
        refused = !formatter->isPartialStringValid(&partial, &partialSelection, original, originalSelection, &error);
        selection = partialSelection;
        if (refused) {
            // Left as proposed: the edit is undone.
            const bool undone = partial == proposed && partialSelection == proposedSelection;
            shown = undone ? original : partial;
            selection = undone ? originalSelection : partialSelection;
        }
    }
    TextField* field = m_field;
    applyText(shown, selection);
    if (refused)
        if (auto* delegate = dynamic_cast<ControlDelegate*>(field->delegate()))
            delegate->controlDidFailToValidatePartialString(field, proposed, error);
    return shown == proposed;
}

// setText does not emit textEdited, so showing a result is not judged as another edit. An
// unchanged text is not set again, since setText would clear the line edit's undo history.
void FieldEditor::applyText(const QString& text, const TextRange& selection)
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    m_text = text;
    if (edit->text() != text)
        edit->setText(text);
    setSelection(selection);
}

// The line edit already shows the new text here, so the original has to come from m_text and
// m_selection, which still describe the state before the edit.
void FieldEditor::lineEditWasEdited()
{
    if (m_field)
        judgeAndApply(string(), selectedRange(), m_text, m_selection);
}

void FieldEditor::lineEditSelectionChanged()
{
    // A text that differs from m_text is an edit not yet judged; taking its selection now would
    // lose the one to restore if the formatter refuses.
    if (lineEdit() && string() == m_text)
        m_selection = selectedRange();
}

// ---- Events.

void FieldEditor::keyDown(const Event& event)
{
    // The editing commands of the menus' key equivalents.
    if (event.modifierFlags() & CommandKeyMask) {
        static const QHash<QString, QString> equivalents = {{QStringLiteral("a"), QStringLiteral("selectAll:")},
                                                            {QStringLiteral("c"), QStringLiteral("copy:")},
                                                            {QStringLiteral("x"), QStringLiteral("cut:")},
                                                            {QStringLiteral("v"), QStringLiteral("paste:")}};
        // Lower-casing lets the commands work with Shift or Caps Lock too. Command keys not in the
        // table go on to the key bindings below.
        const auto found = equivalents.constFind(event.charactersIgnoringModifiers().toLower());
        if (found != equivalents.constEnd()) {
            doCommandBySelector(*found);
            return;
        }
    }
    interpretKeyEvents({event});
}

void FieldEditor::insertText(const QString& text)
{
    replaceCharactersInRange(selectedRange(), text);
}

// Tracks the mouse in a loop of its own until the button is released, the events run out or the
// editing ends. The selection spans from the position first pressed to the current one, whichever
// comes first in the text.
void FieldEditor::mouseDown(const Event& event)
{
    if (!m_field || !m_field->window())
        return;
    // Events handled inside the loop could drop the field, so a reference is held until tracking
    // is over.
    const auto keepField = m_field->weak_from_this().lock();
    Window* window = m_field->window();
    const qsizetype anchor = characterIndexForPoint(event.locationInWindow());
    const SelectionGranularity byClicks = event.clickCount() >= 3   ? SelectionGranularity::Paragraph
                                          : event.clickCount() == 2 ? SelectionGranularity::Word
                                                                    : SelectionGranularity::Character;
    // The enumerators rise from Character to Paragraph, so max takes the coarser: a double click
    // selects words even when the editor is set to characters.
    const SelectionGranularity granularity = std::max(m_granularity, byClicks);
    // A new mouse selection has no end fixed by the keyboard; the next Shift-arrow chooses one
    // afresh.
    m_anchor = -1;
    qsizetype last = -1;
    auto propose = [&](qsizetype index) {
        // Drags within the same character position need no new selection.
        if (index == last)
            return;
        last = index;
        const TextRange proposed{std::min(anchor, index), std::abs(index - anchor)};
        setSelection(selectionRangeForProposedRange(proposed, granularity));
    };
    propose(anchor);
    for (;;) {
        const auto next = window->nextEventMatchingMask(LeftMouseDraggedMask | LeftMouseUpMask);
        if (!next || !m_field || next->type() == EventType::LeftMouseUp)
            break;
        propose(characterIndexForPoint(next->locationInWindow()));
    }
}

// ---- Actions.

void FieldEditor::moveLeft(Object*)
{
    const TextRange s = selectedRange();
    setSelection(TextRange{s.length > 0 ? s.location : std::max<qsizetype>(s.location - 1, 0), 0});
}

void FieldEditor::moveRight(Object*)
{
    const TextRange s = selectedRange();
    setSelection(TextRange{s.length > 0 ? s.end() : std::min(s.location + 1, string().size()), 0});
}

void FieldEditor::moveUp(Object*)
{
    setSelection(TextRange{0, 0});
}

void FieldEditor::moveDown(Object*)
{
    setSelection(TextRange{string().size(), 0});
}

void FieldEditor::moveToBeginningOfLine(Object*)
{
    setSelection(TextRange{0, 0});
}

void FieldEditor::moveToEndOfLine(Object*)
{
    setSelection(TextRange{string().size(), 0});
}

void FieldEditor::moveLeftAndModifySelection(Object*)
{
    const TextRange s = selectedRange();
    // The anchor stays where a selection extended by these keys began.
    const bool extending = m_anchor >= 0 && (m_anchor == s.location || m_anchor == s.end());
    const qsizetype anchor = extending ? m_anchor : s.end();
    // The head is the end opposite the anchor. From {3, 1} with anchor 3, one step gives a caret
    // at 3, the next {2, 1} and the next {1, 2}, so the selection shrinks before it grows the
    // other way.
    const qsizetype head = std::max<qsizetype>((anchor == s.location ? s.end() : s.location) - 1, 0);
    setSelection(TextRange{std::min(anchor, head), std::abs(anchor - head)});
    m_anchor = anchor;
}

void FieldEditor::moveRightAndModifySelection(Object*)
{
    const TextRange s = selectedRange();
    const bool extending = m_anchor >= 0 && (m_anchor == s.location || m_anchor == s.end());
    // Mirrors the leftward move: a fresh extension fixes the start, so {2, 3} grows to {2, 4}.
    const qsizetype anchor = extending ? m_anchor : s.location;
    const qsizetype head = std::min((anchor == s.end() ? s.location : s.end()) + 1, string().size());
    setSelection(TextRange{std::min(anchor, head), std::abs(anchor - head)});
    m_anchor = anchor;
}

void FieldEditor::insertTab(Object*)
{
    leaveField(true);
}

void FieldEditor::insertBacktab(Object*)
{
    leaveField(false);
}

void FieldEditor::leaveField(bool forward)
{
    // Remembered because changing the key view can end this editing or hand the editor to another
    // field.
    TextField* field = m_field;
    if (!field || !field->window())
        return;
    if (forward)
        field->window()->selectKeyViewFollowingView(field);
    else
        field->window()->selectKeyViewPrecedingView(field);
    // Nowhere else to go: the field keeps the focus with its text selected.
    if (m_field == field)
        setSelection(TextRange{0, string().size()});
}

void FieldEditor::insertNewline(Object*)
{
    TextField* field = m_field;
    if (!field)
        return;
    // Keeps the field alive while its action runs, since the action's receiver may remove it.
    const auto keep = field->weak_from_this().lock();
    // A field that declines to end its editing sends no action and stays as it is.
    if (!field->endEditing())
        return;
    field->sendAction();
    // The action may have moved the focus, in which case editing must not start again here.
    if (field->window() && field->window()->firstResponder() == field)
        field->startEditing();
}

// A selection is removed whole; a caret takes the character before it, and at the start nothing
// happens.
void FieldEditor::deleteBackward(Object*)
{
    const TextRange s = selectedRange();
    if (s.length > 0)
        replaceCharactersInRange(s, QString());
    else if (s.location > 0)
        replaceCharactersInRange(TextRange{s.location - 1, 1}, QString());
}

void FieldEditor::deleteForward(Object*)
{
    const TextRange s = selectedRange();
    if (s.length > 0)
        replaceCharactersInRange(s, QString());
    else if (s.location < string().size())
        replaceCharactersInRange(TextRange{s.location, 1}, QString());
}

void FieldEditor::selectAll(Object*)
{
    // Uses the virtual setSelectedRange, unlike the caret moves, so an override takes part.
    setSelectedRange(TextRange{0, string().size()});
}

void FieldEditor::copy(Object*)
{
    // A password never leaves its field, not even for the clipboard.
    if (m_field && m_field->isSecure())
        return;
    const TextRange s = selectedRange();
    // An empty selection leaves the clipboard's content alone.
    if (s.length > 0)
        QGuiApplication::clipboard()->setText(string().mid(s.location, s.length));
}

void FieldEditor::cut(Object* sender)
{
    // copy returns silently for a secure field, so without this check the text would be deleted
    // with no copy of it.
    if (m_field && m_field->isSecure())
        return;
    copy(sender);
    const TextRange s = selectedRange();
    if (s.length > 0)
        replaceCharactersInRange(s, QString());
}

void FieldEditor::paste(Object*)
{
    const QString text = QGuiApplication::clipboard()->text();
    // Without this check an empty clipboard would delete the selected text.
    if (!text.isEmpty())
        insertText(text);
}

} // namespace platform
