// File > Print… (Ctrl+P) on the week page: the print panel shows its
// preview; the month style is picked and printed to a PDF file named in the
// print dialog; the file holds the month's title and items in their
// colours; Cancel gives the window back the page it showed.
#include "PrintedItems.h"
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/PDFProbes.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The preview's middle, from the panel's top left corner.
const QPoint kPreviewFromTopLeft(225, 305);

// The share of pixels two pictures of the same size have alike.
double alike(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) < 30)
                ++same;
        }
    return double(same) / (double(a.width()) * a.height());
}

} // namespace

TEST_F(ProgramTest, PrintsTheMonthFromThePrintPanelToAPDFFile)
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
    const QImage before = x.capture(window);
    keep(before, QStringLiteral("week-before"));

    // Ctrl+P: the panel with its preview (a white sheet in the grey ground).
    const auto panel = openPrintPanel();
    ASSERT_TRUE(panel.has_value()) << running.output().toStdString();
    const QImage panelImage = x.capture(panel->first);
    keep(panelImage, QStringLiteral("panel"));
    const QColor sheet = panelImage.pixelColor(kPreviewFromTopLeft);
    EXPECT_GT(sheet.lightness(), 200) << "the preview shows the sheet";

    // The month style from the pop-up (Day, Week, Month …).
    ASSERT_TRUE(chooseInPanelPopUp(x, panel->second, kStylePopUpFromTopLeft, 1));
    keep(x.capture(panel->first), QStringLiteral("panel-month"));

    // Print…: the print dialog as a sheet of the panel, answered with a file.
    const QPoint print = panel->second.topLeft() + kPrintButtonFromTopLeft;
    ASSERT_TRUE(x.moveMouse(print.x(), print.y()) && x.click());
    const QString pdf = folder.filePath("home/Month.pdf");
    ASSERT_TRUE(printToFileInDialog(pdf)) << running.output().toStdString();
    ASSERT_TRUE(runUntil([&] { return QFileInfo(pdf).size() > 0; }, 30000)) << running.output().toStdString();

    const PDFProbes::Info info = PDFProbes::info(pdf);
    EXPECT_EQ(info.pages, 1);
    const QString text = PDFProbes::pageText(PDFProbes::words(pdf), 1);
    const QString title = QLocale(QLocale::English).toString(QDate::currentDate(), QStringLiteral("MMMM yyyy"));
    EXPECT_TRUE(text.contains(title)) << title.toStdString() << " in " << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Rowing")) && text.contains(QStringLiteral("Pottery"))) << text.toStdString();
    const QImage page = PDFProbes::pageImage(pdf, 1, 72);
    keep(page, QStringLiteral("printed-month"));
    EXPECT_GT(pixelsOfHue(page, QColor(0xd0, 0x20, 0x20)), 20);
    EXPECT_GT(pixelsOfHue(page, QColor(0x20, 0x40, 0xd0)), 20);

    // Cancel: the panel goes and the window shows its week again.
    ASSERT_TRUE(x.focus(panel->first));
    const QPoint cancel = panel->second.topLeft() + kCancelButtonFromTopLeft;
    ASSERT_TRUE(x.moveMouse(cancel.x(), cancel.y()) && x.click());
    ASSERT_TRUE(x.waitForNoWindow(QStringLiteral("^Print Calendar$"), 10000));
    // On a busy machine the window may take a while to draw itself again.
    QImage after;
    runUntil([&] {
        after = x.capture(window);
        return alike(before, after) > 0.9;
    }, 10000);
    keep(after, QStringLiteral("week-after"));
    // The same week with the same items (the clock's marker moves on).
    EXPECT_GT(alike(before, after), 0.9);
    for (const QColor& colour : {QColor(0xd0, 0x20, 0x20), QColor(0x20, 0x40, 0xd0)}) {
        const int was = pixelsOfHue(before, colour);
        EXPECT_GT(was, 500);
        EXPECT_NEAR(pixelsOfHue(after, colour), was, was / 10);
    }

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}
