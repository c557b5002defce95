#pragma once

#include "platform/core/AttributedString.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/FieldEditor.h"
#include "platform/ui/HostedView.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <vector>

class QTextEdit;

namespace platform {

class DrawnTextAttachmentCell;

// An editable view of styled text: a QTextEdit in its own scroll view (a
// bezel border, small scrollers, the vertical one only when the text does
// not fit). Its text is a platform::AttributedString both ways. Keys reach
// it from the window's event queue through the key-binding table: actions
// go to the delegate first, typed text is inserted with the typing
// attributes once the delegate allows the change. Clicks and drags select,
// widened by selectionRangeForProposedRange. With vertical resizing on, the
// view grows and shrinks in height with its text, between its minimum and
// maximum size. The user's edits are undone by the text edit's own history,
// or, once the view is given an undo manager, by that manager: each edit
// registers its inverse there, so the menus' Undo and Redo reach the edits
// of every view that shares it. Attachments whose cells are drawn
// (DrawnTextAttachmentCell) show as their cells, and a press on one goes to
// the cell's tracking instead of selecting.
class TextView : public HostedView {
public:
    using SelectionGranularity = FieldEditor::SelectionGranularity;

    explicit TextView(const Rect& frame = Rect());
    ~TextView() override;

    QString className() const override { return QStringLiteral("NSTextView"); }
    QTextEdit* textEdit() const;

    AttributedString attributedString() const;
    void setAttributedString(const AttributedString& text);
    QString string() const;
    // The whole text, in the typing attributes.
    void setString(const QString& text);

    // What typed text gets.
    const TextAttributes& typingAttributes() const { return m_typingAttributes; }
    void setTypingAttributes(const TextAttributes& attributes);
    // Room between the scroll view's border and the text, at either side.
    Size textContainerInset() const { return m_inset; }
    void setTextContainerInset(const Size& inset);

    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    bool isFieldEditor() const { return m_isFieldEditor; }
    void setFieldEditor(bool flag) { m_isFieldEditor = flag; }

    Size minSize() const { return m_minSize; }
    void setMinSize(const Size& size) { m_minSize = size; }
    Size maxSize() const { return m_maxSize; }
    void setMaxSize(const Size& size) { m_maxSize = size; }
    bool isVerticallyResizable() const { return m_verticallyResizable; }
    void setVerticallyResizable(bool flag) { m_verticallyResizable = flag; }
    // Whether the vertical scroller shows: only while the text does not fit
    // (Automatic, at start), always, or never.
    enum class ScrollerVisibility { Automatic, Always, Never };
    ScrollerVisibility verticalScrollerVisibility() const { return m_scrollerVisibility; }
    void setVerticalScrollerVisibility(ScrollerVisibility visibility);
    // Sets the height to what the text needs at the present width, kept
    // between the minimum and maximum height (nothing unless vertically resizable).
    void sizeToFit();

    // The delegate (not owned) hears of edits as a TextViewDelegate.
    Object* delegate() const { return m_delegate; }
    void setDelegate(Object* delegate) { m_delegate = delegate; }

    // The manager that records the user's edits (not owned), or nullptr for
    // the text edit's own history.
    UndoManager* undoManager() const { return m_undoManager.lock().get(); }
    void setUndoManager(const std::shared_ptr<UndoManager>& manager);
    // Whether Undo and Redo would act: on the manager's steps once the view
    // has one, else on the text edit's own history.
    bool canUndo() const;
    bool canRedo() const;
    // Forgets the user's edits of this view, so that none of them can be
    // undone or redone any more (a manager keeps the steps of other views).
    void removeAllUndoActions();

    // The drawn attachment cells of the text with their frames in the
    // view, in text order.
    struct CellFrame {
        std::shared_ptr<DrawnTextAttachmentCell> cell;
        Rect frame;
    };
    std::vector<CellFrame> drawnCellFrames() const;

    TextRange selectedRange() const;
    // Selects the range (kept inside the text).
    virtual void setSelectedRange(const TextRange& range);
    // The selection a click that proposes range makes.
    virtual TextRange selectionRangeForProposedRange(const TextRange& proposed, SelectionGranularity granularity);

    // Replaces the range (kept inside the text) by text in the typing
    // attributes, as the user's edit the delegate may refuse. Answers
    // whether the text changed.
    bool replaceCharactersInRange(const TextRange& range, const QString& text);

    bool acceptsFirstResponder() const override { return m_selectable; }
    // Takes the keyboard focus when selectable.
    bool becomeFirstResponder() override;
    // Gives focus up unless the delegate keeps it; the delegate hears
    // textDidEndEditing each time.
    bool resignFirstResponder() override;

    void keyDown(const Event& event) override;
    void mouseDown(const Event& event) override;
    // Extends the selection from where the press was to the pointer.
    void mouseDragged(const Event& event) override;
    void insertText(const QString& text) override;
    // The delegate's first, then the view's own action.
    void doCommandBySelector(const QString& action) override;

    // ---- Actions, by the names of the key-binding table.
    void insertNewline(Object* sender);
    void insertNewlineIgnoringFieldEditor(Object* sender);
    void insertTab(Object* sender);
    void deleteBackward(Object* sender);
    void deleteForward(Object* sender);
    void moveLeft(Object* sender);
    void moveRight(Object* sender);
    void selectAll(Object* sender);
    void undo(Object* sender);
    void redo(Object* sender);

private:
    class InputRouter;
    TextViewDelegate* textDelegate() const;
    void applyInset();
    // The character position under a point of the window.
    int positionAt(const Point& locationInWindow) const;

    // Puts text in place of range with the undo manager's inverse step
    // registered; the view's own edits and their undoing both come here.
    void replaceRecorded(const TextRange& range, const AttributedString& text);

    Object* m_delegate = nullptr;
    TextAttributes m_typingAttributes;
    Size m_inset;
    Size m_minSize;
    Size m_maxSize{1.0e7, 1.0e7};
    bool m_editable = true;
    bool m_selectable = true;
    bool m_isFieldEditor = false;
    bool m_verticallyResizable = false;
    bool m_applying = false;
    ScrollerVisibility m_scrollerVisibility = ScrollerVisibility::Automatic;
    std::weak_ptr<UndoManager> m_undoManager;
    // Where the press that selects by dragging began.
    int m_dragAnchor = -1;
    InputRouter* m_inputRouter = nullptr;
};

} // namespace platform
