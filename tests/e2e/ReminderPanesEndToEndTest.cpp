// The reminders page as a user opens it: Ctrl+I on an item and the Alarm
// pane of the panel; the display reminder ticked and 15 minutes before
// typed. Ctrl+S saves it into the package and the page draws the item's
// reminder badge; Ctrl+Z takes both back.
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ReminderPanesEndToEndTest : public PackageProgramTest {
protected:
    void SetUp() override
    {
        PackageProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        // The reminder typed below (15 minutes before the item's 08:30
        // start) is due at once only once the morning has come: the program
        // runs in the zone where it is about noon, whatever the hour.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const int hoursEast = 12 - now.time().hour();
        environment.insert(QStringLiteral("TZ"), QStringLiteral("Etc/GMT%1%2")
                                                    .arg(hoursEast > 0 ? QStringLiteral("-") : QStringLiteral("+"))
                                                    .arg(std::abs(hoursEast)));
        ASSERT_TRUE(writeCalendarPackage(package, dayFillingAppointment(now.addSecs(hoursEast * 3600).date())));
    }
};

// Points of the panel from its top-left corner: the Alarm segment of the
// pane chooser, and the display reminder's check box (the first pane of
// the reminders page).
const QPoint kAlarmSegment(201, 14);
const QPoint kDisplayCheckBox(22, 46);

// The top band of a window's capture, right of the hour scale: the top of
// the day-filling item, where its badges go, and the drawer's list.
QImage itemTopBand(const QImage& capture)
{
    return capture.isNull() ? QImage() : capture.copy(QRect(30, 0, capture.width() - 30, std::min(300, capture.height())));
}

TEST_F(ReminderPanesEndToEndTest, ADisplayReminderIsSetSavedAndUndone)
{
    ASSERT_TRUE(x.startWindowManager());
    RunningProgram& running = start({package});
    const auto shown = selectDayFillingItem(x);
    ASSERT_TRUE(shown) << running.output().toStdString();
    const auto away = [&] { return x.moveMouse(1275, 955); };
    ASSERT_TRUE(away());
    QThread::msleep(500);
    // Captured while the window has the focus: the screen's colours are then its own.
    const auto page = [&] {
        x.focus(shown->window);
        return itemTopBand(x.capture(shown->window));
    };
    const QImage plain = page();

    const auto opened = openInspectorPanel(x);
    ASSERT_TRUE(opened) << running.output().toStdString();
    const unsigned long panel = opened->first;
    const QRect panelFrame = opened->second;
    const auto clickPanel = [&](const QPoint& at) {
        const QPoint point = panelFrame.topLeft() + at;
        return x.moveMouse(point.x(), point.y()) && x.click() && away();
    };

    ASSERT_TRUE(clickPanel(kAlarmSegment));
    ASSERT_TRUE(runUntil([&] { return x.windowName(panel).endsWith(QStringLiteral("Alarm")); }, 20000))
        << x.windowName(panel).toStdString() << running.output().toStdString();
    QThread::msleep(300);
    keep(x.capture(panel), QStringLiteral("reminders-page"));

    // Ticked: the reminder of the registered defaults, its count focused.
    ASSERT_TRUE(clickPanel(kDisplayCheckBox));
    const auto edited = [&] { return x.windowName(shown->window).endsWith(u'*'); };
    ASSERT_TRUE(runUntil(edited, 20000)) << running.output().toStdString();
    ASSERT_TRUE(x.focus(panel));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(x.type(QStringLiteral("15")));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    keep(x.capture(panel), QStringLiteral("reminders-display-ticked"));

    // The reminder is due at once (15 minutes before a start in the
    // morning): its alarm window comes up and is closed.
    const unsigned long alarms = x.waitForWindow(QStringLiteral("^Alarms$"));
    ASSERT_NE(alarms, 0ul) << running.output().toStdString();
    ASSERT_TRUE(x.closeWindow(alarms));
    QImage badged;
    const bool marked = runUntil([&] {
        badged = page();
        return !badged.isNull() && badged != plain;
    }, 20000);
    keep(x.capture(shown->window), QStringLiteral("reminders-badge"));
    ASSERT_TRUE(marked) << "no reminder badge: " << running.output().toStdString();

    const auto save = [&] { return x.focus(shown->window) && x.key(QStringLiteral("ctrl+s")); };
    const auto events = [&] { return QString::fromUtf8(readTestFile(package + "/events.xml")); };
    ASSERT_TRUE(save());
    EXPECT_TRUE(runUntil([&] { return events().contains(QStringLiteral("<Reminder")); }, 20000))
        << events().toStdString() << running.output().toStdString();
    const QString saved = events();
    EXPECT_TRUE(saved.contains(QStringLiteral("unit=\"minutes\""))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("value=\"15\""))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("action=\"display\""))) << saved.toStdString();

    // Ctrl+Z in the calendar's window: the badge goes, and saved again the
    // file has no reminder.
    // The reminder is due, so its alarm window comes up meanwhile and may take
    // the keyboard from the calendar's window: the undo is pressed again
    // while the saved file still holds the reminder.
    bool undone = false;
    for (int attempt = 0; attempt < 3 && !undone; ++attempt) {
        ASSERT_TRUE(x.focus(shown->window));
        QThread::msleep(300);
        ASSERT_TRUE(x.key(QStringLiteral("ctrl+z")));
        ASSERT_TRUE(save());
        undone = runUntil([&] { return !events().contains(QStringLiteral("<Reminder")); }, 5000);
    }
    EXPECT_TRUE(undone) << events().toStdString();
    // The page is drawn again without the badge. (Compared with the capture
    // of the badge: the alarm window and the panel over the window keep a
    // capture from matching the one taken before.)
    EXPECT_TRUE(runUntil([&] { return page() != badged; }, 20000));
    keep(x.capture(shown->window), QStringLiteral("reminders-undone"));

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}

} // namespace
