/*
 * Runs the note page, where a text view edits the item's note and a text field its location. The
 * view's delegate calls steer the editing: commands come in first, then text changes, then the end
 * of editing, which stores the note. Three flags carry state between these calls: whether typing
 * is under way, whether the next text change is to be refused, and whether Escape ended the
 * editing. Edits from both fields pass through one store method that refuses locked items.
 */
#include "daybrook/inspector/InspectorNoteController.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/views/DyTextField.h"
#include "daybrook/views/DyTextView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Assertion.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Event.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/Window.h"

using platform::AttributedString;
using platform::Rect;

namespace {

constexpr double kNotePageWidth = 400;
constexpr double kNotePageHeight = 220;
constexpr double kNoteMargin = 8;
constexpr double kNoteRow = 22;
constexpr double kNoteLabelWidth = 70;

const platform::ClassRegistration<InspectorViewController, InspectorNoteController> noteRegistration(
    QStringLiteral("InspectorNoteController"));

// The location row at the top, the note filling the rest.
bool buildNoteInterface(platform::Object& owner)
{
    auto* page = dynamic_cast<InspectorNoteController*>(&owner);
    if (!page)
        return false;
    auto view = std::make_shared<platform::View>(Rect(0, 0, kNotePageWidth, kNotePageHeight));
    view->setAutoresizesSubviews(true);
    // Counted from the bottom, the row starts at 220 - 8 - 22 = 190.
    const double rowY = kNotePageHeight - kNoteMargin - kNoteRow;
    auto label = platform::TextField::labelWithString(platform::StringsTable::localizedString(QStringLiteral("location")),
                                                      Rect(kNoteMargin, rowY, kNoteLabelWidth, kNoteRow));
    label->setAutoresizingMask(platform::ViewMinYMargin);
    auto location = std::make_shared<DyTextField>(
        Rect(kNoteMargin + kNoteLabelWidth, rowY, kNotePageWidth - 2 * kNoteMargin - kNoteLabelWidth, kNoteRow));
    location->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewMinYMargin);
    location->setAction(QStringLiteral("locationAction:"), page);
    location->setDelegate(page);
    // The height is 190 - 16 = 174, so the note reaches from 8 to 182 and leaves a gap of 8 below
    // the location row.
    auto note = std::make_shared<DyTextView>(Rect(kNoteMargin, kNoteMargin, kNotePageWidth - 2 * kNoteMargin, rowY - 2 * kNoteMargin));
    note->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    for (const auto& control : std::initializer_list<std::shared_ptr<platform::View>>{label, location, note})
        view->addSubview(control);
    // The two fields form a closed loop, so Tab goes back and forth between them.
    location->setNextKeyView(note.get());
    note->setNextKeyView(location.get());
    page->setContentView(view);
    page->setFields(note, location);
    return true;
}

const platform::ViewBuilders::Registration noteInterface(InspectorNoteController::kNibName, buildNoteInterface);

// The view gives a shown text back without the attributes that say nothing
// (the default paragraph style), so texts compare as they are stored.
bool sameNote(const AttributedString& text, const std::optional<AttributedString>& note)
{
    // A missing note equals no text, not even an empty one, so callers check for the empty case
    // themselves.
    return note && DyXMLUserDefaultAttributes::isEqualToNormalizedAttributedString(text, *note);
}

} // namespace

InspectorNoteController::InspectorNoteController()
{
    // The names must be those given to setAction, since a control finds its action by this string.
    registerAction(QStringLiteral("locationAction:"), [this](platform::Object* sender) { locationAction(sender); });
    registerAction(QStringLiteral("noteAction:"), [this](platform::Object* sender) { noteAction(sender); });
}

// The view is shared and may outlive the page, so its pointer back to the page is taken away
// first.
InspectorNoteController::~InspectorNoteController()
{
    if (m_noteField)
        m_noteField->setDelegate(nullptr);
}

void InspectorNoteController::setFields(const std::shared_ptr<DyTextView>& note, const std::shared_ptr<DyTextField>& location)
{
    // A view that is being replaced must stop reporting here, as its calls would change the flags
    // meant for the new one.
    if (m_noteField)
        m_noteField->setDelegate(nullptr);
    m_noteField = note;
    m_locationField = location;
    if (m_noteField)
        m_noteField->setDelegate(this);
}

void InspectorNoteController::awakeFromNib()
{
    InspectorViewController::awakeFromNib();
    if (!m_noteField)
        return;
    m_noteField->setTypingAttributes(DyXMLUserDefaultAttributes::defaultXMLUserAttributes());
    // This history is separate from the document's, and windowWillReturnUndoManager hands it out
    // while the note is being typed.
    m_undoManager = std::make_shared<platform::UndoManager>();
    m_noteField->setUndoManager(m_undoManager);
}

void InspectorNoteController::updateEvent(const std::shared_ptr<Event>& event)
{
    if (m_noteField) {
        const AttributedString note = event ? event->note().value_or(AttributedString()) : AttributedString();
        // An equal note is left alone, so an update without a change doesn't replace the text in
        // the view.
        if (!(m_noteField->attributedString() == note))
            m_noteField->setAttributedString(note);
    }
    if (m_locationField)
        m_locationField->setStringValue(event ? event->location() : QString());
}

