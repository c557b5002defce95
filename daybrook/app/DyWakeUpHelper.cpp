/*
 * Runs the tool that sets the machine's wake-up time, and runs it as root to switch the feature on
 * or off. No setting records the state: the file's set-user-id bit is read afresh whenever it
 * matters. A schedule goes from registerWakeUp through registerDates into m_waiting, and runNext
 * takes it from there, one run at a time, with the end of a run starting the next. Authorisation
 * runs go past this queue. The surroundings come in through Environment, whose functions are
 * called when a request is made, so they give current values.
 */
#include "daybrook/app/DyWakeUpHelper.h"

#include "daybrook/app/DyAlarmSchedule.h"
#include "platform/core/HelperProcess.h"
#include "platform/core/LoadedLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <pwd.h>
#include <sys/stat.h>
#include <systemd/sd-login.h>

namespace {

// 2001-01-01 00:00:00 GMT in seconds since the Unix epoch.
constexpr qint64 kReferenceDate = 978307200;

QString describeResult(const platform::HelperProcess::Result& result)
{
    return result.finished ? QStringLiteral("ended with %1").arg(result.exitCode) : result.error;
}

} // namespace

int get_suid(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        platform::log(QStringLiteral("error in stat %1").arg(path));
        return -1;
    }
    return (info.st_mode & S_ISUID) ? 1 : 0;
}

