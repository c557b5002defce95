#include "daybrook/views/SummaryEditor.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/views/DyTextStorage.h"
#include "daybrook/views/EventAttributeActions.h"
#include "daybrook/views/EventClientView.h"
#include "daybrook/views/SharedTextViewUndoManager.h"
#include "daybrook/views/SharedTimebarExtensions.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Assertion.h"
#include "platform/core/MainThread.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UndoManager.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/Event.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>
#include <vector>

using platform::AttributedString;
using platform::ClipView;
using platform::Rect;
using platform::Size;
using platform::TextView;

namespace {

const QString kDetailPane = QStringLiteral("Detail");

// The smallest item that gets an editor; smaller ones open the inspector.
constexpr double kMinEditableWidth = 50.0;
constexpr double kMinEditableHeight = 18.0;
// The editor's border, and the width its vertical scroller takes.
constexpr double kBorder = 1.0;
constexpr double kScrollerWidth = 11.0;

std::vector<std::shared_ptr<TextView>>& retiredTextViews()
{
    static std::vector<std::shared_ptr<TextView>> views;
    return views;
}

void releaseRetiredTextViews()
{
    const auto views = std::move(retiredTextViews());
    retiredTextViews().clear();
}

// Keeps a text view taken off the screen until the loop's next pass. Should
// the application end first, its post routines release it: a widget released
// while Qt discards its queued calls would take Qt's lock of them again.
void retireTextView(std::shared_ptr<TextView> view)
{
    static const bool registered = (qAddPostRoutine(releaseRetiredTextViews), true);
    (void)registered;
    retiredTextViews().push_back(std::move(view));
    platform::performOnMainThread(releaseRetiredTextViews);
}

bool sameItem(const Event* a, const Event* b)
{
    return a && b && (a == b || a->uid() == b->uid());
}

// The Shift key was held in the event the window is handling.
bool shiftHeld(const platform::Window* window)
{
    return window && window->currentEvent() && (window->currentEvent()->modifierFlags() & platform::ShiftKeyMask);
}

// A new editor text view of the size, not editing yet.
std::shared_ptr<TextView> editingTextViewForRect(const Rect& rect)
{
    auto textView = std::make_shared<TextView>(Rect(platform::Point(), rect.size));
    textView->setTextContainerInset(Size(0, 0));
    textView->setVerticallyResizable(false);
    textView->setVerticalScrollerVisibility(TextView::ScrollerVisibility::Never);
    return textView;
}

} // namespace

SummaryEditor& SummaryEditor::shared()
{
    static SummaryEditor editor;
    return editor;
}

// ================= Starting

void SummaryEditor::beginEditing(EventClientView& view, EventItem& sent)
{
    EventClientView::ItemRef item = std::dynamic_pointer_cast<EventItem>(sent.weak_from_this().lock());
    const EventClientView::EventRef event = sent.event();
    const Rect frame = sent.frame();
    if (sent.isLocked() || frame.width() < kMinEditableWidth || frame.height() < kMinEditableHeight || !event) {
        view.showInspectorByName(kDetailPane);
        return;
    }
    platform::Window* window = view.window();
    if (!window)
        return;
    // A running edit is committed first; the item may be laid out anew by it.
    if (EventClientView* owner = m_owner) {
        owner->endEditing();
        // An edit whose focus could not be taken goes without a commit.
        if (m_owner)
            release(*m_owner);
        item = view.searchItemForEvent(event);
        if (!item)
            return;
    }
    // The commit goes to the selected item: the edited one.
    if (view.selectedItem() != item)
        view.setSelectedItem(item);

    const Rect rect = item->editingRect();
    const AttributedString storage = event->summary().value_or(AttributedString());
    const std::shared_ptr<ClipView> editor = editorWithFrame(view, rect);
    const std::shared_ptr<TextView> textView = m_textView;
    if (!editor || !textView)
        return;

    const Size text = requiredTextViewSize(view, textView->frame().width(), storage);
    const Size container(std::max(text.width, rect.width()), std::max(text.height, rect.height()));
    Size frameSize = rect.size;
    bool scroller = false;
    if (container.height > item->frame().height() - 2.0) {
        frameSize = Size(container.width + kScrollerWidth + 2 * kBorder, container.height + 2 * kBorder);
        scroller = true;
    }
    platform::View* editing = view.editingView();
    Rect placed = view.editingRect(Rect(rect.origin, frameSize), editing);
    const Rect bounds = editing->bounds();
    placed.size.width = std::max(0.0, std::min(placed.width(), bounds.maxX() - placed.x()));
    placed.size.height = std::max(0.0, std::min(placed.height(), bounds.maxY() - placed.y()));

    m_textSize = container;
    editor->setFrame(placed);
    textView->setFrame(Rect(platform::Point(), placed.size));
    textView->setAttributedString(storage);
    textView->setVerticalScrollerVisibility(scroller ? TextView::ScrollerVisibility::Always
                                                     : TextView::ScrollerVisibility::Never);
    editing->addSubview(editor);
    textView->setTypingAttributes(DyXMLUserDefaultAttributes::defaultXMLUserAttributes());

    // A new item still carries its kind's name: typing replaces it.
    const QString placeholder = platform::StringsTable::localizedString(event->className());
    if (storage.string() == placeholder)
        textView->setSelectedRange(platform::TextRange{0, storage.length()});
    else
        textView->setSelectedRange(platform::TextRange{storage.length(), 0});

    textView->setUndoManager(SharedTextViewUndoManager::shared());
    textView->setDelegate(this);
    textView->setNextResponder(&view);
    m_editing = true;
    m_ignoreNextChange = false;
    m_owner = &view;
    m_event = event;
    window->makeFirstResponder(textView.get());
}

