// Typing an item's summary directly on the item: an editor laid over the
// item, growing with the text, ended by Return, Tab or any loss of focus,
// and committed through the same change path as every other attribute
// change (permission, lock, undo, repeated items, "EventChanged").
#include "daybrook/views/EventClientView.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/EventAttributeActions.h"
#include "daybrook/views/DyTextStorage.h"
#include "daybrook/views/SharedTextViewUndoManager.h"
#include "daybrook/views/SharedTimebarExtensions.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Assertion.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UndoManager.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Beep.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

using platform::AttributedString;
using platform::ClipView;
using platform::TextView;

namespace {

const QString kSummary = QStringLiteral("summary");
const QString kDetailPane = QStringLiteral("Detail");
const QString kUpdateAction = QStringLiteral("updateEventWithDictionary:");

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

// The one edit that may run in the whole application.
struct SummaryEdit {
    // From the start of an edit until its editor is taken away.
    bool editing = false;
    // A Return or Tab ended the edit: its character must not enter the text.
    bool ignoreNextChange = false;
    // The view that edits (raw: it is forgotten in that view's destructor).
    EventClientView* owner = nullptr;
    // The item's event the edit started on: the text belongs to it alone.
    std::shared_ptr<Event> event;
    std::shared_ptr<ClipView> editor;
    std::shared_ptr<TextView> textView;
    // The size the text takes inside the editor (it scrolls there).
    platform::Size textSize;
};

SummaryEdit& runningEdit()
{
    static SummaryEdit edit;
    return edit;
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

} // namespace

// ================= Starting

bool EventClientView::performItemAction(platform::Object* sender)
{
    return performItemDoubleAction(sender);
}

bool EventClientView::performSummaryAction(platform::Object* sender)
{
    auto* sent = dynamic_cast<EventItem*>(sender);
    DY_ASSERT(sent, QStringLiteral("trying to edit summary for nil item"));
    if (!sent)
        return true;
    ItemRef item = std::dynamic_pointer_cast<EventItem>(sent->weak_from_this().lock());
    const EventRef event = sent->event();
    const Rect frame = sent->frame();
    if (sent->isLocked() || frame.width() < kMinEditableWidth || frame.height() < kMinEditableHeight || !event) {
        showInspectorByName(kDetailPane);
        return true;
    }
    platform::Window* window = this->window();
    if (!window)
        return true;
    // A running edit is committed first; the item may be laid out anew by it.
    if (EventClientView* owner = runningEdit().owner) {
        owner->endEditing();
        // An edit whose focus could not be taken goes without a commit.
        if (runningEdit().owner)
            runningEdit().owner->releaseScrollView();
        item = searchItemForEvent(event);
        if (!item)
            return true;
    }
    // The commit goes to the selected item: the edited one.
    if (selectedItem() != item)
        setSelectedItem(item);

    const Rect rect = item->editingRect();
    const AttributedString storage = event->summary().value_or(AttributedString());
    const auto editor = std::dynamic_pointer_cast<ClipView>(sharedScrollViewWithFrame(rect));
    SummaryEdit& edit = runningEdit();
    const std::shared_ptr<TextView> textView = edit.textView;
    if (!editor || !textView)
        return true;

    const Size text = requiredTextViewSize(textView->frame().width(), storage);
    const Size container(std::max(text.width, rect.width()), std::max(text.height, rect.height()));
    Size frameSize = rect.size;
    bool scroller = false;
    if (container.height > item->frame().height() - 2.0) {
        frameSize = Size(container.width + kScrollerWidth + 2 * kBorder, container.height + 2 * kBorder);
        scroller = true;
    }
    View* editing = editingView();
    Rect placed = editingRect(Rect(rect.origin, frameSize), editing);
    const Rect bounds = editing->bounds();
    placed.size.width = std::max(0.0, std::min(placed.width(), bounds.maxX() - placed.x()));
    placed.size.height = std::max(0.0, std::min(placed.height(), bounds.maxY() - placed.y()));

    edit.textSize = container;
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
    textView->setNextResponder(this);
    edit.editing = true;
    edit.ignoreNextChange = false;
    edit.owner = this;
    edit.event = event;
    window->makeFirstResponder(textView.get());
    return true;
}

std::shared_ptr<platform::View> EventClientView::sharedScrollViewWithFrame(const Rect& rect)
{
    platform::Window* window = this->window();
    View* editing = editingView();
    if (!window || !editing)
        return nullptr;
    auto editor = std::dynamic_pointer_cast<ClipView>(SharedTimebarExtensions::sharedEditorForWindow(window));
    const Rect text = editingRect(rect, editing);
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
    textView->setNextResponder(this);
    textView->setMinSize(minTextViewSize());
    textView->setMaxSize(maxTextViewSize());

    SummaryEdit& edit = runningEdit();
    edit.editor = editor;
    edit.textView = textView;
    return editor;
}

std::shared_ptr<TextView> EventClientView::editingTextViewForRect(const Rect& rect)
{
    auto textView = std::make_shared<TextView>(Rect(platform::Point(), rect.size));
    textView->setTextContainerInset(Size(0, 0));
    textView->setVerticallyResizable(false);
    textView->setVerticalScrollerVisibility(TextView::ScrollerVisibility::Never);
    return textView;
}

std::shared_ptr<platform::View> EventClientView::editorForWindow(platform::Window* window)
{
    if (!window)
        return nullptr;
    const SummaryEdit& edit = runningEdit();
    if (edit.editor && edit.editor->window() == window)
        return edit.editor;
    return SharedTimebarExtensions::sharedEditorForWindow(window);
}

bool EventClientView::isEditing()
{
    return runningEdit().editing;
}

bool EventClientView::isEditingItems() const
{
    return runningEdit().editing && runningEdit().owner == this;
}

// ================= Sizes

platform::Size EventClientView::requiredTextViewSize(double maxWidth)
{
    const SummaryEdit& edit = runningEdit();
    return requiredTextViewSize(maxWidth, edit.textView ? edit.textView->attributedString() : AttributedString());
}

platform::Size EventClientView::requiredTextViewSize(double maxWidth, const AttributedString& storage)
{
    return DyTextStorage::requiredTextViewSize(storage, maxWidth, minTextViewSize(), maxTextViewSize());
}

// ================= The text view's delegate

bool EventClientView::textViewDoCommandBySelector(TextView* view, const QString& action)
{
    SummaryEdit& edit = runningEdit();
    if (action == QLatin1String("insertTab:") || action == QLatin1String("insertTabIgnoringFieldEditor:")) {
        edit.ignoreNextChange = true;
        return false;
    }
    if (action == QLatin1String("insertNewline:")) {
        if (platform::UserDefaults::standard().boolForKey(QStringLiteral("EnterKeyNewline")) || shiftHeld(window())) {
            view->insertNewlineIgnoringFieldEditor(this);
            edit.ignoreNextChange = false;
            return true;
        }
        edit.ignoreNextChange = true;
        return false;
    }
    edit.ignoreNextChange = false;
    // Commands the text view does not know stop here: they must not reach
    // the item view behind it while the user types.
    if (view->respondsToAction(action))
        view->performAction(action, this);
    return true;
}

bool EventClientView::textViewShouldChangeTextInRange(TextView*, platform::TextRange, const QString&)
{
    SummaryEdit& edit = runningEdit();
    if (!edit.ignoreNextChange)
        return true;
    edit.ignoreNextChange = false;
    // Taking the focus from the text view ends the edit.
    if (platform::Window* window = this->window(); window && !window->makeFirstResponder(this))
        window->makeFirstResponder(nullptr);
    return false;
}

void EventClientView::textDidChange(TextView* view)
{
    SummaryEdit& edit = runningEdit();
    if (view != edit.textView.get())
        return;
    const double frameWidth = edit.textSize.width;
    const Size measured = requiredTextViewSize(frameWidth);
    if (measured.width <= frameWidth && measured.height == edit.textSize.height)
        return;
    // The editor keeps its frame: the text grows in height and scrolls inside it.
    edit.textSize = Size(frameWidth, measured.height);
    const ItemRef item = selectedItem();
    if (item && edit.textSize.height >= item->frame().height())
        view->setVerticalScrollerVisibility(TextView::ScrollerVisibility::Always);
}

void EventClientView::textDidEndEditing(TextView* view)
{
    SummaryEdit& edit = runningEdit();
    if (edit.owner != this || view != edit.textView.get())
        return;
    const ItemRef item = selectedItem();
    const std::shared_ptr<TextView> textView = edit.textView;
    const EventRef edited = edit.event;
    if (!item) {
        releaseScrollView();
        setNeedsDisplay(true);
        return;
    }
    // Typing steps cannot be undone once the text view is gone.
    SharedTextViewUndoManager::shared()->removeAllActions();
    DY_ASSERT(edit.editor && edit.editor->superview(),
              QStringLiteral("NSScrollView has no superview: notification: %1").arg(QStringLiteral("textDidEndEditing")));
    DY_ASSERT(textView, QStringLiteral("NSTextField == nil: notification: %1").arg(QStringLiteral("textDidEndEditing")));

    const AttributedString text = textView->attributedString();
    std::optional<QVariantMap> record;
    // The text belongs to the item the edit started on, never to another
    // that the selection may show by now. The editor changes characters
    // only: text typed again in the typing attributes is no change.
    if (edit.editing && !text.isEmpty() && sameItem(item->event().get(), edited.get())
        && !(edited->summary() && edited->summary()->string() == text.string())) {
        platform::CalendarDate start, end;
        eventItemStartsEnds(*item, nullptr, &start, &end);
        record = QVariantMap{{QStringLiteral("event"), platform::toVariant(seriesForEvent(edited))},
                             {QStringLiteral("value"), platform::toVariant(text)},
                             {QStringLiteral("document"), platform::objectVariant(dynamic_cast<platform::Object*>(document()))},
                             {QStringLiteral("key"), kSummary},
                             {QStringLiteral("target"), platform::objectVariant(this)},
                             {QStringLiteral("action"), kUpdateAction},
                             {QStringLiteral("start"), platform::toVariant(start)},
                             {QStringLiteral("end"), platform::toVariant(end)}};
    }
    releaseScrollView();
    if (record) {
        const EventRef series = platform::fromVariant<EventRef>(record->value(QStringLiteral("event")));
        if (series && series->recurrence() && dayModel())
            updateRepeatedEvent(series, dayModel()->date(), *record);
        else
            EventAttributeActions::updateEventWithDictionary(*this, *record);
    }
    setNeedsDisplay(true);
}

// ================= Ending

void EventClientView::endEditing()
{
    platform::Window* window = this->window();
    if (!window)
        return;
    const SummaryEdit& edit = runningEdit();
    if (isEditingItems() && edit.textView && window->firstResponder() == edit.textView.get()) {
        // Taking the focus away commits.
        if (!window->makeFirstResponder(nullptr))
            window->endEditingFor(nullptr);
        return;
    }
    // A day no longer selected keeps no keyboard focus.
    if (!isSelected() && window->firstResponder() == this)
        window->makeFirstResponder(nullptr);
}

void EventClientView::releaseScrollView()
{
    SummaryEdit& edit = runningEdit();
    if (edit.owner != this || !edit.editor || !edit.editor->superview())
        return;
    std::shared_ptr<TextView> textView = std::move(edit.textView);
    if (textView) {
        textView->setDelegate(nullptr);
        textView->setNextResponder(nullptr);
        textView->setVerticalScrollerVisibility(TextView::ScrollerVisibility::Never);
    }
    edit.editor->setDocumentView(nullptr);
    edit.editor->removeFromSuperview();
    edit.editor.reset();
    edit.event.reset();
    edit.owner = nullptr;
    edit.editing = false;
    edit.ignoreNextChange = false;
    // The text view may be the one whose key or click ended the edit: it
    // goes once that has returned.
    if (textView)
        retireTextView(std::move(textView));
}
