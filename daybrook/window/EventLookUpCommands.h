#pragma once

#include "daybrook/window/NamedCommands.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class CalendarWindowController;
class Event;
namespace platform {
class Object;
} // namespace platform

// The selected item of a calendar window handed to the outside world:
// mailed to one or all of its attendees through the user's mail program,
// added to the web calendar, its place looked up on the web map. One per
// window, owned by its controller, which answers the commands by name.
// Main thread only.
class EventLookUpCommands {
public:
    explicit EventLookUpCommands(CalendarWindowController& window) : m_window(window) {}
    EventLookUpCommands(const EventLookUpCommands&) = delete;
    EventLookUpCommands& operator=(const EventLookUpCommands&) = delete;

    static const NamedCommands<EventLookUpCommands>& namedCommands();

    // The selected item on the web calendar's add-event page: in the
    // browser, or with "OpenURLWithWebKit" as a page offering the link in
    // the message window.
    void sendToGoogle(platform::Object* sender);
    // The map of the selected item's place, in the browser.
    void findGoogleMap(platform::Object* sender);
    // The selected item mailed to the represented address, or to the
    // address (else the group's name) of the represented address-book record.
    void sendEmailToAttendee(platform::Object* sender);
    // The selected item mailed to every attendee with an address.
    void sendEmailToAllAttendees(platform::Object* sender);
    // Whether the menu item of a look-up action is enabled; nothing for
    // other actions.
    std::optional<bool> validateLookUpItem(const QString& action) const;
    // The end of the alert of a failed mail: nothing to do.
    void emailError(int returnCode);

private:
    // The mail request for the recipients; a failure shows its reason.
    void sendEmail(const std::shared_ptr<Event>& event, const QStringList& recipients);

    CalendarWindowController& m_window;
};
