#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/core/Object.h"
#include "platform/core/Timer.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace platform {
class DistributedNotificationCenter;
class UserDefaults;
} // namespace platform

// The name of the distributed notification that announces a new schedule.
extern const QString DyAlarmNotification; // "DyChimer Notification"
// The schedule's persistent domain, the notification's object and the
// agent's name on the session bus.
extern const QString DyAlarmOberserver; // "com.norwent.daybrook.Chimer"
// The scheme of the URI by which daybrook opens a calendar of its calendar
// tree by identifier ("daybrook-calendar:<identifier>").
extern const QString DyChimerCalendarScheme; // "daybrook-calendar"

// The alarm agent: keeps the next alarm that daybrook wrote into the
// schedule domain and, when it is due, starts daybrook with the alarm's
// calendar (or without one). The schedule is read from the domain only: a
// notification merely says that it changed. Only the daybrook program
// installed beside the agent is ever started, with an argument vector.
//
// Schedule keys: "NextLaunch" (date; absent: no alarm), "Application" (must
// be "daybrook"), "Source" (a file URL of a calendar file or package opens
// that file; a remote calendar's http, https, webcal or ical address opens
// that address; any other text is a calendar's identifier, opened as
// "daybrook-calendar:<identifier>"; a missing or other file, or no source,
// starts daybrook alone); "Event" is not read.
class DyChimer : public platform::Object {
public:
    struct Environment {
        platform::UserDefaults* defaults = nullptr;                      // where the schedule domain is read
        platform::DistributedNotificationCenter* notifications = nullptr; // where schedule changes are announced
        QString agentPath;       // the agent's absolute path, the login item's program
        QString autostartFolder; // the session's autostart folder
        // Starts daybrook with the arguments (none, or what opens the calendar);
        // false and the reason when it could not be started.
        std::function<bool(const QStringList& arguments, QString* error)> startDaybrook;
    };

    // The agent made and started: login item, schedule read, notifications
    // observed.
    static std::shared_ptr<DyChimer> create(Environment environment);

    // The real environment of the agent program: the agent's own path, the
    // autostart folder under $XDG_CONFIG_HOME and daybrook beside the agent.
    static Environment programEnvironment(platform::UserDefaults& defaults,
                                          platform::DistributedNotificationCenter& notifications);

    explicit DyChimer(Environment environment);
    ~DyChimer() override;
    QString className() const override;

    // Makes the agent a login item: an autostart entry named after the
    // agent's file, written when missing or naming another program, left as
    // it is when it already starts this agent.
    void installAsStartupItem();
    // Re-reads the schedule domain and schedules from it.
    void updateTimer();
    void updateTimerFromDict(const QVariantMap& schedule);
    void callbackWithNotification(const platform::Notification& notification);
    void timerFired(platform::Timer& timer);
    void lifeBeatTimerFired(platform::Timer& timer);

    // The pending alarm timer (none when there is no alarm) and the heartbeat.
    const platform::TimerRef& timer() const { return m_timer; }
    const platform::TimerRef& lifeBeatTimer() const { return m_lifeBeatTimer; }

    // The autostart entry's file name: the agent's file name + ".desktop".
    QString startupItemPath() const;

    static constexpr double kLifeBeatInterval = 15.0;
    static constexpr double kOverdueDelay = 5.0;

private:
    void init();
    void dropTimer();

    Environment m_environment;
    platform::TimerRef m_lifeBeatTimer;
    platform::TimerRef m_timer;
};
