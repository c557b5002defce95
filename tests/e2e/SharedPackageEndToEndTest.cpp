// Two copies of the program, each on a session bus of its own, have one
// calendar package open, as two users of a shared folder have: what one
// saves the other keeps when it saves, and both windows show it; a change
// of one item on both sides asks which version to keep.
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The row of the day page at the point, from the window's left edge: the
// times and summary of the item there.
QImage rowAt(const QImage& capture, const QPoint& point)
{
    return capture.isNull() ? QImage() : capture.copy(QRect(0, point.y() - 45, point.x() + 30, 90));
}

class SharedPackageEndToEndTest : public PackageProgramTest {
protected:
    // The calendar's window of the process, waited for; 0 when none came
    // (every condition must hold: xdotool's search takes any by default).
    unsigned long windowOf(qint64 pid) const
    {
        unsigned long window = 0;
        runUntil([&] {
            const auto found = x.xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
                                          QStringLiteral("Work")});
            window = found ? found->split(u'\n', Qt::SkipEmptyParts).value(0).toULong() : 0;
            return window != 0;
        }, 30000);
        return window;
    }
    // The window above the other one, so that clicks and captures reach it.
    bool raise(unsigned long window) const
    {
        return x.xdotool({QStringLiteral("windowraise"), QString::number(window)}).has_value() && x.focus(window);
    }
    // A window of the process besides the one given (an alert), waited for.
    unsigned long otherWindowOf(qint64 pid, unsigned long besides) const
    {
        unsigned long window = 0;
        runUntil([&] {
            const auto found = x.xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), QStringLiteral(".")});
            window = 0;
            for (const QString& line : found ? found->split(u'\n', Qt::SkipEmptyParts) : QStringList())
                if (line.toULong() != besides)
                    window = line.toULong();
            return window != 0;
        }, 20000);
        return window;
    }
    // Renames the item at the point as a user does: a click selects it,
    // Return opens its summary, the new text replaces the old one.
    bool rename(const QPoint& at, const QString& summary, const QRect& frame) const
    {
        if (!x.moveMouse(at.x(), at.y()) || !x.click())
            return false;
        QThread::msleep(500);
        if (!x.key(QStringLiteral("Return")))
            return false;
        QThread::msleep(500);
        return x.key(QStringLiteral("ctrl+a")) && x.type(summary) && x.key(QStringLiteral("Return"))
            && x.moveMouse(frame.x() + frame.width() + 40, frame.y() + 10);
    }
    // The window raised and its capture with no item selected: a click on
    // an empty hour (above the items) deselects.
    QImage deselected(unsigned long window) const
    {
        const auto frame = x.windowGeometry(window);
        if (!frame || !raise(window))
            return QImage();
        const QPoint empty = frame->topLeft() + QPoint(frame->width() * 35 / 100, frame->height() * 4 / 10);
        if (!x.moveMouse(empty.x(), empty.y()) || !x.click()
            || !x.moveMouse(frame->x() + frame->width() + 40, frame->y() + 10))
            return QImage();
        QThread::msleep(300);
        return x.capture(window);
    }
    QByteArray events() const { return readTestFile(package + "/events.xml"); }
};

} // namespace

