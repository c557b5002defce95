/*
 * Runs a pane with one text view whose contents are read from and written to a single key of the
 * item. updateEvent shows the value in black or a gray placeholder, and m_showsPlaceholder keeps
 * the placeholder from being stored. The first accepted change starts an editing session in
 * textViewShouldChangeTextInRange; textDidEndEditing closes it and hands the text to
 * setValueForEvent. Tab and Return take a detour: the command sets m_ignoreNextTextChange, the
 * change that follows is refused, and leaving the view ends the session. While the session lasts,
 * undo goes to the pane's own history.
 */
#include "daybrook/inspector/InspectorTextViewController.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrook/inspector/InspectorViewListController.h"
#include "daybrook/views/DyTextStorage.h"
#include "daybrook/views/DyTextView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Assertion.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UndoManager.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Event.h"
#include "platform/ui/Window.h"

using platform::AttributedString;
using platform::Rect;
using platform::Size;

namespace {

// The room above and below the text view in its pane.
constexpr double kTextPaneMargin = 2.0;
constexpr double kTextBuildWidth = 400.0;

// The colour is laid over the whole text while its other attributes stay as they are; an empty
// text has no range to colour and is returned unchanged.
AttributedString inColor(const AttributedString& text, const platform::Color& color)
{
    platform::MutableAttributedString colored(text);
    platform::TextAttributes foreground;
    foreground.foregroundColor = color.toRGBColor();
    if (!colored.isEmpty())
        colored.addAttributes(foreground, platform::TextRange{0, colored.length()});
    return colored;
}

} // namespace

InspectorTextViewController::InspectorTextViewController()
{
    registerAction(QStringLiteral("defaultAction:"), [this](platform::Object* sender) { defaultAction(sender); });
}

InspectorTextViewController::~InspectorTextViewController()
{
    // The view is shared and can outlive the pane, so its link back to the pane is cleared here.
    if (m_textView)
        m_textView->setDelegate(nullptr);
}

bool InspectorTextViewController::buildTextPaneInterface(platform::Object& owner)
{
    auto* pane = dynamic_cast<InspectorTextViewController*>(&owner);
    if (!pane)
        return false;
    // 18 for the text and 2 above and below make a pane 22 high.
    const double height = kMinTextHeight + 2 * kTextPaneMargin;
    auto view = std::make_shared<platform::View>(Rect(0, 0, kTextBuildWidth, height));
    view->setAutoresizesSubviews(true);
    auto text = std::make_shared<DyTextView>(Rect(0, kTextPaneMargin, kTextBuildWidth, kMinTextHeight));
    text->setAutoresizingMask(platform::ViewWidthSizable);
    text->setVerticalScrollerVisibility(platform::TextView::ScrollerVisibility::Never);
    view->addSubview(text);
    pane->setContentView(view);
    pane->setTextView(text);
    return true;
}

void InspectorTextViewController::setTextView(const std::shared_ptr<DyTextView>& view)
{
    // The old view lets go of the pane before the new one is attached; otherwise two views would
    // report their changes to it.
    if (m_textView)
        m_textView->setDelegate(nullptr);
    m_textView = view;
    if (m_textView)
        m_textView->setDelegate(this);
}

void InspectorTextViewController::awakeFromNib()
{
    InspectorViewController::awakeFromNib();
    if (!m_textView)
        return;
    platform::TextAttributes typing = DyXMLUserDefaultAttributes::defaultXMLUserAttributes();
    typing.foregroundColor = editingColor().toRGBColor();
    m_textView->setTypingAttributes(typing);
    m_textView->setTextContainerInset(Size(1.0, 1.0));
    // Typing is undone apart from the document, and forgotten when stored.
    m_undoManager = std::make_shared<platform::UndoManager>();
    m_textView->setUndoManager(m_undoManager);
}

void InspectorTextViewController::updateLocked(bool locked)
{
    if (m_textView)
        m_textView->setEditable(!locked);
}

QString InspectorTextViewController::defaultStringForEvent(const std::shared_ptr<Event>&) const
{
    return platform::StringsTable::localizedString(identifier());
}

void InspectorTextViewController::setDefaultSelectionForEvent(const std::shared_ptr<Event>& event)
{
    if (event && m_textView && m_textView->string() == defaultStringForEvent(event))
        m_textView->setSelectedRange(platform::TextRange{0, m_textView->string().size()});
}

void InspectorTextViewController::didSetAndUpdateEvent(const std::shared_ptr<Event>& event)
{
    platform::Window* panel = m_textView ? m_textView->window() : nullptr;
    if (!event || !panel || !panel->isVisible())
        return;
    // No first responder, or the panel itself, counts as unfocused. When another control has the
    // focus it is left there, so a refresh does not take the keyboard away from it.
    platform::Responder* focused = panel->firstResponder();
    if (!focused || focused == panel)
        panel->makeFirstResponder(m_textView.get());
    else if (focused == m_textView.get())
        setDefaultSelectionForEvent(event);
}

