/*
 * Puts an attributed text into a QTextEdit and reads it back, keeping fonts, colours and
 * attachments in Qt char formats on the way. Keys and clicks caught by an event filter are sent to
 * the window and come back as commands and mouse methods. Edits by command pass through
 * replaceCharactersInRange, which asks the delegate, and then replaceRecorded, which registers the
 * undo step, changes the document, fits the height and tells the delegate. Changes the view makes
 * itself run with m_applying set, so that the textChanged handler acts only on those the edit
 * makes alone. The widget can be gone before the view, hence the many null checks.
 */
#include "platform/ui/TextView.h"

#include "platform/ui/Color.h"
#include "platform/ui/DrawnTextAttachmentCell.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/Window.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QScopedValueRollback>

namespace platform {

namespace {

// Where a char format keeps the font it was given, so that the text reads
// back with the very font it was set in.
constexpr int FontFamilyProperty = QTextFormat::UserProperty + 1;
// A format holds one value under each number, so the property numbers here must stay distinct.
constexpr int FontSizeProperty = QTextFormat::UserProperty + 2;
constexpr int FontTraitsProperty = QTextFormat::UserProperty + 3;
// The attachment of an attachment character, and the object type of one
// whose cell is drawn in its place.
constexpr int AttachmentProperty = QTextFormat::UserProperty + 4;
// This has to be the type the constructor registers the AttachmentObjects handler for;
// drawnCellFrames finds the drawn cells by it too.
constexpr int AttachmentObjectType = QTextFormat::UserObject + 1;

// Null when the format carries no attachment, as an empty QVariant converts to a default
// shared_ptr.
std::shared_ptr<TextAttachment> attachmentOfFormat(const QTextFormat& format)
{
    return format.property(AttachmentProperty).value<std::shared_ptr<TextAttachment>>();
}

// Sets only the attributes that are given. One left out leaves no property in the format, which
// lets attributesOfFormat leave it out again when the text is read back.
QTextCharFormat charFormat(const TextAttributes& attributes)
{
    QTextCharFormat format;
    if (attributes.font) {
        format.setFont(QtFont::toQFont(*attributes.font));
        format.setProperty(FontFamilyProperty, attributes.font->familyName());
        format.setProperty(FontSizeProperty, double(attributes.font->pointSize()));
        format.setProperty(FontTraitsProperty, int(attributes.font->traits()));
    }
    if (attributes.foregroundColor)
        format.setForeground(Color::fromRGBColor(*attributes.foregroundColor).toQt());
    if (attributes.backgroundColor)
        format.setBackground(Color::fromRGBColor(*attributes.backgroundColor).toQt());
    if (attributes.underlineStyle)
        format.setFontUnderline(*attributes.underlineStyle != 0);
    if (attributes.strikethroughStyle)
        format.setFontStrikeOut(*attributes.strikethroughStyle != 0);
    // The attachment is kept in either case, but only one with a drawn cell gets the object type.
    // Without that type Qt lays the character out as ordinary text and never asks
    // AttachmentObjects about it.
    if (attributes.attachment) {
        format.setProperty(AttachmentProperty, QVariant::fromValue(attributes.attachment));
        if (DrawnTextAttachmentCell::drawnCellOf(attributes.attachment))
            format.setObjectType(AttachmentObjectType);
    }
    return format;
}

// The way back from charFormat. It also has to cope with formats the edit made by itself, such as
// those of pasted text, which lack the view's own properties.
TextAttributes attributesOfFormat(const QTextCharFormat& format)
{
    TextAttributes attributes;
    // The family property stands for all three font properties, since charFormat sets them
    // together. Without it the font is derived from the QFont, provided the format names a family
    // or a point size; otherwise the font stays unset.
    if (format.hasProperty(FontFamilyProperty))
        attributes.font = Font(format.stringProperty(FontFamilyProperty), float(format.doubleProperty(FontSizeProperty)),
                               FontTraitMask(format.intProperty(FontTraitsProperty)));
    else if (format.hasProperty(QTextFormat::FontFamilies) || format.hasProperty(QTextFormat::FontPointSize))
        attributes.font = QtFont::fromQFont(format.font());
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        attributes.foregroundColor = Color::fromQt(format.foreground().color()).toRGBColor();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        attributes.backgroundColor = Color::fromQt(format.background().color()).toRGBColor();
    // Having the property is not enough: a style of 0 stores an underline that is switched off.
    // Any nonzero style reads back as the single one, because the format was only told on or off.
    if (format.hasProperty(QTextFormat::TextUnderlineStyle) && format.fontUnderline())
        attributes.underlineStyle = UnderlineStyleSingle;
    if (format.hasProperty(QTextFormat::FontStrikeOut) && format.fontStrikeOut())
        attributes.strikethroughStyle = UnderlineStyleSingle;
    attributes.attachment = attachmentOfFormat(format);
    return attributes;
}

// Sizes and draws the attachment characters whose cells are drawn, as the
// cells say. The object interface is declared by hand (qobject_cast asks
// qt_metacast for its identifier): this library runs no meta-object compiler.
class AttachmentObjects : public QObject, public QTextObjectInterface {
public:
    using QObject::QObject;

