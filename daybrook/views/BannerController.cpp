/*
 * Runs a floating panel that shows one text value of an event beside its item and writes edits
 * back to the calendar document. Showing places the panel at once when it is hidden, or through a
 * timer when it is visible; fading out runs on a second timer, and showing cancels both. Tab and
 * Return are turned into an end of editing by a flag that passes from the command handler to the
 * change test. The commit happens in textDidEndEditing, which is also reached when the panel loses
 * key status or closes. Timers, flag and fade alpha are file-wide, so instances would share them.
 */
#include "daybrook/views/BannerController.h"

#include "Datefold/FadeOutWindow.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/model/Event+EventItemExtensions.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Document.h"
#include "platform/ui/Event.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/WindowController.h"

using platform::Rect;
using platform::Timer;

namespace {

// A filled slot means that a move is waiting, which is what isMovePending reports.
platform::TimerRef s_animationTimer;
// Holds first the one-shot timer that starts a fade and then the repeating one that carries it
// out.
platform::TimerRef s_fadeOutTimer;
// Set for a Tab or Return that shall end the editing and cleared by the change test it leads to.
// While it is set, textDidEndEditing does not commit.
bool s_ignoreNextTextChange = false;
float s_fadeOutAlpha = BannerController::FullAlpha;

void release(platform::TimerRef& slot)
{
    // The slot is emptied before the timer is invalidated, and the local reference keeps the timer
    // alive for that call.
    if (const platform::TimerRef timer = std::move(slot))
        timer->invalidate();
}

// The panel's default content size (its width grows with wide items).
constexpr platform::Size kDefaultSize{220, 64};

// The main window's calendar window controller, or none.
platform::WindowController* calendarWindowController()
{
    platform::Window* main = platform::Application::mainWindow();
    // The delegate is tested for the calendar interface first, so that a main window of another
    // kind yields none.
    if (!main || !dynamic_cast<DyCalendarWindowControllerSupport*>(main->delegate()))
        return nullptr;
    return dynamic_cast<platform::WindowController*>(main->delegate());
}

} // namespace

BannerController::~BannerController()
{
    releaseTimer();
    releaseAnimationTimer();
    // The text view has a plain pointer to this controller as its delegate, which must not stay
    // behind if the view lives longer.
    if (m_textView)
        m_textView->setDelegate(nullptr);
}

const std::shared_ptr<BannerController>& BannerController::sharedBannerController()
{
    // Kept for the life of the process and never destroyed: its panel must
    // not go after the application has.
    static const auto* shared = new std::shared_ptr<BannerController>(std::make_shared<BannerController>());
    return *shared;
}

platform::Panel* BannerController::panel()
{
    return dynamic_cast<platform::Panel*>(window());
}

// ================= The panel, built in code

std::shared_ptr<platform::Window> BannerController::makeWindow()
{
    auto panel = std::make_shared<platform::Panel>(
        Rect(platform::Point(), kDefaultSize), platform::TitledWindowMask | platform::ClosableWindowMask
                                                   | platform::ResizableWindowMask | platform::UtilityWindowMask);
    panel->setMinSize(MinimumSize);
    m_textView = std::make_shared<platform::TextView>(Rect(platform::Point(), kDefaultSize));
    m_textView->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    panel->contentView()->addSubview(m_textView);
    return panel;
}

void BannerController::windowDidLoad()
{
    EventWindowController::windowDidLoad();
    platform::Panel* shown = panel();
    shown->setOpaque(false);
    shown->setAlphaValue(FullAlpha);
    shown->setFloatingPanel(true);
    m_textView->setDelegate(this);
    m_textView->setTypingAttributes(DyXMLUserDefaultAttributes::defaultXMLUserAttributes());
    setEditSummary(this);
}

// ================= Showing and moving

DyEventEditingDocument* BannerController::inspectedDocument() const
{
    // Looked up afresh at each call, so the answer follows the main window and may change between
    // two calls.
    platform::WindowController* controller = calendarWindowController();
    return controller ? dynamic_cast<DyEventEditingDocument*>(controller->document()) : nullptr;
}

