// File > Print… (Ctrl+P): the list style is picked, events and notes are
// unticked so that only to-dos are listed, and the list is printed to a
// PDF file named in the print dialog; the file lists the to-dos alone.
#include "PrintedItems.h"
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/PDFProbes.h"

#include <QDate>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The list pane's Events and Notes check boxes, from the panel's top left corner.
const QPoint kListEventsFromTopLeft(465, 314);
const QPoint kListNotesFromTopLeft(715, 314);

QByteArray itemToday(const char* kind, const char* uid, const char* summary, int hour, const char* status)
{
    return QStringLiteral("<%1 startTime=\"%2 %3:00:00\" endTime=\"%2 %3:30:00\" uid=\"%4\" sequence=\"0\" status=\"%5\">"
                          "<summary>%6</summary></%1>\n")
        .arg(QString::fromLatin1(kind), QDate::currentDate().toString(Qt::ISODate))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(uid), QString::fromLatin1(status), QString::fromLatin1(summary))
        .toUtf8();
}

} // namespace

TEST_F(ProgramTest, PrintsOnlyTheToDosOfTheListStyleToAPDFFile)
{
    ASSERT_TRUE(x.startWindowManager());
    const QString home = folder.filePath("home");
    ASSERT_TRUE(writeCalendarPackage(home + "/Home.calendar",
                                     appointmentToday("L-1", QStringLiteral("Rowing"), 9, "#d02020"),
                                     itemToday("ToDo", "L-2", "Water the plants", 10, "needs-action")
                                         + itemToday("ToDo", "L-3", "File the taxes", 14, "completed"),
                                     itemToday("Note", "L-4", "Shopping ideas", 8, "final")));
    RunningProgram& running = start({home + "/Home.calendar"});
    const auto shown = settledFocusedWindow(QStringLiteral("Home"));
    ASSERT_TRUE(shown.has_value()) << running.output().toStdString();
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+2")));
    QThread::msleep(800);

    ASSERT_TRUE(x.key(QStringLiteral("ctrl+p")));
    const auto panel = settledFocusedWindow(QStringLiteral("^Print Calendar$"));
    ASSERT_TRUE(panel.has_value()) << running.output().toStdString();
    QThread::msleep(800);

    // Week is shown; List is three items further down (Day, Week, Month, Year, List).
    const QPoint popUp = panel->second.topLeft() + kStylePopUpFromTopLeft;
    ASSERT_TRUE(x.moveMouse(popUp.x(), popUp.y()) && x.click());
    QThread::msleep(500);
    ASSERT_TRUE(x.key(QStringLiteral("Down")) && x.key(QStringLiteral("Down")) && x.key(QStringLiteral("Down"))
                && x.key(QStringLiteral("Return")));
    QThread::msleep(1000);
    keep(x.capture(panel->first), QStringLiteral("panel-list"));

    // Events and notes off: only the to-dos are listed.
    for (const QPoint& box : {kListEventsFromTopLeft, kListNotesFromTopLeft}) {
        const QPoint at = panel->second.topLeft() + box;
        ASSERT_TRUE(x.moveMouse(at.x(), at.y()) && x.click());
        QThread::msleep(600);
    }
    keep(x.capture(panel->first), QStringLiteral("panel-todos"));

    const QPoint print = panel->second.topLeft() + kPrintButtonFromTopLeft;
    ASSERT_TRUE(x.moveMouse(print.x(), print.y()) && x.click());
    const QString pdf = folder.filePath("home/ToDos.pdf");
    ASSERT_TRUE(printToFileInDialog(pdf)) << running.output().toStdString();
    ASSERT_TRUE(runUntil([&] { return QFileInfo(pdf).size() > 0; }, 30000)) << running.output().toStdString();

    const QString text = PDFProbes::pageText(PDFProbes::words(pdf), 1);
    keep(PDFProbes::pageImage(pdf, 1, 72), QStringLiteral("printed-list"));
    for (const char* todo : {"Water the plants", "File the taxes"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(todo))) << todo << " in " << text.toStdString();
    for (const char* other : {"Rowing", "Shopping ideas"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(other))) << other << " in " << text.toStdString();

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}