std::shared_ptr<ClipView> SummaryEditor::editorWithFrame(EventClientView& view, const Rect& rect)
{
    platform::Window* window = view.window();
    platform::View* editing = view.editingView();
    if (!window || !editing)
        return nullptr;
    auto editor = std::dynamic_pointer_cast<ClipView>(SharedTimebarExtensions::sharedEditorForWindow(window));
    const Rect text = view.editingRect(rect, editing);
    if (!editor) {
        editor = std::make_shared<ClipView>(rect);
        editor->setDrawsBackground(false);
        // A window without a registry entry keeps it only while it edits.
        SharedTimebarExtensions::setEditorForWindow(editor, window);
    }
    const std::shared_ptr<TextView> textView = editingTextViewForRect(Rect(text.origin, text.size));
    textView->setDelegate(this);
    textView->setFrame(Rect(platform::Point(), text.size));
    editor->setDocumentView(textView);
    textView->setNextResponder(&view);
    textView->setMinSize(EventClientView::minTextViewSize());
    textView->setMaxSize(view.maxTextViewSize());

    m_editor = editor;
    m_textView = textView;
    return editor;
}

std::shared_ptr<platform::View> SummaryEditor::editorForWindow(platform::Window* window) const
{
    if (!window)
        return nullptr;
    if (m_editor && m_editor->window() == window)
        return m_editor;
    return SharedTimebarExtensions::sharedEditorForWindow(window);
}

Size SummaryEditor::requiredTextViewSize(EventClientView& view, double maxWidth, const AttributedString& storage)
{
    return DyTextStorage::requiredTextViewSize(storage, maxWidth, EventClientView::minTextViewSize(), view.maxTextViewSize());
}

// ================= The text view's delegate

bool SummaryEditor::textViewDoCommandBySelector(TextView* view, const QString& action)
{
    if (action == QLatin1String("insertTab:") || action == QLatin1String("insertTabIgnoringFieldEditor:")) {
        m_ignoreNextChange = true;
        return false;
    }
    if (action == QLatin1String("insertNewline:")) {
        if (platform::UserDefaults::standard().boolForKey(QStringLiteral("EnterKeyNewline"))
            || shiftHeld(m_owner ? m_owner->window() : nullptr)) {
            view->insertNewlineIgnoringFieldEditor(m_owner);
            m_ignoreNextChange = false;
            return true;
        }
        m_ignoreNextChange = true;
        return false;
    }
    m_ignoreNextChange = false;
    // Commands the text view does not know stop here: they must not reach
    // the item view behind it while the user types.
    if (view->respondsToAction(action))
        view->performAction(action, m_owner);
    return true;
}