    void* qt_metacast(const char* name) override
    {
        // The cast matters: with two base classes the interface part lies at another address than
        // the QObject, so returning plain this would hand Qt a wrong pointer.
        if (name && qstrcmp(name, qobject_interface_iid<QTextObjectInterface*>()) == 0)
            return static_cast<QTextObjectInterface*>(this);
        return QObject::qt_metacast(name);
    }
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override
    {
        const auto cell = DrawnTextAttachmentCell::drawnCellOf(attachmentOfFormat(format));
        return cell ? cell->cellSize().toQt() : QSizeF();
    }
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override
    {
        const auto cell = DrawnTextAttachmentCell::drawnCellOf(attachmentOfFormat(format));
        if (!cell)
            return;
        // The painter is the document's and goes on to draw the rest of the text, so whatever the
        // cell changes is undone afterwards. The inner block ends the context's life before the
        // painter is restored.
        painter->save();
        {
            GraphicsContext context(*painter);
            context.setFlipped(true);
            cell->drawWithFrame(Rect::fromQt(rect));
        }
        painter->restore();
    }
};

// The text edit with its scroll view's margins within reach.
class Edit : public QTextEdit {
public:
    Edit()
    {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        verticalScrollBar()->setAttribute(Qt::WA_MacSmallSize);
        verticalScrollBar()->setFixedWidth(11);
        setLineWrapMode(QTextEdit::WidgetWidth);
    }
};

} // namespace

// Sends the edit's keys and clicks to the window's queue, so that they reach
// the view like every other event of the window.
class TextView::InputRouter : public QObject {
public:
    // Two filters are needed because a scroll area receives keys itself while the mouse events go
    // to its viewport. As a child of the edit, the router is deleted along with it.
    InputRouter(TextView* view, QTextEdit* edit) : QObject(edit), m_view(view)
    {
        edit->installEventFilter(this);
        edit->viewport()->installEventFilter(this);
    }
    // Called when the view goes before the edit does. From then on the filter answers false and
    // events take their usual way through Qt.
    void forget() { m_view = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // True stops the event here, so that the edit does not handle it as well.
        return m_view && m_view->routeInputToWindow(watched, event);
    }

private:
    TextView* m_view;
};

TextView::TextView(const Rect& frame) : HostedView(new Edit, frame)
{
    using Method = void (TextView::*)(Object*);
    // Ties a command name to a method of the view. Two names may share a method, as moveBackward:
    // and moveLeft: do.
    auto bind = [this](const char* name, Method method) {
        registerAction(QString::fromLatin1(name), [this, method](Object* sender) { (this->*method)(sender); });
    };
    bind("insertNewline:", &TextView::insertNewline);
    bind("insertNewlineIgnoringFieldEditor:", &TextView::insertNewlineIgnoringFieldEditor);
    bind("insertTab:", &TextView::insertTab);
    bind("deleteBackward:", &TextView::deleteBackward);
    bind("deleteForward:", &TextView::deleteForward);
    bind("moveLeft:", &TextView::moveLeft);
    bind("moveBackward:", &TextView::moveLeft);
    bind("moveRight:", &TextView::moveRight);
    bind("moveForward:", &TextView::moveRight);
    bind("selectAll:", &TextView::selectAll);
    bind("undo:", &TextView::undo);
    bind("redo:", &TextView::redo);
    m_inputRouter = new InputRouter(this, textEdit());
    // The handler belongs to this document's layout. It keeps working because setAttributedString
    // clears and refills the same document; giving the edit another document or layout would need
    // a new registration. The edit owns the handler object.
    textEdit()->document()->documentLayout()->registerHandler(AttachmentObjectType, new AttachmentObjects(textEdit()));
    // Changes the edit makes by itself (a paste from its menu, a drop).
    QObject::connect(textEdit(), &QTextEdit::textChanged, textEdit(), [this] {
        // setAttributedString and replaceRecorded fit the height themselves, and the latter also
        // tells the delegate. Without this check a recorded edit would be reported more than once.
        if (m_applying)
            return;
        runFromWidget(QStringLiteral("textChanged"), [this] {
            sizeToFit();
            if (TextViewDelegate* d = textDelegate())
                d->textDidChange(this);
        });
    });
    applyInset();
}

TextView::~TextView()
{
    // The router is a child of the edit, so when the edit is gone the pointer to it is no longer
    // valid and must not be used.
    if (textEdit())
        m_inputRouter->forget();
    // Steps of a view that is gone could only fail.
    if (UndoManager* undo = undoManager())
        undo->removeAllActionsWithTarget(this);
}

// The cast holds because the constructor hands an Edit to HostedView. Null when there is no
// widget, which callers have to check.
QTextEdit* TextView::textEdit() const
{
    return static_cast<QTextEdit*>(widget());
}

// Null when there is no delegate or when it is not a TextViewDelegate.
TextViewDelegate* TextView::textDelegate() const
{
    return dynamic_cast<TextViewDelegate*>(m_delegate);
}

// Rebuilds the text block by block. Each block but the first is preceded by a newline in that
// block's char format, so a line break counts as one character, just as it takes one position in
// the document. Ranges in this string can therefore be used as cursor positions, which
// replaceRecorded relies on.
AttributedString TextView::attributedString() const
{
    MutableAttributedString text;
    if (!textEdit())
        return text;
    for (QTextBlock block = textEdit()->document()->begin(); block.isValid(); block = block.next()) {
        if (block != textEdit()->document()->begin())
            text.append(QStringLiteral("\n"), attributesOfFormat(block.charFormat()));
        for (auto it = block.begin(); !it.atEnd(); ++it)
            text.append(it.fragment().text(), attributesOfFormat(it.fragment().charFormat()));
    }
    return text;
}

// Replaces the whole text without asking or telling the delegate and without registering an undo
// step. The caret ends up behind the last character.
void TextView::setAttributedString(const AttributedString& text)
{
    if (!textEdit())
        return;
    {
        const QScopedValueRollback guard(m_applying, true);
        QTextDocument* document = textEdit()->document();
        document->clear();
        QTextCursor cursor(document);
        for (const auto& run : text.runs())
            cursor.insertText(text.string().mid(run.range.location, run.range.length), charFormat(run.attributes));
        // Clearing the document also resets its root frame, so the margins have to be set again.
        applyInset();
        setSelectedRange(TextRange{text.length(), 0});
    }
    sizeToFit();
}

QString TextView::string() const
{
    return textEdit() ? textEdit()->toPlainText() : QString();
}

void TextView::setString(const QString& text)
{
    setAttributedString(AttributedString(text, m_typingAttributes));
}

// The attributes are needed in two places: the edit's current format serves text it inserts by
// itself, the member serves setString and replaceCharactersInRange.
void TextView::setTypingAttributes(const TextAttributes& attributes)
{
    m_typingAttributes = attributes;
    if (textEdit())
        textEdit()->setCurrentCharFormat(charFormat(attributes));
}

void TextView::setTextContainerInset(const Size& inset)
{
    m_inset = inset;
    applyInset();
    sizeToFit();
}

void TextView::applyInset()
{
    if (!textEdit())
        return;
    QTextFrame* root = textEdit()->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    // setMargin sets all four sides at once, so it has to come before the single ones or it would
    // wipe them out.
    format.setMargin(0);
    format.setLeftMargin(m_inset.width);
    format.setRightMargin(m_inset.width);
    format.setTopMargin(m_inset.height);
    format.setBottomMargin(m_inset.height);
    root->setFrameFormat(format);
}

void TextView::setVerticalScrollerVisibility(ScrollerVisibility visibility)
{
    m_scrollerVisibility = visibility;
    if (!textEdit())
        return;
    const Qt::ScrollBarPolicy policy = visibility == ScrollerVisibility::Always  ? Qt::ScrollBarAlwaysOn
                                       : visibility == ScrollerVisibility::Never ? Qt::ScrollBarAlwaysOff
                                                                                 : Qt::ScrollBarAsNeeded;
    textEdit()->setVerticalScrollBarPolicy(policy);
}

// Steps for this view are taken out of the old manager only if it is a different one; setting the
// same manager again keeps its history.
void TextView::setUndoManager(const std::shared_ptr<UndoManager>& manager)
{
    if (UndoManager* old = undoManager(); old && old != manager.get())
        old->removeAllActionsWithTarget(this);
    m_undoManager = manager;
    // One history at a time: the edit's own would undo behind the manager's back.
    if (textEdit())
        textEdit()->setUndoRedoEnabled(!manager);
}

// With a manager its answer alone counts, and the edit's own history is switched off. The
// document's history is consulted only without one.
bool TextView::canUndo() const
{
    if (const UndoManager* undo = undoManager())
        return undo->canUndo();
    return textEdit() && textEdit()->document()->isUndoAvailable();
}

bool TextView::canRedo() const
{
    if (const UndoManager* undo = undoManager())
        return undo->canRedo();
    return textEdit() && textEdit()->document()->isRedoAvailable();
}

// A manager may hold steps of other targets, so only those of this view are removed from it.
void TextView::removeAllUndoActions()
{
    if (UndoManager* undo = undoManager())
        undo->removeAllActionsWithTarget(this);
    else if (textEdit())
        textEdit()->document()->clearUndoRedoStacks();
}

// Stops the user's edits and replaceCharactersInRange. setAttributedString and setString still
// change the text of a view that is not editable.
void TextView::setEditable(bool editable)
{
    m_editable = editable;
    if (textEdit())
        textEdit()->setReadOnly(!editable);
}

// Fits the height to the text at the present width; the width never changes. With a width of 200
// and a border of 2 the text is laid out 196 wide; if it comes out 50 high, 54 is needed, and a
// maximum of 40 would cut that to 40. Should the limits contradict each other, the minimum wins.
void TextView::sizeToFit()
{
    if (!m_verticallyResizable || !textEdit())
        return;
    const double border = textEdit()->frameWidth();
    QTextDocument* document = textEdit()->document();
    // Has to come before the size is asked for, since the height depends on where the lines wrap.
    document->setTextWidth(std::max(0.0, frame().size.width - 2 * border));
    const double needed = document->size().height() + 2 * border;
    const double height = std::max(m_minSize.height, std::min(m_maxSize.height, needed));
    if (height != frame().size.height)
        setFrameSize(Size(frame().size.width, height));
}

TextRange TextView::selectedRange() const
{
    if (!textEdit())
        return {};
    const QTextCursor cursor = textEdit()->textCursor();
    // Qt orders the two ends, so the length is not negative even when the caret stands at the
    // start of the selection.
    return TextRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// Accepts any range and clamps it to the text. In a text of 5 characters {3, 10} becomes {3, 2}
// and {7, 2} an empty selection at 5. moveLeft and moveRight count on this at the ends of the
// text.
void TextView::setSelectedRange(const TextRange& range)
{
    if (!textEdit())
        return;
    const qsizetype length = string().size();
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, length);
    const qsizetype end = std::clamp<qsizetype>(range.end(), start, length);
    QTextCursor cursor(textEdit()->document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    textEdit()->setTextCursor(cursor);
}

// mouseDown and mouseDragged pass their selections through here before setting them; this one
// takes them as proposed.
TextRange TextView::selectionRangeForProposedRange(const TextRange& proposed, SelectionGranularity)
{
    return proposed;
}

// False means nothing changed: there is no edit, the view is not editable or the delegate refused.
// The delegate is shown the clamped range, the one that will really be replaced. The new text
// takes the typing attributes, not those of the text around it.
bool TextView::replaceCharactersInRange(const TextRange& range, const QString& text)
{
    if (!textEdit() || !m_editable)
        return false;
    const qsizetype length = string().size();
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, length);
    const TextRange kept{start, std::clamp<qsizetype>(range.end(), start, length) - start};
    if (TextViewDelegate* d = textDelegate(); d && !d->textViewShouldChangeTextInRange(this, kept, text))
        return false;
    replaceRecorded(kept, AttributedString(text, m_typingAttributes));
    return true;
}

// Makes the change and registers its opposite. It neither clamps nor asks the delegate, so the
// range must already lie in the text. Undoing calls it again, which registers a step in turn, the
// opposite of the undo.
void TextView::replaceRecorded(const TextRange& range, const AttributedString& text)
{
    if (!textEdit())
        return;
    if (UndoManager* undo = undoManager()) {
        // The old text must be read before the document changes. Replacing {2, 3} of "hello" by
        // "y" keeps "llo" and registers {2, 1}, the place "y" will take; undoing puts "llo" back
        // there.
        const AttributedString old = attributedString().attributedSubstring(range);
        const TextRange inserted{range.location, text.length()};
        // The step holds the view weakly, so that the history does not keep it alive, and does
        // nothing once the view is gone.
        undo->registerUndo(this, [weak = weak_from_this(), inserted, old] {
            if (const auto view = std::dynamic_pointer_cast<TextView>(weak.lock()))
                view->replaceRecorded(inserted, old);
        });
    }
    {
        const QScopedValueRollback guard(m_applying, true);
        QTextCursor cursor(textEdit()->document());
        cursor.setPosition(int(range.location));
        cursor.setPosition(int(range.end()), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // The cursor moves behind each inserted run, which keeps the runs in order. An empty text
        // has no runs, so only the removal takes place.
        for (const auto& run : text.runs())
            cursor.insertText(text.string().mid(run.range.location, run.range.length), charFormat(run.attributes));
        textEdit()->setTextCursor(cursor);
    }
    sizeToFit();
    if (TextViewDelegate* d = textDelegate())
        d->textDidChange(this);
}

// The native focus follows only when the view is in a window; the view accepts being first
// responder without that too.
bool TextView::becomeFirstResponder()
{
    if (!m_selectable)
        return false;
    if (textEdit() && window())
        textEdit()->setFocus(Qt::OtherFocusReason);
    return true;
}

// The delegate may refuse before anything has changed, and hears of the end only after the focus
// has been given up.
bool TextView::resignFirstResponder()
{
    TextViewDelegate* d = textDelegate();
    if (d && !d->textShouldEndEditing(this))
        return false;
    // The focus is handed to the window's host only if the edit still has it; otherwise it would
    // be taken from whichever widget got it meanwhile.
    if (textEdit() && textEdit()->hasFocus() && window())
        window()->host()->setFocus(Qt::OtherFocusReason);
    if (d)
        d->textDidEndEditing(this);
    return true;
}

void TextView::keyDown(const Event& event)
{
    interpretKeyEvents({event});
}

// Goes from window to view to viewport coordinates, the last being what cursorForPosition expects;
// Qt accounts for the scrolling. The caller must have checked that the edit exists.
int TextView::positionAt(const Point& locationInWindow) const
{
    const Point inView = convertPointFromView(locationInWindow, nullptr);
    const QPoint inViewport = textEdit()->viewport()->mapFrom(textEdit(), QPoint(int(inView.x), int(inView.y)));
    return textEdit()->cursorForPosition(inViewport).position();
}

// Frames of the drawn cells in view coordinates, worked out anew on each call because scrolling
// and layout move them.
std::vector<TextView::CellFrame> TextView::drawnCellFrames() const
{
    std::vector<CellFrame> frames;
    if (!textEdit())
        return frames;
    QTextDocument* document = textEdit()->document();
    const QPointF scroll(textEdit()->horizontalScrollBar()->value(), textEdit()->verticalScrollBar()->value());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QPointF blockOrigin = document->documentLayout()->blockBoundingRect(block).topLeft() - scroll;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().objectType() != AttachmentObjectType || !block.layout())
                continue;
            const auto cell = DrawnTextAttachmentCell::drawnCellOf(attachmentOfFormat(fragment.charFormat()));
            // Neighbouring attachments with equal formats can share one fragment, so every
            // character gets its own frame. The index counts from the block's start, as the
            // block's layout does: a fragment at 12 of length 2 in a block at 10 gives 2 and 3.
            for (int at = fragment.position() - block.position(); cell && at < fragment.position() + fragment.length() - block.position(); ++at) {
                const QTextLine line = block.layout()->lineForTextPosition(at);
                if (!line.isValid())
                    continue;
                // The cell stands on the line's baseline, as the document lays it out.
                const Size size = cell->cellSize();
                // For a block at 100 scrolled by 80, a line at 0 with an ascent of 20 and a cell
                // 16 high, the top is 100 - 80 + 0 + 20 - 16 = 24 in the viewport. The viewport's
                // offset in the edit is added next.
                const QPointF inViewport = blockOrigin + QPointF(line.cursorToX(at), line.y() + line.ascent() - size.height);
                const QPointF offset = QPointF(textEdit()->viewport()->mapTo(textEdit(), QPoint(0, 0)));
                frames.push_back(CellFrame{cell, Rect(Point::fromQt(inViewport + offset), size)});
            }
        }
    }
    return frames;
}

