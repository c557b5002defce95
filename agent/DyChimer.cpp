/*
 * Waits for the next alarm in the schedule domain and starts daybrook when it is due. A change
 * notification leads to updateTimer, which reads the domain and replaces the pending timer; that
 * timer carries the schedule it was made from, and timerFired works from this copy. A repeating
 * heartbeat catches an alarm whose moment was missed. After an alarm has fired, no timer is
 * pending until the schedule is read again.
 */
#include "agent/DyChimer.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/DesktopEntry.h"
#include "platform/core/DistributedNotificationCenter.h"
#include "platform/core/Folders.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

const QString DyAlarmNotification = QStringLiteral("DyChimer Notification");
const QString DyAlarmOberserver = QStringLiteral("com.norwent.daybrook.Chimer");
const QString DyChimerCalendarScheme = QStringLiteral("daybrook-calendar");

namespace {

const QString kNextLaunch = QStringLiteral("NextLaunch");
const QString kApplication = QStringLiteral("Application");
const QString kSource = QStringLiteral("Source");
// The one program the agent starts.
const QString kDaybrook = QStringLiteral("daybrook");

QString nowText() { return platform::Clock::now().toLocalTime().toString(Qt::ISODate); }

// For the log only. The map is walked in key order, giving for example "{Application = daybrook;
// Source = Work;}"; a value without a text form, such as a nested map, shows as empty.
QString scheduleDescription(const QVariantMap& schedule)
{
    QStringList pairs;
    for (auto it = schedule.begin(); it != schedule.end(); ++it) {
        const QVariant& value = it.value();
        const QString text = value.metaType() == QMetaType::fromType<QDateTime>()
                                 ? value.toDateTime().toString(Qt::ISODate)
                                 : value.toString();
        pairs += QStringLiteral("%1 = %2;").arg(it.key(), text);
    }
    return QStringLiteral("{%1}").arg(pairs.join(u' '));
}

// The path of a calendar file (".ics", ".vcs") or package (a ".calendar"
// folder) that the URL names and that exists; null otherwise.
QString calendarPathForSource(const QString& source)
{
    const QUrl url = platform::URLText::urlWithString(source);
    if (!url.isValid() || !url.isLocalFile())
        return QString();
    QString path = url.toLocalFile();
    // A folder's URL may end in a slash: "/home/Work.calendar/" is cut to "/home/Work.calendar".
    // The size check keeps the root "/" from becoming empty.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QFileInfo info(path);
    const QString extension = platform::PathText::pathExtension(path).toLower();
    // The kind on disk and the extension must agree: a plain file named "x.calendar" or a folder
    // named "x.ics" is refused. A path that does not exist is neither a folder nor a file, so it
    // ends in the null below.
    if (info.isDir() && extension == u"calendar")
        return path;
    if (info.isFile() && (extension == u"ics" || extension == u"vcs"))
        return path;
    return QString();
}

// What daybrook opens for a source that is no local calendar file: a
// remote calendar's address as it is, a calendar's identifier as the
// calendar URI that daybrook resolves through its calendar tree; null for a
// local file that is gone or no calendar, and for no source.
QString calendarURIForSource(const QString& source)
{
    if (source.isEmpty())
        return QString();
    const QUrl url = platform::URLText::urlWithString(source);
    static const QStringList remote = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("webcal"),
                                       QStringLiteral("ical")};
    // The host is required, so a text that merely begins like an address, such as "webcal:", is
    // not taken for a remote calendar and goes on as an identifier.
    if (url.isValid() && remote.contains(url.scheme().toLower()) && !url.host().isEmpty())
        return url.toString(QUrl::FullyEncoded);
    if (url.isValid() && url.isLocalFile())
        return QString();
    // DecodedMode takes the identifier literally, so a "%" in it is encoded and survives the way
    // to daybrook: "a%20b" gives "daybrook-calendar:a%2520b".
    QUrl calendar;
    calendar.setScheme(DyChimerCalendarScheme);
    calendar.setPath(source, QUrl::DecodedMode);
    return calendar.toString(QUrl::FullyEncoded);
}

} // namespace

// init hands out weak pointers to the agent, which need an owning shared_ptr, so it can't run in
// the constructor. An agent made with the constructor alone neither listens nor schedules.
std::shared_ptr<DyChimer> DyChimer::create(Environment environment)
{
    auto chimer = std::make_shared<DyChimer>(std::move(environment));
    chimer->init();
    return chimer;
}

