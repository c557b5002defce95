/*
 * Runs the agent inside the test process, on a clock that moves when a test moves it, so that
 * alarms hours apart are checked without waiting. A test writes a schedule into the defaults
 * domain, creates the agent from environment() and calls advance(), which moves the clock and
 * fires the timers then due. What the agent would have launched is collected in starts as argument
 * lists. To have a running agent take up a later schedule, a test calls updateTimer() itself or
 * posts the notification over a private bus. The last test leaves alarms aside and checks the
 * autostart entry written when an agent is created.
 */
#include "agent/DyChimer.h"

#include "platform/core/Clock.h"
#include "platform/core/DesktopEntry.h"
#include "platform/core/DistributedNotificationCenter.h"
#include "platform/core/Log.h"
#include "platform/core/SessionBus.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"

#include "support/EventLoop.h"
#include "support/PrivateSessionBus.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace platform;

namespace {

// A whole second, so that dates counted from it in whole seconds lose nothing when the schedule is
// stored and can be compared exactly.
const QDateTime kStart(QDate(2008, 3, 1), QTime(8, 0), Qt::UTC);

// The agent with a fixed clock, a schedule domain in a temporary folder and a
// recorder in daybrook's place.
class DyChimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        defaults = std::make_unique<UserDefaults>("com.norwent.daybrook.agenttest", folder.filePath("config"));
    }
    void TearDown() override
    {
        // The agent has to go first: it holds a plain pointer to defaults, and its start function
        // writes to starts, which is declared after chimer and would otherwise be destroyed before
        // it.
        chimer.reset();
        Timer::fireDueTimers(); // nothing left behind fires into the next test
    }

    // The fixture keeps ownership of defaults and the caller that of notifications, so both must
    // outlive the agent. With null for notifications the agent hears no announcements and the test
    // has to call updateTimer().
    DyChimer::Environment environment(DistributedNotificationCenter* notifications = nullptr)
    {
        DyChimer::Environment env;
        env.defaults = defaults.get();
        env.notifications = notifications;
        env.agentPath = "/usr/lib/daybrook/daybrookChimer";
        env.autostartFolder = folder.filePath("autostart");
        // Returning true reports a successful start, so the agent treats the alarm as done. The
        // arguments alone are recorded, not a program name.
        env.startDaybrook = [this](const QStringList& arguments, QString*) {
            starts.push_back(arguments);
            return true;
        };
        return env;
    }
    void writeSchedule(const QVariantMap& schedule)
    {
        ASSERT_TRUE(defaults->setPersistentDomain(schedule, DyAlarmOberserver));
    }
    // The time is counted from the clock's present reading, not from kStart. A null string or a
    // missing time leaves its key out altogether, so by default the schedule has no Source.
    static QVariantMap schedule(std::optional<double> secondsFromNow, const QString& source = QString(),
                                const QString& application = "daybrook")
    {
        QVariantMap values;
        if (!application.isNull())
            values["Application"] = application;
        if (!source.isNull())
            values["Source"] = source;
        if (secondsFromNow)
            values["NextLaunch"] = Clock::now().addMSecs(qint64(*secondsFromNow * 1000));
        return values;
    }
    // Moves the clock forward and lets due timers fire.
    void advance(double seconds)
    {
        // The clock jumps in one step before any timer runs. A timer due in between therefore
        // finds the time already at the end of the jump.
        clock.advance(qint64(seconds * 1000));
        Timer::fireDueTimers();
    }

    // Declared first, so it is destroyed last and the fixed time holds while the other members are
    // made and taken down.
    FixedClock clock{kStart};
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    std::shared_ptr<DyChimer> chimer;
    std::vector<QStringList> starts;
};

} // namespace

