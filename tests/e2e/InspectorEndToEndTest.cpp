// The inspector as a user opens it: an item clicked on the day page and
// Ctrl+I bring up the panel titled after the item; its lock button locks
// the item (the page draws the lock mark), Ctrl+Z in the panel takes that
// back, and a second lock saved with Ctrl+S stays in the package.
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class InspectorEndToEndTest : public PackageProgramTest {
protected:
    void SetUp() override
    {
        PackageProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        ASSERT_TRUE(writeCalendarPackage(
            package, QStringLiteral("<Appointment startTime=\"%1 08:30:00\" endTime=\"%1 23:30:00\" uid=\"A-1\" sequence=\"0\">"
                                    "<summary>Planning</summary></Appointment>\n")
                         .arg(today)
                         .toUtf8()));
    }
};

// Points of the panel from its top-left corner: the middle of its toolbar,
// and the lock button's distance from the right edge.
constexpr int kToolbarMiddle = 14;
constexpr int kLockFromRight = 103;

// The page of a window's capture from the right of its hour scale to the
// clicked point of the item: the item's top-left corner, where its lock
// mark goes.
QImage itemTop(const QImage& capture, const QPoint& item, const QRect& frame)
{
    const QPoint at = item - frame.topLeft();
    return capture.isNull() ? QImage() : capture.copy(QRect(30, 0, at.x() - 30, at.y()));
}


TEST_F(InspectorEndToEndTest, TheLockButtonLocksTheItemUndoablyAndTheLockIsSaved)
{
    ASSERT_TRUE(x.startWindowManager());
    RunningProgram& running = start({package});
    const auto shown = selectDayFillingItem(x);
    ASSERT_TRUE(shown) << running.output().toStdString();
    // The pointer rests outside the windows, so that no tip shows.
    const auto away = [&] { return x.moveMouse(1275, 955); };
    ASSERT_TRUE(away());
    QThread::msleep(500);
    // Captured while the window has the focus: the screen's colours are then
    // its own (with the panel focused, another colour map may be installed).
    const auto page = [&] {
        x.focus(shown->window);
        return itemTop(x.capture(shown->window), shown->item, shown->frame);
    };

    ASSERT_TRUE(x.key(QStringLiteral("ctrl+i")));
    const unsigned long panel = x.waitForWindow(QStringLiteral("^Appointment - Details$"));
    ASSERT_NE(panel, 0ul) << running.output().toStdString();
    // Out of the way of the page's top left.
    ASSERT_TRUE(x.xdotool({QStringLiteral("windowmove"), QString::number(panel), QStringLiteral("660"), QStringLiteral("540")}));
    const auto panelFrame = settledFrame(x, panel);
    ASSERT_TRUE(panelFrame.has_value());
    keep(x.capture(panel), QStringLiteral("inspector-panel"));
    // The page as it looks with the panel up, the item not locked.
    const QImage unlocked = page();
    keep(x.capture(shown->window), QStringLiteral("inspector-unlocked"));

    // The lock button: the toolbar's last item but one, at its right end.
    const QPoint lockButton = panelFrame->topLeft() + QPoint(panelFrame->width() - kLockFromRight, kToolbarMiddle);
    const auto clickLock = [&] { return x.moveMouse(lockButton.x(), lockButton.y()) && x.click() && away(); };
    ASSERT_TRUE(clickLock());
    QImage locked;
    const bool marked = runUntil([&] {
        locked = page();
        return !locked.isNull() && locked != unlocked;
    }, 20000);
    keep(x.capture(shown->window), QStringLiteral("inspector-locked"));
    ASSERT_TRUE(marked) << "no lock mark: " << running.output().toStdString();

    // The calendar's window title marks unsaved changes.
    const auto edited = [&] { return x.windowName(shown->window).endsWith(u'*'); };
    EXPECT_TRUE(runUntil(edited, 20000)) << x.windowName(shown->window).toStdString();

    // Ctrl+Z in the panel takes the lock back: nothing is left to save.
    ASSERT_TRUE(x.focus(panel));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+z")));
    EXPECT_TRUE(runUntil([&] { return !edited(); }, 20000)) << x.windowName(shown->window).toStdString();

    // Locked again and saved.
    ASSERT_TRUE(clickLock());
    EXPECT_TRUE(runUntil(edited, 20000)) << x.windowName(shown->window).toStdString();
    keep(x.capture(shown->window), QStringLiteral("inspector-locked-again"));
    ASSERT_TRUE(x.focus(shown->window));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    QString saved;
    EXPECT_TRUE(runUntil([&] {
        saved = QString::fromUtf8(readTestFile(package + "/events.xml"));
        return saved.contains("locked=\"true\"");
    }, 20000)) << saved.toStdString() << running.output().toStdString();

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}

} // namespace