void TextView::mouseDown(const Event& event)
{
    // Only a single click in the text sets an anchor again. After a hit on a cell or a multiple
    // click, mouseDragged finds -1 and leaves the selection alone.
    m_dragAnchor = -1;
    if (!textEdit())
        return;
    const Point inView = convertPointFromView(event.locationInWindow(), nullptr);
    // Cells come before the text, and before the check for selectability, so they take clicks in a
    // view whose text cannot be selected.
    for (const CellFrame& hit : drawnCellFrames())
        if (mouseInRect(inView, hit.frame)) {
            hit.cell->trackMouse(event, hit.frame, this, true);
            return;
        }
    if (!m_selectable)
        return;
    QTextCursor cursor(textEdit()->document());
    cursor.setPosition(positionAt(event.locationInWindow()));
    SelectionGranularity granularity = SelectionGranularity::Character;
    if (event.clickCount() == 2) {
        granularity = SelectionGranularity::Word;
        cursor.select(QTextCursor::WordUnderCursor);
    } else if (event.clickCount() >= 3) {
        granularity = SelectionGranularity::Paragraph;
        cursor.select(QTextCursor::BlockUnderCursor);
    } else {
        m_dragAnchor = cursor.position();
    }
    const TextRange proposed{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    setSelectedRange(selectionRangeForProposedRange(proposed, granularity));
}

void TextView::mouseDragged(const Event& event)
{
    if (m_dragAnchor < 0 || !textEdit())
        return;
    const int position = positionAt(event.locationInWindow());
    // The anchor stays where the click was, and the pointer may be on either side of it: anchor 8
    // and position 5 give {5, 3}.
    const TextRange proposed{std::min(m_dragAnchor, position), std::abs(position - m_dragAnchor)};
    setSelectedRange(selectionRangeForProposedRange(proposed, SelectionGranularity::Character));
}

// Replaces the selection, or inserts at the caret when the selection is empty.
void TextView::insertText(const QString& text)
{
    replaceCharactersInRange(selectedRange(), text);
}

void TextView::doCommandBySelector(const QString& action)
{
    // The delegate gets each command first; when it answers true the command is done with.
    if (TextViewDelegate* d = textDelegate(); d && d->textViewDoCommandBySelector(this, action))
        return;
    Responder::doCommandBySelector(action);
}

void TextView::insertNewline(Object* sender)
{
    // A field editor's Return ends the editing instead of breaking the line.
    if (m_isFieldEditor && window()) {
        window()->makeFirstResponder(window());
        return;
    }
    insertNewlineIgnoringFieldEditor(sender);
}

// Breaks the line in a field editor as well, where insertNewline ends the editing.
void TextView::insertNewlineIgnoringFieldEditor(Object*)
{
    insertText(QStringLiteral("\n"));
}

void TextView::insertTab(Object*)
{
    // In a field editor Tab moves on to the next key view instead of inserting a tab.
    if (m_isFieldEditor && window()) {
        window()->selectKeyViewFollowingView(this);
        return;
    }
    insertText(QStringLiteral("\t"));
}

// Removes the selection, or else the one character before the caret; at the start of the text it
// does nothing.
void TextView::deleteBackward(Object*)
{
    const TextRange selection = selectedRange();
    if (selection.length > 0)
        replaceCharactersInRange(selection, QString());
    else if (selection.location > 0)
        replaceCharactersInRange(TextRange{selection.location - 1, 1}, QString());
}

void TextView::deleteForward(Object*)
{
    const TextRange selection = selectedRange();
    // At the end of the text the range reaches one past it and is clamped to an empty one, so no
    // character is removed.
    replaceCharactersInRange(selection.length > 0 ? selection : TextRange{selection.location, 1}, QString());
}

void TextView::moveLeft(Object*)
{
    const TextRange selection = selectedRange();
    // A selection collapses to its start without a further step: {4, 3} gives 4, while a caret at
    // 4 goes to 3. At 0 the -1 is clamped back to 0.
    setSelectedRange(TextRange{selection.length > 0 ? selection.location : selection.location - 1, 0});
}

void TextView::moveRight(Object*)
{
    const TextRange selection = selectedRange();
    // The mirror of moveLeft: {4, 3} collapses to its end, 7, and a step past the last character
    // is clamped.
    setSelectedRange(TextRange{selection.length > 0 ? selection.end() : selection.location + 1, 0});
}

void TextView::selectAll(Object*)
{
    setSelectedRange(TextRange{0, string().size()});
}

// The manager's steps for this view run replaceRecorded, so an undo also fits the height and tells
// the delegate. Without a manager the edit undoes by itself and the textChanged handler does both.
void TextView::undo(Object*)
{
    if (UndoManager* undo = undoManager()) {
        if (undo->canUndo())
            undo->undo();
    } else if (textEdit()) {
        textEdit()->undo();
    }
}

void TextView::redo(Object*)
{
    if (UndoManager* undo = undoManager()) {
        if (undo->canRedo())
            undo->redo();
    } else if (textEdit()) {
        textEdit()->redo();
    }
}

} // namespace platform
