#pragma once

#include "platform/core/Object.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// Waking the machine for the next alarm through the tool sleepwarden,
// installed beside the program. The feature is on exactly while the tool
// carries the set-user-id mark: switching it on or off runs the tool as
// root through pkexec (polkit asks for an administrator); while it is on,
// every change of the agent's schedule runs the tool as the user with the
// console user and the alarm's time. The tool runs with a time limit on the
// main loop, never blocking it; a newer request waits for a run in progress
// and replaces any request that was waiting. Main thread.
class DyWakeUpHelper : public platform::Object {
public:
    struct Environment {
        QString toolPath;
        // The user of seat0's active session; nothing at the login screen.
        std::function<QString()> consoleUser;
        // The schedule's alarm (none: no alarm).
        std::function<std::optional<QDateTime>()> nextLaunch;
        // The program that asks for administrator rights ("pkexec").
        QString authorizationProgram;
    };
    static Environment programEnvironment();

    static std::shared_ptr<DyWakeUpHelper> sharedHelper();

    explicit DyWakeUpHelper(Environment environment);
    QString className() const override { return QStringLiteral("DyWakeUpHelper"); }

    // The tool carries the set-user-id mark.
    bool isWakeUpActive() const;
    // Administrator rights can be asked for (pkexec is installed).
    bool canAuthorize() const;
    // Runs the tool with the schedule's alarm (-1 without one).
    void registerWakeUp();
    // Runs the tool for the times (seconds since 2001-01-01 GMT; -1: none);
    // false, and nothing run, when the feature is off.
    bool registerDates(const QList<qint64>& seconds);
    // Runs the tool as root to switch the feature on or off; done gets
    // whether that run succeeded.
    void setAuthorize(bool on, std::function<void(bool succeeded)> done = {});
    // Switches on; then registers the wake-up at once when the mark is set,
    // else once more a second later.
    void authorize(std::function<void(bool succeeded)> done = {});
    void deauthorize(std::function<void(bool succeeded)> done = {});

    // The tool's arguments for the times (tests).
    QStringList argumentsForDates(const QList<qint64>& seconds) const;
    // Seconds since 2001-01-01 00:00:00 GMT, cut toward zero.
    static qint64 secondsSinceReferenceDate(const QDateTime& moment);

    static constexpr int kToolTimeLimitMilliseconds = 10000;
    // The administrator has this long to answer polkit.
    static constexpr int kAuthorizationTimeLimitMilliseconds = 300000;

private:
    void runNext();

    Environment m_environment;
    bool m_running = false;
    std::optional<QStringList> m_waiting;
};

// 1 when the file carries the set-user-id mark, 0 when not, -1 when it
// cannot be examined (with a log line).
int get_suid(const QString& path);
// The console user's name: seat0's active session (sd-login); nothing when
// there is none.
QString CopyCurrentConsoleUsername();
bool ConsoleUserIsLoggedIn();
