// A print template in the user's templates folder ("TemplatePath"): Ctrl+P,
// the template "Blue" picked from the panel's template pop-up, and the page
// printed to a PDF file named in the print dialog lies over Blue's band.
#include "PrintedItems.h"
#include "ProgramSession.h"

#include "platform/core/UserDefaults.h"

#include "support/EventLoop.h"
#include "support/PDFProbes.h"
#include "support/TemplatePages.h"

#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QColor kBlue(30, 60, 200);

bool isBlue(const QColor& c)
{
    return std::abs(c.red() - kBlue.red()) + std::abs(c.green() - kBlue.green()) + std::abs(c.blue() - kBlue.blue()) < 40;
}

} // namespace

TEST_F(ProgramTest, PrintsOverTheTemplateChosenInThePrintPanel)
{
    ASSERT_TRUE(x.startWindowManager());
    const QString home = folder.filePath("home");
    const QString templates = home + "/Templates";
    ASSERT_TRUE(writeTemplatePage(templates + "/Blue.pdf", kBlue));
    {
        platform::UserDefaults settings(QStringLiteral("com.norwent.daybrook"), folder.filePath("config/daybrook"));
        settings.setObject(templates, QStringLiteral("TemplatePath"));
        ASSERT_TRUE(settings.synchronize());
    }
    ASSERT_TRUE(writeCalendarPackage(home + "/Home.calendar", appointmentToday("T-1", QStringLiteral("Rowing"), 9, "#d02020")));
    RunningProgram& running = start({home + "/Home.calendar"});
    const auto shown = settledFocusedWindow(QStringLiteral("Home"));
    ASSERT_TRUE(shown.has_value()) << running.output().toStdString();

    const auto panel = openPrintPanel();
    ASSERT_TRUE(panel.has_value()) << running.output().toStdString();

    // The template pop-up: "No Template", "Blue", then the commands.
    ASSERT_TRUE(chooseInPanelPopUp(x, panel->second, kTemplatePopUpFromTopLeft, 1));
    keep(x.capture(panel->first), QStringLiteral("panel-blue"));

    const QPoint print = panel->second.topLeft() + kPrintButtonFromTopLeft;
    ASSERT_TRUE(x.moveMouse(print.x(), print.y()) && x.click());
    const QString pdf = folder.filePath("home/OverBlue.pdf");
    ASSERT_TRUE(printToFileInDialog(pdf)) << running.output().toStdString();
    ASSERT_TRUE(runUntil([&] { return QFileInfo(pdf).size() > 0; }, 30000)) << running.output().toStdString();

    // Blue's band down the left edge of the sheet, under the printed page.
    const QImage page = PDFProbes::pageImage(pdf, 1, 72);
    keep(page, QStringLiteral("printed-over-blue"));
    ASSERT_FALSE(page.isNull());
    for (const double share : {0.15, 0.5, 0.85}) {
        const int y = int(page.height() * share);
        EXPECT_TRUE(isBlue(page.pixelColor(12, y))) << "at " << y << ": " << page.pixelColor(12, y).name().toStdString();
    }
    EXPECT_FALSE(isBlue(page.pixelColor(60, page.height() / 2))) << "the band is the template's only";
    EXPECT_TRUE(PDFProbes::pageText(PDFProbes::words(pdf), 1).contains(QStringLiteral("Rowing")));

    ASSERT_TRUE(x.focus(panel->first));
    const QPoint cancel = panel->second.topLeft() + kCancelButtonFromTopLeft;
    ASSERT_TRUE(x.moveMouse(cancel.x(), cancel.y()) && x.click());
    ASSERT_TRUE(x.waitForNoWindow(QStringLiteral("^Print Calendar$"), 10000));
    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
    // The choice is kept for the next print.
    platform::UserDefaults after(QStringLiteral("com.norwent.daybrook"), folder.filePath("config/daybrook"));
    EXPECT_EQ(after.stringForKey(QStringLiteral("PrintTemplatePath")), templates + "/Blue.pdf");
}
