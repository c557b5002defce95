/*
 * Puts a one-line QLineEdit behind the view interface and lends it to a field editor while it is
 * being edited. An event filter takes keys and clicks off the line edit and routes them to the
 * window; they come back through keyDown and mouseDown, which start the editor when needed and
 * hand the event on. The shared state is m_editor, set through setCurrentEditor, and
 * m_objectValue, which holds the typed value between edits when there is a formatter. The widget
 * can be gone before the field, so accessors test lineEdit() first.
 */
#include "platform/ui/TextField.h"

#include "platform/core/Formatter.h"
#include "platform/ui/CellPainting.h"
#include "platform/ui/ControlDelegate.h"
#include "platform/ui/FieldEditor.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QMouseEvent>

namespace platform {

// Sends the line edit's keys and clicks to its window's host, so they reach
// the views through the window's event queue like any other input; typed
// text from an input method goes to the field's editor.
class TextField::InputRouter : public QObject {
public:
    InputRouter(TextField* field, QLineEdit* edit) : QObject(edit), m_field(field) { edit->installEventFilter(this); }
    void forget() { m_field = nullptr; }

protected:
    // Answering true keeps the event from the line edit; false lets Qt deliver it as usual, which
    // happens after forget() or while the field is in no window.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_field || !m_field->window())
            return false;
        if (event->type() == QEvent::InputMethod) {
            // Only committed text is passed on. An event with an empty commit is consumed without
            // starting an edit.
            const QString text = static_cast<QInputMethodEvent*>(event)->commitString();
            if (FieldEditor* editor = text.isEmpty() ? nullptr : m_field->startEditing())
                editor->insertText(text);
            return true;
        }
        return m_field->routeInputToWindow(watched, event);
    }

private:
    TextField* m_field;
};

TextField::TextField(const Rect& frame) : HostedView(new QLineEdit, frame)
{
    // The line edit is also the context object, so the connection goes when the widget does.
    QObject::connect(lineEdit(), &QLineEdit::returnPressed, lineEdit(),
                     [this] { runFromWidget(QStringLiteral("text field action"), [this] { sendAction(); }); });
    m_inputRouter = new InputRouter(this, lineEdit());
}

TextField::~TextField()
{
    // The router and the painter belong to the line edit and point back to this field. While the
    // widget lives they must drop that pointer; once it is gone they are gone too and must not be
    // touched.
    if (lineEdit()) {
        m_inputRouter->forget();
        if (m_cellPainter)
            m_cellPainter->forget();
    }
    if (m_editor)
        m_editor->endEditing();
}

// Any echo mode but Normal counts as secure, not just the Password mode that setSecure uses.
bool TextField::isSecure() const { return lineEdit() && lineEdit()->echoMode() != QLineEdit::Normal; }

void TextField::setSecure(bool flag)
{
    if (lineEdit())
        lineEdit()->setEchoMode(flag ? QLineEdit::Password : QLineEdit::Normal);
}

QLineEdit* TextField::lineEdit() const
{
    return static_cast<QLineEdit*>(widget());
}

const std::shared_ptr<Cell>& TextField::cell() const
{
    // A lasting empty pointer, so that a reference can be returned when no cell is set.
    static const std::shared_ptr<Cell> none;
    return m_cellPainter ? m_cellPainter->cell() : none;
}

void TextField::setCell(const std::shared_ptr<Cell>& cell)
{
    if (!lineEdit())
        return;
    delete m_cellPainter;
    m_cellPainter = cell ? new CellPaintingDelegate(lineEdit(), this, cell) : nullptr;
    lineEdit()->update();
}

QString TextField::stringValue() const
{
    return lineEdit() ? lineEdit()->text() : QString();
}

// With a formatter the text is read into the value at once; text that does not read leaves an
// invalid value. A running editor is told last, when text and value are both in place.
void TextField::setStringValue(const QString& text)
{
    if (!lineEdit())
        return;
    lineEdit()->setText(text);
    if (m_formatter)
        m_objectValue = valueOfText();
    if (m_editor)
        m_editor->textWasSet();
}

bool TextField::isEditable() const
{
    return lineEdit() && !lineEdit()->isReadOnly();
}

void TextField::setEditable(bool editable)
{
    if (lineEdit())
        lineEdit()->setReadOnly(!editable);
}

bool TextField::isBordered() const { return lineEdit() && lineEdit()->hasFrame(); }

void TextField::setBordered(bool flag)
{
    if (lineEdit())
        lineEdit()->setFrame(flag);
}

void TextField::setDrawsBackground(bool flag)
{
    if (QLineEdit* edit = lineEdit()) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, flag ? QApplication::palette().color(QPalette::Base) : QColor(Qt::transparent));
        edit->setPalette(palette);
    }
}

// Only a horizontal flag is given; QLineEdit then centres the text vertically.
void TextField::setAlignment(TextAlignment alignment)
{
    if (QLineEdit* edit = lineEdit())
        edit->setAlignment(alignment == TextAlignment::Center  ? Qt::AlignHCenter
                           : alignment == TextAlignment::Right ? Qt::AlignRight
                                                               : Qt::AlignLeft);
}

std::shared_ptr<TextField> TextField::labelWithString(const QString& text, const Rect& frame)
{
    auto label = std::make_shared<TextField>(frame);
    label->setStringValue(text);
    label->setEditable(false);
    label->setBordered(false);
    label->setDrawsBackground(false);
    return label;
}

