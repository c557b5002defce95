#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "daybrook/window/NamedCommands.h"

#include <QUrl>

class CalendarWindowController;
namespace platform {
class Object;
} // namespace platform

// A calendar window's subscriptions: a calendar address checked against the
// subscriptions of the window's source list, the subscription's local copy
// kept in step with the window's document, and File > Subscribe…. One per
// window, owned by its controller, which answers the command by name.
// Main thread only.
class WindowSubscriptions {
public:
    explicit WindowSubscriptions(CalendarWindowController& window) : m_window(window) {}
    WindowSubscriptions(const WindowSubscriptions&) = delete;
    WindowSubscriptions& operator=(const WindowSubscriptions&) = delete;

    static const NamedCommands<WindowSubscriptions>& namedCommands();

    // Checks a calendar address against the subscriptions of the source
    // list: a "webcal" or "http" address of a subscription (the selected
    // one with a local copy, else one under "Subscribed Calendars", made
    // when missing) writes the document as iCalendar to the subscription's
    // copy, names the document after it and stamps the node's "lastLoad";
    // an unknown address opens the subscribe window for it; any other
    // address only refreshes the window. A copy that cannot be written is
    // reported and leaves the file and the node as they were.
    void checkSubscriptionURL(const QUrl& url);
    // File > Subscribe…: the subscribe sheet over the main window.
    void subscribeAction(platform::Object* sender);
    // The first window of a document opened from a "webcal" or "http"
    // address checks it once, when the window has loaded and the
    // document's data has arrived.
    void checkSubscriptionOfDocument();

private:
    // Writes the document to the match's copy; false, reported, when it fails.
    bool keepLocalCopy(const DyXMLNodeRef& match);

    CalendarWindowController& m_window;
    bool m_subscriptionChecked = false;
    // The address a document opened from a subscription's address was opened from.
    QUrl m_subscriptionURL;
};