// An alarm still ahead fires at its own time, while one already past is put 5 s after the agent's
// start instead of firing at once.
TEST_F(DyChimerTest, TheAlarmFiresWhenItsScheduleSays)
{
    struct Case {
        const char* what;
        std::optional<double> nextLaunch; // seconds from now; none: no alarm
        std::optional<double> firesAfter; // none: never
    };
    const std::vector<Case> cases = {
        {"ten minutes in the past: after 5 s", -600, 5},
        {"just past: after 5 s", -0.5, 5},
        {"90 s ahead: after 90 s", 90, 90},
        {"now: at once", 0, 0},
        {"no NextLaunch: never", std::nullopt, std::nullopt},
    };
    // The clock is not set back between cases. That does no harm, as each schedule is counted from
    // the time at which it is written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        starts.clear();
        writeSchedule(schedule(c.nextLaunch));
        chimer = DyChimer::create(environment());
        ASSERT_TRUE(chimer->lifeBeatTimer() && chimer->lifeBeatTimer()->isValid());
        EXPECT_EQ(bool(chimer->timer()), c.nextLaunch.has_value());
        if (c.firesAfter) {
            // For the -600 case, 4.999 s pass without a start and the next millisecond brings it.
            // The case due at once skips this step, which would turn the clock back, and shows
            // that creating the agent starts nothing before timers are run.
            if (*c.firesAfter > 0)
                advance(*c.firesAfter - 0.001);
            EXPECT_TRUE(starts.empty());
            advance(0.001);
            // One start with an empty argument list, because the schedule names no Source.
            EXPECT_EQ(starts, std::vector<QStringList>{QStringList()});
            EXPECT_FALSE(chimer->timer());
        } else {
            // The heartbeat ticks on; there is nothing for it to fire.
            const QDateTime beat = chimer->lifeBeatTimer()->fireDate();
            advance(DyChimer::kLifeBeatInterval);
            // Its fire date moves on by one interval of 15 s, so the heartbeat repeats even when
            // no alarm is set.
            EXPECT_EQ(chimer->lifeBeatTimer()->fireDate(), beat.addSecs(15));
            EXPECT_TRUE(chimer->lifeBeatTimer()->isValid());
        }
        advance(3600); // and never again
        EXPECT_LE(starts.size(), 1u);
        chimer.reset();
    }
}

TEST_F(DyChimerTest, ALaterScheduleReplacesThePendingAlarm)
{
    writeSchedule(schedule(60));
    chimer = DyChimer::create(environment());
    // Keeping a reference of its own lets the test see that the old timer was invalidated, not
    // merely dropped by the agent. A timer still valid would fire at 60 s in addition to the new
    // one.
    const TimerRef first = chimer->timer();
    writeSchedule(schedule(120));
    chimer->updateTimer();
    EXPECT_FALSE(first->isValid());
    ASSERT_TRUE(chimer->timer());
    // This is the moment the first alarm was due. The second is counted from the same start, so it
    // needs 60 s more.
    advance(60);
    EXPECT_TRUE(starts.empty());
    advance(60);
    EXPECT_EQ(starts.size(), 1u);

    // A schedule without NextLaunch removes a pending alarm.
    writeSchedule(schedule(30));
    chimer->updateTimer();
    writeSchedule(schedule(std::nullopt));
    chimer->updateTimer();
    EXPECT_FALSE(chimer->timer());
    // Goes well past the 30 s of the removed alarm, so a timer or a heartbeat that still knew of
    // it would add a second start.
    advance(60);
    EXPECT_EQ(starts.size(), 1u);
}

TEST_F(DyChimerTest, TheHeartbeatFiresAnOverdueAlarmExactlyOnce)
{
    writeSchedule(schedule(90));
    chimer = DyChimer::create(environment());
    // The machine slept past the alarm: the timer has not fired yet.
    clock.advance(100 * 1000);
    // Called directly, since advance() would run the alarm's timer as well and hide which of the
    // two raised the alarm. At 100 s the alarm set for 90 s is overdue, and the heartbeat starts
    // daybrook and clears the timer.
    chimer->lifeBeatTimerFired(*chimer->lifeBeatTimer());
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_FALSE(chimer->timer());
    // The alarm's timer would be due now too. The count stays at one because the heartbeat has
    // already taken the alarm away.
    Timer::fireDueTimers();
    EXPECT_EQ(starts.size(), 1u);

    // Both due at once: the earlier heartbeat raises it, the timer does not again.
    writeSchedule(schedule(20));
    chimer->updateTimer();
    // Beats come every 15 s, so one is due before the alarm at 20 s. The clock has jumped the
    // whole 40 s when that beat runs, so it already sees the alarm as overdue.
    advance(40);
    EXPECT_EQ(starts.size(), 2u);
}

