// File > Print Page… on the week page: the print dialog is answered with a
// PDF file name, and the file holds the week's page with the items'
// summaries in their colours.
#include "MenuProbe.h"
#include "PrintedItems.h"
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/PDFProbes.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The File menu of the bar and its "Print Page…" row.
constexpr int kFileTitle = 1;
constexpr int kPrintPageRow = 13;
// The print dialog's output file field, from the dialog's top left corner
// (the printer it offers with no print server is a PDF file).
const QPoint kOutputFileFromTopLeft(210, 118);

// Whether the page shows a patch of pixels of the colour's hue.
bool showsColour(const QImage& page, const QColor& colour) { return pixelsOfHue(page, colour) > 500; }

} // namespace

TEST_F(ProgramTest, PrintsTheWeekPageToAPDFFile)
{
    ASSERT_TRUE(x.startWindowManager());
    const QString home = folder.filePath("home");
    ASSERT_TRUE(writeCalendarPackage(home + "/Home.calendar",
                                     appointmentToday("P-1", QStringLiteral("Rowing"), 9, "#d02020")
                                         + appointmentToday("P-2", QStringLiteral("Pottery"), 13, "#2040d0")));
    RunningProgram& running = start({home + "/Home.calendar"});
    const auto shown = settledFocusedWindow(QStringLiteral("Home"));
    ASSERT_TRUE(shown.has_value()) << running.output().toStdString();
    const unsigned long window = shown->first;
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+2")));
    QThread::msleep(800);

    const QList<QPoint> rows = MenuProbe::openMenu(x, window, kFileTitle, kPrintPageRow + 1);
    ASSERT_GT(rows.size(), kPrintPageRow);
    ASSERT_TRUE(x.moveMouse(rows[kPrintPageRow].x(), rows[kPrintPageRow].y()) && x.click());
    const auto dialog = settledFocusedWindow(QStringLiteral("Print"));
    ASSERT_TRUE(dialog.has_value()) << running.output().toStdString();
    keep(x.capture(dialog->first), QStringLiteral("print-dialog"));

    // The dialog's printer is a PDF file: its name goes into the file field.
    const QString pdf = folder.filePath("home/Week.pdf");
    const QPoint field = dialog->second.topLeft() + kOutputFileFromTopLeft;
    ASSERT_TRUE(x.moveMouse(field.x(), field.y()) && x.click());
    QThread::msleep(300);
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+a")) && x.type(pdf));
    QThread::msleep(300);
    keep(x.capture(dialog->first), QStringLiteral("print-dialog-named"));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));

    // The dialog tries the name by opening it (an empty file for a moment);
    // the printed file comes whole.
    ASSERT_TRUE(runUntil([&] { return QFileInfo(pdf).size() > 0; }, 30000)) << running.output().toStdString();
    const PDFProbes::Info info = PDFProbes::info(pdf);
    EXPECT_EQ(info.pages, 1) << "the week needs one page";
    const QString text = PDFProbes::pageText(PDFProbes::words(pdf), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Rowing")) && text.contains(QStringLiteral("Pottery"))) << text.toStdString();
    const QImage page = PDFProbes::pageImage(pdf, 1, 72);
    keep(page, QStringLiteral("printed-week"));
    EXPECT_TRUE(showsColour(page, QColor(0xd0, 0x20, 0x20)));
    EXPECT_TRUE(showsColour(page, QColor(0x20, 0x40, 0xd0)));

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}
