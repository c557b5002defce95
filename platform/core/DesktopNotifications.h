#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

// Notices on the desktop through org.freedesktop.Notifications on the
// session bus: shown with a summary, a body and a default action, closed
// by their number. The default action (the user clicks the notice) calls
// back on the main loop. Calls have the session bus's time limit and never
// block: the notice's number arrives later. Without a bus or a notification
// server nothing is shown, with one log line.
class DesktopNotifications {
public:
    using Activated = std::function<void(quint32 id)>;

    explicit DesktopNotifications(const QDBusConnection& connection, const QString& applicationName);
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // Shows a notice; `shown` gets its number (0 when it was not shown).
    // Clicking it calls `activated` with that number. A notice given by its
    // number (`replaces`, not 0) is replaced in place instead of a second
    // one shown.
    void notify(const QString& summary, const QString& body, std::function<void(quint32 id)> shown = {}, quint32 replaces = 0);
    void closeNotification(quint32 id);
    // Waits until every call made so far has its answer, each within the
    // session bus's time limit (before the program ends: closes not yet
    // sent would be lost). Runs the calls' answers only.
    void waitForCalls();
    void setActivated(Activated activated);

    static const QString kService;
    static const QString kPath;
    static const QString kInterface;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
