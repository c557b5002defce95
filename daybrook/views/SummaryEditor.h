#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>

class Event;
class EventClientView;
class EventItem;
namespace platform {
class AttributedString;
class ClipView;
class TextView;
class View;
class Window;
} // namespace platform

// Typing an item's summary directly on the item: an editor laid over the
// item, growing with the text, ended by Return, Tab or any loss of focus,
// and committed through the same change path as every other attribute
// change (permission, lock, undo, repeated items, "EventChanged").
//
// One edit may run in the whole application; the editor is the delegate of
// its text view (which holds it unowned: the editor lives as long as the
// application) and works for the item view that started it. Main thread.
class SummaryEditor : public platform::Object, public platform::TextViewDelegate {
public:
    QString className() const override { return QStringLiteral("SummaryEditor"); }
    static SummaryEditor& shared();

    // Starts typing the item's summary on the item in view; a locked item,
    // or one narrower than 50 or lower than 18 points, opens the inspector's
    // "Detail" pane instead. A running edit is committed first.
    void beginEditing(EventClientView& view, EventItem& item);
    // YES from the start of an edit, in any view of any window, until its
    // editor is taken away.
    bool isEditing() const { return m_editing; }
    // Whether the running edit is view's.
    bool isEditing(const EventClientView& view) const { return m_editing && m_owner == &view; }
    // Ends (commits) view's running edit by taking the focus from the text
    // view; without one, a view whose day is not selected gives up the focus.
    void endEditing(EventClientView& view);
    // Takes view's editor off the screen; nothing is stored.
    void release(EventClientView& view);
    // The editor of the edit running in the window (a clip view whose
    // document view is the edit's text view), or nullptr.
    std::shared_ptr<platform::View> editorForWindow(platform::Window* window) const;

    // The text view's delegate: Return and Tab end the edit (their character
    // never enters the text), Shift-Return and, with "EnterKeyNewline",
    // Return break the line; the text grows inside the editor; losing the
    // focus commits.
    bool textViewShouldChangeTextInRange(platform::TextView* view, platform::TextRange range, const QString& text) override;
    bool textViewDoCommandBySelector(platform::TextView* view, const QString& action) override;
    void textDidChange(platform::TextView* view) override;
    void textDidEndEditing(platform::TextView* view) override;

private:
    // The window's editor prepared for an edit of rect (in view): a new text
    // view in it, of the size rect leaves inside the editable rectangle.
    std::shared_ptr<platform::ClipView> editorWithFrame(EventClientView& view, const platform::Rect& rect);
    // The size the text needs within maxWidth, between the view's smallest
    // and largest editor size.
    static platform::Size requiredTextViewSize(EventClientView& view, double maxWidth,
                                               const platform::AttributedString& storage);

    // From the start of an edit until its editor is taken away.
    bool m_editing = false;
    // A Return or Tab ended the edit: its character must not enter the text.
    bool m_ignoreNextChange = false;
    // The view that edits (raw: it is forgotten in that view's destructor).
    EventClientView* m_owner = nullptr;
    // The item's event the edit started on: the text belongs to it alone.
    std::shared_ptr<Event> m_event;
    std::shared_ptr<platform::ClipView> m_editor;
    std::shared_ptr<platform::TextView> m_textView;
    // The size the text takes inside the editor (it scrolls there).
    platform::Size m_textSize;
};
