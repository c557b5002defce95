// Save As with the save panel's accessory: the user turns the calendar
// package into an iCalendar file written in ISO Latin 1.
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Where the accessory's pop-ups are, from the panel's bottom left corner:
// the file type above the encoding.
const QPoint kFormatFromBottomLeft(160, -62);
const QPoint kEncodingFromBottomLeft(160, -28);
// The name field, above the list's file type.
const QPoint kNameFromBottomLeft(300, -128);

class SaveAsEncodingEndToEndTest : public ProgramTest {
protected:
    // Opens the pop-up at the point and moves its choice one item down.
    void chooseNextItem(const QPoint& point)
    {
        ASSERT_TRUE(x.moveMouse(point.x(), point.y()) && x.click());
        QThread::msleep(400);
        ASSERT_TRUE(x.key(QStringLiteral("Down")));
        ASSERT_TRUE(x.key(QStringLiteral("Return")));
        QThread::msleep(300);
    }
};

} // namespace

TEST_F(SaveAsEncodingEndToEndTest, AnICalendarCopyInLatin1)
{
    ASSERT_TRUE(x.startWindowManager());
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    ASSERT_TRUE(writeCalendarPackage(
        package, QStringLiteral("<Appointment startTime=\"%1 10:00:00\" endTime=\"%1 11:00:00\" uid=\"Z-1\" sequence=\"0\">"
                                "<summary>Trip to Z\u00fcrich</summary></Appointment>\n")
                     .arg(today)
                     .toUtf8()));
    RunningProgram& running = start({package});
    const unsigned long window = x.waitForWindow(QStringLiteral("Work"));
    ASSERT_NE(window, 0ul) << running.output().toStdString();
    ASSERT_TRUE(settledFrame(x, window).has_value());
    ASSERT_TRUE(x.focus(window));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+shift+s")));
    const unsigned long panel = x.waitForWindow(QStringLiteral("Save"), 15000);
    ASSERT_NE(panel, 0ul) << running.output().toStdString();
    const auto frame = settledFrame(x, panel);
    ASSERT_TRUE(frame.has_value());
    keep(x.capture(panel), QStringLiteral("save-panel"));

    chooseNextItem(frame->bottomLeft() + kFormatFromBottomLeft);   // iCalendar files
    chooseNextItem(frame->bottomLeft() + kEncodingFromBottomLeft); // ISO Latin 1
    keep(x.capture(panel), QStringLiteral("save-panel-chosen"));
    const QString saved = folder.filePath("home/Latin.ics");
    const QPoint name = frame->bottomLeft() + kNameFromBottomLeft;
    ASSERT_TRUE(x.moveMouse(name.x(), name.y()) && x.click());
    QThread::msleep(200);
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(x.type(saved));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));

    ASSERT_TRUE(runUntil([&] { return QFileInfo::exists(saved); }, 20000)) << running.output().toStdString();
    const QByteArray bytes = readTestFile(saved);
    EXPECT_TRUE(bytes.startsWith("BEGIN:VCALENDAR")) << bytes.toStdString();
    // Read as Latin-1 the name is whole; its UTF-8 form is nowhere.
    EXPECT_TRUE(QString::fromLatin1(bytes).contains(QStringLiteral("Trip to Z\u00fcrich"))) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("Z\xC3\xBCrich"));

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}