TEST_F(SharedPackageEndToEndTest, EachCopyKeepsWhatTheOtherSavedAndShowsIt)
{
    RunningProgram& first = start({package});
    const unsigned long mine = windowOf(first.pid());
    ASSERT_NE(mine, 0ul) << first.output().toStdString();
    const std::unique_ptr<RunningProgram> other = startBeside(QStringLiteral("daybrook"), {package}, QString());
    const unsigned long theirs = windowOf(other->pid());
    ASSERT_NE(theirs, 0ul) << other->output().toStdString();
    ASSERT_NE(theirs, mine);
    // Each window's drawer slides out after it shows; on a busy machine one
    // slide can pause long enough to look settled, so both are asked again.
    std::optional<QRect> frame;
    ASSERT_TRUE(runUntil([&] {
        frame = settledFrame(x, mine);
        return frame && settledFrame(x, theirs) == frame;
    }, 30000)) << "both windows lie on one place of the screen";

    // Two empty hours low on today's page, one for each copy's item.
    const QPoint lunch(frame->width() * 35 / 100, frame->height() * 6 / 10);
    const QPoint call(frame->width() * 35 / 100, frame->height() * 8 / 10);
    ASSERT_TRUE(raise(mine));
    const QImage empty = drawnCapture(x, mine, lunch);
    keep(empty, QStringLiteral("shared-empty"));

    // The first copy makes and saves its item.
    ASSERT_TRUE(makeAppointment(x, frame->topLeft() + lunch, QStringLiteral("Lunch with Mia"), *frame));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    ASSERT_TRUE(runUntil([&] { return events().contains("Lunch with Mia"); }, 20000)) << first.output().toStdString();

    // The other copy, opened before that save, makes and saves its own.
    ASSERT_TRUE(raise(theirs));
    ASSERT_TRUE(makeAppointment(x, frame->topLeft() + call, QStringLiteral("Call with Ben"), *frame));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    EXPECT_TRUE(runUntil([&] { return events().contains("Call with Ben") && events().contains("Lunch with Mia"); }, 20000))
        << events().toStdString() << other->output().toStdString();
    EXPECT_EQ(events().count("Lunch with Mia"), 1);

    // Both windows show both items.
    for (const unsigned long window : {theirs, mine}) {
        ASSERT_TRUE(raise(window));
        QImage shown;
        EXPECT_TRUE(runUntil([&] {
            shown = drawnCapture(x, window, lunch);
            return aroundHour(shown, lunch) != aroundHour(empty, lunch) && aroundHour(shown, call) != aroundHour(empty, call);
        }, 20000)) << (window == mine ? "the first" : "the other") << " copy's window";
        keep(shown, window == mine ? QStringLiteral("shared-first") : QStringLiteral("shared-other"));
    }

    // Both change the lunch; the other copy has not saved when the first
    // does, so its save asks which version to keep, and the one kept ends up
    // in the file and in both windows.
    ASSERT_TRUE(raise(theirs));
    ASSERT_TRUE(rename(frame->topLeft() + lunch, QStringLiteral("Lunch moved"), *frame));
    ASSERT_TRUE(raise(mine));
    ASSERT_TRUE(rename(frame->topLeft() + lunch, QStringLiteral("Lunch at noon"), *frame));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    ASSERT_TRUE(runUntil([&] { return events().contains("Lunch at noon"); }, 20000)) << first.output().toStdString();
    ASSERT_TRUE(raise(theirs));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    const unsigned long alert = otherWindowOf(other->pid(), theirs);
    ASSERT_NE(alert, 0ul) << "the other copy's save did not ask\n" << other->output().toStdString();
    keep(x.capture(alert), QStringLiteral("shared-conflict"));
    EXPECT_TRUE(events().contains("Lunch at noon")) << "nothing is written before the answer";
    ASSERT_TRUE(x.focus(alert) && x.key(QStringLiteral("Return"))); // the default answer: keep mine
    EXPECT_TRUE(runUntil([&] { return events().contains("Lunch moved") && !events().contains("Lunch at noon"); }, 20000))
        << events().toStdString() << other->output().toStdString();
    EXPECT_TRUE(events().contains("Call with Ben"));
    // The first copy's lunch row, nothing selected, comes to look as the
    // other's, which shows the version kept.
    const QImage keptRow = rowAt(deselected(theirs), lunch);
    QImage firstKept;
    EXPECT_TRUE(runUntil([&] {
        firstKept = deselected(mine);
        return rowAt(firstKept, lunch) == keptRow;
    }, 20000)) << "the first copy's window still shows its own version";
    keep(firstKept, QStringLiteral("shared-first-kept"));

    // Nothing is left unsaved: both quit without asking.
    for (const unsigned long window : {mine, theirs}) {
        ASSERT_TRUE(raise(window));
        ASSERT_TRUE(x.key(QStringLiteral("ctrl+q")));
        QThread::msleep(500);
    }
    EXPECT_TRUE(first.endsCleanly());
    EXPECT_TRUE(other->endsCleanly());
    EXPECT_EQ(events().count("Call with Ben"), 1);
    EXPECT_EQ(events().count("Lunch moved"), 1);
}

TEST_F(SharedPackageEndToEndTest, TypingGoesOnWhileSomeoneElseSaves)
{
    RunningProgram& running = start({package});
    const unsigned long window = windowOf(running.pid());
    ASSERT_NE(window, 0ul) << running.output().toStdString();
    const auto frame = settledFrame(x, window);
    ASSERT_TRUE(frame.has_value());
    const QPoint call = frame->topLeft() + QPoint(frame->width() * 35 / 100, frame->height() * 8 / 10);
    ASSERT_TRUE(raise(window));
    drawnCapture(x, window, call - frame->topLeft());

    // A new item's summary is half typed when another program saves an
    // item of its own into the package.
    ASSERT_TRUE(x.moveMouse(call.x(), call.y()) && x.click(1, 2));
    QThread::msleep(500);
    ASSERT_TRUE(x.key(QStringLiteral("Down")) && x.key(QStringLiteral("Return")));
    QThread::msleep(500);
    ASSERT_TRUE(x.type(QStringLiteral("Call with")));
    QByteArray saved = events();
    saved.replace("</events>", "<Appointment startTime=\"2006-05-05 15:00:00\" endTime=\"2006-05-05 16:00:00\" "
                               "sequence=\"0\" uid=\"T-1\"><summary>Theirs</summary></Appointment>\n</events>");
    ASSERT_TRUE(writeTestFile(package + "/events.xml", saved));
    QThread::msleep(1500);

    // The typing goes on into the same summary; the save keeps both items.
    ASSERT_TRUE(x.type(QStringLiteral(" Ben")) && x.key(QStringLiteral("Return")));
    QThread::msleep(500);
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    EXPECT_TRUE(runUntil([&] { return events().contains("Call with Ben") && events().contains("Theirs"); }, 20000))
        << events().toStdString() << running.output().toStdString();
    EXPECT_TRUE(running.output().contains(QLatin1String("took 1 items"))) << running.output().toStdString();
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+q")));
    EXPECT_TRUE(running.endsCleanly());
}