void InspectorTextViewController::controlDidBecomeFirstResponder(platform::Object* control)
{
    InspectorViewController::controlDidBecomeFirstResponder(control);
    setDefaultSelectionForEvent(event());
}

void InspectorTextViewController::showText(const AttributedString& text, const platform::Color& color)
{
    const AttributedString shown = inColor(text, color);
    // An equal text is not set again, so a refresh that brings nothing new leaves the view's
    // contents alone.
    if (m_textView && !(m_textView->attributedString() == shown))
        m_textView->setAttributedString(shown);
}

void InspectorTextViewController::updateEvent(const std::shared_ptr<Event>& event)
{
    if (!event) {
        updateDefaultValue();
        return;
    }
    const QString key = identifier();
    DY_ASSERT(!key.isNull(), QStringLiteral("%1: key is nil in -updateEvent: %2").arg(className(), key));
    // A missing value and an empty text are treated alike: both lead to the placeholder.
    const auto value = platform::fromVariant<std::optional<AttributedString>>(event->valueForKey(key));
    if (!value || value->isEmpty()) {
        updateDefaultValue();
        return;
    }
    m_showsPlaceholder = false;
    showText(*value, platform::Color::blackColor());
}

void InspectorTextViewController::updateDefaultValue()
{
    // Set before the view is looked at, so the state holds for a pane without a view too, and
    // setValueForEvent stores nothing until the user has changed the text.
    m_showsPlaceholder = true;
    if (!m_textView)
        return;
    const QString key = identifier();
    if (key.isEmpty()) {
        m_textView->setString(QString());
        return;
    }
    const QString placeholder = platform::StringsTable::localizedString(key);
    if (m_textView->string() == placeholder)
        return;
    m_textView->setAttributedString(
        inColor(AttributedString(placeholder, DyXMLUserDefaultAttributes::defaultXMLUserAttributes()), platform::Color::grayColor()));
}

void InspectorTextViewController::setValueForEvent(const AttributedString& text, const std::shared_ptr<Event>& event)
{
    const AttributedString typed = text;
    const QString key = identifier();
    DY_ASSERT(!key.isNull(), QStringLiteral("%1: key is nil in -setValue:forEvent:%2").arg(className(), key));
    DY_ASSERT(event != nullptr, QStringLiteral("%1: event is nil in -setValue:forEvent: for key: %2").arg(className(), key));
    if (event->isLocked() || m_showsPlaceholder)
        return;
    const auto old = platform::fromVariant<std::optional<AttributedString>>(event->valueForKey(key));
    const AttributedString oldText = old.value_or(AttributedString());
    // Compared in normalised form, so differences that normalising removes do not reach the
    // document as a change.
    if (DyXMLUserDefaultAttributes::isEqualToNormalizedAttributedString(typed, oldText))
        return;
    const QVariant value = typed.isEmpty()
                               ? QVariant()
                               : platform::toVariant(DyXMLUserDefaultAttributes::normalizedAttributedString(typed));
    storeValueForKey(event, value, key);
}

void InspectorTextViewController::defaultAction(platform::Object*)
{
    platform::Window* panel = m_textView ? m_textView->window() : nullptr;
    const std::shared_ptr<Event> item = event();
    if (panel && panel->firstResponder() && !identifier().isEmpty() && item)
        setValueForEvent(m_textView->attributedString(), item);
}

platform::UndoManager* InspectorTextViewController::windowWillReturnUndoManager(platform::Window* window)
{
    // The history is made here when awakeFromNib returned early for want of a view. Outside an
    // editing session the inherited answer applies.
    if (m_isTextViewEditing) {
        if (!m_undoManager)
            m_undoManager = std::make_shared<platform::UndoManager>();
        return m_undoManager.get();
    }
    return InspectorViewController::windowWillReturnUndoManager(window);
}

Size InspectorTextViewController::desiredTextSize() const
{
    if (!m_textView)
        return Size(0, kMinTextHeight);
    const double width = m_textView->frame().size.width;
    // The width is fixed and the height may run from 18 to 1000000, so just the height follows the
    // text.
    return DyTextStorage::requiredTextViewSize(m_textView->attributedString(), width, Size(width, kMinTextHeight),
                                               Size(width, 1000000.0));
}

