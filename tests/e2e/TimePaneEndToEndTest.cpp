// The inspector's time pane as a user works it: a 10:00 item of today is
// clicked on the day page, Ctrl+I brings up its Details page, 14:30 typed
// as its start and Return move it (the page draws it anew, and after
// Ctrl+S events.xml holds the new start); "All day event" chosen in the
// duration menu moves it into the day's strip of all-day items.
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class TimePaneEndToEndTest : public PackageProgramTest {
protected:
    void SetUp() override
    {
        PackageProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        today = QDate::currentDate().toString(Qt::ISODate);
        // From 10:00 to late in the evening, so that it fills the lower part of the page where it is clicked.
        ASSERT_TRUE(writeCalendarPackage(
            package, QStringLiteral("<Appointment startTime=\"%1 10:00:00\" endTime=\"%1 23:30:00\" uid=\"A-1\" sequence=\"0\">"
                                    "<summary>Planning</summary></Appointment>\n")
                         .arg(today)
                         .toUtf8()));
    }
    QString today;
};

// The time pane's top-left corner in the panel (under the toolbar and the
// summary and location panes), and
// in it a point of the start time field's minutes (the field keeps its
// right edge as it fits its text) and of the duration menu.
constexpr int kTimePaneX = 0;
constexpr int kTimePaneY = 73;
constexpr QPoint kStartMinutes(kTimePaneX + 254, kTimePaneY + 43);
constexpr QPoint kDurationMenu(kTimePaneX + 150, kTimePaneY + 15);

TEST_F(TimePaneEndToEndTest, ANewStartTimeAndAllDayMoveTheItem)
{
    ASSERT_TRUE(x.startWindowManager());
    RunningProgram& running = start({package});
    const auto shown = selectDayFillingItem(x);
    ASSERT_TRUE(shown) << running.output().toStdString();
    const QRect page(30, 0, shown->frame.width() - 30, shown->frame.height());
    const auto capturePage = [&] {
        x.focus(shown->window);
        const QImage capture = x.capture(shown->window);
        return capture.isNull() ? capture : capture.copy(page);
    };

    ASSERT_TRUE(x.key(QStringLiteral("ctrl+i")));
    const unsigned long panel = x.waitForWindow(QStringLiteral("^Appointment - Details$"));
    ASSERT_NE(panel, 0ul) << running.output().toStdString();
    ASSERT_TRUE(x.xdotool({QStringLiteral("windowmove"), QString::number(panel), QStringLiteral("660"), QStringLiteral("400")}));
    const auto panelFrame = settledFrame(x, panel);
    ASSERT_TRUE(panelFrame.has_value());
    keep(x.capture(panel), QStringLiteral("time-pane-panel"));
    const QImage before = capturePage();

    // The start time typed part by part as the field takes it: a click on
    // its minutes, Left to its hours.
    const QPoint minutes = panelFrame->topLeft() + kStartMinutes;
    ASSERT_TRUE(x.focus(panel));
    ASSERT_TRUE(x.moveMouse(minutes.x(), minutes.y()) && x.click());
    QThread::msleep(300);
    ASSERT_TRUE(x.key(QStringLiteral("Left")) && x.type(QStringLiteral("14")) && x.key(QStringLiteral("Right"))
                && x.type(QStringLiteral("30")));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    keep(x.capture(panel), QStringLiteral("time-pane-typed"));

    // The page draws the item anew, and the calendar is edited.
    QImage moved;
    EXPECT_TRUE(runUntil([&] {
        moved = capturePage();
        return !moved.isNull() && moved != before;
    }, 20000)) << running.output().toStdString();
    keep(moved, QStringLiteral("time-pane-moved"));
    ASSERT_TRUE(x.focus(shown->window));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    QString saved;
    EXPECT_TRUE(runUntil([&] {
        saved = QString::fromUtf8(readTestFile(package + "/events.xml"));
        return saved.contains(QStringLiteral("startTime=\"%1 14:30:00\"").arg(today));
    }, 20000)) << saved.toStdString() << running.output().toStdString();

    // "All day event" in the duration menu: the item goes into the day's strip.
    const QPoint menu = panelFrame->topLeft() + kDurationMenu;
    ASSERT_TRUE(x.focus(panel));
    ASSERT_TRUE(x.moveMouse(menu.x(), menu.y()) && x.click());
    QThread::msleep(500);
    // From "Exact duration" (the item now ends the next morning) one up.
    ASSERT_TRUE(x.key(QStringLiteral("Up")) && x.key(QStringLiteral("Return")));
    QImage allDay;
    EXPECT_TRUE(runUntil([&] {
        allDay = capturePage();
        return !allDay.isNull() && allDay != moved;
    }, 20000));
    keep(allDay, QStringLiteral("time-pane-all-day"));
    ASSERT_TRUE(x.focus(shown->window));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    EXPECT_TRUE(runUntil([&] {
        saved = QString::fromUtf8(readTestFile(package + "/events.xml"));
        return saved.contains(QStringLiteral("startTime=\"%1\"").arg(today));
    }, 20000)) << saved.toStdString() << running.output().toStdString();

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}

} // namespace