void TextField::setPlaceholderString(const QString& text)
{
    if (lineEdit())
        lineEdit()->setPlaceholderText(text);
}

void TextField::setFont(const Font& font)
{
    if (lineEdit())
        lineEdit()->setFont(QtFont::toQFont(font));
}

// ---- Value.

void TextField::setFormatter(const std::shared_ptr<Formatter>& formatter)
{
    m_formatter = formatter;
    // The text already shown is read anew but not rewritten. Taking the formatter away drops the
    // typed value.
    m_objectValue = formatter ? valueOfText() : QVariant();
}

QVariant TextField::valueOfText() const
{
    QVariant value;
    if (!m_formatter || !m_formatter->getObjectValue(&value, stringValue(), nullptr))
        return QVariant();
    return value;
}

// With a frame 1 pixel wide and no margins this gives 2 * (1 + 2) = 6.
double TextField::textInset() const
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return 0;
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    const QMargins text = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    // QLineEdit keeps 2 pixels on either side of its text within the frame.
    constexpr int kLineEditMargin = 2;
    return 2 * (frame + kLineEditMargin) + text.left() + text.right() + contents.left() + contents.right();
}

double TextField::drawnWidthOfString(const QString& text) const
{
    QLineEdit* edit = lineEdit();
    return edit ? QFontMetricsF(edit->font(), edit).horizontalAdvance(text) : 0;
}

QVariant TextField::objectValue() const
{
    if (!m_formatter)
        return stringValue();
    // During an edit the text may have changed since m_objectValue was stored, so it is read
    // afresh.
    return m_editor ? valueOfText() : m_objectValue;
}

void TextField::setObjectValue(const QVariant& value)
{
    if (!lineEdit())
        return;
    lineEdit()->setText(m_formatter ? m_formatter->stringForObjectValue(value) : value.toString());
    // The value is kept as given, not read back from the text: with a formatter that writes two
    // decimals, 1.234 shows as 1.23 but stays 1.234 until the text is read again.
    m_objectValue = m_formatter ? value : QVariant();
    if (m_editor)
        m_editor->textWasSet();
}

// ---- Editing.

bool TextField::acceptsFirstResponder() const
{
    return isEditable() && isEnabled();
}

bool TextField::becomeFirstResponder()
{
    Window* w = window();
    FieldEditor* editor = w ? w->fieldEditor(true, this) : nullptr;
    if (!editor || !acceptsFirstResponder())
        return false;
    // The editor is attached before the widget gets the Qt focus, so the field is already being
    // edited when focus arrives.
    editor->beginEditing(this);
    if (lineEdit())
        lineEdit()->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (m_editor && !endEditing())
        return false;
    // The focus goes to the host only if the line edit still has it; focus that has moved to
    // another widget is left there.
    if (lineEdit() && lineEdit()->hasFocus() && window())
        window()->host()->setFocus(Qt::OtherFocusReason);
    return true;
}

// The result is m_editor, which beginEditing is expected to set through setCurrentEditor, not the
// editor the window handed out.
FieldEditor* TextField::startEditing()
{
    if (!m_editor && window() && window()->firstResponder() == this)
        if (FieldEditor* editor = window()->fieldEditor(true, this))
            editor->beginEditing(this);
    return m_editor;
}

// The checks that can refuse come first, so a refusal leaves the text and the editor as they were.
// Without a delegate nothing refuses: text that does not read is kept and the value becomes
// invalid. With a formatter that writes two decimals, "3.5" is rewritten as "3.50", and that is
// what is read back.
bool TextField::endEditing()
{
    FieldEditor* editor = m_editor;
    if (!editor)
        return true;
    auto* delegate = dynamic_cast<ControlDelegate*>(m_delegate);
    if (delegate && !delegate->controlTextShouldEndEditing(this, editor))
        return false;
    const QString text = stringValue();
    if (m_formatter) {
        QVariant value;
        QString error;
        if (m_formatter->getObjectValue(&value, text, &error)) {
            if (delegate && !delegate->controlIsValidObject(this, value))
                return false;
            // Shown as the formatter writes it; text that reads as nothing stays as it is.
            if (value.isValid())
                lineEdit()->setText(m_formatter->stringForObjectValue(value));
        } else if (delegate && !delegate->controlDidFailToFormatString(this, text, error)) {
            return false;
        }
    }
    // The editor stopping reads the text into the value.
    if (m_editor)
        m_editor->endEditing();
    // Told last, when the value has been stored.
    if (delegate)
        delegate->controlTextDidEndEditing(this);
    return true;
}

void TextField::abortEditing()
{
    if (m_editor)
        m_editor->endEditing();
}

void TextField::setCurrentEditor(FieldEditor* editor)
{
    // Only the change from an editor to none stores the value; starting an edit leaves it alone.
    if (m_editor && !editor && m_formatter)
        m_objectValue = valueOfText();
    m_editor = editor;
}

void TextField::keyDown(const Event& event)
{
    if (FieldEditor* editor = startEditing())
        editor->keyDown(event);
    else
        HostedView::keyDown(event);
}

void TextField::mouseDown(const Event& event)
{
    if (FieldEditor* editor = startEditing())
        editor->mouseDown(event);
    else
        HostedView::mouseDown(event);
}

void TextField::viewWillMoveToWindow(Window* newWindow)
{
    // The editor comes from the old window, so the edit ends before the move, without asking the
    // delegate.
    if (newWindow != window())
        abortEditing();
    HostedView::viewWillMoveToWindow(newWindow);
}

} // namespace platform