// The environment keeps plain pointers to both arguments, so they must outlive the agent; its
// destructor still uses the notification center.
DyChimer::Environment DyChimer::programEnvironment(platform::UserDefaults& defaults,
                                                  platform::DistributedNotificationCenter& notifications)
{
    Environment environment;
    environment.defaults = &defaults;
    environment.notifications = &notifications;
    environment.agentPath = QCoreApplication::applicationFilePath();
    environment.autostartFolder = platform::PathText::stringByAppendingPathComponent(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), QStringLiteral("autostart"));
    const QString daybrook =
        platform::PathText::stringByAppendingPathComponent(QCoreApplication::applicationDirPath(), kDaybrook);
    environment.startDaybrook = [daybrook](const QStringList& arguments, QString* error) {
        return platform::Workspace::launchApplication(daybrook, arguments, error);
    };
    return environment;
}

DyChimer::DyChimer(Environment environment) : m_environment(std::move(environment)) {}

DyChimer::~DyChimer()
{
    if (m_environment.notifications)
        m_environment.notifications->removeObserver(this);
    dropTimer();
    if (m_lifeBeatTimer)
        m_lifeBeatTimer->invalidate();
}

QString DyChimer::className() const { return QStringLiteral("DyChimer"); }

void DyChimer::init()
{
    // Listen before the first read of the schedule: a change announced in
    // between would otherwise be missed until the next one.
    if (m_environment.notifications) {
        // The callback holds the agent weakly, so it does not keep the agent alive, and a
        // notification that arrives after the agent is gone does nothing.
        const std::weak_ptr<DyChimer> weak = sharedAs<DyChimer>();
        m_environment.notifications->addObserver(sharedAs<DyChimer>(), DyAlarmNotification, DyAlarmOberserver,
                                                 [weak](const platform::Notification& notification) {
                                                     if (const auto chimer = weak.lock())
                                                         chimer->callbackWithNotification(notification);
                                                 });
    }
    installAsStartupItem();
    updateTimer();
}

QString DyChimer::startupItemPath() const
{
    return platform::PathText::stringByAppendingPathComponent(
        m_environment.autostartFolder, platform::PathText::lastPathComponent(m_environment.agentPath) + QStringLiteral(".desktop"));
}

void DyChimer::installAsStartupItem()
{
    const QString path = startupItemPath();
    // An entry that already starts this agent stays as the user left it
    // (also when the user switched it off).
    if (const auto entries = platform::DesktopEntry::readFile(path)) {
        const auto arguments = platform::DesktopEntry::execArguments(entries->value(QStringLiteral("Exec")));
        // Only the program is compared, so an entry to which arguments were added is also kept. An
        // Exec value that can't be split, or is empty, leads to a rewrite.
        if (arguments && !arguments->isEmpty() && arguments->first() == m_environment.agentPath)
            return;
    }
    const QByteArray text = platform::DesktopEntry::fileText({
        {QStringLiteral("Type"), QStringLiteral("Application")},
        {QStringLiteral("Name"), QStringLiteral("daybrook Chimer")},
        {QStringLiteral("Comment"), QStringLiteral("Raises daybrook's alarms while daybrook is not running")},
        {QStringLiteral("Exec"), platform::DesktopEntry::execValue({m_environment.agentPath})},
        {QStringLiteral("NoDisplay"), QStringLiteral("true")},
        {QStringLiteral("Terminal"), QStringLiteral("false")},
    });
    QString error;
    // The folder is made first, as it may not exist yet, and nothing is written when that fails. A
    // failure is only logged: the agent still runs for this session.
    if (!platform::Folders::makePath(m_environment.autostartFolder, &error)
        || !platform::AtomicFile::writeFileAtomically(path, text, &error))
        platform::log(QStringLiteral("daybrook Chimer: can't install the login item %1: %2").arg(path, error));
}

void DyChimer::updateTimer()
{
    // Without defaults no timer is made at all, not even the heartbeat, which updateTimerFromDict
    // creates.
    if (!m_environment.defaults)
        return;
    m_environment.defaults->synchronize();
    updateTimerFromDict(m_environment.defaults->persistentDomainForName(DyAlarmOberserver));
}

