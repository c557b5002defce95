#pragma once

#include "daybrook/inspector/InspectorViewController.h"
#include "platform/core/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/TextViewDelegate.h"

class DyTextView;

// A pane over one text view that edits one text key of the item (its
// identifier): the summary, location and notes panes of the details page.
// The view shows the stored text, or the key's localised placeholder in gray
// when the item has none; typing is stored once, when the view gives up the
// focus (Tab, Return unless "EnterKeyNewline" is on or Shift is held, a
// click elsewhere), as one undo step of the document. Whether the view shows
// the placeholder is the pane's own state: a text the user typed is stored
// even when it reads like the placeholder. While the view is edited its
// typing is recorded in the pane's own undo history, which is emptied when
// editing ends. A text that needs another height posts
// "DyTextViewSizeChanged" (object: the panel), and the pane list then lays
// its panes out again, this one at its text's height.
class InspectorTextViewController : public InspectorViewController, public platform::TextViewDelegate {
public:
    static inline const QString kEnterKeyNewlineKey = QStringLiteral("EnterKeyNewline");
    // The smallest height of the text view and of the pane.
    static constexpr double kMinTextHeight = 18.0;
    static constexpr double kMinPaneHeight = 20.0;

    InspectorTextViewController();
    ~InspectorTextViewController() override;
    QString className() const override { return QStringLiteral("InspectorTextViewController"); }

    DyTextView* textView() const { return m_textView.get(); }
    void setTextView(const std::shared_ptr<DyTextView>& view);

    // Typing in the default attributes and the editing colour, an inset of 1 by 1.
    void awakeFromNib() override;
    void updateLocked(bool locked) override;

    // The localised placeholder of the pane's key; the summary pane answers
    // the item's kind instead.
    virtual QString defaultStringForEvent(const std::shared_ptr<Event>& event) const;
    // Selects the whole text when it is the item's default string.
    virtual void setDefaultSelectionForEvent(const std::shared_ptr<Event>& event);
    // With an item and the panel on screen: an unfocused panel focuses the
    // text view; a focused text view selects its default string again.
    void didSetAndUpdateEvent(const std::shared_ptr<Event>& event) override;
    void controlDidBecomeFirstResponder(platform::Object* control) override;

    // The item's text in black, or the placeholder.
    void updateEvent(const std::shared_ptr<Event>& event) override;
    // The localised key in gray (nothing when unchanged).
    void updateDefaultValue();
    // Stores the text as the item's value: nothing when locked, when the
    // placeholder was never replaced, or when the texts are equal once
    // normalised; an emptied text removes the value.
    virtual void setValueForEvent(const platform::AttributedString& text, const std::shared_ptr<Event>& event);
    // Stores the view's text while the panel has a first responder.
    void defaultAction(platform::Object* sender);
    // The pane's own history while the view is being edited.
    platform::UndoManager* windowWillReturnUndoManager(platform::Window* window) override;
    // The colour typed text gets: black.
    virtual platform::Color editingColor() const { return platform::Color::blackColor(); }

    // What the text needs at the view's width, never below kMinTextHeight.
    platform::Size desiredTextSize() const;
    // The view and the pane to the needed height (the pane never below kMinPaneHeight).
    void sizeToFit() override;

    bool showsPlaceholder() const { return m_showsPlaceholder; }
    bool isTextViewEditing() const { return m_isTextViewEditing; }

    // ---- The text view's delegate.
    bool textViewDoCommandBySelector(platform::TextView* view, const QString& action) override;
    bool textViewShouldChangeTextInRange(platform::TextView* view, platform::TextRange range, const QString& text) override;
    void textDidChange(platform::TextView* view) override;
    void textDidEndEditing(platform::TextView* view) override;

    // Builds a text pane's interface: a view with the text view across it.
    static bool buildTextPaneInterface(platform::Object& owner);

protected:
    // Shows the text in the colour, unless the view already shows it.
    void showText(const platform::AttributedString& text, const platform::Color& color);
    // The view's text leaves the placeholder state.
    void setShowsPlaceholder(bool flag) { m_showsPlaceholder = flag; }
    // Leaves the text view: to the next key view, else to the panel.
    void leaveTextView();
    // Whether the Return key of the present event ends editing.
    bool returnEndsEditing() const;

private:
    std::shared_ptr<DyTextView> m_textView;
    std::shared_ptr<platform::UndoManager> m_undoManager;
    bool m_ignoreNextTextChange = false;
    bool m_isTextViewEditing = false;
    bool m_showsPlaceholder = false;
};
