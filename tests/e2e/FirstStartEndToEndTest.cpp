// The program as a new user meets it: started without arguments in a fresh
// home, by a second start, and by its alarm agent; every start ends in a
// calendar window. Driven by xdotool, seen through xwd, heard on the bus.
#include "ProgramSession.h"

#include "daybrook/app/ApplicationInstance.h"
#include "platform/core/ApplicationService.h"
#include "platform/core/SessionBus.h"

#include "support/EventLoop.h"
#include "support/PrivateSessionBus.h"
#include "support/RecordingNotificationServer.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <csignal>

namespace {

const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE daybrookml PUBLIC \"-//NORWENT//DTD DAYBROOKML 1.0//EN\" "
                           "\"http://www.norwent.com/DTD/daybrookml_1.0.xml\">\n";

// A calendar package with one appointment that starts at the time, with a
// reminder the minutes before it.
bool writeCalendarWithReminder(const QString& package, const QDateTime& start, int minutesBefore)
{
    const QByteArray time = start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    const QByteArray end = start.addSecs(3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    const QByteArray events = kHeader + "<events>\n<Appointment startTime=\"" + time + "\" endTime=\"" + end
                              + "\" uid=\"standup-1\" sequence=\"0\">\n<summary>Stand-up</summary>\n"
                                "<reminders><Reminder unit=\"minutes\" value=\""
                              + QByteArray::number(minutesBefore) + "\" action=\"display\"/></reminders>\n"
                                                                    "</Appointment>\n</events>\n";
    return QDir().mkpath(package) && writeTestFile(package + "/events.xml", events)
        && writeTestFile(package + "/todos.xml", kHeader + "<todos>\n</todos>\n")
        && writeTestFile(package + "/notes.xml", kHeader + "<notes>\n</notes>\n");
}

class FirstStartEndToEndTest : public ProgramTest {
protected:
    // The alarm journey on the test's bus, with the desktop listening there.
    void theAgentStartsTheProgramAndItRings(const PrivateSessionBus& bus, RecordingNotificationServer& desktop);

    // The calendar package of that name somewhere in the private folders;
    // null when there is none.
    QString packageNamed(const QString& name) const
    {
        QDirIterator it(folder.path(), {name + QStringLiteral(".calendar")}, QDir::Dirs, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }
};

} // namespace

TEST_F(FirstStartEndToEndTest, AStartWithoutArgumentsShowsTheDefaultCalendarOnTodayAndKeepsWhatIsMadeThere)
{
    // A fresh home: no settings, no calendars; a desktop's window manager.
    ASSERT_TRUE(x.startWindowManager());
    RunningProgram& first = start();
    ASSERT_NE(first.pid(), 0) << first.output().toStdString();
    const unsigned long window = x.waitForWindow(QStringLiteral("Home"));
    ASSERT_NE(window, 0ul) << first.output().toStdString();
    const auto frame = settledFrame(x, window);
    ASSERT_TRUE(frame.has_value());
    // The title names the calendar and the day shown: today.
    EXPECT_TRUE(x.windowName(window).contains(QStringLiteral("Today"))) << x.windowName(window).toStdString();
    // The first frame fits the screen and covers most of it.
    const QRect screen(0, 0, 1280, 960);
    EXPECT_TRUE(screen.contains(*frame)) << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height();
    EXPECT_GE(frame->width(), screen.width() * 7 / 10);
    EXPECT_GE(frame->height(), screen.height() * 7 / 10) << first.output().toStdString();
    // The default calendar of the template's tree, made on first use.
    const QString package = packageNamed(QStringLiteral("Home"));
    ASSERT_FALSE(package.isEmpty());

    // The day page of the empty calendar: a point low on the page is an
    // empty hour; a double click there makes an appointment to type into.
    ASSERT_TRUE(x.focus(window));
    const QPoint hour(frame->width() * 35 / 100, frame->height() * 6 / 10);
    const QImage empty = drawnCapture(x, window, hour);
    ASSERT_FALSE(empty.isNull());
    keep(empty, QStringLiteral("first-start"));
    const QImage emptyHour = aroundHour(empty, hour);
    ASSERT_TRUE(makeAppointment(x, frame->topLeft() + hour, QStringLiteral("Dentist"), *frame));
    QImage made;
    ASSERT_TRUE(runUntil([&] {
        made = x.capture(window);
        return !made.isNull() && aroundHour(made, hour) != emptyHour;
    }, 20000)) << first.output().toStdString();
    keep(made, QStringLiteral("first-start-item"));

    // Saved, then Quit.
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    ASSERT_TRUE(runUntil([&] { return readTestFile(package + "/events.xml").contains("Dentist"); }, 20000));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+q")));
    EXPECT_TRUE(first.endsCleanly());
    EXPECT_TRUE(x.waitForNoWindow(QStringLiteral("Home")));

    // Thousands of items of long ago join it, so that the calendar's file
    // is read in parts at the next start, as a large calendar's is.
    QByteArray saved = readTestFile(package + "/events.xml");
    const qsizetype item = saved.indexOf("<Appointment");
    const qsizetype lineStart = saved.lastIndexOf('\n', item) + 1;
    ASSERT_GT(item, 0);
    const QByteArray indentation = saved.mid(lineStart, item - lineStart);
    QByteArray past;
    for (int i = 0; i < 8000; ++i)
        past += indentation + "<Appointment startTime=\"2001-02-03 10:00:00\" endTime=\"2001-02-03 11:00:00\" uid=\"past-"
                + QByteArray::number(i) + "\" sequence=\"0\">\n" + indentation + "\t<summary>Long ago " + QByteArray::number(i)
                + "</summary>\n" + indentation + "</Appointment>\n";
    saved.insert(lineStart, past);
    ASSERT_GT(saved.size(), 1024 * 1024);
    ASSERT_TRUE(writeTestFile(package + "/events.xml", saved));

    // The next start without arguments shows the item where it was made.
    RunningProgram& second = start();
    const unsigned long again = x.waitForWindow(QStringLiteral("Home"));
    ASSERT_NE(again, 0ul) << second.output().toStdString();
    // The first page drawn already shows today's item: no empty page that
    // fills in later.
    const QImage firstDrawn = drawnCapture(x, again, hour);
    keep(firstDrawn, QStringLiteral("second-start-first-drawn"));
    EXPECT_NE(aroundHour(firstDrawn, hour), emptyHour) << "the item on the first drawn page: " << second.output().toStdString();
    ASSERT_TRUE(settledFrame(x, again).has_value());
    QImage shown;
    EXPECT_TRUE(runUntil([&] {
        shown = x.capture(again);
        return !shown.isNull() && shown.rect().contains(hour) && shown.pixelColor(hour) != QColor(Qt::black)
            && aroundHour(shown, hour) != emptyHour;
    }, 20000)) << "the item on its hour: " << second.output().toStdString();
    keep(shown, QStringLiteral("second-start"));

    // Closing the window ends the program; the package is whole.
    ASSERT_TRUE(x.closeWindow(again));
    EXPECT_TRUE(second.endsCleanly()) << second.output().toStdString();
    const QByteArray events = readTestFile(package + "/events.xml");
    EXPECT_EQ(events.count("Dentist"), 1);
    EXPECT_TRUE(events.trimmed().endsWith("</events>")) << events.toStdString();
    for (const char* entity : {"todos", "notes"})
        EXPECT_TRUE(QFileInfo(package + "/" + entity + ".xml").isFile()) << entity;
}

TEST_F(FirstStartEndToEndTest, ASecondStartOpensTheDefaultCalendarWhileTheAlarmWindowKeepsTheProgramRunning)
{
    // A calendar whose reminder is overdue: it rings as soon as it opens.
    ASSERT_TRUE(x.startWindowManager());
    const QString work = folder.filePath("home/Work.calendar");
    ASSERT_TRUE(writeCalendarWithReminder(work, QDateTime::currentDateTime().addSecs(60), 10));
    RunningProgram& first = start({work});
    const unsigned long calendar = x.waitForWindow(QStringLiteral("Work"));
    ASSERT_NE(calendar, 0ul) << first.output().toStdString();
    ASSERT_NE(x.waitForWindow(QStringLiteral("Alarms")), 0ul) << first.output().toStdString();

    // The calendar's window closes; the alarm window keeps the program.
    ASSERT_TRUE(settledFrame(x, calendar).has_value());
    ASSERT_TRUE(x.closeWindow(calendar));
    ASSERT_TRUE(x.waitForNoWindow(QStringLiteral("Work")));
    QThread::msleep(1000);
    ASSERT_NE(busNameOwnerPid(first.busAddress(), ApplicationInstance::kBusName), 0) << first.output().toStdString();

    // A start without arguments on the same session hands over and ends;
    // the running program opens the default calendar's window.
    const std::unique_ptr<RunningProgram> second = startBeside(QStringLiteral("daybrook"), {}, first.busAddress());
    EXPECT_TRUE(second->endsCleanly()) << second->output().toStdString();
    EXPECT_NE(x.waitForWindow(QStringLiteral("Home")), 0ul) << first.output().toStdString();
    ASSERT_TRUE(first.quitOverBus());
    EXPECT_TRUE(first.endsCleanly());
}

TEST_F(FirstStartEndToEndTest, TheAgentStartsTheProgramForACalendarOfTheTreeAndItRings)
{
    // The test's session: the desktop's notification server, the real
    // agent and every start of the program share it.
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    ASSERT_TRUE(useRealAgent());
    {
        RecordingNotificationServer desktop(platform::SessionBus::connectToBus(bus.address(), QStringLiteral("desktop")));
        theAgentStartsTheProgramAndItRings(bus, desktop);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
}

void FirstStartEndToEndTest::theAgentStartsTheProgramAndItRings(const PrivateSessionBus& bus, RecordingNotificationServer& desktop)
{

    // A tree of two calendars: the default one, and Work with a reminder
    // a minute ahead.
    const QString work = folder.filePath("home/Work.calendar");
    const QDateTime alarm = QDateTime::currentDateTime().addSecs(70);
    ASSERT_TRUE(writeCalendarWithReminder(work, alarm.addSecs(60), 1));
    ASSERT_TRUE(QDir().mkpath(folder.filePath("data/daybrook")));
    ASSERT_TRUE(writeTestFile(folder.filePath("data/daybrook/categories.xml"),
                              kHeader + "<categories>\n"
                                        "<Category name=\"Home\" display=\"true\"/>\n"
                                        "<Category uid=\"WORK-7\" name=\"Work\" display=\"true\" href=\""
                                  + QUrl::fromLocalFile(work).toEncoded()
                                  + "\"/>\n"
                                    "<Category type=\"group\" name=\"Subscribed%20Calendars\" display=\"true\"/>\n"
                                    "</categories>\n"));

    const std::unique_ptr<RunningProgram> agent = startBeside(QStringLiteral("daybrookChimer"), {}, bus.address());
    ASSERT_TRUE(runUntil([&] { return busNameOwnerPid(bus.address(), QStringLiteral("com.norwent.daybrook.Chimer")) != 0; }, 30000))
        << agent->output().toStdString();

    // The program shows Work and hands its alarm to the agent, then quits
    // before the alarm is due.
    const std::unique_ptr<RunningProgram> first = startBeside(QStringLiteral("daybrook"), {work}, bus.address());
    ASSERT_NE(x.waitForWindow(QStringLiteral("Work")), 0ul) << first->output().toStdString();
    QThread::msleep(2000);
    ASSERT_TRUE(first->quitOverBus());
    ASSERT_TRUE(first->endsCleanly());
    ASSERT_LT(QDateTime::currentDateTime(), alarm) << "the program took too long to start and quit";
    EXPECT_TRUE(desktop.shown.empty());

    // At the alarm time the agent starts the program for the calendar by
    // its identifier; it opens Work and rings. That start is the agent's:
    // it goes with the test whatever happens.
    struct Started {
        qint64 pid = 0;
        ~Started()
        {
            if (pid != 0 && !waitForProcessEnd(pid, 20000))
                ::kill(pid_t(pid), SIGKILL);
        }
    } started;
    ASSERT_TRUE(runUntil([&] {
        started.pid = busNameOwnerPid(bus.address(), ApplicationInstance::kBusName);
        return started.pid != 0;
    }, 150000)) << agent->output().toStdString();
    EXPECT_GE(QDateTime::currentDateTime().addSecs(2), alarm);
    EXPECT_TRUE(agent->output().contains(QStringLiteral("open calendar daybrook-calendar:WORK-7"))) << agent->output().toStdString();
    EXPECT_NE(x.waitForWindow(QStringLiteral("Work")), 0ul);
    EXPECT_NE(x.waitForWindow(QStringLiteral("Alarms")), 0ul);
    ASSERT_TRUE(runUntil([&] { return !desktop.shown.empty(); }, 30000));
    EXPECT_EQ(desktop.shown.front().summary, QStringLiteral("Stand-up"));

    // The program the agent started quits as any other.
    EXPECT_TRUE(quitProgramOnBus(bus.address()));
    EXPECT_TRUE(waitForProcessEnd(started.pid));
}