bool SummaryEditor::textViewShouldChangeTextInRange(TextView*, platform::TextRange, const QString&)
{
    if (!m_ignoreNextChange)
        return true;
    m_ignoreNextChange = false;
    // Taking the focus from the text view ends the edit.
    if (platform::Window* window = m_owner ? m_owner->window() : nullptr; window && !window->makeFirstResponder(m_owner))
        window->makeFirstResponder(nullptr);
    return false;
}

void SummaryEditor::textDidChange(TextView* view)
{
    if (view != m_textView.get() || !m_owner)
        return;
    const double frameWidth = m_textSize.width;
    const Size measured = requiredTextViewSize(*m_owner, frameWidth, m_textView->attributedString());
    if (measured.width <= frameWidth && measured.height == m_textSize.height)
        return;
    // The editor keeps its frame: the text grows in height and scrolls inside it.
    m_textSize = Size(frameWidth, measured.height);
    const EventClientView::ItemRef item = m_owner->selectedItem();
    if (item && m_textSize.height >= item->frame().height())
        view->setVerticalScrollerVisibility(TextView::ScrollerVisibility::Always);
}

void SummaryEditor::textDidEndEditing(TextView* view)
{
    if (!m_owner || view != m_textView.get())
        return;
    EventClientView& owner = *m_owner;
    const EventClientView::ItemRef item = owner.selectedItem();
    const std::shared_ptr<TextView> textView = m_textView;
    const EventClientView::EventRef edited = m_event;
    if (!item) {
        release(owner);
        owner.setNeedsDisplay(true);
        return;
    }
    // Typing steps cannot be undone once the text view is gone.
    SharedTextViewUndoManager::shared()->removeAllActions();
    DY_ASSERT(m_editor && m_editor->superview(),
              QStringLiteral("NSScrollView has no superview: notification: %1").arg(QStringLiteral("textDidEndEditing")));
    DY_ASSERT(textView, QStringLiteral("NSTextField == nil: notification: %1").arg(QStringLiteral("textDidEndEditing")));

    const AttributedString text = textView->attributedString();
    std::optional<ItemChange> change;
    // The text belongs to the item the edit started on, never to another
    // that the selection may show by now. The editor changes characters
    // only: text typed again in the typing attributes is no change.
    if (m_editing && !text.isEmpty() && sameItem(item->event().get(), edited.get())
        && !(edited->summary() && edited->summary()->string() == text.string())) {
        platform::CalendarDate start, end;
        owner.eventItemStartsEnds(*item, nullptr, &start, &end);
        change = owner.changeOfEvent(owner.seriesForEvent(edited), ItemChange::Summary{text}, start, end);
    }
    release(owner);
    if (change) {
        const EventClientView::EventRef& series = change->event;
        if (series && series->recurrence() && owner.dayModel())
            owner.updateRepeatedEvent(series, owner.dayModel()->date(), *change);
        else
            EventAttributeActions::applyChange(owner, *change);
    }
    owner.setNeedsDisplay(true);
}

// ================= Ending

void SummaryEditor::endEditing(EventClientView& view)
{
    platform::Window* window = view.window();
    if (!window)
        return;
    if (isEditing(view) && m_textView && window->firstResponder() == m_textView.get()) {
        // Taking the focus away commits.
        if (!window->makeFirstResponder(nullptr))
            window->endEditingFor(nullptr);
        return;
    }
    // A day no longer selected keeps no keyboard focus.
    if (!view.isSelected() && window->firstResponder() == &view)
        window->makeFirstResponder(nullptr);
}

void SummaryEditor::release(EventClientView& view)
{
    if (m_owner != &view || !m_editor || !m_editor->superview())
        return;
    std::shared_ptr<TextView> textView = std::move(m_textView);
    if (textView) {
        textView->setDelegate(nullptr);
        textView->setNextResponder(nullptr);
        textView->setVerticalScrollerVisibility(TextView::ScrollerVisibility::Never);
    }
    m_editor->setDocumentView(nullptr);
    m_editor->removeFromSuperview();
    m_editor.reset();
    m_event.reset();
    m_owner = nullptr;
    m_editing = false;
    m_ignoreNextChange = false;
    // The text view may be the one whose key or click ended the edit: it
    // goes once that has returned.
    if (textView)
        retireTextView(std::move(textView));
}
