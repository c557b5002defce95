// File > Print… (Ctrl+P) in a metric locale: the week, which prints in
// landscape, is turned to portrait; the margin fields are in centimetres; a
// left margin of 2 typed into its field moves the printed week to 2 cm from
// the paper's left edge in the PDF file named in the print dialog, and the
// margin is kept in the settings in points.
#include "PrintedItems.h"
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/PDFProbes.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The first column from the left, in the rows between the two heights
// (shares of the page), with a pixel that is not white; -1 for none.
int firstInkedColumn(const QImage& page, double fromShare, double toShare)
{
    for (int x = 0; x < page.width(); ++x)
        for (int y = int(page.height() * fromShare); y < int(page.height() * toShare); ++y)
            if (page.pixelColor(x, y).lightness() < 235)
                return x;
    return -1;
}

} // namespace

TEST_F(ProgramTest, ALeftMarginOfTwoCentimetresMovesThePrintedWeek)
{
    ASSERT_TRUE(x.startWindowManager());
    // A metric locale: the user's unit is the centimetre.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_AU.UTF-8"));
    const QString home = folder.filePath("home");
    ASSERT_TRUE(writeCalendarPackage(home + "/Home.calendar",
                                     appointmentToday("M-1", QStringLiteral("Rowing"), 9, "#d02020")));
    RunningProgram& running = start({home + "/Home.calendar"});
    const auto shown = settledFocusedWindow(QStringLiteral("Home"));
    ASSERT_TRUE(shown.has_value()) << running.output().toStdString();
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+2")));
    QThread::msleep(800);

    const auto panel = openPrintPanel();
    ASSERT_TRUE(panel.has_value()) << running.output().toStdString();
    keep(x.capture(panel->first), QStringLiteral("panel"));

    // Portrait, and a left margin of 2 (cm).
    ASSERT_TRUE(clickInPanel(x, panel->second, kPortraitFromTopLeft));
    ASSERT_TRUE(enterInPanelField(x, panel->second, kLeftMarginFromTopLeft, QStringLiteral("2")));
    keep(x.capture(panel->first), QStringLiteral("panel-margin"));

    // Print…: the print dialog as a sheet of the panel, answered with a file.
    const QPoint print = panel->second.topLeft() + kPrintButtonFromTopLeft;
    ASSERT_TRUE(x.moveMouse(print.x(), print.y()) && x.click());
    const QString pdf = folder.filePath("home/Week.pdf");
    ASSERT_TRUE(printToFileInDialog(pdf)) << running.output().toStdString();
    ASSERT_TRUE(runUntil([&] { return QFileInfo(pdf).size() > 0; }, 30000)) << running.output().toStdString();

    // At 72 dots an inch a dot is a point: 2 cm is 56.7 dots from the edge
    // (the right margin stays an inch).
    const PDFProbes::Info info = PDFProbes::info(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_LT(info.pageSize.width(), info.pageSize.height()) << "portrait";
    const QImage page = PDFProbes::pageImage(pdf, 1, 72);
    keep(page, QStringLiteral("printed-week"));
    ASSERT_FALSE(page.isNull());
    const int start = firstInkedColumn(page, 0.3, 0.9);
    EXPECT_GE(start, 55) << "the week starts at the left margin";
    EXPECT_LE(start, 59) << "the week starts at the left margin";
    EXPECT_GT(pixelsOfHue(page, QColor(0xd0, 0x20, 0x20)), 20) << "the week's item is printed";

    // Cancel, and quit.
    ASSERT_TRUE(x.focus(panel->first));
    const QPoint cancel = panel->second.topLeft() + kCancelButtonFromTopLeft;
    ASSERT_TRUE(x.moveMouse(cancel.x(), cancel.y()) && x.click());
    ASSERT_TRUE(x.waitForNoWindow(QStringLiteral("^Print Calendar$"), 10000));

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
    // Kept in the settings for the next run, in points.
    const QString settings = folder.filePath("config/daybrook/com.norwent.daybrook.plist");
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << settings.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<key>PrintMargins</key>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("56.69291"))) << text.toStdString();
}