Rect BannerController::frameForScreenRect(const Rect& rect)
{
    const Rect current = window()->frame();
    const double height = current.height();
    // A low or wide rect gets the panel on its lower-y side with a gap of 1: for y 500, height 30
    // and a panel 64 high, the panel's y is 500 - 64 - 1 = 435 and it ends at 499.
    if (rect.height() <= 36 || rect.width() > MinimumSize.width) {
        const double width = rect.width() > MinimumSize.width ? rect.width() : current.width();
        return Rect(rect.x(), rect.y() - height - 1, width, height);
    }
    // Otherwise the panel stands beside the rect: for x 100, width 80, y 500 and height 100, a
    // panel 64 high goes to x 181 and y 535, ending 1 short of the rect's 600.
    return Rect(rect.maxX() + 1, rect.y() + rect.height() - height - 1, current.width(), height);
}

void BannerController::toggleWindowWithFrame(const Rect& rect, const platform::Size& maxSize, platform::View* view)
{
    // A fade or move still under way would otherwise go on working on the panel that is about to
    // be shown.
    releaseTimer();
    releaseAnimationTimer();
    platform::Window* shown = window();
    platform::Window* viewWindow = view ? view->window() : nullptr;
    Rect inScreen = rect;
    // Without a window to convert from, the rect is taken to be in screen coordinates already.
    if (viewWindow) {
        const Rect base = view->convertRectToView(rect, nullptr);
        inScreen = Rect(viewWindow->convertBaseToScreen(base.origin), base.size);
    }
    const Rect frame = frameForScreenRect(inScreen);
    // A size with a zero side leaves the panel's present limit as it is.
    if (maxSize.width > 0 && maxSize.height > 0)
        panel()->setMaxSize(maxSize);
    if (!shown->isVisible()) {
        s_fadeOutAlpha = FullAlpha;
        shown->setAlphaValue(FullAlpha);
        shown->setFrame(frame, true);
        updateUI();
        bringUp();
        return;
    }
    // The timer holds the controller weakly and does nothing once it has gone. The target frame
    // travels as text in the timer's user info.
    std::weak_ptr<Object> weak = weak_from_this();
    s_animationTimer = Timer::scheduledTimer(0, [weak](Timer& timer) {
        if (const auto self = std::dynamic_pointer_cast<BannerController>(weak.lock()))
            self->startLateAnimation(timer);
    }, platform::toString(frame));
}

void BannerController::startLateAnimation(Timer& timer)
{
    // The frame is read before the release, since the slot may hold the last reference to this
    // timer.
    const Rect frame = platform::rectFromString(timer.userInfo().toString());
    releaseAnimationTimer();
    updateUI();
    // Undoes whatever a cancelled fade had already taken away.
    s_fadeOutAlpha = FullAlpha;
    window()->setAlphaValue(FullAlpha);
    window()->setFrame(frame, true, true);
    bringUp();
}

void BannerController::bringUp()
{
    window()->makeKeyAndOrderFront();
    // With the text view as first responder, typing goes into the text without a click.
    window()->makeFirstResponder(m_textView.get());
}

// ================= Fading out

void BannerController::fadeOutWindow()
{
    // A filled slot means a fade is already waiting or running, and a second one would take its
    // place without stopping it. The loaded test comes before window() is asked for.
    if (s_fadeOutTimer || !isWindowLoaded() || !window()->isVisible())
        return;
    std::weak_ptr<Object> weak = weak_from_this();
    // The fade starts from a timer, not here, so a toggleWindowWithFrame that comes before it
    // fires cancels it through releaseTimer.
    s_fadeOutTimer = Timer::scheduledTimer(0, [weak](Timer& timer) {
        if (const auto self = std::dynamic_pointer_cast<BannerController>(weak.lock()))
            self->startFadeOut(timer);
    });
}

