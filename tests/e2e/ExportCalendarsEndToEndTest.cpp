// File > Export… with the export panel's accessory: the user ticks two
// calendars, picks HTML and names the file; the page holds both calendars'
// items.
#include "MenuProbe.h"
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// The File menu of the bar and its "Export…" row.
constexpr int kFileTitle = 1;
// Counted from zero: the test asks the menu probe for kExportRow + 1 rows, 11 of them, and clicks
// the one at index 10. A row added above it in the menu shifts this number.
constexpr int kExportRow = 10;
// Where the accessory's controls are, from the panel's bottom left corner:
// the check box of the table's second row and the export type.
const QPoint kSecondTickFromBottomLeft(29, -91);
// The y values are negative because they count up from the frame's bottom edge. With a frame 400
// high whose top is at 100, QRect::bottomLeft() lies at y 499, so this control is clicked at 471.
const QPoint kTypeFromBottomLeft(160, -28);
const QPoint kNameFromBottomLeft(300, -176);

// An item from 10 to 11 o'clock today. The summary goes into the XML as it stands, so it must hold
// no markup characters such as & or <.
QByteArray appointment(const char* uid, const QString& summary)
{
    return QStringLiteral("<Appointment startTime=\"%1 10:00:00\" endTime=\"%1 11:00:00\" uid=\"%2\" sequence=\"0\">"
                          "<summary>%3</summary></Appointment>\n")
        .arg(QDate::currentDate().toString(Qt::ISODate), QString::fromLatin1(uid), summary)
        .toUtf8();
}

} // namespace

TEST_F(ProgramTest, ExportsTwoTickedCalendarsAsAPage)
{
    ASSERT_TRUE(x.startWindowManager());
    const QString home = folder.filePath("home");
    ASSERT_TRUE(writeCalendarPackage(home + "/Home.calendar", appointment("H-1", QStringLiteral("Dentist"))));
    ASSERT_TRUE(writeCalendarPackage(home + "/Sports.calendar", appointment("S-1", QStringLiteral("Relay race"))));
    ASSERT_TRUE(QDir().mkpath(folder.filePath("data/daybrook")));
    // Sports is nested inside Home, and the single arg() fills both %1 places with the home
    // folder.
    ASSERT_TRUE(writeTestFile(
        folder.filePath("data/daybrook/categories.xml"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<categories>\n"
                       "  <Category uid=\"H\" name=\"Home\" display=\"true\" href=\"file://%1/Home.calendar\">\n"
                       "    <Category uid=\"S\" name=\"Sports\" display=\"true\" href=\"file://%1/Sports.calendar\"/>\n"
                       "  </Category>\n</categories>\n")
            .arg(home)
            .toUtf8()));
    RunningProgram& running = start({home + "/Home.calendar"});
    const unsigned long window = x.waitForWindow(QStringLiteral("Home"));
    ASSERT_NE(window, 0ul) << running.output().toStdString();
    ASSERT_TRUE(settledFrame(x, window).has_value());
    ASSERT_TRUE(x.focus(window));

    const QList<QPoint> rows = MenuProbe::openMenu(x, window, kFileTitle, kExportRow + 1);
    ASSERT_GT(rows.size(), kExportRow);
    ASSERT_TRUE(x.moveMouse(rows[kExportRow].x(), rows[kExportRow].y()) && x.click());
    const unsigned long panel = x.waitForWindow(QStringLiteral("Export Calendars"), 15000);
    ASSERT_NE(panel, 0ul) << running.output().toStdString();
    // The three clicks below are all reckoned from this one frame, so the panel has to keep its
    // place and size until the name is typed.
    const auto frame = settledFrame(x, panel);
    ASSERT_TRUE(frame.has_value());
    keep(x.capture(panel), QStringLiteral("export-panel"));

    const QPoint tick = frame->bottomLeft() + kSecondTickFromBottomLeft;
    // Only this one box is clicked. The page must hold Home's item as well, so the check at the
    // end relies on the other calendar being ticked from the start.
    ASSERT_TRUE(x.moveMouse(tick.x(), tick.y()) && x.click());
    QThread::msleep(300);
    const QPoint type = frame->bottomLeft() + kTypeFromBottomLeft;
    ASSERT_TRUE(x.moveMouse(type.x(), type.y()) && x.click());
    QThread::msleep(400);
    // One step down from the type already chosen, so this depends on the order of the list.
    ASSERT_TRUE(x.key(QStringLiteral("Down")) && x.key(QStringLiteral("Return")));
    QThread::msleep(300);
    keep(x.capture(panel), QStringLiteral("export-panel-chosen"));
    const QString page = folder.filePath("home/Both.html");
    const QPoint name = frame->bottomLeft() + kNameFromBottomLeft;
    ASSERT_TRUE(x.moveMouse(name.x(), name.y()) && x.click());
    QThread::msleep(200);
    // Ctrl+A makes the typed text replace whatever name the field holds. The full path puts the
    // page in the test's own home folder.
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+a")) && x.type(page) && x.key(QStringLiteral("Return")));

    ASSERT_TRUE(runUntil([&] { return QFileInfo::exists(page); }, 20000)) << running.output().toStdString();
    const QByteArray html = readTestFile(page);
    QXmlStreamReader reader(html);
    // The reader is also at its end after an error, so a malformed page stops the loop and
    // hasError() reports it.
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << html.toStdString();
    EXPECT_TRUE(html.contains("Dentist") && html.contains("Relay race")) << html.toStdString();

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}
