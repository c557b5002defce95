#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

// The org.freedesktop.Application interface on the session bus (the
// freedesktop way to start a program once per session and hand it files,
// links and actions):
//   Activate(a{sv} platform_data)
//   Open(as uris, a{sv} platform_data)
//   ActivateAction(s action_name, av parameter, a{sv} platform_data)
// The program's first instance serves it at its object path under its
// well-known name; a later start calls it and ends. Calls are answered at
// once and handled on the main thread when its event loop next runs; a call
// with other arguments or an action the program does not have is refused
// with a D-Bus error.
class ApplicationService {
public:
    struct Handlers {
        std::function<void(const QStringList& uris)> open;
        std::function<void()> activate;
        std::function<void(const QString& action)> activateAction;
        // The actions activateAction takes.
        QStringList actions;
        // The program's further interfaces at the path and below it (its
        // scripting objects): it gets every call to another interface or a
        // path below, and its introspection is added to this one's.
        std::shared_ptr<QDBusVirtualObject> further;
    };

    // Serves the interface at path on the connection while the object lives.
    ApplicationService(const QDBusConnection& connection, const QString& path, Handlers handlers);
    ~ApplicationService();
    ApplicationService(const ApplicationService&) = delete;
    ApplicationService& operator=(const ApplicationService&) = delete;

    // False when there is no bus or the path is served already (one log line).
    bool isServing() const;

    // Calls on the program owning busName, with the bus call time limit. done
    // runs on the calling thread's event loop with success, or false and the
    // reason.
    using Done = std::function<void(bool succeeded, const QString& error)>;
    static void open(const QDBusConnection& connection, const QString& busName, const QString& path,
                     const QStringList& uris, Done done);
    static void activate(const QDBusConnection& connection, const QString& busName, const QString& path, Done done);
    static void activateAction(const QDBusConnection& connection, const QString& busName, const QString& path,
                               const QString& action, Done done);

    static const QString kInterface;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
