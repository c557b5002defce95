#pragma once

#include "daybrook/inspector/InspectorViewController.h"
#include "platform/ui/TextViewDelegate.h"

class DyTextField;
class DyTextView;

// The Note page: the item's note in a text view and its location in a text
// field. The note is stored when the user leaves the view by Return, Tab or
// a click elsewhere, as one undo step of the document; Shift-Return breaks
// the line, Escape leaves without storing. While the note is typed, Undo
// and Redo act on the typing alone. The location is stored by the field's
// Return; an empty field never clears a stored location.
class InspectorNoteController : public InspectorViewController, public platform::TextViewDelegate {
public:
    static inline const QString kNibName = QStringLiteral("InspectorNote");

    InspectorNoteController();
    ~InspectorNoteController() override;
    QString className() const override { return QStringLiteral("InspectorNoteController"); }

    DyTextView* noteField() const { return m_noteField.get(); }
    DyTextField* locationField() const { return m_locationField.get(); }
    void setFields(const std::shared_ptr<DyTextView>& note, const std::shared_ptr<DyTextField>& location);

    // Typing in the default attributes of user text.
    void awakeFromNib() override;
    void updateEvent(const std::shared_ptr<Event>& event) override;
    void updateLocked(bool locked) override;
    // The page's own history while the note is being edited.
    platform::UndoManager* windowWillReturnUndoManager(platform::Window* window) override;

    // ---- Actions.
    void locationAction(platform::Object* sender);
    void noteAction(platform::Object* sender);

    bool isEditingNote() const { return m_editingSummary; }

    // ---- The note view's delegate.
    bool textViewDoCommandBySelector(platform::TextView* view, const QString& action) override;
    bool textViewShouldChangeTextInRange(platform::TextView* view, platform::TextRange range, const QString& text) override;
    void textDidEndEditing(platform::TextView* view) override;

private:
    // The standard edit, refused for a locked item.
    void store(const QVariant& value, const QString& key);

    std::shared_ptr<DyTextView> m_noteField;
    std::shared_ptr<DyTextField> m_locationField;
    std::shared_ptr<platform::UndoManager> m_undoManager;
    bool m_editingSummary = false;
    bool m_ignoreNextTextChange = false;
    // Escape ended the editing: the note is not stored.
    bool m_cancelled = false;
};
