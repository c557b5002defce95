#pragma once

#include "platform/core/ApplicationService.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ApplicationDelegate;

// One daybrook per session: the first start owns "com.norwent.daybrook" on
// the session bus and serves org.freedesktop.Application at
// "/com/norwent/daybrook" for the delegate; a later start hands its files
// and links over (Open; none: Activate) and ends. Without a bus the program
// runs alone.
class ApplicationInstance {
public:
    static inline const QString kBusName = QStringLiteral("com.norwent.daybrook");
    static inline const QString kObjectPath = QStringLiteral("/com/norwent/daybrook");
    // "daybrook-calendar:<identifier>": a calendar of the calendar tree by
    // its identifier, as the alarm agent starts the program for an alarm
    // whose calendar has no local file of its own.
    static inline const QString kCalendarScheme = QStringLiteral("daybrook-calendar");

    enum class Role {
        First,  // serves the bus interface
        Second, // another start owns the name: hand over and end
        Alone,  // no session bus (or the bus refused the name): one log line
    };

    explicit ApplicationInstance(const QDBusConnection& connection);
    ~ApplicationInstance();

    // Asks the bus for the name.
    Role start();
    // The first start serves the delegate's open, activate and actions.
    void serve(const std::shared_ptr<ApplicationDelegate>& delegate);
    // A second start: Open with the URIs, or Activate without any; done
    // runs with the outcome.
    void handOver(const QStringList& uris, platform::ApplicationService::Done done);

    // The program's arguments as URIs: text with a URL scheme as it is, any
    // other text a path, made absolute against the folder and given as a
    // file URL. Options ("-…") are left out.
    static QStringList urisForArguments(const QStringList& arguments, const QString& currentFolder);

private:
    QDBusConnection m_connection;
    std::unique_ptr<platform::ApplicationService> m_service;
};
