// File > Print… (Ctrl+P): the list style is picked, events and notes are
// unticked so that only to-dos are listed, and the list is printed to a
// PDF file named in the print dialog; the file lists the to-dos alone.
// Then the same list over a template, with a left margin of 2 cm.
#include "PrintedItems.h"
#include "ProgramSession.h"

#include "platform/core/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/PDFProbes.h"
#include "support/TemplatePages.h"

#include <QDate>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The list pane's Events and Notes check boxes, from the panel's top left corner.
const QPoint kListEventsFromTopLeft(465, 314);
const QPoint kListNotesFromTopLeft(715, 314);
const QColor kBlue(30, 60, 200);

bool isBlue(const QColor& c)
{
    return std::abs(c.red() - kBlue.red()) + std::abs(c.green() - kBlue.green()) + std::abs(c.blue() - kBlue.blue()) < 40;
}

// The first column from the left with dark grey or black ink (the printed
// text, not the template's coloured band); -1 for none.
int firstTextColumn(const QImage& page)
{
    for (int x = 0; x < page.width(); ++x)
        for (int y = 0; y < page.height(); ++y) {
            const QColor c = page.pixelColor(x, y);
            if (c.lightness() < 110 && c.hsvSaturation() < 60)
                return x;
        }
    return -1;
}

QByteArray itemToday(const char* kind, const char* uid, const char* summary, int hour, const char* status)
{
    return QStringLiteral("<%1 startTime=\"%2 %3:00:00\" endTime=\"%2 %3:30:00\" uid=\"%4\" sequence=\"0\" status=\"%5\">"
                          "<summary>%6</summary></%1>\n")
        .arg(QString::fromLatin1(kind), QDate::currentDate().toString(Qt::ISODate))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(uid), QString::fromLatin1(status), QString::fromLatin1(summary))
        .toUtf8();
}

// In the print panel (its frame given): the list style, events and notes off.
void chooseListOfToDos(const XSession& x, const QRect& panel)
{
    // Week is shown; List is three items further down (Day, Week, Month, Year, List).
    ASSERT_TRUE(chooseInPanelPopUp(x, panel, kStylePopUpFromTopLeft, 3));
    ASSERT_TRUE(clickInPanel(x, panel, kListEventsFromTopLeft) && clickInPanel(x, panel, kListNotesFromTopLeft));
}

// An event, two to-dos and a note, all today.
bool writeHome(const QString& home)
{
    return writeCalendarPackage(home + "/Home.calendar",
                                appointmentToday("L-1", QStringLiteral("Rowing"), 9, "#d02020"),
                                itemToday("ToDo", "L-2", "Water the plants", 10, "needs-action")
                                    + itemToday("ToDo", "L-3", "File the taxes", 14, "completed"),
                                itemToday("Note", "L-4", "Shopping ideas", 8, "final"));
}

} // namespace

TEST_F(ProgramTest, PrintsOnlyTheToDosOfTheListStyleToAPDFFile)
{
    ASSERT_TRUE(x.startWindowManager());
    const QString home = folder.filePath("home");
    ASSERT_TRUE(writeHome(home));
    RunningProgram& running = start({home + "/Home.calendar"});
    const auto shown = settledFocusedWindow(QStringLiteral("Home"));
    ASSERT_TRUE(shown.has_value()) << running.output().toStdString();
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+2")));
    QThread::msleep(800);

    const auto panel = openPrintPanel();
    ASSERT_TRUE(panel.has_value()) << running.output().toStdString();

    chooseListOfToDos(x, panel->second);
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

TEST_F(ProgramTest, PrintsTheToDosOverATemplateTwoCentimetresFromTheLeftEdge)
{
    ASSERT_TRUE(x.startWindowManager());
    // A metric locale: the margin fields are in centimetres.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_AU.UTF-8"));
    const QString home = folder.filePath("home");
    const QString templates = home + "/Templates";
    ASSERT_TRUE(writeTemplatePage(templates + "/Blue.pdf", kBlue));
    {
        platform::UserDefaults settings(QStringLiteral("com.norwent.daybrook"), folder.filePath("config/daybrook"));
        settings.setObject(templates, QStringLiteral("TemplatePath"));
        ASSERT_TRUE(settings.synchronize());
    }
    ASSERT_TRUE(writeHome(home));
    RunningProgram& running = start({home + "/Home.calendar"});
    const auto shown = settledFocusedWindow(QStringLiteral("Home"));
    ASSERT_TRUE(shown.has_value()) << running.output().toStdString();
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+2")));
    QThread::msleep(800);

    const auto panel = openPrintPanel();
    ASSERT_TRUE(panel.has_value()) << running.output().toStdString();
    chooseListOfToDos(x, panel->second);

    // The template "Blue" (below "No Template"), portrait, a left margin of 2.
    ASSERT_TRUE(chooseInPanelPopUp(x, panel->second, kTemplatePopUpFromTopLeft, 1));
    ASSERT_TRUE(clickInPanel(x, panel->second, kPortraitFromTopLeft));
    ASSERT_TRUE(enterInPanelField(x, panel->second, kLeftMarginFromTopLeft, QStringLiteral("2")));
    keep(x.capture(panel->first), QStringLiteral("panel-todos-blue"));

    const QPoint print = panel->second.topLeft() + kPrintButtonFromTopLeft;
    ASSERT_TRUE(x.moveMouse(print.x(), print.y()) && x.click());
    const QString pdf = folder.filePath("home/ToDosOverBlue.pdf");
    ASSERT_TRUE(printToFileInDialog(pdf)) << running.output().toStdString();
    ASSERT_TRUE(runUntil([&] { return QFileInfo(pdf).size() > 0; }, 30000)) << running.output().toStdString();

    const QString text = PDFProbes::pageText(PDFProbes::words(pdf), 1);
    for (const char* todo : {"Water the plants", "File the taxes"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(todo))) << todo << " in " << text.toStdString();
    for (const char* other : {"Rowing", "Shopping ideas"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(other))) << other << " in " << text.toStdString();
    // At 72 dots an inch a dot is a point: Blue's band down the sheet's left
    // edge, and the list's text from 2 cm (56.7 dots) on.
    const QImage page = PDFProbes::pageImage(pdf, 1, 72);
    keep(page, QStringLiteral("printed-list-over-blue"));
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(page.width(), page.height()) << "portrait";
    for (const double share : {0.15, 0.5, 0.85}) {
        const int y = int(page.height() * share);
        EXPECT_TRUE(isBlue(page.pixelColor(12, y))) << "at " << y << ": " << page.pixelColor(12, y).name().toStdString();
    }
    const int start = firstTextColumn(page);
    EXPECT_GE(start, 55) << "the list starts at the left margin";
    EXPECT_LE(start, 62) << "the list starts at the left margin";

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}
