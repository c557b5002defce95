// Calendar windows closed and opened again, and the program quit, the ways a
// person does it: a key, the File menu with the mouse, the window manager's
// close; the same calendar opened again by a second start; Quit while the
// alarm window is up. Each journey ends with the program ending by itself,
// status 0 and no sanitizer report, with and without a window manager.
#include "MenuProbe.h"
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDirIterator>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The bar's titles and the File menu's row of Close, as MainMenu.menu lays
// them out: "daybrook", "File", …; New Calendar, New Group, New iCalendar
// File…, New Window, Open…, Open Template Calendar, Close.
constexpr int kFileTitle = 1;
constexpr int kCloseRow = 6;

enum class Closing { Key, Menu, WindowManager };

struct ClosingWay {
    const char* name;
    Closing way;
};

class WindowLifecycleEndToEndTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(writeCalendarPackage(package, "<Appointment startTime=\"2026-03-02 10:00:00 +0000\" uid=\"A-1\">"
                                                  "<summary>Standup</summary></Appointment>\n"));
    }

    // The calendar's window once it has settled, focused; 0 when it did not come.
    unsigned long calendarWindow()
    {
        const unsigned long window = x.waitForWindow(QStringLiteral("Work"));
        // Raised above the other calendar's window, which opens in the same place.
        if (window == 0 || !settledFrame(x, window) || !x.xdotool({QStringLiteral("windowraise"), QString::number(window)})
            || !x.focus(window))
            return 0;
        return window;
    }

    // Chooses an item of the window's menu bar with the mouse: the title,
    // then the row of the menu that opened.
    ::testing::AssertionResult chooseFromMenu(unsigned long window, int title, int row)
    {
        const QList<QPoint> rows = MenuProbe::openMenu(x, window, title, row + 1);
        if (rows.size() <= row)
            return ::testing::AssertionFailure() << "the menu shows " << rows.size() << " rows";
        if (!x.moveMouse(rows[row].x(), rows[row].y()) || !x.click())
            return ::testing::AssertionFailure() << "no click";
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult close(unsigned long window, Closing way)
    {
        switch (way) {
        case Closing::Key:
            return x.key(QStringLiteral("ctrl+w")) ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
        case Closing::Menu:
            return chooseFromMenu(window, kFileTitle, kCloseRow);
        case Closing::WindowManager:
            // The window manager's own key: it asks the window to close.
            return x.key(QStringLiteral("alt+F4")) ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
        }
        return ::testing::AssertionFailure();
    }

    // Each way in turn closes the calendar's window, and a second start with
    // the calendar's path opens it again in the running program; then the
    // program quits. A second calendar's window stays open throughout, as
    // closing the last window ends the program.
    void closeAndOpenAgain(const std::vector<ClosingWay>& ways)
    {
        const QString other = folder.filePath(QStringLiteral("home/Errands.calendar"));
        ASSERT_TRUE(writeCalendarPackage(other));
        RunningProgram& running = start({package, other});
        ASSERT_NE(x.waitForWindow(QStringLiteral("Errands")), 0ul) << running.output().toStdString();
        ASSERT_NE(running.pid(), 0) << running.output().toStdString();
        for (const ClosingWay& way : ways) {
            SCOPED_TRACE(way.name);
            const unsigned long window = calendarWindow();
            ASSERT_NE(window, 0ul) << running.output().toStdString();
            ASSERT_TRUE(close(window, way.way));
            EXPECT_TRUE(x.waitForNoWindow(QStringLiteral("Work")));
            // The event that closed the window has been handled since.
            QThread::msleep(500);
            ASSERT_TRUE(running.runsCleanly());
            ASSERT_TRUE(startAgain({package})) << running.output().toStdString();
        }
        ASSERT_NE(calendarWindow(), 0ul) << running.output().toStdString();
        ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
        EXPECT_TRUE(running.endsCleanly());
        EXPECT_TRUE(readTestFile(package + "/events.xml").contains("uid=\"A-1\""));
    }
};

} // namespace

