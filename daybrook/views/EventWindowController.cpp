/*
 * Keeps track of the one event a small side window shows and redraws the window lazily.
 * Main-window changes and item view notifications all end in setEvent or in setting m_needsUpdate;
 * windowDidUpdate later turns that mark into a single updateUI call. Observers are registered once
 * the window has loaded and removed in the destructor.
 */
#include "daybrook/views/EventWindowController.h"

#include "daybrook/views/DyCalendarWindowSelection.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {
const QString kEventChanged = QStringLiteral("EventChanged");
const QString kEventSelected = QStringLiteral("EventSelected");
const QString kEventDeleted = QStringLiteral("EventDeleted");
} // namespace

// The handlers registered in windowDidLoad capture a bare this, so the registrations must not
// outlast the controller.
EventWindowController::~EventWindowController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void EventWindowController::setEvent(const std::shared_ptr<Event>& event)
{
    // Compares identity, not content. An event edited in place is still the same pointer, which is
    // why eventChanged sets the mark itself.
    if (event == m_event)
        return;
    m_event = event;
    m_needsUpdate = true;
}

void EventWindowController::setMainWindow(platform::Window* window)
{
    if (!window) {
        setEvent(nullptr);
        return;
    }
    if (const auto* calendarWindow = dynamic_cast<const DyCalendarWindowSelection*>(window->delegate())) {
        const std::shared_ptr<Event> selected = calendarWindow->selectedEvent();
        // A selection that is not accepted clears the window; keeping the earlier event would show
        // an item that is no longer selected.
        setEvent(selected && acceptsEvent(selected) ? selected : nullptr);
    }
}

void EventWindowController::windowDidLoad()
{
    WindowController::windowDidLoad();
    const auto self = sharedAs<EventWindowController>();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(self, platform::Window::DidBecomeMainNotification, QVariant(),
                       [this](const platform::Notification& n) {
                           setMainWindow(dynamic_cast<platform::Window*>(n.objectRef().get()));
                       });
    center.addObserver(self, kEventChanged, QVariant(), [this](const platform::Notification& n) { eventChanged(n); });
    center.addObserver(self, kEventSelected, QVariant(), [this](const platform::Notification& n) { eventSelected(n); });
    center.addObserver(self, kEventDeleted, QVariant(), [this](const platform::Notification& n) { eventDeleted(n); });
    // A calendar window may have become main before the observers existed, and no notification
    // would come for it, so the current main window is read once here.
    setMainWindow(platform::Application::mainWindow());
}

void EventWindowController::windowDidResignMain(platform::Window* window)
{
    if (window != this->window())
        setMainWindow(nullptr);
}

void EventWindowController::windowDidUpdate(platform::Window*)
{
    if (!m_needsUpdate)
        return;
    // Cleared before updateUI, so that a change made while updating marks the window again and is
    // not lost.
    m_needsUpdate = false;
    updateUI();
}

void EventWindowController::windowWillClose(platform::Window* window)
{
    WindowController::windowWillClose(window);
    setMainWindow(nullptr);
}

// Fills the dictionary in either case. A post without "Sender" counts as coming from others, since
// no object is never this controller.
bool EventWindowController::fromOthers(const platform::Notification& notification, QVariantMap& dictionary) const
{
    dictionary = notification.objectDictionary();
    return platform::objectFromVariant(dictionary.value(kSenderKey)).get() != this;
}

void EventWindowController::eventSelected(const platform::Notification& notification)
{
    QVariantMap dictionary;
    if (!fromOthers(notification, dictionary))
        return;
    // Taken from any window and without asking acceptsEvent: a deselection clears.
    setEvent(platform::fromVariant<std::shared_ptr<Event>>(dictionary.value(kEventKey)));
}

void EventWindowController::eventDeleted(const platform::Notification& notification)
{
    QVariantMap dictionary;
    if (!fromOthers(notification, dictionary))
        return;
    const auto deleted = platform::fromVariant<std::shared_ptr<Event>>(dictionary.value(kEventKey));
    // Without "Event" several items went: the shown one may have been among them.
    if (!deleted || deleted == m_event)
        setEvent(nullptr);
}

void EventWindowController::eventChanged(const platform::Notification& notification)
{
    QVariantMap dictionary;
    if (!fromOthers(notification, dictionary))
        return;
    const auto changed = platform::fromVariant<std::shared_ptr<Event>>(dictionary.value(kEventKey));
    // The null test matters when nothing is shown: a post without "Event" would otherwise equal
    // the empty m_event and mark the window for nothing.
    if (changed && changed == m_event)
        m_needsUpdate = true;
}
