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
    // Clicking it calls `activated` with that number.
    void notify(const QString& summary, const QString& body, std::function<void(quint32 id)> shown = {});
    void closeNotification(quint32 id);
    void setActivated(Activated activated);

    static const QString kService;
    static const QString kPath;
    static const QString kInterface;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
