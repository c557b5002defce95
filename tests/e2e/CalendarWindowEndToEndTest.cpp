// The built program as a user runs it: started with a calendar package on
// the command line (as scripts/run.sh passes its arguments on), driven by
// xdotool and seen through xwd.
#include "MenuProbe.h"
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class CalendarWindowEndToEndTest : public PackageProgramTest {
protected:
    RunningProgram& start() { return ProgramTest::start({package}); }
    // The window of the calendar, waited for.
    unsigned long calendarWindow() const { return x.waitForWindow(QStringLiteral("Work")); }
};

} // namespace


TEST_F(CalendarWindowEndToEndTest, TheCalendarOpensOnItsOwnDisplayAndBusAndTheProgramQuitsAndStartsAgain)
{
    RunningProgram& first = start();
    ASSERT_NE(first.pid(), 0) << first.output().toStdString();
    const unsigned long window = calendarWindow();
    ASSERT_NE(window, 0ul) << first.output().toStdString();
    EXPECT_TRUE(x.windowName(window).contains(QStringLiteral("Work")));

    // The window as a user sees it, whole: its frame is read again each time,
    // as the drawer sliding out widens it.
    std::optional<QRect> frame;
    QImage shown;
    ASSERT_TRUE(runUntil([&] {
        frame = x.windowGeometry(window);
        shown = x.capture(window);
        return frame && !shown.isNull() && shown.size() == frame->size();
    }, 20000));
    keep(shown, QStringLiteral("first-start"));

    // Its own bus: the program owns its name there and quits when asked.
    ASSERT_TRUE(first.quitOverBus()) << first.output().toStdString();
    EXPECT_TRUE(first.endsCleanly());
    EXPECT_TRUE(x.waitForNoWindow(QStringLiteral("Work")));
    // Once per version, at the first start, the program started its agent.
    EXPECT_EQ(readTestFile(folder.filePath("agent-starts")), "---\n");

    // The second start finds its settings in the private folders and opens
    // the same calendar again; the package is still whole.
    RunningProgram& second = start();
    ASSERT_NE(calendarWindow(), 0ul) << second.output().toStdString();
    EXPECT_TRUE(QFileInfo(folder.filePath("config/daybrook/com.norwent.daybrook.plist")).isFile());
    EXPECT_TRUE(readTestFile(package + "/events.xml").contains("<events>"));
    ASSERT_TRUE(second.quitOverBus()) << second.output().toStdString();
    EXPECT_TRUE(second.endsCleanly());
}

