// The inspector's Attachments page as a user works with it: Ctrl+I on an
// item, the Attachments pane chosen in the panel's toolbar, the attachments
// group switched on, "New..." and a file's path typed into the open sheet
// with Return: the table shows a row for the file, Ctrl+S writes the
// attachment into events.xml, and a double click on the row's picture
// hands the file to the desktop's handler of its type.
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class AttachmentsPaneEndToEndTest : public PackageProgramTest {
protected:
    void SetUp() override
    {
        PackageProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(writeCalendarPackage(package, dayFillingAppointment()));
        notes = folder.filePath(QStringLiteral("home/Minutes.txt"));
        ASSERT_TRUE(writeTestFile(notes, "minutes of the meeting\n"));
    }
    QString notes;
};

// Points of the page's parts from the panel's top-left corner, below its toolbar.
constexpr int kPageTop = 29;
constexpr QPoint kAttachmentsCell(296, kPageTop + 16);
constexpr QPoint kNewButton(53, kPageTop + 200);
constexpr QPoint kFirstRowPicture(20, kPageTop + 42);
constexpr QRect kFirstRowText(36, kPageTop + 34, 150, 16);

// Dark pixels (text) in the part of the capture.
int inkIn(const QImage& capture, const QRect& part)
{
    int ink = 0;
    for (int y = part.top(); y <= part.bottom() && y < capture.height(); ++y)
        for (int x = part.left(); x <= part.right() && x < capture.width(); ++x)
            if (qGray(capture.pixel(x, y)) < 110)
                ++ink;
    return ink;
}

TEST_F(AttachmentsPaneEndToEndTest, AFileAddedThroughTheSheetIsSavedAndOpensWithADoubleClick)
{
    const QString opened = recordFilesOfType(QStringLiteral("text/plain"));
    ASSERT_FALSE(opened.isNull());
    ASSERT_TRUE(x.startWindowManager());
    RunningProgram& running = start({package});
    const auto shown = selectDayFillingItem(x);
    ASSERT_TRUE(shown) << running.output().toStdString();
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+i")));
    const unsigned long panel = x.waitForWindow(QStringLiteral("^Appointment - Details$"));
    ASSERT_NE(panel, 0ul) << running.output().toStdString();
    ASSERT_TRUE(x.xdotool({QStringLiteral("windowmove"), QString::number(panel), QStringLiteral("560"), QStringLiteral("300")}));
    const auto frame = settledFrame(x, panel);
    ASSERT_TRUE(frame.has_value());

    // The chooser's cell of the Attachments page.
    const QPoint pane = inspectorChooserCell(*frame, 3);
    ASSERT_TRUE(x.moveMouse(pane.x(), pane.y()) && x.click());
    ASSERT_NE(x.waitForWindow(QStringLiteral("^Appointment - Attachments$"), 20000), 0ul) << running.output().toStdString();
    QThread::msleep(400);
    const auto at = [&](const QPoint& point) { return frame->topLeft() + point; };
    const auto click = [&](const QPoint& point, int clicks = 1) {
        const QPoint p = at(point);
        return x.moveMouse(p.x(), p.y()) && x.click(1, clicks);
    };
    keep(x.capture(panel), QStringLiteral("attachments-pane-empty"));
    const int emptyInk = inkIn(x.capture(panel), kFirstRowText);

    // The attachments group, then "New...": the open panel comes as a sheet.
    ASSERT_TRUE(click(kAttachmentsCell));
    QThread::msleep(300);
    ASSERT_TRUE(click(kNewButton));
    QThread::msleep(1200);
    keep(x.capture(0), QStringLiteral("attachments-pane-sheet"));
    ASSERT_TRUE(x.type(notes));
    QThread::msleep(300);
    // The first Return may only take the name the dialog completes.
    ASSERT_TRUE(x.key(QStringLiteral("Return")));
    if (!x.waitForNoWindow(QStringLiteral("^Open$"), 3000))
        ASSERT_TRUE(x.key(QStringLiteral("Return")));
    ASSERT_TRUE(x.waitForNoWindow(QStringLiteral("^Open$"), 20000)) << running.output().toStdString();

    // The row shows the file's name.
    QImage withRow;
    EXPECT_TRUE(runUntil([&] {
        withRow = x.capture(panel);
        return !withRow.isNull() && inkIn(withRow, kFirstRowText) > emptyInk + 20;
    }, 20000)) << running.output().toStdString();
    keep(withRow, QStringLiteral("attachments-pane-row"));

    // The calendar's window title marks the unsaved change; Ctrl+S there saves it.
    EXPECT_TRUE(runUntil([&] { return x.windowName(shown->window).endsWith(u'*'); }, 20000))
        << x.windowName(shown->window).toStdString();
    // A click on the window's status line makes it the key window again.
    ASSERT_TRUE(x.focus(shown->window));
    const QPoint status = shown->frame.bottomLeft() + QPoint(300, -12);
    ASSERT_TRUE(x.moveMouse(status.x(), status.y()) && x.click());
    QThread::msleep(500);
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+s")));
    const QString address = QUrl::fromLocalFile(notes).toString(QUrl::FullyEncoded);
    QString saved;
    EXPECT_TRUE(runUntil([&] {
        saved = QString::fromUtf8(readTestFile(package + "/events.xml"));
        return saved.contains(address) && saved.contains(QStringLiteral("Minutes"));
    }, 20000)) << saved.toStdString() << running.output().toStdString();
    keep(x.capture(0), QStringLiteral("attachments-pane-saved"));

    // A double click on the row's picture hands the file to its handler.
    ASSERT_TRUE(x.focus(panel));
    ASSERT_TRUE(click(kFirstRowPicture, 2));
    QString record;
    EXPECT_TRUE(runUntil([&] {
        record = QString::fromUtf8(readTestFile(opened));
        return record.contains(notes);
    }, 20000)) << record.toStdString() << running.output().toStdString();

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}

} // namespace