TEST_F(WindowLifecycleEndToEndTest, AWindowClosedByKeyOrMenuGoesAndItsCalendarOpensAgain)
{
    closeAndOpenAgain({{"Ctrl+W", Closing::Key}, {"File > Close", Closing::Menu}, {"Ctrl+W again", Closing::Key}});
}

TEST_F(WindowLifecycleEndToEndTest, UnderAWindowManagerAWindowClosedAnyWayGoesAndItsCalendarOpensAgain)
{
    ASSERT_TRUE(x.startWindowManager());
    // (File ▸ Close goes without a window manager above: here the two
    // calendars' windows overlap, and the one whose menu is opened is the
    // window manager's choice.)
    closeAndOpenAgain({{"Ctrl+W", Closing::Key}, {"window manager", Closing::WindowManager}, {"Ctrl+W again", Closing::Key}});
}

TEST_F(WindowLifecycleEndToEndTest, OpeningEveryMenuWritesNothing)
{
    RunningProgram& running = start({package});
    const unsigned long window = calendarWindow();
    ASSERT_NE(window, 0ul) << running.output().toStdString();
    const QList<QPoint> titles = MenuProbe::barTitles(x.capture(window));
    ASSERT_GE(titles.size(), 6);
    const auto frame = x.windowGeometry(window);
    ASSERT_TRUE(frame);
    for (const QPoint& title : titles) {
        ASSERT_TRUE(x.moveMouse(frame->x() + title.x(), frame->y() + title.y()));
        ASSERT_TRUE(x.click());
        QThread::msleep(400);
        ASSERT_TRUE(x.key(QStringLiteral("Escape")));
    }
    // The page's context menu too (it lists the templates).
    ASSERT_TRUE(x.moveMouse(frame->x() + frame->width() / 3, frame->y() + frame->height() * 6 / 10));
    ASSERT_TRUE(x.click(3));
    QThread::msleep(400);
    ASSERT_TRUE(x.key(QStringLiteral("Escape")));
    ASSERT_TRUE(running.quitOverBus());
    EXPECT_TRUE(running.endsCleanly());
    QStringList templates;
    for (QDirIterator it(folder.path(), {QStringLiteral("MenuTemplate*")}, QDir::AllEntries | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        templates.append(it.next());
    EXPECT_TRUE(templates.isEmpty()) << templates.join(u' ').toStdString();
}

TEST_F(WindowLifecycleEndToEndTest, QuitWithTheAlarmWindowUpEndsCleanly)
{
    // An item that began a minute ago with a reminder five minutes before
    // it: overdue when the calendar opens, so the alarm window comes up.
    // The program runs in a zone where it is about midday, so the item
    // falls on the program's today whatever the hour here.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const int hoursBehind = now.time().hour() - 12;
    environment.insert(QStringLiteral("TZ"), QStringLiteral("ZZZ%1%2").arg(hoursBehind < 0 ? "-" : "+").arg(std::abs(hoursBehind)));
    const QByteArray begins = now.addSecs(-60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + " +0000";
    ASSERT_TRUE(writeCalendarPackage(package, "<Appointment startTime=\"" + begins + "\" uid=\"P-1\"><summary>Call</summary>"
                                              "<reminders><Reminder unit=\"minutes\" value=\"5\" action=\"display\"/>"
                                              "</reminders></Appointment>\n"));
    // Without a window manager, then with one; Quit by its key, then over
    // the bus.
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "with a window manager" : "without a window manager");
        if (managed)
            ASSERT_TRUE(x.startWindowManager());
        RunningProgram& running = start({package});
        const unsigned long alarms = x.waitForWindow(QStringLiteral("^Alarms$"));
        ASSERT_NE(alarms, 0ul) << running.output().toStdString();
        ASSERT_TRUE(settledFrame(x, alarms).has_value());
        if (managed) {
            ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
        } else {
            const unsigned long window = calendarWindow();
            ASSERT_NE(window, 0ul);
            ASSERT_TRUE(x.key(QStringLiteral("ctrl+q")));
        }
        EXPECT_TRUE(running.endsCleanly());
    }
}