TEST_F(CalendarWindowEndToEndTest, AnItemMadeOnTheDayViewIsTypedUndoneRedoneSavedAndThereAfterARestart)
{
    RunningProgram& first = start();
    const unsigned long window = calendarWindow();
    ASSERT_NE(window, 0ul) << first.output().toStdString();
    const auto frame = settledFrame(x, window);
    ASSERT_TRUE(frame.has_value());
    ASSERT_TRUE(x.focus(window));

    // The first window shows the day of today beside the open drawer; the
    // calendar is empty, so a point low on the page lies on an empty hour.
    const QPoint hour(frame->width() * 35 / 100, frame->height() * 6 / 10);
    QImage empty;
    // The first captures can come before the page is drawn (all black).
    ASSERT_TRUE(runUntil([&] {
        empty = x.capture(window);
        return !empty.isNull() && empty.pixelColor(hour) != QColor(Qt::black);
    }, 20000));
    keep(empty, QStringLiteral("day-empty"));
    const QImage emptyHour = aroundHour(empty, hour);
    // What the window shows on the hour once its page is drawn and the hour
    // is no longer empty; nothing when that did not come.
    const auto shownOnHour = [&](unsigned long shown, const char* name) {
        QImage capture;
        const bool drawn = runUntil([&] {
            capture = x.capture(shown);
            return !capture.isNull() && capture.pixelColor(hour) != QColor(Qt::black)
                && aroundHour(capture, hour) != emptyHour;
        }, 20000);
        keep(capture, QString::fromLatin1(name));
        return drawn ? aroundHour(capture, hour) : QImage();
    };

    // A double click there offers the new items; the first is an appointment,
    // which opens its summary for typing.
    ASSERT_TRUE(makeAppointment(x, frame->topLeft() + hour, QStringLiteral("Lunch with Mia"), *frame));

    // The item covers the hour now.
    EXPECT_FALSE(shownOnHour(window, "day-edited").isNull()) << first.output().toStdString();

    // Undo takes back the typed summary: the item stays, its text goes, as
    // a save right after it shows.
    const int emptySize = readTestFile(package + "/events.xml").size();
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+z")));
    QThread::msleep(500);
    keep(x.capture(window), QStringLiteral("day-undone"));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    EXPECT_TRUE(runUntil([&] {
        const QByteArray saved = readTestFile(package + "/events.xml");
        return saved.size() > emptySize && !saved.contains("Lunch with Mia");
    }, 20000)) << readTestFile(package + "/events.xml").toStdString();

    // A second Undo takes back the item itself: the hour is empty again.
    // Redo puts the item back on its hour, the next Redo its summary.
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+z")));
    QImage undone;
    EXPECT_TRUE(runUntil([&] {
        undone = x.capture(window);
        return !undone.isNull() && aroundHour(undone, hour) == emptyHour;
    }, 20000));
    keep(undone, QStringLiteral("day-item-undone"));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+shift+z")));
    const QImage redone = shownOnHour(window, "day-item-redone");
    EXPECT_FALSE(redone.isNull()) << first.output().toStdString();
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+shift+z")));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    EXPECT_TRUE(runUntil([&] { return readTestFile(package + "/events.xml").contains("Lunch with Mia"); }, 20000))
        << readTestFile(package + "/events.xml").toStdString();

    // A right click on the day's label, the tinted band under the toolbar,
    // offers the new items too; To Do there makes a to-do of that day,
    // which opens its summary for typing.
    const QPoint label(frame->width() * 35 / 100, 78);
    const QColor band = x.capture(window).pixelColor(label);
    EXPECT_GT(band.blue() - band.green(), 10) << "the label is there";
    const QList<QPoint> rows = MenuProbe::clickForMenu(x, window, frame->topLeft() + label, 3, 3);
    ASSERT_EQ(rows.size(), 3) << "Appointment, To Do, Note";
    ASSERT_TRUE(x.key(QStringLiteral("Down")) && x.key(QStringLiteral("Down")) && x.key(QStringLiteral("Return")));
    QThread::msleep(500);
    ASSERT_TRUE(x.type(QStringLiteral("Buy stamps")) && x.key(QStringLiteral("Return")));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    EXPECT_TRUE(runUntil([&] { return readTestFile(package + "/todos.xml").contains("Buy stamps"); }, 20000))
        << readTestFile(package + "/todos.xml").toStdString();
    keep(x.capture(window), QStringLiteral("day-label-todo"));

    // Quitting asks nothing: everything is saved.
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+q")));
    EXPECT_TRUE(first.endsCleanly());

    // The next start shows the item where it was made, once.
    RunningProgram& second = start();
    const unsigned long again = calendarWindow();
    ASSERT_NE(again, 0ul) << second.output().toStdString();
    ASSERT_TRUE(settledFrame(x, again).has_value());
    EXPECT_EQ(shownOnHour(again, "day-restarted"), redone) << "the item as it was drawn after the redo";
    EXPECT_EQ(readTestFile(package + "/events.xml").count("Lunch with Mia"), 1);
    ASSERT_TRUE(second.quitOverBus());
    EXPECT_TRUE(second.endsCleanly());
}

// Disabled: the probe cannot tell the item from the page. An item of a
// calendar without a colour of its own is drawn white with a thin border, so
// the body of an item from 07:00 to 21:00 is white at the probed hour, a
// plain appointment's as much as the series'. The series is on the first
// drawn page (it takes its column there); the model's own tests show it on
// its days.
TEST_F(CalendarWindowEndToEndTest, DISABLED_ARepeatedItemStartedLongAgoIsOnTheFirstDrawnPage)
{
    // A daily series that began two months ago and lasts the day's hours:
    // the calendar holds back making it until a page meets it.
    const QDate today = QDate::currentDate();
    const QByteArray begun = today.addDays(-60).toString(Qt::ISODate).toLatin1();
    const QByteArray ends = today.addDays(60).toString(Qt::ISODate).toLatin1();
    ASSERT_TRUE(writeCalendarPackage(package, "<Appointment startTime=\"" + begun + " 07:00:00\" endTime=\"" + begun
                                                  + " 21:00:00\" uid=\"daily-1\" sequence=\"0\">\n<summary>Every day</summary>\n"
                                                    "<recurrence frequence=\"daily\" until=\"" + ends + "\"/>\n</Appointment>\n"));

    RunningProgram& first = start();
    const unsigned long window = calendarWindow();
    ASSERT_NE(window, 0ul) << first.output().toStdString();
    const auto frame = settledFrame(x, window);
    ASSERT_TRUE(frame.has_value());
    // Today's occurrence covers the hour low on the day page (white on an
    // empty page) on the first page drawn, not filled in later.
    const QPoint hour(frame->width() * 35 / 100, frame->height() * 6 / 10);
    const QImage firstDrawn = drawnCapture(x, window, hour);
    ASSERT_FALSE(firstDrawn.isNull());
    keep(firstDrawn, QStringLiteral("repeated-first-drawn"));
    EXPECT_NE(firstDrawn.pixelColor(hour), QColor(Qt::white)) << first.output().toStdString();
    ASSERT_TRUE(first.quitOverBus()) << first.output().toStdString();
    EXPECT_TRUE(first.endsCleanly());
}