void BannerController::startFadeOut(Timer&)
{
    // The one-shot timer has done its work; the slot must be free for the repeating one.
    releaseTimer();
    // An interrupted fade goes on from where it stopped.
    if (s_fadeOutAlpha >= FullAlpha)
        s_fadeOutAlpha = FullAlpha;
    window()->setAlphaValue(s_fadeOutAlpha);
    window()->orderFront();
    std::weak_ptr<Object> weak = weak_from_this();
    // The last argument makes the timer repeat, so it runs until fadeOut or a new showing releases
    // it.
    s_fadeOutTimer = Timer::scheduledTimer(0, [weak](Timer& timer) {
        if (const auto self = std::dynamic_pointer_cast<BannerController>(weak.lock()))
            self->fadeOut(timer);
    }, QVariant(), true);
}

void BannerController::fadeOut(Timer&)
{
    // A false answer ends the fade, and without the release the timer would keep firing.
    if (!FadeOutWindow::fadeOutStep(*window(), s_fadeOutAlpha, 0.24f))
        releaseTimer();
}

void BannerController::releaseTimer()
{
    release(s_fadeOutTimer);
}

void BannerController::releaseAnimationTimer()
{
    release(s_animationTimer);
}

float BannerController::fadeOutAlpha()
{
    return s_fadeOutAlpha;
}

bool BannerController::isFading()
{
    return s_fadeOutTimer != nullptr;
}

bool BannerController::isMovePending()
{
    return s_animationTimer != nullptr;
}

// ================= The text

platform::AttributedString BannerController::valueOfEvent(const Event& event) const
{
    // An event without a value under the key gives an empty text, so callers need not handle a
    // missing one.
    return platform::fromVariant<std::optional<platform::AttributedString>>(event.valueForKey(m_useValueKey))
        .value_or(platform::AttributedString());
}

void BannerController::updateUI()
{
    // The text view is made in makeWindow; before that there is nothing to fill.
    if (!m_textView)
        return;
    const std::shared_ptr<Event>& shown = event();
    if (!shown) {
        window()->setTitle(platform::StringsTable::localizedString(QStringLiteral("Daily Events")));
        m_textView->setString(QString());
        m_shownText = platform::AttributedString();
        m_textView->removeAllUndoActions();
        return;
    }
    window()->setTitle(EventItemExtensions::eventLongDurationDescription(*shown));
    const platform::AttributedString value = valueOfEvent(*shown);
    m_textView->setAttributedString(value);
    // As the view holds it: styles it cannot show must not make an untouched
    // text count as changed.
    m_shownText = m_textView->attributedString();
    // The default text of a new item is selected whole, so that typing replaces it.
    if (value.string() == platform::StringsTable::localizedString(shown->className()))
        m_textView->setSelectedRange(platform::TextRange{0, value.length()});
    else
        m_textView->setSelectedRange(platform::TextRange{value.length(), 0});
    // The text of a locked item can be read but not typed into.
    m_textView->setEditable(shown->isUnlocked());
    // Loading the text is no edit to undo.
    m_textView->removeAllUndoActions();
}

bool BannerController::textViewDoCommandBySelector(platform::TextView* view, const QString& action)
{
    QString command = action;
    if (command == QLatin1String("insertNewline:")) {
        // The modifiers of the event being handled are preferred, and the keyboard's present state
        // stands in when there is no such event.
        const quint32 flags = view->window() && view->window()->currentEvent() ? view->window()->currentEvent()->modifierFlags()
                                                                               : platform::Event::currentModifierFlags();
        // Shift with Return, or the EnterKeyNewline setting, makes it a line break in the text; a
        // plain Return keeps its command and ends the editing below.
        if (platform::UserDefaults::standard().boolForKey(QStringLiteral("EnterKeyNewline")) || (flags & platform::ShiftKeyMask))
            command = QStringLiteral("insertNewlineIgnoringFieldEditor:");
    }
    if (command == QLatin1String("insertTab:") || command == QLatin1String("insertTabIgnoringFieldEditor:")
        || command == QLatin1String("insertNewline:")) {
        // The view's own handling reaches the change test, which ends the editing.
        s_ignoreNextTextChange = true;
        return false;
    }
    // A flag left over from an earlier key would make the change test swallow what this command is
    // about to type.
    s_ignoreNextTextChange = false;
    if (view->respondsToAction(command))
        view->performAction(command, this);
    return true;
}