void InspectorTextViewController::sizeToFit()
{
    if (!m_textView || !contentView())
        return;
    const Size needed = desiredTextSize();
    const Rect text = m_textView->frame();
    if (needed.height == text.size.height)
        return;
    m_textView->setFrame(Rect(text.origin.x, kTextPaneMargin, text.size.width, needed.height));
    const Size pane = contentView()->frame().size;
    // A text that needs 32 gives a pane of 36; one at the minimum of 18 gives 22, above the pane's
    // own least height of 20.
    contentView()->setFrameSize(Size(pane.width, std::max(kMinPaneHeight, needed.height + 2 * kTextPaneMargin)));
}

bool InspectorTextViewController::returnEndsEditing() const
{
    if (platform::UserDefaults::standard().boolForKey(kEnterKeyNewlineKey))
        return false;
    platform::Window* panel = m_textView ? m_textView->window() : nullptr;
    const bool shift = panel && panel->currentEvent() && (panel->currentEvent()->modifierFlags() & platform::ShiftKeyMask);
    return !shift;
}

// True means that the command is dealt with here, false that the view carries it out. The flag set
// for Tab and Return is consumed by textViewShouldChangeTextInRange; other commands clear it, so
// that a flag left over cannot swallow their change.
bool InspectorTextViewController::textViewDoCommandBySelector(platform::TextView* view, const QString& action)
{
    if (view != m_textView.get())
        return false;
    if (action == QLatin1String("insertTab:") || action == QLatin1String("insertTabIgnoringFieldEditor:")) {
        // The view goes on to insert a tab, which the change refuses and
        // turns into leaving the view.
        m_ignoreNextTextChange = true;
        return false;
    }
    if (action == QLatin1String("insertNewline:")) {
        if (returnEndsEditing()) {
            m_ignoreNextTextChange = true;
            return false;
        }
        // Cleared first, as the newline below passes through the change check like typed text and
        // has to be accepted there.
        m_ignoreNextTextChange = false;
        view->performAction(QStringLiteral("insertNewlineIgnoringFieldEditor:"), this);
        return true;
    }
    m_ignoreNextTextChange = false;
    if (view->respondsToAction(action))
        view->performAction(action, this);
    return true;
}

void InspectorTextViewController::leaveTextView()
{
    platform::Window* panel = m_textView ? m_textView->window() : nullptr;
    if (!panel)
        return;
    panel->selectKeyViewFollowingView(m_textView.get());
    // With no other key view to go to, the focus would stay in the text and editing would not end;
    // the panel takes it then.
    if (panel->firstResponder() == m_textView.get())
        panel->makeFirstResponder(panel);
}

bool InspectorTextViewController::textViewShouldChangeTextInRange(platform::TextView* view, platform::TextRange,
                                                                  const QString&)
{
    if (view != m_textView.get())
        return true;
    if (m_ignoreNextTextChange) {
        // Cleared before leaving, because giving up the focus runs textDidEndEditing, which stores
        // the text only while the flag is off.
        m_ignoreNextTextChange = false;
        leaveTextView();
        return false;
    }
    // The first change of a session. With the flag up, windowWillReturnUndoManager answers the
    // pane's own history, so typing does not mix with the document's undo steps.
    if (!m_isTextViewEditing) {
        m_isTextViewEditing = true;
        // The text the user edits takes the editing colour.
        showText(m_textView->attributedString(), editingColor());
    }
    m_showsPlaceholder = false;
    if (platform::Window* panel = m_textView->window())
        panel->setDocumentEdited(true);
    return true;
}

void InspectorTextViewController::textDidChange(platform::TextView* view)
{
    if (view != m_textView.get())
        return;
    // Typing that leaves the needed height as it is posts nothing, which spares the pane list a
    // new layout.
    if (desiredTextSize().height == m_textView->frame().size.height)
        return;
    if (platform::Window* panel = m_textView->window())
        platform::NotificationCenter::defaultCenter().postNotificationName(InspectorViewListController::kTextViewSizeChanged,
                                                                           platform::toVariant(panel->sharedAs<platform::Window>()));
}

void InspectorTextViewController::textDidEndEditing(platform::TextView* view)
{
    if (view != m_textView.get())
        return;
    // Dropped before the value is stored, so that windowWillReturnUndoManager no longer answers
    // the pane's history when the document records the change.
    m_isTextViewEditing = false;
    // The panel's edited mark lasts as long as the typing.
    if (platform::Window* panel = m_textView->window())
        panel->setDocumentEdited(false);
    if (m_undoManager)
        m_textView->removeAllUndoActions();
    // An empty range at the end: the caret goes behind the text and no selection stays.
    m_textView->setSelectedRange(platform::TextRange{m_textView->string().size(), 0});
    if (const std::shared_ptr<Event> item = event(); item && !m_ignoreNextTextChange)
        setValueForEvent(m_textView->attributedString(), item);
}
