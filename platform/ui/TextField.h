#pragma once

#include "platform/core/Font.h"
#include "platform/ui/HostedView.h"

#include <QVariant>
#include <memory>

class QLineEdit;

namespace platform {

class Cell;
class CellPaintingDelegate;
class FieldEditor;
class Formatter;

// A one-line text field (a QLineEdit). Return sends the action by name to
// the target, or along the responder chains when the target is nullptr.
//
// An editable field takes the focus as a first responder and is then
// edited by a field editor (FieldEditor) from its window: the line edit's
// keys and clicks go through the window's event queue to the editor. With a
// formatter, the field's value is typed (a date, say): the formatter writes
// it as text, judges each edit, and reads the text back when the editing
// ends. The delegate hears of that as a ControlDelegate.
class TextField : public HostedView {
public:
    explicit TextField(const Rect& frame = Rect());
    ~TextField() override;

    QString className() const override { return QStringLiteral("NSTextField"); }

    QString stringValue() const;
    void setStringValue(const QString& text);
    bool isEditable() const;
    void setEditable(bool editable);
    void setPlaceholderString(const QString& text);
    void setFont(const Font& font);
    void setAlignment(TextAlignment alignment);
    // A label: no frame and no background of its own (the view behind shows).
    bool isBordered() const;
    void setBordered(bool flag);
    void setDrawsBackground(bool flag);
    // A secure field shows a mark for each character instead of the text
    // and never hands its text to the clipboard (copy and cut do nothing).
    bool isSecure() const;
    void setSecure(bool flag);
    // A field that shows text only: not editable, without frame and background.
    static std::shared_ptr<TextField> labelWithString(const QString& text, const Rect& frame);

    QLineEdit* lineEdit() const;
    // The room inside the field beside its text, both sides together: its
    // frame, its margins and the editor's own inset.
    double textInset() const;
    // The width of the text as the field draws it on its screen.
    double drawnWidthOfString(const QString& text) const;

    // A cell shown in place of the text (an item, say): drawn with the
    // layer's drawing over the field's bounds instead of the line edit's
    // own painting. Nothing: the text shows again.
    const std::shared_ptr<Cell>& cell() const;
    void setCell(const std::shared_ptr<Cell>& cell);

    // ---- Value.
    const std::shared_ptr<Formatter>& formatter() const { return m_formatter; }
    void setFormatter(const std::shared_ptr<Formatter>& formatter);
    // With a formatter its value (while editing, of the text as it is; nothing
    // where the text does not read); without one, the text.
    QVariant objectValue() const;
    // Shows the value as the formatter writes it (its text form without one).
    virtual void setObjectValue(const QVariant& value);
    // Not owned; asked as a ControlDelegate when it is one.
    Object* delegate() const { return m_delegate; }
    void setDelegate(Object* delegate) { m_delegate = delegate; }

    // ---- Editing.
    bool acceptsFirstResponder() const override;
    // Starts the editing with the whole text selected.
    bool becomeFirstResponder() override;
    // Ends the editing as endEditing does; false keeps the focus.
    bool resignFirstResponder() override;
    // The editor while the field is edited, or nullptr.
    FieldEditor* currentEditor() const { return m_editor; }
    // The editor, starting the editing (whole text selected) when the field
    // is its window's first responder and has none; nullptr otherwise.
    FieldEditor* startEditing();
    // Ends the editing: the delegate may keep it going; the text is read into
    // the value and shown as the formatter writes it. Text that does not read
    // is offered to the delegate (controlDidFailToFormatString): accepted,
    // the field keeps the text and has no value; refused, the editing goes
    // on. Answers whether the editing ended.
    bool endEditing();
    // Ends the editing without asking: the text stays and is read into the value.
    void abortEditing();
    // Called by the editor as it starts and stops editing the field.
    void setCurrentEditor(FieldEditor* editor);

    void keyDown(const Event& event) override;
    void mouseDown(const Event& event) override;
    void viewWillMoveToWindow(Window* newWindow) override;

private:
    // The value the text reads as (nothing where it does not read).
    QVariant valueOfText() const;

    class InputRouter;
    InputRouter* m_inputRouter = nullptr;  // owned by the line edit
    std::shared_ptr<Formatter> m_formatter;
    QVariant m_objectValue;
    Object* m_delegate = nullptr;
    FieldEditor* m_editor = nullptr;
    CellPaintingDelegate* m_cellPainter = nullptr;  // owned by the line edit
};

} // namespace platform