bool BannerController::textViewShouldChangeTextInRange(platform::TextView* view, platform::TextRange, const QString&)
{
    if (s_ignoreNextTextChange) {
        // Cleared before the first responder changes: that change ends the editing, and
        // textDidEndEditing would drop the edit if the flag were still set. Returning false keeps
        // the tab or newline out of the text.
        s_ignoreNextTextChange = false;
        window()->makeFirstResponder(window());
        return false;
    }
    window()->setDocumentEdited(true);
    return true;
}

void BannerController::textDidEndEditing(platform::TextView* view)
{
    // A copy of the pointer, so the item stays alive when setEvent replaces it further down.
    const std::shared_ptr<Event> edited = event();
    // With another view, no item or the flag still set, the panel goes back to the stored text
    // instead of committing.
    if (view != m_textView.get() || !edited || s_ignoreNextTextChange) {
        updateUI();
        return;
    }
    const platform::AttributedString text = m_textView->attributedString();
    // Emptied text is not written, so the item keeps its old value. Text equal to what was shown
    // or to what the item holds now is no change either, and the document is not asked for
    // permission.
    if (!text.string().isEmpty() && !(text == m_shownText) && !(text == valueOfEvent(*edited))) {
        platform::WindowController* sender = calendarWindowController();
        DyEventEditingDocument* document = inspectedDocument();
        if (!document || !document->canUpdateEvent(edited)) {
            platform::beep();
            updateUI();
            return;
        }
        // The permission may have reloaded a shared calendar and replaced its
        // items: the change goes to the model's instance of the item.
        auto* calendarDocument = dynamic_cast<DyCalendarDocument*>(document);
        // A document that is no DyCalendarDocument gives no model, and the edit then ends in the
        // branch for a missing item.
        CalendarModel* model = calendarDocument ? calendarDocument->calendarModel() : nullptr;
        const std::shared_ptr<Event> current = model ? model->eventSimilar(edited) : nullptr;
        if (!current) {
            // Gone from the calendar meanwhile (deleted in another window):
            // the edit has nothing to go to.
            platform::beep();
            setEvent(nullptr);
            updateUI();
            return;
        }
        // From here on the panel refers to the model's instance, so the next edit starts from the
        // right object.
        setEvent(current);
        if (current->isUnlocked()) {
            // The document is told before the value changes and again after it, so the order of
            // these three calls matters.
            document->willUpdateEventKey(current, m_useValueKey);
            current->takeValue(platform::toVariant(std::optional<platform::AttributedString>(text)), m_useValueKey);
            document->updateEvent(current);
        }
        // The sender is an empty variant when no calendar window is the main window.
        const QVariantMap info{{kEventKey, platform::toVariant(current)},
                               {QStringLiteral("Key"), m_useValueKey},
                               {kSenderKey, sender ? platform::toVariant(sender->sharedAs<platform::Object>()) : QVariant()}};
        platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("EventChanged"), info);
    }
    // Undo in the panel never reaches across a commit.
    m_textView->removeAllUndoActions();
}

// ================= Leaving the panel

void BannerController::endEditingOfPanel()
{
    // A flag still set from a Tab or Return would make textDidEndEditing discard the edit that is
    // to be committed here.
    s_ignoreNextTextChange = false;
    // Making the window its own first responder takes the text view out of editing and so commits;
    // if that is refused, the editing is ended by endEditingFor.
    if (!window()->makeFirstResponder(window()))
        window()->endEditingFor(nullptr);
}

void BannerController::windowDidResignKey(platform::Window* window)
{
    // Clicking into another window commits the edit. The loaded test comes first, and other
    // windows are ignored.
    if (isWindowLoaded() && window == this->window())
        endEditingOfPanel();
}

void BannerController::windowWillClose(platform::Window* window)
{
    // Closing commits as well, so text typed just before is not lost.
    if (isWindowLoaded() && window == this->window())
        endEditingOfPanel();
}