void InspectorNoteController::updateLocked(bool locked)
{
    if (m_noteField)
        m_noteField->setEditable(!locked);
    if (m_locationField)
        m_locationField->setEditable(!locked);
}

platform::UndoManager* InspectorNoteController::windowWillReturnUndoManager(platform::Window* window)
{
    if (m_editingSummary && m_undoManager)
        return m_undoManager.get();
    return InspectorViewController::windowWillReturnUndoManager(window);
}

void InspectorNoteController::store(const QVariant& value, const QString& key)
{
    const std::shared_ptr<Event> item = event();
    if (!item || item->isLocked())
        return;
    storeValueForKey(item, value, key);
}

void InspectorNoteController::locationAction(platform::Object*)
{
    platform::Window* panel = m_locationField ? m_locationField->window() : nullptr;
    const std::shared_ptr<Event> item = event();
    if (!panel || !panel->firstResponder() || !item)
        return;
    const QString location = m_locationField->stringValue();
    // An empty field is ignored here, so clearing the location field leaves the stored location as
    // it is.
    if (location.isEmpty() || location == item->location())
        return;
    store(QVariant(location), QStringLiteral("location"));
}

void InspectorNoteController::noteAction(platform::Object*)
{
    platform::Window* panel = m_noteField ? m_noteField->window() : nullptr;
    const std::shared_ptr<Event> item = event();
    if (!panel || !panel->firstResponder() || !item)
        return;
    const AttributedString note = m_noteField->attributedString();
    // Empty text is ignored in this action; removing a note is left to textDidEndEditing.
    if (note.isEmpty() || sameNote(note, item->note()))
        return;
    store(platform::toVariant(note), QStringLiteral("note"));
}

// True means the command has been dealt with here. False lets the view carry it out itself, which
// is used for a plain Return alone.
bool InspectorNoteController::textViewDoCommandBySelector(platform::TextView* view, const QString& action)
{
    if (view != m_noteField.get())
        return true;
    platform::Window* panel = view->window();
    if (action == QLatin1String("insertTab:")) {
        if (panel) {
            panel->selectKeyViewFollowingView(view);
            // If no other view took the focus, the panel takes it, so that Tab ends the editing in
            // this case too.
            if (panel->firstResponder() == view)
                panel->makeFirstResponder(panel);
        }
        return true;
    }
    QString command = action;
    if (action == QLatin1String("insertNewline:")) {
        const bool shift = panel && panel->currentEvent() && (panel->currentEvent()->modifierFlags() & platform::ShiftKeyMask);
        // Return works in two steps: the flag is set here, then the view tries to insert its line
        // break, and textViewShouldChangeTextInRange refuses it and moves the focus away.
        if (!shift) {
            // The view's line break is refused and ends the editing instead.
            m_ignoreNextTextChange = true;
            return false;
        }
        // Shift-Return goes on under another command name, and the flag is cleared below, so this
        // line break is let through.
        command = QStringLiteral("insertNewlineIgnoringFieldEditor:");
    }
    if (action == QLatin1String("cancelOperation:")) {
        m_ignoreNextTextChange = false;
        // The flag is raised just around the focus change, because textDidEndEditing runs within
        // it and reads the flag to skip storing. Left raised, it would also discard the next edit.
        m_cancelled = true;
        if (panel)
            panel->makeFirstResponder(panel);
        m_cancelled = false;
        return true;
    }
    // A flag left from an earlier Return would make the view refuse the text of this command.
    m_ignoreNextTextChange = false;
    if (view->respondsToAction(command))
        view->performAction(command, this);
    return true;
}

bool InspectorNoteController::textViewShouldChangeTextInRange(platform::TextView* view, platform::TextRange, const QString&)
{
    if (view != m_noteField.get())
        return true;
    // Set before the change is made, so Undo already uses the page's own history for the first
    // typed character.
    m_editingSummary = true;
    platform::Window* panel = view->window();
    if (m_ignoreNextTextChange) {
        // Cleared before the focus moves, so one Return refuses one change and later typing goes
        // through.
        m_ignoreNextTextChange = false;
        if (panel)
            panel->makeFirstResponder(panel);
        return false;
    }
    if (panel)
        panel->setDocumentEdited(true);
    return true;
}

void InspectorNoteController::textDidEndEditing(platform::TextView* view)
{
    if (view != m_noteField.get())
        return;
    m_editingSummary = false;
    // The panel's edited mark lasts as long as the typing.
    if (platform::Window* panel = m_noteField->window())
        panel->setDocumentEdited(false);
    // The single typing steps are dropped, also after Escape; what is stored below counts as one
    // edit of the item.
    m_noteField->removeAllUndoActions();
    const std::shared_ptr<Event> item = event();
    if (!item || m_cancelled)
        return;
    const AttributedString text = m_noteField->attributedString();
    const std::optional<AttributedString> note = item->note();
    // Nothing is stored if the note was empty and still is, or if the text is equal after
    // normalizing. Erasing a stored "milk" passes both tests and goes on to remove the note.
    if ((text.isEmpty() && (!note || note->isEmpty())) || sameNote(text, note))
        return;
    // A null variant stands for no note, so an emptied text isn't stored as an empty attributed
    // string.
    store(text.isEmpty() ? QVariant() : platform::toVariant(AttributedString(text)), QStringLiteral("note"));
}
