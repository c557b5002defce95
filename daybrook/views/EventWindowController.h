#pragma once

#include "platform/ui/WindowController.h"

#include <memory>

class Event;

namespace platform {
struct Notification;
}

// The base of the small windows that show one event beside the calendar
// windows (the item info window, the clock window). It follows the
// selection of whichever calendar window is main, and the "EventSelected",
// "EventChanged" and "EventDeleted" notifications of the item views, whose
// object is a dictionary with "Event" and "Sender" (its own posts are
// ignored). Replacing the event only marks the window; the content is
// brought up to date once, at the window's next update (updateUI). The
// controller is its window's delegate. Main thread only.
class EventWindowController : public platform::WindowController {
public:
    static inline const QString kEventKey = QStringLiteral("Event");
    static inline const QString kSenderKey = QStringLiteral("Sender");

    EventWindowController() = default;
    ~EventWindowController() override;
    QString className() const override { return QStringLiteral("EventWindowController"); }

    const std::shared_ptr<Event>& event() const { return m_event; }
    // The same event again changes nothing; another one marks the window.
    virtual void setEvent(const std::shared_ptr<Event>& event);
    bool needsUpdate() const { return m_needsUpdate; }

    // Lets a shown window fade out (the item views ask it of the window that
    // follows their items); nothing here.
    virtual void fadeOutWindow() {}

    // Whether the window shows the event when it follows a calendar window.
    virtual bool acceptsEvent(const std::shared_ptr<Event>& event) const { return true; }
    // Follows the window: a calendar window's selected event (none when not
    // accepted), none for no window; any other window changes nothing.
    void setMainWindow(platform::Window* window);

    // WindowDelegate
    void windowDidResignMain(platform::Window* window) override;
    void windowDidUpdate(platform::Window* window) override;
    void windowWillClose(platform::Window* window) override;

    void eventSelected(const platform::Notification& notification);
    void eventDeleted(const platform::Notification& notification);
    void eventChanged(const platform::Notification& notification);

protected:
    // Registers the observers and follows the application's main window.
    void windowDidLoad() override;
    // Shows the current event; nothing here.
    virtual void updateUI() {}

private:
    // The notification's dictionary, unless this controller posted it.
    bool fromOthers(const platform::Notification& notification, QVariantMap& dictionary) const;

    std::shared_ptr<Event> m_event;
    bool m_needsUpdate = false;
};