void DyChimer::updateTimerFromDict(const QVariantMap& schedule)
{
    const QVariant nextLaunch = schedule.value(kNextLaunch);
    const std::weak_ptr<DyChimer> weak = sharedAs<DyChimer>();
    // The heartbeat is made at the first schedule, even one without an alarm, and kept through
    // later updates. The schedule it was given is therefore the first one; lifeBeatTimerFired does
    // not read it.
    if (!m_lifeBeatTimer)
        m_lifeBeatTimer = platform::Timer::scheduledTimer(
            kLifeBeatInterval,
            [weak](platform::Timer& timer) {
                if (const auto chimer = weak.lock())
                    chimer->lifeBeatTimerFired(timer);
            },
            schedule, true);

    // The value must be stored as a date; a text that looks like one is refused. An absent
    // NextLaunch is the normal case of no alarm and is not logged.
    const bool isDate = nextLaunch.metaType() == QMetaType::fromType<QDateTime>() && nextLaunch.toDateTime().isValid();
    if (nextLaunch.isValid() && !isDate)
        platform::log(QStringLiteral("daybrook Chimer: NextLaunch is not a date: no alarm"));
    // Dropped before the check for a date, so that a schedule without NextLaunch cancels the alarm
    // set earlier.
    dropTimer();
    if (!isDate)
        return;
    // 90500 milliseconds ahead give 90.5 seconds. A date 3 seconds past gives -3.0, which is
    // replaced by kOverdueDelay, so an alarm missed while the agent was not running is still
    // raised, 5 seconds from now.
    double seconds = double(platform::Clock::now().msecsTo(nextLaunch.toDateTime())) / 1000.0;
    if (seconds < 0)
        seconds = kOverdueDelay;
    m_timer = platform::Timer::scheduledTimer(
        seconds,
        [weak](platform::Timer& timer) {
            if (const auto chimer = weak.lock())
                chimer->timerFired(timer);
        },
        schedule);
}

void DyChimer::callbackWithNotification(const platform::Notification&)
{
    // The domain holds what the application wrote; whatever the signal
    // carries, only the domain is read.
    updateTimer();
}

void DyChimer::timerFired(platform::Timer& timer)
{
    const QVariantMap schedule = timer.userInfo().toMap();
    const QString application = schedule.value(kApplication).toString();
    const QString source = schedule.value(kSource).toString();
    // The timer goes first: nothing fires twice, whatever happens below.
    dropTimer();
    if (application.isEmpty()) {
        platform::log(QStringLiteral("timer fired %1 at %2 but no rule in dict: %3")
                          .arg(timer.description(), nowText(), scheduleDescription(schedule)));
        return;
    }
    // The name from the schedule is only compared and never run; the program started is the one
    // that startDaybrook was set up with.
    if (application != kDaybrook) {
        platform::log(QStringLiteral("timer fired at %1 for the application %2, which is not %3: nothing started")
                          .arg(nowText(), application, kDaybrook));
        return;
    }
    // An existing calendar file goes first, then an address or identifier. The source "Work" is no
    // file and becomes "daybrook-calendar:Work"; the file URL of a deleted calendar gives null
    // both times, so daybrook starts without an argument.
    const QString path = calendarPathForSource(source);
    const QString calendar = path.isEmpty() ? calendarURIForSource(source) : path;
    QString error;
    if (!calendar.isEmpty()) {
        // An empty startDaybrook counts as a failed start, which is logged without a reason as
        // error stays empty.
        const bool opened = m_environment.startDaybrook && m_environment.startDaybrook({calendar}, &error);
        platform::log(QStringLiteral("open %1 %2 for timer at %3%4")
                          .arg(path.isEmpty() ? QStringLiteral("calendar") : QStringLiteral("file"), calendar, nowText(),
                               opened ? QStringLiteral(".") : QStringLiteral(" failed!")));
    } else {
        const bool launched = m_environment.startDaybrook && m_environment.startDaybrook({}, &error);
        platform::log(QStringLiteral("lauch app %1 for timer at %2%3")
                          .arg(application, nowText(), launched ? QStringLiteral(".") : QStringLiteral(" failed!")));
    }
    if (!error.isEmpty())
        platform::log(QStringLiteral("daybrook Chimer: %1").arg(error));
}

// Runs every kLifeBeatInterval seconds. Firing the alarm leads to timerFired, which drops m_timer,
// so the next beat finds nothing left to fire.
void DyChimer::lifeBeatTimerFired(platform::Timer&)
{
    // A timer that missed its moment (the machine slept) fires here, once.
    if (m_timer && m_timer->isValid() && m_timer->fireDate() <= platform::Clock::now())
        m_timer->fire();
}

// Invalidated while the reference is still at hand, then released; an empty m_timer means that no
// alarm is pending. Calling this without a timer is allowed.
void DyChimer::dropTimer()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}
