// A calendar whose package was moved away: the program starts with the
// window of missing calendars, and the user locates the package at its new
// place, after which the calendar's items show and the tree names the place.
#include "ProgramSession.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The height of the window's table header and of a row.
constexpr int kHeaderHeight = 20;
constexpr int kTableTop = 0;

// How many pixels of the capture are of the Sports calendar's magenta,
// which nothing else of the window shows.
int sportsPixels(const QImage& image)
{
    int found = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            found += c.red() > 150 && c.blue() > 150 && c.red() - c.green() > 60 && c.blue() - c.green() > 60 ? 1 : 0;
        }
    return found;
}

class MissingCalendarsEndToEndTest : public ProgramTest {
protected:
    QByteArray tree() const { return readTestFile(folder.filePath("data/daybrook/categories.xml")); }
};

} // namespace

TEST_F(MissingCalendarsEndToEndTest, AMovedPackageIsLocatedAndItsItemsShow)
{
    ASSERT_TRUE(x.startWindowManager());
    const QString home = folder.filePath("home");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    ASSERT_TRUE(writeCalendarPackage(home + "/Home.calendar"));
    const QString moved = home + "/moved/Sports.calendar";
    ASSERT_TRUE(QDir().mkpath(home + "/moved"));
    ASSERT_TRUE(writeCalendarPackage(
        moved, QStringLiteral("<Appointment startTime=\"%1 10:00:00\" endTime=\"%1 11:30:00\" uid=\"S-1\" sequence=\"0\">"
                              "<summary>Relay race</summary></Appointment>\n")
                   .arg(today)
                   .toUtf8()));
    ASSERT_TRUE(QDir().mkpath(folder.filePath("data/daybrook")));
    ASSERT_TRUE(writeTestFile(
        folder.filePath("data/daybrook/categories.xml"),
        kHeader + QStringLiteral("<categories>\n"
                                 "  <Category uid=\"H\" name=\"Home\" display=\"true\" href=\"file://%1/Home.calendar\">\n"
                                 "    <Category uid=\"S\" name=\"Sports\" display=\"true\" color=\"#cc33cc\" "
                                 "href=\"file://%1/old/Sports.calendar\"/>\n"
                                 "  </Category>\n"
                                 "</categories>\n")
                      .arg(home)
                      .toUtf8()));

    RunningProgram& running = start({home + "/Home.calendar"});
    const unsigned long window = x.waitForWindow(QStringLiteral("Home"));
    ASSERT_NE(window, 0ul) << running.output().toStdString();
    const unsigned long missing = x.waitForWindow(QStringLiteral("Missing Calendars"));
    ASSERT_NE(missing, 0ul) << running.output().toStdString();
    const auto frame = settledFrame(x, missing);
    ASSERT_TRUE(frame.has_value());
    keep(x.capture(missing), QStringLiteral("missing-calendars"));
    const QImage before = x.capture(window);
    keep(before, QStringLiteral("before"));

    // The first row, then the button at the bottom right: "Locate".
    ASSERT_TRUE(x.focus(missing));
    const QPoint row = frame->topLeft() + QPoint(80, kTableTop + kHeaderHeight + 8);
    ASSERT_TRUE(x.moveMouse(row.x(), row.y()) && x.click());
    QThread::msleep(300);
    const QPoint button = frame->topLeft() + QPoint(frame->width() - 62, frame->height() - 22);
    ASSERT_TRUE(x.moveMouse(button.x(), button.y()) && x.click());
    const unsigned long locate = x.waitForWindow(QStringLiteral("Locate:"), 15000);
    ASSERT_NE(locate, 0ul) << running.output().toStdString();
    QThread::msleep(500);
    ASSERT_TRUE(x.focus(locate));
    ASSERT_TRUE(x.key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(x.type(moved));
    ASSERT_TRUE(x.key(QStringLiteral("Return")));

    EXPECT_TRUE(runUntil([&] { return tree().contains("moved/Sports.calendar"); }, 20000))
        << tree().toStdString() << running.output().toStdString();
    EXPECT_FALSE(tree().contains("old/Sports.calendar"));
    EXPECT_TRUE(x.waitForNoWindow(QStringLiteral("Missing Calendars"), 10000));
    // The reloaded window shows the item of the located calendar in its colour.
    QImage capture;
    EXPECT_TRUE(runUntil([&] {
        capture = x.capture(window);
        return sportsPixels(capture) > sportsPixels(before) + 50;
    }, 20000)) << running.output().toStdString();
    keep(capture, QStringLiteral("located"));

    ASSERT_TRUE(running.quitOverBus()) << running.output().toStdString();
    EXPECT_TRUE(running.endsCleanly());
}