// Application decides whether anything is started, Source only what is opened. A source that can't
// be used still starts daybrook, without arguments, so the alarm is not lost.
TEST_F(DyChimerTest, OnlyDaybrookIsStartedAndOnlyWithAnExistingCalendar)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath("Home.calendar"));
    // Folder and notes.txt do exist, so their cases show that a path is passed over for not being
    // a calendar, not for being absent.
    ASSERT_TRUE(QDir(folder.path()).mkpath("Folder"));
    ASSERT_TRUE(writeTestFile(folder.filePath("Work.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
    ASSERT_TRUE(writeTestFile(folder.filePath("notes.txt"), "x"));
    const auto fileURL = [this](const QString& name) { return URLText::fileURLWithPath(folder.filePath(name)).toString(); };
    struct Case {
        const char* what;
        QString application;
        QString source;
        // An empty list is a different result from none: it stands for daybrook started without a
        // calendar.
        std::optional<QStringList> started; // none: nothing started
        QString logged;
    };
    // In the identifier with odd characters the blank becomes %20, ü its two UTF-8 bytes %C3%BC
    // and the percent sign %25, while the colon and the slash stay. An address that already has a
    // scheme, such as http, is passed on unchanged.
    const std::vector<Case> cases = {
        {"a calendar package", "daybrook", fileURL("Home.calendar"), QStringList{folder.filePath("Home.calendar")}, "open file "},
        {"a package URL with a closing slash", "daybrook", fileURL("Home.calendar") + "/", QStringList{folder.filePath("Home.calendar")}, "open file "},
        {"an iCalendar file", "daybrook", fileURL("Work.ics"), QStringList{folder.filePath("Work.ics")}, "open file "},
        {"a calendar's unique id", "daybrook", "8F3A-22-UID", QStringList{"daybrook-calendar:8F3A-22-UID"}, "open calendar daybrook-calendar:8F3A-22-UID for timer at "},
        {"a remote calendar", "daybrook", "http://example.org/team.ics", QStringList{"http://example.org/team.ics"}, "open calendar http://example.org/team.ics"},
        {"an identifier with odd characters", "daybrook", "Work cal:2/ü%", QStringList{"daybrook-calendar:Work%20cal:2/%C3%BC%25"}, "open calendar "},
        {"a missing package", "daybrook", fileURL("Gone.calendar"), QStringList(), "lauch app daybrook"},
        {"a file that is no calendar", "daybrook", fileURL("notes.txt"), QStringList(), "lauch app daybrook"},
        {"a folder that is no calendar", "daybrook", fileURL("Folder"), QStringList(), "lauch app daybrook"},
        {"no source", "daybrook", QString(), QStringList(), "lauch app daybrook"},
        {"another program", "/bin/sh", fileURL("Home.calendar"), std::nullopt, "which is not daybrook: nothing started"},
        {"no application", QString(), fileURL("Home.calendar"), std::nullopt, "but no rule in dict: {"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        starts.clear();
        writeSchedule(schedule(1, c.source, c.application));
        // A new capture for each case, in place before the agent is created, so that a message
        // left by an earlier case can't satisfy the check.
        LogCapture log;
        chimer = DyChimer::create(environment());
        advance(1);
        if (c.started)
            EXPECT_EQ(starts, std::vector<QStringList>{*c.started});
        else
            EXPECT_TRUE(starts.empty());
        EXPECT_TRUE(log.contains(c.logged)) << log.lines().join('\n').toStdString();
        // The alarm is used up even when the schedule was refused, so the next heartbeat does not
        // try it again.
        EXPECT_FALSE(chimer->timer());
        chimer.reset();
    }

    // A failed start is logged and not tried again.
    writeSchedule(schedule(1, QString()));
    auto env = environment();
    // The start function reports failure by returning false and gives its reason through the
    // second argument. Both the agent's own message and that reason must reach the log.
    env.startDaybrook = [](const QStringList&, QString* error) {
        *error = "can't start /x/daybrook: no such file";
        return false;
    };
    LogCapture log;
    chimer = DyChimer::create(env);
    advance(1);
    EXPECT_TRUE(log.contains(" failed!"));
    EXPECT_TRUE(log.contains("can't start /x/daybrook"));
    EXPECT_FALSE(chimer->timer());
}

// The signal is a mere prompt. Its contents are ignored, so a sender on the bus can't make the
// agent run something that is not in the domain.
TEST_F(DyChimerTest, ANotificationOnlyMakesTheAgentReadTheDomainAgain)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    {
        // Two separate connections in one process play the two programs, so the notifications
        // really travel over the bus.
        DistributedNotificationCenter agentSide(SessionBus::connectToBus(bus.address(), "agent"));
        DistributedNotificationCenter applicationSide(SessionBus::connectToBus(bus.address(), "application"));
        writeSchedule(schedule(std::nullopt));
        chimer = DyChimer::create(environment(&agentSide));
        EXPECT_FALSE(chimer->timer());

        // What the application writes counts, not what a signal claims.
        writeSchedule(schedule(30));
        // Were these values used, the alarm would be due after 1 s and refused for its
        // application. The checks below find 08:00:30 and a start, which come from the domain.
        const QVariantMap claimed = schedule(1, QString(), "/bin/sh");
        ASSERT_TRUE(applicationSide.postNotificationName(DyAlarmNotification, DyAlarmOberserver, claimed));
        ASSERT_TRUE(runUntil([&] { return bool(chimer->timer()); }));
        EXPECT_EQ(chimer->timer()->fireDate(), kStart.addSecs(30));
        advance(30);
        EXPECT_EQ(starts, std::vector<QStringList>{QStringList()});

        // Another object or name is not the schedule's announcement.
        const auto probe = std::make_shared<Object>();
        int seen = 0;
        // Empty name and object match every notification, so this observer counts also those the
        // agent is meant to ignore.
        agentSide.addObserver(probe, QString(), QString(), [&seen](const Notification&) { ++seen; });
        writeSchedule(schedule(30));
        ASSERT_TRUE(applicationSide.postNotificationName(DyAlarmNotification, "someone.else"));
        ASSERT_TRUE(applicationSide.postNotificationName("Other", DyAlarmOberserver));
        // Waiting until both signals have arrived gives the next check its meaning. Without it,
        // there might be no timer simply because nothing had been delivered yet.
        ASSERT_TRUE(runUntil([&] { return seen == 2; }));
        EXPECT_FALSE(chimer->timer());
        ASSERT_TRUE(applicationSide.postNotificationName(DyAlarmNotification, DyAlarmOberserver));
        // The schedule written before the two other signals is picked up now, which shows that the
        // agent was still listening and that only the right name and object were lacking.
        ASSERT_TRUE(runUntil([&] { return bool(chimer->timer()); }));
        // The fixture would keep the agent beyond this block, with a pointer to an agentSide that
        // no longer exists.
        chimer.reset();
    }
    QDBusConnection::disconnectFromBus("agent");
    QDBusConnection::disconnectFromBus("application");
}

// The entry counts as the agent's own when the program read from its Exec line is the agent's
// path. It is then left alone, whatever else the user changed in it; otherwise it is replaced.
TEST_F(DyChimerTest, TheLoginItemIsWrittenOnceAndNeverTouchesOtherFiles)
{
    const QString autostart = folder.filePath("autostart");
    const QString ours = autostart + "/daybrookChimer.desktop";
    const QByteArray other = "[Desktop Entry]\nType=Application\nExec=/elsewhere/daybrookChimer\n";
    const QByteArray sameProgramEdited = "[Desktop Entry]\nExec=/usr/lib/daybrook/daybrookChimer\nHidden=true\n";
    struct Case {
        const char* what;
        std::optional<QByteArray> before; // none: no file
        bool rewritten;
    };
    // In the unclosed quote case the path itself is right, but the line can't be read as a
    // command, so the entry is treated like that of another program.
    const std::vector<Case> cases = {
        {"no file: one is written", std::nullopt, true},
        {"the same program, switched off by the user: left byte for byte", sameProgramEdited, false},
        {"the same file name for another path: replaced", QByteArray("[Desktop Entry]\nExec=\"/old place/daybrookChimer\"\n"), true},
        {"not a desktop entry: replaced", QByteArray("garbage"), true},
        {"an unclosed quote: replaced", QByteArray("[Desktop Entry]\nExec=\"/usr/lib/daybrook/daybrookChimer\n"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(autostart).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(autostart));
        ASSERT_TRUE(writeTestFile(autostart + "/other.desktop", other));
        if (c.before) {
            ASSERT_TRUE(writeTestFile(ours, *c.before));
        }
        chimer = DyChimer::create(environment());
        const QByteArray after = readTestFile(ours);
        if (c.rewritten) {
            // Checked by its entries and not byte for byte, so the order of lines and the way the
            // path is quoted stay free to change.
            const auto entries = DesktopEntry::entriesFromText(after);
            ASSERT_TRUE(entries);
            EXPECT_EQ(entries->value("Type"), "Application");
            EXPECT_EQ(entries->value("NoDisplay"), "true");
            EXPECT_EQ(DesktopEntry::execArguments(entries->value("Exec")), QStringList{"/usr/lib/daybrook/daybrookChimer"});
        } else {
            EXPECT_EQ(after, *c.before);
        }
        EXPECT_EQ(readTestFile(autostart + "/other.desktop"), other);
        // The names come sorted. Comparing the whole list also shows that replacing the entry
        // leaves no additional file beside it.
        EXPECT_EQ(QDir(autostart).entryList(QDir::Files), QStringList({"daybrookChimer.desktop", "other.desktop"}));
        // Written once: a second start leaves it byte for byte.
        chimer = DyChimer::create(environment());
        EXPECT_EQ(readTestFile(ours), after);
        chimer.reset();
    }

    // A program path with blanks and quotes is recognised as the same program.
    auto env = environment();
    // Blanks and quotes have to be escaped in the Exec line. If reading it back did not give
    // exactly this path, the agent would take the entry for a foreign one and rewrite it at every
    // start.
    env.agentPath = "/opt/my \"apps\"/daybrookChimer";
    QDir(autostart).removeRecursively();
    // The autostart folder was just removed, so this also shows that the agent creates it when
    // needed.
    chimer = DyChimer::create(env);
    const QByteArray first = readTestFile(ours);
    ASSERT_FALSE(first.isEmpty());
    // The added line is a marker: a rewritten entry would lose it, even if the rest came out the
    // same.
    writeTestFile(ours, first + "X-Edited=yes\n");
    chimer = DyChimer::create(env);
    EXPECT_EQ(readTestFile(ours), first + "X-Edited=yes\n");
}