QString CopyCurrentConsoleUsername()
{
    // libsystemd is opened when first asked: linked, every start would map
    // and bind it for this one call.
    static const auto seatActive = [] {
        // Runs once in the process: a library or function that cannot be found is logged once, and
        // the null pointer then answers every later call.
        decltype(&::sd_seat_get_active) function = nullptr;
        QString error;
        const platform::LoadedLibrary* library = platform::LoadedLibrary::named("libsystemd.so.0", &error);
        if (!library || !library->find("sd_seat_get_active", function, &error))
            platform::log(QStringLiteral("can't tell the console's user: %1").arg(error));
        return function;
    }();
    uid_t uid = 0;
    char* session = nullptr;
    if (!seatActive || seatActive("seat0", &session, &uid) < 0)
        return QString();
    // The library allocates the session's name for the caller, who must free it though only uid is
    // used.
    free(session);
    const struct passwd* entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

bool ConsoleUserIsLoggedIn() { return !CopyCurrentConsoleUsername().isEmpty(); }

DyWakeUpHelper::Environment DyWakeUpHelper::programEnvironment()
{
    Environment environment;
    environment.toolPath =
        platform::PathText::stringByAppendingPathComponent(QCoreApplication::applicationDirPath(), QStringLiteral("sleepwarden"));
    environment.consoleUser = &CopyCurrentConsoleUsername;
    environment.nextLaunch = []() -> std::optional<QDateTime> {
        const QVariant value = platform::UserDefaults::standard().persistentDomainForName(DyAlarmSchedule::kDomain).value(QStringLiteral("NextLaunch"));
        // The type must be a date itself: a text that could be read as one counts as no alarm.
        if (value.metaType() != QMetaType::fromType<QDateTime>() || !value.toDateTime().isValid())
            return std::nullopt;
        return value.toDateTime();
    };
    environment.authorizationProgram = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    return environment;
}

std::shared_ptr<DyWakeUpHelper> DyWakeUpHelper::sharedHelper()
{
    static const auto shared = std::make_shared<DyWakeUpHelper>(programEnvironment());
    return shared;
}

DyWakeUpHelper::DyWakeUpHelper(Environment environment) : m_environment(std::move(environment)) {}

// Compared with 1, since the -1 for a file that cannot be examined would also count as true.
bool DyWakeUpHelper::isWakeUpActive() const { return get_suid(m_environment.toolPath) == 1; }

bool DyWakeUpHelper::canAuthorize() const { return !m_environment.authorizationProgram.isEmpty(); }

qint64 DyWakeUpHelper::secondsSinceReferenceDate(const QDateTime& moment)
{
    // Cut toward zero, as a conversion of the seconds to an integer does.
    const qint64 msecs = moment.toMSecsSinceEpoch() - kReferenceDate * 1000;
    // Integer division drops the fraction: 1999 ms after the reference date give 1, 1500 ms before
    // it give -1, not -2.
    return msecs / 1000;
}

void DyWakeUpHelper::registerWakeUp()
{
    const auto next = m_environment.nextLaunch ? m_environment.nextLaunch() : std::nullopt;
    registerDates({next ? secondsSinceReferenceDate(*next) : qint64(-1)});
}

QStringList DyWakeUpHelper::argumentsForDates(const QList<qint64>& seconds) const
{
    QStringList arguments;
    const QString user = m_environment.consoleUser ? m_environment.consoleUser() : QString();
    // With a user "guest" and the time 700000000 the list is -user guest 700000000; with nobody at
    // the console the first two are left out.
    if (!user.isEmpty())
        arguments << QStringLiteral("-user") << user;
    for (const qint64 second : seconds)
        arguments << QString::number(qint32(second));
    // The tool gets a time argument in either case: an empty list means the same as {-1}, which
    // registerWakeUp passes without an alarm.
    if (seconds.isEmpty())
        arguments << QStringLiteral("-1");
    return arguments;
}

bool DyWakeUpHelper::registerDates(const QList<qint64>& seconds)
{
    if (!isWakeUpActive())
        return false;
    // Overwrites a request still waiting: with A running, B and then C leave only C to run after
    // A.
    m_waiting = argumentsForDates(seconds);
    if (!m_running)
        runNext();
    return true;
}

void DyWakeUpHelper::runNext()
{
    if (!m_waiting)
        return;
    // Taken out of the slot first, so the call at the end of the run does not repeat it.
    const QStringList arguments = *std::exchange(m_waiting, std::nullopt);
    m_running = true;
    // A weak reference lets the helper go while the tool runs; tool and arguments are copied so
    // the log line still works then.
    const std::weak_ptr<DyWakeUpHelper> weak = sharedAs<DyWakeUpHelper>();
    const QString tool = m_environment.toolPath;
    platform::HelperProcess::run(tool, arguments, kToolTimeLimitMilliseconds,
                                 [weak, tool, arguments](const platform::HelperProcess::Result& result) {
                                     if (!result.finished)
                                         platform::log(QStringLiteral("Can't invoke: %1 %2 (%3)")
                                                           .arg(tool, arguments.join(u' '), describeResult(result)));
                                     if (const auto self = weak.lock()) {
                                         self->m_running = false;
                                         // Also reached after a failed run, so one failure does
                                         // not hold up the next request.
                                         self->runNext();
                                     }
                                 });
}

void DyWakeUpHelper::setAuthorize(bool on, std::function<void(bool)> done)
{
    if (!canAuthorize()) {
        platform::log(QStringLiteral("can't authorize: error: no pkexec"));
        if (done)
            done(false);
        return;
    }
    // The tool's path alone switches the feature on; "deauth" after it switches it off.
    QStringList arguments{m_environment.toolPath};
    if (!on)
        arguments << QStringLiteral("deauth");
    const QString tool = m_environment.toolPath;
    platform::HelperProcess::run(m_environment.authorizationProgram, arguments, kAuthorizationTimeLimitMilliseconds,
                                 [tool, done](const platform::HelperProcess::Result& result) {
                                     // pkexec answers 126 when the user declined, 127 when not authorised.
                                     if (result.finished && (result.exitCode == 126 || result.exitCode == 127))
                                         platform::log(QStringLiteral("can't authorize: error: %1").arg(result.exitCode));
                                     else if (!result.succeeded())
                                         platform::log(QStringLiteral("Error executing helper tool: %1 (%2)").arg(tool, describeResult(result)));
                                     if (done)
                                         done(result.succeeded());
                                 });
}

void DyWakeUpHelper::authorize(std::function<void(bool)> done)
{
    const std::weak_ptr<DyWakeUpHelper> weak = sharedAs<DyWakeUpHelper>();
    setAuthorize(true, [weak, done](bool succeeded) {
        const auto self = weak.lock();
        if (self && succeeded) {
            // A successful run and the mark are separate matters: the bit is looked at anew, and
            // the later registration checks it once more in registerDates, where nothing is run if
            // the bit is still not set.
            if (self->isWakeUpActive())
                self->registerWakeUp();
            else
                platform::Timer::scheduledTimer(1.0, [weak](platform::Timer&) {
                    if (const auto helper = weak.lock())
                        helper->registerWakeUp();
                });
        }
        // Not held back for the delayed registration, and called even when the helper is gone.
        if (done)
            done(succeeded);
    });
}

void DyWakeUpHelper::deauthorize(std::function<void(bool)> done) { setAuthorize(false, std::move(done)); }
